#include "engine/physics/PhysicsSystem.h"

#include "engine/physics/PhysicsWorld.h"

namespace Engine {

PhysicsSystem::PhysicsSystem() : _world(std::make_shared<PhysicsWorld>()) {}
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::Current() {
    Runtime* runtime = Runtime::Current();
    return runtime ? &runtime->GetOrAddSystem<PhysicsSystem>() : nullptr;
}

void PhysicsSystem::OnFixedStep(float fixedDeltaTime) { _world->Step(fixedDeltaTime); }

int PhysicsSystem::BodyCount() const { return _world->BodyCount(); }
size_t PhysicsSystem::ActiveBodyCount() const { return _world->ActiveBodyCount(); }
int PhysicsSystem::JointCount() const { return _world->JointCount(); }

} // namespace Engine
