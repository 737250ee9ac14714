/*
 * Runs one tween through its life: waiting out the delay, capturing the start, stepping through
 * cycles, then completing or being killed. Getters, setters and callbacks may kill, complete or
 * restart the very tween that is calling them. Those operations therefore raise `_epoch`, and code
 * that calls out compares it with a saved copy afterwards and stops if it has changed. A lost link
 * ends the tween without any callback.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <limits>

#include "engine/core/Object.h"

namespace Engine::Detail {
namespace {
// A huge frame delta on a tiny endless cycle must not stall the frame.
constexpr int MaxCyclesPerFrame = 1000;
} // namespace

bool TweenCore::LinkLost() const {
    return linked && (!linkToken || !linkToken->alive);
}

void TweenCore::Call(std::function<void()>& slot) {
    if (!slot) return;
    // Moved out while it runs, so the callback may replace itself (or kill its tween) safely.
    const uint32_t generation = _callbackGeneration;
    std::function<void()> callback = std::move(slot);
    Guard(callback);
    // Put back only if nothing was set meanwhile. The generation is needed because a callback that
    // clears itself also leaves the slot empty.
    if (_callbackGeneration == generation && !slot) slot = std::move(callback);
}

void TweenCore::SetCallback(std::function<void()>& slot, std::function<void()> callback) {
    ++_callbackGeneration;
    slot = std::move(callback);
}

void TweenCore::RecomputeDuration() {
    if (!_captured) return;
    if (!speedBased) {
        _cycleDuration = std::max(0.f, duration);
        return;
    }
    float distance = 0;
    Guard([&] { distance = Distance(false); });
    // `duration` holds a speed here: a distance of 10 at 5 units per second lasts 2 s. A speed of
    // 0 or less gives a zero-length cycle instead of a division by zero.
    _cycleDuration = duration > 0 ? distance / duration : 0.f;
}

float TweenCore::CycleDuration() {
    if (_captured) return _cycleDuration;
    if (!speedBased) return std::max(0.f, duration);
    // Measuring may read from the target, so it must not happen once the object is gone.
    if (LinkLost()) return 0;
    float distance = 0;
    Guard([&] { distance = Distance(true); });
    return duration > 0 ? distance / duration : 0.f;
}

float TweenCore::Elapsed(bool includeLoops) const {
    if (!includeLoops) return _position;
    return static_cast<float>(_completedLoops) * _cycleDuration + _position;
}

bool TweenCore::Start() {
    const uint32_t epoch = _epoch;
    Guard([&] { Capture(); });
    // The getter may have killed or restarted this tween; the caller must then give up the frame.
    if (_epoch != epoch || _killed) return false;
    _captured = true;
    RecomputeDuration();
    return true;
}

void TweenCore::ApplyAt(float t) {
    // Odd Yoyo cycles run backwards, mirroring the curve too: t = 0.25 is evaluated at 0.75. Two
    // Yoyo loops thus end at the start value.
    const bool backward = loopType == LoopType::Yoyo && (_completedLoops % 2) == 1;
    const float eased = Evaluate(ease, backward ? 1.f - t : t);
    const int cycle = loopType == LoopType::Incremental ? _completedLoops : 0;
    Guard([&] { Apply(eased, cycle); });
}

void TweenCore::Advance(float dt) {
    if (_killed || _complete || !_playing) return;
    if (LinkLost()) {
        KillSilently();
        return;
    }
    if (_delayElapsed < delay) {
        _delayElapsed += dt;
        if (_delayElapsed < delay) return;
        // Time beyond the delay goes into the tween: with a delay of 1 and steps of 0.4, the third
        // step passes on 0.2.
        dt = _delayElapsed - delay;
        _delayElapsed = delay;
    }
    if (!_captured && !Start()) return;

    const uint32_t epoch = _epoch;
    const float d = _cycleDuration;
    _position += dt;
    int cycles = 0;
    // One long frame can finish several cycles. On an endless tween with d = 0.5, a step of 1.2
    // fires two step callbacks and leaves 0.2, so t = 0.4.
    while (_position >= d) {
        const bool last = loops >= 0 ? _completedLoops + 1 >= std::max(loops, 1) : false;
        if (last || (d <= 0 && loops >= 0)) {
            EndAtLastCycle();
            return;
        }
        _position = d > 0 ? _position - d : 0.f;
        ++_completedLoops;
        Call(onStepComplete);
        if (_epoch != epoch) return;
        if (d <= 0 || ++cycles >= MaxCyclesPerFrame) {
            // Drops the time left over at the cap, so t stays within 1.
            _position = std::min(_position, d);
            break;
        }
    }
    ApplyAt(d > 0 ? _position / d : 1.f);
    if (_epoch != epoch) return;
    Call(onUpdate);
}

void TweenCore::EndAtLastCycle() {
    const uint32_t epoch = _epoch;
    // Stays one short of the total while the end value is applied, so Yoyo and Incremental see the
    // last cycle's number. Endless tweens keep their current cycle.
    if (loops >= 0) _completedLoops = std::max(loops, 1) - 1;
    _position = _cycleDuration;
    ApplyAt(1.f);
    if (_epoch != epoch) return;
    Call(onUpdate);
    if (_epoch != epoch) return;
    Call(onStepComplete);
    if (_epoch != epoch) return;
    ++_completedLoops;
    Finish();
}

void TweenCore::Finish() {
    _complete = true;
    _playing = false;
    // Raised before the callback, so an Advance further up the stack stops, and a restart from
    // onComplete shows as a further change.
    const uint32_t epoch = ++_epoch;
    Call(onComplete);
    if (_epoch != epoch) return; // restarted or killed by its own completion
    if (autoKill) {
        _killed = true;
        Call(onKill);
    }
}

void TweenCore::KillSilently() {
    _killed = true;
    _playing = false;
    ++_epoch;
}

void TweenCore::Play() {
    if (!_killed && !_complete) _playing = true;
}

void TweenCore::Complete() {
    if (_killed || _complete) return;
    if (LinkLost()) {
        KillSilently();
        return;
    }
    _delayElapsed = delay;
    if (!_captured && !Start()) return;
    // Stops an Advance that may be running further up the stack.
    ++_epoch;
    EndAtLastCycle();
}

void TweenCore::Kill(bool complete) {
    if (_killed) return;
    if (LinkLost()) {
        KillSilently();
        return;
    }
    if (complete && !_complete) Complete();
    // With auto-kill on, Complete has already killed the tween and called onKill; returning avoids
    // a second call.
    if (_killed) return;
    _killed = true;
    _playing = false;
    ++_epoch;
    Call(onKill);
}

void TweenCore::Restart() {
    if (_killed) return;
    if (LinkLost()) {
        KillSilently();
        return;
    }
    ++_epoch;
    _delayElapsed = 0;
    _position = 0;
    _completedLoops = 0;
    _complete = false;
    _playing = true;
    // Shows the start value at once, even if a delay follows. A tween that never started has
    // nothing to apply.
    if (_captured) ApplyAt(0.f);
}

void TweenCore::Release() {
    KillSilently();
    // Moved out first: destroying captures may call back into tweens.
    std::function<void()> callbacks[] = {std::move(onUpdate), std::move(onStepComplete),
                                         std::move(onComplete), std::move(onKill)};
    onUpdate = onStepComplete = onComplete = onKill = nullptr;
    ReleaseTargets();
    linkToken.reset();
}

} // namespace Engine::Detail
