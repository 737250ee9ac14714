#pragma once
#include <cstdint>

namespace Engine {

// Read-only view of the frame clocks, with the time scale as the one writable setting.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float dt);
    static double TimeSinceStart();         // scaled
    static double UnscaledTimeSinceStart(); // real
    static double RealtimeSinceStartup() { return UnscaledTimeSinceStart(); }
    static double FixedTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static uint64_t FrameCount();
    static bool InFixedStep();
};

} // namespace Engine
