/*
 * Checks when overlapping colliders report a trigger entry: for which pairs of body kinds, how
 * many times, and after which changes of scale, rotation, enabled state or trigger flag. Make
 * gives each object a TriggerLog, and the tests read its count or names, usually on both sides of
 * the pair. A StepMover acts before the physics step and a FrameMover after it, so what a
 * FrameMover does is seen by the step of the next frame. Handlers and movers capture locals by
 * reference, which works because they are called while Frames runs inside the test body.
 */
#include "PhysicsFixture.h"

namespace Engine::Testing {
namespace {

class TriggerTest : public PhysicsFixture {};

TEST_F(TriggerTest, DriftingKinematicToyMeetsMovedKinematicClawOncePerPass) {
    GameObject* claw = Make("Claw", {0, 0}, {RigidbodyType2D::Kinematic, true});
    GameObject* toy = Make("Toy", {-3, 0}, {RigidbodyType2D::Kinematic, true});
    // The claw sways a little on every step; the toy drifts from border to border like a placed toy.
    int step = 0;
    claw->AddComponent<StepMover>()->move = [&](Transform* t) {
        // The sway shifts the claw by slightly less than 0.06 per step while the toy covers 3 *
        // 0.02 = 0.06, so the claw never outruns the toy. The gap between them does not reverse
        // within a pass, and a pass cannot yield a second entry.
        t->SetPosition({0.2f * std::sin(0.3f * static_cast<float>(++step)), 0, 0});
    };
    float speed = 3;
    toy->AddComponent<FrameMover>()->move = [&](Transform* t) {
        Vector3 p = t->Position();
        // Sets the direction outright instead of negating it, so a toy still just beyond the
        // border on the next frame is not turned outwards again.
        if (p.x > 3) speed = -3;
        if (p.x < -3) speed = 3;
        t->SetPosition(p + Vector3(speed * Dt, 0, 0));
    };

    std::vector<size_t> entriesAfterEachPass;
    for (int pass = 0; pass < 3; ++pass) {
        // A crossing of 6 units takes 100 frames at 0.06 each; the 5 spare frames cover the turn
        // at the border and stay far from the next meeting.
        Frames(105); // a little over one border-to-border crossing at 3 units per second
        entriesAfterEachPass.push_back(Log(claw)->Count());
    }
    EXPECT_EQ(entriesAfterEachPass, (std::vector<size_t>{1, 2, 3}));
    EXPECT_EQ(Log(toy)->others, (std::vector<std::string>{"Claw", "Claw", "Claw"}));
    EXPECT_EQ(Log(claw)->others, (std::vector<std::string>{"Toy", "Toy", "Toy"}));
}

struct PairCase {
    const char* name;
    BodyKind mover;
    BodyKind still;
    size_t entries; // for one pass through and one back
    // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }
};

class TriggerPairs : public PhysicsFixture, public ::testing::WithParamInterface<PairCase> {};

TEST_P(TriggerPairs, EntriesWhenOneMovesThroughTheOtherAndBack) {
    const PairCase& c = GetParam();
    GameObject* still = Make("Still", {0, 0}, c.still);
    GameObject* mover = Make("Mover", {-3, 0}, c.mover);
    int frame = 0;
    mover->AddComponent<FrameMover>()->move = [&](Transform* t) {
        // Sixty frames of 0.1 carry the mover from -3 to 3, and sixty more bring it back to -3.
        t->Translate({++frame <= 60 ? 0.1f : -0.1f, 0, 0});
    };
    Frames(120);
    // A contact that blocked or pushed the mover would leave it away from its starting point.
    EXPECT_NEAR(Pos(mover).x, -3, 1e-3);
    EXPECT_EQ(Log(mover)->Count(), c.entries);
    EXPECT_EQ(Log(still)->Count(), c.entries);
}

constexpr auto Kinematic = RigidbodyType2D::Kinematic;
constexpr auto Dynamic = RigidbodyType2D::Dynamic;
// A pair reports when at least one side is a trigger and at least one side has a rigid body: 2
// entries, one per direction. Two solids give 0, and so do two colliders without rigid bodies,
// even though one is a trigger. Dynamic cases turn gravity off so the body stays on its line. The
// small box overlaps the other over 1.2 units, about 12 frames, so it is not skipped between
// steps. The final lambda turns the case names into test names, which must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TriggerPairs,
    ::testing::Values(
        PairCase{"KinematicTriggerKinematicTrigger", {Kinematic, true}, {Kinematic, true}, 2},
        PairCase{"KinematicTriggerKinematicSolid", {Kinematic, true}, {Kinematic, false}, 2},
        PairCase{"KinematicSolidKinematicSolid", {Kinematic, false}, {Kinematic, false}, 0},
        PairCase{"KinematicTriggerStaticSolid", {Kinematic, true}, {std::nullopt, false}, 2},
        PairCase{"StaticTriggerStaticSolid", {std::nullopt, true}, {std::nullopt, false}, 0},
        PairCase{"DynamicTriggerKinematicSolid", {Dynamic, true, {1, 1}, 0}, {Kinematic, false}, 2},
        PairCase{"DynamicSolidStaticTrigger", {Dynamic, false, {1, 1}, 0}, {std::nullopt, true}, 2},
        PairCase{"DynamicSolidKinematicTrigger", {Dynamic, false, {1, 1}, 0}, {Kinematic, true}, 2},
        PairCase{
            "SmallKinematicTriggerKinematicTrigger", {Kinematic, true, {0.2f, 0.2f}}, {Kinematic, true}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, ScaleOfTheTransformSizesTheShape) {
    GameObject* claw = Make("Claw", {0, 0}, {RigidbodyType2D::Kinematic, true});
    GameObject* toy = Make("Toy", {2, 0}, {RigidbodyType2D::Kinematic, true});
    // The gap of 1 between the boxes gives no entry first, so the later one can only come from the
    // scaling.
    Frames(3);
    EXPECT_EQ(Log(claw)->Count(), 0u);
    // 1 x 1 boxes two apart: scaled by 4 the claw's box reaches the toy's.
    claw->GetTransform()->SetLocalScale({4, 4, 1});
    Frames(2);
    EXPECT_EQ(Log(claw)->Count(), 1u);
    EXPECT_EQ(Log(toy)->Count(), 1u);
}

TEST_F(TriggerTest, KinematicBodyTurnedByCodeSweepsIntoAnotherCollider) {
    GameObject* bar = Make("Bar", {0, 0}, {RigidbodyType2D::Kinematic, true, {4, 0.2f}});
    GameObject* toy = Make("Toy", {0, 1.5f}, {RigidbodyType2D::Kinematic, true, {0.5f, 0.5f}});
    Frames(3);
    EXPECT_EQ(Log(toy)->Count(), 0u);
    // Lying flat, the bar reaches y = 0.1 and the toy starts at 1.25. Upright, it reaches y = 2
    // and covers the toy without its centre moving.
    Body(bar)->SetRotation(90);
    Frames(2);
    EXPECT_EQ(Log(toy)->Count(), 1u);
    EXPECT_FLOAT_EQ(bar->GetTransform()->EulerAngles().z, 90);
}

// How a collider can be taken out of the world, and put back.
struct SwitchCase {
    const char* name;
    std::function<void(GameObject*, bool on)> set;
    // True if the switch also lowers BodyCount. Disabling the collider alone keeps the rigid body
    // counted; the other ways take the body out as well.
    bool bodyLeavesTheStep;
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class SwitchedOff : public PhysicsFixture, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchedOff, ReportsNothingAndEntersAgainWhenBack) {
    const SwitchCase& c = GetParam();
    GameObject* claw = Make("Claw", {0, 0}, {RigidbodyType2D::Kinematic, true});
    GameObject* toy = Make("Toy", {0.3f, 0}, {RigidbodyType2D::Kinematic, true});
    // The boxes overlap from the start, so the switch has to come before the first frame or an
    // entry would already be logged.
    c.set(toy, false);
    // Taken while the toy is off, as the base for the comparison once it is back.
    size_t activeWhileOff = Physics().BodyCount();
    Frames(10);
    EXPECT_EQ(Log(claw)->Count(), 0u);
    EXPECT_EQ(Log(toy)->Count(), 0u);
    EXPECT_FALSE(Box(toy)->IsInSimulation());

    c.set(toy, true);
    Frames(5);
    EXPECT_EQ(Log(claw)->Count(), 1u);
    EXPECT_EQ(Physics().BodyCount(), activeWhileOff + (c.bodyLeavesTheStep ? 1 : 0));

    // Off and on again between two steps is a new entry, not the same overlap going on.
    c.set(toy, false);
    c.set(toy, true);
    Frames(2);
    EXPECT_EQ(Log(claw)->Count(), 2u);
    EXPECT_EQ(Log(toy)->Count(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SwitchedOff,
    ::testing::Values(
        SwitchCase{"ColliderDisabled",
                   [](GameObject* go, bool on) { go->GetComponent<BoxCollider2D>()->SetEnabled(on); }, false},
        SwitchCase{"ObjectInactive", [](GameObject* go, bool on) { go->SetActive(on); }, true},
        SwitchCase{"RigidbodyDisabled",
                   [](GameObject* go, bool on) { go->GetComponent<Rigidbody2D>()->SetEnabled(on); }, true},
        SwitchCase{"NotSimulated",
                   [](GameObject* go, bool on) { go->GetComponent<Rigidbody2D>()->SetSimulated(on); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, HandlerSwitchingOffTheClawStopsLaterCatchesOfTheSameStep) {
    // Three units wide, the claw covers both toys, while the toys leave a gap of 0.6 between
    // themselves. Every possible entry therefore involves the claw.
    GameObject* claw = Make("Claw", {0, 0}, {RigidbodyType2D::Kinematic, true, {3, 1}});
    Make("ToyA", {-0.8f, 0}, {RigidbodyType2D::Kinematic, true});
    Make("ToyB", {0.8f, 0}, {RigidbodyType2D::Kinematic, true});
    // Both toys enter in the same step; the first catch switches the claw's collider off.
    Log(claw)->onEnter = [&](Collider2D*) { Box(claw)->SetEnabled(false); };
    Frames(3);
    // Only the number is checked, since which toy is delivered first is not what matters here.
    EXPECT_EQ(Log(claw)->Count(), 1u);
}

TEST_F(TriggerTest, FlippingTheTriggerFlagDuringAnOverlapIsNoNewEntry) {
    GameObject* claw = Make("Claw", {0, 0}, {RigidbodyType2D::Kinematic, true});
    GameObject* toy = Make("Toy", {0.5f, 0}, {RigidbodyType2D::Kinematic, false});
    Frames(2);
    ASSERT_EQ(Log(claw)->Count(), 1u);
    // The claw stays a trigger throughout, so the pair qualifies whichever way the toy's flag
    // stands. Each flip gets two frames in which a repeated entry would show up.
    Box(toy)->SetIsTrigger(true);
    Frames(2);
    Box(toy)->SetIsTrigger(false);
    Frames(2);
    EXPECT_EQ(Log(claw)->Count(), 1u);
    EXPECT_EQ(Log(toy)->Count(), 1u);
}

TEST_F(TriggerTest, EveryComponentOfBothObjectsHearsTheEntry) {
    GameObject* claw = Make("Claw", {0, 0}, {RigidbodyType2D::Kinematic, true});
    GameObject* toy = Make("Toy", {0.5f, 0}, {RigidbodyType2D::Kinematic, true});
    auto* second = toy->AddComponent<TriggerLog>();
    // Being disabled does not keep a component from receiving the callback. Log hands out one log
    // per object, so this one is read through its own pointer.
    second->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(Log(claw)->Count(), 1u);
    EXPECT_EQ(Log(toy)->Count(), 1u);
    EXPECT_EQ(second->Count(), 1u);
}

} // namespace
} // namespace Engine::Testing
