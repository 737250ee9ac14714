#pragma once
// Runs the real authored scene headless: a fresh program state, a temporary data folder, frames at a
// fixed step, and a finger to put down.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/Claw.h"
#include "core/Core.h"
#include "core/SessionController.h"
#include "core/Toy.h"
#include "core/ToyController.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "scene/ContentLoader.h"
#include "scene/GameScene.h"
#include "support/Harness.h"

namespace PlushkoTest {

class SceneFixture : public ::testing::Test {
protected:
    static constexpr float Dt = 1.f / 60.f;

    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() /
                  ("plushko-scene-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        if (StartsInSetUp()) Start();
    }
    virtual bool StartsInSetUp() const { return true; }
    void TearDown() override {
        Stop();
        std::filesystem::remove_all(dataDir);
    }

    // A program start on the same data folder.
    void Start(uint64_t seed = 7) {
        Build(seed);
        for (int i = 0; i < 30 && !objects.core->IsStarted(); ++i)
            Frame();
        ASSERT_TRUE(objects.core->IsStarted());
        RunSeconds(0.3); // the launch cover fades out
    }
    // The scene as the program builds it, before its first frame: the common harness with the
    // designer's content file, keeping hold of the objects it built.
    void Build(uint64_t seed = 7) {
        harness.reset();
        Harness::Config config;
        config.dataDir = dataDir.string();
        config.dt = Dt;
        config.seed = seed;
        config.build = [this](Engine::Scene& scene) {
            auto result = Plushko::ContentLoader::LoadFile(std::string(PLUSHKO_SOURCE_DIR) +
                                                           "/assets/content/plushko.json");
            if (!result.Ok()) return false;
            content = *result.config;
            objects = Plushko::BuildGameScene(scene, content);
            return true;
        };
        harness = std::make_unique<Harness>(std::move(config));
        ASSERT_TRUE(harness->Started());
    }
    void Stop() { harness.reset(); }
    void Restart() {
        Stop();
        Start();
    }

    void Frame() { harness->RunFrames(1); }
    void RunSeconds(double seconds) {
        for (double t = 0; t < seconds; t += Dt)
            Frame();
    }
    // Runs until the predicate holds or the time is up; answers whether it held.
    template <typename Pred> bool RunUntil(Pred pred, double maxSeconds) {
        for (double t = 0; t < maxSeconds; t += Dt) {
            if (pred()) return true;
            Frame();
        }
        return pred();
    }

    // The middle of the play field, clear of the screens' buttons.
    static Engine::Vector2 PlayPoint() { return {540, 1000}; }
    void FingerDown(Engine::Vector2 at = PlayPoint()) { Engine::Input::SetPointer(true, at); }
    void FingerMove(Engine::Vector2 at) { Engine::Input::MovePointer(at); }
    void FingerUp(Engine::Vector2 at = PlayPoint()) { Engine::Input::SetPointer(false, at); }

    // A touch that sends the claw down from idle.
    void StartDive() {
        FingerDown();
        Frame();
        Frame();
        FingerUp();
        Frame();
    }

    // Closes whatever the first idle opened (daily bonus, offline earnings) by showing the main screen.
    void ToMainScreen();
    // No first-dive tutorial: it would stop time at the bottom of the dive.
    static void SkipTutorial();
    // A toy of the block a few metres above the claw, placed right in its way.
    Plushko::Toy* PlaceToyAboveClaw(Plushko::ToyType type, int metresAbove = 2);
    // Keeps a placed toy on the claw's line until it is caught or the time is up.
    bool HoldInPathUntilCaught(Plushko::Toy* toy, double maxSeconds);

    Plushko::SessionController::SessionState State() const { return objects.session->CurrentSessionState(); }
    Plushko::Claw::ClawState ClawState() const { return objects.claw->State(); }

    std::filesystem::path dataDir;
    std::unique_ptr<Harness> harness;
    Plushko::ContentConfig content;
    Plushko::GameSceneObjects objects;
};

} // namespace PlushkoTest
