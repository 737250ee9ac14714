#include "engine/physics/HingeJoint2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_revolute_joint.h>
#include <cmath>

#include "engine/physics/BodyLink.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace Engine {
namespace {
// A point in world space seen from a pose (position, angle in radians).
b2Vec2 ToLocal(Vector2 world, Vector2 position, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    float x = world.x - position.x, y = world.y - position.y;
    return {c * x + s * y, -s * x + c * y};
}
} // namespace

HingeJoint2D::~HingeJoint2D() {
    // Only Box2D objects are touched here: the object's other components may already be gone.
    if (!_world) return;
    Release();
    _world->RemoveJoint(this);
}

void HingeJoint2D::OnEnable() {
    if (!_world)
        if (auto* system = PhysicsSystem::Current()) _world = system->World();
    if (!_world) return;
    _configDirty = true;
    _world->AddJoint(this);
}

void HingeJoint2D::OnDisable() {
    if (!_world) return;
    Release();
    _world->RemoveJoint(this);
}

void HingeJoint2D::OnDestroy() {
    OnDisable();
}

void HingeJoint2D::Release() {
    if (_joint && _world) _world->DestroyJoint(_joint);
    _joint = nullptr;
}

void HingeJoint2D::Changed() {
    _configDirty = true;
    if (_world) _world->MarkJointsDirty();
}

void HingeJoint2D::SetConnectedBody(Rigidbody2D* body) {
    _connected = Weak<Rigidbody2D>(body);
    _hasConnected = body != nullptr;
    Changed();
}

Rigidbody2D* HingeJoint2D::ConnectedBody() const {
    return _connected.Get();
}

void HingeJoint2D::SetAnchor(Vector2 anchor) {
    _anchor = anchor;
    Changed();
}

void HingeJoint2D::SetConnectedAnchor(Vector2 anchor) {
    _connectedAnchor = anchor;
    _autoConfigure = false;
    Changed();
}

void HingeJoint2D::SetAutoConfigureConnectedAnchor(bool autoConfigure) {
    _autoConfigure = autoConfigure;
    Changed();
}

float HingeJoint2D::JointAngle() const {
    if (!_joint) return 0;
    return static_cast<const b2RevoluteJoint*>(_joint)->GetJointAngle() * Mathf::Rad2Deg;
}

void HingeJoint2D::Sync(PhysicsWorld& world) {
    Rigidbody2D* own = _ownBody.Get();
    // Components are only appended, so a cached body that is still live is still the first one.
    if (!own || own->IsPendingDestroy()) {
        own = GetComponent<Rigidbody2D>();
        _ownBody = Weak<Rigidbody2D>(own);
    }
    Rigidbody2D* other = _connected.Get();
    BodyLink* a = nullptr;
    BodyLink* b = nullptr;
    bool wanted = IsActiveAndEnabled() && own && !own->_destroyed && own->IsInSimulation();
    if (wanted) a = own->_link.get();
    // The body this hangs from is gone or out of the simulation: nothing holds it.
    if (wanted && _hasConnected) {
        wanted = other && !other->_destroyed && other->IsInSimulation();
        if (wanted) b = other->_link.get();
    }
    b2BodyType otherType = b ? b->type : b2_staticBody;
    wanted = wanted && a != b && (a->type == b2_dynamicBody || otherType == b2_dynamicBody);
    if (_joint && wanted && !_configDirty && _joint->GetBodyA() == a->body &&
        _joint->GetBodyB() == (b ? b->body : world.Ground()))
        return;
    Release();
    if (!wanted) return;
    _configDirty = false;
    // Box2D holds both ends while the joint acts, even a kinematic one that carries only triggers.
    world.Materialize(*a);
    if (b) world.Materialize(*b);

    // Poses come from the transforms: a kinematic body driven this step reaches its transform only
    // during the step.
    Transform* ownT = GetTransform();
    Vector3 ownScale = ownT->LossyScale();
    float ownAngle = ownT->EulerAngles().z * Mathf::Deg2Rad;
    Vector2 otherPos, otherScale{1, 1};
    float otherAngle = 0;
    if (b) {
        Transform* t = other->GetTransform();
        otherPos = t->Position().XY();
        otherAngle = t->EulerAngles().z * Mathf::Deg2Rad;
        otherScale = t->LossyScale().XY();
    }

    b2RevoluteJointDef def;
    def.bodyA = a->body;
    def.bodyB = b ? b->body : world.Ground();
    def.collideConnected = false;
    def.localAnchorA.Set(_anchor.x * ownScale.x, _anchor.y * ownScale.y);
    if (_autoConfigure) {
        Vector2 worldAnchor = ownT->TransformPoint(Vector3(_anchor.x, _anchor.y, 0)).XY();
        def.localAnchorB = ToLocal(worldAnchor, otherPos, otherAngle);
        _connectedAnchor = {otherScale.x != 0 ? def.localAnchorB.x / otherScale.x : 0.f,
                            otherScale.y != 0 ? def.localAnchorB.y / otherScale.y : 0.f};
    } else {
        def.localAnchorB.Set(_connectedAnchor.x * otherScale.x, _connectedAnchor.y * otherScale.y);
    }
    def.referenceAngle = otherAngle - ownAngle;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    _joint = world.World().CreateJoint(&def);
}

} // namespace Engine
