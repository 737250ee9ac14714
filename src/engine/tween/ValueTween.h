#pragma once
// A tween of one value from its start (read at start, or given) to an end.
#include <cmath>
#include <functional>
#include <utility>

#include "engine/core/Math.h"
#include "engine/tween/TweenCore.h"

namespace Engine::Detail {

inline float Magnitude(float v) {
    return std::fabs(v);
}
inline float Magnitude(Vector2 v) {
    return v.Magnitude();
}
inline float Magnitude(Vector3 v) {
    return v.Magnitude();
}
inline float Magnitude(Color c) {
    return std::sqrt(c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a);
}

// The short way from one angle to another, in (-180, 180].
inline float WrapDegrees(float delta) {
    float d = std::fmod(delta, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

template <typename T> class ValueTween final : public TweenCore {
public:
    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end)
        : _getter(std::move(getter)), _setter(std::move(setter)), _end(end) {}
    // A fixed start instead of reading one.
    void SetStart(T start) {
        _start = start;
        _fixedStart = true;
    }
    // Angles: each component goes the short way round.
    void SetWrapAngles(bool wrap) { _wrapAngles = wrap; }

protected:
    void Capture() override {
        if (!_fixedStart && _getter) _start = _getter();
        _change = ChangeFrom(_start);
    }
    void Apply(float eased, int cycle) override {
        if (_setter) _setter(_start + _change * (static_cast<float>(cycle) + eased));
    }
    float Distance(bool fromNow) override {
        if (!fromNow) return Magnitude(_change);
        T from = _fixedStart || !_getter ? _start : _getter();
        return Magnitude(ChangeFrom(from));
    }
    void ReleaseTargets() override {
        auto getter = std::move(_getter);
        auto setter = std::move(_setter);
        _getter = nullptr;
        _setter = nullptr;
    }

private:
    T ChangeFrom(T from) const {
        T change = _end - from;
        if constexpr (std::is_same_v<T, Vector3>)
            if (_wrapAngles) change = {WrapDegrees(change.x), WrapDegrees(change.y), WrapDegrees(change.z)};
        return change;
    }

    std::function<T()> _getter;
    std::function<void(T)> _setter;
    T _start{};
    T _end{};
    T _change{};
    bool _fixedStart = false;
    bool _wrapAngles = false;
};

// Nothing to animate: delayed calls and plain timers.
class TimerTween final : public TweenCore {
protected:
    void Apply(float, int) override {}
};

} // namespace Engine::Detail
