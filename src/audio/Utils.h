#pragma once
// Small helpers of the framework: exception logging, the screen-aspect blend, a random flag, and
// animation clip lengths.
#include <exception>
#include <string>
#include <string_view>

namespace Engine {
class Animator;
}

namespace Velvetine::Audio {

class Utils {
public:
    // Writes a CatchedException(prefix, e) to the engine's exception log.
    static void LogException(const std::exception& e, std::string_view prefix);
    // The same for whatever is in flight; call it inside a catch block (non-standard exceptions too).
    static void LogCurrentException(std::string_view prefix);

    // 0 at aspect `min_aspect`, 1 at `max_aspect`, linear in between (clamped); 0 without a main camera.
    static float GetAspectDelta(float min_aspect = 4.f / 3.f, float max_aspect = 16.f / 9.f);
    static bool RandomBool();
    // The length of the animator's first clip called `clipName`; 0 (logged) when it has none.
    static float GetClipLength(const Engine::Animator* animator, std::string_view clipName);

    static constexpr const char* NoClipStart = "Animator[";
    static constexpr const char* NoClipMiddle = " have no clip with name: ";
};

} // namespace Velvetine::Audio
