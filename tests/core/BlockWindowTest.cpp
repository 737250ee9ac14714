/*
 * Checks which background blocks BlockController keeps switched on around a depth, and two small
 * lookups for depth labels and toy drops. Shaft builds a column of inactive blocks whose depth
 * equals their index, so Active can report the result as plain numbers. EnableVisibleBlocks
 * switches on the blocks from step above the depth to just under step below it, adds them to the
 * enabled list, and switches off listed blocks that are too far away. The first list entry is
 * exempt from that test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/BackgroundBlock.h"
#include "core/BlockController.h"
#include "core/ToyController.h"
#include "engine/core/Runtime.h"

using namespace Plushko;

namespace {
struct Shaft : ::testing::Test {
    Engine::Runtime runtime;
    BlockController* controller = nullptr;
    std::vector<BackgroundBlock*> blocks;

    void Build(int count, int step) {
        auto& scene = runtime.GetScene();
        controller = scene.CreateGameObject("Shaft")->AddComponent<BlockController>();
        for (int i = 0; i < count; ++i) {
            auto* go = scene.CreateGameObject("Block " + std::to_string(i));
            go->SetActive(false);
            auto* block = go->AddComponent<BackgroundBlock>();
            block->SetDepth(static_cast<float>(i));
            blocks.push_back(block);
        }
        controller->SetBlocks(blocks);
        controller->SetBlockEnableStep(step);
    }
    std::vector<int> Active() const {
        std::vector<int> out;
        for (auto* b : blocks)
            if (b->GetGameObject()->ActiveSelf()) out.push_back(static_cast<int>(b->Depth()));
        return out;
    }
};
} // namespace

TEST_F(Shaft, WindowAroundDepthTenWithStepThree) {
    Build(30, 3);
    controller->Init();                           // blocks 0, 1, 2
    blocks[13]->GetGameObject()->SetActive(true); // already on, and 3 away: stays
    blocks[20]->GetGameObject()->SetActive(
        true); // on but never enabled by the controller: not its to switch off
    // The window takes in its upper edge but not its lower one: 10 - 3 = 7 up to, but not
    // including, 10 + 3 = 13.
    controller->EnableVisibleBlocks(10.0f);
    EXPECT_EQ(Active(), (std::vector<int>{0, 7, 8, 9, 10, 11, 12, 13, 20}));
    // Block 0 is the first entry of the enabled list and is never tested; 1 and 2 went off.
    ASSERT_FALSE(controller->EnabledBlocks().empty());
    EXPECT_EQ(controller->EnabledBlocks().front(), blocks[0]);
}

TEST_F(Shaft, BlocksLeaveTheWindowOnceMoreThanAStepAway) {
    Build(40, 3);
    controller->Init();
    controller->EnableVisibleBlocks(10.f);
    // The window is placed by the truncated depth, 13, which gives 10 to 15 and leaves 16 off.
    // Leaving is judged by the exact depth, so block 10 goes off although it lies in that range.
    controller->EnableVisibleBlocks(13.5f); // 10 is 3.5 away, 11 is 2.5 away
    auto active = Active();
    EXPECT_EQ(std::count(active.begin(), active.end(), 10), 0);
    EXPECT_EQ(std::count(active.begin(), active.end(), 11), 1);
    EXPECT_EQ(std::count(active.begin(), active.end(), 15), 1);
    EXPECT_EQ(std::count(active.begin(), active.end(), 16), 0);
    // However deep it goes, only the window and block 0 stay on.
    for (float d = 13.5f; d < 39; d += 0.37f)
        controller->EnableVisibleBlocks(d);
    // At most eight entries: the untested first one, six for a full window of two steps, and one
    // that is not yet more than a step away.
    EXPECT_LE(controller->EnabledBlocks().size(), 1u + 2 * 3 + 1);
    EXPECT_TRUE(blocks[0]->GetGameObject()->ActiveSelf());
}

TEST_F(Shaft, SlightlyAboveTheTopTruncatesToBlockZeroAndTheEndIsClamped) {
    Build(10, 3);
    // Truncation goes toward zero, so -0.4 counts as 0 and the window reaches block 2. Rounding
    // down would give -1 and stop at block 1.
    controller->EnableVisibleBlocks(-0.4f);
    EXPECT_EQ(Active(), (std::vector<int>{0, 1, 2}));
    // The window would run from 6 to 11, but the shaft ends at block 9.
    controller->EnableVisibleBlocks(9.f);
    auto active = Active();
    EXPECT_EQ(active.back(), 9);
}

TEST_F(Shaft, AStepBeforeInitIsAppendedAgainAndEachEntryLeavesOnItsOwn) {
    Build(20, 2);
    controller->EnableVisibleBlocks(0.f); // 0 and 1, before Init
    controller->Init();                   // appends 0 and 1 a second time
    EXPECT_EQ(controller->EnabledBlocks().size(), 4u);
    controller->EnableVisibleBlocks(10.f);
    // The duplicate of block 0 switched it off; the untested first entry is all that is left of it.
    EXPECT_EQ(Active(), (std::vector<int>{8, 9, 10, 11}));
    EXPECT_EQ(controller->EnabledBlocks().front(), blocks[0]);
    // Block 0 as the untested first entry, plus the four window blocks 8 to 11. The other three
    // early entries were tested and removed.
    EXPECT_EQ(controller->EnabledBlocks().size(), 5u);
}

TEST_F(Shaft, BlocksPastTheMadeOnesAreMadeWhenTheWindowFirstReachesThem) {
    Build(5, 3); // blocks 0..4 made, the shaft is 30 long
    auto& scene = runtime.GetScene();
    std::vector<int> made, announced;
    // Gives the shaft a length of 30 with only five blocks made. The other slots stay null until
    // the callback is asked for their index, and the block it returns is stored in the slot.
    controller->SetBlocks(blocks, 30, [&](int index) {
        made.push_back(index);
        auto* go = scene.CreateGameObject("Block " + std::to_string(index));
        go->SetActive(false);
        auto* block = go->AddComponent<BackgroundBlock>();
        block->SetDepth(static_cast<float>(index));
        return block;
    });
    controller->BlockBuilt.Subscribe(
        [&](BackgroundBlock* block) { announced.push_back(static_cast<int>(block->Depth())); });
    EXPECT_EQ(controller->BlockCount(), 30);
    EXPECT_EQ(controller->Blocks()[20], nullptr);
    controller->Init();
    EXPECT_TRUE(made.empty());
    controller->EnableVisibleBlocks(10.f); // 7..12
    EXPECT_EQ(made, (std::vector<int>{7, 8, 9, 10, 11, 12}));
    // BlockBuilt fires once for each block made, in the same order, and not for the five that
    // already existed.
    EXPECT_EQ(announced, made);
    ASSERT_NE(controller->Blocks()[9], nullptr);
    EXPECT_TRUE(controller->Blocks()[9]->GetGameObject()->ActiveSelf());
    EXPECT_EQ(controller->Block(9), controller->Blocks()[9]);
    controller->EnableVisibleBlocks(11.f); // only 13 is new
    EXPECT_EQ(made.back(), 13);
    EXPECT_EQ(made.size(), 7u);
    // Indexes outside 0 to 29 give null without calling the builder, and a block that already
    // exists is returned as it is, so the count of made blocks stays at 7.
    EXPECT_EQ(controller->Block(-1), nullptr);
    EXPECT_EQ(controller->Block(30), nullptr);
    EXPECT_EQ(controller->Block(2), blocks[2]);
    EXPECT_EQ(made.size(), 7u);
}

TEST(DepthLabel, EveryFiveMetresWithTheMetreMark) {
    EXPECT_EQ(BackgroundBlock::DepthLabel(10), "10m\u2014");
    EXPECT_EQ(BackgroundBlock::DepthLabel(15), "15m\u2014");
    // Depth 0 counts as a multiple of five and gets a label too.
    EXPECT_TRUE(BackgroundBlock::ShowsDepthLabel(0));
    EXPECT_TRUE(BackgroundBlock::ShowsDepthLabel(10));
    EXPECT_FALSE(BackgroundBlock::ShowsDepthLabel(7));
}

TEST(DropToysCount, FollowsTheTable) {
    // Pairs of toy count and expected drops, mostly taken at both ends of a range, such as 6 and
    // 15 for two drops. The last rows agree with a tenth of the count rounded down: 69 gives 6, 70
    // gives 7 and 100 gives 10.
    const std::pair<int, int> table[] = {{0, 0},  {1, 0},  {2, 1},  {5, 1},  {6, 2},  {15, 2},
                                         {16, 3}, {20, 3}, {21, 4}, {30, 4}, {31, 5}, {40, 5},
                                         {41, 6}, {60, 6}, {61, 6}, {69, 6}, {70, 7}, {100, 10}};
    for (auto [n, k] : table)
        EXPECT_EQ(ToyController::DropToysCountFor(n), k) << n;
}
