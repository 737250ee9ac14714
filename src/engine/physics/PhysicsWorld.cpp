#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace Engine {
namespace {
// A kinematic body that touches or holds dynamic bodies is moved to its new pose by a velocity, so
// that what it pushes or carries feels the motion. Jumps beyond these limits (and bodies alone) are
// placed at once, which keeps far moves exact: Box2D clamps a step's travel.
constexpr float MaxDriveDistance = 1.0f;
constexpr float MaxDriveAngle = 0.25f * b2_pi;

Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

template <typename F> void Guarded(Component* c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e, c->Name() + ".OnTriggerEnter2D");
    } catch (...) {
        Debug::LogExceptionText(c->Name() + ".OnTriggerEnter2D threw a non-standard exception");
    }
}
} // namespace

PhysicsWorld::PhysicsWorld() : _world(b2Vec2(Physics2D::Gravity().x, Physics2D::Gravity().y)) {
    _world.SetDestructionListener(this);
    b2BodyDef def;
    def.type = b2_staticBody;
    _ground = _world.CreateBody(&def);
}

PhysicsWorld::~PhysicsWorld() { _world.SetDestructionListener(nullptr); }

// ---- bodies -------------------------------------------------------------------------------------

void PhysicsWorld::CreateBody(BodyLink& link, b2BodyType type) {
    if (link.body) return;
    Transform* t = link.transform;
    Vector3 p = t->Position();
    Vector3 s = t->LossyScale();
    b2BodyDef def;
    def.type = type;
    def.position.Set(p.x, p.y);
    def.angle = t->EulerAngles().z * Mathf::Deg2Rad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&link);
    link.body = _world.CreateBody(&def);
    link.syncedVersion = t->Version();
    link.scaleX = s.x;
    link.scaleY = s.y;
    link.trackedX = p.x;
    link.trackedY = p.y;
    Activate(link);
    _jointsDirty = true;
}

void PhysicsWorld::DestroyBody(BodyLink& link) {
    if (!link.body) return;
    Deactivate(link);
    b2Body* body = link.body;
    link.body = nullptr;
    // Box2D says goodbye to the fixtures and joints it destroys with the body.
    _world.DestroyBody(body);
    _jointsDirty = true;
}

void PhysicsWorld::SetBodyType(BodyLink& link, b2BodyType type) {
    b2Body* body = link.body;
    if (!body || body->GetType() == type) return;
    bool tracked = type != b2_dynamicBody;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        Collider2D* c = ColliderOf(f);
        if (c->_proxy >= 0) _pairs.Remove(c->_proxy);
        c->_proxy = -1;
    }
    body->SetType(type);
    if (type != b2_dynamicBody) {
        body->SetLinearVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
    if (tracked)
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ColliderOf(f)->_proxy = _pairs.Add(f);
    _jointsDirty = true;
}

void PhysicsWorld::Activate(BodyLink& link) {
    if (link.activeIndex >= 0) return;
    link.activeIndex = static_cast<int>(_active.size());
    _active.push_back(&link);
}

void PhysicsWorld::Deactivate(BodyLink& link) {
    if (link.activeIndex < 0) return;
    size_t i = static_cast<size_t>(link.activeIndex);
    _active[i] = _active.back();
    _active[i]->activeIndex = static_cast<int>(i);
    _active.pop_back();
    link.activeIndex = -1;
    link.driven = false;
}

// ---- fixtures -----------------------------------------------------------------------------------

void PhysicsWorld::CreateFixture(BodyLink& link, Collider2D& collider, const b2Shape& shape) {
    if (!link.body || collider._fixture) return;
    b2FixtureDef def;
    def.shape = &shape;
    // Mass comes from the rigid body's own setting, not from shape density.
    def.density = 0;
    def.friction = 0.4f;
    def.isSensor = collider.IsTrigger();
    def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
    collider._fixture = link.body->CreateFixture(&def);
    if (link.body->GetType() != b2_dynamicBody) collider._proxy = _pairs.Add(collider._fixture);
}

void PhysicsWorld::DestroyFixture(Collider2D& collider, bool leaving) {
    b2Fixture* fixture = collider._fixture;
    if (!fixture) return;
    FixtureGone(collider, leaving);
    fixture->GetBody()->DestroyFixture(fixture);
}

void PhysicsWorld::FixtureGone(Collider2D& collider, bool leaving) {
    if (collider._proxy >= 0) _pairs.Remove(collider._proxy);
    collider._proxy = -1;
    if (leaving) ForgetTouches(collider);
    collider._fixture = nullptr;
}

void PhysicsWorld::SetSensor(Collider2D& collider, bool sensor) {
    if (collider._fixture) collider._fixture->SetSensor(sensor);
}

void PhysicsWorld::RebuildShapes(BodyLink& link) {
    std::vector<Collider2D*> colliders;
    for (b2Fixture* f = link.body->GetFixtureList(); f; f = f->GetNext()) colliders.push_back(ColliderOf(f));
    for (Collider2D* c : colliders) c->Rebuild(false);
    if (link.rigidbody) link.rigidbody->ApplyMass();
}

void PhysicsWorld::SayGoodbye(b2Fixture* fixture) {
    if (Collider2D* c = ColliderOf(fixture)) FixtureGone(*c, true);
}

void PhysicsWorld::SayGoodbye(b2Joint* joint) {
    if (auto* hinge = reinterpret_cast<HingeJoint2D*>(joint->GetUserData().pointer)) hinge->_joint = nullptr;
    _jointsDirty = true;
}

// ---- joints -------------------------------------------------------------------------------------

void PhysicsWorld::AddJoint(HingeJoint2D* joint) {
    if (std::find(_joints.begin(), _joints.end(), joint) == _joints.end()) _joints.push_back(joint);
    _jointsDirty = true;
}

void PhysicsWorld::RemoveJoint(HingeJoint2D* joint) { std::erase(_joints, joint); }

void PhysicsWorld::UpdateJoints() {
    if (!_jointsDirty) return;
    _jointsDirty = false;
    for (HingeJoint2D* joint : _joints) joint->Sync(*this);
}

// ---- the step -----------------------------------------------------------------------------------

void PhysicsWorld::Push(BodyLink& link, float dt) {
    Transform* t = link.transform;
    uint64_t version = t->Version();
    if (version == link.syncedVersion) return;
    link.syncedVersion = version;
    Vector3 s = t->LossyScale();
    if (s.x != link.scaleX || s.y != link.scaleY) {
        link.scaleX = s.x;
        link.scaleY = s.y;
        RebuildShapes(link);
    }
    b2Body* body = link.body;
    Vector3 p = t->Position();
    b2Vec2 target(p.x, p.y);
    float angle = t->EulerAngles().z * Mathf::Deg2Rad;
    b2Vec2 delta = target - body->GetPosition();
    float turn = angle - body->GetAngle();
    if (delta.x == 0 && delta.y == 0 && turn == 0) return;
    if (body->GetType() == b2_kinematicBody && (body->GetJointList() || body->GetContactList()) &&
        delta.LengthSquared() <= MaxDriveDistance * MaxDriveDistance && std::fabs(turn) <= MaxDriveAngle) {
        b2Vec2 v = body->GetLinearVelocity();
        link.savedVx = v.x;
        link.savedVy = v.y;
        link.savedW = body->GetAngularVelocity();
        link.driven = true;
        body->SetLinearVelocity((1.f / dt) * delta);
        body->SetAngularVelocity(turn / dt);
        return;
    }
    body->SetTransform(target, angle);
    if (body->GetType() == b2_dynamicBody) body->SetAwake(true);
    if (body->GetType() != b2_dynamicBody) MoveTracked(link);
}

void PhysicsWorld::Pull(BodyLink& link) {
    b2Body* body = link.body;
    if (link.driven) {
        // The transform already holds the pose the body was driven to.
        link.driven = false;
        body->SetLinearVelocity({link.savedVx, link.savedVy});
        body->SetAngularVelocity(link.savedW);
        MoveTracked(link);
        return;
    }
    b2BodyType type = body->GetType();
    if (type == b2_staticBody || !body->IsAwake()) return;
    if (type == b2_kinematicBody && body->GetLinearVelocity() == b2Vec2_zero && body->GetAngularVelocity() == 0)
        return;
    Transform* t = link.transform;
    b2Vec2 bp = body->GetPosition();
    Vector3 p = t->Position();
    if (p.x != bp.x || p.y != bp.y) t->SetPosition({bp.x, bp.y, p.z});
    float degrees = body->GetAngle() * Mathf::Rad2Deg;
    Vector3 e = t->EulerAngles();
    if (e.z != degrees) t->SetEulerAngles({e.x, e.y, degrees});
    link.syncedVersion = t->Version();
    if (type == b2_kinematicBody) MoveTracked(link);
}

void PhysicsWorld::MoveTracked(BodyLink& link) {
    b2Vec2 p = link.body->GetPosition();
    b2Vec2 displacement(p.x - link.trackedX, p.y - link.trackedY);
    link.trackedX = p.x;
    link.trackedY = p.y;
    for (b2Fixture* f = link.body->GetFixtureList(); f; f = f->GetNext()) {
        Collider2D* c = ColliderOf(f);
        if (c->_proxy >= 0) _pairs.Move(c->_proxy, f, displacement);
    }
}

void PhysicsWorld::Step(float dt) {
    if (dt <= 0) return;
    for (size_t i = 0; i < _active.size(); ++i) Push(*_active[i], dt);
    UpdateJoints();
    _world.Step(dt, Physics2D::VelocityIterations, Physics2D::PositionIterations);
    for (size_t i = 0; i < _active.size(); ++i) Pull(*_active[i]);
    CollectTouches();
    Deliver();
}

// ---- triggers -----------------------------------------------------------------------------------

void PhysicsWorld::AddTouch(Collider2D* a, Collider2D* b) {
    uint64_t ia = a->InstanceId(), ib = b->InstanceId();
    if (ia > ib) {
        std::swap(ia, ib);
        std::swap(a, b);
    }
    _next.push_back({ia, ib, a, b});
}

void PhysicsWorld::CollectTouches() {
    _pairs.Update();
    _next.clear();
    for (b2Contact* c = _world.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching()) continue;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        if (fa->IsSensor() || fb->IsSensor()) AddTouch(ColliderOf(fa), ColliderOf(fb));
    }
    _pairs.ForEachTouching([&](b2Fixture* fa, b2Fixture* fb) {
        if (fa->IsSensor() || fb->IsSensor()) AddTouch(ColliderOf(fa), ColliderOf(fb));
    });
    std::sort(_next.begin(), _next.end());
    _next.erase(std::unique(_next.begin(), _next.end()), _next.end());
    // Entries are the overlaps that were not there after the previous step.
    size_t j = 0;
    for (const Touch& t : _next) {
        while (j < _touching.size() && _touching[j] < t) ++j;
        if (j < _touching.size() && _touching[j] == t) continue;
        _entered.emplace_back(Weak<Collider2D>(t.a), Weak<Collider2D>(t.b));
    }
    std::swap(_touching, _next);
}

void PhysicsWorld::ForgetTouches(const Collider2D& collider) {
    uint64_t id = collider.InstanceId();
    std::erase_if(_touching, [id](const Touch& t) { return t.idA == id || t.idB == id; });
}

namespace {
// Every component of the object hears it, a disabled one too, so that a handler may switch its own
// component back on.
void NotifyObject(GameObject* object, Collider2D* other) {
    std::vector<Weak<Component>> listeners;
    listeners.reserve(object->Components().size());
    for (auto& c : object->Components()) listeners.emplace_back(c.get());
    Weak<Collider2D> otherHandle(other);
    for (auto& handle : listeners) {
        Component* c = handle.Get();
        Collider2D* o = otherHandle.Get();
        if (!c || !o) continue;
        Guarded(c, [&] { c->OnTriggerEnter2D(o); });
    }
}
} // namespace

void PhysicsWorld::Deliver() {
    if (_entered.empty()) return;
    auto entered = std::move(_entered);
    _entered.clear();
    for (auto& [wa, wb] : entered) {
        Collider2D* a = wa.Get();
        Collider2D* b = wb.Get();
        // A handler earlier in this batch may have switched a collider off: it no longer touches.
        if (!a || !b || !a->IsActiveAndEnabled() || !b->IsActiveAndEnabled()) continue;
        NotifyObject(a->GetGameObject(), b);
        a = wa.Get();
        b = wb.Get();
        if (a && b) NotifyObject(b->GetGameObject(), a);
    }
}

} // namespace Engine
