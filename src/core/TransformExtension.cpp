#include "core/TransformExtension.h"

namespace Plushko {

void TransformExtension::SetPosition(Engine::Transform* t, float x, float y, float z) {
    Engine::Vector3 v = t->Position();
    v.x = x;
    v.y = y;
    v.z = z;
    t->SetPosition(v);
}
void TransformExtension::SetPositionX(Engine::Transform* t, float x) {
    Engine::Vector3 v = t->Position();
    v.x = x;
    t->SetPosition(v);
}
void TransformExtension::SetPositionY(Engine::Transform* t, float y) {
    Engine::Vector3 v = t->Position();
    v.y = y;
    t->SetPosition(v);
}
void TransformExtension::SetPositionZ(Engine::Transform* t, float z) {
    Engine::Vector3 v = t->Position();
    v.z = z;
    t->SetPosition(v);
}

void TransformExtension::AddPosition(Engine::Transform* t, float x, float y, float z) {
    Engine::Vector3 v = t->Position();
    v.x += x;
    v.y += y;
    v.z += z;
    t->SetPosition(v);
}
void TransformExtension::AddPositionX(Engine::Transform* t, float x) {
    Engine::Vector3 v = t->Position();
    v.x += x;
    t->SetPosition(v);
}
void TransformExtension::AddPositionY(Engine::Transform* t, float y) {
    Engine::Vector3 v = t->Position();
    v.y += y;
    t->SetPosition(v);
}
void TransformExtension::AddPositionZ(Engine::Transform* t, float z) {
    Engine::Vector3 v = t->Position();
    v.z += z;
    t->SetPosition(v);
}

void TransformExtension::SetLocalPosition(Engine::Transform* t, float x, float y, float z) {
    Engine::Vector3 v = t->LocalPosition();
    v.x = x;
    v.y = y;
    v.z = z;
    t->SetLocalPosition(v);
}
void TransformExtension::SetLocalPositionX(Engine::Transform* t, float x) {
    Engine::Vector3 v = t->LocalPosition();
    v.x = x;
    t->SetLocalPosition(v);
}
void TransformExtension::SetLocalPositionY(Engine::Transform* t, float y) {
    Engine::Vector3 v = t->LocalPosition();
    v.y = y;
    t->SetLocalPosition(v);
}
void TransformExtension::SetLocalPositionZ(Engine::Transform* t, float z) {
    Engine::Vector3 v = t->LocalPosition();
    v.z = z;
    t->SetLocalPosition(v);
}

void TransformExtension::AddLocalPosition(Engine::Transform* t, float x, float y, float z) {
    Engine::Vector3 v = t->LocalPosition();
    v.x += x;
    v.y += y;
    v.z += z;
    t->SetLocalPosition(v);
}
void TransformExtension::AddLocalPositionX(Engine::Transform* t, float x) {
    Engine::Vector3 v = t->LocalPosition();
    v.x += x;
    t->SetLocalPosition(v);
}
void TransformExtension::AddLocalPositionY(Engine::Transform* t, float y) {
    Engine::Vector3 v = t->LocalPosition();
    v.y += y;
    t->SetLocalPosition(v);
}
void TransformExtension::AddLocalPositionZ(Engine::Transform* t, float z) {
    Engine::Vector3 v = t->LocalPosition();
    v.z += z;
    t->SetLocalPosition(v);
}

void TransformExtension::SetLocalScale(Engine::Transform* t, float x, float y, float z) {
    Engine::Vector3 v = t->LocalScale();
    v.x = x;
    v.y = y;
    v.z = z;
    t->SetLocalScale(v);
}
void TransformExtension::SetLocalScaleX(Engine::Transform* t, float x) {
    Engine::Vector3 v = t->LocalScale();
    v.x = x;
    t->SetLocalScale(v);
}
void TransformExtension::SetLocalScaleY(Engine::Transform* t, float y) {
    Engine::Vector3 v = t->LocalScale();
    v.y = y;
    t->SetLocalScale(v);
}
void TransformExtension::SetLocalScaleZ(Engine::Transform* t, float z) {
    Engine::Vector3 v = t->LocalScale();
    v.z = z;
    t->SetLocalScale(v);
}

void TransformExtension::AddLocalScale(Engine::Transform* t, float x, float y, float z) {
    Engine::Vector3 v = t->LocalScale();
    v.x += x;
    v.y += y;
    v.z += z;
    t->SetLocalScale(v);
}
void TransformExtension::AddLocalScaleX(Engine::Transform* t, float x) {
    Engine::Vector3 v = t->LocalScale();
    v.x += x;
    t->SetLocalScale(v);
}
void TransformExtension::AddLocalScaleY(Engine::Transform* t, float y) {
    Engine::Vector3 v = t->LocalScale();
    v.y += y;
    t->SetLocalScale(v);
}
void TransformExtension::AddLocalScaleZ(Engine::Transform* t, float z) {
    Engine::Vector3 v = t->LocalScale();
    v.z += z;
    t->SetLocalScale(v);
}

void TransformExtension::SetEulerAngles(Engine::Transform* t, float x, float y, float z) {
    Engine::Vector3 v = t->EulerAngles();
    v.x = x;
    v.y = y;
    v.z = z;
    t->SetEulerAngles(v);
}
void TransformExtension::SetEulerAnglesX(Engine::Transform* t, float x) {
    Engine::Vector3 v = t->EulerAngles();
    v.x = x;
    t->SetEulerAngles(v);
}
void TransformExtension::SetEulerAnglesY(Engine::Transform* t, float y) {
    Engine::Vector3 v = t->EulerAngles();
    v.y = y;
    t->SetEulerAngles(v);
}
void TransformExtension::SetEulerAnglesZ(Engine::Transform* t, float z) {
    Engine::Vector3 v = t->EulerAngles();
    v.z = z;
    t->SetEulerAngles(v);
}

void TransformExtension::AddEulerAngles(Engine::Transform* t, float x, float y, float z) {
    Engine::Vector3 v = t->EulerAngles();
    v.x += x;
    v.y += y;
    v.z += z;
    t->SetEulerAngles(v);
}
void TransformExtension::AddEulerAnglesX(Engine::Transform* t, float x) {
    Engine::Vector3 v = t->EulerAngles();
    v.x += x;
    t->SetEulerAngles(v);
}
void TransformExtension::AddEulerAnglesY(Engine::Transform* t, float y) {
    Engine::Vector3 v = t->EulerAngles();
    v.y += y;
    t->SetEulerAngles(v);
}
void TransformExtension::AddEulerAnglesZ(Engine::Transform* t, float z) {
    Engine::Vector3 v = t->EulerAngles();
    v.z += z;
    t->SetEulerAngles(v);
}

void TransformExtension::SetLocalEulerAngles(Engine::Transform* t, float x, float y, float z) {
    Engine::Vector3 v = t->LocalEulerAngles();
    v.x = x;
    v.y = y;
    v.z = z;
    t->SetLocalEulerAngles(v);
}
void TransformExtension::SetLocalEulerAnglesX(Engine::Transform* t, float x) {
    Engine::Vector3 v = t->LocalEulerAngles();
    v.x = x;
    t->SetLocalEulerAngles(v);
}
void TransformExtension::SetLocalEulerAnglesY(Engine::Transform* t, float y) {
    Engine::Vector3 v = t->LocalEulerAngles();
    v.y = y;
    t->SetLocalEulerAngles(v);
}
void TransformExtension::SetLocalEulerAnglesZ(Engine::Transform* t, float z) {
    Engine::Vector3 v = t->LocalEulerAngles();
    v.z = z;
    t->SetLocalEulerAngles(v);
}

void TransformExtension::AddLocalEulerAngles(Engine::Transform* t, float x, float y, float z) {
    Engine::Vector3 v = t->LocalEulerAngles();
    v.x += x;
    v.y += y;
    v.z += z;
    t->SetLocalEulerAngles(v);
}
void TransformExtension::AddLocalEulerAnglesX(Engine::Transform* t, float x) {
    Engine::Vector3 v = t->LocalEulerAngles();
    v.x += x;
    t->SetLocalEulerAngles(v);
}
void TransformExtension::AddLocalEulerAnglesY(Engine::Transform* t, float y) {
    Engine::Vector3 v = t->LocalEulerAngles();
    v.y += y;
    t->SetLocalEulerAngles(v);
}
void TransformExtension::AddLocalEulerAnglesZ(Engine::Transform* t, float z) {
    Engine::Vector3 v = t->LocalEulerAngles();
    v.z += z;
    t->SetLocalEulerAngles(v);
}

} // namespace Plushko
