#pragma once
// Owns the full screens: typed access, start-up initialisation, the current screen, the launch cover.
#include <vector>

#include "engine/tween/Tween.h"
#include "ui/UIGoup.h"

namespace Engine {
class Image;
}

namespace Plushko {

class MainUI;
class FinishUI;
class ScoreUI;
class OfflineUI;
class TrophyUI;
class ReviveUI;
class DailyBonusUI;
class SettingsUI;
class TutorialUI;

class UIController : public Engine::Component {
public:
    // Registry order; the builder fills `_uiGroups` in exactly this order.
    enum Index { Main = 0, Finish = 1, Score = 2, Offline = 3, Trophy = 4, Revive = 5, Daily = 6, Count = 7 };
    static constexpr float DarkFadeTime = 0.25f;

    // Set by the scene builder.
    std::vector<UIGoup*> _uiGroups;
    Engine::Image* _fakeSplash = nullptr;
    SettingsUI* _settingsUi = nullptr;
    TutorialUI* _tutorialUi = nullptr;

    MainUI* MainScreen() const;
    FinishUI* FinishScreen() const;
    ScoreUI* ScoreScreen() const;
    OfflineUI* OfflineScreen() const;
    TrophyUI* TrophyScreen() const;
    ReviveUI* ReviveScreen() const;
    Plushko::DailyBonusUI* DailyBonusUI() const;
    UIGoup* CurrentGroup() const { return _currentGroup; }
    SettingsUI* SettingsUi() const { return _settingsUi; }
    TutorialUI* TutorialUi() const { return _tutorialUi; }
    void SetTutorialUi(TutorialUI* tutorial) { _tutorialUi = tutorial; }

    void Init();
    void DisableDark();

    bool ReceivesUpdates() const override { return false; }

private:
    template <typename T> T* Group(int index) const;
    void UpdateUI(UIGoup* groupType);

    UIGoup* _currentGroup = nullptr;
    Engine::Tween _darkFade;
};

} // namespace Plushko
