#pragma once
// A 2D rigid body. Dynamic bodies fall, collide and swing on joints, and their transforms follow the
// simulation; kinematic bodies go where code and tweens put their transforms (or where a velocity
// set on them carries them); static bodies stay. Colliders on the same object are its shapes.
#include <memory>

#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"

namespace Engine {

class PhysicsWorld;
struct BodyLink;

class Rigidbody2D final : public Component {
public:
    static constexpr float DefaultAngularDrag = 0.05f;

    Rigidbody2D();
    ~Rigidbody2D() override;

    RigidbodyType2D BodyType() const { return _type; }
    // A switch to kinematic or static leaves the body at rest: from then on code moves it.
    void SetBodyType(RigidbodyType2D type);
    float GravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    // The body's mass, spread over its box colliders (enabled or not) for the rotational inertia.
    float Mass() const { return _mass; }
    void SetMass(float mass);
    // An unsimulated body takes no part in the world at all, like a disabled one.
    bool Simulated() const { return _simulated; }
    void SetSimulated(bool simulated);
    bool FreezeRotation() const { return _freezeRotation; }
    void SetFreezeRotation(bool freeze);

    // Forces act on dynamic bodies only; a force lasts for the next step, an impulse is immediate.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    Vector2 Velocity() const;
    void SetVelocity(Vector2 velocity);
    // Degrees per second, counter-clockwise.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    // The world rotation about z in degrees. Setting it turns the transform; the body follows at the
    // next step, as it does for any transform change, so a tween may drive it.
    float Rotation() const;
    void SetRotation(float degrees);
    Vector2 Position() const;
    bool IsAwake() const;
    // True while the body is in the world (enabled, simulated, on an active object).
    bool IsInSimulation() const;

    bool ReceivesUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    friend class HingeJoint2D;

    bool EnsureWorld();
    // Makes or destroys the body as the component, its object and the simulated flag say.
    void RefreshSimulation();
    void ApplySettings();
    void ApplyMass();
    void ReattachColliders();

    RigidbodyType2D _type = RigidbodyType2D::Dynamic;
    float _gravityScale = 1;
    float _drag = 0;
    float _angularDrag = DefaultAngularDrag;
    float _mass = 1;
    bool _simulated = true;
    bool _freezeRotation = false;
    bool _destroyed = false;
    // Keeps the pose and motion while the body is out of the world, so it goes on where it left off.
    std::unique_ptr<BodyLink> _link;
    std::shared_ptr<PhysicsWorld> _world;
};

} // namespace Engine
