#include <algorithm>

#include "PhysicsFixture.h"

namespace Engine::Testing {
namespace {

class JointTest : public PhysicsFixture {
protected:
    // Distance between the hinge's pin on its own body and where it should be on the other.
    static float PinError(HingeJoint2D* hinge, Vector2 pinOnOther) {
        Vector2 pin = hinge->GetTransform()->TransformPoint({hinge->Anchor().x, hinge->Anchor().y, 0}).XY();
        return Vector2::Distance(pin, pinOnOther);
    }
};

TEST_F(JointTest, BodyHingedToACodeMovedBodyHangsAndSwings) {
    GameObject* claw = Make("Claw", {0, 0}, {RigidbodyType2D::Kinematic, true});
    claw->AddComponent<StepMover>()->move = [](Transform* t) { t->Translate({1 * Dt, 0, 0}); };
    // Released level with the pin, one unit to its right: a pendulum let go from the horizontal.
    GameObject* toy = Make("Toy", {1, 0}, {RigidbodyType2D::Dynamic, false});
    Box(toy)->SetEnabled(false); // a caught toy hangs without a shape of its own
    auto* hinge = toy->AddComponent<HingeJoint2D>();
    hinge->SetAnchor({-1, 0});
    hinge->SetConnectedBody(Body(claw));

    float worstPin = 0, lowest = 0, mostLeft = 1, mostRight = -1;
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        Vector2 c = Pos(claw), t = Pos(toy);
        worstPin = std::max(worstPin, PinError(hinge, c));
        lowest = std::min(lowest, t.y - c.y);
        if (i > 10) {
            mostLeft = std::min(mostLeft, t.x - c.x);
            mostRight = std::max(mostRight, t.x - c.x);
        }
    }
    EXPECT_TRUE(hinge->IsActing());
    EXPECT_NEAR(Pos(claw).x, 199 * Dt, 0.05f); // moved on every step but the first
    EXPECT_LT(worstPin, 0.05f);
    EXPECT_NEAR(lowest, -1, 0.05f); // hangs its full length below the pin
    EXPECT_LT(mostLeft, -0.7f);     // and swings through to the other side
    EXPECT_GT(mostRight, 0.7f);
    EXPECT_NE(hinge->JointAngle(), 0);
    EXPECT_NEAR(hinge->ConnectedAnchor().x, 0, 1e-4); // auto-configured at the pin's place
}

TEST_F(JointTest, WithoutAConnectedBodyTheHingeHoldsToTheWorld) {
    GameObject* toy = Make("Toy", {0, -1}, {RigidbodyType2D::Dynamic, false});
    auto* hinge = toy->AddComponent<HingeJoint2D>();
    hinge->SetAnchor({0, 1});
    Body(toy)->AddForce({3, 0}, ForceMode2D::Impulse);
    float worst = 0;
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        worst = std::max(worst, PinError(hinge, {0, 0}));
    }
    EXPECT_LT(worst, 0.05f);
    EXPECT_NE(Pos(toy).x, 0);
}

TEST_F(JointTest, ActsOnlyWhileEnabledAndSomeBodyIsDynamic) {
    GameObject* claw = Make("Claw", {0, 0}, {RigidbodyType2D::Kinematic, true});
    GameObject* toy = Make("Toy", {0, -1}, {RigidbodyType2D::Kinematic, true});
    auto* hinge = toy->AddComponent<HingeJoint2D>();
    hinge->SetAnchor({0, 1});
    hinge->SetConnectedBody(Body(claw));
    Frames(1);
    EXPECT_FALSE(hinge->IsActing());              // two kinematic bodies: nothing to hold
    EXPECT_EQ(Physics().SimulatedBodyCount(), 0); // and nothing for Box2D: both carry only triggers
    Body(toy)->SetBodyType(RigidbodyType2D::Dynamic);
    Frames(1);
    EXPECT_TRUE(hinge->IsActing());
    EXPECT_EQ(Physics().SimulatedBodyCount(), 2);
    hinge->SetEnabled(false);
    Frames(25);
    EXPECT_FALSE(hinge->IsActing());
    EXPECT_EQ(Physics().SimulatedBodyCount(), 1); // the claw is back to a pose of its own
    EXPECT_LT(Pos(toy).y, -1.5f);                 // let go, it falls
    hinge->SetEnabled(true);
    float caughtAt = Pos(toy).y;
    Frames(1);
    EXPECT_TRUE(hinge->IsActing());
    Frames(25);
    EXPECT_NEAR(Pos(toy).y, caughtAt, 0.1f); // re-made where the toy was, it hangs on there
}

// The catch as the game does it: on entry the toy moves to the claw, hangs from its body and leaves
// the trigger test; the claw then climbs and the toy comes along.
TEST_F(JointTest, CaughtToyHangsFromTheClimbingClaw) {
    GameObject* holder = scene.CreateGameObject("Holder");
    GameObject* claw = Make("Claw", {0, 0}, {RigidbodyType2D::Kinematic, true});
    claw->GetTransform()->SetParent(holder->GetTransform());
    GameObject* toy = Make("Toy", {-3, 0}, {RigidbodyType2D::Kinematic, true});
    auto* hinge = toy->AddComponent<HingeJoint2D>();
    hinge->SetAnchor({0, 0.6f});
    toy->AddComponent<FrameMover>()->move = [](Transform* t) { t->Translate({0.05f, 0, 0}); };
    Log(toy)->onEnter = [&](Collider2D* other) {
        toy->GetComponent<FrameMover>()->SetEnabled(false);
        toy->GetTransform()->SetParent(other->GetTransform()->Parent());
        toy->GetTransform()->SetPosition(other->GetTransform()->Position());
        hinge->SetConnectedBody(other->AttachedRigidbody());
        Body(toy)->SetBodyType(RigidbodyType2D::Dynamic);
        Body(toy)->SetAngularDrag(1);
        Box(toy)->SetEnabled(false);
    };
    Frames(60);
    ASSERT_EQ(Log(toy)->Count(), 1u);
    ASSERT_TRUE(hinge->IsActing());
    // The climb: the claw's holder rises on every step, like the camera it follows.
    holder->AddComponent<StepMover>()->move = [](Transform* t) { t->Translate({0, 3.5f * Dt, 0}); };
    Frames(100);
    Vector2 c = Pos(claw), t = Pos(toy);
    EXPECT_NEAR(c.y, 3.5f * 99 * Dt, 0.05f);
    EXPECT_LT(PinError(hinge, c + Vector2(0, 0.6f)), 0.05f);
    EXPECT_LT(t.y, c.y + 0.05f);
    EXPECT_EQ(Log(toy)->Count(), 1u);
}

} // namespace
} // namespace Engine::Testing
