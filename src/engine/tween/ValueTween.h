#pragma once
// A tween of one value from its start (read at start, or given) to an end.
#include <cmath>
#include <functional>
#include <optional>
#include <type_traits>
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

// The getter and setter are std::functions unless a maker passes its own callables, which then live
// in the core itself (no heap for their captures).
template <typename T, typename Get = std::function<T()>, typename Set = std::function<void(T)>>
class ValueTween final : public TweenCore {
public:
    ValueTween(Get getter, Set setter, T end)
        : _getter(std::in_place, std::move(getter)), _setter(std::in_place, std::move(setter)), _end(end) {}
    // A fixed start instead of reading one.
    void SetStart(T start) {
        _start = start;
        _fixedStart = true;
    }
    // Angles: each component goes the short way round.
    void SetWrapAngles(bool wrap) { _wrapAngles = wrap; }

protected:
    void Capture() override {
        if (!_fixedStart && Callable(_getter)) _start = (*_getter)();
        _change = ChangeFrom(_start);
    }
    void Apply(float eased, int cycle) override {
        if (Callable(_setter)) (*_setter)(_start + _change * (static_cast<float>(cycle) + eased));
    }
    float Distance(bool fromNow) override {
        if (!fromNow) return Magnitude(_change);
        T from = _fixedStart || !Callable(_getter) ? _start : (*_getter)();
        return Magnitude(ChangeFrom(from));
    }
    void ReleaseTargets() override {
        // Moved out first: a capture's destructor must not find itself half gone.
        [[maybe_unused]] auto getter = std::move(_getter);
        [[maybe_unused]] auto setter = std::move(_setter);
        _getter.reset();
        _setter.reset();
    }

private:
    template <typename F> static bool Callable(const std::optional<F>& f) {
        if (!f) return false;
        if constexpr (std::is_constructible_v<bool, const F&>) return static_cast<bool>(*f);
        return true;
    }
    T ChangeFrom(T from) const {
        T change = _end - from;
        if constexpr (std::is_same_v<T, Vector3>)
            if (_wrapAngles) change = {WrapDegrees(change.x), WrapDegrees(change.y), WrapDegrees(change.z)};
        return change;
    }

    std::optional<Get> _getter;
    std::optional<Set> _setter;
    T _start{};
    T _end{};
    T _change{};
    bool _fixedStart = false;
    bool _wrapAngles = false;
};

// Starts a core made by a maker: with its duration, in the current runtime's tween system; an empty
// handle (and an error line) when there is none.
Tween Start(std::shared_ptr<TweenCore> core, float duration);

// A value tween whose getter and setter are kept as they are, inside the core.
template <typename T, typename Get, typename Set>
Tween ValueTo(Get getter, Set setter, T end, float duration) {
    return Start(MakeCore<ValueTween<T, Get, Set>>(std::move(getter), std::move(setter), end), duration);
}

// Nothing to animate: delayed calls and plain timers.
class TimerTween final : public TweenCore {
protected:
    void Apply(float, int) override {}
};

} // namespace Engine::Detail
