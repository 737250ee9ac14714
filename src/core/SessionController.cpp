#include "core/SessionController.h"

#include "core/Claw.h"
#include "core/Core.h"
#include "core/GameScreens.h"
#include "core/GameSounds.h"
#include "core/ToyController.h"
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
    _currentSessionState = state;
    Raise(SessionStateChanged, state);
}

void SessionController::Initialize() {
    using VelvetineCore::StorageModule;
    if (!StorageModule::HasKey(FirstSessionKey)) {
        StorageModule::SetValue<int>(FirstSessionKey, 1);
        MoneyController::AddMoney(FirstStartGrant);
    }
    IdleSession();
    GameSounds::PlayMusic(GameSounds::Music, MusicVolume, true);
}

void SessionController::IdleSession() {
    ResetSession();
    SetCurrentSessionState(SessionState::Idle);
    Raise(SessionIdle);
    ToyController* toys = Core::Toys();
    if (toys) toys->ActivateRandomToys();
    GameScreens* ui = Core::UI();
    if (ui) ui->Show(GameScreens::Screen::Main);
    if (Claw* claw = Core::Calw()) claw->SetState(Claw::ClawState::idle);
    if (toys) toys->SetHaveGoodCaughtToy(false);
    MoneyController::ResetSessionMoney();
    if (_sessionCounter == 1) {
        if (UpgradeController* upgrades = Core::Upgrades()) upgrades->InvalidateOfflineEarnings();
        if (ui) ui->Show(GameScreens::Screen::Daily);
    }
    if (_sessionCounter % RatePromptEvery == 0 && ui) ui->ShowRate(true);
}

void SessionController::ResetSession() {
    SetCurrentSessionState(SessionState::NotStarted);
    Raise(SessionReseted);
    if (ToyController* toys = Core::Toys()) toys->ResetAllAssignendToys();
}

void SessionController::StartSession() {
    SetCurrentSessionState(SessionState::Running);
    Raise(SessionStarted);
    if (GameScreens* ui = Core::UI()) ui->Show(GameScreens::Screen::Score);
}

void SessionController::FinishSession() {
    SetCurrentSessionState(SessionState::Finished);
    _canContinueSession = true;
    Raise(SessionFinished);
    if (ToyController* toys = Core::Toys()) toys->CaughtToys().clear();
    if (GameScreens* ui = Core::UI()) ui->Show(GameScreens::Screen::Finish);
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
