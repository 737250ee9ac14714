// How the screens look and move where it is more than a picture: the coins of a payment, the
// counting balance, cards that cannot be afforded, switches that are off, counts with their nouns.
#include "ui/GameFixture.h"

#include <algorithm>
#include <string>

#include "economy/DailyBonusButton.h"
#include "economy/MoneyLabel.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "ui/DailyBonusUI.h"
#include "ui/FinishUI.h"
#include "ui/MainUI.h"
#include "ui/OfflineUI.h"
#include "ui/RewardFlight.h"
#include "ui/SettingsUI.h"
#include "ui/TrophyUI.h"
#include "ui/UpgradeCard.h"

namespace PlushkoTest {
namespace {

using Plushko::MoneyController;
using Plushko::MoneyLabel;

// Gives the tests two ways to read the screen, the number of active coins and the number a label
// shows, and combines both in WatchFlight.
class LooksTest : public GameFixture {
protected:
    // Counts active children only, so a coin object that stays under RewardCoins but is switched
    // off counts as landed.
    int CoinsInFlight() {
        int n = 0;
        for (Engine::Transform* coin : Find("RewardCoins")->GetTransform()->Children())
            n += coin->GetGameObject()->ActiveSelf() ? 1 : 0;
        return n;
    }
    // Keeps the digits and drops everything else, so "$1,250" reads as 1250. This compares
    // correctly only while the label writes its amount out in full. A label without digits gives
    // -1, which is below any balance and so fails the check in WatchFlight.
    static int64_t Shown(const Engine::Text* label) {
        std::string digits;
        for (char c : label->GetText())
            if (c >= '0' && c <= '9') digits += c;
        return digits.empty() ? -1 : std::stoll(digits);
    }
    // Runs until no coin flies, checking that the label only counts up; answers the highest count of
    // coins seen in the air.
    int WatchFlight(const Engine::Text* label, int64_t from) {
        int most = 0;
        int64_t last = from;
        // The length is fixed at 240 frames and nothing ends the loop early. A longer flight would
        // leave coins active, so a caller that needs them all landed checks CoinsInFlight()
        // afterwards.
        for (int i = 0; i < 240; ++i) {
            Frame();
            most = std::max(most, CoinsInFlight());
            const int64_t now = Shown(label);
            // Compares with the previous frame, not with the start, so a dip in the middle of the
            // count fails too. Equal values pass, since the label may stand still between frames.
            EXPECT_GE(now, last) << label->GetText();
            last = now;
        }
        return most;
    }
};

TEST_F(LooksTest, ClaimedMoneyIsPaidAtOnceThenFliesIntoTheBalanceThatCountsUpToIt) {
    StartIdle();
    // With this flag unset the first claim starts the tutorial, and then no coin flies.
    Set<bool>("trophy_tutorial", true); // the collection tutorial is behind us
    Session->StartSession();
    MoneyController::SetSessionMoney(150);
    Session->FinishSession();
    Seconds(0.3f);
    const Engine::Text* label = UI->MainScreen()->_moneyText;
    // Read before the claim, because the claim changes the balance within the call.
    const int64_t before = Balance();
    UI->FinishScreen()->ClaimMoney(1);
    EXPECT_EQ(Balance(), before + 150); // the money is the model's at once; the coins are looks
    // No frame has run since the claim, so the label must still show the old amount while the
    // model already holds the new one.
    EXPECT_EQ(label->GetText(), MoneyLabel(static_cast<float>(before)));
    const int most = WatchFlight(label, before);
    EXPECT_GE(most, Plushko::RewardFlight::MinCoins);
    EXPECT_LE(most, Plushko::RewardFlight::MaxCoins);
    EXPECT_EQ(CoinsInFlight(), 0);
    EXPECT_EQ(label->GetText(), MoneyLabel(static_cast<float>(before + 150)));
    // Any scaling of the label during the count must be undone by the end, or it would stay the
    // wrong size after the payment.
    EXPECT_EQ(label->GetTransform()->LocalScale(), Engine::Vector3::One());
}

TEST_F(LooksTest, AVideoPaidTripleFliesWhenItsRewardArrivesAndShowsRaysWhileOffered) {
    StartIdle(true);
    Set<bool>("trophy_tutorial", true);
    // The chance is forced to an end of its range so that the offer is certain: 0 gives the triple
    // offer here, 100 gives the double one further down.
    UI->FinishScreen()->_tripleShowChance = 0; // the triple offer
    Session->StartSession();
    MoneyController::SetSessionMoney(200);
    Session->FinishSession();
    Seconds(0.3f);
    EXPECT_TRUE(Active("FinishUI/Panel/Rays"));
    const int64_t before = Balance();
    UI->FinishScreen()->ClaimMoney(3); // the test network pays the video at once
    // The session money times the multiplier: 200 * 3 = 600.
    EXPECT_EQ(Balance(), before + 600);
    const Engine::Text* label = UI->MainScreen()->_moneyText;
    EXPECT_GT(WatchFlight(label, before), 0);
    EXPECT_EQ(label->GetText(), MoneyLabel(static_cast<float>(before + 600)));
    // A double offer has no rays.
    UI->FinishScreen()->_tripleShowChance = 100;
    Session->StartSession();
    Session->FinishSession();
    Seconds(0.3f);
    EXPECT_FALSE(Active("FinishUI/Panel/Rays"));
}

// Leaves trophy_tutorial unset, unlike the tests above, so the claim leads into the tutorial. The
// label then has to reach the new balance without a flight.
TEST_F(LooksTest, NoCoinsFlyWhileTheCollectionTutorialPoints) {
    StartIdle();
    Session->StartSession();
    MoneyController::SetSessionMoney(150);
    Session->FinishSession();
    Seconds(0.3f);
    const int64_t before = Balance();
    UI->FinishScreen()->ClaimMoney(1); // the first claim of a new player starts the tutorial
    // An ASSERT, because the checks below prove nothing unless the tutorial really came up.
    ASSERT_TRUE(Active("MainUI/TutorialBackground"));
    Seconds(0.3f);
    EXPECT_EQ(CoinsInFlight(), 0);
    EXPECT_EQ(UI->MainScreen()->_moneyText->GetText(), MoneyLabel(static_cast<float>(before + 150)));
}

TEST_F(LooksTest, OfflineMoneyFliesToo_AndANewScreenLandsItsCoinsAtOnce) {
    StartIdle();
    // Offline earnings taken once.
    MoneyController::SetOfflineMoney(400);
    UI->OfflineScreen()->Show();
    Seconds(0.3f);
    const Engine::Text* main = UI->MainScreen()->_moneyText;
    int64_t before = Balance();
    UI->OfflineScreen()->Claim(1);
    EXPECT_GT(WatchFlight(main, before), 0);
    EXPECT_EQ(main->GetText(), MoneyLabel(static_cast<float>(Balance())));

    // Another screen while the coins fly: they land, and the label shows the balance.
    MoneyController::SetOfflineMoney(300);
    UI->OfflineScreen()->Show();
    Seconds(0.3f);
    UI->OfflineScreen()->Claim(1);
    Seconds(0.3f);
    // Makes sure the flight is still under way 0.3 s after the claim. Otherwise the check after
    // the screen change would pass without any coin having been landed early.
    EXPECT_GT(CoinsInFlight(), 0);
    UI->TrophyScreen()->Show();
    Seconds(0.3f);
    EXPECT_EQ(CoinsInFlight(), 0);
    EXPECT_EQ(main->GetText(), MoneyLabel(static_cast<float>(Balance())));
}

// Seeds the generator, runs a whole flight and takes the next number, then seeds again and takes
// the first one. The two agree only if nothing drew from the generator in between, so a single
// draw by the spray would shift the sequence and fail the test.
TEST_F(LooksTest, TheSprayDrawsNothingFromTheGamesRandomSource) {
    StartIdle();
    auto* flight = Find("RewardCoins")->GetComponent<Plushko::RewardFlight>();
    ASSERT_NE(flight, nullptr);
    Engine::Random::InitState(42);
    // Calls the flight directly, without a claim. The test pays no money, so the second amount is
    // merely the number the label counts to.
    flight->Fly({540, 900}, UI->MainScreen()->_moneyText, Balance(), Balance() + 5000);
    Seconds(1.5f);
    const uint64_t after = Engine::Random::NextU64();
    Engine::Random::InitState(42);
    EXPECT_EQ(after, Engine::Random::NextU64());
}

TEST_F(LooksTest, CoinCountsGrowWithTheRewardWithinTheirBounds) {
    using Plushko::RewardFlight;
    // Zero gives no coin at all, while the smallest reward already gives 6. From there growth is
    // slow: a reward of 1000 instead of 1 adds only four coins, 10 instead of 6.
    const std::pair<int64_t, int> cases[] = {{0, 0},   {1, 6},     {2, 6},      {10, 7},
                                             {100, 9}, {1000, 10}, {100000, 12}};
    for (auto [amount, coins] : cases)
        EXPECT_EQ(RewardFlight::CoinsFor(amount), coins) << amount;
}

TEST_F(LooksTest, AnUnaffordableCardStaysOpaqueGreyedWithItsPriceInRedAndCountsAgree) {
    StartIdle();
    // The index matters: the nouns checked at the end, "1 toy" and "3 toys", belong to this card.
    auto* card = UI->MainScreen()->_upgradeCards.at(1); // the toy count
    ASSERT_NE(card->Background, nullptr);
    Set<int64_t>("Money", 0);
    MoneyController::Money()->SetValue(0);
    // The card's look is read after a frame has run, so the card may repaint itself in its update
    // instead of inside SetValue.
    Frame();
    EXPECT_EQ(card->Background->GetSprite(), card->UnusableSprite);
    EXPECT_EQ(card->Price->GetColor(), card->UnaffordableColor);
    // The card is greyed by swapping its sprite. Full alpha shows that it is not also made
    // see-through.
    EXPECT_GE(card->Background->GetColor().a, 1.f);
    MoneyController::Money()->SetValue(1000000);
    Frame();
    EXPECT_EQ(card->Background->GetSprite(), card->UsableSprite);
    EXPECT_EQ(card->Price->GetColor(), card->PriceColor);
    // The value reads with its noun agreeing.
    card->ShowLine(1, "$5", true);
    EXPECT_EQ(card->Value->GetText(), "1 toy");
    card->ShowLine(3, "$5", true);
    EXPECT_EQ(card->Value->GetText(), "3 toys");
}

TEST_F(LooksTest, ASwitchThatIsOffGreysItsPlate) {
    StartIdle();
    auto* settings = Find("SettingsUI")->GetComponent<Plushko::SettingsUI>();
    settings->Show();
    Seconds(0.3f);
    ASSERT_NE(settings->_soundPlate, nullptr);
    // The switch may start in either position, so the expected plates are worked out from the
    // state found here.
    const bool muted = settings->IsMute();
    EXPECT_EQ(settings->_soundPlate->GetSprite(), muted ? settings->_plateOff : settings->_plateOn);
    // Mute() flips the state instead of setting it, so the plate must now be the opposite one. The
    // last call of the test flips the sound back.
    settings->Mute();
    EXPECT_EQ(settings->_soundPlate->GetSprite(), muted ? settings->_plateOn : settings->_plateOff);
    settings->MuteVibro();
    // IsVibro() is read after the flip, so this checks that plate and state agree, whichever way
    // the switch went.
    EXPECT_EQ(settings->_vibroPlate->GetSprite(),
              settings->IsVibro() ? settings->_plateOn : settings->_plateOff);
    settings->Mute();
}

TEST_F(LooksTest, TheCollectionCountsItsFoundEntries) {
    // Set before StartIdle(), so that the game starts with these four entries.
    Config.collection = {{1, "Bear", 10, nullptr},
                         {2, "Bunny", 20, nullptr},
                         {3, "Cat", 30, nullptr},
                         {4, "Duck", 40, nullptr}};
    StartIdle();
    UI->TrophyScreen()->Show();
    EXPECT_EQ(UI->TrophyScreen()->_foundCount->GetText(), "0/4");
    Set<int>("toy_status2", 1); // new, its coin not taken yet: found all the same
    Set<int>("toy_status4", 2);
    // Leaving for the main screen and coming back makes the collection show itself afresh, and
    // with that count the statuses just stored.
    UI->MainScreen()->Show();
    UI->TrophyScreen()->Show();
    EXPECT_EQ(UI->TrophyScreen()->_foundCount->GetText(), "2/4");
}

} // namespace
} // namespace PlushkoTest

namespace PlushkoTest {
namespace {

// The margin is taken inward from all four edges, and touching it is allowed. With an outer span
// of 0 to 100 and a margin of 24, an inner span of 24 to 76 still passes.
bool Inside(const Engine::Rect& inner, const Engine::Rect& outer, float margin) {
    return inner.x >= outer.x + margin && inner.y >= outer.y + margin &&
           inner.XMax() <= outer.XMax() - margin && inner.YMax() <= outer.YMax() - margin;
}

TEST_F(LooksTest, EveryDialogKeepsItsButtonsAndDayCardsInsideItsPanel) {
    StartIdle();
    Engine::Screen::SetSize(400, 880);
    auto rectOf = [this](const std::string& path) {
        // Lays out anew before each reading, because the loop keeps switching objects on and a
        // rectangle from before that could be out of date.
        Engine::UiSystem::UpdateLayout();
        return Engine::RectTransform::Of(Find(path))->CanvasRect();
    };
    // The screen is the object to switch on, the panel is the frame to measure against, and the
    // buttons are full paths. A button need not be the panel's child: DailyBonusUI/Continue sits
    // beside the panel in the tree but must still lie within it.
    struct Dialog {
        const char* screen;
        const char* panel;
        std::vector<const char*> buttons;
    };
    const Dialog dialogs[] = {
        {"FinishUI", "FinishUI/Panel", {"FinishUI/Panel/ClaimCoins", "FinishUI/Panel/DoubleCoins"}},
        {"OfflineUI", "OfflineUI/Panel", {"OfflineUI/Panel/ClaimCoins", "OfflineUI/Panel/TripleCoins"}},
        {"DailyBonusUI", "DailyBonusUI/Panel", {"DailyBonusUI/Panel/Collect", "DailyBonusUI/Continue"}},
        {"SettingsUI",
         "SettingsUI/Panel",
         {"SettingsUI/Panel/Sound", "SettingsUI/Panel/Vibration", "SettingsUI/Panel/Instagram",
          "SettingsUI/Panel/Facebook"}},
        {"MainUI", "MainUI/RatePanel", {"MainUI/RatePanel/Rate", "MainUI/RatePanel/NotNow"}},
    };
    for (const Dialog& dialog : dialogs) {
        Find(dialog.screen)->SetActive(true);
        for (const char* path : dialog.buttons) {
            // Switched on by hand, so that a button the game would keep hidden is measured as
            // well.
            Find(path)->SetActive(true);
            EXPECT_TRUE(Inside(rectOf(path), rectOf(dialog.panel), 24)) << path;
        }
        // The ribbon of the one template sits across the panel's top edge.
        const Engine::Rect ribbon = rectOf(std::string(dialog.panel) + "/Ribbon");
        // YMax() is the upper edge, as y grows upward. The ribbon's top may lie at most 20 units
        // below the panel's top.
        EXPECT_GT(ribbon.YMax(), rectOf(dialog.panel).YMax() - 20) << dialog.panel;
    }
    // The day cards, the chosen one grown, keep clear of the panel's rim and of each other's rows.
    UI->DailyBonusUI()->Show();
    // Gives the chosen card time to grow, so that it is measured at its larger size.
    Seconds(0.5f);
    const Engine::Rect panel = rectOf("DailyBonusUI/Panel");
    for (auto* day : UI->DailyBonusUI()->_dailyBonusButton) {
        const Engine::Rect card = Engine::RectTransform::Of(day->GetGameObject())->CanvasRect();
        EXPECT_TRUE(Inside(card, panel, 40)) << day->GetGameObject()->Name();
        EXPECT_LT(card.height, 300 - 24) << day->GetGameObject()->Name();
    }
}

} // namespace
} // namespace PlushkoTest

namespace PlushkoTest {
namespace {

TEST_F(LooksTest, OnAShortWindowADialogShrinksIntoTheRoomBelowItsBalance) {
    StartIdle();
    // Height over width runs from about 1.33 through 1.78 to 2.33, so the same rules are tried on
    // a squat window and on a very tall one.
    for (auto [w, h] : {std::pair{600, 800}, std::pair{1080, 1920}, std::pair{1080, 2520}}) {
        Engine::Screen::SetSize(w, h);
        for (const char* screen : {"DailyBonusUI", "FinishUI"}) {
            Find(screen)->SetActive(true);
            Seconds(0.1f);
            // One layout pass serves all three rectangles below, since this lambda, unlike rectOf
            // above, does not lay out by itself.
            Engine::UiSystem::UpdateLayout();
            auto rect = [this](const std::string& path) {
                return Engine::RectTransform::Of(Find(path))->CanvasRect();
            };
            const Engine::Rect balance = rect(std::string(screen) + "/Balance");
            const Engine::Rect ribbon = rect(std::string(screen) + "/Panel/Ribbon");
            const Engine::Rect panel = rect(std::string(screen) + "/Panel");
            // The ribbon's upper edge is compared with the balance's lower edge. The ribbon is
            // used because it reaches up to the panel's top edge, so it would meet the balance
            // first.
            EXPECT_LT(ribbon.YMax(), balance.y) << screen << " at " << w << "x" << h;
            EXPECT_GT(panel.y, 0) << screen << " at " << w << "x" << h;
            // Switched off again, so that at the next size the dialog is enabled afresh and fits
            // itself to the new window.
            Find(screen)->SetActive(false);
        }
    }
}

} // namespace
} // namespace PlushkoTest
