/*
 * Ties one shared PhysicsWorld to the runtime: the fixed step is handed to the world, and the
 * counts are read from it.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/physics/PhysicsWorld.h"

namespace Engine {

// The world reads Physics2D::Gravity() while it is made, so a gravity set earlier holds from the
// first step.
PhysicsSystem::PhysicsSystem() : _world(std::make_shared<PhysicsWorld>()) {}
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::Current() {
    Runtime* runtime = Runtime::Current();
    return runtime ? &runtime->GetOrAddSystem<PhysicsSystem>() : nullptr;
}

void PhysicsSystem::OnFixedStep(float fixedDeltaTime) {
    _world->Step(fixedDeltaTime);
}

size_t PhysicsSystem::BodyCount() const {
    return _world->BodyCount();
}
int PhysicsSystem::SimulatedBodyCount() const {
    return _world->SimulatedBodyCount();
}
int PhysicsSystem::JointCount() const {
    return _world->JointCount();
}
int PhysicsSystem::ContactCount() const {
    return _world->ContactCount();
}
size_t PhysicsSystem::TriggerPairCount() const {
    return _world->TriggerPairCount();
}

} // namespace Engine
