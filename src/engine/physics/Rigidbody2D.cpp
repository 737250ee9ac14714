/*
 * Puts a component's body into the shared PhysicsWorld and keeps its settings, motion and mass in
 * step with it. Enabling, disabling and the simulated flag meet in RefreshSimulation, which adds
 * the body, then its colliders, then the mass, in that order. The component and the world share
 * one BodyLink, whose `present` says the body takes part and whose `body` is the Box2D object,
 * null while Box2D does not hold it. Setters therefore store their value first and touch Box2D
 * only when `body` is set.
 */
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <iterator>
#include <span>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BodyLink.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {
namespace {
b2BodyType ToBox2D(RigidbodyType2D type) {
    switch (type) {
    case RigidbodyType2D::Dynamic:
        return b2_dynamicBody;
    case RigidbodyType2D::Kinematic:
        return b2_kinematicBody;
    case RigidbodyType2D::Static:
        return b2_staticBody;
    }
    // Reached only by a value outside the enumerators, which is treated as dynamic.
    return b2_dynamicBody;
}
// The floor SetMass applies, which keeps the division by the mass in ApplyMass finite.
constexpr float MinimumMass = 1e-4f;
} // namespace

Rigidbody2D::Rigidbody2D() : _link(std::make_unique<BodyLink>()) {
    _link->rigidbody = this;
}

Rigidbody2D::~Rigidbody2D() {
    // Only the world is touched here: the object's other components may already be gone.
    if (_world) _world->RemoveBody(*_link);
}

// The world is looked up once and then held by shared ownership, so the destructor can still
// remove the body after the system has let go of it. False means there is no world to join yet; a
// later refresh tries again.
bool Rigidbody2D::EnsureWorld() {
    if (_world) return true;
    if (auto* system = PhysicsSystem::Current()) _world = system->World();
    return _world != nullptr;
}

void Rigidbody2D::OnEnable() {
    RefreshSimulation();
}

void Rigidbody2D::OnDisable() {
    // Also reached while the component is destroyed on a live object, when it still reads as enabled.
    if (_world) _world->RemoveBody(*_link);
}

void Rigidbody2D::OnDestroy() {
    // Set before anything else, because the component may still read as enabled here:
    // RefreshSimulation checks the flag and will not put the body back.
    _destroyed = true;
    OnDisable();
    // The object lives on: its colliders become static bodies of their own.
    GameObject* go = GetGameObject();
    if (go && !go->IsPendingDestroy())
        for (Collider2D* c : go->GetComponents<Collider2D>())
            c->Rebuild(false);
}

// Safe to call repeatedly: a body already present is left as it is, and one that should not take
// part is removed even if it never entered, so RemoveBody has to accept an absent link.
void Rigidbody2D::RefreshSimulation() {
    if (!(IsActiveAndEnabled() && _simulated && !_destroyed)) {
        OnDisable();
        return;
    }
    if (_link->present || !EnsureWorld()) return;
    // AddBody places the body at the pose of this transform, so it must be set first.
    _link->transform = GetTransform();
    _world->AddBody(*_link, ToBox2D(_type));
    ReattachColliders();
    // Comes last because Box2D may recompute a body's mass from its shapes when fixtures are
    // added, which would replace ours.
    ApplyMass();
}

void Rigidbody2D::ReattachColliders() {
    // Gathered first, as a rebuild changes fixtures; on the stack for the usual few, so a body coming
    // into view allocates nothing here.
    GameObject* go = GetGameObject();
    Collider2D* local[16];
    size_t count = 0;
    for (const auto& component : go->Components()) {
        if (component->IsPendingDestroy()) continue;
        auto* collider = ComponentAs<Collider2D>(component.get());
        if (!collider) continue;
        // The seventeenth collider does not fit, so the work starts over from a heap-allocated
        // list. Nothing has been rebuilt up to this point, so no collider is handled twice.
        if (count == std::size(local)) {
            for (Collider2D* c : go->GetComponents<Collider2D>())
                if (c->_link != _link.get()) c->Rebuild(false);
            return;
        }
        local[count++] = collider;
    }
    // A collider already on this link keeps its shape; only those on another link, or on none, are
    // rebuilt.
    for (size_t i = 0; i < count; ++i)
        if (local[i]->_link != _link.get()) local[i]->Rebuild(false);
}

void Rigidbody2D::ApplySettings() {
    b2Body* body = _link->body;
    if (!body) return;
    body->SetGravityScale(_gravityScale);
    body->SetLinearDamping(_drag);
    body->SetAngularDamping(_angularDrag);
    body->SetFixedRotation(_freezeRotation);
}

// Splits the mass over the colliders by area and sums centre and inertia about the body's origin,
// which is where Box2D expects the inertia. With mass 2 and areas 1 and 3 the shares are 0.5 and
// 1.5; centres at x 0 and 4 then give a common centre of (0 + 6) / 2 = 3. Other body types are
// skipped, as mass means nothing to them.
void Rigidbody2D::ApplyMass() {
    b2Body* body = _link->body;
    if (!body || body->GetType() != b2_dynamicBody) return;
    Vector2 scale{_link->scaleX, _link->scaleY};
    struct Share {
        float area;
        Vector2 centre;
        float inertiaPerMass;
    };
    // On the stack for the usual few colliders, so a body coming into view allocates nothing here.
    Share local[16];
    std::vector<Share> spilled;
    size_t count = 0;
    float total = 0;
    for (const auto& component : GetGameObject()->Components()) {
        auto* c = ComponentAs<Collider2D>(component.get());
        if (!c || c->IsPendingDestroy() || c->_destroyed) continue;
        Share s{};
        c->MassShare(scale, s.area, s.centre, s.inertiaPerMass);
        // A collider without area adds nothing, and leaving it out keeps `total` positive whenever
        // a share is stored.
        if (s.area <= 0) continue;
        total += s.area;
        // True once, at the seventeenth share: the first sixteen are copied over, and from then on
        // shares go to the vector alone.
        if (count == std::size(local)) spilled.assign(local, local + count);
        if (count >= std::size(local))
            spilled.push_back(s);
        else
            local[count] = s;
        ++count;
    }
    const Share* shares = count > std::size(local) ? spilled.data() : local;
    b2MassData data;
    data.mass = _mass;
    data.center.SetZero();
    if (total <= 0) {
        // No shape to go by: a unit square about the origin, so that a hinged body can still swing.
        data.I = _mass / 6.f;
    } else {
        float inertia = 0;
        for (const Share& s : std::span(shares, count)) {
            float m = _mass * s.area / total;
            data.center += m * b2Vec2(s.centre.x, s.centre.y);
            // Parallel axis theorem: a share's own inertia plus its mass times the squared
            // distance of its centre from the origin.
            inertia += m * (s.inertiaPerMass + s.centre.SqrMagnitude());
        }
        data.center *= 1.f / _mass;
        data.I = inertia;
    }
    body->SetMassData(&data);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (_type == type) return;
    _type = type;
    // Out of the world the type is only remembered; RefreshSimulation hands it to AddBody later.
    if (!_world || !_link->present) return;
    _world->SetBodyType(*_link, ToBox2D(type));
    // Box2D resets the mass data when a body's type changes, so a body that turns dynamic needs
    // ours again.
    ApplyMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
    _gravityScale = scale;
    if (_link->body) _link->body->SetGravityScale(scale);
}

void Rigidbody2D::SetDrag(float drag) {
    // Negative values become 0, and so does NaN, since the comparison inside std::max is then
    // false and the first argument is returned.
    _drag = std::max(0.f, drag);
    if (_link->body) _link->body->SetLinearDamping(_drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    _angularDrag = std::max(0.f, drag);
    if (_link->body) _link->body->SetAngularDamping(_angularDrag);
}

void Rigidbody2D::SetMass(float mass) {
    // Written as a negation so that NaN, which fails any comparison, is caught along with zero and
    // negative values.
    if (!(mass >= MinimumMass)) {
        Debug::LogWarning("Rigidbody2D.SetMass: the mass must be positive; using the smallest allowed",
                          GetGameObject());
        mass = MinimumMass;
    }
    _mass = mass;
    ApplyMass();
}

void Rigidbody2D::SetSimulated(bool simulated) {
    _simulated = simulated;
    RefreshSimulation();
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    _freezeRotation = freeze;
    if (!_link->body) return;
    // Box2D recomputes the mass from the shapes here; ours is set by hand.
    _link->body->SetFixedRotation(freeze);
    ApplyMass();
}

// Without a Box2D body the call does nothing and is not kept for later. The `true` arguments wake
// a sleeping body, which would otherwise ignore the push.
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    b2Body* body = _link->body;
    if (!body) return;
    if (mode == ForceMode2D::Impulse)
        body->ApplyLinearImpulseToCenter({force.x, force.y}, true);
    else
        body->ApplyForceToCenter({force.x, force.y}, true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    b2Body* body = _link->body;
    if (!body) return;
    if (mode == ForceMode2D::Impulse)
        body->ApplyAngularImpulse(torque, true);
    else
        body->ApplyTorque(torque, true);
}

// Box2D's value counts while it holds the body; otherwise the one kept in the link is returned.
Vector2 Rigidbody2D::Velocity() const {
    b2Vec2 v = _link->body ? _link->body->GetLinearVelocity() : _link->velocity;
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 velocity) {
    // A static body does not move by itself.
    if (_type == RigidbodyType2D::Static) return;
    // Stored in the link even when there is no Box2D body, so Velocity reads it back and the
    // motion is not lost.
    _link->velocity.Set(velocity.x, velocity.y);
    if (_link->body) _link->body->SetLinearVelocity(_link->velocity);
}

float Rigidbody2D::AngularVelocity() const {
    return (_link->body ? _link->body->GetAngularVelocity() : _link->angularVelocity) * Mathf::Rad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (_type == RigidbodyType2D::Static) return;
    _link->angularVelocity = degreesPerSecond * Mathf::Deg2Rad;
    if (_link->body) _link->body->SetAngularVelocity(_link->angularVelocity);
}

float Rigidbody2D::Rotation() const {
    return GetTransform()->EulerAngles().z;
}

void Rigidbody2D::SetRotation(float degrees) {
    Transform* t = GetTransform();
    // The x and y angles are read back and written unchanged, so only the turn about z differs.
    Vector3 e = t->EulerAngles();
    t->SetEulerAngles({e.x, e.y, degrees});
}

Vector2 Rigidbody2D::Position() const {
    return GetTransform()->Position().XY();
}

bool Rigidbody2D::IsAwake() const {
    return _link->body && _link->body->IsAwake();
}

// Can be true while IsAwake is false, as a present body may be asleep or not held by Box2D.
bool Rigidbody2D::IsInSimulation() const {
    return _link->present;
}

} // namespace Engine
