#include "engine/physics/Collider2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <cmath>

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace Engine {

Collider2D::~Collider2D() {
    // Only Box2D objects are touched here: the object's other components may already be gone.
    if (!_world) return;
    _world->DestroyFixture(*this, true);
    _world->DestroyBody(_ownBody);
}

bool Collider2D::EnsureWorld() {
    if (_world) return true;
    if (auto* system = PhysicsSystem::Current()) _world = system->World();
    return _world != nullptr;
}

Rigidbody2D* Collider2D::AttachedRigidbody() const {
    Rigidbody2D* rb = GetGameObject() ? GetGameObject()->GetComponent<Rigidbody2D>() : nullptr;
    return rb && !rb->_destroyed ? rb : nullptr;
}

bool Collider2D::IsInSimulation() const { return _fixture != nullptr; }

void Collider2D::OnEnable() {
    Rebuild(true);
    ReapplyMass();
}

void Collider2D::OnDisable() {
    // Also reached while the component is destroyed on a live object, when it still reads as enabled.
    if (_world) _world->DestroyFixture(*this, true);
    ReleaseOwnBody();
    ReapplyMass();
}

void Collider2D::OnDestroy() {
    _destroyed = true;
    if (_world) _world->DestroyFixture(*this, true);
    ReleaseOwnBody();
    ReapplyMass();
}

void Collider2D::ReapplyMass() {
    // Box2D resets a body's mass whenever a shape comes or goes; ours is set by hand.
    if (Rigidbody2D* rb = AttachedRigidbody()) rb->ApplyMass();
}

void Collider2D::ReleaseOwnBody() {
    if (_world) _world->DestroyBody(_ownBody);
}

void Collider2D::Rebuild(bool leaving) {
    if (_world) _world->DestroyFixture(*this, leaving);
    GameObject* go = GetGameObject();
    if (_destroyed || !IsActiveAndEnabled() || !go || go->IsPendingDestroy()) {
        ReleaseOwnBody();
        return;
    }
    if (!EnsureWorld()) return;
    BodyLink* link = nullptr;
    if (Rigidbody2D* rb = AttachedRigidbody()) {
        ReleaseOwnBody();
        // A rigid body out of the simulation picks its colliders up when it comes back.
        if (!rb->_link.body) return;
        link = &rb->_link;
    } else {
        if (!_ownBody.body) {
            _ownBody.transform = GetTransform();
            _ownBody.rigidbody = nullptr;
            _world->CreateBody(_ownBody, b2_staticBody);
        }
        link = &_ownBody;
    }
    b2PolygonShape shape;
    BuildShape(shape, {link->scaleX, link->scaleY});
    _world->CreateFixture(*link, *this, shape);
}

void Collider2D::ShapeChanged() {
    if (!_fixture) return;
    Rebuild(false);
    ReapplyMass();
}

void Collider2D::SetIsTrigger(bool trigger) {
    _isTrigger = trigger;
    if (_world) _world->SetSensor(*this, trigger);
}

void Collider2D::SetOffset(Vector2 offset) {
    if (_offset == offset) return;
    _offset = offset;
    ShapeChanged();
}

// ---- BoxCollider2D ------------------------------------------------------------------------------

void BoxCollider2D::SetSize(Vector2 size) {
    size = {std::fabs(size.x), std::fabs(size.y)};
    if (_size == size) return;
    _size = size;
    ShapeChanged();
}

void BoxCollider2D::BuildShape(b2PolygonShape& shape, Vector2 scale) const {
    // Box2D needs some area; a box scaled to nothing keeps the smallest one it handles well.
    float hx = std::max(std::fabs(_size.x * scale.x) * 0.5f, b2_linearSlop);
    float hy = std::max(std::fabs(_size.y * scale.y) * 0.5f, b2_linearSlop);
    shape.SetAsBox(hx, hy, {Offset().x * scale.x, Offset().y * scale.y}, 0);
}

void BoxCollider2D::MassShare(Vector2 scale, float& area, Vector2& centre, float& inertiaPerMass) const {
    float w = std::fabs(_size.x * scale.x);
    float h = std::fabs(_size.y * scale.y);
    area = w * h;
    centre = {Offset().x * scale.x, Offset().y * scale.y};
    inertiaPerMass = (w * w + h * h) / 12.f;
}

} // namespace Engine
