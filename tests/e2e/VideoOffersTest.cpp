// The bot's share of video offers, against a loopback ad server, and what the report says the
// player took: offline money, the daily bonus, each dive's depth.
#include "E2eSupport.h"

#include "support/RoutedHttpServer.h"

using nlohmann::json;

namespace {
struct Played {
    json report;
    json save;
};

Played Play(E2e::TempFolder& t, PlushkoTest::RoutedHttpServer& server, const std::string& data,
            const std::string& clock, std::optional<int> accept, const std::string& name) {
    std::vector<std::string> args{"--headless",
                                  "--autoplay",
                                  "10",
                                  "--seed",
                                  "4",
                                  "--clock",
                                  clock,
                                  "--data-dir",
                                  t / data,
                                  "--report",
                                  t / (name + ".json"),
                                  "--content",
                                  t / "content.json",
                                  "--probe",
                                  server.Url("/")};
    if (accept) args.insert(args.end(), {"--video-accept", std::to_string(*accept)});
    E2e::Run r = E2e::RunGame(args, t / (name + ".log"));
    EXPECT_EQ(r.status, 0) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
    return {E2e::ReadJson(t / (name + ".json")), E2e::ReadJson(t / (data + "/plushko.es3"))};
}

int Videos(const json& report, const std::string& prefix) {
    int n = 0;
    for (const auto& [placement, count] : report["rewardedVideosByPlacement"].items())
        if (placement.rfind(prefix, 0) == 0) n += count.get<int>();
    return n;
}
} // namespace

TEST(VideoOffers, TheBotTakesItsShareAndTheReportTellsWhatWasTaken) {
    E2e::TempFolder t("video-offers");
    PlushkoTest::RoutedHttpServer server;
    ASSERT_TRUE(server.Listening());
    server.Set("/", {200, "ok"});
    {
        std::ifstream in(std::string(PLUSHKO_SOURCE_DIR) + "/assets/content/plushko.json");
        json content = json::parse(in);
        // Every load fills; a load waits its real seconds for the server, so a busy machine still gets
        // answers.
        content["ads"]["rewardedVideo"] = {{"fillRate", 1}, {"loadSeconds", 2}, {"adSeconds", 2}};
        std::ofstream(t / "content.json") << content.dump(2);
    }
    const std::string morning = "2027-01-04T08:00:00Z", evening = "2027-01-04T20:00:00Z";
    Played none = Play(t, server, "none", morning, 0, "none");
    Played all = Play(t, server, "all", morning, 100, "all");
    Played usual = Play(t, server, "usual", morning, std::nullopt, "usual");

    EXPECT_EQ(none.report["rewardedVideosShown"], 0) << "a player who declines every offer sees no video";
    EXPECT_EQ(none.report["revives"], 0);
    // Every finish the bot could take by video it took; without the option a third are plain.
    EXPECT_GE(Videos(all.report, "RV_Double_Session") + Videos(all.report, "RV_Tripple_Session"), 7);
    EXPECT_GT(Videos(all.report, "RV_Double_Session") + Videos(all.report, "RV_Tripple_Session"),
              Videos(usual.report, "RV_Double_Session") + Videos(usual.report, "RV_Tripple_Session"));
    EXPECT_FALSE(usual.report["autoplay"].contains("videoAcceptPercent"));

    for (const Played* p : {&none, &all, &usual}) {
        const json& r = p->report;
        SCOPED_TRACE(r.dump(1));
        // One depth per finished dive; the deepest is the upgrade's depth at some dive (10 m a level).
        ASSERT_EQ(r["diveDepths"].size(), r["divesFinished"].get<size_t>());
        int deepest = 0;
        double last = 0;
        for (const json& dive : r["diveDepths"]) {
            deepest = std::max(deepest, dive["depth"].get<int>());
            EXPECT_EQ(dive["depth"].get<int>() % 10, 0);
            EXPECT_GT(dive["seconds"].get<double>(), last);
            last = dive["seconds"].get<double>();
        }
        EXPECT_EQ(r["deepestDive"], deepest);
        EXPECT_LE(deepest, (r["upgrades"]["depth"].get<int>() + 1) * 10);
        // A first start: the day-1 entry of the shipped content, taken once.
        EXPECT_EQ(r["dailyBonusTaken"], json::parse(R"([{"day":1,"type":"money","amount":100}])"));
        EXPECT_EQ(r["offlineTaken"], 0);
    }

    // Twelve hours later the offline money waits: declined, it is taken as offered; a video pays more.
    Played noneLater = Play(t, server, "none", evening, 0, "none-later");
    Played allLater = Play(t, server, "all", evening, 100, "all-later");
    ASSERT_EQ(noneLater.report["offlineOffers"].size(), 1u);
    EXPECT_EQ(noneLater.report["offlineTaken"], noneLater.report["offlineOffers"][0]);
    EXPECT_TRUE(noneLater.report["dailyBonusTaken"].empty()) << "the same UTC day pays no second bonus";
    ASSERT_EQ(allLater.report["offlineOffers"].size(), 1u);
    const int64_t offered = allLater.report["offlineOffers"][0].get<int64_t>();
    const int64_t taken = allLater.report["offlineTaken"].get<int64_t>();
    EXPECT_TRUE(taken == 2 * offered || taken == 3 * offered) << offered << " -> " << taken;
    EXPECT_EQ(Videos(allLater.report, "RV_Double_Offline") + Videos(allLater.report, "RV_Tripple_Offline"),
              1);
}
