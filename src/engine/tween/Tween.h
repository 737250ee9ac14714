#pragma once
// Tweens: values animated over time by the tween system, one update per frame in the animate phase.
// A `Tween` is a copyable handle that never owns the tween; once the tween has ended (completed and
// killed, killed, or its linked object destroyed) every operation on the handle does nothing.
#include <cstddef>
#include <functional>
#include <memory>

#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace Engine {

class GameObject;
class Transform;

enum class LoopType { Restart, Yoyo, Incremental };

// How rotation tweens treat angles: the short way round, or exactly the given delta.
enum class RotateMode { Fast, FastBeyond360 };

namespace Detail {
class TweenCore;
}

class Tween {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<Detail::TweenCore> core) : _core(std::move(core)) {}

    Tween& SetEase(Ease ease);
    // Total number of cycles; -1 repeats without end. Values below 1 other than -1 mean one cycle.
    Tween& SetLoops(int loops, LoopType loopType = LoopType::Restart);
    // Seconds before the first cycle; start values are read when the delay is over.
    Tween& SetDelay(float seconds);
    // The duration passed at creation becomes a speed in units per second; the cycle lasts
    // |end - start| / speed, measured when the tween starts.
    Tween& SetSpeedBased(bool speedBased = true);
    // True: advances by real (unscaled) time, so it runs on while the time scale is 0.
    Tween& SetUpdate(bool ignoreTimeScale);
    // The tween dies with the object and never touches it again, not even through its callbacks.
    // While the object is merely inactive the tween keeps running.
    Tween& SetLink(GameObject* object);
    // False keeps a completed tween alive (paused at its end) so it can be restarted.
    Tween& SetAutoKill(bool autoKill);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    // With `complete` the tween jumps to its end and runs its completion first.
    void Kill(bool complete = false);
    void Pause();
    void Play();
    // Jumps to the end (an endless tween: to the end of its current cycle) and completes.
    void Complete();
    // Back to the start (start values kept), delay included, and playing.
    void Restart();

    bool IsActive() const;
    bool IsPlaying() const;
    // True for a completed tween that is kept (auto-kill off); a killed one is no longer complete.
    bool IsComplete() const;
    // Seconds, loops included (infinity for endless loops); 0 once the tween has ended.
    float Duration(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;

    // `co_await tween.WaitForCompletion();` resumes once the tween has completed or been killed.
    WaitUntil WaitForCompletion() const;

    explicit operator bool() const { return IsActive(); }
    std::shared_ptr<Detail::TweenCore> Core() const { return _core.lock(); }

private:
    std::weak_ptr<Detail::TweenCore> _core;
};

namespace Tweens {

Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration);
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
// A number from `from` to `to`, handed to `onValue` on every update.
Tween Float(float from, float to, float duration, std::function<void(float)> onValue);
// Calls `callback` once after `delay` seconds (it is the tween's completion callback).
Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = false);

// Transform helpers, each linked to the transform's object.
Tween Move(Transform* transform, Vector3 end, float duration);
Tween MoveX(Transform* transform, float end, float duration);
Tween MoveY(Transform* transform, float end, float duration);
Tween MoveZ(Transform* transform, float end, float duration);
Tween LocalMove(Transform* transform, Vector3 end, float duration);
Tween LocalMoveX(Transform* transform, float end, float duration);
Tween LocalMoveY(Transform* transform, float end, float duration);
Tween LocalMoveZ(Transform* transform, float end, float duration);
Tween Scale(Transform* transform, Vector3 end, float duration);
Tween Scale(Transform* transform, float end, float duration);
Tween ScaleX(Transform* transform, float end, float duration);
Tween ScaleY(Transform* transform, float end, float duration);
Tween Rotate(Transform* transform, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform* transform, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);

// Punches swing from the start value towards `punch` and back, `vibrato` half-swings per second,
// dying away to the start value; `elasticity` (0..1) is how far the swings go the other way.
// They work on local position, local scale and local angles.
Tween PunchPosition(Transform* transform, Vector3 punch, float duration, int vibrato = 10,
                    float elasticity = 1);
Tween PunchScale(Transform* transform, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchRotation(Transform* transform, Vector3 punch, float duration, int vibrato = 10,
                    float elasticity = 1);

// Shakes jump between random offsets (`vibrato` per second, each turning by up to `randomness`
// degrees from the opposite of the last one), fading out when asked, and end at the start value.
// A float strength shakes position and scale in x and y and rotation about z (the view axis).
Tween ShakePosition(Transform* transform, float duration, float strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween ShakePosition(Transform* transform, float duration, Vector3 strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween ShakeScale(Transform* transform, float duration, float strength, int vibrato = 10,
                 float randomness = 90, bool fadeOut = true);
Tween ShakeScale(Transform* transform, float duration, Vector3 strength, int vibrato = 10,
                 float randomness = 90, bool fadeOut = true);
Tween ShakeRotation(Transform* transform, float duration, float strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween ShakeRotation(Transform* transform, float duration, Vector3 strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);

// Kills every tween linked to `target`; answers how many.
int Kill(GameObject* target, bool complete = false);
void KillAll(bool complete = false);
// Tweens not yet ended in the current runtime.
size_t ActiveCount();

} // namespace Tweens
} // namespace Engine
