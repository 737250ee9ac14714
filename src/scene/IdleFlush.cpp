/*
 * Two session events drive the save: the Running state marks a dive as pending, and a later idle
 * flushes storage and clears the mark. The session is held weakly, so OnDestroy skips one that is
 * already gone.
 */
#include "scene/IdleFlush.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "services/StorageModule.h"

namespace Plushko {

void IdleFlush::Watch(SessionController* session) {
    _session = Engine::Weak<SessionController>(session);
    if (!session) return;
    _stateToken = session->SessionStateChanged.Subscribe(
        [this](SessionController::SessionState state) { OnStateChanged(state); });
    _idleToken = session->SessionIdle.Subscribe([this] { OnIdle(); });
}

void IdleFlush::OnStateChanged(SessionController::SessionState state) {
    if (state == SessionController::SessionState::Running) _dived = true;
}

void IdleFlush::OnIdle() {
    if (!_dived) return;
    // With `_lastFlush` starting at -10, a first idle at second 3 counts 13 and writes at once.
    const double now = Engine::Time::UnscaledTimeSinceStart();
    // Too soon: the dive stays pending and the next idle writes it.
    if (now - _lastFlush < MinSecondsBetween) return;
    _lastFlush = now;
    _dived = false;
    VelvetineCore::StorageModule::Flush();
}

void IdleFlush::OnDestroy() {
    if (SessionController* session = _session.Get()) {
        session->SessionStateChanged.Unsubscribe(_stateToken);
        session->SessionIdle.Unsubscribe(_idleToken);
    }
}

} // namespace Plushko
