/*
 * Plays dives in a running game scene and checks session state, claw, camera, blocks and steering.
 * SceneFixture supplies the scene through `objects` and moves time on with Frame, RunSeconds and
 * RunUntil. ToMainScreen has to come before StartDive, because a touch over another screen starts
 * nothing. A dive takes the claw from idle to rolling, down to the bought depth, then to catching
 * as it climbs, and ends with the session finished. Depth counts blocks, so world y is minus the
 * depth times the block height.
 */
#include <cmath>
#include <string>
#include <vector>

#include "core/BackgroundBlock.h"
#include "core/BlockController.h"
#include "economy/MoneyController.h"
#include "economy/UpgradeController.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "scene/SceneFixture.h"
#include "scene/SceneParts.h"
#include "services/StorageModule.h"
#include "ui/FinishUI.h"
#include "ui/MainUI.h"
#include "ui/ScoreUI.h"
#include "ui/UIController.h"

using namespace Plushko;
using PlushkoTest::SceneFixture;
using State = SessionController::SessionState;
using VelvetineCore::StorageModule;

TEST_F(SceneFixture, FirstStartIdlesWithTheGrantAndALaterStartPaysNothing) {
    EXPECT_EQ(State(), State::Idle);
    EXPECT_EQ(ClawState(), Claw::ClawState::idle);
    EXPECT_EQ(MoneyController::Money()->Value(), 80);
    EXPECT_EQ(StorageModule::GetValue<int>("first_session", 0), 1);
    EXPECT_FLOAT_EQ(objects.core->Depth(), 0);
    EXPECT_FLOAT_EQ(objects.camera->GetTransform()->Position().y, 0);
    // The stored first-session mark has to survive this restart: were it lost, the grant would be
    // paid again and the balance would rise above 80.
    Restart();
    EXPECT_EQ(MoneyController::Money()->Value(), 80);
    EXPECT_EQ(objects.session->SessionCounter(), 1);
}

TEST_F(SceneFixture, OnlyTheMainScreenLetsATouchStartADive) {
    // The first idle opened the daily bonus over the main screen.
    ASSERT_NE(objects.ui->CurrentGroup(), static_cast<UIGroup*>(objects.ui->MainScreen()));
    StartDive();
    EXPECT_EQ(ClawState(), Claw::ClawState::idle);
    EXPECT_EQ(State(), State::Idle);

    ToMainScreen();
    StartDive();
    EXPECT_EQ(ClawState(), Claw::ClawState::rolling);
    EXPECT_EQ(State(), State::Running);
    EXPECT_EQ(objects.session->SessionCounter(), 2); // exactly one dive
    EXPECT_EQ(objects.ui->CurrentGroup(), static_cast<UIGroup*>(objects.ui->ScoreScreen()));
}

TEST_F(SceneFixture, DiveToDepthTwentyEndsAtItsBlockAndTheClimbTakesAboutNineteenAndAHalfSeconds) {
    ASSERT_EQ(objects.upgrades->DepthUpgrade().Value(), 20);
    SkipTutorial();
    ToMainScreen();
    objects.toys->ResetAllAssignedToys(); // nothing to catch: the climb runs its whole length
    StartDive();
    RunSeconds(1.6);
    // Depth 20 is 20 blocks of 3.42 units, which puts the claw at -68.4. The depth and the camera
    // are compared with that same place.
    EXPECT_NEAR(objects.claw->NewClawPosY(), -68.4f, 0.01f);
    EXPECT_NEAR(objects.core->Depth(), 20, 0.01f);
    EXPECT_NEAR(objects.camera->GetTransform()->Position().y, -68.4f, 0.01f);

    ASSERT_TRUE(RunUntil([&] { return ClawState() == Claw::ClawState::catching; }, 1.0));
    const double climbStart = Engine::Time::TimeSinceStart();
    // The clock starts once the claw is catching, so the descent is not counted. At 3.5 units a
    // second, 68.4 units take about 19.54 s; the limit of 30 s only ends a climb that never
    // finishes.
    ASSERT_TRUE(RunUntil([&] { return !objects.claw->RollingUp().IsActive(); }, 30));
    EXPECT_NEAR(Engine::Time::TimeSinceStart() - climbStart, 68.4 / 3.5, 0.1);
    EXPECT_NEAR(objects.claw->NewClawPosY(), 0, 1e-4);

    // No toy caught: the collection shows its stage and finishes the session half a second later.
    ASSERT_TRUE(RunUntil([&] { return State() == State::Finished; }, 1.0));
    EXPECT_EQ(objects.ui->CurrentGroup(), static_cast<UIGroup*>(objects.ui->FinishScreen()));
}

TEST_F(SceneFixture, OnlyBlocksNearTheDepthAreActiveDuringADive) {
    SkipTutorial();
    ToMainScreen();
    StartDive();
    RunSeconds(3);
    const int step = objects.blocks->BlockEnableStep();
    const int depth = static_cast<int>(objects.core->Depth());
    int active = 0;
    for (auto* block : objects.blocks->Blocks()) {
        if (!block || !block->GetGameObject()->ActiveSelf()) continue; // null: never made
        ++active;
        // A block at depth 0 is counted in `active` but excused from the distance check.
        if (block->Depth() != 0) {
            EXPECT_LE(std::fabs(block->Depth() - objects.core->Depth()), step + 1);
        }
    }
    // A window of `step` blocks on both sides of the current one holds 2 * step + 1, and one more
    // is allowed. With a step of 5 that means at most 12 active blocks and at least 5.
    EXPECT_LE(active, 2 * step + 2);
    EXPECT_GE(active, step);
    EXPECT_TRUE(objects.blocks->Blocks()[static_cast<size_t>(depth)]->IsDressed());
}

TEST_F(SceneFixture, BlocksPastTheDeepestDiveAreMadeLikeTheOthersOnlyWhenAskedFor) {
    BlockController& blocks = *objects.blocks;
    const int eager = LevelBlockCount(content);
    const int last = blocks.BlockCount() - 1;
    // If both counts were equal, the loop over the unmade blocks below would have nothing to
    // check.
    ASSERT_LT(eager, blocks.BlockCount()) << "the shipped shaft is longer than the deepest dive reaches";
    // The window of the deepest dive stays within the level numbered at start.
    Upgrade& depth = objects.upgrades->DepthUpgrade();
    EXPECT_EQ(depth.GetValueAtLevel(depth.LevelCount() - 1), DeepestDiveDepth);
    blocks.EnableVisibleBlocks(static_cast<float>(DeepestDiveDepth));
    ASSERT_NE(blocks.Blocks()[static_cast<size_t>(DeepestDiveDepth)], nullptr);
    // Blocks() shows the stored pointers without making anything, so null here means not yet made.
    // Block(i), used next, makes a missing block.
    for (int i = eager; i < blocks.BlockCount(); ++i)
        EXPECT_EQ(blocks.Blocks()[static_cast<size_t>(i)], nullptr) << i;

    BackgroundBlock* made = blocks.Block(last);
    BackgroundBlock* early = blocks.Block(eager - 1);
    ASSERT_NE(made, nullptr);
    // Compares child names in order. It notices a missing, extra or reordered child, but not a
    // difference inside one.
    auto shape = [](BackgroundBlock* block) {
        std::vector<std::string> names;
        for (Engine::Transform* child : block->GetTransform()->Children())
            names.push_back(child->GetGameObject()->Name());
        return names;
    };
    EXPECT_EQ(shape(made), shape(early));
    EXPECT_EQ(made->GetGameObject()->Name(), "Block " + std::to_string(last));
    EXPECT_EQ(made->GetTransform()->Parent(), early->GetTransform()->Parent());
    EXPECT_FLOAT_EQ(made->GetTransform()->LocalPosition().y,
                    -SceneLayout::BlockHeight * static_cast<float>(last));
    EXPECT_EQ(made->Depth(), static_cast<float>(last));
    // Making a block must not show it: its toys are already spawned, but it stays inactive until
    // the visible window reaches it.
    EXPECT_FALSE(made->GetGameObject()->ActiveSelf());
    EXPECT_EQ(made->SpawnedToysList().size(), objects.toys->GetToysWithDepth(last).size());
    EXPECT_FALSE(made->SpawnedToysList().empty());
    // Asking again must give the same object; a second one would leave two blocks at one depth.
    EXPECT_EQ(blocks.Block(last), made);

    // Reached by the window after a return to idle: shown and filled like its neighbour.
    objects.session->IdleSession();
    blocks.EnableVisibleBlocks(static_cast<float>(last));
    EXPECT_TRUE(made->GetGameObject()->ActiveInHierarchy());
    EXPECT_NE(made->PlacedRound(), 0u);
    EXPECT_EQ(made->PlacedRound(), blocks.Block(last - 1)->PlacedRound());
}

TEST_F(SceneFixture, ADiveBelowTheBlocksMadeAtStartFindsItsBlocksMadeAndFilledOnTheWay) {
    BlockController& blocks = *objects.blocks;
    const int step = blocks.BlockEnableStep();
    for (int i = 0; i < blocks.BlockCount(); ++i)
        EXPECT_EQ(blocks.Blocks()[static_cast<size_t>(i)] != nullptr, i < StartBlockCount(content)) << i;
    Upgrade& depthUpgrade = objects.upgrades->DepthUpgrade();
    depthUpgrade.Level = 49;
    const int target = depthUpgrade.Value();
    // Keeps the whole range checked below beyond the blocks made at start. Otherwise the test
    // could pass on blocks that existed before the dive.
    ASSERT_GT(target, StartBlockCount(content) + 2 * step);
    SkipTutorial();
    ToMainScreen();
    StartDive();
    ASSERT_TRUE(RunUntil([&] { return ClawState() == Claw::ClawState::catching; }, 5.0));
    EXPECT_NEAR(objects.claw->NewClawPosY(), -SceneLayout::BlockHeight * static_cast<float>(target), 0.01f);
    EXPECT_NEAR(objects.core->Depth(), static_cast<float>(target), 0.5f);
    int toys = 0;
    // Both ends of the window are left out, which checks 2 * step - 1 blocks. A target of 60 with
    // a step of 5 would cover blocks 56 to 64.
    for (int i = target - step + 1; i < target + step; ++i) {
        BackgroundBlock* block = blocks.Blocks()[static_cast<size_t>(i)];
        ASSERT_NE(block, nullptr) << "block " << i;
        EXPECT_TRUE(block->GetGameObject()->ActiveInHierarchy()) << "block " << i;
        EXPECT_EQ(block->Depth(), static_cast<float>(i));
        EXPECT_EQ(block->SpawnedToysList().size(), objects.toys->GetToysWithDepth(i).size()) << "block " << i;
        // The condition adds 1 or 0, so a toy counts only when it is moving and shown.
        for (Toy* toy : block->SpawnedToysList())
            toys += toy->Status() == ToyStatus::moving && toy->GetGameObject()->ActiveInHierarchy();
    }
    EXPECT_GT(toys, 0) << "the blocks the dive reached were filled";
    // Toys must be in place as soon as the claw turns, while dressing gets another 0.1 s to
    // finish.
    RunSeconds(0.1);
    for (int i = target - step + 1; i < target + step; ++i)
        EXPECT_TRUE(blocks.Blocks()[static_cast<size_t>(i)]->IsDressed()) << "block " << i;
}

TEST_F(SceneFixture, SteeringMovesTheClawTwiceAsFarAsTheFingerWithinTheBorder) {
    SkipTutorial();
    ToMainScreen();
    FingerDown();
    Frame();
    Frame();
    ASSERT_EQ(ClawState(), Claw::ClawState::rolling);
    const float border = objects.claw->BorderPoint();
    // The first move should bring the claw to x = 2, so a border beyond 4 ensures that clamping
    // cannot influence that result.
    ASSERT_GT(border, 4.f);
    // The finger moves one world unit to the right at the touch plane.
    const float pixelsPerUnit = objects.camera->PixelsPerUnitAt(Claw::TouchDepth);
    FingerMove({PlayPoint().x + pixelsPerUnit, PlayPoint().y});
    RunSeconds(0.3);
    EXPECT_NEAR(objects.claw->GetTransform()->Position().x, 2.f, 0.05f);
    // Ten units from the press point would ask for 20 units of claw travel, so here the border
    // decides where it stops.
    FingerMove({PlayPoint().x + pixelsPerUnit * 10, PlayPoint().y});
    RunSeconds(0.3);
    EXPECT_NEAR(objects.claw->GetTransform()->Position().x, border, 0.01f);
    FingerUp();
}
