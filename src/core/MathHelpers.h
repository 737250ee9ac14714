#pragma once
// Value rescaling and random picks shared by gameplay code.

namespace Plushko {

class MathHelpers {
public:
    // (clamp(value, min, max) - min) / (max - min)
    static float NormalizeValue(float value, float min, float max);
    // Maps value from [minInput, maxInput] onto [minOutput, maxOutput], clamping the input first.
    static float RescaleValue(float value, float minInput, float maxInput, float minOutput, float maxOutput);
    // A whole number in [min, max) other than excludeLastRandNum.
    static int RandomWithExclusion(int min, int max, int excludeLastRandNum);
};

} // namespace Plushko
