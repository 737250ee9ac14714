/*
 * Keeps the gravity that a new physics world starts with and passes a change on to the running
 * one.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {
namespace {
Vector2 gGravity = Physics2D::DefaultGravity;
ProcessReset gResetGravity([] { gGravity = Physics2D::DefaultGravity; });
} // namespace

Vector2 Physics2D::Gravity() {
    return gGravity;
}

void Physics2D::SetGravity(Vector2 gravity) {
    gGravity = gravity;
    // Without a runtime or physics system only the stored value changes; PhysicsWorld's
    // constructor reads it later.
    if (Runtime* runtime = Runtime::Current())
        if (auto* system = runtime->GetSystem<PhysicsSystem>()) system->World()->SetGravity(gravity);
}

} // namespace Engine
