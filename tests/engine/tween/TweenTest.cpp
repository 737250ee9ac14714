/*
 * Exercises the tween library against a real Runtime, advanced in fixed steps so that the results
 * repeat. A test makes a tween through a factory, sets it up with chained calls, runs simulated
 * time and then checks the value written, the callbacks received and the state of the handle.
 * Tweens move on as Runtime::Frame is called, whereas Complete, Restart and Kill are checked
 * straight after the call. A Tween is a handle that may outlast what it refers to, so many tests
 * go on using one after its tween, its object or the runtime is gone. The curve checks need no
 * runtime, and the last test covers coroutines that wait for a tween.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

using namespace Engine;

namespace {
// Not exact in binary, so the sum of many steps drifts a little; tests therefore run slightly past
// an end or allow about a frame of tolerance.
constexpr float Dt = 1.f / 60.f;

class TweenTest : public ::testing::Test {
protected:
    void Run(float seconds) {
        // Rounds because the quotient may land just under a whole number: 0.5 s must give 30
        // frames, and truncation could give 29.
        const int frames = static_cast<int>(std::lround(seconds / Dt));
        for (int i = 0; i < frames; ++i)
            runtime.Frame(Dt);
    }
    // Frames until the tween has ended, at most `limit` seconds' worth.
    int FramesUntilEnded(const Tween& tween, float limit) {
        int frames = 0;
        // The limit keeps a tween that fails to end from hanging the test.
        while (tween.IsActive() && frames * Dt < limit) {
            runtime.Frame(Dt);
            ++frames;
        }
        return frames;
    }
    // GoogleTest builds a new fixture per test, so each test starts with its own runtime and
    // counts no tweens of another.
    Runtime runtime;
};

// Gives a tween a field inside a component to write to, so that a write after the object's
// destruction would hit freed memory.
struct Holder : Component {
    float value = 0;
};
} // namespace

TEST_F(TweenTest, DefaultEaseIsOutQuadAndEndsExactlyAtTheTarget) {
    float x = 0;
    std::vector<float> seen;
    // Both lambdas hold x by reference, so x has to live as long as frames may still run the
    // tween.
    Tween t = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 10.f, 1.f);
    t.OnUpdate([&] { seen.push_back(x); });
    Run(0.5f);
    EXPECT_NEAR(x, 10.f * Evaluate(Ease::OutQuad, 0.5f), 0.05f); // 7.5, not the linear 5
    // In total 1.1 s for a 1 s tween: the last step overshoots, and the value must be clamped to
    // the target.
    Run(0.6f);
    EXPECT_FLOAT_EQ(x, 10.f);
    EXPECT_FALSE(t.IsActive());
    ASSERT_FALSE(seen.empty());
    // The final frame also calls OnUpdate, and by then the end value has been set.
    EXPECT_FLOAT_EQ(seen.back(), 10.f);
}

TEST(EaseTest, EveryCurveRunsFromZeroToOne) {
    // Relies on the enumerators being consecutive with InOutBounce last; a curve added after it
    // needs this bound moved, and the one in the static_assert too.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        SCOPED_TRACE(e);
        EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 0.f), 0.f);
        EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 1.f), 1.f);
        EXPECT_TRUE(std::isfinite(Evaluate(static_cast<Ease>(e), 0.37f)));
    }
    // Every curve at two points that tell In, Out and InOut apart, from the published formulas.
    struct Case {
        // One point on each side of 0.5, where the InOut curves change formula. For the quadratic
        // family, In gives 0.25^2 = 0.0625, Out gives 1 - 0.75^2 = 0.4375 and InOut gives 2 *
        // 0.25^2 = 0.125.
        Ease ease;
        float atQuarter, atSevenTenths;
    } cases[] = {{Ease::Linear, 0.250000f, 0.700000f},       {Ease::InSine, 0.076120f, 0.546010f},
                 {Ease::OutSine, 0.382683f, 0.891007f},      {Ease::InOutSine, 0.146447f, 0.793893f},
                 {Ease::InQuad, 0.062500f, 0.490000f},       {Ease::OutQuad, 0.437500f, 0.910000f},
                 {Ease::InOutQuad, 0.125000f, 0.820000f},    {Ease::InCubic, 0.015625f, 0.343000f},
                 {Ease::OutCubic, 0.578125f, 0.973000f},     {Ease::InOutCubic, 0.062500f, 0.892000f},
                 {Ease::InQuart, 0.003906f, 0.240100f},      {Ease::OutQuart, 0.683594f, 0.991900f},
                 {Ease::InOutQuart, 0.031250f, 0.935200f},   {Ease::InQuint, 0.000977f, 0.168070f},
                 {Ease::OutQuint, 0.762695f, 0.997570f},     {Ease::InOutQuint, 0.015625f, 0.961120f},
                 {Ease::InExpo, 0.005524f, 0.125000f},       {Ease::OutExpo, 0.823223f, 0.992188f},
                 {Ease::InOutExpo, 0.015625f, 0.968750f},    {Ease::InCirc, 0.031754f, 0.285857f},
                 {Ease::OutCirc, 0.661438f, 0.953939f},      {Ease::InOutCirc, 0.066987f, 0.900000f},
                 {Ease::InElastic, -0.005524f, 0.125000f},   {Ease::OutElastic, 0.911612f, 1.003906f},
                 {Ease::InOutElastic, 0.011969f, 0.976061f}, {Ease::InBack, -0.064137f, 0.092868f},
                 {Ease::OutBack, 0.817410f, 1.080200f},      {Ease::InOutBack, -0.099682f, 1.078833f},
                 {Ease::InBounce, 0.027344f, 0.319375f},     {Ease::OutBounce, 0.472656f, 0.930625f},
                 {Ease::InOutBounce, 0.117188f, 0.955000f}};
    static_assert(std::size(cases) == static_cast<size_t>(Ease::InOutBounce) + 1, "one row per curve");
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Evaluate(c.ease, 0.25f), c.atQuarter, 1e-4f);
        EXPECT_NEAR(Evaluate(c.ease, 0.7f), c.atSevenTenths, 1e-4f);
    }
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.f);     // pulls back before going
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.2f), 1.f); // overshoots
}

TEST_F(TweenTest, LoopTypesEndWhereTheyShould) {
    struct Case {
        LoopType type;
        int loops;
        // All cases go from 0 to 4. Two yoyo cycles end back at 0 and three end at 4, a restart
        // ends at 4 each time, and incremental adds 4 per cycle, so three give 12.
        float expected;
    } cases[] = {{LoopType::Yoyo, 2, 0.f},
                 {LoopType::Yoyo, 3, 4.f},
                 {LoopType::Restart, 2, 4.f},
                 {LoopType::Incremental, 3, 12.f}};
    for (const Case& c : cases) {
        // Loop counts stay below 10, so each pair of type and count gets its own trace number.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
        float x = 0;
        int steps = 0, completes = 0;
        Tween t = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 4.f, 0.5f)
                      .SetLoops(c.loops, c.type)
                      .SetEase(Ease::Linear)
                      .OnStepComplete([&] { ++steps; })
                      .OnComplete([&] { ++completes; });
        Run(0.25f);
        // Halfway through the first cycle the loop type makes no difference yet, and the linear
        // ease gives 2.
        EXPECT_NEAR(x, 2.f, 0.1f);
        // Duration covers all the loops, not one cycle.
        EXPECT_EQ(t.Duration(), 0.5f * c.loops);
        Run(0.5f * c.loops + 0.1f);
        EXPECT_FLOAT_EQ(x, c.expected);
        // The last cycle counts as a step as well, next to the single completion.
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(TweenTest, YoyoGoesBackThroughTheEnd) {
    float x = 0, highest = 0;
    Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1.f, 0.5f)
        .SetLoops(2, LoopType::Yoyo)
        .OnUpdate([&] { highest = std::max(highest, x); });
    Run(1.2f);
    // No frame has to hit the turn exactly: OutQuad is flat there, and one frame earlier, 1/30 of
    // the cycle, it already gives 1 - (1/30)^2, about 0.999.
    EXPECT_GT(highest, 0.99f);
    EXPECT_FLOAT_EQ(x, 0.f);
}

TEST_F(TweenTest, EndlessLoopsRunOnUntilKilled) {
    float x = 0;
    int steps = 0, completes = 0, kills = 0;
    Tween t = Tweens::Float(0, 1, 0.1f, [&](float v) { x = v; })
                  .SetLoops(-1, LoopType::Yoyo)
                  .OnStepComplete([&] { ++steps; })
                  .OnComplete([&] { ++completes; })
                  .OnKill([&] { ++kills; });
    Run(2.f);
    EXPECT_TRUE(t.IsPlaying());
    // 2 s hold 20 cycles of 0.1 s; the margin of two absorbs frame rounding.
    EXPECT_GE(steps, 18);
    EXPECT_TRUE(std::isinf(t.Duration()));
    t.Kill();
    Run(0.1f);
    // A plain Kill on an endless tween reports the kill but no completion.
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KilledTweenNeverCompletesUnlessAskedTo) {
    std::vector<std::string> calls;
    Tween plain = Tweens::DelayedCall(0.5f, [&] { calls.push_back("plain complete"); });
    plain.OnKill([&] { calls.push_back("plain kill"); });
    Tween completing = Tweens::Float(0, 1, 1, [](float) {});
    completing.OnComplete([&] { calls.push_back("completing complete"); });
    completing.OnKill([&] { calls.push_back("completing kill"); });
    Run(0.1f);
    plain.Kill();
    plain.Kill(true); // already dead: nothing more
    // Passing true finishes the tween first, hence its completion is recorded before its kill.
    completing.Kill(true);
    completing.Kill();
    // Runs past the moments when both tweens would have ended by themselves, so a late callback
    // would show up in the list.
    Run(1.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"plain kill", "completing complete", "completing kill"}));
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, CallbacksComeInOrderAndCompleteJumpsToTheEnd) {
    float x = 0;
    std::vector<std::string> calls;
    Tween t = Tweens::Float(0, 8, 1, [&](float v) { x = v; });
    t.OnUpdate([&] { calls.push_back("update " + std::to_string(static_cast<int>(x))); })
        .OnStepComplete([&] { calls.push_back("step"); })
        .OnComplete([&] { calls.push_back("complete"); })
        .OnKill([&] { calls.push_back("kill"); });
    runtime.Frame(Dt);
    // Forgets what the first frame recorded, leaving only the calls that Complete makes.
    calls.clear();
    t.Complete();
    EXPECT_FLOAT_EQ(x, 8.f);
    // Complete works at once, without a frame. The kill follows because a tween that finishes is
    // removed unless SetAutoKill(false) was called.
    EXPECT_EQ(calls, (std::vector<std::string>{"update 8", "step", "complete", "kill"}));
    // The handle is dead now and stays harmless.
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(t.Duration(), 0.f);
    t.Complete();
    t.Restart();
    t.Kill(true);
    // Setters on a dead handle can still be chained, but the callback must not be kept or run; the
    // count of 4 below proves it.
    t.SetEase(Ease::InBack).OnComplete([&] { calls.push_back("late"); });
    Run(1.f);
    EXPECT_EQ(calls.size(), 4u);
    // A default-made handle refers to no tween and behaves like a dead one.
    Tween empty;
    empty.Kill();
    EXPECT_FALSE(empty.IsActive());
}

TEST_F(TweenTest, SpeedBasedDurationComesFromDistance) {
    float y = 0;
    // The climb of the claw from block 20: 68.4 units at 3.5 units per second.
    Tween t = Tweens::Float(-68.4f, 0, 3.5f, [&](float v) { y = v; }).SetSpeedBased();
    // With SetSpeedBased the 3.5 is a speed, so the duration is distance over speed: 68.4 / 3.5 =
    // 19.54 s. Float is given its start value, so this is known before any frame runs.
    EXPECT_NEAR(t.Duration(), 68.4f / 3.5f, 1e-3f);
    const float lasted = FramesUntilEnded(t, 30.f) * Dt;
    EXPECT_NEAR(lasted, 19.54f, Dt);
    EXPECT_FLOAT_EQ(y, 0.f);
}

TEST_F(TweenTest, SpeedBasedMeasuresFromTheValueAtStart) {
    Vector3 p{0, 0, 0};
    Tween t = Tweens::To([&] { return p; }, [&](Vector3 v) { p = v; }, Vector3{3, 4, 0}, 10.f)
                  .SetSpeedBased()
                  .SetDelay(0.5f);
    Run(0.25f);
    p = {3, 2, 0}; // moved during the delay: 2 units left, not 5
    // 0.25 s of the delay are left, then 2 units at 10 per second take 0.2 s. A length fixed at
    // creation would be 5 / 10 = 0.5 s, far outside the tolerance.
    EXPECT_NEAR(FramesUntilEnded(t, 5.f) * Dt, 0.25f + 0.2f, 2 * Dt);
    EXPECT_EQ(p, (Vector3{3, 4, 0}));
}

TEST_F(TweenTest, TimeScaleStopsScaledTweensOnly) {
    float scaled = 0, unscaled = 0;
    bool delayed = false;
    Tweens::Float(0, 1, 1, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    // SetUpdate(true) puts the tween on unscaled time, as the last argument of DelayedCall does
    // below.
    Tweens::Float(0, 1, 1, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUpdate(true);
    Tweens::DelayedCall(
        0.5f, [&] { delayed = true; }, true);
    Run(0.2f);
    Time::SetTimeScale(0);
    // The frozen value, about 0.2, is the reference for both later checks of the scaled tween.
    const float frozen = scaled;
    Run(0.5f);
    EXPECT_FLOAT_EQ(scaled, frozen);
    // 0.2 s before the stop and 0.5 s during it both count for the unscaled tween.
    EXPECT_NEAR(unscaled, 0.7f, 0.05f);
    EXPECT_TRUE(delayed);
    Time::SetTimeScale(1);
    Run(0.3f);
    // The scaled tween goes on from where it stood; had it caught up the frozen 0.5 s, it would
    // already be at 1.
    EXPECT_NEAR(scaled, frozen + 0.3f, 0.05f);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    float x = 0;
    Tween t = Tweens::Float(0, 1, 1, [&](float v) { x = v; }).SetEase(Ease::Linear);
    Run(0.3f);
    t.Pause();
    // A paused tween stays active, so IsActive alone does not tell whether it is moving.
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsActive());
    const float held = x;
    Run(1.f);
    EXPECT_FLOAT_EQ(x, held);
    t.Play();
    Run(0.35f);
    // If the paused second had counted, the tween would have ended instead of standing near 0.65.
    EXPECT_NEAR(x, held + 0.35f, 0.05f);
    Run(0.5f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, RestartAndKeptCompletedTweens) {
    float x = 0;
    int completes = 0;
    // SetAutoKill(false) keeps the finished tween so that it can be restarted; it then stays
    // active until it is killed.
    Tween t = Tweens::Float(2, 4, 0.5f, [&](float v) { x = v; }).SetAutoKill(false).OnComplete([&] {
        ++completes;
    });
    Run(1.f);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_TRUE(t.IsActive());
    EXPECT_FLOAT_EQ(x, 4.f);
    t.Restart();
    // Restart writes the start value at once, before the next frame.
    EXPECT_FLOAT_EQ(x, 2.f);
    EXPECT_FALSE(t.IsComplete());
    Run(1.f);
    // Each run to the end calls OnComplete again.
    EXPECT_EQ(completes, 2);
    t.Kill();
    // Once killed, the handle no longer remembers that its tween had completed.
    EXPECT_FALSE(t.IsComplete());
}

TEST_F(TweenTest, StartValueIsReadAfterTheDelay) {
    float x = 0;
    Tween t =
        Tweens::To([&] { return x; }, [&](float v) { x = v; }, 10.f, 1.f).SetDelay(1.f).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_FLOAT_EQ(x, 0.f); // nothing written during the delay
    x = 6;
    Run(1.f);
    // Of the 1.5 s run, 1 s was delay, so half the way from 6 to 10 is done: 8. A start value read
    // at creation would give 5.
    EXPECT_NEAR(x, 8.f, 0.1f);
    // Elapsed does not count the delay.
    EXPECT_NEAR(t.Elapsed(), 0.5f, Dt);
}

TEST_F(TweenTest, LinkedTweenDiesWithItsObjectWithoutTouchingIt) {
    GameObject* go = runtime.GetScene().CreateGameObject("toy");
    auto* holder = go->AddComponent<Holder>();
    int touched = 0, callbacks = 0;
    // To gets only two lambdas and cannot know which object they use, so it needs SetLink. Move
    // and ShakePosition receive a Transform and must end with its object without that call.
    Tween own = Tweens::To([holder] { return holder->value; },
                           [holder, &touched](float v) {
                               holder->value = v;
                               ++touched;
                           },
                           1.f, 2.f)
                    .SetLink(go)
                    .OnComplete([&] { ++callbacks; })
                    .OnKill([&] { ++callbacks; });
    Tween move = Tweens::Move(go->GetTransform(), {5, 5, 0}, 2.f).OnUpdate([&] { ++touched; });
    Tween shake = Tweens::ShakePosition(go->GetTransform(), 2.f, 1.f).SetLoops(-1);
    Run(0.5f);
    EXPECT_GT(touched, 0);
    Weak<GameObject> weak(go);
    runtime.GetScene().Destroy(go);
    runtime.Frame(Dt); // still alive during this frame; gone at its end
    ASSERT_FALSE(weak);
    // Cleared after the frame of destruction, in which the tweens may still have written; from
    // here on any write is an error.
    touched = 0;
    Run(3.f); // a touch would be a use after free, caught by the address sanitizer
    EXPECT_EQ(touched, 0);
    // Losing the linked object runs neither OnComplete nor OnKill, unlike an explicit Kill.
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(own.IsActive());
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(shake.IsActive());
    // Completing would normally write the end value, here into a freed component; the dead handle
    // must prevent that.
    own.Complete();
    move.Kill(true);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, LinkedTweenKeepsRunningWhileItsObjectIsInactive) {
    GameObject* go = runtime.GetScene().CreateGameObject("bar");
    Tween t = Tweens::LocalMoveY(go->GetTransform(), 3.f, 1.f);
    go->SetActive(false);
    Run(1.1f);
    // Only the destruction of the object ends its tweens. While it is inactive they still move its
    // transform and finish on time.
    EXPECT_FLOAT_EQ(go->GetTransform()->LocalPosition().y, 3.f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillByTargetAndKillAll) {
    GameObject* a = runtime.GetScene().CreateGameObject("a");
    GameObject* b = runtime.GetScene().CreateGameObject("b");
    int completes = 0;
    Tweens::Scale(a->GetTransform(), 2.f, 1.f).OnComplete([&] { ++completes; });
    Tweens::MoveX(a->GetTransform(), 2.f, 1.f);
    Tween other = Tweens::MoveX(b->GetTransform(), 2.f, 1.f);
    // Belongs to no object, so Kill by target must pass it over while KillAll must catch it.
    Tween free = Tweens::Float(0, 1, 1, [](float) {});
    // The tweens were given a's Transform but are found through its GameObject. The result is the
    // number killed.
    EXPECT_EQ(Tweens::Kill(a, true), 2);
    EXPECT_EQ(completes, 1);
    // With true the tweens jump to their ends, so the scale is 2 on all axes although no frame has
    // run.
    EXPECT_EQ(a->GetTransform()->LocalScale(), (Vector3{2, 2, 2}));
    EXPECT_TRUE(other.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 2u);
    Tweens::KillAll();
    EXPECT_FALSE(other.IsActive());
    EXPECT_FALSE(free.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    ScopedLogCapture log;
    float other = 0;
    int updates = 0;
    // Both the setter and the update callback of this tween throw, on each frame it runs.
    Tween bad = Tweens::Float(0, 1, 1, [](float) { throw std::runtime_error("setter broke"); });
    bad.OnUpdate([&] {
        ++updates;
        throw std::logic_error("update broke");
    });
    Tweens::Float(0, 1, 0.5f, [&](float v) { other = v; });
    Tweens::DelayedCall(0.1f, [] { throw std::runtime_error("call broke"); });
    Run(0.6f);
    // The exceptions stay with their own tween: one made after it still reaches its end.
    EXPECT_FLOAT_EQ(other, 1.f);
    // 0.6 s is 36 frames. A tween dropped at its first exception, or whose update was skipped
    // after the setter threw, would not get past 10.
    EXPECT_GT(updates, 10);
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "Tween callback runtime_error - setter broke"));
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "update broke"));
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "call broke"));
    Run(0.5f);
    // In spite of the exceptions the tween keeps its time and ends after 1 s.
    EXPECT_FALSE(bad.IsActive());
}

TEST_F(TweenTest, TweensMadeAndKilledInsideCallbacks) {
    float first = 0, second = 0;
    // Declared ahead of the lambdas that use them, since the callbacks assign to or kill through
    // these handles by reference.
    Tween chained;
    Tween self;
    int selfUpdates = 0;
    Tweens::Float(0, 1, 0.2f, [&](float v) { first = v; }).OnComplete([&] {
        // Makes a tween while the runtime is in the middle of updating tweens.
        chained = Tweens::Float(0, 1, 0.2f, [&](float v) { second = v; });
    });
    self = Tweens::Float(0, 1, 1, [](float) {}).SetLoops(-1);
    self.OnUpdate([&] {
        ++selfUpdates;
        // A kill from the tween's own update must hold for the frames that follow, so the counter
        // stops at 1.
        self.Kill();
        self.OnUpdate(nullptr); // replacing a callback while it runs is fine too
    });
    Run(0.25f);
    EXPECT_FLOAT_EQ(first, 1.f);
    EXPECT_TRUE(chained.IsActive());
    // 0.5 s in total covers both 0.2 s tweens, the second having begun only when the first ended.
    Run(0.25f);
    EXPECT_FLOAT_EQ(second, 1.f);
    EXPECT_EQ(selfUpdates, 1);
    EXPECT_FALSE(self.IsActive());
}

TEST_F(TweenTest, CallbackHoldingItsOwnHandleIsFreed) {
    // The leak checker catches a cycle if ended tweens keep their callbacks.
    Tween t = Tweens::Float(0, 1, 0.1f, [](float) {});
    // The callback stored in the tween holds a handle to that same tween, which makes the possible
    // cycle.
    t.OnComplete([t] { (void)t.IsActive(); });
    auto shared = std::make_shared<int>(5);
    Tween endless = Tweens::Float(0, 1, 0.1f, [shared](float) {}).SetLoops(-1);
    Run(0.2f);
    // The local variable and the copy inside the setter; the use count shows how long the tween
    // holds its callbacks.
    EXPECT_EQ(shared.use_count(), 2);
    endless.Kill();
    // One frame is allowed for the killed tween to let go of its setter.
    Run(Dt);
    EXPECT_EQ(shared.use_count(), 1);
}

TEST_F(TweenTest, EndlessCompleteFinishesTheCurrentCycle) {
    float x = 0;
    int completes = 0;
    Tween t = Tweens::Float(0, 1, 1, [&](float v) { x = v; }).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
        ++completes;
    });
    Run(1.5f); // in the backward cycle
    t.Complete();
    // An endless tween has no last cycle, so Complete goes to the end of the current one. That
    // cycle runs backward and ends at 0, not 1.
    EXPECT_FLOAT_EQ(x, 0.f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, RotationGoesTheShortWayUnlessAskedNot) {
    GameObject* go = runtime.GetScene().CreateGameObject("icon");
    Transform* t = go->GetTransform();
    t->SetLocalEulerAngles({0, 0, 350});
    float farthest = 0;
    Tweens::LocalRotate(t, {0, 0, 10}, 1).OnUpdate([&] {
        float z = t->LocalEulerAngles().z;
        // Measures the distance from the start angle. The short way from 350 to 10 is 20 degrees
        // up; the long way would reach 340.
        farthest = std::max(farthest, std::fabs(z - 350.f));
    });
    Run(1.1f);
    EXPECT_NEAR(t->LocalEulerAngles().z, 370.f, 1e-3f); // same angle as 10
    EXPECT_LE(farthest, 20.01f);
    // FastBeyond360 takes the target as written. From 370 to 730 is one full turn, which the short
    // way would reduce to no motion at all.
    Tweens::LocalRotate(t, {0, 0, 370 + 360}, 1, RotateMode::FastBeyond360);
    Run(1.1f);
    EXPECT_NEAR(t->LocalEulerAngles().z, 730.f, 1e-3f);
}

TEST_F(TweenTest, PunchAndShakeReturnToTheStart) {
    GameObject* go = runtime.GetScene().CreateGameObject("claw");
    Transform* t = go->GetTransform();
    t->SetLocalPosition({2, 3, 0});
    // The start values lie on the far sides of 2, so the first update replaces both.
    float maxX = 0, minX = 10;
    Tweens::PunchPosition(t, {1, 0, 0}, 0.2f, 15, 1).OnUpdate([&] {
        maxX = std::max(maxX, t->LocalPosition().x);
        minX = std::min(minX, t->LocalPosition().x);
    });
    Run(0.3f);
    // Compared exactly: the punch must leave no rounding error behind in the position.
    EXPECT_EQ(t->LocalPosition(), (Vector3{2, 3, 0}));
    EXPECT_GT(maxX, 2.3f);
    // The swing may not go beyond the start plus the punch, 2 + 1 = 3.
    EXPECT_LE(maxX, 3.f);
    EXPECT_LT(minX, 2.f); // elasticity 1 swings past the start

    float farthest = 0;
    bool moved = false;
    Tweens::ShakeRotation(t, 2.f, Vector3{0, 0, 10}, 10, 90).OnUpdate([&] {
        Vector3 e = t->LocalEulerAngles();
        // Without this flag a shake that did nothing would pass the limit and the final check.
        moved |= e.z != 0;
        farthest = std::max(farthest, std::fabs(e.z));
        // The strength on x is 0, so that axis must not move at all.
        EXPECT_EQ(e.x, 0.f);
    });
    Run(2.1f);
    EXPECT_TRUE(moved);
    EXPECT_LE(farthest, 10.001f);
    EXPECT_EQ(t->LocalEulerAngles(), Vector3{});
}

TEST_F(TweenTest, ColorAndVectorOverloads) {
    Color c = Color::Black();
    Vector2 v{0, 0};
    Tweens::To([&] { return c; }, [&](Color x) { c = x; }, Color{1, 0.5f, 0, 0}, 0.5f);
    Tweens::To([&] { return v; }, [&](Vector2 x) { v = x; }, Vector2{-2, 4}, 0.5f);
    Run(0.6f);
    // The components have different targets, so a mixed-up pair would be noticed.
    EXPECT_EQ(c, (Color{1, 0.5f, 0, 0}));
    EXPECT_EQ(v, (Vector2{-2, 4}));
}

TEST(TweenRuntimeTest, WithoutRuntimeNothingIsMadeAndHandlesOutliveTheirRuntime) {
    ScopedLogCapture log;
    // No Runtime exists here, so the factory logs an error and returns an empty handle.
    Tween none = Tweens::Float(0, 1, 1, [](float) {});
    EXPECT_FALSE(none.IsActive());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "no runtime"));
    EXPECT_EQ(Tweens::ActiveCount(), 0u);

    int kills = 0;
    // Lives outside the block so that it outlasts the runtime that owns its tween.
    Tween kept;
    {
        Runtime runtime;
        kept = Tweens::Float(0, 1, 1, [](float) {}).OnKill([&] { ++kills; });
        runtime.Frame(Dt);
        EXPECT_TRUE(kept.IsActive());
    }
    EXPECT_FALSE(kept.IsActive());
    kept.Kill(true);
    kept.Restart();
    // The end of the runtime drops its tweens without calling OnKill, and later calls on the
    // handle do not call it either.
    EXPECT_EQ(kills, 0);
}

namespace {
// The tween is taken by value so that the coroutine keeps its own copy while suspended, even when
// the caller passes a temporary. The log is a pointer, so the caller's vector must outlive the
// wait.
Coroutine AwaitTween(Tween tween, std::vector<std::string>* log) {
    log->push_back("waiting");
    co_await tween.WaitForCompletion();
    log->push_back("resumed");
}
// Empty because the test needs only a component on which to call StartCoroutine.
struct Waiter : Component {};
} // namespace

TEST_F(TweenTest, CoroutineAwaitsCompletionOrKill) {
    GameObject* go = runtime.GetScene().CreateGameObject("waiter");
    auto* waiter = go->AddComponent<Waiter>();
    std::vector<std::string> log;
    Tween done = Tweens::Float(0, 1, 0.5f, [](float) {});
    waiter->StartCoroutine(AwaitTween(done, &log));
    Run(0.4f);
    // At 0.4 s of 0.5 s the coroutine is still suspended.
    EXPECT_EQ(log, (std::vector<std::string>{"waiting"}));
    Run(0.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"waiting", "resumed"}));

    log.clear();
    Tween killed = Tweens::Float(0, 1, 5, [](float) {});
    waiter->StartCoroutine(AwaitTween(killed, &log));
    Run(0.1f);
    killed.Kill();
    Run(Dt);
    // A kill wakes the waiting coroutine just as completion does, within a frame; the 5 s tween
    // could not have ended by itself after 0.1 s.
    EXPECT_EQ(log, (std::vector<std::string>{"waiting", "resumed"}));

    log.clear();
    waiter->StartCoroutine(AwaitTween(Tween{}, &log)); // an empty handle does not wait
    // No frame has run since the start, so StartCoroutine itself ran the body to its end.
    EXPECT_EQ(log, (std::vector<std::string>{"waiting", "resumed"}));
}
