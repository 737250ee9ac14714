// The run recorder counts toys caught and dropped from the toys whose status changed between two of
// its looks (one a frame), as if it had looked at every toy of the shaft.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "app/Report.h"
#include "core/BackgroundBlock.h"
#include "core/BlockController.h"
#include "core/Core.h"
#include "core/Toy.h"
#include "support/Harness.h"

namespace {
using namespace Plushko;
using PlushkoTest::Harness;

struct Recorded : ::testing::Test {
    void SetUp() override {
        dir = (std::filesystem::temp_directory_path() / ("plushko-recorder-" + std::to_string(::getpid())))
                  .string();
        std::filesystem::remove_all(dir);
        Harness::Config config;
        config.dataDir = dir;
        config.seed = 3;
        harness = std::make_unique<Harness>(config);
        ASSERT_TRUE(harness->Started());
        recorder = App::AttachRecorder(harness->Scene());
        ASSERT_TRUE(
            harness->RunUntil([] { return Core::HasInstance() && Core::Instance()->IsStarted(); }, 5));
        harness->RunFrames(2);
        BlockController* blocks = Core::Blocks();
        ASSERT_NE(blocks, nullptr);
        for (int i = 1; i < 40 && toys.size() < 6; ++i)
            for (Toy* toy : blocks->Block(i)->SpawnedToysList())
                if (toy->Status() == ToyStatus::waiting) toys.push_back(toy);
        ASSERT_GE(toys.size(), 6u);
    }
    void TearDown() override {
        harness.reset();
        std::filesystem::remove_all(dir);
    }
    std::pair<int, int> Counts() const {
        return {recorder->Count().toysCaught, recorder->Count().toysDropped};
    }
    void Look() { harness->RunFrames(1); }

    std::string dir;
    std::unique_ptr<Harness> harness;
    App::RunRecorder* recorder = nullptr;
    std::vector<Toy*> toys;
};
} // namespace

TEST_F(Recorded, CountsWhatChangedBetweenTwoLooks) {
    using S = ToyStatus;
    toys[0]->SetStatus(S::moving);
    Look();
    toys[0]->SetStatus(S::catched);
    Look();
    EXPECT_EQ(Counts(), std::make_pair(1, 0));
    toys[0]->SetStatus(S::dropping);
    Look();
    EXPECT_EQ(Counts(), std::make_pair(1, 1));
    // Caught and shaken off between two looks: both count.
    toys[1]->SetStatus(S::moving);
    toys[1]->SetStatus(S::catched);
    toys[1]->SetStatus(S::dropping);
    Look();
    EXPECT_EQ(Counts(), std::make_pair(2, 2));
    // A bad toy is caught and reset at once: never seen on the claw.
    toys[2]->SetStatus(S::catched);
    toys[2]->SetStatus(S::waiting);
    // On the claw at both looks, whatever happened in between.
    toys[3]->SetStatus(S::catched);
    Look();
    EXPECT_EQ(Counts(), std::make_pair(3, 2));
    toys[3]->SetStatus(S::waiting);
    toys[3]->SetStatus(S::catched);
    // Several toys in one frame, each counted once.
    toys[4]->SetStatus(S::catched);
    toys[5]->SetStatus(S::catched);
    toys[4]->SetStatus(S::dropping);
    Look();
    EXPECT_EQ(Counts(), std::make_pair(5, 3));
    Look();
    EXPECT_EQ(Counts(), std::make_pair(5, 3));
}

TEST_F(Recorded, ToysOfABlockMadeLaterCountToo) {
    BlockController* blocks = Core::Blocks();
    const int last = blocks->BlockCount() - 1;
    ASSERT_EQ(blocks->Blocks()[static_cast<size_t>(last)], nullptr)
        << "the shipped shaft is made whole at start";
    BackgroundBlock* block = blocks->Block(last);
    ASSERT_NE(block, nullptr);
    ASSERT_FALSE(block->SpawnedToysList().empty());
    block->SpawnedToysList().front()->SetStatus(ToyStatus::catched);
    Look();
    EXPECT_EQ(Counts(), std::make_pair(1, 0));
}
