#include "core/MathHelpers.h"

#include <algorithm>

#include "engine/core/Random.h"

namespace Plushko {

float MathHelpers::NormalizeValue(float value, float min, float max) {
    return (std::clamp(value, min, max) - min) / (max - min);
}

float MathHelpers::RescaleValue(float value, float minInput, float maxInput, float minOutput,
                                float maxOutput) {
    return (maxOutput - minOutput) * (std::clamp(value, minInput, maxInput) - minInput) /
               (maxInput - minInput) +
           minOutput;
}

int MathHelpers::RandomWithExclusion(int min, int max, int excludeLastRandNum) {
    // Draw from one fewer value and shift past the excluded one, so every other value is equally likely.
    int r = Engine::Random::Range(min, max - 1);
    return r >= excludeLastRandNum ? r + 1 : r;
}

} // namespace Plushko
