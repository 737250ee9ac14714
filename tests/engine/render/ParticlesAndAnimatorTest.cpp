/*
 * Drives particle systems and an animator through whole frames of a scene and checks what they
 * leave behind: particle counts, positions, pixels, poses and membership of the live lists. Tests
 * set up a system through MakeSystem, advance time with Run, and read the state afterwards.
 * Effects holds those helpers, and Anim builds on it with a small claw and arm hierarchy and two
 * clips. Most expected values follow from the frame count, so changing the step or a duration
 * shifts them.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"

using namespace Engine;
using RenderTest::Near;

namespace {

struct Effects : RenderTest::SceneFixture {
    // Rounds to whole frames, so the time run can differ from the time asked: 0.25 s at 0.02 is
    // 12.5 frames and becomes 13, or 0.26 s. Plain truncation could drop a frame when the float
    // division lands just below a whole number.
    void Run(float seconds, float dt = 0.02f) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / dt)); i < n; ++i)
            runtime->Frame(dt);
    }
    ParticleSystem* MakeSystem(const char* name, const ParticleSettings& s) {
        auto* go = Scene().CreateGameObject(name);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->settings = s;
        // Settings are in place only after AddComponent: start as authored.
        ps->Stop(true);
        if (s.playOnAwake) ps->Play();
        return ps;
    }
};

TEST_F(Effects, BurstParticlesLiveTheirLifetimeThenTheSystemStops) {
    ParticleSettings s;
    s.looping = false;
    s.duration = 0.5f;
    s.rateOverTime = 0;
    s.bursts = {{0, 12}};
    s.lifetimeMin = s.lifetimeMax = 1;
    auto* ps = MakeSystem("burst", s);
    EXPECT_TRUE(ps->IsPlaying());
    runtime->Frame(0.02f);
    EXPECT_EQ(ps->ParticleCount(), 12);
    // With the frame above this makes 46 frames, or 0.92 s: past the 0.5 s duration but short of
    // the 1 s lifetime, so the system must count as alive through its particles alone. The next
    // ten frames reach 1.12 s and outlast them.
    Run(0.9f);
    EXPECT_EQ(ps->ParticleCount(), 12);
    EXPECT_TRUE(ps->IsAlive());
    Run(0.2f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(Effects, RateEmissionFollowsTimeAndLoops) {
    ParticleSettings s;
    s.rateOverTime = 50;
    s.duration = 1;
    // Ten seconds outlast the whole test, so nothing dies and the count equals the number emitted.
    s.lifetimeMin = s.lifetimeMax = 10;
    s.bursts = {{0.5f, 5, 2, 0.1f}};
    auto* ps = MakeSystem("rate", s);
    Run(2);
    // 100 from the rate and two cycles of two bursts of five per loop.
    EXPECT_NEAR(ps->ParticleCount(), 100 + 20, 2);
    // Stopping without an argument ends emission but leaves the living particles in place.
    ps->Stop();
    int before = ps->ParticleCount();
    Run(0.5f);
    EXPECT_EQ(ps->ParticleCount(), before);
    EXPECT_FALSE(ps->IsEmitting());
}

TEST_F(Effects, GravityPullsAndMaxParticlesCaps) {
    ParticleSettings s;
    s.rateOverTime = 0;
    s.speedMin = s.speedMax = 0;
    s.gravity = 1;
    s.radius = 0;
    s.lifetimeMin = s.lifetimeMax = 5;
    s.maxParticles = 3;
    auto* ps = MakeSystem("fall", s);
    ps->Emit(10);
    EXPECT_EQ(ps->ParticleCount(), 3);
    Run(1);
    // The fall is half of g times t squared, 4.905 after 1 s. The tolerance is tight enough to
    // demand accurate integration: updating velocity and then position in 0.02 s steps would give
    // about 5.003 and fail.
    for (auto& p : ps->Particles())
        EXPECT_NEAR(p.position.y, -0.5f * 9.81f, 0.05f);
}

TEST_F(Effects, ConeAimedUpByTheObjectsXRotation) {
    ParticleSettings s;
    s.rateOverTime = 0;
    s.coneAngle = 0;
    s.radius = 0;
    s.speedMin = s.speedMax = 2;
    auto* ps = MakeSystem("coins", s);
    // Particles leave along the object's local z axis; turning it -90 degrees about x points that
    // axis up. With no cone angle the direction is not random, and the velocity is read before a
    // frame can change it.
    ps->GetTransform()->SetLocalEulerAngles({-90, 0, 0});
    ps->Emit(1);
    Vector3 v = ps->Particles()[0].velocity;
    EXPECT_NEAR(v.y, 2, 1e-4f);
    EXPECT_NEAR(v.z, 0, 1e-4f);
}

TEST_F(Effects, ParticlesDrawWithColourOverLife) {
    ParticleSettings s;
    s.rateOverTime = 0;
    s.speedMin = s.speedMax = 0;
    // Born at the system's own point, not at a random one in the default radius, which now and then
    // left the probed pixel outside the particle.
    s.radius = 0;
    s.sizeMin = s.sizeMax = 2;
    s.lifetimeMin = s.lifetimeMax = 1;
    s.texture = Texture::Create(4, 4, Color::White());
    s.colorOverLifeStart = Color(1, 0, 0, 1);
    s.colorOverLifeEnd = Color(0, 1, 0, 1);
    auto* ps = MakeSystem("tint", s);
    ps->Emit(1);
    EXPECT_TRUE(Near(PixelAtWorld({0, 0, 0}), Color(1, 0, 0)));
    // Simulate advances this system without running a frame. At 0.999 of a 1 s life the tint is
    // almost the end colour; the next 0.01 s passes the lifetime, so the background shows again.
    ps->Simulate(0.999f);
    EXPECT_TRUE(Near(PixelAtWorld({0, 0, 0}), Color(0, 1, 0), 0.05f));
    ps->Simulate(0.01f);
    EXPECT_TRUE(Near(PixelAtWorld({0, 0, 0}), Background));
}

TEST_F(Effects, StopActionDestroyRemovesTheObjectWhenDone) {
    ParticleSettings s;
    s.looping = false;
    s.duration = 0.1f;
    s.rateOverTime = 0;
    s.bursts = {{0, 3}};
    s.lifetimeMin = s.lifetimeMax = 0.2f;
    s.stopAction = ParticleStopAction::Destroy;
    auto* ps = MakeSystem("fx", s);
    // A weak handle, because the object and ps itself are gone by the time of the check.
    Weak<GameObject> go = ps->GetGameObject();
    Run(0.5f);
    EXPECT_FALSE(go);
}

TEST_F(Effects, PlayOnAwakeRestartsWhenReactivated) {
    // Built without MakeSystem, whose explicit Play would hide whether activation alone starts the
    // system.
    auto* go = Scene().CreateGameObject("fx");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    EXPECT_FALSE(ps->IsPlaying());
    go->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
    Run(0.2f);
    EXPECT_GT(ps->ParticleCount(), 0);
    go->SetActive(false);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(Effects, OnlyActiveSystemsAreWalkedAndADisablingStopLeavesTheList) {
    // Compared by difference, since the list is shared by all systems rather than owned by this
    // test.
    const size_t before = ParticleSystem::Live().Size();
    auto* parent = Scene().CreateGameObject("holder");
    auto* idle = Scene().CreateGameObject("idle", parent->GetTransform())->AddComponent<ParticleSystem>();
    parent->SetActive(false);
    EXPECT_EQ(ParticleSystem::Live().Size(), before);
    EXPECT_FALSE(ParticleSystem::Live().Contains(idle));
    parent->SetActive(true);
    EXPECT_TRUE(ParticleSystem::Live().Contains(idle));
    EXPECT_TRUE(Renderer::Live().Contains(idle));

    ParticleSettings s;
    s.looping = false;
    s.duration = 0.05f;
    s.rateOverTime = 0;
    s.bursts = {{0, 2}};
    s.lifetimeMin = s.lifetimeMax = 0.1f;
    s.stopAction = ParticleStopAction::Disable;
    auto* once = MakeSystem("once", s);
    Run(0.4f); // the system turns its own object off while the list is being walked
    EXPECT_FALSE(once->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(ParticleSystem::Live().Contains(once));
    EXPECT_FALSE(Renderer::Live().Contains(once));
    Scene().DestroyImmediate(parent);
    // The child goes with its parent, and the system that turned itself off has already left, so
    // the count is back where it began.
    EXPECT_EQ(ParticleSystem::Live().Size(), before);
}

// The clips address their target by the name "Arm", so the arm has to be a child of the claw that
// carries the animator. Adding idle first matters: the first clip is the one that plays at the
// start.
struct Anim : Effects {
    Animator* animator = nullptr;
    Transform* arm = nullptr;
    void SetUp() override {
        Effects::SetUp();
        auto* claw = Scene().CreateGameObject("Claw");
        arm = Scene().CreateGameObject("Arm", claw->GetTransform())->GetTransform();
        arm->GetGameObject()->AddComponent<SpriteRenderer>();
        animator = claw->AddComponent<Animator>();
        AnimationClip idle{"idle", true};
        idle.Rotation({{0, {0, 0, 0}}, {0.5f, {0, 0, 10}}, {1, {0, 0, 0}}}, "Arm");
        AnimationClip move{"move", false};
        move.Position({{0, {0, 0, 0}}, {0.4f, {2, 0, 0}}}, "Arm")
            .Tint({{0, Color::White()}, {0.4f, Color(1, 0, 0, 1)}}, "Arm");
        animator->AddClip(idle);
        animator->AddClip(move);
    }
};

TEST_F(Anim, StartsWithTheFirstClipAndLoopsIt) {
    EXPECT_EQ(animator->CurrentClip(), "idle");
    // About 0.26 s into the rise from 0 to 10 degrees over 0.5 s gives 5.2. One more second is a
    // full loop and must land on the same angle.
    Run(0.25f);
    EXPECT_NEAR(arm->LocalEulerAngles().z, 5, 0.5f);
    Run(1.0f);
    EXPECT_NEAR(arm->LocalEulerAngles().z, 5, 0.5f);
}

TEST_F(Anim, TriggersPickClipsAndClipsHoldTheirLastKey) {
    animator->SetTrigger("move");
    Run(0.2f);
    EXPECT_EQ(animator->CurrentClip(), "move");
    // Halfway through the 0.4 s move to x 2. One frame is worth 0.1, so the tolerance allows for
    // being a single frame off.
    EXPECT_NEAR(arm->LocalPosition().x, 1, 0.15f);
    Run(1);
    EXPECT_FLOAT_EQ(arm->LocalPosition().x, 2);
    EXPECT_TRUE(Near(arm->GetGameObject()->GetComponent<SpriteRenderer>()->GetColor(), Color(1, 0, 0)));
    EXPECT_FALSE(animator->IsTriggerSet("move"));
}

TEST_F(Anim, DeclaredTransitionsGateTriggersByState) {
    // The arguments are trigger, target clip and source clip: "go" leads from idle to move.
    animator->AddTransition("go", "move", "idle");
    animator->AddTransition("back", "idle", "move");
    animator->SetTrigger("back"); // not from idle: waits
    Run(0.1f);
    EXPECT_EQ(animator->CurrentClip(), "idle");
    EXPECT_TRUE(animator->IsTriggerSet("back"));
    animator->SetTrigger("go");
    Run(0.04f);
    // "go" moved to move, and then the waiting "back" applied from there.
    EXPECT_EQ(animator->CurrentClip(), "idle");
    EXPECT_FALSE(animator->IsTriggerSet("back"));
}

TEST_F(Anim, ADisabledAnimatorFreezesThePose) {
    animator->SetTrigger("move");
    Run(0.2f);
    // The pose reached is recorded rather than assumed, and must then hold exactly while the
    // animator is off.
    float x = arm->LocalPosition().x;
    animator->SetEnabled(false);
    Run(0.5f);
    EXPECT_FLOAT_EQ(arm->LocalPosition().x, x);
    animator->SetEnabled(true);
    Run(0.5f);
    EXPECT_FLOAT_EQ(arm->LocalPosition().x, 2);
}

TEST_F(Anim, ClipLengthsByName) {
    EXPECT_FLOAT_EQ(animator->GetClipLength("idle"), 1);
    EXPECT_FLOAT_EQ(animator->GetClipLength("move"), 0.4f);
    // An unknown name answers 0 instead of failing.
    EXPECT_FLOAT_EQ(animator->GetClipLength("nope"), 0);
    ASSERT_EQ(animator->Clips().size(), 2u);
    EXPECT_EQ(animator->Clips()[1].name, "move");
}

} // namespace
