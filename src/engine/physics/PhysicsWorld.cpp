/*
 * Runs the 2D simulation and keeps each body's Transform, its BodyLink and, when needed, its Box2D
 * body in agreement. Step pushes changed transforms in, simulates, writes the results back, then
 * compares overlaps with the previous step's and calls OnTriggerEnter2D. RefreshPresence makes or
 * drops the Box2D body as type, solid colliders or joints change. Box2D user data points to
 * BodyLink and Collider2D objects, so these must keep their address while they are in the world.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_polygon_shape.h>
#include <cmath>
#include <span>

#include "engine/core/Log.h"
#include "engine/core/Snapshot.h"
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

BodyLink* LinkOf(b2Body* body) {
    return reinterpret_cast<BodyLink*>(body->GetUserData().pointer);
}
Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// A kinematic or static body with nothing but triggers stays out of Box2D unless a joint holds it:
// its overlaps come from _pairs, and Pull moves a kinematic one by its velocity.
bool NeedsBox2D(const BodyLink& link) {
    return link.type == b2_dynamicBody || link.solidCount > 0 || (link.body && link.body->GetJointList());
}

// An exception from one handler is logged and goes no further, so the remaining listeners are
// still called and Deliver reaches the lines that reset its state.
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

PhysicsWorld::~PhysicsWorld() {
    // SayGoodbye writes to the lists, and _world, declared first, is destroyed after them; once
    // unhooked, Box2D cannot call back into members already gone.
    _world.SetDestructionListener(nullptr);
}

// ---- bodies -------------------------------------------------------------------------------------

void PhysicsWorld::AddBody(BodyLink& link, b2BodyType type) {
    if (link.present) return;
    // Presence, type, pose and velocity must be in the link before RefreshPresence, which may
    // create the Box2D body from them. A velocity set while the body was away is kept, except for
    // a static one.
    Transform* t = link.transform;
    Vector3 p = t->Position();
    Vector3 s = t->LossyScale();
    link.present = true;
    link.type = type;
    link.angle = t->EulerAngles().z * Mathf::Deg2Rad;
    link.pose.Set({p.x, p.y}, link.angle);
    if (type == b2_staticBody) {
        link.velocity.SetZero();
        link.angularVelocity = 0;
    }
    link.syncedVersion = t->Version();
    link.scaleX = s.x;
    link.scaleY = s.y;
    link.trackedX = p.x;
    link.trackedY = p.y;
    link.activeIndex = static_cast<int>(_active.size());
    _active.push_back(&link);
    RefreshPresence(link);
    _jointsDirty = true;
}

void PhysicsWorld::RemoveBody(BodyLink& link) {
    if (!link.present) return;
    // Cleared first, so that RefreshPresence does nothing during the Detach calls and a joint's
    // SayGoodbye cannot queue this link again. The loop needs a snapshot, as Detach erases from
    // link.colliders.
    link.present = false;
    for (Collider2D* c : Snapshot(link.colliders))
        Detach(*c, true);
    DestroyBox2DBody(link);
    size_t i = static_cast<size_t>(link.activeIndex);
    // The last entry takes the freed slot: with four bodies, removing index 1 moves index 3 there.
    // When the removed body is itself the last, this writes its own slot, so activeIndex is set to
    // -1 only afterwards.
    _active[i] = _active.back();
    _active[i]->activeIndex = static_cast<int>(i);
    _active.pop_back();
    link.activeIndex = -1;
    link.driven = false;
    link.moved = false;
    // The queue holds raw pointers, and the link may be freed once its owner has removed it.
    if (link.ghostCandidate) std::erase(_ghostCandidates, &link);
    link.ghostCandidate = false;
    _jointsDirty = true;
}

void PhysicsWorld::SetBodyType(BodyLink& link, b2BodyType type) {
    if (link.type == type) return;
    bool staticChanged = (link.type == b2_staticBody) != (type == b2_staticBody);
    link.type = type;
    if (type != b2_dynamicBody) {
        // Code moves kinematic and static bodies: a switch leaves them at rest.
        link.velocity.SetZero();
        link.angularVelocity = 0;
    }
    if (link.body) {
        link.body->SetType(type);
        if (type != b2_dynamicBody) {
            link.body->SetLinearVelocity({0, 0});
            link.body->SetAngularVelocity(0);
        }
    }
    RefreshPresence(link);
    // Joints that held it may not be wanted any more; they go before the next step.
    MarkGhostCandidate(link);
    if (staticChanged)
        for (Collider2D* c : link.colliders)
            Reproxy(*c);
    _jointsDirty = true;
}

bool PhysicsWorld::Materialize(BodyLink& link) {
    // A body made here may not meet NeedsBox2D until the caller attaches its joint, so a
    // RefreshPresence in between would drop it again.
    if (!link.present) return false;
    if (!link.body) CreateBox2DBody(link);
    return true;
}

void PhysicsWorld::CreateBox2DBody(BodyLink& link) {
    b2BodyDef def;
    def.type = link.type;
    def.position = link.pose.p;
    def.angle = link.angle;
    if (link.type != b2_staticBody) {
        def.linearVelocity = link.velocity;
        def.angularVelocity = link.angularVelocity;
    }
    def.userData.pointer = reinterpret_cast<uintptr_t>(&link);
    link.body = _world.CreateBody(&def);
    for (Collider2D* c : link.colliders)
        if (!c->_isTrigger) CreateFixture(link, *c);
    if (link.rigidbody) {
        link.rigidbody->ApplySettings();
        // Mass comes last: a changed fixed-rotation setting makes Box2D recompute the mass, and
        // the zero-density fixtures contribute none.
        link.rigidbody->ApplyMass();
    }
}

void PhysicsWorld::DestroyBox2DBody(BodyLink& link) {
    b2Body* body = link.body;
    if (!body) return;
    link.pose = body->GetTransform();
    link.angle = body->GetAngle();
    link.velocity = body->GetLinearVelocity();
    link.angularVelocity = body->GetAngularVelocity();
    link.body = nullptr;
    link.driven = false;
    // Box2D says goodbye to the fixtures and joints it destroys with the body.
    _world.DestroyBody(body);
    _jointsDirty = true;
}

void PhysicsWorld::RefreshPresence(BodyLink& link) {
    if (!link.present) return;
    bool needed = NeedsBox2D(link);
    if (needed && !link.body) CreateBox2DBody(link);
    if (!needed && link.body) DestroyBox2DBody(link);
}

void PhysicsWorld::MarkGhostCandidate(BodyLink& link) {
    // Only queues the link, because the call may come from SayGoodbye while Box2D is still taking
    // another body apart. The flag keeps a link from being queued twice.
    if (!link.present || link.ghostCandidate) return;
    link.ghostCandidate = true;
    _ghostCandidates.push_back(&link);
}

void PhysicsWorld::ResolveGhosts() {
    while (!_ghostCandidates.empty()) {
        BodyLink* link = _ghostCandidates.back();
        _ghostCandidates.pop_back();
        link->ghostCandidate = false;
        RefreshPresence(*link);
    }
}

// ---- colliders ----------------------------------------------------------------------------------

b2AABB PhysicsWorld::BoxOf(const Collider2D& c, const b2Transform& pose) const {
    // From the shape's box in the body frame, turned with the body: exact for a box shape and never
    // smaller than the shape, without reading the shape itself.
    b2Vec2 centre = b2Mul(pose, b2Vec2(c._boxCentreX, c._boxCentreY));
    // Half sizes 2 and 1 turned by 90 degrees give cs = 0 and sn = 1, so the half sizes become 1
    // and 2; the absolute values keep them from going negative.
    float cs = std::fabs(pose.q.c), sn = std::fabs(pose.q.s);
    b2Vec2 half(cs * c._boxHalfX + sn * c._boxHalfY, sn * c._boxHalfX + cs * c._boxHalfY);
    return {centre - half, centre + half};
}

void PhysicsWorld::Attach(BodyLink& link, Collider2D& collider) {
    if (collider._link || !link.present) return;
    collider._link = &link;
    link.colliders.push_back(&collider);
    collider._proxy = _pairs.Add(&collider, BoxOf(collider, link.Pose()));
    if (!collider._isTrigger) {
        ++link.solidCount;
        RefreshPresence(link);
        // The collider is already listed, so if RefreshPresence has just created the Box2D body,
        // that call made this fixture too. Without the check the collider would get two.
        if (link.body && !collider._fixture) CreateFixture(link, collider);
    }
}

void PhysicsWorld::Detach(Collider2D& collider, bool leaving) {
    BodyLink* link = collider._link;
    if (!link) return;
    if (collider._proxy >= 0) _pairs.Remove(collider._proxy);
    collider._proxy = -1;
    DestroyFixture(collider);
    // _isTrigger must still have the value it had in Attach, or solidCount no longer matches the
    // list.
    if (!collider._isTrigger) --link->solidCount;
    link->colliders.erase(&collider);
    collider._link = nullptr;
    if (leaving) ForgetTouches(collider);
    RefreshPresence(*link);
}

void PhysicsWorld::Reshape(Collider2D& collider) {
    BodyLink* link = collider._link;
    if (!link) return;
    if (collider._proxy >= 0) _pairs.Move(collider._proxy, BoxOf(collider, link->Pose()), {0, 0});
    if (collider._fixture) {
        // Box2D copies the shape when a fixture is made, so a rebuilt shape takes effect only
        // through a new fixture.
        DestroyFixture(collider);
        CreateFixture(*link, collider);
    }
}

void PhysicsWorld::Reproxy(Collider2D& collider) {
    if (collider._proxy < 0) return;
    _pairs.Remove(collider._proxy);
    collider._proxy = _pairs.Add(&collider, BoxOf(collider, collider._link->Pose()));
}

void PhysicsWorld::CreateFixture(BodyLink& link, Collider2D& collider) {
    b2FixtureDef def;
    def.shape = collider._shape.get();
    // Mass comes from the rigid body's own setting, not from shape density.
    def.density = 0;
    def.friction = 0.4f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
    collider._fixture = link.body->CreateFixture(&def);
}

void PhysicsWorld::DestroyFixture(Collider2D& collider) {
    b2Fixture* fixture = collider._fixture;
    if (!fixture) return;
    // Box2D calls SayGoodbye only for fixtures that go with their body, not for this direct
    // removal, so the pointer is cleared here.
    collider._fixture = nullptr;
    fixture->GetBody()->DestroyFixture(fixture);
}

void PhysicsWorld::RebuildShapes(BodyLink& link) {
    for (Collider2D* c : link.colliders) {
        c->UpdateShape({link.scaleX, link.scaleY});
        Reshape(*c);
    }
    // Removing a fixture makes Box2D recompute the body's mass, and the scale affects the
    // colliders' shares, so the mass is set again after the last one.
    if (link.rigidbody) link.rigidbody->ApplyMass();
}

void PhysicsWorld::SayGoodbye(b2Fixture* fixture) {
    if (Collider2D* c = ColliderOf(fixture)) c->_fixture = nullptr;
}

void PhysicsWorld::SayGoodbye(b2Joint* joint) {
    if (auto* hinge = reinterpret_cast<HingeJoint2D*>(joint->GetUserData().pointer)) hinge->_joint = nullptr;
    // The body being destroyed and the one at the other end may both have needed Box2D just for
    // this joint. The ground has no link and is skipped.
    for (b2Body* body : {joint->GetBodyA(), joint->GetBodyB()})
        if (BodyLink* link = LinkOf(body)) MarkGhostCandidate(*link);
    _jointsDirty = true;
}

// ---- joints -------------------------------------------------------------------------------------

void PhysicsWorld::AddJoint(HingeJoint2D* joint) {
    if (std::find(_joints.begin(), _joints.end(), joint) == _joints.end()) _joints.push_back(joint);
    _jointsDirty = true;
}

void PhysicsWorld::RemoveJoint(HingeJoint2D* joint) {
    std::erase(_joints, joint);
}

void PhysicsWorld::DestroyJoint(b2Joint* joint) {
    // Box2D sends no goodbye for a joint destroyed directly, so its bodies are queued here, and
    // they must be read before the joint is gone.
    for (b2Body* body : {joint->GetBodyA(), joint->GetBodyB()})
        if (BodyLink* link = LinkOf(body)) MarkGhostCandidate(*link);
    _world.DestroyJoint(joint);
    _jointsDirty = true;
}

void PhysicsWorld::UpdateJoints() {
    if (!_jointsDirty) return;
    // Cleared before the loop, so a change that Sync itself brings about is still seen next step.
    // Sync must not add or remove entries of _joints, as that would invalidate the loop.
    _jointsDirty = false;
    for (HingeJoint2D* joint : _joints)
        joint->Sync(*this);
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
    Vector3 p = t->Position();
    b2Vec2 target(p.x, p.y);
    float angle = t->EulerAngles().z * Mathf::Deg2Rad;
    b2Body* body = link.body;
    if (!body) {
        if (target == link.pose.p && angle == link.angle) return;
        link.pose.p = target;
        if (angle != link.angle) link.pose.q.Set(angle);
        link.angle = angle;
        link.moved = true;
        return;
    }
    b2Vec2 delta = target - body->GetPosition();
    float turn = angle - body->GetAngle();
    if (delta.x == 0 && delta.y == 0 && turn == 0) return;
    link.moved = true;
    if (body->GetType() == b2_kinematicBody && (body->GetJointList() || body->GetContactList()) &&
        delta.LengthSquared() <= MaxDriveDistance * MaxDriveDistance && std::fabs(turn) <= MaxDriveAngle) {
        link.savedVelocity = body->GetLinearVelocity();
        link.savedAngularVelocity = body->GetAngularVelocity();
        link.driven = true;
        // This velocity covers the missing distance within the step: 0.1 units with dt = 0.02
        // gives 5 units per second. Pull puts the saved velocity back afterwards.
        body->SetLinearVelocity((1.f / dt) * delta);
        body->SetAngularVelocity(turn / dt);
        return;
    }
    body->SetTransform(target, angle);
    // SetTransform alone leaves a sleeping body asleep, and it would then hang in its new place.
    if (body->GetType() == b2_dynamicBody) body->SetAwake(true);
}

void PhysicsWorld::Pull(BodyLink& link, float dt) {
    b2Body* body = link.body;
    Transform* t = link.transform;
    if (body && link.driven) {
        // The transform already holds the pose the body was driven to.
        link.driven = false;
        body->SetLinearVelocity(link.savedVelocity);
        body->SetAngularVelocity(link.savedAngularVelocity);
    } else if (link.type != b2_staticBody) {
        b2Vec2 position;
        float angle;
        if (body) {
            if (!body->IsAwake()) return MoveProxies(link);
            if (link.type == b2_kinematicBody && body->GetLinearVelocity() == b2Vec2_zero &&
                body->GetAngularVelocity() == 0)
                return MoveProxies(link);
            position = body->GetPosition();
            angle = body->GetAngle();
        } else {
            if (link.velocity == b2Vec2_zero && link.angularVelocity == 0) return MoveProxies(link);
            link.pose.p += dt * link.velocity;
            if (link.angularVelocity != 0) {
                link.angle += link.angularVelocity * dt;
                link.pose.q.Set(link.angle);
            }
            position = link.pose.p;
            angle = link.angle;
        }
        Vector3 p = t->Position();
        if (p.x != position.x || p.y != position.y) t->SetPosition({position.x, position.y, p.z});
        float degrees = angle * Mathf::Rad2Deg;
        Vector3 e = t->EulerAngles();
        if (e.z != degrees) t->SetEulerAngles({e.x, e.y, degrees});
        // Taken after our own writes, so that the next Push does not read them back as a move made
        // by game code.
        link.syncedVersion = t->Version();
        link.moved = true;
    }
    MoveProxies(link);
}

void PhysicsWorld::MoveProxies(BodyLink& link) {
    if (!link.moved) return;
    link.moved = false;
    b2Transform pose = link.Pose();
    b2Vec2 displacement(pose.p.x - link.trackedX, pose.p.y - link.trackedY);
    link.trackedX = pose.p.x;
    link.trackedY = pose.p.y;
    for (Collider2D* c : link.colliders)
        if (c->_proxy >= 0) _pairs.Move(c->_proxy, BoxOf(*c, pose), displacement);
}

void PhysicsWorld::Step(float dt) {
    if (dt <= 0) return;
    // The order matters: bodies freed from joints are settled before Sync may ask for bodies,
    // joints exist before Push looks for them on kinematic bodies, and overlaps are collected once
    // the poses are final.
    ResolveGhosts();
    UpdateJoints();
    for (size_t i = 0; i < _active.size(); ++i)
        Push(*_active[i], dt);
    _world.Step(dt, Physics2D::VelocityIterations, Physics2D::PositionIterations);
    for (size_t i = 0; i < _active.size(); ++i)
        Pull(*_active[i], dt);
    CollectTouches();
    Deliver();
}

// ---- triggers -----------------------------------------------------------------------------------

void PhysicsWorld::CollectTouches() {
    _pairs.Update();
    _next.clear();
    _pairs.ForEachTouching([&](Collider2D* a, Collider2D* b) {
        uint64_t ia = a->InstanceId(), ib = b->InstanceId();
        if (ia > ib) {
            std::swap(ia, ib);
            std::swap(a, b);
        }
        _next.push_back({ia, ib, a, b});
    });
    std::sort(_next.begin(), _next.end());
    // Entries are the overlaps that were not there after the previous step.
    size_t j = 0;
    // Both lists are sorted, so j only moves forward. With (1,2) and (3,4) before and (1,2),
    // (2,5), (3,4) now, j waits at (3,4) while (2,5) is checked, and only (2,5) is entered.
    for (const Touch& t : _next) {
        while (j < _touching.size() && _touching[j] < t)
            ++j;
        if (j < _touching.size() && _touching[j] == t) continue;
        _entered.emplace_back(Weak<Collider2D>(t.a), Weak<Collider2D>(t.b));
    }
    // The old list becomes the buffer for the next step. Collider pointers kept in _touching may
    // go stale, so its entries are compared and erased by id alone.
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
    // Handles taken first, as a handler may add or destroy components; on the stack for the usual few.
    const auto& components = object->Components();
    Weak<Component> local[12];
    std::vector<Weak<Component>> spilled;
    std::span<Weak<Component>> listeners(local, std::min(components.size(), std::size(local)));
    if (components.size() > std::size(local)) {
        spilled.assign(components.size(), nullptr);
        listeners = spilled;
    }
    for (size_t i = 0; i < listeners.size(); ++i)
        listeners[i] = components[i].get();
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
    // The batch is walked from a second list that keeps its room, so steady frames allocate nothing;
    // entries a handler adds wait for the next delivery.
    std::vector<std::pair<Weak<Collider2D>, Weak<Collider2D>>> own;
    // A handler that causes another delivery gets a list of its own, because _batch is being
    // walked further up the stack. Only the outermost call resets _delivering.
    auto& entered = _delivering ? own : _batch;
    const bool outer = !_delivering;
    _delivering = true;
    std::swap(entered, _entered);
    for (auto& [wa, wb] : entered) {
        Collider2D* a = wa.Get();
        Collider2D* b = wb.Get();
        // A handler earlier in this batch may have switched a collider off: it no longer touches.
        if (!a || !b || !a->IsActiveAndEnabled() || !b->IsActiveAndEnabled()) continue;
        NotifyObject(a->GetGameObject(), b);
        // The first object's handlers may have destroyed a collider. If they merely disabled one,
        // the second object still hears of the entry, so both sides get the same news.
        a = wa.Get();
        b = wb.Get();
        if (a && b) NotifyObject(b->GetGameObject(), a);
    }
    entered.clear();
    if (outer) _delivering = false;
}

} // namespace Engine
