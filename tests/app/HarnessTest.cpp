// The integration harness: frames, fingers and in-process restarts with process state reset.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "support/Harness.h"

namespace {
int gProcessCounter = 0;
// Registered once for the process. Without it Restart would leave the count at 1 and the second
// Awake would make it 2.
Engine::ProcessReset gReset([] { gProcessCounter = 0; });

struct Counter : Engine::Component {
    int updates = 0;
    int quits = 0;
    bool sawPress = false;
    void Awake() override { ++gProcessCounter; }
    void Update() override {
        ++updates;
        // Latched, because the test looks only after Tap has returned, when the pointer is up
        // again.
        if (Engine::Input::GetPointer().pressedThisFrame) sawPress = true;
    }
    void OnApplicationQuit() override { ++quits; }
};

// The name depends only on the process id, so both tests share one folder. Each call also empties
// it, even when it is made just to compare a path.
std::string Dir() {
    auto d = std::filesystem::temp_directory_path() / ("plushko-harness-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    return d.string();
}
} // namespace

TEST(Harness, RunsFramesAndSecondsAndDeliversTheFinger) {
    Counter* counter = nullptr;
    PlushkoTest::Harness h({Dir(),
                            0.02f,
                            7,
                            std::nullopt,
                            [&](Engine::Scene& s) {
                                counter = s.CreateGameObject("Counter")->AddComponent<Counter>();
                                return true;
                            },
                            std::nullopt,
                            "",
                            "",
                            {}});
    ASSERT_TRUE(h.Started());
    h.RunFrames(3);
    // Exactly three: starting the harness runs no update of its own.
    EXPECT_EQ(counter->updates, 3);
    h.RunSeconds(1.0);
    // One second at a step of 0.02 is 50 frames, on top of the 3 already run; 53 steps of 0.02
    // give the 1.06 below.
    EXPECT_EQ(counter->updates, 53);
    EXPECT_NEAR(Engine::Time::UnscaledTimeSinceStart(), 1.06, 1e-4);
    h.Tap({100, 100});
    EXPECT_TRUE(counter->sawPress);
    EXPECT_FALSE(Engine::Input::GetPointer().down);
    EXPECT_EQ(Engine::Application::PersistentDataPath(), Dir());
}

TEST(Harness, RestartRunsQuitHandlersResetsProcessStateAndRebuilds) {
    std::vector<Counter*> built;
    PlushkoTest::Harness h({Dir(),
                            1.f / 60,
                            42,
                            std::nullopt,
                            [&](Engine::Scene& s) {
                                // Runs at every start, so after a restart the earlier entries
                                // point to components that are gone.
                                built.push_back(s.CreateGameObject("Counter")->AddComponent<Counter>());
                                return true;
                            },
                            std::nullopt,
                            "",
                            "",
                            {}});
    // Drawn before any frame runs, the same point at which the draw after the restart is taken.
    float first = Engine::Random::Value();
    EXPECT_EQ(gProcessCounter, 1);
    Counter* before = built.back();
    Engine::Weak<Counter> weak(before);
    h.RunFrames(2);
    int quitsSeen = 0;
    // The count has to be copied out here, while the old component still exists. Seeing 1 also
    // means its own quit handler ran before this subscriber.
    h.Runtime().ApplicationQuitting().Subscribe([&] { quitsSeen = before->quits; });
    h.Restart();
    EXPECT_EQ(quitsSeen, 1);       // quit handlers ran before the old scene went away
    EXPECT_FALSE(weak);            // ... and it went away
    EXPECT_EQ(built.size(), 2u);   // the scene was built again
    EXPECT_EQ(gProcessCounter, 1); // process-wide values start fresh
    EXPECT_EQ(Engine::Time::FrameCount(), 0u);
    EXPECT_EQ(Engine::Random::Value(), first); // the same seed replays the same draws
}
