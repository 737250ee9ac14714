#pragma once
// The three invented apps of the sample promotion and how each one's loop is drawn.
#include <functional>
#include <vector>

#include "Encoder.h"

namespace PromoSample {

constexpr int Width = 240;
constexpr int Height = 240;
constexpr int Fps = 24;
constexpr int Frames = 96; // four seconds; every scene returns to its first frame at the end

struct Scene {
    const char* id;
    const char* name;
    // `t` runs from 0 (first frame) towards 1 (the first frame again).
    std::function<void(Canvas&, double t)> draw;
};

const std::vector<Scene>& Scenes();

} // namespace PromoSample
