/*
 * Changes a transform's position, scale or Euler angles by reading the whole vector, altering
 * components and writing the whole vector back. The one-axis methods hand a getter, a setter and a
 * component to two shared helpers, while the three-axis ones do the same inline with a single
 * write. No state is kept between calls. The transform pointer is used without a test, so callers
 * must pass a valid one.
 */
#include "core/TransformExtension.h"

namespace Plushko {

namespace {
using Getter = Engine::Vector3 (Engine::Transform::*)() const;
using Setter = void (Engine::Transform::*)(Engine::Vector3);

// Member pointers let one body serve each property and axis. The getter and setter must belong to
// the same property: reading Position and writing SetLocalPosition would compile, yet put world
// coordinates into the parent's space.
void SetAxis(Engine::Transform* t, Getter get, Setter set, float Engine::Vector3::*axis, float value) {
    Engine::Vector3 v = (t->*get)();
    v.*axis = value;
    (t->*set)(v);
}
// Works from the value read at the time of the call, so calls add up: x = 1 with a delta of 2
// gives 3, and a second call gives 5.
void AddToAxis(Engine::Transform* t, Getter get, Setter set, float Engine::Vector3::*axis, float delta) {
    Engine::Vector3 v = (t->*get)();
    v.*axis += delta;
    (t->*set)(v);
}
} // namespace

// All three components are replaced, so the result does not depend on the old position.
void TransformExtension::SetPosition(Engine::Transform* t, float x, float y, float z) {
    Engine::Vector3 v = t->Position();
    v.x = x;
    v.y = y;
    v.z = z;
    t->SetPosition(v);
}
// The other two axes are written back as read: (1, 2, 3) with x = 9 becomes (9, 2, 3).
void TransformExtension::SetPositionX(Engine::Transform* t, float x) {
    SetAxis(t, &Engine::Transform::Position, &Engine::Transform::SetPosition, &Engine::Vector3::x, x);
}
void TransformExtension::SetPositionY(Engine::Transform* t, float y) {
    SetAxis(t, &Engine::Transform::Position, &Engine::Transform::SetPosition, &Engine::Vector3::y, y);
}
void TransformExtension::SetPositionZ(Engine::Transform* t, float z) {
    SetAxis(t, &Engine::Transform::Position, &Engine::Transform::SetPosition, &Engine::Vector3::z, z);
}

// A single write moves the transform straight to the target; three one-axis calls would pass
// through two positions in between.
void TransformExtension::AddPosition(Engine::Transform* t, float x, float y, float z) {
    Engine::Vector3 v = t->Position();
    v.x += x;
    v.y += y;
    v.z += z;
    t->SetPosition(v);
}
// The offset runs along the world's x axis, however the parent is turned.
void TransformExtension::AddPositionX(Engine::Transform* t, float x) {
    AddToAxis(t, &Engine::Transform::Position, &Engine::Transform::SetPosition, &Engine::Vector3::x, x);
}
void TransformExtension::AddPositionY(Engine::Transform* t, float y) {
    AddToAxis(t, &Engine::Transform::Position, &Engine::Transform::SetPosition, &Engine::Vector3::y, y);
}
void TransformExtension::AddPositionZ(Engine::Transform* t, float z) {
    AddToAxis(t, &Engine::Transform::Position, &Engine::Transform::SetPosition, &Engine::Vector3::z, z);
}

// Coordinates are relative to the parent, so the same numbers give another world position once the
// parent moves.
void TransformExtension::SetLocalPosition(Engine::Transform* t, float x, float y, float z) {
    Engine::Vector3 v = t->LocalPosition();
    v.x = x;
    v.y = y;
    v.z = z;
    t->SetLocalPosition(v);
}
// Both accessors are the local ones; swapping in a world one for either would go wrong as soon as
// the parent is not at the origin.
void TransformExtension::SetLocalPositionX(Engine::Transform* t, float x) {
    SetAxis(t, &Engine::Transform::LocalPosition, &Engine::Transform::SetLocalPosition, &Engine::Vector3::x,
            x);
}
void TransformExtension::SetLocalPositionY(Engine::Transform* t, float y) {
    SetAxis(t, &Engine::Transform::LocalPosition, &Engine::Transform::SetLocalPosition, &Engine::Vector3::y,
            y);
}
void TransformExtension::SetLocalPositionZ(Engine::Transform* t, float z) {
    SetAxis(t, &Engine::Transform::LocalPosition, &Engine::Transform::SetLocalPosition, &Engine::Vector3::z,
            z);
}

// The offset follows the parent's axes and scale: under an unrotated parent scaled by 2, adding 1
// to x moves the transform 2 in the world.
void TransformExtension::AddLocalPosition(Engine::Transform* t, float x, float y, float z) {
    Engine::Vector3 v = t->LocalPosition();
    v.x += x;
    v.y += y;
    v.z += z;
    t->SetLocalPosition(v);
}
void TransformExtension::AddLocalPositionX(Engine::Transform* t, float x) {
    AddToAxis(t, &Engine::Transform::LocalPosition, &Engine::Transform::SetLocalPosition, &Engine::Vector3::x,
              x);
}
void TransformExtension::AddLocalPositionY(Engine::Transform* t, float y) {
    AddToAxis(t, &Engine::Transform::LocalPosition, &Engine::Transform::SetLocalPosition, &Engine::Vector3::y,
              y);
}
void TransformExtension::AddLocalPositionZ(Engine::Transform* t, float z) {
    AddToAxis(t, &Engine::Transform::LocalPosition, &Engine::Transform::SetLocalPosition, &Engine::Vector3::z,
              z);
}

// Scale has only a local form here, so the size seen in the world still depends on the parents.
void TransformExtension::SetLocalScale(Engine::Transform* t, float x, float y, float z) {
    Engine::Vector3 v = t->LocalScale();
    v.x = x;
    v.y = y;
    v.z = z;
    t->SetLocalScale(v);
}
// The y and z factors stay, so this changes the proportions and not just the size.
void TransformExtension::SetLocalScaleX(Engine::Transform* t, float x) {
    SetAxis(t, &Engine::Transform::LocalScale, &Engine::Transform::SetLocalScale, &Engine::Vector3::x, x);
}
void TransformExtension::SetLocalScaleY(Engine::Transform* t, float y) {
    SetAxis(t, &Engine::Transform::LocalScale, &Engine::Transform::SetLocalScale, &Engine::Vector3::y, y);
}
void TransformExtension::SetLocalScaleZ(Engine::Transform* t, float z) {
    SetAxis(t, &Engine::Transform::LocalScale, &Engine::Transform::SetLocalScale, &Engine::Vector3::z, z);
}

// Adds to the factors and does not multiply them: a scale of 2 plus 0.5 gives 2.5, where growing
// by half would give 3.
void TransformExtension::AddLocalScale(Engine::Transform* t, float x, float y, float z) {
    Engine::Vector3 v = t->LocalScale();
    v.x += x;
    v.y += y;
    v.z += z;
    t->SetLocalScale(v);
}
void TransformExtension::AddLocalScaleX(Engine::Transform* t, float x) {
    AddToAxis(t, &Engine::Transform::LocalScale, &Engine::Transform::SetLocalScale, &Engine::Vector3::x, x);
}
// There is no lower limit: a scale of 1 with -1 writes 0, which flattens the object, and going
// further mirrors it.
void TransformExtension::AddLocalScaleY(Engine::Transform* t, float y) {
    AddToAxis(t, &Engine::Transform::LocalScale, &Engine::Transform::SetLocalScale, &Engine::Vector3::y, y);
}
void TransformExtension::AddLocalScaleZ(Engine::Transform* t, float z) {
    AddToAxis(t, &Engine::Transform::LocalScale, &Engine::Transform::SetLocalScale, &Engine::Vector3::z, z);
}

// The three angles together describe the world rotation, so the old orientation is fully replaced.
void TransformExtension::SetEulerAngles(Engine::Transform* t, float x, float y, float z) {
    Engine::Vector3 v = t->EulerAngles();
    v.x = x;
    v.y = y;
    v.z = z;
    t->SetEulerAngles(v);
}
// The rotation is rebuilt from the y and z angles that the getter returns, with the new x beside
// them.
void TransformExtension::SetEulerAnglesX(Engine::Transform* t, float x) {
    SetAxis(t, &Engine::Transform::EulerAngles, &Engine::Transform::SetEulerAngles, &Engine::Vector3::x, x);
}
void TransformExtension::SetEulerAnglesY(Engine::Transform* t, float y) {
    SetAxis(t, &Engine::Transform::EulerAngles, &Engine::Transform::SetEulerAngles, &Engine::Vector3::y, y);
}
void TransformExtension::SetEulerAnglesZ(Engine::Transform* t, float z) {
    SetAxis(t, &Engine::Transform::EulerAngles, &Engine::Transform::SetEulerAngles, &Engine::Vector3::z, z);
}

// Sums angle by angle, which is not the same as turning the object by a second rotation once
// several angles are nonzero.
void TransformExtension::AddEulerAngles(Engine::Transform* t, float x, float y, float z) {
    Engine::Vector3 v = t->EulerAngles();
    v.x += x;
    v.y += y;
    v.z += z;
    t->SetEulerAngles(v);
}
void TransformExtension::AddEulerAnglesX(Engine::Transform* t, float x) {
    AddToAxis(t, &Engine::Transform::EulerAngles, &Engine::Transform::SetEulerAngles, &Engine::Vector3::x, x);
}
// Nothing is wrapped here: 350 plus 20 hands 370 to the setter.
void TransformExtension::AddEulerAnglesY(Engine::Transform* t, float y) {
    AddToAxis(t, &Engine::Transform::EulerAngles, &Engine::Transform::SetEulerAngles, &Engine::Vector3::y, y);
}
void TransformExtension::AddEulerAnglesZ(Engine::Transform* t, float z) {
    AddToAxis(t, &Engine::Transform::EulerAngles, &Engine::Transform::SetEulerAngles, &Engine::Vector3::z, z);
}

// These angles are relative to the parent, so the object still turns along when its parent does.
void TransformExtension::SetLocalEulerAngles(Engine::Transform* t, float x, float y, float z) {
    Engine::Vector3 v = t->LocalEulerAngles();
    v.x = x;
    v.y = y;
    v.z = z;
    t->SetLocalEulerAngles(v);
}
void TransformExtension::SetLocalEulerAnglesX(Engine::Transform* t, float x) {
    SetAxis(t, &Engine::Transform::LocalEulerAngles, &Engine::Transform::SetLocalEulerAngles,
            &Engine::Vector3::x, x);
}
void TransformExtension::SetLocalEulerAnglesY(Engine::Transform* t, float y) {
    SetAxis(t, &Engine::Transform::LocalEulerAngles, &Engine::Transform::SetLocalEulerAngles,
            &Engine::Vector3::y, y);
}
void TransformExtension::SetLocalEulerAnglesZ(Engine::Transform* t, float z) {
    SetAxis(t, &Engine::Transform::LocalEulerAngles, &Engine::Transform::SetLocalEulerAngles,
            &Engine::Vector3::z, z);
}

// Adds to the local angles, leaving the parent's own rotation out of the sum.
void TransformExtension::AddLocalEulerAngles(Engine::Transform* t, float x, float y, float z) {
    Engine::Vector3 v = t->LocalEulerAngles();
    v.x += x;
    v.y += y;
    v.z += z;
    t->SetLocalEulerAngles(v);
}
void TransformExtension::AddLocalEulerAnglesX(Engine::Transform* t, float x) {
    AddToAxis(t, &Engine::Transform::LocalEulerAngles, &Engine::Transform::SetLocalEulerAngles,
              &Engine::Vector3::x, x);
}
void TransformExtension::AddLocalEulerAnglesY(Engine::Transform* t, float y) {
    AddToAxis(t, &Engine::Transform::LocalEulerAngles, &Engine::Transform::SetLocalEulerAngles,
              &Engine::Vector3::y, y);
}
// As with the other adders, a negative value turns back: 30 with -45 writes -15.
void TransformExtension::AddLocalEulerAnglesZ(Engine::Transform* t, float z) {
    AddToAxis(t, &Engine::Transform::LocalEulerAngles, &Engine::Transform::SetLocalEulerAngles,
              &Engine::Vector3::z, z);
}

} // namespace Plushko
