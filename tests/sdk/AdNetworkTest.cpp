/*
 * Drives the ad network component through loading, showing, closing and failing, against a local
 * HTTP server and in simulated time. The fixture makes a fresh runtime for each test; Make adds a
 * configured network to its scene, and Run or RunUntil then steps frames so that loads and ads can
 * progress. Results are read from the network's events, its counters and its state.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/net/Network.h"
#include "engine/net/WebRequest.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"
#include "sdk/ads/AdNetwork.h"
#include "support/LocalHttpServer.h"
#include "support/RunFrames.h"

using Sdk::AdNetwork;

namespace {
struct AdNetworkTest : ::testing::Test {
    PlushkoTest::LocalHttpServer server;
    std::unique_ptr<Engine::Runtime> runtime;
    AdNetwork* network = nullptr;

    void SetUp() override {
        Engine::ProcessState::ResetAll();
        Engine::Application::SetHeadless(true);
        runtime = std::make_unique<Engine::Runtime>();
    }
    // The runtime goes first, so its objects, the network among them, are destroyed before the
    // process-wide state is cleared.
    void TearDown() override {
        runtime.reset();
        Engine::ProcessState::ResetAll();
    }
    // The settings are taken by value because the server address is replaced with the local one.
    // Configure comes before Init, and the scene owns the component, so the pointer is good only
    // while the runtime lives.
    void Make(Sdk::AdNetworkSettings settings, const std::string& key = "key") {
        settings.serverUrl = server.Url();
        network = runtime->GetScene().CreateGameObject("AdNetwork")->AddComponent<AdNetwork>();
        network->Configure(settings);
        network->Init(key);
    }
    // Steps of 0.05 s: Run(0.9) makes 18 frames. The small slack keeps a rounded sum that falls
    // just short of the target from adding one more frame.
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.05)
            runtime->Frame(0.05f);
    }
    bool RunUntil(const std::function<bool()>& done) { return PlushkoTest::RunFramesUntil(*runtime, done); }
};
} // namespace

TEST_F(AdNetworkTest, LoadsTakeTheirTimeAndAreFilledAtTheConfiguredRate) {
    Sdk::AdNetworkSettings settings;
    // The three numbers act as the fill rate, the load time in seconds and the seconds an ad stays
    // up before it may close. Here the video always fills after two seconds, and the interstitial
    // never fills but answers after half a second.
    settings.rewardedVideo = {1, 2, 5};
    settings.interstitial = {0, 0.5f, 5};
    Make(settings);
    std::vector<std::string> failures;
    network->InterstitialLoadFailed.Subscribe([&](const std::string& why) { failures.push_back(why); });
    network->LoadInterstitial();
    ASSERT_TRUE(RunUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures, std::vector<std::string>{AdNetwork::NoFillError});
    EXPECT_LT(Engine::Time::UnscaledTimeSinceStart(), 2); // the video needs its two seconds
    EXPECT_FALSE(network->IsRewardedVideoAvailable());
    // The test never asks for the video: it becomes available without a load call.
    ASSERT_TRUE(RunUntil([&] { return network->IsRewardedVideoAvailable(); }));
    EXPECT_GE(Engine::Time::UnscaledTimeSinceStart(), 2);

    // A partial fill is a coin of that weight, drawn from the seeded source.
    Engine::Random::InitState(7);
    Sdk::AdNetworkSettings half;
    half.interstitial = {0.5f, 0, 5};
    // Make would add a second network to the scene, so the address is set by hand and the existing
    // network is configured again.
    half.serverUrl = server.Url();
    network->Configure(half);
    int ready = 0;
    for (int i = 0; i < 100; ++i) {
        // The list keeps the failures of earlier rounds, so this round's failure shows as growth
        // past the size noted here.
        const size_t failed = failures.size();
        network->LoadInterstitial();
        ASSERT_TRUE(RunUntil([&] { return network->IsInterstitialReady() || failures.size() > failed; }));
        if (network->IsInterstitialReady()) {
            ++ready;
            network->ShowInterstitial("p");
            // The ad may close after five seconds; 5.1 is just past that, so CloseAd must succeed
            // and leave the way free for the next load.
            Run(5.1);
            ASSERT_TRUE(network->CloseAd());
        }
    }
    // A hundred even tosses give 50 on average with a standard deviation of 5, so these bounds lie
    // four deviations out.
    EXPECT_GT(ready, 30);
    EXPECT_LT(ready, 70);
}

TEST_F(AdNetworkTest, TheCloseButtonAppearsOnlyWhenTheAdMayCloseAndAFingerClosesIt) {
    Sdk::AdNetworkSettings settings;
    settings.interstitial = {1, 0, 3};
    Make(settings);
    std::vector<std::string> seen;
    network->InterstitialOpened.Subscribe([&](const std::string& p) { seen.push_back("open " + p); });
    network->InterstitialClosed.Subscribe([&](const std::string& p) { seen.push_back("closed " + p); });
    network->InterstitialShowFailed.Subscribe([&](const std::string& why) { seen.push_back(why); });
    // Nothing is loaded yet, so this show is refused: it gives the first entry in the list below
    // and does not add to the shown count.
    network->ShowInterstitial("early");
    network->LoadInterstitial();
    ASSERT_TRUE(RunUntil([&] { return network->IsInterstitialReady(); }));
    network->ShowInterstitial("DefaultInterstitial");
    EXPECT_FALSE(network->IsInterstitialReady()); // a shown ad is used up
    // 2.5 s is short of the three the ad must stay up; the 0.6 s run further down brings it to
    // 3.1.
    Run(2.5);
    EXPECT_EQ(network->CloseButton(), nullptr);
    EXPECT_GT(network->SecondsLeft(), 0);
    Run(0.6);
    Engine::Button* close = network->CloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->GetGameObject()->ActiveInHierarchy());
    // The overlay takes the whole screen: a point of the game's field hits the ad, not the game.
    EXPECT_TRUE(Engine::UiInput::IsPointerOverRaycastTarget({540, 300}));
    EXPECT_TRUE(close->Click());
    EXPECT_FALSE(network->IsAdOpen());
    EXPECT_EQ(seen, (std::vector<std::string>{AdNetwork::NotReadyError, "open DefaultInterstitial",
                                              "closed DefaultInterstitial"}));
    EXPECT_EQ(network->Count().interstitialsShown, 1);
}

TEST_F(AdNetworkTest, TheBannerShowsWhenLoadedHidesAndCountsItsImpressions) {
    Sdk::AdNetworkSettings settings;
    settings.banner = {1, 0.5f, 10};
    Make(settings);
    std::vector<bool> visible;
    network->BannerVisibilityChanged.Subscribe([&](bool v) { visible.push_back(v); });
    network->LoadBanner(Sdk::BannerSize::SmartAdaptive, Sdk::BannerPosition::Bottom);
    ASSERT_TRUE(RunUntil([&] { return network->IsBannerShowing(); }));
    // The third banner number is the time until the next ad, so ten seconds bring the second
    // impression.
    Run(10);
    EXPECT_EQ(network->Count().bannersShown, 2); // the strip moved on to a second ad
    network->HideBanner();
    network->HideBanner();
    EXPECT_FALSE(network->IsBannerShowing());
    network->DisplayBanner();
    EXPECT_TRUE(network->IsBannerShowing());
    // Neither the change to a second ad nor the repeated hide raises an event; only real changes
    // of visibility do. The impressions differ: the first ad, the second one and the return after
    // hiding make three.
    EXPECT_EQ(visible, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(network->Count().bannersShown, 3);
}

TEST_F(AdNetworkTest, WithoutAKeyOrAConnectionNothingLoads) {
    // The capture must be in place before Make, because Init logs the empty key at once.
    Engine::ScopedLogCapture log;
    Make({}, "");
    EXPECT_FALSE(network->IsInitialized());
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "app key is empty"));
    std::string why;
    network->InterstitialLoadFailed.Subscribe([&](const std::string& w) { why = w; });
    network->LoadInterstitial();
    // No frame has run since the load call, so the refusal comes straight from the call.
    EXPECT_EQ(why, AdNetwork::NotInitializedError);

    network->Init("key");
    server.Stop();
    network->LoadInterstitial();
    Run(6);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(why.rfind("No connection: ", 0), 0u) << why;
    EXPECT_FALSE(network->IsInterstitialReady());

    // A load the network switch would refuse is not started, so it does not fail either; it starts
    // once the network is on.
    Engine::Network::SetEnabled(false);
    why.clear();
    const int failedBefore = network->Count().loadsFailed;
    network->LoadInterstitial();
    Run(3);
    EXPECT_EQ(why, "");
    EXPECT_EQ(network->Count().loadsFailed, failedBefore);
    Engine::Network::SetEnabled(true);
    // LoadInterstitial is not called again: the load asked for while the network was off now
    // starts by itself and fails.
    Run(6);
    EXPECT_EQ(why.rfind("No connection: ", 0), 0u) << why; // the server is still down
    EXPECT_FALSE(network->IsRewardedVideoAvailable());
}

TEST_F(AdNetworkTest, AHeadlessRunReadsALoadWhenItsLoadTimeIsUp) {
    // A refused connection is known at once; a headless run still reads it when the load time is up,
    // as it reads an answer, so a busy machine cannot move what happens when.
    Sdk::AdNetworkSettings settings;
    settings.interstitial = {1, 1, 5};
    Make(settings);
    server.Stop();
    std::vector<std::string> failures;
    network->InterstitialLoadFailed.Subscribe([&](const std::string& why) { failures.push_back(why); });
    network->LoadInterstitial();
    // 18 frames end at 0.9 s, before the one-second load time; four more reach 1.1 s, and by then
    // exactly one failure must have arrived.
    Run(0.9);
    EXPECT_TRUE(failures.empty());
    Run(0.2);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].rfind("No connection: ", 0), 0u) << failures[0];
}
