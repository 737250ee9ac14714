/*
 * Keeps the seven screens and makes sure that showing one hides the rest. A group announces itself
 * through its ShowGroup event, and UpdateUI then hides the others, records the current one and
 * passes the matching Screen value to listeners. SetScreens has to come before Init, which
 * subscribes to the groups in the list. The other methods forward to a single screen and do
 * nothing if it is missing.
 */
#include "ui/UIController.h"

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

void UIController::SetScreens(const Screens& screens) {
    _screens = screens;
    _uiGroups = {screens.main,   screens.finish, screens.score, screens.offline,
                 screens.trophy, screens.revive, screens.daily};
    for (UIGroup* group : _uiGroups)
        if (group) group->SetRegistry(this);
}

void UIController::Wire(const GameParts& parts) {
    _parts = parts;
    if (_tutorialUi) _tutorialUi->SetClaw(parts.claw);
}

UIGroup* UIController::Group(Screen screen) const {
    switch (screen) {
    case Screen::Main:
        return _screens.main;
    case Screen::Finish:
        return _screens.finish;
    case Screen::Score:
        return _screens.score;
    case Screen::Offline:
        return _screens.offline;
    case Screen::Trophy:
        return _screens.trophy;
    case Screen::Revive:
        return _screens.revive;
    case Screen::Daily:
        return _screens.daily;
    }
    return nullptr;
}

bool UIController::IsCurrent(Screen screen) const {
    // The first test matters: before anything is shown the current group is null, and would
    // otherwise match a screen that is null too.
    return _currentGroup && _currentGroup == Group(screen);
}

void UIController::Show(Screen screen) {
    if (UIGroup* group = Group(screen)) group->Show();
}

void UIController::ShowTutorial() {
    if (_tutorialUi) _tutorialUi->Show();
}

void UIController::TryShowRevive() {
    if (_screens.revive) _screens.revive->TryShow();
}

void UIController::ShowRate(bool show) {
    if (_screens.main) _screens.main->ShowRate(show);
}

void UIController::EnableNewToyAlert(bool enable) {
    if (_screens.main) _screens.main->EnableNewToyAlert(enable);
}

void UIController::SetCollectingStage(bool collecting) {
    if (!_screens.score) return;
    if (collecting)
        _screens.score->EnableCollectingStage();
    else
        _screens.score->DisableCollectingStage();
}

void UIController::ChangeTutorialCoinsCount(int amount) {
    TrophyUI* trophy = _screens.trophy;
    if (!trophy) return;
    // The amount is signed: a count of 3 with -1 becomes 2. It is stored before the event because
    // TrophyUI's handler reads the count rather than receiving it.
    trophy->SetTutorialCoinsCount(trophy->TutorialCoinsCount() + amount);
    trophy->TutorialCoinsCountChanged.Invoke();
}

[[gnu::cold]] void UIController::Init() {
    for (UIGroup* group : _uiGroups) {
        if (!group) continue;
        // Subscribed before Initialize, so an announcement made there is already heard. A second
        // Init would subscribe again.
        group->ShowGroup().Subscribe([this](UIGroup* shown) { UpdateUI(shown); });
        group->Initialize();
    }
    if (_settingsUi) _settingsUi->Init();
    if (_tutorialUi) _tutorialUi->Init();
}

void UIController::DisableDark() {
    if (!_fakeSplash) return;
    // The fade is not linked to the splash's object, so its callback holds a weak handle and finds
    // null if the splash is destroyed first.
    Engine::Weak<Engine::GameObject> splash(_fakeSplash->GetGameObject());
    _darkFade.Kill();
    _darkFade = Engine::Tweens::Fade(_fakeSplash, 0.f, DarkFadeTime).OnComplete([splash] {
        if (auto* go = splash.Get()) go->SetActive(false);
    });
}

void UIController::UpdateUI(UIGroup* groupType) {
    for (UIGroup* group : _uiGroups) {
        if (!group || group == groupType) continue;
        // Inactive groups are passed over, so their Hide does not run for nothing.
        if (group->GetGameObject()->ActiveSelf()) group->Hide();
    }
    // Set before ScreenShown fires, so a listener that asks IsCurrent gets the new screen.
    _currentGroup = groupType;
    if (!ScreenShown.HasSubscribers()) return;
    for (Screen screen : {Screen::Main, Screen::Finish, Screen::Score, Screen::Offline, Screen::Trophy,
                          Screen::Revive, Screen::Daily})
        if (Group(screen) == groupType) {
            ScreenShown.Invoke(screen);
            return;
        }
}

} // namespace Plushko
