/*
 * Checks how the game starts: the order and pace of the start-up steps, the depth and camera
 * before a dive, a setting kept across a restart, and the number of objects a very deep shaft
 * makes. The tests choose their own starting point, from a bare runtime through a scene that has
 * run no frame to a fully started game.
 */
#include <vector>

#include "core/BlockController.h"
#include "core/Claw.h"
#include "economy/UpgradeController.h"
#include "engine/core/Time.h"
#include "engine/input/Haptics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "scene/SceneFixture.h"
#include "ui/SettingsUI.h"
#include "ui/UIController.h"

using namespace Plushko;

// Nothing is built in SetUp, so a test can subscribe before the first frame or make a harness of
// its own. The data folder is still created and removed by the base fixture.
class Startup : public PlushkoTest::SceneFixture {
protected:
    bool StartsInSetUp() const override { return false; }
};

TEST_F(Startup, AccessorsAreNullWithoutCore) {
    Engine::ProcessState::ResetAll();
    Engine::Runtime runtime;
    EXPECT_EQ(Core::UI(), nullptr);
    EXPECT_EQ(Core::Upgrades(), nullptr);
    EXPECT_EQ(Core::Toys(), nullptr);
    EXPECT_EQ(Core::Blocks(), nullptr);
    EXPECT_EQ(Core::Claw(), nullptr);
    EXPECT_EQ(Core::Bonus(), nullptr);
}

TEST_F(Startup, StepsRunInOrderOnePerFrameAndTheFirstIdleFollowsTheClaw) {
    Build();
    std::vector<std::pair<int, uint64_t>> steps;
    // Build runs no frame, so this subscription is in place before step 0; after Start the steps
    // would already be over.
    objects.core->StartupStepDone.Subscribe([&](int step) {
        steps.push_back({step, Engine::Time::FrameCount()});
    });
    // The session's first idle needs the claw's Init and comes before the machine's lights start.
    bool clawReadyAtIdle = false;
    objects.session->SessionIdle.Subscribe([&] { clawReadyAtIdle = objects.claw->Collider() != nullptr; });
    // The ten steps end on frame 9 (steps 0 and 1 on frame 1, step 2 on frame 2, step 9 on frame
    // 9), so twelve frames leave three to spare.
    for (int i = 0; i < 12; ++i)
        Frame();
    EXPECT_TRUE(objects.core->IsStarted()) << objects.core->StartupStepsDone();
    ASSERT_EQ(steps.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(steps[static_cast<size_t>(i)].first, i);
        // Step 0 and step 1 share the first frame (step 1 at its end); one step per frame after that.
        EXPECT_EQ(steps[static_cast<size_t>(i)].second, static_cast<uint64_t>(i == 0 ? 1 : i));
    }
    EXPECT_TRUE(clawReadyAtIdle);
    EXPECT_TRUE(objects.upgrades->IsInitialized());
    EXPECT_EQ(Core::Claw(), objects.claw);
    EXPECT_EQ(Core::UI(), objects.ui);
    EXPECT_EQ(Engine::Application::TargetFrameRate(), Core::TargetFrameRate);
}

TEST_F(Startup, PhysicsStepsBeforeAnyDiveKeepDepthAndCameraAtTheTop) {
    Build();
    for (int i = 0; i < 5; ++i)
        Frame(); // still starting up, physics already stepping
    EXPECT_FLOAT_EQ(objects.core->Depth(), 0);
    EXPECT_FLOAT_EQ(objects.camera->GetTransform()->Position().y, 0);
    // 34.2 units down at 3.42 a metre is a depth of 10. The frame that follows lets the depth and
    // the camera take up the new place.
    objects.claw->CalculateClawPos(-34.2f);
    Frame();
    EXPECT_NEAR(objects.core->Depth(), 10, 1e-5);
    EXPECT_FLOAT_EQ(objects.camera->GetTransform()->Position().y, -34.2f);
}

TEST_F(Startup, TheVibrationSwitchSurvivesARestart) {
    Start();
    EXPECT_TRUE(Engine::Haptics::IsEnabled()); // nothing stored yet: on
    ToMainScreen();
    objects.ui->SettingsUi()->Show();
    objects.ui->SettingsUi()->MuteVibro();
    // Without this the check after the restart could pass on a switch that was never turned off.
    ASSERT_FALSE(Engine::Haptics::IsEnabled());
    Restart();
    EXPECT_FALSE(Engine::Haptics::IsEnabled());
    // The restart built a new scene and filled objects again, so the settings screen has to be
    // fetched anew; a pointer taken earlier would belong to the old scene.
    auto* settings = objects.ui->SettingsUi();
    settings->Show();
    EXPECT_FALSE(settings->IsVibro());
    EXPECT_EQ(settings->_imageVibroButton->GetSprite(), settings->_vibroOff);
}

TEST_F(Startup, ATenThousandBlockShaftStartsWithWhatTheShippedOneMakes) {
    struct Made {
        size_t objects = 0;
        int blocks = 0;
    };
    // Runs one whole game and returns its counts; a block count of 0 keeps the number in the
    // content file. The harness is local, so the first game is gone before the second starts, and
    // separate data folders keep the saves of one out of the other.
    auto start = [&](int blockCount) {
        PlushkoTest::Harness::Config config;
        config.dataDir = (dataDir / std::to_string(blockCount)).string();
        config.seed = 7;
        config.build = [blockCount](Engine::Scene& scene) {
            auto result =
                ContentLoader::LoadFile(std::string(PLUSHKO_SOURCE_DIR) + "/assets/content/plushko.json");
            if (!result.Ok()) return false;
            ContentConfig content = *result.config;
            if (blockCount > 0) content.shaft.blockCount = blockCount;
            BuildGameScene(scene, content);
            return true;
        };
        PlushkoTest::Harness game(config);
        EXPECT_TRUE(game.Started());
        game.RunFrames(30); // past the start-up steps and the first idle
        return Made{game.Scene().ObjectCount(), Core::Blocks() ? Core::Blocks()->BlockCount() : 0};
    };
    const Made shipped = start(0);
    const Made deep = start(ContentLoader::MaxBlocks);
    EXPECT_EQ(deep.blocks, ContentLoader::MaxBlocks);
    // Guards the comparison below: equal object counts mean something only if the two shafts
    // differ in length.
    EXPECT_LT(shipped.blocks, deep.blocks);
    // No dive reaches past the shipped shaft's made part: the rest of the long one is not made.
    EXPECT_EQ(deep.objects, shipped.objects);
}
