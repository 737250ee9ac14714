// Transform helpers: moves, scales, rotations, punches and shakes, each linked to the object.
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/ValueTween.h"

namespace Engine {
namespace {
constexpr const char* MissingTransformMessage = "Tweens: the transform to tween is missing";
constexpr float Pi = 3.14159265358979f;

using Getter = std::function<Vector3()>;
using Setter = std::function<void(Vector3)>;

// Swings towards `punch` and back, dying away to the start value.
class PunchTween final : public Detail::TweenCore {
public:
    // Clamping keeps the swing away from `punch` between none (0) and as strong as the swing
    // towards it (1).
    PunchTween(Getter getter, Setter setter, Vector3 punch, int halfSwings, float elasticity)
        : _getter(std::move(getter)), _setter(std::move(setter)), _punch(punch), _halfSwings(halfSwings),
          _elasticity(Mathf::Clamp01(elasticity)) {}

protected:
    // Runs when the tween starts, not when it is created, so a delayed punch swings around the
    // value the transform has at that moment. Later loops and restarts keep this start instead of
    // reading it again.
    void Capture() override {
        if (_getter) _start = _getter();
    }
    // Writes start plus offset rather than adding to the current value, so frames do not
    // accumulate error. The cycle number is ignored, which makes an incremental loop repeat the
    // same punch in place.
    void Apply(float t, int) override {
        // The sine crosses zero once per half-swing while (1 - t) shrinks it to nothing at t = 1,
        // so the value lands on the start. With 5 half-swings, t = 0.1 gives 1 * 0.9 = 0.9 of the
        // punch and t = 0.3 gives -0.7, which an elasticity of 0.5 reduces to -0.35.
        float wave = std::sin(Pi * static_cast<float>(_halfSwings) * t) * (1.f - t);
        if (wave < 0) wave *= _elasticity;
        if (_setter) _setter(_start + _punch * wave);
    }
    void ReleaseTargets() override {
        // The callables move into locals and the members are cleared before anything is destroyed.
        // Destroying captures can run other code, which then finds this tween already emptied; the
        // locals die on return.
        auto getter = std::move(_getter);
        auto setter = std::move(_setter);
        _getter = nullptr;
        _setter = nullptr;
    }

private:
    Getter _getter;
    Setter _setter;
    Vector3 _punch;
    int _halfSwings;
    float _elasticity;
    Vector3 _start;
};

// Runs through random offsets drawn at creation (so loops repeat the same shake) and back to 0.
class ShakeTween final : public Detail::TweenCore {
public:
    // Expects at least 2 shakes, which Shake ensures; the decay below divides by that count.
    ShakeTween(Getter getter, Setter setter, Vector3 strength, int shakes, float randomness, bool fadeOut)
        : _getter(std::move(getter)), _setter(std::move(setter)) {
        // Room for one point per shake plus the zero offsets at both ends.
        _points.reserve(static_cast<size_t>(shakes) + 2);
        _points.push_back({});
        float angle = Random::Range(0.f, 360.f);
        for (int i = 0; i < shakes; ++i) {
            // Each shake points roughly opposite to the last one, off by at most `randomness`
            // degrees. With 0 the offsets just alternate between two opposite directions; with 180
            // any direction can follow.
            if (i > 0) angle += 180.f + Random::Range(-randomness, randomness);
            const float rad = angle * Mathf::Deg2Rad;
            // Fading falls in even steps from full strength: 5 shakes get 1, 0.8, 0.6, 0.4 and
            // 0.2. The closing zero point does the rest.
            const float decay = fadeOut ? 1.f - static_cast<float>(i) / static_cast<float>(shakes) : 1.f;
            // x and z share the cosine and y takes the sine, so a strength in x and y alone traces
            // an ellipse, and a zero component leaves that axis still.
            _points.push_back(
                Vector3{strength.x * std::cos(rad), strength.y * std::sin(rad), strength.z * std::cos(rad)} *
                decay);
        }
        _points.push_back({});
    }

protected:
    void Capture() override {
        if (_getter) _start = _getter();
    }
    void Apply(float t, int) override {
        // N points make N - 1 equal stretches of time. 5 shakes give 7 points and 6 stretches, so
        // t = 0.25 becomes 1.5: halfway from point 1 to point 2.
        const float segments = static_cast<float>(_points.size() - 1);
        const float at = Mathf::Clamp01(t) * segments;
        size_t index = static_cast<size_t>(at);
        // At t = 1 the index would be the last point, which has no successor. Stepping back one
        // makes `local` 1, so the result is exactly the last point, the zero offset.
        if (index >= _points.size() - 1) index = _points.size() - 2;
        const float local = at - static_cast<float>(index);
        const Vector3 offset = Vector3::LerpUnclamped(_points[index], _points[index + 1], local);
        if (_setter) _setter(_start + offset);
    }
    void ReleaseTargets() override {
        auto getter = std::move(_getter);
        auto setter = std::move(_setter);
        _getter = nullptr;
        _setter = nullptr;
    }

private:
    Getter _getter;
    Setter _setter;
    std::vector<Vector3> _points;
    Vector3 _start;
};

// Common last step of the helpers here: hands the core to the system and ties it to the
// transform's object. It dereferences `transform`, so callers must reject null first. Without a
// system the core is dropped and the empty handle returned ignores every call.
Tween Launch(Transform* transform, std::shared_ptr<Detail::TweenCore> core, float duration) {
    TweenSystem* system = TweenSystem::Current();
    if (!system) {
        Debug::LogError("Tweens: there is no runtime to run the tween");
        return {};
    }
    core->duration = duration;
    Tween tween = system->Add(std::move(core));
    // The getters and setters hold a raw Transform pointer. The link is what stops the tween from
    // calling them once the object is gone.
    tween.SetLink(transform->GetGameObject());
    return tween;
}

// Callers may build the getter and setter from a null transform, because the lambdas only store
// the pointer; the check here returns before either can run.
Tween Vector(Transform* transform, Getter getter, Setter setter, Vector3 end, float duration,
             bool angles = false) {
    if (!transform) {
        Debug::LogError(MissingTransformMessage);
        return {};
    }
    auto core = Detail::MakeCore<Detail::ValueTween<Vector3>>(std::move(getter), std::move(setter), end);
    core->SetWrapAngles(angles);
    return Launch(transform, std::move(core), duration);
}

// The getter and setter stay in the core as they are (their captures are larger than a std::function
// keeps without the heap).
template <typename Get, typename Set>
Tween Axis(Transform* transform, Get getter, Set setter, float end, float duration) {
    if (!transform) {
        Debug::LogError(MissingTransformMessage);
        return {};
    }
    // The lambda types become template arguments of the core, in place of the std::function
    // wrappers that Vector uses.
    auto core =
        Detail::MakeCore<Detail::ValueTween<float, Get, Set>>(std::move(getter), std::move(setter), end);
    return Launch(transform, std::move(core), duration);
}

enum class Channel { Position, Scale, Rotation };

// Picks the local accessor once, at creation, so the tween does not switch on the channel every
// frame. Rotation leaves the switch for the final return, which gives every path a result.
Getter LocalGetter(Transform* t, Channel channel) {
    switch (channel) {
    case Channel::Position:
        return [t] { return t->LocalPosition(); };
    case Channel::Scale:
        return [t] { return t->LocalScale(); };
    case Channel::Rotation:
        break;
    }
    return [t] { return t->LocalEulerAngles(); };
}
// Must pair with LocalGetter for the same channel: punches and shakes add their offset to what the
// getter read and write the sum here.
Setter LocalSetter(Transform* t, Channel channel) {
    switch (channel) {
    case Channel::Position:
        return [t](Vector3 v) { t->SetLocalPosition(v); };
    case Channel::Scale:
        return [t](Vector3 v) { t->SetLocalScale(v); };
    case Channel::Rotation:
        break;
    }
    return [t](Vector3 v) { t->SetLocalEulerAngles(v); };
}

Tween Punch(Transform* t, Channel channel, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (!t) {
        Debug::LogError(MissingTransformMessage);
        return {};
    }
    // `vibrato` is a rate, so the count grows with the duration and the fraction is cut off: 10
    // per second over 0.35 s gives 3. The minimum of 2 leaves a very short punch one swing each
    // way.
    const int halfSwings = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    auto core = Detail::MakeCore<PunchTween>(LocalGetter(t, channel), LocalSetter(t, channel), punch,
                                             halfSwings, elasticity);
    // The wave already shapes its own decay; an easing curve on top would bunch the swings
    // together in time.
    core->ease = Ease::Linear;
    return Launch(t, std::move(core), duration);
}

Tween Shake(Transform* t, Channel channel, Vector3 strength, float duration, int vibrato, float randomness,
            bool fadeOut) {
    if (!t) {
        Debug::LogError(MissingTransformMessage);
        return {};
    }
    // Same rate-to-count rule as in Punch; the minimum also keeps the decay division in ShakeTween
    // away from zero.
    const int shakes = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    // More than 180 degrees to either side would add no new directions, hence the clamp.
    auto core = Detail::MakeCore<ShakeTween>(LocalGetter(t, channel), LocalSetter(t, channel), strength,
                                             shakes, Mathf::Clamp(randomness, 0.f, 180.f), fadeOut);
    core->ease = Ease::Linear;
    return Launch(t, std::move(core), duration);
}
} // namespace

namespace Tweens {

// Works on the world position, unlike LocalMove, which goes through the local channel.
Tween Move(Transform* t, Vector3 end, float duration) {
    return Vector(
        t, [t] { return t->Position(); }, [t](Vector3 v) { t->SetPosition(v); }, end, duration);
}
namespace {
// One axis of a transform vector, read and written through the transform's own accessors.
Tween AxisOf(Transform* t, Vector3 (Transform::*get)() const, void (Transform::*set)(Vector3),
             float Vector3::*axis, float end, float duration) {
    return Axis(
        t, [t, get, axis] { return (t->*get)().*axis; },
        [t, get, set, axis](float v) {
            // The vector is read again on every write and only one component replaced. MoveX and
            // MoveY can therefore run together on one transform, while a whole-vector tween such
            // as Move would overwrite both.
            Vector3 value = (t->*get)();
            value.*axis = v;
            (t->*set)(value);
        },
        end, duration);
}
} // namespace

Tween MoveX(Transform* t, float end, float duration) {
    return AxisOf(t, &Transform::Position, &Transform::SetPosition, &Vector3::x, end, duration);
}
Tween MoveY(Transform* t, float end, float duration) {
    return AxisOf(t, &Transform::Position, &Transform::SetPosition, &Vector3::y, end, duration);
}
Tween MoveZ(Transform* t, float end, float duration) {
    return AxisOf(t, &Transform::Position, &Transform::SetPosition, &Vector3::z, end, duration);
}
Tween LocalMove(Transform* t, Vector3 end, float duration) {
    return Vector(t, LocalGetter(t, Channel::Position), LocalSetter(t, Channel::Position), end, duration);
}
Tween LocalMoveX(Transform* t, float end, float duration) {
    return AxisOf(t, &Transform::LocalPosition, &Transform::SetLocalPosition, &Vector3::x, end, duration);
}
Tween LocalMoveY(Transform* t, float end, float duration) {
    return AxisOf(t, &Transform::LocalPosition, &Transform::SetLocalPosition, &Vector3::y, end, duration);
}
Tween LocalMoveZ(Transform* t, float end, float duration) {
    return AxisOf(t, &Transform::LocalPosition, &Transform::SetLocalPosition, &Vector3::z, end, duration);
}
Tween Scale(Transform* t, Vector3 end, float duration) {
    return Vector(t, LocalGetter(t, Channel::Scale), LocalSetter(t, Channel::Scale), end, duration);
}
Tween Scale(Transform* t, float end, float duration) {
    return Scale(t, Vector3{end, end, end}, duration);
}
Tween ScaleX(Transform* t, float end, float duration) {
    return AxisOf(t, &Transform::LocalScale, &Transform::SetLocalScale, &Vector3::x, end, duration);
}
Tween ScaleY(Transform* t, float end, float duration) {
    return AxisOf(t, &Transform::LocalScale, &Transform::SetLocalScale, &Vector3::y, end, duration);
}
// World Euler angles. Fast turns on angle wrapping in the value tween; FastBeyond360 leaves it
// off, so turns of more than a full circle are kept.
Tween Rotate(Transform* t, Vector3 euler, float duration, RotateMode mode) {
    return Vector(
        t, [t] { return t->EulerAngles(); }, [t](Vector3 v) { t->SetEulerAngles(v); }, euler, duration,
        mode == RotateMode::Fast);
}
Tween LocalRotate(Transform* t, Vector3 euler, float duration, RotateMode mode) {
    return Vector(t, LocalGetter(t, Channel::Rotation), LocalSetter(t, Channel::Rotation), euler, duration,
                  mode == RotateMode::Fast);
}

Tween PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return Punch(t, Channel::Position, punch, duration, vibrato, elasticity);
}
Tween PunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return Punch(t, Channel::Scale, punch, duration, vibrato, elasticity);
}
Tween PunchRotation(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return Punch(t, Channel::Rotation, punch, duration, vibrato, elasticity);
}

Tween ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut) {
    // z stays 0, so a plain strength shakes only in the xy plane.
    return Shake(t, Channel::Position, {strength, strength, 0}, duration, vibrato, randomness, fadeOut);
}
Tween ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                    bool fadeOut) {
    return Shake(t, Channel::Position, strength, duration, vibrato, randomness, fadeOut);
}
Tween ShakeScale(Transform* t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return Shake(t, Channel::Scale, {strength, strength, 0}, duration, vibrato, randomness, fadeOut);
}
Tween ShakeScale(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                 bool fadeOut) {
    return Shake(t, Channel::Scale, strength, duration, vibrato, randomness, fadeOut);
}
Tween ShakeRotation(Transform* t, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut) {
    // With x and y at 0 only the angle about z moves, by strength times the cosine of each random
    // angle.
    return Shake(t, Channel::Rotation, {0, 0, strength}, duration, vibrato, randomness, fadeOut);
}
Tween ShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                    bool fadeOut) {
    return Shake(t, Channel::Rotation, strength, duration, vibrato, randomness, fadeOut);
}

} // namespace Tweens
} // namespace Engine
