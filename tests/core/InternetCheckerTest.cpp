#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "services/InternetChecker.h"
#include "support/LocalHttpServer.h"

using VelvetineCore::InternetChecker;

namespace {
struct Checker : ::testing::Test {
    std::unique_ptr<Engine::Runtime> runtime;
    InternetChecker* checker = nullptr;
    std::vector<bool> announced;

    void Make(const std::string& url) {
        Engine::ProcessState::ResetAll();
        Engine::Application::SetHeadless(true);
        runtime = std::make_unique<Engine::Runtime>();
        checker = runtime->GetScene().CreateGameObject("InternetChecker")->AddComponent<InternetChecker>();
        checker->SetURL(url);
        // The address and the listener are in place before the first frame, so the first probe
        // uses the given server and no announcement is missed.
        InternetChecker::InternetAvailabilityChanged().Subscribe([this](bool v) { announced.push_back(v); });
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 0.05)
            runtime->Frame(0.05f);
    }
    void TearDown() override { runtime.reset(); }
};
} // namespace

TEST_F(Checker, FirstGoodProbeAnnouncesTrueAfterTwoSecondsAndProbesEverySix) {
    PlushkoTest::LocalHttpServer server;
    Make(server.Url());
    Run(1.8);
    EXPECT_FALSE(InternetChecker::InternetAvailable()); // nothing is available before the first answer
    Run(0.4);
    EXPECT_TRUE(InternetChecker::InternetAvailable());
    EXPECT_EQ(announced, std::vector<bool>{true});
    Run(12);
    EXPECT_EQ(announced, std::vector<bool>{true}); // no change, no event
    // By now 14.2 s have passed, and a fourth probe would be due only at about 18 s.
    EXPECT_EQ(server.Requests(), 3);               // at 0, about 6 and about 12 s
}

TEST_F(Checker, LostConnectionIsReportedOnceWithinAboutSixSeconds) {
    PlushkoTest::LocalHttpServer server;
    Make(server.Url());
    Run(2.2);
    ASSERT_TRUE(InternetChecker::InternetAvailable());
    server.Stop();
    // Takes the clock to 8.7 s: the probe at about 6 s fails and its result counts at about 8 s.
    // The failures in the 13 s after that change nothing and raise no event.
    Run(6.5);
    EXPECT_FALSE(InternetChecker::InternetAvailable());
    Run(13);
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
}

TEST_F(Checker, FailedProbesAnnounceAndLogNothing) {
    Engine::ScopedLogCapture log;
    Make("http://127.0.0.1:9/"); // the discard port: nothing listens
    Run(13);
    EXPECT_FALSE(InternetChecker::InternetAvailable());
    EXPECT_TRUE(announced.empty());
    // The text after the check is evaluated only when it fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(log->Entries().empty()) << log->Entries().front().text;
    // Nor does a server that stops answering in time.
    PlushkoTest::LocalHttpServer slow(3.0);
    checker->SetURL(slow.Url());
    Run(13);
    EXPECT_TRUE(log->Entries().empty()) << log->Entries().front().text;
}

TEST_F(Checker, InAWindowASlowAnswerArrivingWhileTimeStandsStillStillCounts) {
    PlushkoTest::LocalHttpServer server(2.5);
    Make(server.Url());
    // Comes after Make, which switches headless mode on.
    Engine::Application::SetHeadless(false);
    runtime->Frame(0.05f); // the probe is sent
    Engine::Time::SetTimeScale(0);
    // An ad holds the game for 3.5 s of real time while the answer is on its way.
    for (int i = 0; i < 70; ++i) {
        // Real time has to pass here: 70 sleeps of 50 ms make 3.5 s, longer than the server's 2.5
        // s delay, while game time stands still. The run afterwards supplies the two game seconds
        // the checker needs before it announces.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        runtime->Frame(0.05f);
    }
    Engine::Time::SetTimeScale(1);
    Run(2.2);
    EXPECT_TRUE(InternetChecker::InternetAvailable());
    EXPECT_EQ(announced, std::vector<bool>{true});
}

TEST_F(Checker, AnAnswerSlowerThanTwoSecondsIsNoInternet) {
    PlushkoTest::LocalHttpServer server(3.0);
    Make(server.Url());
    Run(2.2);
    EXPECT_FALSE(InternetChecker::InternetAvailable());
    EXPECT_TRUE(announced.empty());
}

TEST_F(Checker, AHeadlessRunReadsTheServersAnswerAtTheCheckWhateverTheClocksDid) {
    // The check waits on game time, the request's timeout is real time: however far apart the two
    // clocks run (here game time runs twice as fast), a headless run reads the answer the server
    // gives within the timeout, so the same run reads the same answer on a busy machine.
    PlushkoTest::LocalHttpServer server(0.3);
    Make(server.Url());
    Engine::Time::SetTimeScale(2);
    Run(1.1);
    Engine::Time::SetTimeScale(1);
    EXPECT_TRUE(InternetChecker::InternetAvailable());
    EXPECT_EQ(announced, std::vector<bool>{true});
}

TEST_F(Checker, ProbingPausesWhileTimeIsStopped) {
    PlushkoTest::LocalHttpServer server;
    Make(server.Url());
    Run(2.2);
    ASSERT_TRUE(InternetChecker::InternetAvailable());
    Engine::Time::SetTimeScale(0);
    server.Stop();
    // Twenty seconds of frames add nothing to scaled time, so the stopped server goes unnoticed
    // until the time scale is back at 1.
    Run(20);
    // The answer from before the pause stands: no probe completes on stopped time.
    EXPECT_TRUE(InternetChecker::InternetAvailable());
    Engine::Time::SetTimeScale(1);
    Run(6.5);
    EXPECT_FALSE(InternetChecker::InternetAvailable());
}
