// Heap allocations are counted by replacing the global allocation functions in this test program
// (support/CountedNew.h).

#include "audio/AudioController.h"
#include "core/BlockController.h"
#include "economy/UpgradeController.h"
#include "scene/SceneFixture.h"
#include "support/CountedNew.h"
#include "ui/UIController.h"

namespace {
using namespace Plushko;
using PlushkoTest::SceneFixture;

// The whole game, idle on its main screen and then climbing through the shaft with every placed toy
// special (each takes coins or smoke as its block comes into view and gives them back as it leaves).
// The claw catches nothing here: bench/LongSessionBench.cpp's catching climb counts catches.
TEST_F(SceneFixture, SteadyIdleAndClimbingFramesOfTheWholeGameAllocateNothing) {
    SkipTutorial();
    objects.toys->SetSpecialToySpawnChance(100);
    objects.session->IdleSession(); // the return to idle fills the effect pool
    ToMainScreen();
    RunSeconds(2);
    uint64_t before = PlushkoTest::CountedAllocations();
    RunSeconds(20); // several connection probes and ad retries
    EXPECT_EQ(PlushkoTest::CountedAllocations() - before, 0u) << "idle";

    // Sounds started and finished by themselves in steady play (a catch, a click), after one round
    // that grows the voice pool and warms the handles' blocks.
    using Velvetine::Audio::AudioController;
    const char* sounds[] = {"collect_common", "collect_good", "button_click"};
    for (int round = 0; round < 2; ++round) {
        before = PlushkoTest::CountedAllocations();
        for (const char* name : sounds) {
            auto handle = AudioController::PlaySound(name);
            ASSERT_TRUE(handle->IsPlaying()) << name;
            ASSERT_TRUE(RunUntil([&] { return !handle->IsPlaying(); }, 5.0)) << name;
        }
        RunSeconds(0.5);
        if (round == 1) {
            EXPECT_EQ(PlushkoTest::CountedAllocations() - before, 0u) << "sounds";
        }
    }

    objects.upgrades->DepthUpgrade().Level = 49; // a climb longer than the measurement
    StartDive();
    ASSERT_TRUE(RunUntil([&] { return ClawState() == Claw::ClawState::catching; }, 5.0));
    objects.claw->EnableCollider(false);
    RunSeconds(3);
    const float from = objects.claw->GetTransform()->Position().y;
    before = PlushkoTest::CountedAllocations();
    RunSeconds(10);
    EXPECT_EQ(PlushkoTest::CountedAllocations() - before, 0u) << "climbing";
    // It did climb through the shaft: blocks came into view and went.
    EXPECT_EQ(ClawState(), Claw::ClawState::catching);
    EXPECT_GT(objects.claw->GetTransform()->Position().y - from, 10 * 3.42f);
}

} // namespace
