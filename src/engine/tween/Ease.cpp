/*
 * Turns linear progress into eased progress along a chosen curve. Evaluate settles the ends and
 * NaN first, so the formulas see only values strictly between 0 and 1. The two-part curves switch
 * formula at 0.5, and the bounce curves share OutBounce. Nothing is stored between calls.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace Engine {
namespace {
constexpr float Pi = 3.14159265358979f;
constexpr float BackC1 = 1.70158f;
constexpr float BackC2 = BackC1 * 1.525f;
// The difference of 1 from BackC1 is what brings InBack to exactly 1 at the end.
constexpr float BackC3 = BackC1 + 1.f;
constexpr float ElasticC4 = 2.f * Pi / 3.f;
constexpr float ElasticC5 = 2.f * Pi / 4.5f;

// Four arcs of one parabola. Since n1 is d1 squared, the first reaches 1 at t = 1 / d1. Each later
// arc is centred between its limits and lifted to meet 1 at both: the second lies 0.5 / d1 either
// side of its centre, and 0.25 + 0.75 = 1. Changing one constant alone opens gaps.
float OutBounce(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1.f / d1) return n1 * t * t;
    if (t < 2.f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}
} // namespace

float Evaluate(Ease ease, float t) {
    if (!(t > 0.f)) return 0.f; // also maps NaN to the start
    // Some formulas miss their ends, so these are pinned: OutExpo would give about 0.999 at 1.
    if (t >= 1.f) return 1.f;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.f - std::cos(t * Pi / 2.f);
    case Ease::OutSine:
        return std::sin(t * Pi / 2.f);
    case Ease::InOutSine:
        return -(std::cos(Pi * t) - 1.f) / 2.f;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1.f - (1.f - t) * (1.f - t);
    case Ease::InOutQuad:
        // Both halves give 0.5 at the switch: 2 * 0.25, and 1 - 1 / 2.
        return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) / 2.f;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1.f - std::pow(1.f - t, 3.f);
    case Ease::InOutCubic:
        return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) / 2.f;
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart:
        return 1.f - std::pow(1.f - t, 4.f);
    case Ease::InOutQuart:
        return t < 0.5f ? 8.f * t * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 4.f) / 2.f;
    case Ease::InQuint:
        return t * t * t * t * t;
    case Ease::OutQuint:
        return 1.f - std::pow(1.f - t, 5.f);
    case Ease::InOutQuint:
        return t < 0.5f ? 16.f * t * t * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 5.f) / 2.f;
    case Ease::InExpo:
        return std::pow(2.f, 10.f * t - 10.f);
    case Ease::OutExpo:
        return 1.f - std::pow(2.f, -10.f * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::pow(2.f, 20.f * t - 10.f) / 2.f
                        : (2.f - std::pow(2.f, -20.f * t + 10.f)) / 2.f;
    case Ease::InCirc:
        return 1.f - std::sqrt(1.f - t * t);
    case Ease::OutCirc:
        return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
    case Ease::InOutCirc:
        return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f
                        : (std::sqrt(1.f - std::pow(-2.f * t + 2.f, 2.f)) + 1.f) / 2.f;
    case Ease::InElastic:
        return -std::pow(2.f, 10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * ElasticC4);
    case Ease::OutElastic:
        return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * ElasticC4) + 1.f;
    case Ease::InOutElastic:
        // At 0.5 the sine is -1 and the power 1, so both halves give 0.5.
        return t < 0.5f
                   ? -(std::pow(2.f, 20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * ElasticC5)) / 2.f
                   : (std::pow(2.f, -20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * ElasticC5)) / 2.f +
                         1.f;
    case Ease::InBack:
        // Dips below 0 before rising, to about -0.1 near t = 0.42; OutBack mirrors this and passes
        // 1. Callers must accept results outside 0 to 1.
        return BackC3 * t * t * t - BackC1 * t * t;
    case Ease::OutBack:
        return 1.f + BackC3 * std::pow(t - 1.f, 3.f) + BackC1 * std::pow(t - 1.f, 2.f);
    case Ease::InOutBack:
        return t < 0.5f
                   ? (std::pow(2.f * t, 2.f) * ((BackC2 + 1.f) * 2.f * t - BackC2)) / 2.f
                   : (std::pow(2.f * t - 2.f, 2.f) * ((BackC2 + 1.f) * (t * 2.f - 2.f) + BackC2) + 2.f) / 2.f;
    case Ease::InBounce:
        return 1.f - OutBounce(1.f - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        // Each half runs a whole bounce at half height: t = 0.25 gives (1 - OutBounce(0.5)) / 2,
        // about 0.117.
        return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) / 2.f : (1.f + OutBounce(2.f * t - 1.f)) / 2.f;
    }
    // A value without a case above behaves as Linear.
    return t;
}

} // namespace Engine
