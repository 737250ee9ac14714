/*
 * Tests how the ads provider decides when an ad may be shown and what it does around one, using
 * the ad network component, a local HTTP server and a fake remote config. Start builds that world,
 * and the hooks and subscriptions it installs record sound changes and events in order. An
 * interstitial has to pass two gates: a number of refused requests taken from a pattern, and a
 * minimum delay since the last ad closed. Game time advances with the frames a test runs and
 * stands still during an ad, so instants can be compared exactly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "ServicesTestSupport.h"
#include "engine/core/Time.h"
#include "engine/net/Network.h"
#include "sdk/ads/AdNetwork.h"
#include "services/AdsProvider.h"
#include "services/GlobalConstants.h"
#include "services/InternetChecker.h"
#include "services/ServiceProvider.h"
#include "support/LocalHttpServer.h"
#include "support/RunFrames.h"

namespace {
using namespace VelvetineCore;

// Remote values set by the test; FetchComplete is raised when the test says so.
class FakeRemoteConfig : public BaseRemoteConfigProvider {
public:
    std::map<std::string, std::string> values;
    // A key missing from the map goes to the base provider, so a test lists just the values it
    // cares about.
    std::optional<std::string> GetParameter(const std::string& key) override {
        if (auto it = values.find(key); it != values.end()) return it->second;
        return BaseRemoteConfigProvider::GetParameter(key);
    }
    // Does nothing, so starting the services raises no fetch event through this provider.
    void Init() override {}
    void Complete() { InvokeFetchComplete(); }
};

class AdsProviderTest : public ServicesTest::Fixture {
protected:
    PlushkoTest::LocalHttpServer server;
    // These pointers stay null until Start creates the components, so a test must call Start
    // before using them.
    Sdk::AdNetwork* network = nullptr;
    AdsProvider* ads = nullptr;
    FakeRemoteConfig* remote = nullptr;
    InternetChecker* internet = nullptr;
    std::vector<std::string> events;
    std::vector<std::string> sound;
    // The state that the sound hooks report. The mute hook also writes the audible flag, so after
    // an ad it shows what the player is left with.
    bool playerMuted = false;
    bool audible = true;

    void SetUp() override {
        Fixture::SetUp();
        Engine::Application::SetHeadless(true);
    }

    // The ads world; `online` starts the connection probe against the local server.
    void Start(bool online = true, Sdk::AdNetworkSettings settings = Fast()) {
        auto& scene = GetScene();
        internet = scene.CreateGameObject("InternetChecker")->AddComponent<InternetChecker>();
        internet->SetURL(online ? server.Url() : "http://127.0.0.1:9/");
        settings.serverUrl = online ? server.Url() : "http://127.0.0.1:9/";
        network = scene.CreateGameObject("AdNetwork")->AddComponent<Sdk::AdNetwork>();
        network->Configure(settings);
        remote = scene.CreateGameObject("RemoteConfigProvider")->AddComponent<FakeRemoteConfig>();
        // Two refused requests come before each interstitial, and more than 30 s must have passed
        // since the last ad. The tests count from these values.
        remote->values = {{"InterstitialPattern", "2;2"}, {"_minInterDelay", "30"}};
        ads = scene.CreateGameObject("AdsProvider")->AddComponent<AdsProvider>();
        ads->SetSettings({"ios-key", "SECRET-APP-KEY-42", false});
        ads->SetNetwork(network);
        ads->SetSoundHooks({[this] { return playerMuted; }, [this] { return audible; },
                            [this](bool muted) {
                                sound.push_back(muted ? "mute" : "unmute");
                                audible = !muted;
                            }});
        ads->AdsOpened.Subscribe([this] { events.push_back("AdsOpened"); });
        ads->AdsClosed.Subscribe([this] { events.push_back("AdsClosed"); });
        ads->InterClosed.Subscribe([this] { events.push_back("InterClosed"); });
        ads->RVClosed.Subscribe([this] { events.push_back("RVClosed"); });
        ads->RVRewardReceived.Subscribe([this](const std::string& p) { events.push_back("reward " + p); });
        // Created last, because it starts the services: by now the network, settings, hooks and
        // subscriptions are in place. The null arguments leave out analytics and game services.
        scene.CreateGameObject("ServiceProvider")
            ->AddComponent<ServiceProvider>(nullptr, ads, remote, nullptr);
        if (online)
            ASSERT_TRUE(RunUntil([] { return InternetChecker::InternetAvailable(); }));
        else
            Run(0.1);
    }
    // Static because Start uses it as a default argument, where there is no object to call it on.
    static Sdk::AdNetworkSettings Fast() {
        Sdk::AdNetworkSettings s;
        s.rewardedVideo = {1, 0, 2};
        s.interstitial = {1, 0, 1};
        s.banner = {1, 0, 30};
        s.rewardedRetrySeconds = 1;
        return s;
    }
    // Adding 0.05 repeatedly gathers rounding error, and the small margin keeps that from causing
    // an extra frame. Run(0.1) gives two frames, Run(30) gives 600.
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.05)
            runtime->Frame(0.05f);
    }
    bool RunUntil(const std::function<bool()>& done) { return PlushkoTest::RunFramesUntil(*runtime, done); }
    bool Request() { return ads->ShowInter("DefaultInterstitial"); }
    // Runs slightly past the time left, since CloseAd returns false while the ad cannot be closed
    // yet.
    void WatchToTheEndAndClose() {
        Run(network->SecondsLeft() + 0.1);
        ASSERT_TRUE(network->CloseAd());
    }
};
} // namespace

TEST_F(AdsProviderTest, InterstitialsFollowThePatternAndTheDelayAndStopTheClock) {
    Start();
    ASSERT_TRUE(RunUntil([&] { return network->IsInterstitialReady(); }));
    // The pattern starts with 2, so two requests are refused and the third opens the ad.
    EXPECT_FALSE(Request());
    EXPECT_FALSE(Request());
    EXPECT_TRUE(Request());
    EXPECT_TRUE(network->IsAdOpen());
    EXPECT_EQ(Engine::Time::TimeScale(), 0.f);
    EXPECT_FALSE(network->CloseAd()); // no close button yet
    // Taken while the ad is open and the time scale is 0, so the frames spent watching do not move
    // it. The cast to float further down matches the precision of the stored time.
    const double gameTime = Engine::Time::TimeSinceStart();
    WatchToTheEndAndClose();
    EXPECT_DOUBLE_EQ(ads->LastShowTime(), static_cast<float>(gameTime)); // the clock stood still
    EXPECT_EQ(Engine::Time::TimeScale(), 1.f);
    EXPECT_EQ(events, (std::vector<std::string>{"AdsOpened", "InterClosed", "AdsClosed"}));
    EXPECT_EQ(sound, (std::vector<std::string>{"mute", "unmute"}));

    // The next one loads after the close.
    ASSERT_TRUE(RunUntil([&] { return network->IsInterstitialReady(); }));
    EXPECT_FALSE(Request());
    EXPECT_FALSE(Request());
    EXPECT_FALSE(Request()); // third, but within 30 s of the close: one more skip
    // The frames already spent loading add to these 30 s. That matters because a request made
    // exactly at the delay is still refused.
    Run(30);
    EXPECT_TRUE(Request());
    // Three requests came before the first close and four after it. The shows fell on requests 3
    // and 7: the second round took two refusals for the pattern and one for the delay.
    EXPECT_EQ(ads->Count().interstitialRequests, 7);
    EXPECT_EQ(ads->Count().interstitialsShown, 2);
    EXPECT_EQ(ads->Count().interstitialShows.front().first, 3);
    EXPECT_EQ(ads->Count().interstitialShows.back().first, 7);
}

TEST_F(AdsProviderTest, ARewardedVideoPaysOnlyWhenWatchedToTheEndThenCloses) {
    Start();
    ASSERT_TRUE(RunUntil([&] { return ads->RVAvailable(); }));
    ads->ShowRV(GlobalConstants::RVRevive);
    ASSERT_TRUE(network->IsAdOpen());
    EXPECT_FALSE(ads->RVAvailable());
    EXPECT_EQ(Engine::Time::TimeScale(), 0.f);
    // One second does not reach the end of the video, so the close is refused and no reward has
    // been paid.
    Run(1);
    EXPECT_FALSE(network->CloseAd());
    EXPECT_EQ(events, std::vector<std::string>{"AdsOpened"});
    WatchToTheEndAndClose();
    // The reward comes before both close events, so a listener to RVClosed can already know
    // whether the video paid.
    EXPECT_EQ(events, (std::vector<std::string>{"AdsOpened", "reward RV_Revive", "RVClosed", "AdsClosed"}));
    EXPECT_EQ(Engine::Time::TimeScale(), 1.f);
    // Not restarted yet: nothing was refused.
    EXPECT_EQ(ads->InterSkipsLeft(), 2);
    EXPECT_EQ(ads->Count().rewardedShown, 1);
    EXPECT_EQ(ads->Count().rewardedRewarded, 1);
    EXPECT_TRUE(RunUntil([&] { return ads->RVAvailable(); })); // the next one loads by itself
}

TEST_F(AdsProviderTest, ARewardedVideoClosingWhileSkipsRemainRestartsTheCountAndTheDelay) {
    Start();
    ASSERT_TRUE(RunUntil([&] { return ads->RVAvailable() && network->IsInterstitialReady(); }));
    // One refusal takes the count from 2 to 1. It has not run out, so closing the video starts the
    // same entry again at 2 and the index stays 0.
    EXPECT_FALSE(Request());
    ASSERT_EQ(ads->InterSkipsLeft(), 1);
    const float before = ads->LastShowTime();
    ads->ShowRV(GlobalConstants::RVFreeDepth);
    WatchToTheEndAndClose();
    EXPECT_EQ(ads->InterSkipsLeft(), 2) << "the count of the current value starts again";
    // No frame has run since the close, so the stored time equals the current time exactly.
    EXPECT_EQ(ads->LastShowTime(), static_cast<float>(Engine::Time::TimeSinceStart()));
    EXPECT_GT(ads->LastShowTime(), before);
    EXPECT_EQ(ads->FrequenciesIndex(), 0);
}

TEST_F(AdsProviderTest, TheDelayMustBePassedNotJustReached) {
    // With no skips and no delay, an interstitial asked for in the very instant a video closes is
    // exactly at the delay: not yet.
    Start();
    // The new pattern leaves the count of 2 that is already running alone. It takes effect when
    // the closing video restarts the count from entry 0, which now holds 0.
    remote->values = {{"InterstitialPattern", "0;0"}, {"_minInterDelay", "0"}};
    remote->Complete();
    ASSERT_TRUE(RunUntil([&] { return ads->RVAvailable() && network->IsInterstitialReady(); }));
    ads->ShowRV(GlobalConstants::RVFreeDepth);
    WatchToTheEndAndClose();
    ASSERT_EQ(ads->InterSkipsLeft(), 0);
    ASSERT_TRUE(network->IsInterstitialReady());
    // Elapsed time and delay are both 0, and 0 is not more than 0. One frame later 0.05 s have
    // passed and the request goes through.
    EXPECT_FALSE(Request());
    runtime->Frame(0.05f);
    EXPECT_TRUE(Request());
}

TEST_F(AdsProviderTest, WithoutTheInternetNoRewardedVideoIsAvailableOrShown) {
    Start();
    ASSERT_TRUE(RunUntil([&] { return ads->RVAvailable(); }));
    std::vector<bool> availability;
    // Subscribed after the video became available, so the list holds only the later change to
    // unavailable.
    ads->RVAvailabilityChanged.Subscribe([&](bool a) { availability.push_back(a); });
    server.Stop();
    Run(7); // the next probe fails
    ASSERT_FALSE(InternetChecker::InternetAvailable());
    EXPECT_TRUE(network->IsRewardedVideoAvailable()); // the network still has one
    EXPECT_FALSE(ads->RVAvailable());
    EXPECT_EQ(availability, std::vector<bool>{false});
    // Both forms of the call, with a placement and without, must be ignored: no ad opens and no
    // event is raised.
    ads->ShowRV(GlobalConstants::RVRevive);
    ads->ShowRV();
    EXPECT_FALSE(network->IsAdOpen());
    EXPECT_TRUE(events.empty());
}

TEST_F(AdsProviderTest, WithTheNetworkOffNoLoadStartsOrFailsAndRealFailuresStillSaySo) {
    // Switched off before Start, so that the components find no network from their first frame on.
    Engine::Network::SetEnabled(false);
    Start(false);
    Run(3);
    // By the pattern the third request would be due, so its refusal comes from having no
    // interstitial loaded.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Request());
    Run(3);
    EXPECT_FALSE(network->IsRewardedVideoAvailable());
    EXPECT_FALSE(network->IsInterstitialReady());
    EXPECT_FALSE(network->IsBannerShowing());
    // A load that was attempted would have failed, as no server is there, so zero failures shows
    // that none started.
    EXPECT_EQ(network->Count().loadsFailed, 0);
    EXPECT_FALSE(log->Contains(Engine::LogLevel::Error, "Banner Failed to load"));
    EXPECT_FALSE(log->Contains(Engine::LogLevel::Error, "Interstitial: Load Fail"));
    // Switched on with no server there, the loads start and their failures are logged.
    Engine::Network::SetEnabled(true);
    Run(8);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "Banner Failed to load: No connection"));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "Interstitial: Load Fail: No connection"));
    // The app key handed over in Start must not turn up in any log entry, including those written
    // for failed loads.
    for (const auto& entry : log->Entries())
        EXPECT_EQ(entry.text.find("SECRET-APP-KEY-42"), std::string::npos) << entry.text;
}

TEST_F(AdsProviderTest, SoundThePlayerSilencedStaysSilentThroughAnAd) {
    // The sound state before the ad and the hook calls expected while it runs. The ad mutes only
    // if the player has not muted and sound is audible, and it unmutes only what it muted itself.
    struct Case {
        bool playerMuted;
        bool audible;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {false, true, {"mute", "unmute"}},
        {true, false, {}},  // muted in the settings
        {false, false, {}}, // muted in an earlier run: the settings do not know it yet
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.expected));
        playerMuted = c.playerMuted;
        audible = c.audible;
        sound.clear();
        // Each pass needs a fresh video, which loads after the previous one has closed.
        ASSERT_TRUE(RunUntil([&] { return ads->RVAvailable(); }));
        ads->ShowRV(GlobalConstants::RVFreeDepth);
        WatchToTheEndAndClose();
        EXPECT_EQ(sound, c.expected);
        EXPECT_EQ(audible, c.audible);
    }
}

TEST_F(AdsProviderTest, RemoteValuesAreParsedWithTheirErrorsLogged) {
    Start(false);
    struct Case {
        const char* pattern;
        std::vector<int32_t> frequencies;
        size_t errors;
    };
    // Expected lists of 0 and 3 mean that the baseline set in the loop was kept. The largest
    // number accepted is 2147483647, so "2147483648;1" loses its first piece; one value is left, a
    // pattern needs two, and the baseline stays. An empty piece is one error: the empty pattern
    // consists of just that, while "1;;2;3" still has three values.
    const Case cases[] = {
        {"5", {0, 3}, 0},            // fewer than two values: kept
        {"2;x;4", {2, 4}, 1},        // the bad piece is skipped
        {" 3 ; 1 ", {3, 1}, 0},      // white space around numbers is fine
        {"2147483648;1", {0, 3}, 1}, // beyond 32 bits
        {"", {0, 3}, 1},
        {"1;;2;3", {1, 2, 3}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        ads->ParseInterPattern("0;3");
        // Cleared after the baseline parse, so that the errors counted belong to this pattern
        // alone.
        log->Clear();
        ads->ParseInterPattern(c.pattern);
        EXPECT_EQ(ads->Frequencies(), c.frequencies);
        EXPECT_EQ(log->Count(AdsProvider::PatternParseErrorText), c.errors);
    }

    // The pattern is good and the delay is not. The pattern is still applied, while the delay
    // becomes 0 and an error is logged.
    remote->values = {{"InterstitialPattern", "1;6"}, {"_minInterDelay", "soon"}};
    log->Clear();
    const int skips = ads->InterSkipsLeft();
    remote->Complete();
    EXPECT_EQ(ads->Frequencies(), (std::vector<int32_t>{1, 6}));
    EXPECT_EQ(ads->MinInterDelay(), 0.f);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, AdsProvider::DelayParseErrorText));
    EXPECT_EQ(ads->InterSkipsLeft(), skips); // fetched values do not restart the count
    remote->values["_minInterDelay"] = "12.5";
    // Reads the values again directly, without waiting for a fetch event.
    ads->InitFromRemoteConfig();
    EXPECT_EQ(ads->MinInterDelay(), 12.5f);
}

TEST_F(AdsProviderTest, APatternShorterThanThePositionReachedKeepsTheIndexInTheList) {
    Start(false);
    ads->ParseInterPattern("0;0;0;0");
    ads->ResetInterAvailability(); // the first count (2) had not run out: the position stays
    EXPECT_EQ(ads->FrequenciesIndex(), 0);
    // A count of 0 has already run out, so each reset moves one entry on: from 0 to 1, 2 and 3.
    for (int i = 0; i < 3; ++i)
        ads->ResetInterAvailability();
    EXPECT_EQ(ads->FrequenciesIndex(), 3);
    // Position 3 lies beyond the new list of two, so the next reset lands on the last entry, index
    // 1, with its count of 5.
    ads->ParseInterPattern("0;5");
    ads->ResetInterAvailability();
    EXPECT_EQ(ads->FrequenciesIndex(), 1);
    EXPECT_EQ(ads->InterSkipsLeft(), 5);
}
