// Ads and remote values through the real binary, against a loopback server: the remotely set
// pattern paces the interstitials a bot meets, the report agrees with the log, and a later run that
// cannot reach the server keeps the values the first one activated.
#include "E2eSupport.h"

#include <regex>

#include "support/RoutedHttpServer.h"

using nlohmann::json;

namespace {
json ShippedContent() {
    std::ifstream in(std::string(PLUSHKO_SOURCE_DIR) + "/assets/content/plushko.json");
    return json::parse(in);
}

size_t CountLines(const std::string& text, const std::string& fragment) {
    size_t count = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++count;
    return count;
}
} // namespace

TEST(Ads, TheRemotePatternPacesInterstitialsAndALaterOfflineRunKeepsTheValues) {
    E2e::TempFolder t("ads");
    PlushkoTest::RoutedHttpServer server;
    ASSERT_TRUE(server.Listening());
    server.Set("/rc.json", {200, R"({"InterstitialPattern":"2;2","_minInterDelay":"31"})"});
    server.Set("/", {200, "ok"});

    // No rewarded video ever fills, so the bot takes every finish plainly and asks for an interstitial.
    json content = ShippedContent();
    content["ads"]["rewardedVideo"]["fillRate"] = 0;
    content["ads"]["interstitial"] = {{"fillRate", 1}, {"loadSeconds", 0.5}, {"adSeconds", 3}};
    content["ads"]["banner"] = {{"fillRate", 1}, {"loadSeconds", 0.5}, {"adSeconds", 20}};
    {
        std::ofstream out(t / "content.json");
        out << content.dump(2);
    }
    auto bot = [&](const std::string& name) {
        E2e::Run r = E2e::RunGame({"--headless", "--autoplay", "12", "--seed", "5", "--clock",
                                   "2026-03-02T10:00:00Z", "--data-dir", t / (name + "-data"), "--content",
                                   t / "content.json", "--report", t / (name + ".json"), "--remote-config",
                                   server.Url("/rc.json"), "--probe", server.Url("/"), "-v"},
                                  t / (name + ".log"));
        EXPECT_EQ(r.status, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
        return r;
    };
    const std::string data = t / "one-data";
    E2e::Run r = bot("one");
    json report = E2e::ReadJson(t / "one.json");
    ASSERT_TRUE(report.is_object());
    SCOPED_TRACE(report.dump(2));

    EXPECT_EQ(report["remoteConfigFetch"], "success");
    EXPECT_EQ(report["remoteConfig"]["_minInterDelay"], "31");
    EXPECT_EQ(report["remoteConfig"]["InterstitialPattern"], "2;2");
    EXPECT_EQ(report["divesFinished"], 12);
    EXPECT_EQ(report["interstitialRequests"], 12);
    EXPECT_EQ(report["rewardedVideosShown"], 0);
    EXPECT_EQ(report["screensShown"].value("ReviveUI", 0), 0) << "no video, no revive offer";
    EXPECT_GE(report["bannersShown"].get<int>(), 1);
    EXPECT_EQ(report["timeScale"], 1.0);

    // Two refused, the third shown; then at least three requests and 31 s of game time apart.
    const json& shows = report["interstitialShows"];
    ASSERT_GE(shows.size(), 2u);
    EXPECT_EQ(shows[0]["request"], 3);
    for (size_t i = 1; i < shows.size(); ++i) {
        EXPECT_GE(shows[i]["request"].get<int>() - shows[i - 1]["request"].get<int>(), 3);
        EXPECT_GT(shows[i]["gameTime"].get<double>() - shows[i - 1]["gameTime"].get<double>(), 31.0);
    }
    EXPECT_EQ(report["interstitialsShown"], shows.size());
    EXPECT_EQ(CountLines(r.output, "AdNetwork: showing interstitial \"DefaultInterstitial\""), shows.size());
    EXPECT_EQ(CountLines(r.output, "AdNetwork: closed interstitial"), shows.size());
    // Ads run on real time beside the simulation; a seed still gives one run.
    bot("twin");
    EXPECT_EQ(E2e::ReadJson(t / "twin.json"), report);

    // The next run finds no server: the values activated by the first one are still in force, and
    // with no connection no video is offered anywhere (reward buttons off, no revive).
    E2e::Run again =
        E2e::RunGame({"--headless", "--autoplay", "4", "--seed", "8", "--data-dir", data, "--content",
                      t / "content.json", "--report", t / "two.json", "--remote-config",
                      "http://127.0.0.1:9/rc.json", "--probe", "http://127.0.0.1:9/"},
                     t / "two.log");
    ASSERT_EQ(again.status, 0) << again.output;
    json second = E2e::ReadJson(t / "two.json");
    EXPECT_EQ(second["remoteConfigFetch"], "failure: error");
    EXPECT_EQ(second["remoteConfig"]["_minInterDelay"], "31");
    EXPECT_EQ(second["divesFinished"], 4);
    EXPECT_EQ(second["rewardedVideosShown"], 0);
    EXPECT_EQ(second["rewardedVideos"], 0);
    EXPECT_EQ(second["interstitialsShown"], 0);
    EXPECT_EQ(second["bannersShown"], 0);
    EXPECT_EQ(second["screensShown"].value("ReviveUI", 0), 0);
}

TEST(Ads, AnOfflineRunPrintsNoFailureItKnewWouldHappen) {
    // Headless runs are offline unless asked; a window with --network off likewise. Loads that the
    // switch would refuse are not started, so there is nothing to report as failed.
    E2e::TempFolder t("offline-ads");
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{},
          std::vector<std::string>{"--network", "off", "--probe", "https://x.test/"}}) {
        std::vector<std::string> args{"--headless", "--autoplay", "4",       "--seed",
                                      "5",          "--data-dir", t / "data"};
        args.insert(args.end(), extra.begin(), extra.end());
        E2e::Run run = E2e::RunGame(args, t / "out.txt");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(CountLines(run.output, "[error]"), 0u) << run.output;
        E2e::fs::remove_all(t / "data");
    }
}
