#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace Engine {

TweenSystem::~TweenSystem() {
    // Handles may outlive the runtime; what the callbacks captured must not.
    for (size_t i = 0; i < _tweens.size(); ++i)
        _tweens[i]->Release();
    _tweens.clear();
}

TweenSystem* TweenSystem::Current() {
    Runtime* runtime = Runtime::Current();
    return runtime ? &runtime->GetOrAddSystem<TweenSystem>() : nullptr;
}

Tween TweenSystem::Add(std::shared_ptr<Detail::TweenCore> core) {
    core->createdFrame = Time::FrameCount();
    Tween handle{core};
    _tweens.push_back(std::move(core));
    return handle;
}

void TweenSystem::OnAnimate(float deltaTime, float unscaledDeltaTime) {
    const uint64_t frame = Time::FrameCount();
    const bool outer = !_updating;
    _updating = true;
    // Tweens made during this pass (by callbacks) sit past `count` and wait for the next frame.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        Detail::TweenCore* core = _tweens[i].get();
        if (core->createdFrame >= frame) continue;
        core->Advance(core->ignoreTimeScale ? unscaledDeltaTime : deltaTime);
    }
    if (outer) {
        _updating = false;
        Compact();
    }
}

void TweenSystem::Compact() {
    // Release by index first: dropping captures may run code that makes or kills tweens.
    bool any = false;
    for (size_t i = 0; i < _tweens.size(); ++i)
        if (_tweens[i]->IsKilled()) {
            _tweens[i]->Release();
            any = true;
        }
    if (any) std::erase_if(_tweens, [](const auto& core) { return core->IsKilled(); });
}

int TweenSystem::Kill(GameObject* target, bool complete) {
    if (!target) return 0;
    int killed = 0;
    // Tweens made by kill callbacks are left alone.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        Detail::TweenCore* core = _tweens[i].get();
        if (core->IsKilled() || !core->linked || core->linkTarget != target || core->LinkLost()) continue;
        core->Kill(complete);
        ++killed;
    }
    return killed;
}

void TweenSystem::KillAll(bool complete) {
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i)
        _tweens[i]->Kill(complete);
}

size_t TweenSystem::ActiveCount() const {
    return static_cast<size_t>(std::count_if(_tweens.begin(), _tweens.end(), [](const auto& core) {
        return !core->IsKilled() && !core->LinkLost();
    }));
}

} // namespace Engine
