#include "ui/UIController.h"
#include "ui/ScreenTools.h"

#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "ui/DailyBonusUI.h"
#include "ui/FinishUI.h"
#include "ui/MainUI.h"
#include "ui/OfflineUI.h"
#include "ui/ReviveUI.h"
#include "ui/ScoreUI.h"
#include "ui/SettingsUI.h"
#include "ui/TrophyUI.h"
#include "ui/TutorialUI.h"

namespace Plushko {

template <typename T> T* UIController::Group(int index) const {
    if (index < 0 || index >= static_cast<int>(_uiGroups.size()) || !_uiGroups[static_cast<size_t>(index)])
        return nullptr;
    UIGoup* group = _uiGroups[static_cast<size_t>(index)];
    T* typed = dynamic_cast<T*>(group);
    if (!typed) {
        Engine::Debug::LogError("UIController: screen " + std::to_string(index) + " (" + group->Name() +
                                ") is not a " + typeid(T).name());
    }
    return typed;
}

MainUI* UIController::MainScreen() const {
    return Group<MainUI>(Main);
}
FinishUI* UIController::FinishScreen() const {
    return Group<FinishUI>(Finish);
}
ScoreUI* UIController::ScoreScreen() const {
    return Group<ScoreUI>(Score);
}
OfflineUI* UIController::OfflineScreen() const {
    return Group<OfflineUI>(Offline);
}
TrophyUI* UIController::TrophyScreen() const {
    return Group<TrophyUI>(Trophy);
}
ReviveUI* UIController::ReviveScreen() const {
    return Group<ReviveUI>(Revive);
}
Plushko::DailyBonusUI* UIController::DailyBonusUI() const {
    return Group<Plushko::DailyBonusUI>(Daily);
}

void UIController::Init() {
    for (UIGoup* group : _uiGroups) {
        if (!group) continue;
        group->ShowGroup().Subscribe([this](UIGoup* shown) { UpdateUI(shown); });
        group->Initialize();
    }
    if (_settingsUi) _settingsUi->Init();
    if (_tutorialUi) _tutorialUi->Init();
}

void UIController::DisableDark() {
    if (!_fakeSplash) return;
    Engine::Weak<Engine::GameObject> splash(_fakeSplash->GetGameObject());
    _darkFade.Kill();
    _darkFade = Engine::Tweens::Fade(_fakeSplash, 0.f, DarkFadeTime).OnComplete([splash] {
        if (auto* go = splash.Get()) go->SetActive(false);
    });
}

void UIController::UpdateUI(UIGoup* groupType) {
    for (UIGoup* group : _uiGroups) {
        if (!group || group == groupType) continue;
        if (group->GetGameObject()->ActiveSelf()) group->Hide();
    }
    _currentGroup = groupType;
}

} // namespace Plushko
