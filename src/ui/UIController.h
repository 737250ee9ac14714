#pragma once
// Owns the full screens: typed access, start-up initialisation, the current screen, the launch cover.
// It is the model's door to the screens (GameScreens).
#include <vector>

#include "economy/GameParts.h"
#include "economy/GameScreens.h"
#include "engine/tween/Tween.h"
#include "ui/UIGroup.h"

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

class UIController : public Engine::Component, public GameScreens {
public:
    static constexpr float DarkFadeTime = 0.25f;

    // The full screens, as the scene builder makes them.
    struct Screens {
        MainUI* main = nullptr;
        FinishUI* finish = nullptr;
        ScoreUI* score = nullptr;
        OfflineUI* offline = nullptr;
        TrophyUI* trophy = nullptr;
        ReviveUI* revive = nullptr;
        Plushko::DailyBonusUI* daily = nullptr;
    };
    void SetScreens(const Screens& screens);
    // The game's main components, for the screens that work with them.
    void Wire(const GameParts& parts);
    const GameParts& Parts() const { return _parts; }
    // Every full screen in registry order: main, finish, score, offline, trophy, revive, daily.
    const std::vector<UIGroup*>& Groups() const { return _uiGroups; }

    // Set by the scene builder.
    Engine::Image* _fakeSplash = nullptr;
    SettingsUI* _settingsUi = nullptr;
    TutorialUI* _tutorialUi = nullptr;

    MainUI* MainScreen() const { return _screens.main; }
    FinishUI* FinishScreen() const { return _screens.finish; }
    ScoreUI* ScoreScreen() const { return _screens.score; }
    OfflineUI* OfflineScreen() const { return _screens.offline; }
    TrophyUI* TrophyScreen() const { return _screens.trophy; }
    ReviveUI* ReviveScreen() const { return _screens.revive; }
    Plushko::DailyBonusUI* DailyBonusUI() const { return _screens.daily; }
    UIGroup* CurrentGroup() const { return _currentGroup; }
    SettingsUI* SettingsUi() const { return _settingsUi; }
    TutorialUI* TutorialUi() const { return _tutorialUi; }
    void SetTutorialUi(TutorialUI* tutorial) { _tutorialUi = tutorial; }

    // GameScreens
    void Init() override;
    void DisableDark() override;
    bool IsCurrent(Screen screen) const override;
    void Show(Screen screen) override;
    void ShowTutorial() override;
    void TryShowRevive() override;
    void ShowRate(bool show) override;
    void EnableNewToyAlert(bool enable) override;
    void SetCollectingStage(bool collecting) override;
    void ChangeTutorialCoinsCount(int amount) override;

    bool ReceivesUpdates() const override { return false; }

private:
    UIGroup* Group(Screen screen) const;
    void UpdateUI(UIGroup* groupType);

    Screens _screens;
    GameParts _parts;
    std::vector<UIGroup*> _uiGroups;
    UIGroup* _currentGroup = nullptr;
    Engine::Tween _darkFade;
};

} // namespace Plushko
