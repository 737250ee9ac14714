#pragma once
// The session's state and announcements, as the rest of the model sees them. `SessionController`
// (core/) moves the state and raises the events; the economy only reads and listens.
#include "engine/core/Event.h"

namespace Plushko {

enum class SessionState { NotStarted = 0, Running = 1, Finished = 2, Paused = 3, Idle = 4 };

class SessionEvents {
public:
    Engine::Event<> SessionStarted;
    Engine::Event<> SessionIdle;
    Engine::Event<> SessionFinished;
    Engine::Event<> SessionReset;
    Engine::Event<> SessionReviveFail;
    Engine::Event<> SessionRevived;
    Engine::Event<SessionState> SessionStateChanged;

    SessionState CurrentSessionState() const { return _currentSessionState; }
    bool TrophyTutorial() const { return _trophyTutorial; }
    void SetTrophyTutorial(bool v) { _trophyTutorial = v; }

protected:
    ~SessionEvents() = default;
    SessionState _currentSessionState = SessionState::Idle;
    bool _trophyTutorial = false;
};

} // namespace Plushko
