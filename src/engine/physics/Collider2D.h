#pragma once
// Colliders: the shapes of a body. A collider uses the Rigidbody2D on its own object; without one it
// is a static body of its own that still follows its transform when code moves it. A trigger
// collider reports overlaps (OnTriggerEnter2D on every component of both objects) and does not
// push; a solid one collides. Disabling the collider takes its shape out of the world.
#include <memory>

#include "engine/core/Object.h"

class b2Fixture;
class b2PolygonShape;

namespace Engine {

class PhysicsWorld;
class Rigidbody2D;
class TriggerPairs;
struct BodyLink;

class Collider2D : public Component {
public:
    ~Collider2D() override;
    Collider2D(const Collider2D&) = delete;
    Collider2D& operator=(const Collider2D&) = delete;

    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    // The shape's centre in the object's local space.
    Vector2 Offset() const { return _offset; }
    void SetOffset(Vector2 offset);
    // The rigid body this collider belongs to, or null for a collider that is its own static body.
    Rigidbody2D* AttachedRigidbody() const;
    // True while the shape is in the world.
    bool IsInSimulation() const { return _link != nullptr; }

    bool ReceivesUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider2D();
    // The shape in the body's frame for the given lossy scale of the transform.
    virtual void BuildShape(b2PolygonShape& shape, Vector2 scale) const = 0;
    // Area, centre and the inertia per unit mass about that centre, for the body's mass.
    virtual void MassShare(Vector2 scale, float& area, Vector2& centre, float& inertiaPerMass) const = 0;
    // Subclasses call this when their shape parameters change.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    friend class TriggerPairs;

    bool EnsureWorld();
    void Rebuild(bool leaving);
    void UpdateShape(Vector2 scale);
    void ReleaseOwnBody();
    void ReapplyMass();

    bool _isTrigger = false;
    bool _destroyed = false;
    Vector2 _offset;
    BodyLink* _link = nullptr;          // the body the shape is on, while in the world
    std::unique_ptr<BodyLink> _ownBody; // the static body of a collider without a rigid body
    std::unique_ptr<b2PolygonShape> _shape;
    float _boxCentreX = 0, _boxCentreY = 0, _boxHalfX = 0, _boxHalfY = 0; // the shape's box, body frame
    b2Fixture* _fixture = nullptr; // in Box2D, for a solid shape on a body Box2D holds
    int _proxy = -1;               // in the world's trigger broad-phase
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
