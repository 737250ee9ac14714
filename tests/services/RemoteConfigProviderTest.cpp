/*
 * Runs RemoteConfigProvider against a loopback server whose answer each test chooses. Start
 * creates the provider and begins the fetch, which runs on a worker, while frames run by the test
 * deliver its end as FetchComplete. The completions counter shows whether that event came, and
 * came once. The cases cover a dead network, throttling, values kept over a restart, and the
 * different waiting rules with and without a window.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ServicesTestSupport.h"
#include "engine/net/Network.h"
#include "sdk/remoteconfig/RemoteConfigService.h"
#include "services/RemoteConfigProvider.h"
#include "support/RoutedHttpServer.h"
#include "support/RunFrames.h"

namespace {
using VelvetineCore::RemoteConfigProvider;

class RemoteConfigProviderTest : public ServicesTest::Fixture {
protected:
    // A member of the fixture, so it outlives TearDown, in which the runtime is destroyed.
    PlushkoTest::RoutedHttpServer server;
    // Points into the scene and is not owned here; after Restart it is stale until Start sets it
    // again.
    RemoteConfigProvider* provider = nullptr;
    int completions = 0;

    // The address must be set before Init, which begins the fetch. Subscribing after Init is still
    // in time, because the event waits for a frame.
    void Start(const std::string& url) {
        provider = GetScene().CreateGameObject("RemoteConfigProvider")->AddComponent<RemoteConfigProvider>();
        provider->SetAddress(url);
        provider->Init();
        provider->FetchComplete.Subscribe([this] { ++completions; });
    }
    // Frames until the event came (the fetch runs on a worker in real time).
    void RunUntilComplete() {
        // A failed ASSERT leaves this helper alone; the calling test carries on with its next
        // line.
        ASSERT_TRUE(PlushkoTest::RunFramesUntil(
            *runtime, [this] { return provider->FetchCompleted(); }, 1.f / 60));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime->Frame(1.f / 60);
    }
};
} // namespace

TEST_F(RemoteConfigProviderTest, WithoutAServerTheEventComesOnceAfterInitAndTheDefaultsServe) {
    Engine::Network::SetEnabled(false); // the fetch fails at once, on its worker
    Start(server.Url("/rc.json"));
    // With the worker known to be done, the zero below shows that a finished fetch still needs a
    // frame to raise the event.
    provider->Service()->WaitForFetch();
    EXPECT_EQ(completions, 0); // never inside Init, whatever the fetch did
    Frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(provider->FetchCompleted());
    // A subscriber that comes after completion gets no replay, and thirty more frames do not raise
    // the event again.
    int late = 0;
    provider->FetchComplete.Subscribe([&] { ++late; });
    Frames(30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(provider->GetParameter("InterstitialPattern"), "2;2");
    EXPECT_EQ(provider->GetParameter("BadToySpawnChance"), "30");
    EXPECT_EQ(provider->GetParameter("NoSuchKey"), std::nullopt);
    EXPECT_EQ(provider->FetchStatusText(), "failure: error");
    EXPECT_TRUE(log->Contains(
        "RemoteConfigurator: RemoteConfigService: Fetch failed <color=red>FetchFailureReason.Error</color>"));
}

TEST_F(RemoteConfigProviderTest, AThrottledFetchIsLoggedAsSuch) {
    // HTTP status 429 must be reported as Throttled and not as a plain error, and the defaults
    // stay in force.
    server.Set("/rc.json", {429, "{}"});
    Start(server.Url("/rc.json"));
    RunUntilComplete();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(log->Contains("RemoteConfigurator: RemoteConfigService: Fetch failed "
                              "<color=red>FetchFailureReason.Throttled</color>"));
    EXPECT_EQ(provider->GetParameter("_minInterDelay"), "30");
}

TEST_F(RemoteConfigProviderTest, FetchedValuesAreActivatedAndALaterLaunchWithoutTheServerKeepsThem) {
    // PromoChangeTimer is missing from the answer on purpose: below it must still read as its
    // default, "60", beside the fetched values.
    server.Set("/rc.json", {200, R"({"InterstitialPattern":"1;4","_minInterDelay":"45"})"});
    Start(server.Url("/rc.json"));
    RunUntilComplete();
    EXPECT_EQ(provider->GetParameter("InterstitialPattern"), "1;4");
    EXPECT_EQ(provider->GetParameter("_minInterDelay"), "45");
    EXPECT_EQ(provider->GetParameter("PromoChangeTimer"), "60");
    EXPECT_EQ(provider->FetchStatusText(), "success");
    EXPECT_EQ(log->Count("RemoteConfigurator: "), 0u); // success says nothing

    // Process state is reset but the data folder stays, so the "1;4" read right after the second
    // Start can come only from what the first launch stored.
    Restart();
    completions = 0;
    Start("http://127.0.0.1:9/rc.json");
    EXPECT_EQ(provider->GetParameter("InterstitialPattern"), "1;4"); // before the fetch ends, too
    RunUntilComplete();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(provider->GetParameter("_minInterDelay"), "45");
    EXPECT_EQ(provider->ValuesInForce().at("InterstitialPattern"), "1;4");
}

TEST_F(RemoteConfigProviderTest, HeadlessTheEventComesOnTheFirstFrameHoweverSlowTheServer) {
    Engine::Application::SetHeadless(true);
    server.Set("/rc.json", {200, R"({"InterstitialPattern":"4;4"})", "", false, 0.3});
    Start(server.Url("/rc.json"));
    // One frame is 1/60 s of simulated time while the answer takes 0.3 s of real time, so headless
    // the frame itself has to wait for the fetch.
    Frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(provider->GetParameter("InterstitialPattern"), "4;4");
}

TEST_F(RemoteConfigProviderTest, InAWindowTheFetchNeverHoldsAFrame) {
    Engine::Application::SetHeadless(false);
    server.Set("/rc.json", {200, R"({"InterstitialPattern":"4;4"})", "", false, 1.0});
    Start(server.Url("/rc.json"));
    Frames(3);
    EXPECT_EQ(completions, 0); // three frames take far less than the server's second
    RunUntilComplete();
    EXPECT_EQ(completions, 1);
}

TEST_F(RemoteConfigProviderTest, DestroyingTheProviderDuringAFetchIsSafe) {
    Engine::Application::SetHeadless(false); // a window's frames go on while the fetch hangs
    // The last argument makes the server accept and stay silent, so the fetch is still open when
    // the provider is destroyed.
    server.Set("/rc.json", {200, "", "", true});
    Start(server.Url("/rc.json"));
    Frames(3);
    provider->GetGameObject()->GetScene().Destroy(provider->GetGameObject());
    // Frames after the destruction give a leftover delivery the chance to show itself in the
    // counter.
    Frames(2);
    EXPECT_EQ(completions, 0);
}
