#pragma once
// One session is one dive. Holds its state, moves it through idle, running and finished, announces
// every move and does the bookkeeping at the borders of a dive.
#include "economy/GameParts.h"
#include "economy/SessionEvents.h"
#include "engine/core/Event.h"
#include "services/MonoSingleton.h"

namespace Plushko {

class SessionController : public VelvetineCore::MonoSingleton<SessionController>, public SessionEvents {
public:
    static constexpr const char* TypeName = "Plushko::SessionController";
    static constexpr const char* FirstSessionKey = "first_session";
    static constexpr int FirstStartGrant = 80;
    static constexpr float MusicVolume = 0.6f;
    static constexpr int RatePromptEvery = 10;

    using SessionState = Plushko::SessionState;

    // Stores the state, then announces it; writing the same state announces it again.
    void SetCurrentSessionState(SessionState state);
    bool CanContinueSession() const { return _canContinueSession; }
    void SetCanContinueSession(bool v) { _canContinueSession = v; }
    int SessionCounter() const { return _sessionCounter; }
    void SetSessionCounter(int v) { _sessionCounter = v; }

    void Wire(const GameParts& parts);
    void Initialize();
    void IdleSession();
    void StartSession();
    void FinishSession();
    void ResetSession();
    void ReviveSession();
    void ReviveFailed();

    bool ReceivesUpdates() const override { return false; }

private:
    ToyController* _toys = nullptr;
    Claw* _claw = nullptr;
    UpgradeController* _upgrades = nullptr;
    GameScreens* _screens = nullptr;
    bool _canContinueSession = true;
    int _sessionCounter = 1;
};

} // namespace Plushko
