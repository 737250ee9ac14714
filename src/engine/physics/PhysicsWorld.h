#pragma once
// The Box2D world of one runtime and the bookkeeping around it: which bodies take part in a step,
// pushing moved transforms to bodies and pulling simulated bodies back, joints that wait for their
// bodies, and the trigger contacts raised after each step. Internal to physics/: game code talks to
// the components, which share ownership of this world so that it outlives every body in it.
#include <box2d/b2_body.h>
#include <box2d/b2_world.h>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/BodyLink.h"
#include "engine/physics/KinematicPairs.h"
#include "engine/physics/Physics2D.h"

class b2Shape;

namespace Engine {

class Collider2D;
class HingeJoint2D;

class PhysicsWorld final : private b2DestructionListener {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    b2World& World() { return _world; }
    // The static body that joints without a connected body hang from.
    b2Body* Ground() const { return _ground; }
    void SetGravity(Vector2 gravity) { _world.SetGravity({gravity.x, gravity.y}); }

    // A body at the pose of `link.transform`. Bodies exist only while they take part: Box2D walks
    // every body it holds on every step, so a switched-off body is destroyed, not disabled.
    void CreateBody(BodyLink& link, b2BodyType type);
    void DestroyBody(BodyLink& link);
    void SetBodyType(BodyLink& link, b2BodyType type);

    void CreateFixture(BodyLink& link, Collider2D& collider, const b2Shape& shape);
    // `leaving`: the collider stops taking part (disabled, destroyed), so its overlaps end and a
    // later return counts as a new entry. A shape rebuilt in place keeps its overlaps.
    void DestroyFixture(Collider2D& collider, bool leaving);
    void SetSensor(Collider2D& collider, bool sensor);

    void AddJoint(HingeJoint2D* joint);
    void RemoveJoint(HingeJoint2D* joint);
    void MarkJointsDirty() { _jointsDirty = true; }

    // One fixed step: push moved transforms, settle joints, simulate, pull bodies back, then raise
    // the trigger entries of the step.
    void Step(float dt);

    int BodyCount() const { return _world.GetBodyCount() - 1; }
    size_t ActiveBodyCount() const { return _active.size(); }
    int JointCount() const { return _world.GetJointCount(); }
    int ContactCount() const { return _world.GetContactCount(); }
    size_t KinematicPairCount() const { return _pairs.PairCount(); }
    size_t TouchingTriggerCount() const { return _touching.size(); }

private:
    struct Touch {
        uint64_t idA, idB;
        Collider2D* a;
        Collider2D* b;
        bool operator<(const Touch& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
        bool operator==(const Touch& o) const { return idA == o.idA && idB == o.idB; }
    };

    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

    void Activate(BodyLink& link);
    void Deactivate(BodyLink& link);
    void FixtureGone(Collider2D& collider, bool leaving);
    void ForgetTouches(const Collider2D& collider);
    void Push(BodyLink& link, float dt);
    void Pull(BodyLink& link);
    void MoveTracked(BodyLink& link);
    void RebuildShapes(BodyLink& link);
    void UpdateJoints();
    void CollectTouches();
    void AddTouch(Collider2D* a, Collider2D* b);
    void Deliver();

    b2World _world;
    b2Body* _ground = nullptr;
    std::vector<BodyLink*> _active;
    std::vector<HingeJoint2D*> _joints;
    bool _jointsDirty = false;
    KinematicPairs _pairs;
    std::vector<Touch> _touching;
    std::vector<Touch> _next;
    std::vector<std::pair<Weak<Collider2D>, Weak<Collider2D>>> _entered;
};

} // namespace Engine
