/*
 * Answers every clock query from the TimeState of the current runtime, looked up afresh on each
 * call, and falls back to one shared state when no runtime is current.
 */
#include "engine/core/Time.h"

#include "engine/core/Runtime.h"

namespace Engine {

namespace {
TimeState gNoTime;
TimeState& T() {
    Runtime* current = Runtime::Current();
    return current ? current->TimeData() : gNoTime;
}
} // namespace

// Inside a fixed step this is the step length, matching the fixed clock that TimeSinceStart then
// reads.
float Time::DeltaTime() {
    return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float Time::FixedDeltaTime() {
    return T().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float dt) {
    if (dt > 0) T().fixedDeltaTime = dt;
}
double Time::TimeSinceStart() {
    return T().inFixedStep ? T().fixedTime : T().time;
}
double Time::UnscaledTimeSinceStart() {
    return T().unscaledTime;
}
double Time::FixedTime() {
    return T().fixedTime;
}
float Time::TimeScale() {
    return T().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Negative scales become 0, so -2 stores 0.
    T().timeScale = scale < 0 ? 0 : scale;
}
uint64_t Time::FrameCount() {
    return T().frameCount;
}
bool Time::InFixedStep() {
    return T().inFixedStep;
}

} // namespace Engine
