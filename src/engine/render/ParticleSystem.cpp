/*
 * Emits, moves and draws short-lived quads on the CPU. Play resets the cycle; Simulate then ages
 * and removes particles, emits new ones from the rate and the bursts, and calls Finish once
 * emission has ended and the last particle is gone. EmitOne fixes a particle's random properties
 * at birth, and Submit only reads them, blending size and colour by age. Positions are absolute in
 * World space and offsets from the object in Local space, a choice EmitOne and Submit must treat
 * alike.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ProceduralArt.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace Engine {
namespace {
constexpr float kGravity = 9.81f;
} // namespace

// Each system draws from its own generator, so effects never shift the game's seeded sequence.
ParticleSystem::ParticleSystem() : _rng(Random::Seed() ^ (InstanceId() * 0x9e3779b97f4a7c15ull)) {}
// Leaves the list here too, so that it never keeps a pointer to a destroyed system.
ParticleSystem::~ParticleSystem() {
    Live().Remove(this);
}
LiveList<ParticleSystem>& ParticleSystem::Live() {
    static LiveList<ParticleSystem> live;
    return live;
}
void ParticleSystem::OnLiveChanged(bool live) {
    Renderer::OnLiveChanged(live);
    if (live)
        Live().Add(this);
    else
        Live().Remove(this);
}

// The top 24 bits of the mixed state divided by 2^24: a float holds each such value exactly, so
// the result is at least 0 and always below 1.
float ParticleSystem::Rand01() {
    // splitmix64
    uint64_t z = (_rng += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::OnEnable() {
    RenderSystem::Get(); // installs the system that advances particles
    if (settings.playOnAwake) Play();
}

// Drops the living particles at once and skips Finish, so disabling does not trigger the stop
// action.
void ParticleSystem::OnDisable() {
    _playing = false;
    _particles.clear();
}

// Particles still alive from an earlier run are kept. The burst counters are sized here, so a
// burst added to the settings while playing waits for the next Play.
void ParticleSystem::Play() {
    _playing = true;
    _emissionEnded = false;
    _time = 0;
    _delayLeft = std::max(0.f, settings.startDelay);
    _rateAccumulator = 0;
    _burstFired.assign(settings.bursts.size(), 0);
}

// With particles still alive, `_playing` stays true and Simulate calls Finish when the last one
// dies.
void ParticleSystem::Stop(bool clear) {
    _emissionEnded = true;
    if (clear) _particles.clear();
    if (_particles.empty()) Finish();
}

// The `_playing` test makes the stop action run at most once per Play. The flag is cleared before
// the action, which may disable or destroy the object.
void ParticleSystem::Finish() {
    if (!_playing) return;
    _playing = false;
    GameObject* go = GetGameObject();
    if (!go) return;
    if (settings.stopAction == ParticleStopAction::Disable)
        go->SetActive(false);
    else if (settings.stopAction == ParticleStopAction::Destroy)
        go->GetScene().Destroy(go);
}

// Particles beyond settings.maxParticles are dropped, not held back for later.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < settings.maxParticles; ++i)
        EmitOne();
}

// The object's orientation with its x and y angles included, so an emitter can be aimed out of the
// picture plane like the authored effects are (z first, then x, then y).
Vector3 ParticleSystem::Rotate(Vector3 v) const {
    Transform* t = GetTransform();
    Vector3 e = t ? t->LocalEulerAngles() : Vector3{};
    float z = (t ? t->RotationZ() : 0.f) * Mathf::Deg2Rad;
    float x = e.x * Mathf::Deg2Rad, y = e.y * Mathf::Deg2Rad;
    Vector3 r{v.x * std::cos(z) - v.y * std::sin(z), v.x * std::sin(z) + v.y * std::cos(z), v.z};
    // An x angle of -90 degrees turns the +z direction (0, 0, 1) into (0, 1, 0), so a cone then
    // sprays upwards on the screen.
    r = {r.x, r.y * std::cos(x) - r.z * std::sin(x), r.y * std::sin(x) + r.z * std::cos(x)};
    r = {r.x * std::cos(y) + r.z * std::sin(y), r.y, -r.x * std::sin(y) + r.z * std::cos(y)};
    return r;
}

void ParticleSystem::EmitOne() {
    const ParticleSettings& s = settings;
    Vector3 pos, dir;
    switch (s.shape) {
    case ParticleShape::Point: {
        float a = RandRange(0, 2 * Mathf::PI);
        dir = {std::cos(a), std::sin(a), 0};
        break;
    }
    case ParticleShape::Circle: {
        float a = RandRange(0, 2 * Mathf::PI);
        // The square root spreads particles evenly over the disc: a draw of 0.25 gives half the
        // radius, and that inner disc holds a quarter of the area.
        float r = s.emitFromEdge ? s.radius : s.radius * std::sqrt(Rand01());
        dir = {std::cos(a), std::sin(a), 0};
        pos = dir * r;
        break;
    }
    case ParticleShape::Cone: {
        float phi = RandRange(0, 2 * Mathf::PI);
        float r = s.emitFromEdge ? s.radius : s.radius * std::sqrt(Rand01());
        pos = {std::cos(phi) * r, std::sin(phi) * r, 0};
        // The tilt away from +z reuses `phi`, the angle of the start position, so particles lean
        // outwards from the axis and their paths do not cross it.
        float spread = RandRange(0, std::clamp(s.coneAngle, 0.f, 90.f)) * Mathf::Deg2Rad;
        dir = {std::sin(spread) * std::cos(phi), std::sin(spread) * std::sin(phi), std::cos(spread)};
        break;
    }
    case ParticleShape::Box:
        pos = {RandRange(-0.5f, 0.5f) * s.boxSize.x, RandRange(-0.5f, 0.5f) * s.boxSize.y,
               RandRange(-0.5f, 0.5f) * s.boxSize.z};
        dir = {0, 0, 1};
        break;
    case ParticleShape::Sphere: {
        // A uniform z with a uniform angle covers the sphere evenly, without crowding at the
        // poles. The max guards the root against rounding below zero.
        float zc = RandRange(-1, 1), a = RandRange(0, 2 * Mathf::PI),
              rr = std::sqrt(std::max(0.f, 1 - zc * zc));
        dir = {rr * std::cos(a), rr * std::sin(a), zc};
        // The cube root does for volume what the square root does for the disc: a draw of 0.125
        // gives half the radius.
        pos = dir * (s.emitFromEdge ? s.radius : s.radius * std::cbrt(Rand01()));
        break;
    }
    }
    Particle p;
    // Orientation is applied once, at birth, in both spaces: turning the object later does not
    // turn particles already in flight.
    pos = Rotate(pos);
    dir = Rotate(dir);
    if (s.space == ParticleSpace::World && GetTransform()) pos = pos + GetTransform()->Position();
    p.position = pos;
    p.velocity = dir * RandRange(s.speedMin, s.speedMax);
    // Kept above zero because Submit divides age by lifetime.
    p.lifetime = std::max(1e-3f, RandRange(s.lifetimeMin, s.lifetimeMax));
    p.size = RandRange(s.sizeMin, s.sizeMax);
    p.rotation = RandRange(s.rotationMin, s.rotationMax);
    p.angularVelocity = s.angularVelocity;
    p.color = s.randomColor ? Color::Lerp(s.startColor, s.startColorAlt, Rand01()) : s.startColor;
    _particles.push_back(p);
}

void ParticleSystem::Tick(float deltaTime, float unscaledDeltaTime) {
    Simulate(settings.useUnscaledTime ? unscaledDeltaTime : deltaTime);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    const ParticleSettings& s = settings;

    // Age and move the living.
    Vector3 gravity{0, -kGravity * s.gravity, 0};
    // Clamped at zero, so a long frame with strong drag stops a particle instead of reversing it.
    // Drag 2 over 0.25 s halves the speed.
    float damping = s.drag > 0 ? std::max(0.f, 1 - s.drag * dt) : 1.f;
    for (auto& p : _particles) {
        p.age += dt;
        // Exact for constant acceleration, so the path does not depend on the frame rate.
        p.position += p.velocity * dt + gravity * (0.5f * dt * dt);
        p.velocity = (p.velocity + gravity * dt) * damping;
        p.rotation += p.angularVelocity * dt;
    }
    // Runs before emission, so the dead free their places under maxParticles for this frame's
    // newcomers.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (_playing && !_emissionEnded) {
        float step = dt;
        // Only the rest of the step emits: with 0.2 s of delay left, a step of 0.5 s emits for 0.3
        // s.
        if (_delayLeft > 0) {
            float used = std::min(_delayLeft, step);
            _delayLeft -= used;
            step -= used;
        }
        // Splits the step at cycle ends, so a long frame loses no emission. With duration 5 and
        // `_time` 4.75, a step of 0.5 runs 0.25 to the end and 0.25 into the next cycle.
        while (step > 0 && !_emissionEnded) {
            float duration = std::max(1e-3f, s.duration);
            float advance = std::min(step, duration - _time);
            float to = _time + advance;
            _rateAccumulator += s.rateOverTime * advance;
            // The fraction is carried over: rate 10 over 0.25 s adds 2.5, emitting 2, and the next
            // such step reaches 3.0 and emits 3.
            int n = static_cast<int>(_rateAccumulator);
            _rateAccumulator -= n;
            Emit(n);
            for (size_t i = 0; i < s.bursts.size() && i < _burstFired.size(); ++i) {
                const ParticleBurst& b = s.bursts[i];
                // Catches up on all cycles due by `to`, so several may fire in one step. A burst
                // timed after the duration never comes due.
                while (_burstFired[i] < std::max(1, b.cycles) && b.time + _burstFired[i] * b.interval <= to) {
                    Emit(b.count);
                    ++_burstFired[i];
                }
            }
            _time = to;
            step -= advance;
            if (_time >= duration - 1e-6f) {
                if (s.looping) {
                    _time = 0;
                    std::fill(_burstFired.begin(), _burstFired.end(), 0);
                } else {
                    _emissionEnded = true;
                }
            }
        }
    }
    // Also reached after a Stop that left particles alive.
    if (_playing && _emissionEnded && _particles.empty()) Finish();
}

void ParticleSystem::Submit(const Camera& camera, DrawList& out) {
    if (_particles.empty()) return;
    const ParticleSettings& s = settings;
    std::shared_ptr<Texture> tex = s.texture ? s.texture : ProceduralArt::SoftGlow(64, Color::White(), 1.2f);
    Transform* t = GetTransform();
    Vector3 eye = camera.GetTransform()->Position();
    for (const auto& p : _particles) {
        float life = p.age / p.lifetime;
        // A local particle follows the object's position only; its rotation was applied in
        // EmitOne.
        Vector3 world = s.space == ParticleSpace::Local && t ? t->Position() + p.position : p.position;
        float depth = world.z - eye.z;
        if (!camera.Orthographic() && (depth < camera.NearClipPlane() || depth > camera.FarClipPlane()))
            continue;
        float size = p.size * Mathf::LerpUnclamped(s.sizeOverLifeStart, s.sizeOverLifeEnd, life);
        float px = size * camera.PixelsPerUnitAt(depth);
        // Too small to be seen, and also catches sizes that shrank to zero or below.
        if (px <= 0.05f) continue;
        Vector3 sc = camera.WorldToScreenPoint(world);
        DrawCommand cmd = DrawCommand::Centered({sc.x, sc.y}, {px, px}, p.rotation);
        Rect b = cmd.Bounds();
        // Tested on the rotated bounding box, so a quad whose centre is off-screen but whose
        // corner still shows is kept.
        if (b.x > camera.PixelWidth() || b.y > camera.PixelHeight() || b.XMax() < 0 || b.YMax() < 0) continue;
        cmd.texture = tex;
        cmd.color = p.color * Color::Lerp(s.colorOverLifeStart, s.colorOverLifeEnd, life);
        cmd.blend = s.blend;
        cmd.order = SortingOrder();
        cmd.depth = depth;
        out.Add(std::move(cmd));
    }
}

} // namespace Engine
