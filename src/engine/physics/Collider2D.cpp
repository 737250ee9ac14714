#include "engine/physics/Collider2D.h"

#include <box2d/b2_polygon_shape.h>
#include <cmath>

#include "engine/physics/BodyLink.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace Engine {

Collider2D::Collider2D() : _shape(std::make_unique<b2PolygonShape>()) {}

Collider2D::~Collider2D() {
    // Only the world is touched here: the object's other components may already be gone.
    if (!_world) return;
    _world->Detach(*this, true);
    ReleaseOwnBody();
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

void Collider2D::OnEnable() {
    Rebuild(true);
    ReapplyMass();
}

void Collider2D::OnDisable() {
    // Also reached while the component is destroyed on a live object, when it still reads as enabled.
    if (_world) _world->Detach(*this, true);
    ReleaseOwnBody();
    ReapplyMass();
}

void Collider2D::OnDestroy() {
    _destroyed = true;
    OnDisable();
}

void Collider2D::ReapplyMass() {
    // Box2D resets a body's mass whenever a shape comes or goes; ours is set by hand.
    if (Rigidbody2D* rb = AttachedRigidbody()) rb->ApplyMass();
}

void Collider2D::ReleaseOwnBody() {
    if (_world && _ownBody) _world->RemoveBody(*_ownBody);
}

void Collider2D::Rebuild(bool leaving) {
    if (_world) _world->Detach(*this, leaving);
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
        if (!rb->_link->present) return;
        link = rb->_link.get();
    } else {
        if (!_ownBody) _ownBody = std::make_unique<BodyLink>();
        if (!_ownBody->present) {
            _ownBody->transform = GetTransform();
            _world->AddBody(*_ownBody, b2_staticBody);
        }
        link = _ownBody.get();
    }
    UpdateShape({link->scaleX, link->scaleY});
    _world->Attach(*link, *this);
}

void Collider2D::UpdateShape(Vector2 scale) {
    BuildShape(*_shape, scale);
    b2AABB box;
    _shape->ComputeAABB(&box, b2Transform(b2Vec2_zero, b2Rot(0)), 0);
    b2Vec2 centre = box.GetCenter(), half = box.GetExtents();
    _boxCentreX = centre.x;
    _boxCentreY = centre.y;
    _boxHalfX = half.x;
    _boxHalfY = half.y;
}

void Collider2D::ShapeChanged() {
    if (!_link) return;
    UpdateShape({_link->scaleX, _link->scaleY});
    _world->Reshape(*this);
    ReapplyMass();
}

void Collider2D::SetIsTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    BodyLink* link = _link;
    // Re-entering the world re-pairs the shape; an overlap that goes on is not a new entry.
    if (link) _world->Detach(*this, false);
    _isTrigger = trigger;
    if (link) {
        _world->Attach(*link, *this);
        ReapplyMass();
    }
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
