#pragma once
// Runs every tween of a runtime once per frame in the animate phase. Installed on first use.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/tween/TweenCore.h"

namespace Engine {

class TweenSystem final : public EngineSystem {
public:
    TweenSystem() = default;
    ~TweenSystem() override;

    // The current runtime's system, installed if needed; nullptr without a runtime.
    static TweenSystem* Current();

    void OnAnimate(float deltaTime, float unscaledDeltaTime) override;

    // Takes the tween in; it first advances in the frame after the one it was made in.
    Tween Add(std::shared_ptr<Detail::TweenCore> core);
    int Kill(GameObject* target, bool complete);
    void KillAll(bool complete);
    size_t ActiveCount() const;
    // Tweens held, ended ones not yet dropped included.
    size_t HeldCount() const { return _tweens.size(); }

private:
    void Compact();

    std::vector<std::shared_ptr<Detail::TweenCore>> _tweens;
    bool _updating = false;
};

} // namespace Engine
