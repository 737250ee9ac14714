#include "ui/GameFixture.h"

#include "economy/RewardButton.h"
#include "economy/ToyBox.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Haptics.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/DailyBonusUI.h"
#include "ui/FinishUI.h"
#include "ui/MainUI.h"
#include "ui/OfflineUI.h"
#include "ui/RateMe.h"
#include "ui/ReviveUI.h"
#include "ui/ScoreUI.h"
#include "ui/SettingsUI.h"
#include "ui/ToyBoxCard.h"
#include "ui/TrophyUI.h"
#include "ui/TutorialUI.h"
#include "ui/UiConfetti.h"

namespace PlushkoTest {
namespace {

using Plushko::MoneyController;
using Plushko::UIGroup;
using State = Plushko::SessionController::SessionState;

// Shared base of the screen tests and, through CollectionTest, of the collection tests.
class ScreensTest : public GameFixture {
protected:
    // The money is set between start and finish, so that it belongs to this dive and is in place
    // when the finish screen reads it.
    void FinishDive(int64_t money) {
        Session->StartSession();
        MoneyController::SetSessionMoney(money);
        Session->FinishSession();
    }
};

TEST_F(ScreensTest, ShowingAScreenHidesTheVisibleOnesAndOnlyThose) {
    StartIdle();
    UI->OfflineScreen()->Show();
    EXPECT_EQ(UI->CurrentGroup(), static_cast<UIGroup*>(UI->OfflineScreen()));
    EXPECT_TRUE(Active("MainUI")); // still fading out
    Seconds(0.2f);
    EXPECT_FALSE(Active("MainUI"));
    // Showing it again while its fade-out runs keeps it on screen.
    UI->OfflineScreen()->Hide();
    // No frame runs between Hide() and Show(), so the fade-out has only just begun. Show() must
    // cancel it, or its end would switch the screen off during the wait below.
    UI->OfflineScreen()->Show();
    Seconds(0.3f);
    EXPECT_TRUE(Active("OfflineUI"));
    // Being active is not enough: a screen caught in its fade must also return to full opacity.
    EXPECT_FLOAT_EQ(Find("OfflineUI")->GetComponent<Engine::CanvasGroup>()->Alpha(), 1.f);
}

// Takes the start-up steps by hand, so that the cover can be seen both right after DisableDark()
// and once its fade has ended.
TEST_F(ScreensTest, TheLaunchCoverFadesOutAndEndsInactive) {
    Start(false);
    // The score screen counts the world's toys: they come first, as in the start-up routine.
    Toys->Init();
    UI->Init();
    UI->DisableDark();
    EXPECT_TRUE(Active("FakeSplash"));
    Seconds(0.3f);
    EXPECT_FALSE(Active("FakeSplash"));
}

TEST_F(ScreensTest, FinishPaysTheSessionMoneyOnce) {
    StartIdle();
    FinishDive(150);
    EXPECT_EQ(Find("FinishUI/Panel/Money")->GetComponent<Engine::Text>()->GetText(), "$150");
    const int64_t before = Balance();
    int idles = 0;
    // Subscribed before the click, because the return to idle happens within the claim.
    Session->SessionIdle.Subscribe([&] { ++idles; });
    ASSERT_TRUE(Click("FinishUI/Panel/ClaimCoins"));
    EXPECT_EQ(Balance(), before + 150);
    EXPECT_EQ(Session->CurrentSessionState(), State::Idle);
    // The plain claim is the one that shows an interstitial. The claims paid by video in the next
    // test show none.
    EXPECT_EQ(Ads->Inters, (std::vector<std::string>{"DefaultInterstitial"}));
    // A second tap while the screen fades out does nothing at all: no money, ad or second return.
    MoneyController::SetSessionMoney(150);
    // The session money has been filled up again, so a second payout would show as before + 300.
    UI->FinishScreen()->ClaimMoney(1);
    EXPECT_EQ(Balance(), before + 150);
    EXPECT_EQ(Ads->Inters.size(), 1u);
    EXPECT_EQ(idles, 1);
}

TEST_F(ScreensTest, FinishOffersOneMultiplierAndPaysItForTheVideo) {
    StartIdle();
    // A chance of 100 brings the double offer and 0 the triple one, so both branches are run
    // without depending on luck.
    for (float chance : {100.f, 0.f}) {
        UI->FinishScreen()->_tripleShowChance = chance;
        FinishDive(150);
        const bool doubled = chance == 100.f;
        EXPECT_EQ(Active("FinishUI/Panel/DoubleCoins"), doubled);
        EXPECT_EQ(Active("FinishUI/Panel/TripleCoins"), !doubled);
        const int64_t before = Balance();
        // Cleared in each pass, so that the count of one below refers to this video alone.
        Analytics->Sent.clear();
        int idles = 0;
        // The token is kept because the handler captures a counter local to this pass. It must be
        // unsubscribed before the pass ends, or the next dive would write to a dead variable.
        const auto token = Session->SessionIdle.Subscribe([&] { ++idles; });
        UI->FinishScreen()->ClaimMoney(doubled ? 2 : 3);
        // 150 * 2 = 300 for the double offer, 150 * 3 = 450 for the triple one.
        EXPECT_EQ(Balance(), before + (doubled ? 300 : 450));
        EXPECT_EQ(Session->CurrentSessionState(), State::Idle);
        ASSERT_EQ(Analytics->Count("watched_rv"), 1u);
        const std::string placement = doubled ? "RV_Double_Session_Coins" : "RV_Tripple_Session_Coins";
        EXPECT_EQ(Analytics->Sent.back().value, placement);
        // A reward reported twice pays and returns once.
        MoneyController::SetSessionMoney(150);
        // Reports the same reward again, with fresh session money to pay out. Balance, analytics
        // and the idle count must all stay where the first report left them.
        UI->FinishScreen()->OnRVRewardReceived(placement);
        EXPECT_EQ(Balance(), before + (doubled ? 300 : 450));
        EXPECT_EQ(Analytics->Count("watched_rv"), 1u);
        EXPECT_EQ(idles, 1);
        Session->SessionIdle.Unsubscribe(token);
        // Lets the finish screen fade out before the next pass finishes another dive.
        Seconds(0.3f);
    }
    EXPECT_TRUE(Ads->Inters.empty());
}

TEST_F(ScreensTest, VideoButtonsWorkOnlyWithInternetAndAVideo) {
    StartIdle(true);
    FinishDive(10);
    // Which offer came up is left to chance here, so the test takes whichever button is active.
    auto* button = UI->FinishScreen()->_tripleCoins->GetGameObject()->ActiveSelf()
                       ? UI->FinishScreen()->_tripleCoins
                       : UI->FinishScreen()->_doubleCoins;
    EXPECT_TRUE(button->Interactable());
    Ads->SetAvailable(false);
    // No frame has run since the change, so the button must react to the change itself and not
    // wait for its next update.
    EXPECT_FALSE(button->Interactable());
    Ads->SetAvailable(true);
    EXPECT_TRUE(button->Interactable());
}

TEST_F(ScreensTest, VideoButtonsStayDisabledWithoutInternet) {
    StartIdle(false);
    FinishDive(10);
    // Both buttons are checked, as either one may be the offer.
    EXPECT_FALSE(UI->FinishScreen()->_doubleCoins->Interactable());
    EXPECT_FALSE(UI->FinishScreen()->_tripleCoins->Interactable());
}

TEST_F(ScreensTest, FinishWithoutAVideoKeepsTheMoneyThere) {
    StartIdle();
    Ads->Available = false;
    FinishDive(70);
    const int64_t before = Balance();
    // Asks for the offered multiplier, which needs a video. With none available nothing is paid
    // and the session stays finished.
    UI->FinishScreen()->ClaimMoney(UI->FinishScreen()->Multiplier());
    EXPECT_EQ(Balance(), before);
    EXPECT_EQ(Session->CurrentSessionState(), State::Finished);
    // The failed attempt must not use up the claim: the plain one still pays the full 70.
    UI->FinishScreen()->ClaimMoney(1);
    EXPECT_EQ(Balance(), before + 70);
}

TEST_F(ScreensTest, ReviveWithoutInternetFailsAtOnce) {
    StartIdle(false);
    Session->StartSession();
    int failed = 0;
    // Subscribed before TryShow(), because without internet the failure is raised inside that
    // call.
    Session->SessionReviveFail.Subscribe([&] { ++failed; });
    UI->ReviveScreen()->TryShow();
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(Session->CanContinueSession());
    EXPECT_FALSE(Active("ReviveUI/ReviveGroup"));
}

TEST_F(ScreensTest, ReviveCountdownRunsOutOnceAndTheHintShowsLate) {
    StartIdle(true);
    Session->StartSession();
    int failed = 0;
    Session->SessionReviveFail.Subscribe([&] { ++failed; });
    auto* revive = UI->ReviveScreen();
    revive->TryShow();
    ASSERT_TRUE(Active("ReviveUI/ReviveGroup"));
    EXPECT_EQ(UI->CurrentGroup(), static_cast<UIGroup*>(revive));
    auto* hint = Find("ReviveUI/ReviveGroup/Panel/NoThanks")->GetComponent<Engine::Text>();
    Seconds(1.f);
    EXPECT_FLOAT_EQ(hint->GetColor().a, 0.f);
    // Together with the second already waited this goes past the end of the countdown, so the
    // failure must have fired by now. The further second below shows that it does not fire again.
    Seconds(revive->_timerDuration);
    EXPECT_EQ(failed, 1);
    Seconds(1.f);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(Active("ReviveUI/ReviveGroup"));
    // Once the offer has lapsed the score screen is the current one again.
    EXPECT_EQ(UI->CurrentGroup(), static_cast<UIGroup*>(UI->ScoreScreen()));
}

TEST_F(ScreensTest, ATapAnywhereButTheVideoButtonDeclinesTheRevive) {
    StartIdle(true);
    // Each entry is an object and a point within it as fractions of its size, so {0.5, 0.5} is the
    // centre and {0.1, 0.1} lies near a corner of the panel.
    const std::pair<const char*, Engine::Vector2> declines[] = {
        {"ReviveUI/ReviveGroup/Panel/NoThanks", {0.5f, 0.5f}},
        {"ReviveUI/ReviveGroup/Panel/Text", {0.5f, 0.5f}},
        {"ReviveUI/ReviveGroup/Panel", {0.1f, 0.1f}},
        // The dim reaches past the screen; a tap near the screen's bottom lands on it.
        {"ReviveUI", {0.5f, 0.03f}}};
    // A finished dive allows the next one a revive again.
    auto offer = [this] {
        Session->FinishSession();
        Session->StartSession();
        UI->ReviveScreen()->TryShow();
        EXPECT_TRUE(Active("ReviveUI/ReviveGroup"));
    };
    for (const auto& [where, at] : declines) {
        offer();
        int failed = 0;
        const auto token = Session->SessionReviveFail.Subscribe([&] { ++failed; });
        // Half the countdown, so a failure counted after the tap comes from the tap and not from
        // the timer.
        Seconds(UI->ReviveScreen()->_timerDuration * 0.5f); // the hint is fading in
        Tap(where, at);
        EXPECT_EQ(failed, 1) << where;
        EXPECT_TRUE(Ads->Shown.empty()) << where;
        Session->SessionReviveFail.Unsubscribe(token);
        Seconds(0.3f);
    }
    offer();
    Seconds(0.2f);
    // The counterpart to the declines: the same kind of tap on the button itself starts the video.
    Tap("ReviveUI/ReviveGroup/Panel/ReviveButton");
    EXPECT_EQ(Ads->Shown, std::vector<std::string>{"RV_Revive"});
}

TEST_F(ScreensTest, TheReviveButtonIsAUsualVideoButton) {
    StartIdle(true);
    Session->StartSession();
    UI->ReviveScreen()->TryShow();
    auto* button = Find("ReviveUI/ReviveGroup/Panel/ReviveButton");
    ASSERT_NE(button->GetComponent<Plushko::RewardButton>(), nullptr);
    auto* clickable = button->GetComponent<Engine::Button>();
    EXPECT_TRUE(clickable->Interactable());
    // The resting scale is read before any time passes, while the pulse has not yet moved it.
    const float resting = button->GetTransform()->LocalScale().x;
    Seconds(0.2f);
    EXPECT_GT(button->GetTransform()->LocalScale().x, resting); // pulsing
    Ads->SetAvailable(false);
    EXPECT_FALSE(clickable->Interactable());
    // Losing the video must also put the scale back at once. No frame runs in between, so a pulse
    // merely stopped halfway would fail here.
    EXPECT_FLOAT_EQ(button->GetTransform()->LocalScale().x, resting);
}

TEST_F(ScreensTest, ARewardReportedAfterTheCloseStillRevives) {
    StartIdle(true);
    Session->StartSession();
    int revived = 0, failed = 0;
    Session->SessionRevived.Subscribe([&] { ++revived; });
    Session->SessionReviveFail.Subscribe([&] { ++failed; });
    // Keeps the video open until Close() is called, so that closing and rewarding can be played
    // out separately.
    Ads->PayAtOnce = false;
    UI->ReviveScreen()->TryShow();
    ASSERT_TRUE(Click("ReviveUI/ReviveGroup/Panel/ReviveButton"));
    EXPECT_EQ(Ads->Open, "RV_Revive");
    Ads->Close(true);
    Seconds(0.3f);
    EXPECT_EQ(revived, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(Analytics->Count("watched_rv"), 1u);
    // The dive was revived once: a second bad toy gets no offer.
    UI->ReviveScreen()->TryShow();
    EXPECT_EQ(failed, 1);
}

TEST_F(ScreensTest, AVideoWithoutRewardFailsTheRevive) {
    StartIdle(true);
    Session->StartSession();
    int failed = 0;
    Session->SessionReviveFail.Subscribe([&] { ++failed; });
    Ads->PayAtOnce = false;
    UI->ReviveScreen()->TryShow();
    Click("ReviveUI/ReviveGroup/Panel/ReviveButton");
    Ads->Close(false);
    Seconds(0.1f);
    // The close alone is not yet a failure. The screen waits a moment for a reward that may still
    // arrive, and gives up between 0.1 and 0.3 s after the close.
    EXPECT_EQ(failed, 0);
    Seconds(0.2f);
    EXPECT_EQ(failed, 1);
}

TEST_F(ScreensTest, TheRatePromptComesAtSessionTenAndStopsAfterThreeDismissals) {
    StartIdle();
    auto* blocker = Find("MainUI/RateBlocker");
    // 9 and 11 are not multiples of ten and get no prompt. 10, 20 and 30 do, and each is
    // dismissed. 40 would be due as well, but by then three dismissals are stored.
    for (int count : {9, 10, 11, 20, 30, 40}) {
        Session->SetSessionCounter(count);
        Session->IdleSession();
        // The prompt is looked for after a wait, as it need not appear at the moment the session
        // turns idle.
        Seconds(1.2f);
        const bool offered = blocker->ActiveSelf();
        const bool expected = count % 10 == 0 && count <= 30;
        EXPECT_EQ(offered, expected) << count;
        if (offered) Click("MainUI/RatePanel/NotNow");
        Seconds(1.2f);
        EXPECT_FALSE(blocker->ActiveSelf());
    }
    EXPECT_EQ(Get<int>("rate_later", 0), 3);
}

TEST_F(ScreensTest, RatingOpensTheStoreAndIsFinal) {
    StartIdle();
    Session->SetSessionCounter(10);
    Session->IdleSession();
    ASSERT_TRUE(Click("MainUI/RatePanel/Stars/Star3"));
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(Active("MainUI/RatePanel/Stars/Star" + std::to_string(i) + "/Lit"), i <= 3) << i;
    ASSERT_TRUE(Click("MainUI/RatePanel/Rate"));
    EXPECT_EQ(Get<int>("was_rated", 0), 1);
    // The key stands at 1 after a rating too, so it does not count dismissals alone.
    EXPECT_EQ(Get<int>("rate_later", 0), 1);
    ASSERT_FALSE(Engine::Application::OpenedURLs().empty());
    // rfind() with position 0 can match only at the very start, so this is a prefix test that
    // leaves the rest of the address open.
    EXPECT_EQ(Engine::Application::OpenedURLs().back().rfind("market://details?id=", 0), 0u);
}

TEST_F(ScreensTest, TheTutorialFreezesTheGameUntilClosed) {
    StartIdle();
    UI->TutorialUi()->Show();
    Seconds(0.2f);
    // The game's time stands still, yet the exit button must still work and the screen must still
    // fade out afterwards.
    EXPECT_EQ(Engine::Time::TimeScale(), 0.f);
    ASSERT_TRUE(Click("TutorialUI/Panel/Exit"));
    // Time runs again with the click itself, before the fade-out has ended.
    EXPECT_EQ(Engine::Time::TimeScale(), 1.f);
    Seconds(0.2f);
    EXPECT_FALSE(Active("TutorialUI"));
}

TEST_F(ScreensTest, SettingsSwitches) {
    StartIdle();
    // Fixes the starting position, so that the first click below is known to switch vibration on.
    Engine::Haptics::SetEnabled(false);
    Click("MainUI/TopBar/Settings");
    auto* settings = UI->SettingsUi();
    EXPECT_FALSE(settings->IsVibro());
    const size_t played = Engine::Haptics::PlayedCount();
    ASSERT_TRUE(Click("SettingsUI/Panel/Vibration"));
    EXPECT_TRUE(Engine::Haptics::IsEnabled());
    EXPECT_TRUE(Get<bool>("vibration_status", false));
    // Switching on gives one buzz as an answer. Switching off gives none, so the count stays the
    // same after the next click.
    EXPECT_EQ(Engine::Haptics::PlayedCount(), played + 1);
    ASSERT_TRUE(Click("SettingsUI/Panel/Vibration"));
    EXPECT_FALSE(Get<bool>("vibration_status", true));
    EXPECT_EQ(Engine::Haptics::PlayedCount(), played + 1);

    ASSERT_TRUE(Click("SettingsUI/Panel/Sound"));
    EXPECT_TRUE(Plushko::SettingsUI::IsSoundMuted());
    EXPECT_EQ(settings->_imageSoundButton->GetSprite(), settings->_soundOff);

    // Drops the events sent so far, so that the two link clicks are the whole list and can be
    // checked in order.
    Analytics->Sent.clear();
    Click("SettingsUI/Panel/Instagram");
    Click("SettingsUI/Panel/Facebook");
    ASSERT_EQ(Analytics->Sent.size(), 2u);
    EXPECT_EQ(Analytics->Sent[0].name, "instargram_button_click");
    EXPECT_EQ(Analytics->Sent[1].name, "fb_button_click");
}

// Adds a small collection of three entries, and access to the two components that sit on each
// entry's object.
class CollectionTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // Runs after the base set-up and before the test calls StartIdle(), so that the list is
        // built from these entries.
        Config.collection = {{1, "Bear", 10, nullptr}, {2, "Bunny", 20, nullptr}, {3, "Cat", 30, nullptr}};
    }
    // The logic side of an entry, its status and its reward. Card() finds the same object by the
    // same path but returns the side that holds the labels and the button.
    Plushko::ToyBox* Box(int id) {
        return Find("TrophyUI/Viewport/Content/Toy" + std::to_string(id))->GetComponent<Plushko::ToyBox>();
    }
    Plushko::ToyBoxCard* Card(int id) {
        return Find("TrophyUI/Viewport/Content/Toy" + std::to_string(id))
            ->GetComponent<Plushko::ToyBoxCard>();
    }
};

TEST_F(CollectionTest, EntriesShowTheirStatusAndANewOnePaysTwiceItsPriceOnce) {
    StartIdle();
    Set<int>("toy_status2", 1);
    Set<int>("toy_count2", 1);
    Set<bool>("new_toys", true);
    // Shown again so that the main screen picks up the flag just stored. Opening the collection
    // then clears it.
    UI->MainScreen()->Show();
    EXPECT_TRUE(Active("MainUI/ToysButton/NewToyAlert"));
    Click("MainUI/ToysButton");
    EXPECT_FALSE(Get<bool>("new_toys", true));
    EXPECT_EQ(Card(1)->_toyName->GetText(), "???");
    EXPECT_EQ(Card(1)->_toyPrice->GetText(), "???");
    EXPECT_EQ(Card(1)->_toyIcon->GetColor(), Engine::Color::Black());
    EXPECT_FALSE(Card(1)->_boxButton->Interactable());
    EXPECT_EQ(Card(2)->_toyCount->GetText(), "1 toy");
    EXPECT_EQ(Card(1)->_toyCount->GetText(), "0 toys");
    // Bunny's price is 20 and a new entry pays twice that, so the card shows the reward of 40.
    EXPECT_EQ(Card(2)->_toyPrice->GetText(), "$40");
    const int64_t before = Balance();
    ASSERT_TRUE(Click("TrophyUI/Viewport/Content/Toy2"));
    EXPECT_EQ(Balance(), before + 40);
    // Calls the reward directly, since the button can no longer be relied on to let a second click
    // through. The entry itself must refuse to pay twice.
    Box(2)->TakeReward();
    EXPECT_EQ(Balance(), before + 40);
    EXPECT_EQ(Get<int>("toy_status2", 0), 2);
    Click("TrophyUI/Header/Back");
    Click("MainUI/ToysButton");
    // After leaving and reopening the list, the status must come back from what was stored.
    EXPECT_EQ(Box(2)->Status(), Plushko::ToyBoxStatus::opened);
    EXPECT_FALSE(Card(2)->_boxButton->Interactable());
    Seconds(2.5f);
}

TEST_F(CollectionTest, TheFifthRewardIsReported) {
    StartIdle();
    // Four rewards are already on record, so the next one is the fifth and sends its event. The
    // one after it is the sixth and must send none.
    Set<int>("coin_collected", 4);
    Set<int>("toy_status1", 1);
    Set<int>("toy_status3", 1);
    Click("MainUI/ToysButton");
    Box(1)->TakeReward();
    EXPECT_EQ(Analytics->Count("unique_collected_5"), 1u);
    Box(3)->TakeReward();
    EXPECT_EQ(Analytics->Count("unique_collected_6"), 0u);
}

TEST_F(CollectionTest, TheCollectionTutorialLocksTheListUntilTheLastCoin) {
    StartIdle();
    // Two new entries mean two coins to take before the tutorial lets go.
    Set<int>("toy_status1", 1);
    Set<int>("toy_status3", 1);
    UI->MainScreen()->TryShowTutorial();
    EXPECT_TRUE(Session->TrophyTutorial());
    EXPECT_TRUE(Active("MainUI/TutorialBackground"));
    auto* pointer = UI->MainScreen()->_tutorialArrow;
    const float pointerY = pointer->AnchoredPosition().y;
    Seconds(0.3f);
    EXPECT_NE(pointer->AnchoredPosition().y, pointerY) << "the pointer pulses while it shows";
    Click("MainUI/ToysButton");
    auto* trophy = UI->TrophyScreen();
    auto* scroll = Find("TrophyUI/Viewport")->GetComponent<Engine::ScrollRect>();
    EXPECT_EQ(trophy->TutorialCoinsCount(), 2);
    EXPECT_FALSE(scroll->Vertical());
    // The way back lies under the dim with the rest until the coins are taken.
    Tap("TrophyUI/Header/Back");
    EXPECT_TRUE(Active("TrophyUI"));
    EXPECT_TRUE(Session->TrophyTutorial());
    Box(1)->TakeReward();
    EXPECT_EQ(trophy->TutorialCoinsCount(), 1);
    // With one coin left the arrow stays hidden. It shows only after the last coin, together with
    // the unlocked scrolling.
    EXPECT_FALSE(Active("TrophyUI/TutorialArrow"));
    Box(3)->TakeReward();
    EXPECT_TRUE(Active("TrophyUI/TutorialArrow"));
    EXPECT_TRUE(scroll->Vertical());
    // The same tap as before now reaches the button, and going back ends the tutorial.
    Tap("TrophyUI/Header/Back");
    EXPECT_FALSE(Session->TrophyTutorial());
    EXPECT_FALSE(Active("MainUI/TutorialBackground"));
    // Gone with its dim layer for good: its pulse stops rather than run for the rest of the session.
    const float hiddenY = pointer->AnchoredPosition().y;
    Seconds(0.3f);
    EXPECT_EQ(pointer->AnchoredPosition().y, hiddenY);
    Click("MainUI/ToysButton");
    EXPECT_FALSE(Active("TrophyUI/TutorialBackground"));
    // It runs once per installation, and not past the early depths.
    UI->MainScreen()->TryShowTutorial();
    EXPECT_FALSE(Session->TrophyTutorial());
}

// With no new entry there is no last coin whose taking could unlock the way back, so it has to be
// free from the start.
TEST_F(CollectionTest, ACollectionTutorialWithNoNewEntryStillLetsThePlayerBack) {
    StartIdle();
    UI->MainScreen()->TryShowTutorial();
    Click("MainUI/ToysButton");
    ASSERT_EQ(UI->TrophyScreen()->TutorialCoinsCount(), 0);
    Tap("TrophyUI/Header/Back");
    EXPECT_FALSE(Session->TrophyTutorial());
    EXPECT_EQ(UI->CurrentGroup(), static_cast<UIGroup*>(UI->MainScreen()));
}

TEST_F(CollectionTest, TheTutorialWaitsForEarlyDepths) {
    StartIdle();
    // Set before the attempt, because the depth is checked when the tutorial tries to start.
    Upgrades->DepthUpgrade().Level = 3;
    UI->MainScreen()->TryShowTutorial();
    EXPECT_FALSE(Session->TrophyTutorial());
    // A refused start must not be stored as a finished tutorial.
    EXPECT_FALSE(Get<bool>("trophy_tutorial", false));
}

// Calls the stages of the score screen directly and in order. No time passes between the calls, so
// each must take effect at once.
TEST_F(ScreensTest, TheScoreScreenCountsDownAndSpeedsUpTheCollectionOnce) {
    StartIdle();
    auto* score = UI->ScoreScreen();
    score->OnToysUpdate(3);
    EXPECT_EQ(score->_toysLeftCount->GetText(), "3");
    score->EnableCollectingStage();
    EXPECT_TRUE(score->_confetti->IsPlaying());
    score->SpeedUpAnim();
    // The hint disappears with the first speed-up, so it cannot be tapped a second time.
    EXPECT_FALSE(score->TapToSpeedUp()->ActiveSelf());
    score->DisableCollectingStage();
    EXPECT_FALSE(score->_confetti->IsPlaying());
}

} // namespace
} // namespace PlushkoTest
