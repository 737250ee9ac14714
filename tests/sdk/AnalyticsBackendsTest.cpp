/*
 * Tests the file-backed analytics and attribution services and the line log, mostly by writing,
 * flushing and reading the files back. Appended lines may wait in a queue, so a flush has to come
 * before a read. The log tests cover size limits, a missing folder and paths that are not regular
 * files; the attribution tests cover the key, query parsing and the deferred link.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

#include "SdkTestSupport.h"
#include "engine/core/Clock.h"
#include "sdk/analytics/AnalyticsService.h"
#include "sdk/analytics/JsonLinesLog.h"
#include "sdk/attribution/Attribution.h"

namespace {
using Sdk::Analytics::AnalyticsService;
using Sdk::Analytics::EngineAnalytics;
using Sdk::Analytics::Parameter;
using Sdk::Attribution::AttributionSdk;
namespace fs = std::filesystem;

class AnalyticsBackends : public SdkTest::Fixture {};

TEST_F(AnalyticsBackends, EventsAndUserPropertiesLandAsOneJsonObjectALine) {
    Engine::Clock::SetStart(*Engine::Clock::ParseIso8601("2026-06-01T10:00:00Z"));
    // The quotes, the line break and the control character must be escaped in JSON. A raw line
    // break would split the record in two and upset the line count below.
    const Parameter params[] = {{"rv_name", "RV_Revive"}, {"odd \"key\"", "line\nbreak\x01"}};
    AnalyticsService::LogEvent("watched_rv", params);
    AnalyticsService::LogEvent("plain");
    AnalyticsService::SetUserProperty("tally_campaign_id", "42");
    EngineAnalytics::CustomEvent("watched_rv", params);
    AnalyticsService::Flush();
    EngineAnalytics::Flush();
    // The clock is shared by the process, so the fixed start is taken back before the checks.
    Engine::Clock::ClearStart();

    auto lines = SdkTest::ReadLines(AnalyticsService::FilePath());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "watched_rv");
    // The 17 characters reach up to the minute, so seconds that pass during the test do not
    // matter.
    EXPECT_EQ(lines[0]["time"].get<std::string>().substr(0, 17), "2026-06-01T10:00:");
    EXPECT_EQ(lines[0]["parameters"],
              (nlohmann::json{{"rv_name", "RV_Revive"}, {"odd \"key\"", "line\nbreak\x01"}}));
    EXPECT_EQ(lines[1]["parameters"], nlohmann::json::object());
    EXPECT_EQ(lines[2]["user_property"], "tally_campaign_id");
    EXPECT_EQ(lines[2]["value"], "42");
    auto engine = SdkTest::ReadLines(EngineAnalytics::FilePath());
    ASSERT_EQ(engine.size(), 1u);
    EXPECT_EQ(engine[0]["parameters"]["rv_name"], "RV_Revive");
    // The three lines split into two events and one user property, and the event sent to the
    // engine's analytics is not counted here.
    EXPECT_EQ(AnalyticsService::EventsLogged(), 2u);
    EXPECT_EQ(AnalyticsService::UserPropertiesSet(), 1u);
}

TEST_F(AnalyticsBackends, AFileStaysUnderItsCapWithOneRotation) {
    const size_t cap = 4096;
    Sdk::JsonLinesLog log((dir / "soak.jsonl").string(), "Soak", cap);
    // A line is about 50 bytes, so 5000 of them come to some 250 KB, about sixty times the cap. Up
    // to 700 lines, around 35 KB, lie between two explicit flushes, so the cap has to hold within
    // a large batch too.
    for (int i = 0; i < 5000; ++i) {
        log.Append("{\"n\":" + std::to_string(i) + ",\"pad\":\"................................\"}");
        if (i % 700 == 0) log.Flush();
    }
    log.Flush();
    EXPECT_LE(fs::file_size(dir / "soak.jsonl"), cap);
    // file_size throws for a missing file, so this also proves that a rotation took place.
    EXPECT_LE(fs::file_size(dir / "soak.jsonl.1"), cap);
    EXPECT_FALSE(fs::exists(dir / "soak.jsonl.2"));
    // The newest lines are kept, whole and in order.
    auto lines = SdkTest::ReadLines(dir / "soak.jsonl");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["n"], 4999);
    // Steps of exactly one rule out a gap, a repeat or a swapped pair within the current file.
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i]["n"].get<int>(), lines[i - 1]["n"].get<int>() + 1);
    // Lines lost to rotation still count as appended.
    EXPECT_EQ(log.LinesAppended(), 5000u);
}

TEST_F(AnalyticsBackends, AnUnwritableFolderGivesOneErrorAndTheLinesFollowLater) {
    // A folder that is not there fails for every user, root included.
    fs::path gone = dir / "gone";
    Sdk::JsonLinesLog writer((gone / "a.jsonl").string(), "AnalyticsService");
    // Three failed rounds must lead to one error in all, although ReportErrors is called after
    // each of them.
    for (int i = 0; i < 3; ++i) {
        writer.Append("{\"n\":" + std::to_string(i) + "}");
        writer.Flush();
        writer.ReportErrors();
    }
    EXPECT_EQ(Errors(), 1);
    EXPECT_NE(log->Entries().back().text.find("AnalyticsService: cannot write"), std::string::npos);
    fs::create_directories(gone);
    // With the folder in place, one flush writes this line and the three that failed before it,
    // oldest first, which makes four.
    writer.Append("{\"n\":3}");
    writer.Flush();
    auto lines = SdkTest::ReadLines(gone / "a.jsonl");
    ASSERT_EQ(lines.size(), 4u) << "nothing queued is lost";
    EXPECT_EQ(lines.front()["n"], 0);
}

TEST_F(AnalyticsBackends, AFifoOrALinkAtALogIsNeitherWaitedOnNorWrittenThrough) {
    // A FIFO without a reader blocked the writer's open for good, and the flush at quit with it.
    const fs::path victim = dir / "outside.txt";
    std::ofstream(victim) << "kept\n";
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // Each entry puts something other than a regular file at the log's path. The outside file and
    // the first FIFO serve as link targets, so a write that followed a link would show there.
    const std::pair<std::string, std::function<void(const fs::path&)>> cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to a file", [&](const fs::path& p) { fs::create_symlink(victim, p); }},
        {"a link to a FIFO", [&](const fs::path& p) { fs::create_symlink(dir / "fifo", p); }},
        {"a dangling link", [&](const fs::path& p) { fs::create_symlink(dir / "nowhere", p); }},
    };
    int n = 0;
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        // A new name for each case keeps what an earlier one left behind out of the way.
        const fs::path path = dir / ("log" + std::to_string(n++) + ".jsonl");
        make(path);
        // Errors of the case before are dropped, so the count below belongs to this one alone.
        log->Clear();
        {
            // The inner scope ends the writer before the checks, so an error logged during its
            // destruction would be counted as well.
            Sdk::JsonLinesLog writer(path.string(), "AnalyticsService");
            writer.Append("{\"n\":1}");
            writer.Flush();
            writer.ReportErrors();
        }
        EXPECT_EQ(Errors(), 1);
        ASSERT_FALSE(log->Entries().empty());
        const std::string line = log->Entries().back().text;
        EXPECT_NE(line.find("AnalyticsService: cannot write " + path.string()), std::string::npos) << line;
        // Either reason will do, since a link and a FIFO may be refused in different words.
        EXPECT_TRUE(line.find("not a regular file") != std::string::npos ||
                    line.find("symbolic link") != std::string::npos)
            << line;
    }
    std::ifstream in(victim);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "kept\n") << "nothing was appended through the link";
    // Opening the dangling link for writing with creation allowed would have made its target.
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST_F(AnalyticsBackends, AttributionWritesSessionsAndEventsButNeverTheKey) {
    AttributionSdk* sdk = AttributionSdk::GetInstance("secret-key-123");
    sdk->StartSession();
    sdk->SendEvent("reached_depth_250");
    AttributionSdk::Flush();
    std::ifstream in(AttributionSdk::FilePath());
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The raw text is searched instead of chosen fields, so the key would be found wherever it was
    // written. The file records just that a key was set.
    EXPECT_EQ(text.find("secret-key-123"), std::string::npos);
    auto lines = SdkTest::ReadLines(AttributionSdk::FilePath());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["session_start"], true);
    EXPECT_EQ(lines[0]["api_key_set"], true);
    EXPECT_EQ(lines[1]["event"], "reached_depth_250");
}

TEST_F(AnalyticsBackends, DeepLinkQueriesParseOrSayWhy) {
    struct Case {
        const char* query;
        bool ok;
        Sdk::Attribution::DeepLinkData data;
    };
    // A plus sign and %20 both decode to a space, and an empty value is allowed. Refused are an
    // empty query, a pair without an equals sign, an empty name, an empty pair (a doubled or
    // trailing ampersand), broken escapes such as %zz and %4, the byte %ff, which is not valid
    // UTF-8, and a repeated name.
    const Case cases[] = {
        {"ad_network=net&campaign_id=42&is_first_session=true",
         true,
         {{"ad_network", "net"}, {"campaign_id", "42"}, {"is_first_session", "true"}}},
        {"campaign_id=summer%20sale+2", true, {{"campaign_id", "summer sale 2"}}},
        {"a=", true, {{"a", ""}}},
        {"", false, {}},
        {"abc", false, {}},
        {"=v", false, {}},
        {"a=1&&b=2", false, {}},
        {"a=1&", false, {}},
        {"a=%zz", false, {}},
        {"a=%4", false, {}},
        {"a=%ff", false, {}},
        {"a=1&a=2", false, {}},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so a message from an earlier query cannot pass for this
        // one's.
        std::string error;
        auto data = AttributionSdk::ParseQuery(c.query, error);
        EXPECT_EQ(data.has_value(), c.ok) << c.query;
        if (c.ok && data) {
            EXPECT_EQ(*data, c.data) << c.query;
        }
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.query;
        }
    }
}

TEST_F(AnalyticsBackends, TheDeferredDeepLinkComesOncePerRun) {
    AttributionSdk::SetDeferredDeepLink(Sdk::Attribution::DeepLinkData{{"campaign_id", "7"}});
    AttributionSdk* sdk = AttributionSdk::GetInstance("");
    int calls = 0;
    sdk->RequestDeferredDeepLink([&](const Sdk::Attribution::DeepLinkData& d) {
        ++calls;
        EXPECT_EQ(d.at("campaign_id"), "7");
    });
    // The first request used up the link, so this callback must not run; if it did, the count
    // would be 2.
    sdk->RequestDeferredDeepLink([&](const Sdk::Attribution::DeepLinkData&) { ++calls; });
    EXPECT_EQ(calls, 1) << "without a runtime the answer comes at once";
}

} // namespace
