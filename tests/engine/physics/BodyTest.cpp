/*
 * Checks how rigid bodies respond to gravity, forces, torque, drag, contacts and moves made by
 * code, and that body and transform agree afterwards. Bodies are set up through the fixture and
 * advanced with Frames, one physics step of Dt (1/50 s) per frame, so 50 frames are one second.
 * Expected values come from the step-by-step formulas, with tolerances for the solver's error.
 */
#include <cmath>

#include "PhysicsFixture.h"

namespace Engine::Testing {
namespace {

class BodyTest : public PhysicsFixture {
protected:
    // Weightless unless told otherwise, so that only what the test applies moves the body.
    GameObject* Free(const std::string& name, float gravityScale = 0) {
        return Make(name, {0, 0}, {RigidbodyType2D::Dynamic, false, {1, 1}, gravityScale});
    }
};

TEST_F(BodyTest, GravityScaleSetsHowFastABodyFalls) {
    GameObject* weightless = Make("Weightless", {0, 0}, {RigidbodyType2D::Dynamic, false, {1, 1}, 0});
    GameObject* normal = Make("Normal", {5, 0}, {RigidbodyType2D::Dynamic, false, {1, 1}, 1});
    GameObject* heavy = Make("Heavy", {10, 0}, {RigidbodyType2D::Dynamic, false, {1, 1}, 2});
    Frames(50);
    EXPECT_EQ(Pos(weightless).y, 0);
    float fallen = -Pos(normal).y;
    // Stepping overshoots the exact 4.905: speed is updated before position, so 50 steps fall 9.81
    // * 0.02 * 0.02 * 1275 = 5.003, which the 0.15 allows for.
    EXPECT_NEAR(fallen, 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(-Pos(heavy).y / fallen, 2, 1e-3);
    EXPECT_NEAR(Body(heavy)->Velocity().y, -2 * 9.81f, 1e-3);
}

TEST_F(BodyTest, ImpulseChangesVelocityAtOnceAndForceActsForOneStep) {
    GameObject* kicked = Free("Kicked");
    Body(kicked)->SetMass(2);
    Body(kicked)->AddForce({4, 0}, ForceMode2D::Impulse);
    // 4 / 2 = 2, read before any frame has run.
    EXPECT_NEAR(Body(kicked)->Velocity().x, 2, 1e-5);
    GameObject* pushed = Make("Pushed", {0, 5}, {RigidbodyType2D::Dynamic, false, {1, 1}, 0});
    Body(pushed)->AddForce({10, 0});
    Frames(1);
    EXPECT_NEAR(Body(pushed)->Velocity().x, 10 * Dt, 1e-5);
    // Were the force not cleared after its step, the speed would go on growing from 10 * 0.02 =
    // 0.2 during these frames.
    Frames(49);
    EXPECT_NEAR(Body(pushed)->Velocity().x, 10 * Dt, 1e-5);
    EXPECT_NEAR(Pos(kicked).x, 2, 1e-3);
}

TEST_F(BodyTest, TorqueImpulseSpinsByInertiaOfTheBoxAndTurnsTheTransform) {
    GameObject* spun = Free("Spun");
    // A unit box of mass 1 about its centre: I = 1/6.
    Body(spun)->AddTorque(1, ForceMode2D::Impulse);
    EXPECT_NEAR(Body(spun)->AngularVelocity(), 6 * Mathf::Rad2Deg, 1e-3);
    // Without drag the 6 rad/s hold for all ten steps: 6 * 10 * 0.02 = 1.2 rad, about 68.8
    // degrees.
    Body(spun)->SetAngularDrag(0);
    Frames(10);
    EXPECT_NEAR(spun->GetTransform()->EulerAngles().z, 6 * 10 * Dt * Mathf::Rad2Deg, 1e-2);
    EXPECT_NEAR(Body(spun)->Rotation(), spun->GetTransform()->EulerAngles().z, 1e-4);

    GameObject* frozen = Make("Frozen", {5, 0}, {RigidbodyType2D::Dynamic, false, {1, 1}, 0});
    Body(frozen)->SetFreezeRotation(true);
    Body(frozen)->AddTorque(1, ForceMode2D::Impulse);
    Frames(5);
    EXPECT_EQ(Body(frozen)->AngularVelocity(), 0);
    EXPECT_EQ(frozen->GetTransform()->EulerAngles().z, 0);
}

TEST_F(BodyTest, AngularDragSlowsTheSpin) {
    GameObject* free = Make("Free", {0, 0}, {RigidbodyType2D::Dynamic, false, {1, 1}, 0});
    GameObject* dragged = Make("Dragged", {5, 0}, {RigidbodyType2D::Dynamic, false, {1, 1}, 0});
    Body(free)->SetAngularDrag(0);
    Body(dragged)->SetAngularDrag(1);
    Body(free)->SetAngularVelocity(90);
    Body(dragged)->SetAngularVelocity(90);
    // With Dt = 0.02 the dragged body keeps 90 * (1 / 1.02)^50, about 33.4 degrees per second.
    Frames(50);
    EXPECT_NEAR(Body(free)->AngularVelocity(), 90, 1e-3);
    // Box2D damping: w / (1 + h c) per step, about e^-1 over a second.
    EXPECT_NEAR(Body(dragged)->AngularVelocity(), 90 * std::pow(1 / (1 + Dt), 50.f), 0.05f);
}

TEST_F(BodyTest, FallsOntoAStaticColliderAndRests) {
    // One unit high and centred at -0.5, so its top is at 0 and the unit box comes to rest with
    // its centre at 0.5.
    Make("Ground", {0, -0.5f}, {std::nullopt, false, {20, 1}});
    GameObject* box = Make("Box", {0, 3}, {RigidbodyType2D::Dynamic, false});
    Frames(150);
    EXPECT_NEAR(Pos(box).y, 0.5f, 0.05f);
    EXPECT_FALSE(Body(box)->IsAwake());
}

TEST_F(BodyTest, KinematicPlatformMovedByCodeCarriesWhatRestsOnIt) {
    GameObject* platform = Make("Platform", {0, 0}, {RigidbodyType2D::Kinematic, false, {6, 1}});
    GameObject* box = Make("Box", {0, 1}, {RigidbodyType2D::Dynamic, false});
    Frames(25); // settle
    // Taken after settling, so that only the ride itself is measured.
    float start = Pos(box).x;
    // The platform is moved through its transform and given no velocity, so the box only rides
    // along if the physics works out a speed from that movement.
    platform->AddComponent<StepMover>()->move = [](Transform* t) { t->Translate({1 * Dt, 0, 0}); };
    Frames(100);
    EXPECT_NEAR(Pos(platform).x, 2, 0.05f);
    EXPECT_NEAR(Pos(box).x - start, 2, 0.15f);
    EXPECT_NEAR(Pos(box).y, 1, 0.05f);
}

TEST_F(BodyTest, CodeMovingADynamicBodyPlacesIt) {
    GameObject* box = Free("Box", 1);
    Frames(10);
    box->GetTransform()->SetPosition({7, 7, 3});
    Frames(1);
    EXPECT_NEAR(Pos(box).x, 7, 1e-5);
    EXPECT_LT(Pos(box).y, 7);
    // Even at the speed gathered over 11 steps, about 2.16, one step falls only 0.043.
    EXPECT_GT(Pos(box).y, 6.9f);
    EXPECT_EQ(box->GetTransform()->Position().z, 3); // depth is the transform's own
}

TEST_F(BodyTest, SwitchingToKinematicLeavesTheBodyAtRest) {
    GameObject* toy = Free("Toy", 1);
    Frames(20);
    Body(toy)->SetBodyType(RigidbodyType2D::Kinematic);
    // Read before the next frame, so any fall left over from the dynamic phase would show in the
    // exact comparison.
    Vector2 stopped = Pos(toy);
    Frames(20);
    EXPECT_EQ(Pos(toy), stopped);
    EXPECT_EQ(Body(toy)->Velocity(), Vector2(0, 0));
    // And back: it falls from where it was left.
    Body(toy)->SetBodyType(RigidbodyType2D::Dynamic);
    Frames(5);
    EXPECT_LT(Pos(toy).y, stopped.y);
}

TEST_F(BodyTest, KinematicVelocityCarriesTheTransform) {
    GameObject* drifter = Make("Drifter", {0, 0}, {RigidbodyType2D::Kinematic, false});
    Body(drifter)->SetVelocity({2, 0});
    Frames(50);
    EXPECT_NEAR(Pos(drifter).x, 2, 1e-3);
    // Exactly 0, as gravity does not act on a kinematic body.
    EXPECT_EQ(Pos(drifter).y, 0);
}

TEST_F(BodyTest, GravityCanBeChangedForTheLiveWorld) {
    GameObject* box = Free("Box", 1);
    Physics2D::SetGravity({0, 0});
    Frames(20);
    EXPECT_EQ(Pos(box).y, 0);
    {
        Runtime next; // a new runtime has the default again
        EXPECT_EQ(Physics2D::Gravity(), Physics2D::DefaultGravity);
    }
    // The inner runtime had its own gravity, and its end leaves the outer one's setting in force.
    EXPECT_EQ(Physics2D::Gravity(), Vector2(0, 0));
}

} // namespace
} // namespace Engine::Testing
