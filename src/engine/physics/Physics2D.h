#pragma once
// World-wide 2D physics settings and the enumerations the physics components share.
#include "engine/core/Math.h"

namespace Engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Physics2D {
public:
    static constexpr Vector2 DefaultGravity{0.f, -9.81f};
    static constexpr int VelocityIterations = 8;
    static constexpr int PositionIterations = 3;

    static Vector2 Gravity();
    // The runtime's gravity: applies to its live world at once and to every world it makes later.
    static void SetGravity(Vector2 gravity);
};

} // namespace Engine
