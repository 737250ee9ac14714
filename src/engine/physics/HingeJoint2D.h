#pragma once
// A hinge that pins a point of this object's Rigidbody2D to a point of a connected body, or to a
// fixed point of the world when none is connected; the bodies turn freely about it. The joint acts
// only while it is enabled and at least one of its bodies is dynamic; it is (re)made before the
// next step whenever its bodies or anchors change.
#include <memory>

#include "engine/core/Object.h"

class b2Joint;

namespace Engine {

class PhysicsWorld;
class Rigidbody2D;

class HingeJoint2D final : public Component {
public:
    ~HingeJoint2D() override;

    // Null hangs the body from the world. A connected body that is later destroyed breaks the joint.
    void SetConnectedBody(Rigidbody2D* body);
    Rigidbody2D* ConnectedBody() const;
    // The pin in this object's local space.
    Vector2 Anchor() const { return _anchor; }
    void SetAnchor(Vector2 anchor);
    // The pin in the connected body's local space (world space without a connected body). While
    // auto-configured it is worked out when the joint is made, so the bodies stay where they are.
    Vector2 ConnectedAnchor() const { return _connectedAnchor; }
    void SetConnectedAnchor(Vector2 anchor);
    bool AutoConfigureConnectedAnchor() const { return _autoConfigure; }
    void SetAutoConfigureConnectedAnchor(bool autoConfigure);
    // True while a Box2D joint holds the bodies together.
    bool IsActing() const { return _joint != nullptr; }
    // The connected body's rotation relative to this one since the joint was made, in degrees.
    float JointAngle() const;

    bool ReceivesUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;

    void Changed();
    void Release();
    void Sync(PhysicsWorld& world);

    // The body GetComponent would find, kept so a step costs no search while it stays.
    Weak<Rigidbody2D> _ownBody;
    Weak<Rigidbody2D> _connected;
    bool _hasConnected = false;
    Vector2 _anchor;
    Vector2 _connectedAnchor;
    bool _autoConfigure = true;
    bool _configDirty = true;
    b2Joint* _joint = nullptr;
    std::shared_ptr<PhysicsWorld> _world;
};

} // namespace Engine
