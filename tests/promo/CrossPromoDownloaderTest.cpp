/*
 * Runs the promo downloader against a loopback server and checks what it fetches, stores, deletes
 * and logs. A test sets routes and remote values, calls Start and then RunDownloads, and reads the
 * outcome from the request counts, the data folder, the stored records and the log. Another Start
 * in the same test acts as a relaunch: the data folder and the server's counts carry over, while
 * the log, the runtime and the downloader are new. Remote values reach the provider only inside
 * Start, so they must be changed before it. The closing tests check the Id rule and the JSON
 * helper directly, without a server.
 */
#include "PromoFixture.h"

#include <nlohmann/json.hpp>

#include "engine/save/SaveRecords.h"
#include "promo/JsonHelper.h"

using namespace PromoTest;
using VelvetineCore::CrossPromoDownloader;

namespace {

class Downloader : public Fixture {
protected:
    // The bodies are plain text, since these tests compare bytes and never play a video. Calling
    // this again also puts a good answer back on a route that a test had made fail.
    void ServeVideos(const std::vector<std::string>& ids) {
        for (const auto& id : ids)
            server.Set("/v/" + id + ".mp4", {200, "video of " + id});
    }
    // The text is either the records' JSON alone or a pattern, an "@" and that JSON, as in
    // "A;B@{...}".
    void ServeConfig(const std::string& text) { server.Set("/config.json", {200, text}); }
};

// Five launches share one data folder, and each changes a single condition. The expected count for
// B's video therefore climbs 1, 1, 2, 3, 3 rather than starting over.
TEST_F(Downloader, KeepsExactlyThePromotedSetAndFetchesOnlyWhatIsNewChangedOrMissing) {
    ServeVideos({"A", "B"});
    ServeConfig("A;B@" + Items({Record(server, "A", 1), Record(server, "B", 1)}));
    Start();
    ASSERT_TRUE(RunDownloads());
    EXPECT_EQ(downloader->PromotedGames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(CachedFiles(), (std::vector<std::string>{"A.mp4", "B.mp4"}));
    EXPECT_EQ(ReadFile(dir / "A.mp4"), "video of A");
    auto stored = Stored();
    // Must come before the lookups below: operator[] on a map adds an empty record for a missing
    // Id, which would hide that it was absent.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored["B"].VideoURL, server.Url("/v/B.mp4"));
    EXPECT_EQ(stored["B"].AndroidTenjinURL, server.Url("/track/B"));

    // The remote pattern now names only B: A's file and record go, B is up to date.
    values["PromoPattern"] = "B";
    Start();
    ASSERT_TRUE(RunDownloads());
    EXPECT_EQ(CachedFiles(), (std::vector<std::string>{"B.mp4"}));
    EXPECT_EQ(Stored().count("A"), 0u);
    // Still the one request of the first launch: the version is equal and the file is there, so
    // nothing is due.
    EXPECT_EQ(server.Count("/v/B.mp4"), 1u);

    // A deleted file is fetched again; so is a video whose record's version rose.
    fs::remove(dir / "B.mp4");
    // The record on the server is unchanged at version 1, so the missing file alone has to make
    // the video due.
    Start();
    ASSERT_TRUE(RunDownloads());
    EXPECT_EQ(server.Count("/v/B.mp4"), 2u);
    EXPECT_TRUE(fs::exists(dir / "B.mp4"));

    server.Set("/v/B.mp4", {200, "video of B, second cut"});
    // B goes from 1 to 2 with its old file still on disk, so only the version can cause this
    // fetch. The text still promotes A and B, but the remote pattern "B" outranks it and A stays
    // away.
    ServeConfig("A;B@" + Items({Record(server, "A", 1), Record(server, "B", 2, "B two")}));
    Start();
    ASSERT_TRUE(RunDownloads());
    EXPECT_EQ(server.Count("/v/B.mp4"), 3u);
    EXPECT_EQ(ReadFile(dir / "B.mp4"), "video of B, second cut");
    EXPECT_EQ(Stored()["B"].Version, 2);
    EXPECT_EQ(Stored()["B"].Name, "B two");

    // A lower server version leaves the local record and its file alone.
    ServeConfig("B@" + Items({Record(server, "B", 1)}));
    // "default" hands the choice to the pattern in front of the "@". Any fetch of B here could
    // come only from the version, and 1 is below the stored 2.
    values["PromoPattern"] = "default";
    Start();
    ASSERT_TRUE(RunDownloads());
    EXPECT_EQ(server.Count("/v/B.mp4"), 3u);
    EXPECT_EQ(Stored()["B"].Version, 2);
}

// Splitting at the last "@" would cut the document in the middle of the name and leave text that
// is not JSON.
TEST_F(Downloader, OnlyTheFirstSeparatorEndsThePattern) {
    // An "@" inside the records belongs to the JSON document.
    ServeVideos({"A"});
    ServeConfig("A@" + Items({Record(server, "A", 1, "Write to us @ home")}));
    Start();
    ASSERT_TRUE(RunDownloads());
    EXPECT_EQ(Stored()["A"].Name, "Write to us @ home");
}

TEST_F(Downloader, NothingDueCompletesInTheFrameTheConfigurationArrives) {
    ServeVideos({"A"});
    ServeConfig("A@" + Items({Record(server, "A", 3)}));
    Start();
    // The first launch fills the cache at version 3, so the second finds an equal version and an
    // existing file.
    ASSERT_TRUE(RunDownloads());
    Start();
    int frames = 0;
    // The server outlives the relaunch, so its second request for the configuration brings the
    // count to 2. Waiting for that keeps the checks below from running before the new launch has
    // asked for anything.
    RunUntil([&] {
        ++frames;
        return server.Count("/config.json") == 2 && downloader->DownloadCompleted();
    });
    EXPECT_TRUE(downloader->DownloadCompleted());
    EXPECT_EQ(server.Count("/v/A.mp4"), 1u);
}

TEST_F(Downloader, WaitsForTheRemoteFetchAndRunsOncePerLaunch) {
    ServeVideos({"A"});
    ServeConfig("A@" + Items({Record(server, "A", 1)}));
    // With this flag the provider's Init does not complete the fetch, so the downloader has no
    // signal to start until the test calls Complete.
    Start(/*completeLater=*/true);
    // The predicate never holds, so this simply runs frames for 0.3 s, long enough for a premature
    // request to reach the server.
    RunUntil([] { return false; }, 0.3);
    EXPECT_EQ(server.Count("/config.json"), 0u);
    remote->Complete();
    ASSERT_TRUE(RunDownloads());
    // A second completion in the same launch must not start another run. The frames after it give
    // a wrong request time to arrive, and the count has to stay at 1.
    remote->Complete();
    RunUntil([] { return false; }, 0.3);
    EXPECT_EQ(server.Count("/config.json"), 1u);
}

// One row of the failure table. Other log entries may stand between the listed errors, but their
// order must hold.
struct BadConfig {
    const char* what;
    std::optional<std::string> pattern; // the remote "PromoPattern"; nothing for absent
    std::string text;
    std::vector<std::string> errors; // logged, in this order
    bool completes;
};

// A's record with one member replaced by `raw` JSON, or removed when `raw` is empty.
std::string RecordWith(const RouteServer& server, const std::string& member, const std::string& raw) {
    // Editing the parsed record rather than its text keeps the other members valid, so a row fails
    // for its one changed member only.
    nlohmann::json record = nlohmann::json::parse(Record(server, "A", 1));
    // Empty text is not JSON, so it is free to mean removal. Text values need their own quotes:
    // "\"1\"" becomes a string, while "1.5" becomes a number.
    if (raw.empty())
        record.erase(member);
    else
        record[member] = nlohmann::json::parse(raw);
    return record.dump();
}

// All rows share one data folder and must leave it empty, so no row starts with files or records
// of the row before.
TEST_F(Downloader, FailureTable) {
    using D = CrossPromoDownloader;
    const std::string a = Record(server, "A", 1);
    // Rows whose remote pattern names Ids send bare JSON, because such a pattern needs no "@" in
    // the text; what fails is then the records or the match with them. With "default" the pattern
    // has to come from the text, so a missing separator costs two errors: no pattern found, then
    // no usable promoted set. 4294967296 is 2^32, one past the largest unsigned 32-bit value, and
    // would become 0 if it were cut to 32 bits. An absent pattern is the one row that logs an
    // error and still completes.
    const std::vector<BadConfig> cases = {
        {"trailing separator", "default", "A;@" + Items({a}), {D::LocalConfigCorrectionError}, false},
        {"promoted Id the server lacks", "A;Z", Items({a}), {D::LocalConfigCorrectionError}, false},
        {"no separator and the default pattern",
         "default",
         Items({a}),
         {D::GetPatternFromServerError, D::LocalConfigCorrectionError},
         false},
        {"unreadable JSON", "A", "{\"Items\":[" + a, {D::SerializeAppsInfoError}, false},
        {"not the wrapper", "A", "[" + a + "]", {D::SerializeAppsInfoError}, false},
        {"duplicate Id", "A", Items({a, a}), {D::SerializeAppsInfoError}, false},
        {"missing field",
         "A",
         Items({RecordWith(server, "AndroidURL", "")}),
         {D::SerializeAppsInfoError},
         false},
        {"Version as text",
         "A",
         Items({RecordWith(server, "Version", "\"1\"")}),
         {D::SerializeAppsInfoError},
         false},
        {"Version as a fraction",
         "A",
         Items({RecordWith(server, "Version", "1.5")}),
         {D::SerializeAppsInfoError},
         false},
        {"Version past 32 bits",
         "A",
         Items({RecordWith(server, "Version", "4294967296")}),
         {D::SerializeAppsInfoError},
         false},
        {"Name as a number",
         "A",
         Items({RecordWith(server, "Name", "7")}),
         {D::SerializeAppsInfoError},
         false},
        {"record not an object", "A", Items({"3"}), {D::SerializeAppsInfoError}, false},
        {"nothing after the separator", "default", "A@", {D::FixJsonError, D::SerializeAppsInfoError}, false},
        {"pattern absent", std::nullopt, Items({a}), {D::ParsePromoPatternError}, true},
    };
    for (const BadConfig& c : cases) {
        SCOPED_TRACE(c.what);
        // The video is available in every row, so a fetch that should not happen would succeed and
        // show in the count and the folder.
        ServeVideos({"A"});
        ServeConfig(c.text);
        values["PromoPattern"] = c.pattern;
        Start();
        // The result is not asserted here, as most rows never complete. The wait ends once no
        // request is in flight, and `completes` is compared below.
        RunDownloads();
        size_t from = 0;
        // A copy, so the iterators below stay valid. Start made a new capture, so an error of an
        // earlier row cannot satisfy this one.
        auto entries = Log().Entries();
        for (const std::string& error : c.errors) {
            // The search resumes just after the previous match: if the first error is entry 4, the
            // second is looked for from entry 5. That is what enforces the order.
            auto it = std::find_if(entries.begin() + from, entries.end(), [&](const Engine::LogEntry& e) {
                return e.level == Engine::LogLevel::Error && e.text == error;
            });
            // Has to stop the test here: with no match `it` is the end, and the next start
            // position would lie past it.
            ASSERT_NE(it, entries.end()) << "missing " << error;
            from = static_cast<size_t>(it - entries.begin()) + 1;
        }
        EXPECT_EQ(downloader->DownloadCompleted(), c.completes);
        // Counts add up over the rows, so zero also covers every row before this one.
        EXPECT_EQ(server.Count("/v/A.mp4"), 0u);
        EXPECT_TRUE(CachedFiles().empty());
        EXPECT_TRUE(Stored().empty());
    }
}

// The text still carries "A@", yet A goes: an absent remote pattern does not fall back to the text
// as "default" does. It promotes nothing, and the run completes after the clean-up.
TEST_F(Downloader, AbsentPatternDeletesEveryCachedRecordAndVideo) {
    ServeVideos({"A"});
    ServeConfig("A@" + Items({Record(server, "A", 1)}));
    Start();
    ASSERT_TRUE(RunDownloads());
    // Without a file in place first, the empty folder expected at the end would prove nothing.
    ASSERT_TRUE(fs::exists(dir / "A.mp4"));
    values["PromoPattern"] = std::nullopt;
    Start();
    ASSERT_TRUE(RunDownloads());
    EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, CrossPromoDownloader::ParsePromoPatternError));
    EXPECT_TRUE(CachedFiles().empty());
    EXPECT_TRUE(Stored().empty());
}

TEST_F(Downloader, ConfigurationThatDoesNotArriveWhole) {
    // The 404 carries a perfectly good body, so the status alone must reject it. The long one is
    // "A@" plus MaxConfigBytes spaces, two bytes over the limit. The redirect leaves http for a
    // local file, which must not be read as a configuration.
    const std::vector<std::pair<const char*, Reply>> cases = {
        {"empty", {200, ""}},
        {"not found", {404, "A@" + Items({Record(server, "A", 1)})}},
        {"over 1 MiB", {200, "A@" + std::string(CrossPromoDownloader::MaxConfigBytes, ' ')}},
        {"redirect to a file", {302, "", "Location: file:///etc/passwd\r\n"}},
    };
    for (const auto& [what, reply] : cases) {
        SCOPED_TRACE(what);
        ServeVideos({"A"});
        server.Set("/config.json", reply);
        Start();
        RunDownloads();
        EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, CrossPromoDownloader::DownloadConfigError));
        EXPECT_FALSE(downloader->DownloadCompleted());
        EXPECT_TRUE(CachedFiles().empty());
    }
    values["ConfigPromoURL"] = "";
    Start();
    // Start runs no frame, so with an empty address the error has to be logged while the
    // downloader is being set up, without any request.
    EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, CrossPromoDownloader::DownloadConfigError));
}

TEST_F(Downloader, EveryAddressMeetsTheOneRuleAlsoAfterARedirect) {
    // 0.0.0.0 reaches this machine's server, but plain http to a host that is not the loopback one
    // is refused: the request is never sent, whether asked for or redirected to.
    auto elsewhere = [&](const std::string& path) {
        std::string url = server.Url(path);
        return url.replace(url.find("127.0.0.1"), 9, "0.0.0.0");
    };
    ServeVideos({"A"});
    // The routes behind the refused host hold good answers, so nothing but the address rule can
    // make these downloads fail.
    server.Set("/elsewhere/config.json", {200, "A@" + Items({Record(server, "A", 1)})});
    server.Set("/elsewhere/A.mp4", {200, "video of A"});

    values["ConfigPromoURL"] = elsewhere("/elsewhere/config.json");
    Start();
    RunDownloads();
    EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, CrossPromoDownloader::DownloadConfigError));

    values["ConfigPromoURL"] = server.Url("/config.json");
    server.Set("/config.json", {302, "", "Location: " + elsewhere("/elsewhere/config.json") + "\r\n"});
    Start();
    RunDownloads();
    EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, CrossPromoDownloader::DownloadConfigError));
    // Covers both attempts above, the direct one and the redirected one, because counts last
    // through the relaunch.
    EXPECT_EQ(server.Count("/elsewhere/config.json"), 0u);

    // The videos: one named elsewhere, one redirected there.
    nlohmann::json a = nlohmann::json::parse(Record(server, "A", 1));
    a["VideoURL"] = elsewhere("/elsewhere/A.mp4");
    nlohmann::json b = nlohmann::json::parse(Record(server, "B", 1));
    server.Set("/v/B.mp4", {302, "", "Location: " + elsewhere("/elsewhere/A.mp4") + "\r\n"});
    ServeConfig("A;B@" + Items({a.dump(), b.dump()}));
    Start();
    // Refused videos do not hold up completion: the run ends with both skipped and logged.
    ASSERT_TRUE(RunDownloads());
    EXPECT_EQ(server.Count("/elsewhere/A.mp4"), 0u);
    EXPECT_TRUE(CachedFiles().empty());
    EXPECT_TRUE(
        Log().Contains(Engine::LogLevel::Error, "the video of \"A\" was not downloaded (refused address"));
    EXPECT_TRUE(
        Log().Contains(Engine::LogLevel::Error, "the video of \"B\" was not downloaded (refused address"));
}

TEST_F(Downloader, ATricklingServerNeverHoldsAHeadlessFrame) {
    // The configuration needs some 100 s at this pace; simulated time runs far past the request's
    // 30 s timeout meanwhile, and the request is still simply in flight.
    server.Set("/config.json",
               Reply::Trickle(200, "A@" + Items({Record(server, "A", 1)}) + std::string(2000, ' ')));
    Start();
    auto& web = runtime->GetOrAddSystem<Engine::WebSystem>();
    // 2700 frames of 1/60 s make 45 simulated seconds, well past the timeout. There is no sleep
    // between them, so little real time passes and the slow answer cannot have finished.
    for (int frame = 0; frame < 60 * 45; ++frame)
        runtime->Frame(1.f / 60);
    // A frame that blocked until the answer arrived or timed out would leave no request pending
    // here.
    EXPECT_EQ(web.PendingCount(), 1u) << "a frame waited for the download";
    EXPECT_FALSE(Log().Contains(Engine::LogLevel::Error, CrossPromoDownloader::DownloadConfigError));
    EXPECT_FALSE(downloader->DownloadCompleted());
}

TEST_F(Downloader, FailedVideoWritesNothingKeepsTheEarlierFileAndStaysDue) {
    ServeVideos({"A", "B", "C"});
    ServeConfig("A;B;C@" + Items({Record(server, "A", 1), Record(server, "B", 1), Record(server, "C", 1)}));
    Start();
    ASSERT_TRUE(RunDownloads());

    // Version 2 of every app; A's new video is missing, B's is 100 MB, C's arrives.
    server.Set("/v/A.mp4", {404, "gone"});
    // The total, 100 << 20, is 104,857,600 bytes, sent in pieces of 65,536. The download is
    // expected to fail and leave neither a partial file nor a damaged old one.
    server.Set("/v/B.mp4", Reply::Stream(200, std::string(1 << 16, 'x'), 100ull << 20));
    server.Set("/v/C.mp4", {200, "video of C, second cut"});
    ServeConfig("A;B;C@" + Items({Record(server, "A", 2), Record(server, "B", 2), Record(server, "C", 2)}));
    Start();
    ASSERT_TRUE(RunDownloads());
    EXPECT_EQ(CachedFiles(), (std::vector<std::string>{"A.mp4", "B.mp4", "C.mp4"}));
    EXPECT_EQ(ReadFile(dir / "A.mp4"), "video of A");
    EXPECT_EQ(ReadFile(dir / "B.mp4"), "video of B");
    EXPECT_EQ(ReadFile(dir / "C.mp4"), "video of C, second cut");
    auto stored = Stored();
    // A record takes the new version only together with its video. A and B stay at 1, so the next
    // launch again sees 2 above 1 and retries; storing 2 early would keep the old video for good.
    EXPECT_EQ(stored["A"].Version, 1);
    EXPECT_EQ(stored["B"].Version, 1);
    EXPECT_EQ(stored["C"].Version, 2);

    // Next run: the server has mended; only the two that failed are fetched again.
    ServeVideos({"A", "B"});
    Start();
    ASSERT_TRUE(RunDownloads());
    // Failed requests count too: A and B were asked for in all three launches, C only in the first
    // two because its version 2 was stored.
    EXPECT_EQ(server.Count("/v/A.mp4"), 3u);
    EXPECT_EQ(server.Count("/v/B.mp4"), 3u);
    EXPECT_EQ(server.Count("/v/C.mp4"), 2u);
    EXPECT_EQ(Stored()["A"].Version, 2);
}

// Unlike an update, there is no earlier file to keep. The second launch gets the same version 1
// and must still fetch both, since neither video is on disk.
TEST_F(Downloader, NewVideoThatFailsIsFetchedOnTheNextRun) {
    server.Set("/v/A.mp4", {500, "busy"});
    server.Set("/v/B.mp4", {302, "", "Location: file:///etc/hostname\r\n"});
    ServeConfig("A;B@" + Items({Record(server, "A", 1), Record(server, "B", 1)}));
    Start();
    ASSERT_TRUE(RunDownloads());
    EXPECT_TRUE(CachedFiles().empty());
    ServeVideos({"A", "B"});
    Start();
    ASSERT_TRUE(RunDownloads());
    EXPECT_EQ(CachedFiles(), (std::vector<std::string>{"A.mp4", "B.mp4"}));
}

TEST_F(Downloader, HostileIdsTouchNothingOutsideTheDataFolder) {
    const fs::path outside = dir.parent_path();
    // Record pastes the Id into JSON unescaped, so the four backslashes written here are two in
    // the text and one in the parsed Id, a\b. The last entry has 65 characters, one more than the
    // rule allows.
    const std::vector<std::string> hostile = {"../x", "/tmp/x", "a\\\\b", "",
                                              ".",    "..",     "a/b",    std::string(65, 'a')};
    // A tampered save names a file beside the data folder; its record must never delete it.
    const fs::path victim = outside / (dir.filename().string() + "-victim.mp4");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the downloader runs.
    std::ofstream(victim) << "not yours";
    std::vector<std::string> records = {Record(server, "good", 1)};
    for (const auto& id : hostile)
        records.push_back(Record(server, id, 1));
    ServeVideos({"good"});
    // Only "good" is promoted. The refused records beside it must be dropped one by one without
    // making the whole list unusable.
    ServeConfig("good@" + Items(records));
    Start();
    // Storage must be running before a record can be planted, hence the Start before this and the
    // relaunch after it. The Id is "../" and the victim's stem, so the data folder, that Id and
    // ".mp4" join into the victim's path. It is not promoted, which makes its file a candidate for
    // the clean-up.
    VelvetineCore::StorageModule::SetValue<CrossPromoDownloader::AppMap>(
        CrossPromoDownloader::StorageKey,
        {{"../" + victim.stem().string(), {"../" + victim.stem().string(), 1, "evil", "", "", "", "", ""}}});
    Start();
    ASSERT_TRUE(RunDownloads());
    EXPECT_TRUE(fs::exists(victim));
    // TearDown removes only the data folder, and this file lies beside it.
    fs::remove(victim);
    EXPECT_EQ(CachedFiles(), (std::vector<std::string>{"good.mp4"}));
    // Just "good" is left: the planted record is gone and none of the refused ones was stored.
    EXPECT_EQ(Stored().size(), 1u);
    EXPECT_FALSE(fs::exists("/tmp/x.mp4"));
    EXPECT_FALSE(fs::exists(outside / "x.mp4"));

    // Stored records of the wrong type read as none; the run goes on and keeps the cached video.
    VelvetineCore::StorageModule::SetValue<std::string>(CrossPromoDownloader::StorageKey, "junk");
    Start();
    ASSERT_TRUE(RunDownloads());
    // The record is rebuilt from the server's list.
    EXPECT_EQ(Stored().size(), 1u);
    EXPECT_EQ(CachedFiles(), (std::vector<std::string>{"good.mp4"}));

    // Naming a refused Id in the pattern promotes nothing.
    ServeConfig("good;../x@" + Items(records));
    Start();
    RunDownloads();
    EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, CrossPromoDownloader::LocalConfigCorrectionError));
    EXPECT_FALSE(downloader->DownloadCompleted());
}

// The longest accepted Id has 64 characters and the longest refused one 65. A leading dot is fine,
// while "." and ".." are directories and are refused.
TEST(PromoIds, OnlyPlainFileNames) {
    for (const char* id : {"A", "bubble_garden", "v1.2-beta", "-", ".a",
                           "0123456789012345678901234567890123456789012345678901234567890123"})
        EXPECT_TRUE(VelvetineCore::WebAppAdInfo::IsSafeId(id)) << id;
    for (const char* id : {"", ".", "..", "../x", "/tmp/x", "a\\b", "a b", "a:b", "ü",
                           "01234567890123456789012345678901234567890123456789012345678901234"})
        EXPECT_FALSE(VelvetineCore::WebAppAdInfo::IsSafeId(id)) << id;
}

} // namespace

namespace {

TEST(PromoJson, WritesTheShapeItReads) {
    using VelvetineCore::JsonHelper;
    using VelvetineCore::WebAppAdInfo;
    // Chosen for what a round trip can lose: a non-ASCII letter, quotes that need escaping, a
    // negative version and empty strings.
    const std::vector<WebAppAdInfo> apps = {
        {"a", 3, "Ä \"quoted\"", "https://v/a.mp4", "market://details?id=a", "", "https://t/a", ""},
        {"b", -1, "", "", "", "", "", ""}};
    for (bool pretty : {false, true}) {
        const std::string text = JsonHelper::ToJson(apps, pretty);
        // No value holds a line break, so one in the text can come only from the pretty layout.
        EXPECT_EQ(text.find('\n') != std::string::npos, pretty);
        std::string error;
        auto back = JsonHelper::FromJson<WebAppAdInfo>(text, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, apps);
    }
    std::string error;
    // One byte over the limit must be refused, and the caller must be told why through `error`.
    EXPECT_FALSE(JsonHelper::FromJson<WebAppAdInfo>(std::string(JsonHelper::MaxTextBytes + 1, ' '), &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
