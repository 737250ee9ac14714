/*
 * Sends events through the analytics component in a headless runtime, then checks what three
 * backends received by parsing the JSON lines each one writes to its own file. The path is
 * SendEvent, then Flush, then Service, Engine or Attribution, so a test has to flush before it
 * reads. Attribution takes part only once the connection check against the local server has
 * succeeded. Deep link data goes in through the attribution SDK and comes out as user properties
 * in the service file.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ServicesTestSupport.h"
#include "sdk/analytics/AnalyticsService.h"
#include "sdk/attribution/Attribution.h"
#include "services/AnalyticsProvider.h"
#include "services/InternetChecker.h"
#include "support/LocalHttpServer.h"

namespace {
using namespace VelvetineCore;
using Sdk::Analytics::AnalyticsService;
using Sdk::Analytics::EngineAnalytics;
using Sdk::Attribution::AttributionSdk;
using Json = nlohmann::json;

// A file that was never written gives an empty list, because the stream fails on the first read. A
// line that is not valid JSON makes the parse throw, which fails the test.
std::vector<Json> Lines(const std::string& path) {
    std::vector<Json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        out.push_back(Json::parse(line));
    return out;
}

class AnalyticsProviderTest : public ServicesTest::Fixture {
protected:
    PlushkoTest::LocalHttpServer server;
    // Owned by the scene object that carries it; the fixture only borrows the pointer.
    AnalyticsProvider* analytics = nullptr;

    void SetUp() override {
        Fixture::SetUp();
        // Set before the component is added, so whatever it does at that moment already sees
        // headless mode.
        Engine::Application::SetHeadless(true);
        analytics = GetScene().CreateGameObject("AnalyticsProvider")->AddComponent<AnalyticsProvider>();
    }
    // The checker answers two seconds after its first frame.
    void ComeOnline() { ASSERT_TRUE(ServicesTest::ComeOnline(*runtime, server.Url())); }
    void Flush() { AnalyticsProvider::FlushBackends(); }
    // These readers parse the whole file on each call, so a second read in one test returns the
    // earlier lines again along with the new ones.
    std::vector<Json> Service() { return Lines(AnalyticsService::FilePath()); }
    std::vector<Json> Engine() { return Lines(EngineAnalytics::FilePath()); }
    std::vector<Json> Attribution() { return Lines(AttributionSdk::FilePath()); }
};

TEST_F(AnalyticsProviderTest, SpacesGoAndOneParameterTravelsAsText) {
    analytics->Init();
    analytics->SendEvent("a b", "k", AnalyticsValue(int32_t{5}));
    EXPECT_EQ(log->Entries().back().text, "Analytics: Log: {0} ab");
    // An empty key and a missing value both end in an empty parameter object; the event itself is
    // still sent.
    analytics->SendEvent("no key", "", AnalyticsValue(int32_t{1}));
    analytics->SendEvent("no value", "k", std::nullopt);
    analytics->SendEvent("Lucky Test Event, weee!");
    // Given as b then a, but JSON objects are compared by key, so the order does not matter. The
    // bool arrives as "True" and 0.5f as "0.5".
    analytics->SendEvent("two", AnalyticsPayload{{"b", 0.5f}, {"a", true}});
    Flush();

    // Both backends must hold the same five lines, one for each SendEvent. The size is asserted
    // first because the lines are then read by index.
    for (const auto& lines : {Service(), Engine()}) {
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0]["event"], "ab");
        EXPECT_EQ(lines[0]["parameters"], (Json{{"k", "5"}}));
        EXPECT_EQ(lines[1]["event"], "nokey");
        EXPECT_EQ(lines[1]["parameters"], Json::object());
        EXPECT_EQ(lines[2]["parameters"], Json::object());
        EXPECT_EQ(lines[3]["event"], "LuckyTestEvent,weee!");
        EXPECT_EQ(lines[4]["parameters"], (Json{{"a", "True"}, {"b", "0.5"}}));
    }
    EXPECT_FALSE(std::filesystem::exists(AttributionSdk::FilePath()));
}

TEST_F(AnalyticsProviderTest, FlaggedEventsReachAttributionOnlyOnceTheInternetWasSeen) {
    analytics->Init();
    // Sent before the connection exists, so attribution loses it for good: it is not queued, and
    // only two lines are found in that file further down.
    analytics->SendEvent("reached_toys_20", std::nullopt, true);
    EXPECT_FALSE(analytics->AttributionConnected());
    ComeOnline();
    EXPECT_TRUE(analytics->AttributionConnected());
    // Reaching depth 250 sends it twice, once flagged.
    analytics->SendEvent("reached_depth_250", std::nullopt, true);
    analytics->SendEvent("reached_depth_250", std::nullopt, false);
    Flush();

    int inService = 0;
    for (const auto& line : Service())
        inService += line["event"] == "reached_depth_250";
    EXPECT_EQ(inService, 2);
    // One reached_toys_20 and two reached_depth_250: this backend ignores the flag and the
    // connection.
    EXPECT_EQ(Engine().size(), 3u);
    auto attribution = Attribution();
    ASSERT_EQ(attribution.size(), 2u);
    EXPECT_EQ(attribution[0]["session_start"], true);
    EXPECT_EQ(attribution[1]["event"], "reached_depth_250");

    runtime->NotifyPause(true);
    runtime->NotifyPause(false);
    EXPECT_EQ(AttributionSdk::SessionsStarted(), 2u) << "a resume connects again";
}

TEST_F(AnalyticsProviderTest, TheDeepLinkBecomesPrefixedUserProperties) {
    // The link is in place before Init and before the connection, so it is already waiting when
    // the SDK first connects.
    AttributionSdk::SetDeferredDeepLink(
        Sdk::Attribution::DeepLinkData{{"campaign_id", "42"}, {"other", "x"}});
    analytics->Init();
    ComeOnline();
    runtime->Frame(0.05f);
    Flush();
    std::vector<Json> properties;
    for (const auto& line : Service())
        if (line.contains("user_property")) properties.push_back(line);
    // Two entries go in and one comes out: campaign_id is passed on with its prefix, while "other"
    // is dropped.
    ASSERT_EQ(properties.size(), 1u);
    EXPECT_EQ(properties[0]["user_property"], "tally_campaign_id");
    EXPECT_EQ(properties[0]["value"], "42");

    AttributionSdk::SetDeferredDeepLink(Sdk::Attribution::DeepLinkData{
        {"ad_network", "n"}, {"campaign_id", "c"}, {"is_first_session", "true"}});
    runtime->NotifyPause(true);
    runtime->NotifyPause(false);
    runtime->Frame(0.05f);
    Flush();
    std::vector<std::string> names;
    for (const auto& line : Service())
        if (line.contains("user_property")) names.push_back(line["user_property"]);
    // The first name is still in the file from the first link; the other three come from the
    // second. campaign_id is written again although it was sent before.
    EXPECT_EQ(names, (std::vector<std::string>{"tally_campaign_id", "tally_ad_network", "tally_campaign_id",
                                               "tally_is_first_session"}));
}

} // namespace
