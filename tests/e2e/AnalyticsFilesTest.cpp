/*
 * Runs the game binary with its bot and reads the event files it leaves in the data folder, one
 * JSON object per line. The service file is checked event by event, then its sequence of names is
 * compared with the engine file and its size with the report. A second test passes malformed deep
 * links, which must stop the program with a one-line error.
 */
#include <gtest/gtest.h>

#include <set>

#include "E2eSupport.h"

namespace {
using json = nlohmann::json;

// A missing file gives an empty list rather than an error, so callers must check for emptiness. A
// line that is not valid JSON throws and fails the test.
std::vector<json> Lines(const std::string& path) {
    std::vector<json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        out.push_back(json::parse(line));
    return out;
}

// The bot buys upgrades and collects toys; what the game sent is in the back ends' files.
TEST(AnalyticsFiles, ABotRunLeavesItsEventsInBothBackEnds) {
    E2e::TempFolder t("analytics");
    E2e::Run run = E2e::RunGame({"--headless", "--autoplay", "8", "--seed", "11", "--clock",
                                 "2026-06-01T10:00:00Z", "--data-dir", t / "data", "--report",
                                 t / "report.json", "--deep-link", "campaign_id=spring"},
                                t / "out.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    auto service = Lines(t / "data/analytics_service.jsonl");
    auto engine = Lines(t / "data/engine_analytics.jsonl");
    ASSERT_FALSE(service.empty());

    std::set<std::string> upgradeTypes;
    int uniqueToys = 0, previousToys = 0;
    std::vector<std::string> serviceNames;
    for (const auto& line : service) {
        // Stops the test here because the next line reads the key from a const object, where a
        // missing key is not allowed.
        ASSERT_TRUE(line.contains("event")) << "no user property without a connected attribution: " << line;
        const std::string name = line["event"];
        serviceNames.push_back(name);
        EXPECT_EQ(name.find(' '), std::string::npos) << name;
        // The first ten characters are the date, which the --clock argument above fixes.
        EXPECT_EQ(line["time"].get<std::string>().substr(0, 10), "2026-06-01");
        if (name == "reached_upgrade") {
            // Exactly one parameter is required before begin() is read: its key is the upgrade
            // type and its value the level, sent as a string. A bought level is above 1.
            ASSERT_EQ(line["parameters"].size(), 1u) << line;
            const json& parameters = line["parameters"];
            const std::string type = parameters.begin().key();
            const json value = parameters.begin().value();
            upgradeTypes.insert(type);
            EXPECT_TRUE(type == "toys" || type == "depth" || type == "offline") << type;
            EXPECT_GT(std::stoi(value.get<std::string>()), 1) << line;
        }
        if (name == "unique_collected_toys") {
            const int toys = std::stoi(line["parameters"]["toys"].get<std::string>());
            // Starting from 0, the events must carry 1, 2, 3 and so on; a repeated or skipped
            // count fails.
            EXPECT_EQ(toys, previousToys + 1) << "each new toy once, counting up";
            previousToys = toys;
            ++uniqueToys;
        }
    }
    // Without these two checks the loop would pass on a run that sent no upgrade or toy events.
    EXPECT_FALSE(upgradeTypes.empty());
    EXPECT_GT(uniqueToys, 0);
    std::vector<std::string> engineNames;
    for (const auto& line : engine)
        engineNames.push_back(line["event"]);
    // Comparing vectors also checks order and repeats, not just which names occur.
    EXPECT_EQ(engineNames, serviceNames) << "both back ends get every event";
    EXPECT_FALSE(E2e::fs::exists(t / "data/attribution.jsonl")) << "a run without internet never connects";

    json report = E2e::ReadJson(t / "report.json");
    EXPECT_EQ(report["services"]["analytics"]["analyticsServiceEvents"], service.size());
    EXPECT_EQ(report["services"]["analytics"]["attributionEvents"], 0);
    EXPECT_EQ(report["services"]["gameServices"]["signedIn"], false);
}

TEST(AnalyticsFiles, ADeepLinkThatIsNotPairsIsRefused) {
    E2e::TempFolder t("deeplink");
    // In turn: no equals sign, an empty pair between two ampersands, an empty key, and a percent
    // escape that is not hexadecimal.
    for (const char* bad : {"abc", "a=1&&b=2", "=x", "a=%zz"}) {
        E2e::Run run = E2e::RunGame(
            {"--headless", "--frames", "1", "--data-dir", t / "data", "--deep-link", bad}, t / "out.txt");
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_NE(run.output.find("--deep-link"), std::string::npos) << run.output;
        // RunGame sends stdout and stderr to the same file, so one newline means the error is the
        // whole output.
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
}

} // namespace
