/*
 * Runs coroutines, waits and small helpers on a headless runtime, with time stepped by hand
 * through Frames. Routines started through CoroutineHandler land on one of two runners: an agent
 * on the persistent ServiceContainer object, or a runner on a CoroutineOnScene object that is lost
 * when the scene unloads. Count serves as the probe, its counter showing how often a routine has
 * run. The later tests need no routines and check exception wrapping, the camera aspect, clip
 * lengths and random booleans.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "audio/CatchedException.h"
#include "audio/CoroutineHandler.h"
#include "audio/ScreenShotTaker.h"
#include "audio/ServiceContainer.h"
#include "audio/Utils.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"

namespace {
using namespace Velvetine::Audio;
using Engine::LogLevel;

class RunnersTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine::Runtime> runtime;
    Engine::ScopedLogCapture log;

    void SetUp() override {
        Engine::ProcessState::ResetAll();
        Engine::Application::SetHeadless(true);
        runtime = std::make_unique<Engine::Runtime>();
    }
    void TearDown() override {
        runtime.reset();
        Engine::ProcessState::ResetAll();
    }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i)
            runtime->Frame(dt);
    }
    // Looks at root objects only, so a child with the same name is not counted.
    size_t Named(const char* name) {
        size_t n = 0;
        for (auto* root : runtime->GetScene().RootObjects())
            n += root->Name() == name ? 1 : 0;
        return n;
    }
    // Counts before it first waits, so a start alone already gives 1 and each later frame adds
    // one. The counter is held by pointer and must outlive the last frame that runs the routine.
    static Engine::Coroutine Count(int* counter) {
        for (;;) {
            ++*counter;
            co_await Engine::WaitForNextFrame{};
        }
    }
};

TEST_F(RunnersTest, TheFirstStartsMakeOneHolderAndOneAgentThatOutliveScenes) {
    int a = 0, b = 0;
    auto first = CoroutineHandler::Start(Count(&a));
    auto second = CoroutineHandler::Start(Count(&b));
    EXPECT_EQ(Named("ServiceContainer"), 1u);
    EXPECT_EQ(ServiceContainer::gameObject()->GetComponents<CoroutineHandler>().size(), 1u);
    EXPECT_TRUE(runtime->GetScene().IsPersistent(ServiceContainer::gameObject()));

    runtime->UnloadScene();
    Frames(3);
    // One count from the start itself and three from the frames after the unload.
    EXPECT_EQ(a, 4) << "routines on the agent survive a scene change";
    EXPECT_EQ(b, 4);

    // A destroyed agent is replaced on the same holder by the next start.
    Engine::GameObject* holder = ServiceContainer::gameObject();
    runtime->GetScene().DestroyImmediate(CoroutineHandler::Agent());
    EXPECT_FALSE(CoroutineHandler::HasAgent());
    CoroutineHandler::Start(Count(&a));
    EXPECT_TRUE(CoroutineHandler::HasAgent());
    EXPECT_EQ(ServiceContainer::gameObject(), holder);

    // A second agent added by hand removes itself.
    holder->AddComponent<CoroutineHandler>();
    // The extra agent is looked for only after a frame, which gives it the chance to remove
    // itself.
    runtime->Frame(0.1f);
    EXPECT_EQ(holder->GetComponents<CoroutineHandler>().size(), 1u);
}

TEST_F(RunnersTest, TheSceneRunnerGoesWithItsScene) {
    int onScene = 0;
    CoroutineHandler::StartOnScene(Count(&onScene));
    EXPECT_EQ(Named("CoroutineOnScene"), 1u);
    EXPECT_FALSE(runtime->GetScene().IsPersistent(runtime->GetScene().Find("CoroutineOnScene")));
    runtime->UnloadScene();
    EXPECT_EQ(CoroutineHandler::SceneRunner(), nullptr);
    Frames(2);
    // Only the count made at the start: the two frames after the unload no longer reach the
    // routine.
    EXPECT_EQ(onScene, 1);
    CoroutineHandler::StartOnScene(Count(&onScene));
    EXPECT_EQ(Named("CoroutineOnScene"), 1u);
}

TEST_F(RunnersTest, StopReachesOnlyTheRunnerThatOwnsTheRoutine) {
    int persistent = 0, scene = 0, other = 0;
    auto onAgent = CoroutineHandler::Start(Count(&persistent));
    auto onScene = CoroutineHandler::StartOnScene(Count(&scene));
    // Has the same type as the handler's own scene runner but was made by hand, so the handler
    // does not know its routines.
    auto* stranger =
        runtime->GetScene().CreateGameObject("Stranger")->AddComponent<CoroutineHandler::ForThisScene>();
    auto foreign = stranger->StartCoroutine(Count(&other));

    // An empty handle is accepted and stops nothing.
    CoroutineHandler::Stop(Engine::CoroutineHandle{});
    CoroutineHandler::Stop(onAgent);
    EXPECT_FALSE(onAgent.IsRunning());
    EXPECT_TRUE(onScene.IsRunning());
    CoroutineHandler::Stop(foreign);
    EXPECT_TRUE(foreign.IsRunning()) << "not a routine of either runner";

    auto again = CoroutineHandler::Start(Count(&persistent));
    CoroutineHandler::Stop(onScene);
    EXPECT_FALSE(onScene.IsRunning());
    EXPECT_TRUE(again.IsRunning());
    CoroutineHandler::StartOnScene(Count(&scene));
    CoroutineHandler::StopAllOnScene();
    Frames(1);
    // Each of the two scene routines counted once when started. Both were stopped before the
    // frame, so it adds nothing.
    EXPECT_EQ(scene, 2);
}

TEST_F(RunnersTest, AWaitCallsBackOnceOrEveryTimeUntilStopped) {
    bool ready = false;
    int once = 0, repeated = 0;
    // The last argument decides whether the wait repeats: false here gives one call, while true
    // below gives one per frame as long as the condition holds.
    CoroutineHandler::Start(
        Instruction::Until([&] { return ready; }), [&] { ++once; }, false, false);
    auto repeating = CoroutineHandler::Start(
        Instruction::Until([&] { return ready; }), [&] { ++repeated; }, true, true);
    Frames(3);
    EXPECT_EQ(once + repeated, 0);
    ready = true;
    Frames(3);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 3);
    // The condition is still true at this point, so only the stop can keep the count at 3.
    CoroutineHandler::Stop(repeating);
    Frames(3);
    EXPECT_EQ(repeated, 3);

    int timed = 0;
    CoroutineHandler::Start(
        Instruction::SecondsRealtime(0.25), [&] { ++timed; }, false, true);
    // A 0.25 s wait can end only on a frame, so it ends on the third, at 0.3 s. Ten frames
    // therefore call back on frames 3, 6 and 9, and the tenth is already part of a fourth wait.
    Frames(10);
    EXPECT_EQ(timed, 3) << "every 0.3 s of 0.1 s frames";

    auto wait = CoroutineHandler::InstructionCallback(
        Instruction::NextFrame(), [] {}, false);
    EXPECT_FALSE(wait->callAction) << "not started";
    // The wait is made first and run separately, and callAction turns true as soon as it is
    // started, with no frame in between. Reset puts it back to false.
    CoroutineHandler::Start(CoroutineHandler::Wait::Run(wait));
    EXPECT_TRUE(wait->callAction);
    wait->Reset();
    EXPECT_FALSE(wait->callAction);
}

TEST_F(RunnersTest, AThrowingCallbackIsLoggedAndTheWaitGoesOn) {
    int calls = 0;
    CoroutineHandler::Start(
        Instruction::NextFrame(),
        [&] {
            ++calls;
            throw std::runtime_error("callback failed");
        },
        true, true);
    // The throw is caught inside the repeating wait, so three frames give three calls and three
    // log entries instead of ending the routine at the first.
    Frames(3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(log->Count("CoroutineHandler.Wait runtime_error - callback failed"), 3u);
}

TEST_F(RunnersTest, TheHolderCannotBeDestroyedThroughTheAgent) {
    // Makes sure the holder exists before the attempt to destroy it.
    CoroutineHandler::CheckAgent();
    CoroutineHandler::Destroy(ServiceContainer::gameObject());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "It is impossible to destroy a service container!"));
    Frames(1);
    EXPECT_TRUE(ServiceContainer::Existing());

    auto* other = runtime->GetScene().CreateGameObject("Other");
    CoroutineHandler::Destroy(other, 0.25f);
    // The delay of 0.25 s has not run out at 0.2 s but has at 0.3 s.
    Frames(2);
    EXPECT_TRUE(runtime->GetScene().Find("Other"));
    Frames(1);
    EXPECT_FALSE(runtime->GetScene().Find("Other"));
}

TEST_F(RunnersTest, CaughtExceptionsCarryWhereTheyWereCaught) {
    const std::invalid_argument inner("bad value");
    CatchedException wrapped("Loading", inner);
    // The text is the place, the type name of the caught exception, then its message. Wrapping the
    // result again, as below, puts another place and type name in front.
    EXPECT_STREQ(wrapped.what(), "Loading invalid_argument - bad value");
    EXPECT_EQ(wrapped.StackTrace(), "\n^^^");
    wrapped.SetSource("loader");
    wrapped.Data()["file"] = "a.wav";
    CatchedException twice("Again", wrapped);
    EXPECT_EQ(twice.Message(), "Again CatchedException - Loading invalid_argument - bad value");
    // Each wrap adds one marker line to the trace, while the source and the data entries are
    // carried over from the inner exception.
    EXPECT_EQ(twice.StackTrace(), "\n^^^\n^^^");
    EXPECT_EQ(twice.Source(), "loader");
    EXPECT_EQ(twice.Data().at("file"), "a.wav");

    Utils::LogException(inner, "Somewhere");
    EXPECT_TRUE(
        log->Contains(LogLevel::Exception, "CatchedException - Somewhere invalid_argument - bad value"));
}

TEST_F(RunnersTest, TheAspectDeltaBlendsBetweenFourThirdsAndSixteenNinths) {
    EXPECT_EQ(Utils::GetAspectDelta(), 0.f) << "no camera";
    auto* go = runtime->GetScene().CreateGameObject("Main Camera");
    go->SetTag(Engine::Camera::MainCameraTag);
    auto* camera = go->AddComponent<Engine::Camera>();
    camera->SetAspect(1.5f);
    // The position of 1.5 between the bounds: (1.5 - 1.3333) / (1.7778 - 1.3333) = 0.1667 / 0.4444
    // = 0.375. Aspects outside the bounds are clamped, so 1.0 gives 0 and 3.0 gives 1.
    EXPECT_NEAR(Utils::GetAspectDelta(), 0.375f, 1e-5f);
    EXPECT_NEAR(Utils::GetAspectDelta(16.f / 9.f, 4.f / 3.f), 0.375f, 1e-5f) << "bounds in either order";
    camera->SetAspect(1.0f);
    EXPECT_EQ(Utils::GetAspectDelta(), 0.f);
    camera->SetAspect(3.0f);
    EXPECT_NEAR(Utils::GetAspectDelta(), 1.f, 1e-6f);
}

TEST_F(RunnersTest, SmallUtilities) {
    auto* go = runtime->GetScene().CreateGameObject("Claw");
    auto* animator = go->AddComponent<Engine::Animator>();
    Engine::AnimationClip open("open");
    open.length = 0.75f;
    animator->AddClip(open);
    EXPECT_FLOAT_EQ(Utils::GetClipLength(animator, "open"), 0.75f);
    // A missing clip gives length 0 and an error in the log, not an exception.
    EXPECT_EQ(Utils::GetClipLength(animator, "close"), 0.f);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Animator[Claw have no clip with name: close"));

    // The fixed seed makes the count repeatable; the limits leave 100 either side of the expected
    // 500.
    Engine::Random::InitState(3);
    int trues = 0;
    for (int i = 0; i < 1000; ++i)
        trues += Utils::RandomBool() ? 1 : 0;
    EXPECT_GT(trues, 400);
    EXPECT_LT(trues, 600);

    go->AddComponent<Velvetine::Utilities::ScreenShotTaker>();
    Frames(1);
    // The component is gone from its object after a single frame.
    EXPECT_EQ(go->GetComponent<Velvetine::Utilities::ScreenShotTaker>(), nullptr);
}

} // namespace
