#pragma once
// Colliders: the shapes of a body. A collider uses the Rigidbody2D on its own object; without one it
// is a static body of its own that still follows its transform when code moves it. A trigger
// collider reports overlaps (OnTriggerEnter2D on every component of both objects) and does not
// push; a solid one collides. Disabling the collider takes its shape out of the world.
#include <memory>

#include "engine/core/Object.h"
#include "engine/physics/BodyLink.h"

class b2Fixture;
class b2PolygonShape;

namespace Engine {

class PhysicsWorld;
class Rigidbody2D;

class Collider2D : public Component {
public:
    ~Collider2D() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    // The shape's centre in the object's local space.
    Vector2 Offset() const { return _offset; }
    void SetOffset(Vector2 offset);
    // The rigid body this collider belongs to, or null for a collider that is its own static body.
    Rigidbody2D* AttachedRigidbody() const;
    // True while the shape is in an enabled body of the world.
    bool IsInSimulation() const;

    bool ReceivesUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider2D() = default;
    // The shape in the body's frame for the given lossy scale of the transform.
    virtual void BuildShape(b2PolygonShape& shape, Vector2 scale) const = 0;
    // Area, centre and the inertia per unit mass about that centre, for the body's mass.
    virtual void MassShare(Vector2 scale, float& area, Vector2& centre, float& inertiaPerMass) const = 0;
    // Subclasses call this when their shape parameters change.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    bool EnsureWorld();
    void Rebuild(bool leaving);
    void ReleaseOwnBody();
    void ReapplyMass();

    bool _isTrigger = false;
    bool _destroyed = false;
    Vector2 _offset;
    b2Fixture* _fixture = nullptr;
    int _proxy = -1; // in the world's tracker of non-dynamic pairs
    BodyLink _ownBody;
    std::shared_ptr<PhysicsWorld> _world;
};

class BoxCollider2D final : public Collider2D {
public:
    Vector2 Size() const { return _size; }
    // In the object's local units; the transform's scale applies on top.
    void SetSize(Vector2 size);

protected:
    void BuildShape(b2PolygonShape& shape, Vector2 scale) const override;
    void MassShare(Vector2 scale, float& area, Vector2& centre, float& inertiaPerMass) const override;

private:
    Vector2 _size{1, 1};
};

} // namespace Engine
