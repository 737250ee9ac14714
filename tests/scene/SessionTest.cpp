/*
 * Checks the order in which the session announces its changes, and which screens a return to idle
 * brings up. Listen() writes the different signals into one list of strings, so order across
 * signals can be compared in a single expectation. The tests call the session's methods directly
 * and compare the list right after the call, so the announcements have to be made within the call
 * itself.
 */
#include <string>
#include <vector>

#include "economy/MoneyController.h"
#include "scene/SceneFixture.h"
#include "ui/DailyBonusUI.h"
#include "ui/MainUI.h"
#include "ui/RateMe.h"
#include "ui/UIController.h"

using namespace Plushko;
using PlushkoTest::SceneFixture;
using State = SessionController::SessionState;

class Session : public SceneFixture {
protected:
    std::vector<std::string> events;
    void Listen() {
        auto* s = objects.session;
        // The number is the enum's underlying value, so reordering SessionState changes the
        // strings the tests expect.
        s->SessionStateChanged.Subscribe([this](SessionController::SessionState st) {
            events.push_back("state " + std::to_string(static_cast<int>(st)));
        });
        s->SessionReset.Subscribe([this] { events.push_back("reseted"); });
        s->SessionIdle.Subscribe([this] { events.push_back("idle"); });
        s->SessionStarted.Subscribe([this] { events.push_back("started"); });
        s->SessionFinished.Subscribe([this] { events.push_back("finished"); });
        s->SessionRevived.Subscribe([this] { events.push_back("revived"); });
        s->SessionReviveFail.Subscribe([this] { events.push_back("revive fail"); });
    }
    bool RateOfferShown() const { return objects.ui->MainScreen()->_rateMe->_blocker->ActiveSelf(); }
};

TEST_F(Session, ReturnToIdleResetsFirstAndAnnouncesEveryStep) {
    Listen();
    objects.session->IdleSession();
    // A return to idle passes through two states, 0 for the reset and 4 for the idle, and each
    // state is announced ahead of its own signal.
    EXPECT_EQ(events, (std::vector<std::string>{"state 0", "reseted", "state 4", "idle"}));
    EXPECT_EQ(MoneyController::SessionMoney(), 0);
    EXPECT_EQ(ClawState(), Claw::ClawState::idle);
}

TEST_F(Session, ReviveOutcomesAnnounceRunningAgainAndAllowNoSecondOffer) {
    Listen();
    objects.session->ReviveSession();
    EXPECT_EQ(events, (std::vector<std::string>{"state 1", "revived"}));
    EXPECT_FALSE(objects.session->CanContinueSession());
    // Emptied so that the next comparison holds the events of one call.
    events.clear();
    objects.session->ReviveFailed();
    EXPECT_EQ(events, (std::vector<std::string>{"state 1", "revive fail"}));
    EXPECT_FALSE(objects.session->CanContinueSession());
    events.clear();
    objects.session->FinishSession();
    EXPECT_EQ(events, (std::vector<std::string>{"state 2", "finished"}));
    // Finishing the session makes the offer available again after both revive outcomes had closed
    // it.
    EXPECT_TRUE(objects.session->CanContinueSession());
}

TEST_F(Session, OnlyTheFirstIdleOfARunOffersTheDailyBonus) {
    // The first idle after start-up opened it.
    EXPECT_EQ(objects.ui->CurrentGroup(), static_cast<UIGroup*>(objects.ui->DailyBonusUI()));
    ToMainScreen();
    objects.session->SetSessionCounter(2);
    objects.session->IdleSession();
    Frame();
    EXPECT_EQ(objects.ui->CurrentGroup(), static_cast<UIGroup*>(objects.ui->MainScreen()));
}

TEST_F(Session, TheRatePromptComesOnEveryTenthIdle) {
    ToMainScreen();
    // 9 and 11 lie on either side of 10, so a prompt that opens from some count upwards fails too.
    // They run before 10, since a prompt left open would read as shown.
    for (int counter : {9, 11}) {
        objects.session->SetSessionCounter(counter);
        objects.session->IdleSession();
        EXPECT_FALSE(RateOfferShown()) << counter;
    }
    objects.session->SetSessionCounter(10);
    objects.session->IdleSession();
    EXPECT_TRUE(RateOfferShown());
}
