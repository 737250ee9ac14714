#pragma once
// Writes the save when a dive has ended and the game is back at idle, at most once every
// `MinSecondsBetween` of real time: a crash or a kill then loses at most one dive, even in a window
// that never loses focus. The flushes at focus, pause and quit stay as they are.
#include "core/SessionController.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Plushko {

class IdleFlush : public Engine::Component {
public:
    static constexpr double MinSecondsBetween = 10;
    void Watch(SessionController* session);

protected:
    void OnDestroy() override;

private:
    void OnStateChanged(SessionController::SessionState state);
    void OnIdle();

    Engine::Weak<SessionController> _session;
    Engine::EventToken _stateToken = 0;
    Engine::EventToken _idleToken = 0;
    bool _dived = false;
    double _lastFlush = -MinSecondsBetween;
};

} // namespace Plushko
