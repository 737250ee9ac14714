#pragma once
// The state of one tween and its stepping rules. Kinds of tween (values, punches, shakes, delayed
// calls) derive and supply how start values are read and how progress is written.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"

namespace Engine {
struct LifeToken;

namespace Detail {

// Cores come and go with every effect on screen: their blocks are kept for reuse, as coroutine frames
// are, so starting a tween on a steady frame does not go to the heap.
template <typename Core, typename... Args> std::shared_ptr<Core> MakeCore(Args&&... args) {
    return std::allocate_shared<Core>(FramePool::Allocator<Core>(), std::forward<Args>(args)...);
}

// Prefix of the log line written when a tween's getter, setter or callback throws.
inline constexpr const char* TweenCallbackLogPrefix = "Tween callback";

class TweenCore {
public:
    TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;
    virtual ~TweenCore() = default;

    // Settings.
    Ease ease = DefaultEase;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    float delay = 0;
    float duration = 0; // seconds per cycle, or units per second when speed-based
    bool speedBased = false;
    bool ignoreTimeScale = false;
    bool autoKill = true;
    GameObject* linkTarget = nullptr;
    std::shared_ptr<LifeToken> linkToken;
    bool linked = false;
    std::function<void()> onUpdate, onStepComplete, onComplete, onKill;
    uint64_t createdFrame = 0;

    // Progress.
    bool IsKilled() const { return _killed; }
    bool IsComplete() const { return _complete; }
    bool IsPlaying() const { return _playing && !_complete && !_killed; }
    bool Captured() const { return _captured; }
    int CompletedLoops() const { return _completedLoops; }
    // Seconds of one cycle (estimated from the current value while a speed-based tween waits).
    float CycleDuration();
    float Elapsed(bool includeLoops) const;
    bool LinkLost() const;

    // Called by the tween system once per frame with the scaled or unscaled delta.
    void Advance(float dt);
    void Pause() { _playing = false; }
    void Play();
    void Complete();
    void Kill(bool complete);
    void Restart();
    void SetCallback(std::function<void()>& slot, std::function<void()> callback);
    void RecomputeDuration();
    // Drops every callback and target accessor (and what they captured); the tween is dead.
    void Release();

protected:
    // Reads start values when the tween first plays.
    virtual void Capture() {}
    // Writes the value at eased progress `eased` of cycle number `cycle` (only incremental loops
    // pass a cycle other than 0).
    virtual void Apply(float eased, int cycle) = 0;
    // |end - start| for speed-based durations; `fromNow` measures from the current value instead.
    virtual float Distance(bool /*fromNow*/) { return 0; }
    virtual void ReleaseTargets() {}
    // Runs user code, logging what it throws.
    template <typename F> static void Guard(F&& f);

private:
    void Call(std::function<void()>& slot);
    bool Start();
    void ApplyAt(float t);
    void Finish();
    void KillSilently();
    void EndAtLastCycle();

    float _cycleDuration = 0;
    float _delayElapsed = 0;
    float _position = 0;
    int _completedLoops = 0;
    uint32_t _epoch = 0; // bumped by every jump (restart, complete, kill) so stepping can bail out
    uint32_t _callbackGeneration = 0;
    bool _captured = false;
    bool _playing = true;
    bool _complete = false;
    bool _killed = false;
};

template <typename F> void TweenCore::Guard(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e, TweenCallbackLogPrefix);
    } catch (...) {
        Debug::LogExceptionText(std::string(TweenCallbackLogPrefix) + " threw a non-standard exception");
    }
}

} // namespace Detail
} // namespace Engine
