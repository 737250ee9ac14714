#pragma once
// One session is one dive. Holds its state, moves it through idle, running and finished, announces
// every move and does the bookkeeping at the borders of a dive.
#include "core/GameParts.h"
#include "engine/core/Event.h"
#include "services/MonoSingleton.h"

namespace Plushko {

class SessionController : public VelvetineCore::MonoSingleton<SessionController> {
public:
    static constexpr const char* TypeName = "Plushko::SessionController";
    static constexpr const char* FirstSessionKey = "first_session";
    static constexpr int FirstStartGrant = 80;
    static constexpr float MusicVolume = 0.6f;
    static constexpr int RatePromptEvery = 10;

    enum class SessionState { NotStarted = 0, Running = 1, Finished = 2, Paused = 3, Idle = 4 };

    Engine::Event<> SessionStarted;
    Engine::Event<> SessionIdle;
    Engine::Event<> SessionFinished;
    Engine::Event<> SessionReset;
    Engine::Event<> SessionReviveFail;
    Engine::Event<> SessionRevived;
    Engine::Event<SessionState> SessionStateChanged;

    SessionState CurrentSessionState() const { return _currentSessionState; }
    // Stores the state, then announces it; writing the same state announces it again.
    void SetCurrentSessionState(SessionState state);
    bool CanContinueSession() const { return _canContinueSession; }
    void SetCanContinueSession(bool v) { _canContinueSession = v; }
    bool TrophyTutorial() const { return _trophyTutorial; }
    void SetTrophyTutorial(bool v) { _trophyTutorial = v; }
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
    SessionState _currentSessionState = SessionState::Idle;
    bool _canContinueSession = true;
    bool _trophyTutorial = false;
    int _sessionCounter = 1;
};

} // namespace Plushko
