#pragma once
// What the model asks of the screens at fixed points of its sequences. The screen registry
// implements it and scene/ hands it over; the model knows no screen class.
#include "engine/core/Event.h"

namespace Plushko {

class GameScreens {
public:
    enum class Screen { Main, Finish, Score, Offline, Trophy, Revive, Daily };

    // Raised when a screen has become the current one; the others are hidden by then.
    Engine::Event<Screen> ScreenShown;

    // Start-up: the screens' own initialisation, and lifting the launch cover at the end.
    virtual void Init() = 0;
    virtual void DisableDark() = 0;

    virtual bool IsCurrent(Screen screen) const = 0;
    // Main, Score, Finish, Offline and Daily; the others open from the screens themselves.
    virtual void Show(Screen screen) = 0;
    virtual void ShowTutorial() = 0;
    // The revive offer, when a bad toy is caught (the screen decides whether it may open).
    virtual void TryShowRevive() = 0;
    virtual void ShowRate(bool show) = 0;
    virtual void EnableNewToyAlert(bool enable) = 0;
    // The score screen's look while the caught toys are collected at the top.
    virtual void SetCollectingStage(bool collecting) = 0;
    // New collection entries still to tap during the collection tutorial.
    virtual void ChangeTutorialCoinsCount(int amount) = 0;

protected:
    ~GameScreens() = default;
};

} // namespace Plushko
