/*
 * Forwards exceptions to the engine's log and answers small queries about screen aspect, chance
 * and animation clips, keeping no state of its own.
 */
#include "audio/Utils.h"

#include <algorithm>

#include "engine/core/CatchedException.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"

namespace Velvetine::Audio {

void Utils::LogException(const std::exception& e, std::string_view prefix) {
    Engine::CatchedException::Log(e, prefix);
}

void Utils::LogCurrentException(std::string_view prefix) {
    Engine::CatchedException::LogCurrent(prefix);
}

float Utils::GetAspectDelta(float min_aspect, float max_aspect) {
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) return 0.f;
    // Sorting the bounds makes swapped arguments give the same result.
    const float lo = std::min(min_aspect, max_aspect);
    const float hi = std::max(min_aspect, max_aspect);
    // Equal bounds leave no range to blend over.
    if (hi <= lo) return 0.f;
    const float aspect = std::clamp(camera->Aspect(), lo, hi);
    // With the default bounds lo / hi is 0.75; an aspect of 1.5 gives 0.84375, so the result is
    // 0.09375 / 0.25 = 0.375.
    return (aspect / hi - lo / hi) / (1.f - lo / hi);
}

bool Utils::RandomBool() {
    // A value of exactly 0.5 counts as false.
    return Engine::Random::Value() > 0.5f;
}

float Utils::GetClipLength(const Engine::Animator* animator, std::string_view clipName) {
    if (animator)
        for (const Engine::AnimationClip& clip : animator->Clips())
            if (clip.name == clipName) return clip.Length();
    // A null animator ends up here too and is logged as "null".
    Engine::Debug::LogError(std::string(NoClipStart) + (animator ? animator->Name() : std::string("null")) +
                            NoClipMiddle + std::string(clipName));
    return 0.f;
}

} // namespace Velvetine::Audio
