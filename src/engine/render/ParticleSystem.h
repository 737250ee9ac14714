#pragma once
// CPU particles: burst and rate emission from simple shapes, lifetime, speed, gravity, colour and
// size over life. Simulated every frame (whether or not the frame is drawn) and drawn as quads.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace Engine {

class Texture;

// Point: any direction in the picture plane. Circle: outward from a ring or disc in the picture plane.
// Cone: along the object's local +z within an angle (rotate the object to aim it). Box: along +z from a
// box. Sphere: any direction in space.
enum class ParticleShape { Point, Circle, Cone, Box, Sphere };
enum class ParticleSpace { Local, World };
enum class ParticleStopAction { None, Disable, Destroy };

struct ParticleBurst {
    float time = 0; // seconds into the cycle
    int count = 10;
    int cycles = 1;
    float interval = 0.01f;
};

struct ParticleSettings {
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true; // plays each time the component becomes enabled
    float startDelay = 0;
    float lifetimeMin = 5, lifetimeMax = 5;
    float speedMin = 5, speedMax = 5;
    float sizeMin = 1, sizeMax = 1;         // world units
    float rotationMin = 0, rotationMax = 0; // degrees
    float angularVelocity = 0;              // degrees per second
    Color startColor = Color::White();
    Color startColorAlt = Color::White(); // with randomColor: a random blend of the two
    bool randomColor = false;
    float gravity = 0; // multiples of 9.81 units/s² downwards (world -y)
    float drag = 0;    // fraction of speed lost per second
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;
    // Multipliers from birth to death.
    Color colorOverLifeStart = Color::White();
    Color colorOverLifeEnd = Color::White();
    float sizeOverLifeStart = 1, sizeOverLifeEnd = 1;
    ParticleShape shape = ParticleShape::Cone;
    float coneAngle = 25; // degrees
    float radius = 1;
    bool emitFromEdge = false;
    Vector3 boxSize{1, 1, 0};
    ParticleSpace space = ParticleSpace::Local;
    bool useUnscaledTime = false;
    ParticleStopAction stopAction = ParticleStopAction::None;
    std::shared_ptr<Texture> texture; // a soft dot when empty
    BlendMode blend = BlendMode::Alpha;
};

class ParticleSystem : public Renderer {
public:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
        float rotation = 0;
        float angularVelocity = 0;
        Color color;
    };

    ParticleSystem();
    ~ParticleSystem() override;

    ParticleSettings settings;

    // Restarts the cycle and starts emitting.
    void Play();
    // Stops emitting; living particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear() { _particles.clear(); }
    // Room for settings.maxParticles now, so that emitting later allocates nothing.
    void ReserveParticles() { _particles.reserve(static_cast<size_t>(std::max(0, settings.maxParticles))); }
    // Emits `count` particles now, playing or not.
    void Emit(int count);

    bool IsPlaying() const { return _playing; }
    bool IsEmitting() const { return _playing && !_emissionEnded; }
    // Playing, or with particles still alive.
    bool IsAlive() const { return _playing || !_particles.empty(); }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& Particles() const { return _particles; }
    float PlaybackTime() const { return _time; }

    // Advances the simulation; the render system calls it once per frame.
    void Simulate(float deltaTime);
    void Tick(float deltaTime, float unscaledDeltaTime);

    void Submit(const Camera& camera, DrawList& out) override;
    void OnEnable() override;
    void OnDisable() override;

    // The active and enabled particle systems of the process, in creation order.
    static LiveList<ParticleSystem>& Live();

protected:
    void OnLiveChanged(bool live) override;

private:
    float Rand01();
    float RandRange(float a, float b) { return a + (b - a) * Rand01(); }
    void EmitOne();
    Vector3 Rotate(Vector3 local) const;
    void Finish();

    std::vector<Particle> _particles;
    bool _playing = false;
    bool _emissionEnded = false;
    float _time = 0; // within the current cycle, after the start delay
    float _delayLeft = 0;
    float _rateAccumulator = 0;
    std::vector<int> _burstFired; // per burst: cycles fired in the current loop
    uint64_t _rng;
};

} // namespace Engine
