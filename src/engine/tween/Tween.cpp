/*
 * Forwards calls on a tween handle to the core behind it and builds the cores for value tweens and
 * timers. Each handle call locks a weak reference first: if the core is gone, setters and controls
 * do nothing and queries answer false or 0. The lock also keeps the core alive until the call
 * returns, even if a callback ends the tween. Makers need a current TweenSystem; without one they
 * log an error and return an empty handle.
 */
#include "engine/tween/Tween.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/ValueTween.h"

namespace Engine {
namespace {
constexpr const char* NoRuntimeMessage = "Tweens: there is no runtime to run the tween";

// Callers name T explicitly, since it cannot be deduced from a lambda. The getter is only stored
// here; nothing is read yet.
template <typename T>
Tween MakeValue(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
    return Detail::Start(Detail::MakeCore<Detail::ValueTween<T>>(std::move(getter), std::move(setter), end),
                         duration);
}
} // namespace

// The duration is set before Add, so the system never sees a core without it. If there is no
// system, the core and its callables are destroyed on return.
Tween Detail::Start(std::shared_ptr<TweenCore> core, float duration) {
    TweenSystem* system = TweenSystem::Current();
    if (!system) {
        Debug::LogError(NoRuntimeMessage);
        return {};
    }
    core->duration = duration;
    return system->Add(std::move(core));
}

// ---- handle -------------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    if (auto c = _core.lock()) c->ease = ease;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType loopType) {
    if (auto c = _core.lock()) {
        // Any negative count is stored as -1, the endless marker, and 0 is raised to 1: -3 becomes
        // -1, 0 becomes 1 and 4 stays 4.
        c->loops = loops < 0 ? -1 : std::max(loops, 1);
        c->loopType = loopType;
    }
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (auto c = _core.lock()) c->delay = std::max(0.f, seconds);
    return *this;
}
Tween& Tween::SetSpeedBased(bool speedBased) {
    if (auto c = _core.lock()) {
        c->speedBased = speedBased;
        // After the start value has been captured, this re-derives the cycle length at once.
        // Before that it does nothing, and the core computes the length when it starts.
        c->RecomputeDuration();
    }
    return *this;
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (auto c = _core.lock()) c->ignoreTimeScale = ignoreTimeScale;
    return *this;
}
Tween& Tween::SetLink(GameObject* object) {
    if (auto c = _core.lock()) {
        // `linked` is set even for a null object. The token is then null too, which counts as a
        // lost link, so the tween ends silently at its next update.
        c->linked = true;
        c->linkTarget = object;
        c->linkToken = object ? object->Token() : nullptr;
    }
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    if (auto c = _core.lock()) c->autoKill = autoKill;
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    // Replaces the earlier callback rather than adding one. Going through SetCallback matters when
    // a callback replaces itself while running: the core then knows not to put the old one back.
    if (auto c = _core.lock()) c->SetCallback(c->onUpdate, std::move(callback));
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> callback) {
    if (auto c = _core.lock()) c->SetCallback(c->onStepComplete, std::move(callback));
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto c = _core.lock()) c->SetCallback(c->onComplete, std::move(callback));
    return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
    // Not called when the linked object has died; that path ends the tween without callbacks.
    if (auto c = _core.lock()) c->SetCallback(c->onKill, std::move(callback));
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto c = _core.lock()) c->Kill(complete);
}
void Tween::Pause() {
    if (auto c = _core.lock()) c->Pause();
}
void Tween::Play() {
    if (auto c = _core.lock()) c->Play();
}
void Tween::Complete() {
    if (auto c = _core.lock()) c->Complete();
}
void Tween::Restart() {
    if (auto c = _core.lock()) c->Restart();
}

bool Tween::IsActive() const {
    auto c = _core.lock();
    // Checks the link as well, so the handle turns inactive as soon as the object dies, not only
    // when the next update notices. A completed tween with auto-kill off still counts as active.
    return c && !c->IsKilled() && !c->LinkLost();
}
bool Tween::IsPlaying() const {
    auto c = _core.lock();
    return c && c->IsPlaying() && !c->LinkLost();
}
bool Tween::IsComplete() const {
    auto c = _core.lock();
    return c && c->IsComplete() && !c->IsKilled();
}
float Tween::Duration(bool includeLoops) const {
    auto c = _core.lock();
    if (!c || c->IsKilled()) return 0;
    // For a speed-based tween that has not started, this measures the distance on the spot, so the
    // answer can change until the start value is captured.
    const float cycle = c->CycleDuration();
    if (!includeLoops) return cycle;
    if (c->loops < 0) return std::numeric_limits<float>::infinity();
    // The delay is not included: 3 loops of 0.5 s give 1.5.
    return cycle * static_cast<float>(c->loops);
}
float Tween::Elapsed(bool includeLoops) const {
    auto c = _core.lock();
    return c && !c->IsKilled() ? c->Elapsed(includeLoops) : 0.f;
}
int Tween::CompletedLoops() const {
    auto c = _core.lock();
    return c && !c->IsKilled() ? c->CompletedLoops() : 0;
}

WaitUntil Tween::WaitForCompletion() const {
    // Captures the weak reference rather than the handle, so a temporary Tween can be awaited and
    // waiting does not keep the core alive. An expired core counts as finished; an endless tween
    // ends the wait only by being completed or killed, or by losing its object.
    return WaitUntil([core = _core] {
        auto c = core.lock();
        return !c || c->IsKilled() || c->IsComplete() || c->LinkLost();
    });
}

// ---- makers -------------------------------------------------------------------------------------

namespace Tweens {

Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    return MakeValue<float>(std::move(getter), std::move(setter), end, duration);
}
Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration) {
    return MakeValue<Vector2>(std::move(getter), std::move(setter), end, duration);
}
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration) {
    return MakeValue<Vector3>(std::move(getter), std::move(setter), end, duration);
}
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
    return MakeValue<Color>(std::move(getter), std::move(setter), end, duration);
}

Tween Float(float from, float to, float duration, std::function<void(float)> onValue) {
    TweenSystem* system = TweenSystem::Current();
    if (!system) {
        Debug::LogError(NoRuntimeMessage);
        return {};
    }
    // There is no getter to read a start from, so `from` is stored in the core up front.
    auto core = Detail::MakeCore<Detail::ValueTween<float>>(nullptr, std::move(onValue), to);
    core->SetStart(from);
    core->duration = duration;
    return system->Add(std::move(core));
}

Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    TweenSystem* system = TweenSystem::Current();
    if (!system) {
        Debug::LogError(NoRuntimeMessage);
        return {};
    }
    auto core = Detail::MakeCore<Detail::TimerTween>();
    // The wait is the timer's duration, not its start delay, so Duration and Elapsed report on it.
    core->duration = std::max(0.f, delay);
    core->ease = Ease::Linear;
    core->ignoreTimeScale = ignoreTimeScale;
    // Assigned directly because the core has not been handed over yet and no callback can be
    // running.
    core->onComplete = std::move(callback);
    return system->Add(std::move(core));
}

int Kill(GameObject* target, bool complete) {
    Runtime* runtime = Runtime::Current();
    // Having no runtime or no tween system simply means nothing to kill, so unlike the makers this
    // logs no error.
    TweenSystem* system = runtime ? runtime->GetSystem<TweenSystem>() : nullptr;
    return system ? system->Kill(target, complete) : 0;
}
void KillAll(bool complete) {
    Runtime* runtime = Runtime::Current();
    if (TweenSystem* system = runtime ? runtime->GetSystem<TweenSystem>() : nullptr)
        system->KillAll(complete);
}
size_t ActiveCount() {
    Runtime* runtime = Runtime::Current();
    TweenSystem* system = runtime ? runtime->GetSystem<TweenSystem>() : nullptr;
    return system ? system->ActiveCount() : 0;
}

} // namespace Tweens
} // namespace Engine
