#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "core/BackgroundBlock.h"
#include "core/BlockController.h"
#include "core/FloatingMoney.h"
#include "economy/MoneyController.h"
#include "economy/UpgradeController.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/net/Network.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WorldText.h"
#include "scene/SceneFixture.h"
#include "services/InternetChecker.h"
#include "services/StorageModule.h"
#include "support/LocalHttpServer.h"
#include "ui/ReviveUI.h"
#include "ui/ScoreUI.h"
#include "ui/TutorialUI.h"
#include "ui/UIController.h"

using namespace Plushko;
using PlushkoTest::SceneFixture;
using State = SessionController::SessionState;
using VelvetineCore::StorageModule;

// DiveAndClimb returns half a second into the `catching` state. Its ASSERT leaves only the helper:
// on failure the test is marked as failed, but its body goes on.
class CatchFixture : public SceneFixture {
protected:
    void DiveAndClimb() {
        SkipTutorial();
        ToMainScreen();
        // An empty shaft: the only toys are the ones a test puts in the claw's way.
        objects.toys->ResetAllAssignedToys();
        StartDive();
        ASSERT_TRUE(RunUntil([&] { return ClawState() == Claw::ClawState::catching; }, 3.0));
        RunSeconds(0.5);
    }
};

TEST_F(CatchFixture, CaughtToysPaySessionMoneyAndAreCollectedIntoTheirEntries) {
    objects.upgrades->ToyCountUpgrade().Level = 9; // ten toys: the dive does not end early
    DiveAndClimb();
    Toy* first = PlaceToyAboveClaw(ToyType::common, 2);
    ASSERT_TRUE(HoldInPathUntilCaught(first, 3));
    EXPECT_EQ(first->Status(), ToyStatus::catched);
    EXPECT_EQ(MoneyController::SessionMoney(), first->Price());
    Toy* second = PlaceToyAboveClaw(ToyType::good, 3);
    ASSERT_TRUE(HoldInPathUntilCaught(second, 4));
    // The good toy pays double: with default prices of 10 and 20 the session would hold 10 + 40 =
    // 50 after both catches.
    EXPECT_EQ(second->Price(), 2 * second->DefaultPrice());
    EXPECT_EQ(MoneyController::SessionMoney(), first->Price() + second->Price());
    EXPECT_EQ(objects.toys->CaughtToys().size(), 2u);
    // Ten toys required, two caught, eight to go.
    EXPECT_EQ(objects.toys->NeedToCaught()->Value(), 8);
    EXPECT_TRUE(objects.toys->HaveGoodCaughtToy());

    // With eight toys still missing nothing sends the claw back early, so the limit has to cover
    // an ordinary climb as well as the collection.
    ASSERT_TRUE(RunUntil([&] { return State() == State::Finished; }, 40));
    EXPECT_TRUE(objects.toys->CaughtToys().empty());
    // The common toy opened its entry; the good one, in a borrowed look, did not count.
    const std::string id = std::to_string(first->Id());
    EXPECT_EQ(StorageModule::GetValue<int>("toy_status" + id, 0), 1);
    EXPECT_EQ(StorageModule::GetValue<int>("toy_count" + id, 0), 1);
    // Still 1 after two caught toys, which shows that the good one opened no entry of its own.
    EXPECT_EQ(StorageModule::GetValue<int>("opened_toys", 0), 1);
    // The finish screen reads the session money, which is still there.
    EXPECT_EQ(MoneyController::SessionMoney(), first->Price() + second->Price());
}

TEST_F(CatchFixture, CountersReadAtTheTopOfTheirTypeStayThere) {
    objects.upgrades->ToyCountUpgrade().Level = 0;
    DiveAndClimb();
    Toy* toy = PlaceToyAboveClaw(ToyType::common, 2);
    const std::string id = std::to_string(toy->Id());
    StorageModule::SetValue<int>("toy_count" + id, INT32_MAX);
    StorageModule::SetValue<int>("opened_toys", INT32_MAX);
    ASSERT_TRUE(HoldInPathUntilCaught(toy, 3));
    ASSERT_TRUE(RunUntil([&] { return State() == State::Finished; }, 40));
    EXPECT_EQ(StorageModule::GetValue<int>("toy_count" + id, 0), INT32_MAX);
    EXPECT_EQ(StorageModule::GetValue<int>("opened_toys", 0), INT32_MAX);
}

TEST_F(CatchFixture, TheLastRequiredToySendsTheClawBackFast) {
    objects.upgrades->ToyCountUpgrade().Level = 0; // one toy
    DiveAndClimb();
    Toy* toy = PlaceToyAboveClaw(ToyType::common, 2);
    ASSERT_TRUE(HoldInPathUntilCaught(toy, 3));
    // Level 0 asks for a single toy, so this one catch takes NeedToCaught to 0 and the fast return
    // must have begun by the time the catch is reported.
    EXPECT_EQ(ClawState(), Claw::ClawState::rollingUpFast);
    EXPECT_EQ(objects.toys->NeedToCaught()->Value(), 0);
    // The fast return takes the place of the ordinary climb, which must no longer be active.
    EXPECT_FALSE(objects.claw->RollingUp().IsActive());
    // 0.5 s wait and a 1.5 s return, then the collection and the finish screen.
    ASSERT_TRUE(RunUntil([&] { return std::fabs(objects.claw->NewClawPosY()) < 1e-3f; }, 2.2));
    // The wait and the return add up to 2.0 s, so the limit of 2.2 s above leaves 0.2 s to spare;
    // the collection and the finish screen get their own limit here.
    ASSERT_TRUE(RunUntil([&] { return State() == State::Finished; }, 1.5));
}

TEST_F(CatchFixture, ABadToyWithoutInternetDropsTheLatestToysAndReturnsFast) {
    objects.upgrades->ToyCountUpgrade().Level = 9;
    // A precondition: with internet available the bad toy would bring the revive offer, as the
    // next test shows, and not the immediate loss checked here.
    ASSERT_FALSE(VelvetineCore::InternetChecker::InternetAvailable());
    DiveAndClimb();
    std::vector<Toy*> caught;
    // The order matters: the good toy is caught last, so it is the one that has to fall.
    for (auto [type, metres] : {std::pair{ToyType::common, 2}, std::pair{ToyType::good, 3}}) {
        Toy* toy = PlaceToyAboveClaw(type, metres);
        ASSERT_TRUE(HoldInPathUntilCaught(toy, 4));
        caught.push_back(toy);
    }
    // Taken before the bad toy, when both prices are in. With defaults of 10 and 20 it is 10 + 40
    // = 50, and losing the good toy must leave 10.
    const int64_t before = MoneyController::SessionMoney();
    Toy* bad = PlaceToyAboveClaw(ToyType::bad, 3);
    ASSERT_TRUE(HoldInPathUntilCaught(bad, 4));
    // No offer without internet: two caught, one falls (the latest), its price goes back.
    EXPECT_EQ(bad->Status(), ToyStatus::waiting);
    // The bad toy is not kept as a catch: it is hidden and back to `waiting`, and CaughtToys holds
    // only the common one.
    EXPECT_FALSE(bad->GetGameObject()->ActiveSelf());
    EXPECT_EQ(ClawState(), Claw::ClawState::rollingUpFast);
    EXPECT_FALSE(objects.session->CanContinueSession());
    ASSERT_EQ(objects.toys->CaughtToys().size(), 1u);
    EXPECT_EQ(objects.toys->CaughtToys().front(), caught[0]);
    EXPECT_EQ(caught[1]->Status(), ToyStatus::dropping);
    // The good toy that fell takes back exactly the doubled price it paid.
    EXPECT_EQ(MoneyController::SessionMoney(), before - 2 * caught[1]->DefaultPrice());
    // The fallen toy is `dropping` for a while and must be back to `waiting` after this time.
    RunSeconds(2.1);
    EXPECT_EQ(caught[1]->Status(), ToyStatus::waiting);
    ASSERT_TRUE(RunUntil([&] { return State() == State::Finished; }, 4));
    // The refusal to continue lasts only for the dive; once it is finished the session may be
    // continued again.
    EXPECT_TRUE(objects.session->CanContinueSession());
}

TEST_F(CatchFixture, ABadToyWithInternetOffersTheReviveAndPausesTheClimb) {
    PlushkoTest::LocalHttpServer server;
    objects.internet->SetURL(server.Url());
    Engine::Network::SetEnabled(true); // as naming the address on the command line would
    RunSeconds(9);                     // the next probe cycle asks the local server
    ASSERT_TRUE(VelvetineCore::InternetChecker::InternetAvailable());
    DiveAndClimb();
    Toy* bad = PlaceToyAboveClaw(ToyType::bad, 2);
    ASSERT_TRUE(HoldInPathUntilCaught(bad, 3));
    EXPECT_EQ(objects.ui->CurrentGroup(), static_cast<UIGroup*>(objects.ui->ReviveScreen()));
    const float height = objects.claw->NewClawPosY();
    RunSeconds(1);
    EXPECT_FLOAT_EQ(objects.claw->NewClawPosY(), height); // the climb waits for the answer
    EXPECT_EQ(MoneyController::SessionMoney(), 0);

    // Declined: the failure path, and no second offer in this dive.
    objects.ui->ReviveScreen()->HideFail();
    EXPECT_EQ(ClawState(), Claw::ClawState::rollingUpFast);
    EXPECT_FALSE(objects.session->CanContinueSession());
}

// SkipTutorial is left out on purpose of the case: the tutorial has to be pending, which is also
// why DiveAndClimb is not used here.
TEST_F(SceneFixture, TheFirstDiveEverStopsForTheTutorialAtTheBottomAndOnlyOnce) {
    ToMainScreen();
    StartDive();
    ASSERT_TRUE(RunUntil([&] { return ClawState() == Claw::ClawState::catching; }, 3.0));
    RunSeconds(0.3);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.f);
    // The default is true, so this passes only if false was really stored, and already while the
    // tutorial is on the screen.
    EXPECT_FALSE(StorageModule::GetValue<bool>("tutorial_time", true));
    const float height = objects.claw->NewClawPosY();
    RunSeconds(1);
    EXPECT_FLOAT_EQ(objects.claw->NewClawPosY(), height);
    // Closing the tutorial must bring the time scale back to 1 and let the claw climb on from the
    // height where it stopped.
    objects.ui->TutorialUi()->Hide();
    RunSeconds(1);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.f);
    EXPECT_GT(objects.claw->NewClawPosY(), height);

    // After the restart the stored flag has to keep the tutorial away. The 0.5 s below goes past
    // the 0.3 s at which the first dive was already standing still.
    Restart();
    ToMainScreen();
    StartDive();
    ASSERT_TRUE(RunUntil([&] { return ClawState() == Claw::ClawState::catching; }, 3.0));
    RunSeconds(0.5);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.f);
}

TEST_F(CatchFixture, OnlyTheFirstGoodToyOfADiveKeepsItsCoins) {
    objects.upgrades->ToyCountUpgrade().Level = 9;
    DiveAndClimb();
    std::vector<Toy*> good;
    std::vector<Engine::GameObject*> coins;
    for (int metres : {2, 3, 3}) {
        Toy* toy = PlaceToyAboveClaw(ToyType::good, metres);
        toy->PrepareParticles(ToyType::good);
        coins.push_back(toy->GoodCoins());
        ASSERT_NE(coins.back(), nullptr);
        ASSERT_TRUE(HoldInPathUntilCaught(toy, 4));
        good.push_back(toy);
    }
    ASSERT_EQ(good[0]->GoodCoins(), coins[0]);
    EXPECT_TRUE(coins[0]->ActiveInHierarchy());
    // The others' coins are hidden and back in the pool for the next good toy.
    for (int i : {1, 2}) {
        EXPECT_EQ(good[i]->GoodCoins(), nullptr);
        EXPECT_FALSE(coins[i]->ActiveSelf());
    }
    EXPECT_GE(objects.toys->FreeCoins(ToyType::good), 1u);
}

TEST_F(CatchFixture, TappingToSpeedUpMakesTheCollectionFourTimesAsFast) {
    objects.upgrades->ToyCountUpgrade().Level = 9;
    DiveAndClimb();
    for (int i = 0; i < 5; ++i) {
        Toy* toy = PlaceToyAboveClaw(ToyType::common, 2);
        ASSERT_TRUE(HoldInPathUntilCaught(toy, 4));
    }
    ScoreUI* score = objects.ui->ScoreScreen();
    ASSERT_TRUE(RunUntil([&] { return score->TapToSpeedUp()->ActiveSelf(); }, 30));
    // The clock starts when the speed-up prompt is up, so the climb before it is not part of the
    // measured time.
    const double start = Engine::Time::TimeSinceStart();
    score->SpeedUpAnim();
    EXPECT_FLOAT_EQ(objects.toys->CollectingSpeedUp(), 4);
    // The expected time is 5 x 0.03 + 0.5 = 0.65 s and 0.50 to 0.80 s is accepted, so an unhurried
    // collection of 1.1 s would fail.
    ASSERT_TRUE(RunUntil([&] { return State() == State::Finished; }, 3));
    // Five waits of 0.12 / 4 s and the closing half second (each wait ends on a 1/60 s frame), far
    // from the 5 x 0.12 + 0.5 s of a collection nobody hurries.
    EXPECT_NEAR(Engine::Time::TimeSinceStart() - start, 5 * 0.03 + 0.5, 0.15);
    // The factor must return to 1, or the next collection would start hurried.
    EXPECT_FLOAT_EQ(objects.toys->CollectingSpeedUp(), 1);
}

TEST_F(SceneFixture, SpecialToysHoldTheirEffectsOnlyInTheWindowFromAPoolMadeAtTheReturnToIdle) {
    SkipTutorial();
    objects.toys->SetSpecialToySpawnChance(100);
    objects.toys->SetBadToySpawnChance(50);
    auto effects = [&](const char* name) {
        int n = 0;
        for (auto* ps : harness->Scene().FindObjectsOfType<Engine::ParticleSystem>(true))
            n += ps->GetGameObject()->Name() == name;
        return n;
    };
    auto& blocks = objects.blocks->Blocks();
    const int count = static_cast<int>(blocks.size());
    int madeGood = -1, madeBad = -1;
    for (int round = 0; round < 3; ++round) {
        objects.session->IdleSession();
        if (round == 0) {
            madeGood = effects("GoodCoins");
            madeBad = effects("BadCoins");
            ASSERT_GT(madeGood, 0);
            ASSERT_GT(madeBad, 0);
        }
        std::set<Toy*> good, bad;
        // Down the shaft and back up, as a dive moves the window.
        for (int step = 0; step < 2 * count; ++step) {
            const int depth = step < count ? step : 2 * count - 1 - step;
            objects.blocks->EnableVisibleBlocks(static_cast<float>(depth));
            for (auto* block : objects.blocks->EnabledBlocks())
                for (Toy* toy : block->SpawnedToysList()) {
                    if (toy->Status() != ToyStatus::moving || toy->Type() == ToyType::common ||
                        !toy->GetGameObject()->ActiveInHierarchy())
                        continue;
                    (toy->Type() == ToyType::good ? good : bad).insert(toy);
                    Engine::GameObject* coins =
                        toy->Type() == ToyType::good ? toy->GoodCoins() : toy->BadCoins();
                    ASSERT_NE(coins, nullptr) << "depth " << depth;
                    EXPECT_TRUE(coins->ActiveInHierarchy());
                    ASSERT_EQ(coins->GetTransform()->Parent(), toy->GetTransform());
                }
        }
        ASSERT_GT(good.size(), 10u);
        ASSERT_GT(bad.size(), 10u);
        // Out of the window a toy holds nothing; the pool never grew during the dive nor between.
        for (int i = objects.blocks->BlockEnableStep() + 1; i < count; ++i)
            for (Toy* toy : blocks[static_cast<size_t>(i)]->SpawnedToysList()) { // the sweep made every block
                EXPECT_EQ(toy->GoodCoins(), nullptr) << "block " << i;
                EXPECT_EQ(toy->BadCoins(), nullptr) << "block " << i;
            }
        EXPECT_EQ(effects("GoodCoins"), madeGood) << "round " << round;
        EXPECT_EQ(effects("BadCoins"), madeBad) << "round " << round;
    }
}

TEST_F(SceneFixture, AToyLeavingTheWindowAfterItsControllerIsGoneKeepsItsEffectHiddenAndDoesNotCrash) {
    SkipTutorial();
    objects.toys->SetSpecialToySpawnChance(100);
    objects.session->IdleSession();
    Toy* special = nullptr;
    for (auto* block : objects.blocks->EnabledBlocks())
        for (Toy* toy : block->SpawnedToysList())
            if (!special && toy->GetGameObject()->ActiveInHierarchy() && toy->Type() != ToyType::common)
                special = toy;
    ASSERT_NE(special, nullptr);
    Engine::GameObject* coins = special->Type() == ToyType::good ? special->GoodCoins() : special->BadCoins();
    ASSERT_NE(coins, nullptr);
    Engine::GameObject* block = special->GetTransform()->Parent()->GetGameObject();
    while (!block->GetComponent<BackgroundBlock>())
        block = block->GetTransform()->Parent()->GetGameObject();
    harness->Scene().DestroyImmediate(objects.toys);
    block->SetActive(false);
    EXPECT_FALSE(coins->ActiveSelf());
}

TEST_F(SceneFixture, WhileTheTutorialIsPendingEveryPlacedToyIsCommon) {
    objects.toys->SetSpecialToySpawnChance(100);
    objects.session->IdleSession(); // places a fresh set with every chance for a special toy
    // Blocks are filled as the window reaches them, with the tutorial state of the return to idle:
    // the tutorial ending mid-dive does not turn the deeper toys special.
    auto& blocks = objects.blocks->Blocks();
    const int half = static_cast<int>(blocks.size() / 2);
    // Moves the window over the depths from `from` up to, but not including, `to`.
    auto sweep = [&](int from, int to) {
        for (int depth = from; depth < to; ++depth)
            objects.blocks->EnableVisibleBlocks(static_cast<float>(depth));
    };
    sweep(0, half);
    VelvetineCore::StorageModule::SetValue<bool>("tutorial_time", false);
    sweep(half, static_cast<int>(blocks.size()));
    int placed = 0, deep = 0;
    for (size_t i = 0; i < blocks.size(); ++i)
        for (Toy* toy : blocks[i]->SpawnedToysList())
            if (toy->Status() == ToyStatus::moving) {
                ++placed;
                // The first sweep already filled some blocks beyond `half`, so only those at least
                // BlockEnableStep further count as placed after the flag changed. With 40 blocks
                // and a step of 3, that is from block 23 on.
                deep += static_cast<int>(i) >= half + objects.blocks->BlockEnableStep();
                EXPECT_EQ(toy->Type(), ToyType::common) << "block " << i;
            }
    // Without these minimums the loop would also pass if hardly any toy had been placed.
    EXPECT_GT(placed, 100);
    EXPECT_GT(deep, 50);
    VelvetineCore::StorageModule::SetValue<bool>("tutorial_time", true);

    SkipTutorial();
    // The special chance is still 100, so with no bad toys every placement has to come out good.
    objects.toys->SetBadToySpawnChance(0);
    objects.session->IdleSession();
    Toy* toy = objects.blocks->Blocks()[3]->SpawnedToysList().front();
    // With a default price of 10 both rounds must give 20; doubling the price left by the first
    // placement would give 40 in the second.
    for (int placement = 0; placement < 2; ++placement) {
        toy->Reset();
        toy->InitToy(-5);
        EXPECT_EQ(toy->Type(), ToyType::good);
        EXPECT_EQ(toy->Price(), 2 * toy->DefaultPrice()); // doubled once per placement, never twice
    }
}

// Caught toys snap to places of their own under the prongs, and a catch's amount reads "+$N" in
// gold beside the claw and climbs with it.
TEST_F(CatchFixture, CaughtToysHangApartUnderTheClawAndTheirAmountRidesWithIt) {
    objects.upgrades->ToyCountUpgrade().Level = 9;
    DiveAndClimb();
    Engine::Transform* claw = objects.claw->GetTransform();
    std::vector<Toy*> caught;
    auto newestLabel = [&] {
        FloatingMoney* label = nullptr;
        for (FloatingMoney* m :
             claw->Parent()->GetGameObject()->GetComponentsInChildren<FloatingMoney>(false))
            label = m;
        return label;
    };
    for (int i = 0; i < 3; ++i) {
        // The last catch happens at the left wall, where the depth labels stand.
        if (i == 2) {
            const Engine::Vector3 p = claw->Position();
            claw->SetPosition({-objects.claw->BorderPoint(), p.y, p.z});
        }
        Toy* toy = PlaceToyAboveClaw(ToyType::common, 2);
        ASSERT_TRUE(HoldInPathUntilCaught(toy, 3));
        caught.push_back(toy);
        if (i == 2) {
            FloatingMoney* label = newestLabel();
            ASSERT_NE(label, nullptr);
            auto* text = label->GetComponentInChildren<Engine::WorldText>();
            const float halfWidth = 0.62f * text->FontSize() * Engine::WorldText::WorldUnitsPerFontSize *
                                    static_cast<float>(text->GetText().size()) * 0.5f;
            // The depth labels stand centred at x -3.2, as wide as "100m-".
            EXPECT_GT(label->GetTransform()->Position().x - halfWidth, -2.3f)
                << "the amount covers the depth labels";
        }
        if (i == 0) {
            // Right after the catch: hanging under the claw, its amount beside the claw.
            const Engine::Vector3 hang = toy->GetTransform()->Position() - claw->Position();
            EXPECT_LT(hang.y, -0.3f) << "the toy does not hang under the claw";
            FloatingMoney* label = nullptr;
            for (FloatingMoney* m :
                 claw->Parent()->GetGameObject()->GetComponentsInChildren<FloatingMoney>(false))
                label = m;
            ASSERT_NE(label, nullptr) << "the amount does not ride with the claw";
            auto* text = label->GetComponentInChildren<Engine::WorldText>();
            EXPECT_EQ(text->GetText(), "+$" + std::to_string(toy->Price()));
            const float beside = label->GetTransform()->Position().x - claw->Position().x;
            EXPECT_GT(std::fabs(beside), 1.f) << "the amount covers the claw";
            const float before = label->GetTransform()->Position().y - claw->Position().y;
            RunSeconds(0.5);
            EXPECT_NEAR(label->GetTransform()->Position().y - claw->Position().y, before, 1e-3f)
                << "the amount is left behind as the claw climbs";
        }
    }
    RunSeconds(0.6); // the swings settle a little
    // Each hangs from its own hook: no two share a place.
    std::set<std::pair<int, int>> hooks;
    for (Toy* toy : caught) {
        const Engine::Vector2 hook = toy->Joint2D()->ConnectedAnchor();
        EXPECT_TRUE(hooks.insert({static_cast<int>(hook.x * 100), static_cast<int>(hook.y * 100)}).second);
    }
}
