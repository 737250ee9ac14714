#pragma once
// What ties one body of the simulation to the transform it mirrors. Owned by a Rigidbody2D, or by a
// collider that has no rigid body and is therefore a static body of its own. Internal to physics/.
//
// A body is in the world while it takes part (`present`). Box2D holds it (`body`) only when Box2D has
// something to do with it: it is dynamic, it has a solid shape, or a joint holds it. A kinematic or
// static body that carries only triggers is just a pose here; its overlaps are found by the world's
// own trigger broad-phase, which is exact and costs Box2D nothing.
#include <box2d/b2_body.h>
#include <box2d/b2_math.h>
#include <cstdint>

#include "engine/core/SmallVector.h"

namespace Engine {

class Transform;
class Rigidbody2D;
class Collider2D;

struct BodyLink {
    b2Body* body = nullptr;
    bool present = false;
    b2BodyType type = b2_staticBody;
    Transform* transform = nullptr;
    Rigidbody2D* rigidbody = nullptr;      // null for a collider's own static body
    SmallVector<Collider2D*, 2> colliders; // attached and enabled
    int solidCount = 0;                    // of those, the ones that collide

    // Pose and motion while Box2D does not hold the body.
    b2Transform pose;
    float angle = 0;
    b2Vec2 velocity{0, 0};
    float angularVelocity = 0;

    uint64_t syncedVersion = 0;       // transform version the body last agreed with
    float scaleX = 1, scaleY = 1;     // lossy scale the shapes were built for
    float trackedX = 0, trackedY = 0; // position the trigger broad-phase last saw
    int activeIndex = -1;             // slot in the world's per-step list while present
    bool moved = false;               // the pose changed in this step
    bool driven = false;              // moved towards its transform by velocity this step
    bool ghostCandidate = false;      // may no longer need Box2D; checked before the next step
    b2Vec2 savedVelocity{0, 0};
    float savedAngularVelocity = 0;

    b2Transform Pose() const { return body ? body->GetTransform() : pose; }
    b2Vec2 Position() const { return body ? body->GetPosition() : pose.p; }
};

} // namespace Engine
