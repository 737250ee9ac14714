#pragma once
// Easing curves: progress in [0, 1] -> eased progress (Back and Elastic overshoot outside [0, 1]).
namespace Engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce
};

inline constexpr Ease DefaultEase = Ease::OutQuad;

// Every curve maps 0 to 0 and 1 to 1; `t` is clamped to [0, 1] first.
float Evaluate(Ease ease, float t);

} // namespace Engine
