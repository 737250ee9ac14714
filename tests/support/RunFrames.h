#pragma once
// Frames of a runtime, each given a little real time, until a condition holds: for waits on work that
// runs in real time beside the simulation (loopback answers, worker threads).
#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/Runtime.h"

namespace PlushkoTest {

inline bool RunFramesUntil(Engine::Runtime& runtime, const std::function<bool()>& done, float dt = 0.05f,
                           int maxFrames = 2000) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
        runtime.Frame(dt);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

} // namespace PlushkoTest
