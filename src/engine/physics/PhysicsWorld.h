#pragma once
// The 2D world of one runtime and the bookkeeping around it: which bodies take part in a step,
// pushing moved transforms to bodies and pulling simulated bodies back, joints that wait for their
// bodies, and the trigger entries raised after each step. Internal to physics/: game code talks to
// the components, which share ownership of this world so that it outlives every body in it.
#include <box2d/b2_world.h>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/BodyLink.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/TriggerPairs.h"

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

    // A body enters at the pose of `link.transform` and leaves with every collider on it. A body
    // that leaves is gone from every per-step pass, Box2D's included.
    void AddBody(BodyLink& link, b2BodyType type);
    void RemoveBody(BodyLink& link);
    void SetBodyType(BodyLink& link, b2BodyType type);
    // Box2D takes the body on (for a joint); false when it is not in the world.
    bool Materialize(BodyLink& link);

    // The collider's shape must be built. `leaving`: the collider stops taking part (disabled,
    // destroyed), so its overlaps end and a later return counts as a new entry; a shape rebuilt in
    // place keeps its overlaps.
    void Attach(BodyLink& link, Collider2D& collider);
    void Detach(Collider2D& collider, bool leaving);
    // The collider's shape was rebuilt (size, offset, scale).
    void Reshape(Collider2D& collider);

    void AddJoint(HingeJoint2D* joint);
    void RemoveJoint(HingeJoint2D* joint);
    void DestroyJoint(b2Joint* joint);
    void MarkJointsDirty() { _jointsDirty = true; }

    // One fixed step: push moved transforms, settle joints, simulate, pull bodies back, then raise
    // the trigger entries of the step.
    void Step(float dt);

    // Counts for tests and benchmarks.
    size_t BodyCount() const { return _active.size(); }
    int SimulatedBodyCount() const { return _world.GetBodyCount() - 1; } // those Box2D holds
    int JointCount() const { return _world.GetJointCount(); }
    int ContactCount() const { return _world.GetContactCount(); }
    size_t TriggerPairCount() const { return _pairs.PairCount(); }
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

    void CreateBox2DBody(BodyLink& link);
    void DestroyBox2DBody(BodyLink& link);
    void CreateFixture(BodyLink& link, Collider2D& collider);
    void DestroyFixture(Collider2D& collider);
    void RefreshPresence(BodyLink& link);
    void MarkGhostCandidate(BodyLink& link);
    void ResolveGhosts();
    void Reproxy(Collider2D& collider);
    b2AABB BoxOf(const Collider2D& collider, const b2Transform& pose) const;
    void ForgetTouches(const Collider2D& collider);
    void Push(BodyLink& link, float dt);
    void Pull(BodyLink& link, float dt);
    void MoveProxies(BodyLink& link);
    void RebuildShapes(BodyLink& link);
    void UpdateJoints();
    void CollectTouches();
    void Deliver();

    b2World _world;
    b2Body* _ground = nullptr;
    std::vector<BodyLink*> _active;
    std::vector<BodyLink*> _ghostCandidates;
    std::vector<HingeJoint2D*> _joints;
    bool _jointsDirty = false;
    TriggerPairs _pairs;
    std::vector<Touch> _touching;
    std::vector<Touch> _next;
    std::vector<std::pair<Weak<Collider2D>, Weak<Collider2D>>> _entered;
    std::vector<std::pair<Weak<Collider2D>, Weak<Collider2D>>> _batch; // the one being delivered
    bool _delivering = false;
};

} // namespace Engine
