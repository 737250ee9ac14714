/*
 * Static helpers in five groups: world position, local position, local scale, world angles and
 * local angles. Each group has setters that replace components and adders that offset them, with a
 * three-axis form and one form per axis. A caller picks the group by the space its numbers are in.
 */
#pragma once
// One-axis setters and adders for a transform's vectors: each reads the vector, changes the named
// components and writes it back.
#include "engine/core/Object.h"

namespace Plushko {

// Holds no data, so it needs no instance; what changes is the transform passed in.
class TransformExtension {
public:
    // world position
    static void SetPosition(Engine::Transform* t, float x, float y, float z);
    // Prefer this to the three-axis form when y and z should stay as they are.
    static void SetPositionX(Engine::Transform* t, float x);
    static void SetPositionY(Engine::Transform* t, float y);
    static void SetPositionZ(Engine::Transform* t, float z);
    // Pass 0 for an axis that should not move.
    static void AddPosition(Engine::Transform* t, float x, float y, float z);
    static void AddPositionX(Engine::Transform* t, float x);
    static void AddPositionY(Engine::Transform* t, float y);
    static void AddPositionZ(Engine::Transform* t, float z);
    // local position
    static void SetLocalPosition(Engine::Transform* t, float x, float y, float z);
    static void SetLocalPositionX(Engine::Transform* t, float x);
    static void SetLocalPositionY(Engine::Transform* t, float y);
    static void SetLocalPositionZ(Engine::Transform* t, float z);
    // Offsets are in the parent's space, unlike those of AddPosition.
    static void AddLocalPosition(Engine::Transform* t, float x, float y, float z);
    static void AddLocalPositionX(Engine::Transform* t, float x);
    static void AddLocalPositionY(Engine::Transform* t, float y);
    static void AddLocalPositionZ(Engine::Transform* t, float z);
    // local scale
    static void SetLocalScale(Engine::Transform* t, float x, float y, float z);
    static void SetLocalScaleX(Engine::Transform* t, float x);
    static void SetLocalScaleY(Engine::Transform* t, float y);
    static void SetLocalScaleZ(Engine::Transform* t, float z);
    // The neutral value is 0, not 1, since the amounts are added to the factors.
    static void AddLocalScale(Engine::Transform* t, float x, float y, float z);
    static void AddLocalScaleX(Engine::Transform* t, float x);
    static void AddLocalScaleY(Engine::Transform* t, float y);
    static void AddLocalScaleZ(Engine::Transform* t, float z);
    // world rotation as Euler angles
    static void SetEulerAngles(Engine::Transform* t, float x, float y, float z);
    // Replaces one angle of the triple; it does not turn the object by x.
    static void SetEulerAnglesX(Engine::Transform* t, float x);
    static void SetEulerAnglesY(Engine::Transform* t, float y);
    static void SetEulerAnglesZ(Engine::Transform* t, float z);
    // Angles are in the unit the transform's own accessors use, with no conversion.
    static void AddEulerAngles(Engine::Transform* t, float x, float y, float z);
    static void AddEulerAnglesX(Engine::Transform* t, float x);
    static void AddEulerAnglesY(Engine::Transform* t, float y);
    static void AddEulerAnglesZ(Engine::Transform* t, float z);
    // local rotation as Euler angles
    static void SetLocalEulerAngles(Engine::Transform* t, float x, float y, float z);
    static void SetLocalEulerAnglesX(Engine::Transform* t, float x);
    static void SetLocalEulerAnglesY(Engine::Transform* t, float y);
    static void SetLocalEulerAnglesZ(Engine::Transform* t, float z);
    // For an object without a parent, local and world rotation are the same.
    static void AddLocalEulerAngles(Engine::Transform* t, float x, float y, float z);
    static void AddLocalEulerAnglesX(Engine::Transform* t, float x);
    static void AddLocalEulerAnglesY(Engine::Transform* t, float y);
    static void AddLocalEulerAnglesZ(Engine::Transform* t, float z);
};

} // namespace Plushko
