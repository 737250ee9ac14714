#pragma once
// Steps the runtime's 2D world on every fixed step and raises the step's trigger entries. Installs
// itself when the first physics component is enabled.
#include <memory>

#include "engine/core/Runtime.h"

namespace Engine {

class PhysicsWorld;

class PhysicsSystem final : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    // The system of the current runtime, installed on first use; null without a runtime.
    static PhysicsSystem* Current();

    void OnFixedStep(float fixedDeltaTime) override;

    // Shared with every component that holds a body, so the world outlives them all.
    const std::shared_ptr<PhysicsWorld>& World() const { return _world; }

    // Counts for tests and benchmarks: bodies taking part, those of them Box2D simulates, Box2D's
    // joints and contacts, and the pairs the trigger broad-phase follows.
    size_t BodyCount() const;
    int SimulatedBodyCount() const;
    int JointCount() const;
    int ContactCount() const;
    size_t TriggerPairCount() const;

private:
    std::shared_ptr<PhysicsWorld> _world;
};

} // namespace Engine
