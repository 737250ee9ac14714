/*
 * Moves a dive through its states: a transition stores the state, raises the general state event,
 * then its own event, and only then calls on toys and screens. Initialize gives the first-run
 * money and enters idle, which passes through a reset. Wire has to come before Initialize, since
 * null parts are skipped silently and the first toys and main screen would not be set up.
 */
#include "core/SessionController.h"

#include "core/Claw.h"
#include "core/GameSounds.h"
#include "core/ToyController.h"
#include "economy/GameScreens.h"
#include "economy/MoneyController.h"
#include "economy/UpgradeController.h"
#include "services/StorageModule.h"

namespace Plushko {
namespace {
template <typename... Args> void Raise(Engine::Event<Args...>& event, Args... args) {
    if (event.HasSubscribers()) event.Invoke(args...);
}
} // namespace

void SessionController::SetCurrentSessionState(SessionState state) {
    // Stored before the event, so a subscriber reading the state gets the new one.
    _currentSessionState = state;
    Raise(SessionStateChanged, state);
}

void SessionController::Wire(const GameParts& parts) {
    _toys = parts.toys;
    _claw = parts.claw;
    _upgrades = parts.upgrades;
    _screens = parts.screens;
}

void SessionController::Initialize() {
    using VelvetineCore::StorageModule;
    // The key's presence counts, not its value, so the 80 is granted once per save.
    if (!StorageModule::HasKey(FirstSessionKey)) {
        StorageModule::SetValue<int>(FirstSessionKey, 1);
        MoneyController::AddMoney(FirstStartGrant);
    }
    IdleSession();
    GameSounds::PlayMusic(GameSounds::Music, MusicVolume, true);
}

void SessionController::IdleSession() {
    // Resets the assigned toys before new ones are activated; subscribers see NotStarted, then
    // Idle.
    ResetSession();
    SetCurrentSessionState(SessionState::Idle);
    Raise(SessionIdle);
    if (_toys) _toys->ActivateRandomToys();
    if (_screens) _screens->Show(GameScreens::Screen::Main);
    if (_claw) _claw->SetState(Claw::ClawState::idle);
    if (_toys) _toys->SetHaveGoodCaughtToy(false);
    MoneyController::ResetSessionMoney();
    if (_sessionCounter == 1) {
        if (_upgrades) _upgrades->InvalidateOfflineEarnings();
        if (_screens) _screens->Show(GameScreens::Screen::Daily);
    }
    // Counters 10, 20, 30 prompt, and so would 0, as 0 % 10 is 0.
    if (_sessionCounter % RatePromptEvery == 0 && _screens) _screens->ShowRate(true);
}

void SessionController::ResetSession() {
    SetCurrentSessionState(SessionState::NotStarted);
    Raise(SessionReset);
    if (_toys) _toys->ResetAllAssignedToys();
}

void SessionController::StartSession() {
    SetCurrentSessionState(SessionState::Running);
    Raise(SessionStarted);
    if (_screens) _screens->Show(GameScreens::Screen::Score);
}

void SessionController::FinishSession() {
    SetCurrentSessionState(SessionState::Finished);
    _canContinueSession = true;
    Raise(SessionFinished);
    // Emptied after SessionFinished, so its subscribers can still read the catch.
    if (_toys) _toys->CaughtToys().clear();
    if (_screens) _screens->Show(GameScreens::Screen::Finish);
}

void SessionController::ReviveSession() {
    _canContinueSession = false;
    SetCurrentSessionState(SessionState::Running);
    Raise(SessionRevived);
}

void SessionController::ReviveFailed() {
    _canContinueSession = false;
    SetCurrentSessionState(SessionState::Running);
    Raise(SessionReviveFail);
}

} // namespace Plushko
