/*
 * Keeps gravity in per-runtime state, apart from the physics world, so it can be set before one
 * exists.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {
namespace {
struct GravityState : RuntimeState {
    Vector2 gravity = Physics2D::DefaultGravity;
};
} // namespace

Vector2 Physics2D::Gravity() {
    return Runtime::State<GravityState>().gravity;
}

void Physics2D::SetGravity(Vector2 gravity) {
    Runtime::State<GravityState>().gravity = gravity;
    // Looked up with GetSystem, since PhysicsSystem::Current would install the system.
    if (Runtime* runtime = Runtime::Current())
        if (auto* system = runtime->GetSystem<PhysicsSystem>()) system->World()->SetGravity(gravity);
}

} // namespace Engine
