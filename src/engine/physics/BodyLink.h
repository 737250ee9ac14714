#pragma once
// What ties one Box2D body to the transform it mirrors. Owned by a Rigidbody2D, or by a collider that
// has no rigid body and is therefore a static body of its own.
#include <cstdint>

class b2Body;

namespace Engine {

class Transform;
class Rigidbody2D;

struct BodyLink {
    b2Body* body = nullptr;
    Transform* transform = nullptr;
    Rigidbody2D* rigidbody = nullptr; // null for a collider's own static body
    uint64_t syncedVersion = 0;       // transform version the body last agreed with
    float scaleX = 1, scaleY = 1;     // lossy scale the shapes were built for
    float trackedX = 0, trackedY = 0; // position the non-dynamic pair tracker last saw
    int activeIndex = -1;             // slot in the world's per-step list while enabled
    bool driven = false;              // moved towards its transform by velocity this step
    float savedVx = 0, savedVy = 0, savedW = 0;
};

} // namespace Engine
