/*
 * Plays upgrades, offline earnings, the daily bonus and the played-days event through a running
 * game, then reads back balance, storage, analytics and labels. A test starts the game, often
 * writes a balance, level or stored value directly, and then clicks or restarts at a given UTC
 * time. Stored values carry over a restart, which is how time away, streaks and damaged values are
 * tried out. So values have to be stored before the restart that should read them, and the clock
 * given to it decides both the time elapsed and the calendar day.
 */
#include "ui/GameFixture.h"

#include "economy/DailyBonusButton.h"
#include "economy/PlayedDaysCounter.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "services/GlobalConstants.h"
#include "ui/DailyBonusUI.h"
#include "ui/MainUI.h"
#include "ui/OfflineUI.h"
#include "ui/UpgradeCard.h"

namespace PlushkoTest {
namespace {

using Plushko::MoneyController;
using Plushko::UpgradeType;
using VelvetineCore::GlobalConstants;

// Buttons and cards share one index: 0 is depth, 1 toys, 2 offline earnings.
class UpgradesTest : public GameFixture {
protected:
    Plushko::UpgradeButton& Button(int index) {
        return Upgrades->_upgradesButtons.at(static_cast<size_t>(index));
    }
    Plushko::UpgradeCard* Card(int index) {
        return UI->MainScreen()->_upgradeCards.at(static_cast<size_t>(index));
    }
    // Goes through the shared money holder, so its subscribers hear the change and the cards
    // switch between enabled and disabled.
    static void SetBalance(int64_t money) { MoneyController::Money()->SetValue(money); }
};

TEST_F(UpgradesTest, ANewGameStartsAtLevelOneEverywhere) {
    Start();
    // Depth is (level + 1) * 10: 20 at level 1, 240 at level 23.
    EXPECT_EQ(Upgrades->DepthUpgrade().Value(), 20);
    EXPECT_EQ(Upgrades->ToyCountUpgrade().Value(), 2);
    EXPECT_EQ(Upgrades->OfflineEarningUpgrade().Value(), 4);
    // The rate is per second while the card shows minutes: 4 / 60 a second is the $4/min below.
    EXPECT_FLOAT_EQ(Upgrades->OfflineEarningsPerSecond(), 4.f / 60.f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Card(i)->Price->GetText(), "$100");
    EXPECT_EQ(Card(0)->Value->GetText(), "20m");
    EXPECT_EQ(Card(1)->Value->GetText(), "2 toys");
    EXPECT_EQ(Card(2)->Value->GetText(), "$4/min");
}

TEST_F(UpgradesTest, APriceEqualToTheBalanceIsNotEnough) {
    StartIdle();
    SetBalance(100);
    EXPECT_FALSE(Card(0)->Button->Interactable());
    // The balance must exceed the price of 100, so 101 is the least that buys, and 1 is left over.
    SetBalance(101);
    EXPECT_TRUE(Card(0)->Button->Interactable());
    ASSERT_TRUE(Card(0)->Button->Click());
    EXPECT_EQ(Balance(), 1);
    EXPECT_EQ(Upgrades->DepthUpgrade().Level, 2);
    EXPECT_EQ(Get<int>(GlobalConstants::DepthUpgrade, -1), 2);
    EXPECT_EQ(Card(0)->Price->GetText(), "$117");
}

// A view that counts what it is asked to draw.
struct CountingView : Plushko::UpgradeButtonView {
    Engine::Event<> clicked;
    int lines = 0;
    // Holds the price of the latest draw, which lets a money subscriber tell whether the card was
    // redrawn before it was called.
    std::string lastPrice;
    Engine::Event<>& Clicked() override { return clicked; }
    void Prepare() override {}
    void ShowLine(int32_t, const std::string& priceText, bool) override {
        ++lines;
        lastPrice = priceText;
    }
    void ShowFree(bool) override {}
    void EnableShine(bool) override {}
    void ShowPurchase() override {}
};

TEST_F(UpgradesTest, APurchaseIsOneTransactionThatDrawsEachCardOnce) {
    StartIdle();
    SetBalance(1000);
    CountingView views[3];
    Plushko::UpgradeButtonView* cards[3];
    // The balance is set before this swap, so the draws it causes are not counted, only those of
    // the purchase.
    for (int i = 0; i < 3; ++i)
        cards[i] = std::exchange(Button(i).View, &views[i]);
    struct Seen {
        int level, storedLevel, storedMoney;
        std::string price;
    };
    std::vector<Seen> seen;
    // Takes a snapshot at the moment the money changes. Anything that reacts to the balance must
    // find the purchase complete, in memory, in storage and on the card.
    auto token = MoneyController::Money()->ValueChanged.Subscribe([&](int64_t) {
        seen.push_back({Upgrades->ToyCountUpgrade().Level, Get<int>(GlobalConstants::FishCountUpgrade, -1),
                        static_cast<int>(Get<int64_t>(GlobalConstants::Money, -1)), views[1].lastPrice});
    });

    Upgrades->IncreaseUpgrade(UpgradeType::toys);
    // The callback refers to locals of this test, so it is removed once the purchase has been
    // heard.
    MoneyController::Money()->ValueChanged.Unsubscribe(token);

    // One notification, heard with the level raised and stored, the balance stored, the card drawn
    // at its new price; every card drawn once.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].level, 2);
    EXPECT_EQ(seen[0].storedLevel, 2);
    EXPECT_EQ(seen[0].storedMoney, 900);
    EXPECT_EQ(seen[0].price, "$117");
    for (const CountingView& view : views)
        EXPECT_EQ(view.lines, 1);
    EXPECT_EQ(Balance(), 900);
    // The buttons belong to the fixture's game and outlive the counting views on this stack, so
    // they get their real cards back.
    for (int i = 0; i < 3; ++i)
        Button(i).View = cards[i];
}

TEST_F(UpgradesTest, APurchasePulsesTheCardAndLeavesItAtItsAuthoredSize) {
    StartIdle();
    SetBalance(1000);
    auto* card = Card(1)->Button->GetTransform();
    const Engine::Vector3 authored = card->LocalScale();
    ASSERT_TRUE(Card(1)->Button->Click());
    // 0.7 / 0.65 is about 1.077, so at this point the scale must lie between 1.03 and 1.077 times
    // the authored one.
    Seconds(0.05f);
    EXPECT_GT(card->LocalScale().x, authored.x * 1.03f); // near the peak, 0.7 / 0.65 of it
    EXPECT_LE(card->LocalScale().x, authored.x * 0.7f / 0.65f + 1e-4f);
    Seconds(0.5f);
    for (float axis : {card->LocalScale().x, card->LocalScale().y})
        EXPECT_FLOAT_EQ(axis, authored.x);
    // A second purchase during the pulse still comes back to the authored size.
    ASSERT_TRUE(Card(1)->Button->Click());
    Seconds(0.03f);
    // This click lands while the card is still pulsing. A pulse that took the current scale as its
    // base would end away from the authored size.
    ASSERT_TRUE(Card(1)->Button->Click());
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(card->LocalScale().x, authored.x);
}

TEST_F(UpgradesTest, TheTopLevelShowsMaxAndStaysDisabled) {
    StartIdle();
    // One below the top level of 99, so the click makes the last possible purchase.
    Upgrades->ToyCountUpgrade().Level = 98;
    SetBalance(1'000'000'000);
    ASSERT_TRUE(Card(1)->Button->Click());
    EXPECT_EQ(Upgrades->ToyCountUpgrade().Level, 99);
    EXPECT_EQ(Card(1)->Price->GetText(), "MAX");
    EXPECT_FALSE(Card(1)->Button->Interactable());
    // More money must not enable the card again: at the top level the balance no longer counts.
    SetBalance(2'000'000'000);
    EXPECT_FALSE(Card(1)->Button->Interactable());
    // A direct call passes by the disabled button, so the upgrade itself has to stop at 99.
    Upgrades->IncreaseUpgrade(UpgradeType::toys);
    EXPECT_EQ(Upgrades->ToyCountUpgrade().Level, 99);
}

TEST_F(UpgradesTest, MilestonesAndTheUpgradeEvent) {
    StartIdle();
    Upgrades->DepthUpgrade().Level = 23; // value 240
    SetBalance(1'000'000);
    // Drops the events sent so far, so the counts below belong to the one step from 240 to 250.
    Analytics->Sent.clear();
    ASSERT_TRUE(Card(0)->Button->Click());
    // The milestone goes out twice, first with the attribution flag and then without it.
    ASSERT_EQ(Analytics->Count("reached_depth_250"), 2u);
    std::vector<bool> flags;
    for (auto& e : Analytics->Sent)
        if (e.name == "reached_depth_250") flags.push_back(e.attribution);
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
    ASSERT_EQ(Analytics->Count("reached_upgrade"), 1u);
    auto it = std::find_if(Analytics->Sent.begin(), Analytics->Sent.end(),
                           [](const SentEvent& e) { return e.name == "reached_upgrade"; });
    EXPECT_EQ(it->key, "depth");
    EXPECT_EQ(it->value, "250");
}

TEST_F(UpgradesTest, StoredLevelsOutsideTheTableReadAsTheNearestLevel) {
    Start();
    // Written at quit as they are in memory; read back at the next start.
    Upgrades->DepthUpgrade().Level = 250;
    // Levels run from 0 to 99: 250 comes back as 99, and -3 as 0, one below the level of a new
    // game.
    Upgrades->ToyCountUpgrade().Level = -3;
    Restart();
    EXPECT_EQ(Upgrades->DepthUpgrade().Level, 99);
    EXPECT_EQ(Upgrades->ToyCountUpgrade().Level, 0);
    EXPECT_EQ(Card(0)->Price->GetText(), "MAX");
}

TEST_F(UpgradesTest, FreeUpgradeOfferFollowsTheChanceAndPaysALevelForTheVideo) {
    StartIdle();
    // The chance works against its name: 100 gives no offers at all, 0 gives the many counted
    // below.
    auto offers = [&](float chance) {
        Upgrades->_freeUpgradeChance = chance;
        int offered = 0;
        for (int i = 0; i < 200; ++i) {
            Upgrades->InitializeUpgradeButtons();
            for (int b = 0; b < 3; ++b)
                offered += Button(b).FreeUpgrade ? 1 : 0;
        }
        return offered;
    };
    EXPECT_EQ(offers(100), 0);
    // 200 draws at three in four give 150 on average. The bounds leave 30 either side, almost five
    // standard deviations of about 6, so bad luck hardly ever fails the test.
    const int always = offers(0);
    EXPECT_GT(always, 120); // three draws in four offer a button
    EXPECT_LT(always, 180);

    // The chance is still 0 from the last call of offers, so the loop soon ends with an offer on
    // the depth button.
    do
        Upgrades->InitializeUpgradeButtons();
    while (!Button(0).FreeUpgrade);
    EXPECT_TRUE(Card(0)->WatchAd->ActiveSelf());
    EXPECT_FALSE(Card(0)->Price->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(Card(0)->Button->Interactable()); // free, whatever the balance
    // With nothing to spend, the new level can only come from the video.
    SetBalance(0);
    ASSERT_TRUE(Card(0)->Button->Click());
    EXPECT_EQ(Ads->Shown.back(), "RV_Free_Depth");
    EXPECT_EQ(Upgrades->DepthUpgrade().Level, 2);
    EXPECT_FALSE(Button(0).FreeUpgrade);
    EXPECT_EQ(Balance(), 0);
}

class OfflineTest : public GameFixture {};

TEST_F(OfflineTest, AnHourAwayAtLevelOneOffers240AndPaysOnce) {
    Start();
    EXPECT_FALSE(Active("OfflineUI")); // nothing was stored before the first start
    EXPECT_GT(Get<int64_t>("last_session_time", 0), 0);
    // An hour at 4 a minute is 60 * 4 = 240. It is still the same UTC day, so no daily bonus
    // competes with this offer.
    Restart("2024-06-10T10:00:03Z");
    ASSERT_EQ(UI->CurrentGroup(), static_cast<Plushko::UIGroup*>(UI->OfflineScreen()));
    EXPECT_EQ(MoneyController::OfflineMoney(), 240);
    auto* label = Find("OfflineUI/Panel/Money")->GetComponent<Engine::Text>();
    EXPECT_EQ(label->GetText(), "$240");
    const int64_t before = Balance();
    ASSERT_TRUE(Click("OfflineUI/Panel/ClaimCoins"));
    EXPECT_EQ(Balance(), before + 240);
    EXPECT_EQ(Get<int64_t>("offline_amount", -1), 0);
    // The click's result is left unchecked, as the button may be gone by now; what counts is that
    // the balance stays the same.
    Click("OfflineUI/Panel/ClaimCoins");
    EXPECT_EQ(Balance(), before + 240);
    Restart("2024-06-10T10:05:00Z");
    EXPECT_FALSE(Active("OfflineUI"));
}

TEST_F(OfflineTest, SmallAmountsStayAccruedAndLargeOnesAreCapped) {
    Start();
    // Twenty minutes at 4 a minute come to 80, which is kept in storage but not offered.
    Restart("2024-06-10T09:20:03Z");
    EXPECT_FALSE(Active("OfflineUI"));
    const int64_t accrued = Get<int64_t>("offline_amount", 0);
    EXPECT_GE(accrued, 80);
    EXPECT_LT(accrued, 101);

    // The cap applies to the offer: 5000 stored gives 3000.
    Set<int64_t>("offline_amount", 5000);
    Upgrades->InvalidateOfflineEarnings();
    EXPECT_EQ(MoneyController::OfflineMoney(), 3000);
}

TEST_F(OfflineTest, TheOfferStartsJustAboveTheThreshold) {
    Start();
    const int64_t threshold = Plushko::UpgradeController::OfflineOfferThreshold;
    for (int64_t stored : {threshold - 1, threshold, threshold + 1, threshold + 2}) {
        // Clears the offer of the previous pass, which could pass for a new one. The stored time
        // is then set to now, so nothing more accrues and the amount under test stays exact.
        MoneyController::SetOfflineMoney(0);
        Set<int64_t>("offline_amount", stored);
        Set<int64_t>("last_session_time", Engine::Clock::UtcNowTicks());
        Upgrades->InvalidateOfflineEarnings();
        EXPECT_EQ(MoneyController::OfflineMoney(), stored > threshold ? stored : 0) << stored;
        // Making the offer does not use up the stored amount; claiming it does.
        EXPECT_EQ(Get<int64_t>("offline_amount", -1), stored) << stored;
    }
}

TEST_F(OfflineTest, AClockSetBackTakesNothingAway) {
    Start();
    Set<int64_t>("offline_amount", 90);
    // The last session lies an hour ahead. Taken as elapsed time, -3600 s at 4 a minute would add
    // -240 and turn the 90 into -150.
    Set<int64_t>("last_session_time", Engine::Clock::UtcNowTicks() + 3600LL * Engine::Clock::TicksPerSecond);
    Upgrades->InvalidateOfflineEarnings();
    EXPECT_EQ(Get<int64_t>("offline_amount", 0), 90);
}

// Stored values beyond what the game can represent read as absent, so offers never stop for good.
TEST_F(OfflineTest, StoredTimesAndAmountsOutOfRangeReadAsAbsent) {
    Start();
    // In place before the first bad value is read, as the error lines are looked up after both
    // loops.
    Engine::ScopedLogCapture log;
    for (int64_t amount : {INT64_MAX, INT64_MIN, int64_t{-5}}) {
        Set<int64_t>("offline_amount", amount);
        Upgrades->InvalidateOfflineEarnings();
        const int64_t stored = Get<int64_t>("offline_amount", -1);
        EXPECT_GE(stored, 0) << amount;
        EXPECT_LT(stored, 100) << amount;
    }
    // A bad time adds no earnings, so exactly the stored 150 is offered, and a valid time replaces
    // it for the next reading.
    for (int64_t ticks : {INT64_MIN, INT64_MAX, int64_t{0}, int64_t{-1}}) {
        Set<int64_t>("offline_amount", 150);
        Set<int64_t>("last_session_time", ticks);
        Upgrades->InvalidateOfflineEarnings();
        EXPECT_EQ(MoneyController::OfflineMoney(), 150) << ticks;
        EXPECT_TRUE(Engine::Clock::InRange(Get<int64_t>("last_session_time", 0)));
    }
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "\"offline_amount\" (9223372036854775807)"));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "\"last_session_time\" (-9223372036854775808)"));
    // A huge stored amount capped at its bound still gives the largest offer.
    Set<int64_t>("offline_amount", Plushko::UpgradeController::MaxOfflineAmount);
    Upgrades->InvalidateOfflineEarnings();
    EXPECT_EQ(MoneyController::OfflineMoney(), 3000);
    EXPECT_GT(Get<int64_t>("offline_amount", 0), 0);
}

TEST_F(OfflineTest, TheTripleOfferPaysThreeTimesAndOtherRewardsPayNothing) {
    Start();
    auto* offline = UI->OfflineScreen();
    // At 0 the triple offer is shown in place of the double one.
    offline->_tripleShowChance = 0;
    MoneyController::SetOfflineMoney(3000);
    Session->IdleSession();
    offline->Show();
    ASSERT_TRUE(Active("OfflineUI/Panel/TripleCoins"));
    EXPECT_FALSE(Active("OfflineUI/Panel/DoubleCoins"));
    const int64_t before = Balance();
    // A reward for another placement must leave the offer unpaid and still open, so the claim
    // below can pay 3 * 3000 = 9000.
    offline->OnRVRewardReceived("RV_Revive");
    EXPECT_EQ(Balance(), before);
    offline->Claim(3);
    EXPECT_EQ(Balance(), before + 9000);
    EXPECT_EQ(MoneyController::OfflineMoney(), 0);
    EXPECT_EQ(Analytics->Count("watched_rv"), 1u);
}

class DailyTest : public GameFixture {
protected:
    Plushko::DailyBonusUI* Daily() { return UI->DailyBonusUI(); }
};

TEST_F(DailyTest, FirstStartOffersDayOneWhichPaysOnce) {
    Start();
    ASSERT_TRUE(Active("DailyBonusUI"));
    ASSERT_NE(Daily()->CurrentBonus(), nullptr);
    EXPECT_EQ(Daily()->CurrentBonus()->Day(), 1);
    const int64_t before = Balance();
    ASSERT_TRUE(Click("DailyBonusUI/Panel/Collect"));
    EXPECT_EQ(Balance(), before + 200);
    EXPECT_TRUE(Active("DailyBonusUI/ClaimScreen"));
    // Claiming without the button shows that the bonus itself pays once, whatever the screen
    // allows.
    Daily()->Claim();
    EXPECT_EQ(Balance(), before + 200);
    // The cheer is one of a list, so the test accepts any entry.
    const auto& cheers = Daily()->WinTexts();
    auto* cheer = Find("DailyBonusUI/ClaimScreen/Cheer")->GetComponent<Engine::Text>();
    EXPECT_NE(std::find(cheers.begin(), cheers.end(), cheer->GetText()), cheers.end());
    ASSERT_TRUE(Click("DailyBonusUI/Continue"));
    EXPECT_EQ(UI->CurrentGroup(), static_cast<Plushko::UIGroup*>(UI->MainScreen()));
}

TEST_F(DailyTest, SameUtcDayOffersNothingTheNextOffersDayTwo) {
    Start();
    Click("DailyBonusUI/Continue");
    Restart("2024-06-10T23:59:00Z");
    EXPECT_FALSE(Active("DailyBonusUI"));
    // Two minutes after the previous start but on the next UTC date: the streak goes by calendar
    // day, not by 24 hours.
    Restart("2024-06-11T00:01:00Z");
    ASSERT_TRUE(Active("DailyBonusUI"));
    EXPECT_EQ(Daily()->CurrentBonus()->Day(), 2);
    EXPECT_EQ(Get<int>(GlobalConstants::ConsecutiveDays, 0), 2);
}

TEST_F(DailyTest, AMissedDayStartsTheStreakAgain) {
    Start();
    // The 11th raises the streak to 2; the 12th is skipped, so the 13th falls back to day 1.
    Restart("2024-06-11T12:00:00Z");
    Restart("2024-06-13T12:00:00Z");
    EXPECT_EQ(Get<int>(GlobalConstants::ConsecutiveDays, 0), 1);
    ASSERT_TRUE(Active("DailyBonusUI"));
    EXPECT_EQ(Daily()->CurrentBonus()->Day(), 1);
}

TEST_F(DailyTest, AStoredDayOutOfRangeStartsAfreshInsteadOfEndingTheBonusForGood) {
    for (int64_t ticks : {INT64_MIN, INT64_MAX}) {
        Start();
        Set<int64_t>(GlobalConstants::LastDailyTime, ticks);
        Engine::ScopedLogCapture log;
        Restart("2024-06-11T12:00:00Z");
        EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "\"LastDailyTime\""));
        EXPECT_TRUE(Engine::Clock::InRange(Get<int64_t>(GlobalConstants::LastDailyTime, 0)));
        // The first restart put a valid day in place of the bad one, so a day later the bonus is
        // offered again. A last day kept at INT64_MAX would lie after every later date.
        Restart("2024-06-12T12:00:00Z");
        EXPECT_TRUE(Active("DailyBonusUI")) << ticks;
        Stop();
    }
}

TEST_F(DailyTest, AStreakPastTheRowPaysTheLastDay) {
    // A streak read from the file at the top of its type stays there instead of wrapping.
    const std::pair<int, int> streaks[] = {{8, 9}, {INT32_MAX, INT32_MAX}};
    for (const auto& [stored, next] : streaks) {
        SCOPED_TRACE(stored);
        Start();
        // Written after Start, which stores a streak of its own. The last bonus day becomes
        // today's midnight UTC, so the restart on the 11th continues the streak.
        Set<int>(GlobalConstants::ConsecutiveDays, stored);
        Set<int64_t>(GlobalConstants::LastDailyTime,
                     Engine::Clock::ToTicks(std::chrono::floor<std::chrono::days>(Engine::Clock::UtcNow())));
        Restart("2024-06-11T12:00:00Z");
        ASSERT_TRUE(Active("DailyBonusUI"));
        EXPECT_EQ(Get<int>(GlobalConstants::ConsecutiveDays, 0), next);
        ASSERT_NE(Daily()->CurrentBonus(), nullptr);
        // The streak itself counts on to 9, while the bonus paid stays at day 7, the end of the
        // row.
        EXPECT_EQ(Daily()->CurrentBonus()->Day(), 7);
        const int64_t before = Balance();
        Click("DailyBonusUI/Panel/Collect");
        EXPECT_EQ(Balance(), before + 2500);
        Stop();
    }
}

TEST_F(DailyTest, UpgradeLevelsStopAtTheTop) {
    // Set before Start so that the game is built with it. Three levels on top of 98 would make
    // 101; the live and the stored level both stop at 99.
    Config.dailyBonus = {{1, Plushko::DailyBonusType::depth, 3}};
    Start();
    Upgrades->DepthUpgrade().Level = 98;
    Click("DailyBonusUI/Panel/Collect");
    EXPECT_EQ(Upgrades->DepthUpgrade().Level, 99);
    EXPECT_EQ(Get<int>(GlobalConstants::DepthUpgrade, 0), 99);
    EXPECT_EQ(UI->MainScreen()->_upgradeCards.at(0)->Price->GetText(), "MAX");
}

class PlayedDaysTest : public GameFixture {};

TEST_F(PlayedDaysTest, EachStreakLengthIsReportedOnce) {
    Start();
    // Passing false leaves the counter uninitialized and sends nothing, so a later true still does
    // the work.
    Built.playedDays->Initialize(false);
    EXPECT_FALSE(Built.playedDays->IsInitialized());
    Built.playedDays->Initialize(true);
    Built.playedDays->Initialize(true);
    ASSERT_EQ(Analytics->Count("played_consecutive_days"), 1u);
    EXPECT_EQ(Analytics->Sent.back().value, "1");
    // The mark is kept per streak length: the key ends in the 1 just reported.
    EXPECT_TRUE(VelvetineCore::StorageModule::HasKey("event_sended1"));

    // The 11th is missed, so the streak is 1 again. Its mark outlives the restart, and no second
    // event goes out.
    Restart("2024-06-12T08:00:00Z");
    Built.playedDays->Initialize(true);
    EXPECT_EQ(Get<int>(GlobalConstants::ConsecutiveDays, 0), 1);
    EXPECT_EQ(Analytics->Count("played_consecutive_days"), 0u);
}

} // namespace
} // namespace PlushkoTest
