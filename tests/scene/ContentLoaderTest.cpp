/*
 * Checks that game content is accepted when whole and refused with a precise report when damaged.
 * The shipped JSON is the starting point of most tests: it is read afresh, edited in memory,
 * turned back into text and given to the parser, so no test depends on another or touches the
 * file. A result carries either a config or a list of errors, and the tests compare the file,
 * entry, field and message of those errors. The last tests feed text that is not usable JSON, or
 * no file at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "scene/ContentLoader.h"

using namespace Plushko;
using Json = nlohmann::json;

namespace {

// Reads the file on each call, so a caller may damage its copy freely. The path is built from the
// source directory and does not depend on where the test is started. A missing or broken file
// makes the parse throw, which fails the calling test at once.
Json ShippedContent() {
    std::ifstream in(std::string(PLUSHKO_SOURCE_DIR) + "/assets/content/plushko.json");
    return Json::parse(in);
}

// Goes back through text so that an edited document takes the same road as a file's contents. The
// label is what errors must later carry as their file.
ContentLoadResult ParseJson(const Json& j) {
    return ContentLoader::Parse(j.dump(), "content.json");
}

// One error per line, and an empty string when there are none; the tests print it when an
// expectation about the errors fails.
std::string AllErrors(const ContentLoadResult& r) {
    std::string s;
    for (auto& e : r.errors)
        s += e.ToString() + "\n";
    return s;
}

} // namespace

// Depths count from 0, so the block count must be strictly greater than the deepest dive: a dive
// to 1000 needs 1001 blocks.
TEST(ContentLoader, ShippedContentLoadsWithEverythingTheSceneNeeds) {
    auto result = ContentLoader::LoadFile(std::string(PLUSHKO_SOURCE_DIR) + "/assets/content/plushko.json");
    ASSERT_TRUE(result.Ok()) << AllErrors(result);
    const ContentConfig& c = *result.config;
    EXPECT_GT(c.shaft.blockCount, DeepestDiveDepth);
    EXPECT_GE(c.dailyBonus.size(), 7u);
    bool hasMoney = false, hasUpgrade = false;
    // The conditional yields the flag itself, which is then set; a row that is not money counts as
    // an upgrade.
    for (auto& d : c.dailyBonus)
        (d.type == DailyBonusKind::money ? hasMoney : hasUpgrade) = true;
    EXPECT_TRUE(hasMoney && hasUpgrade);
    // Every block a dive can reach has at least one kind of toy to hang.
    for (int depth = 0; depth <= DeepestDiveDepth; ++depth) {
        bool any = false;
        // The range includes minDepth and excludes maxDepth, so ranges 0 to 10 and 10 to 20 meet
        // at depth 10 without a gap or an overlap.
        for (auto& t : c.toys)
            any |= t.minDepth <= depth && depth < t.maxDepth;
        ASSERT_TRUE(any) << "no toy at depth " << depth;
    }
    // Each kind looks different.
    for (size_t i = 0; i < c.toys.size(); ++i)
        for (size_t j = i + 1; j < c.toys.size(); ++j)
            EXPECT_NE(c.toys[i].look.shape, c.toys[j].look.shape);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // address begins with https.
    EXPECT_EQ(c.internetProbeUrl.rfind("https://", 0), 0u);
}

// The stops are replaced in a copy of the parsed config, after the loader's checks. Between black
// at 0 and white at 10, depth 5 gives 5 / 10 = 0.5. Depths outside the stops take the nearest one:
// -3 gives 0 and 50 gives 1.
TEST(ContentLoader, ShaftColourInterpolatesBetweenStops) {
    auto result = ParseJson(ShippedContent());
    ASSERT_TRUE(result.Ok());
    ContentConfig c = *result.config;
    c.shaft.colorStops = {{0, {0, 0, 0, 1}}, {10, {1, 1, 1, 1}}};
    EXPECT_FLOAT_EQ(c.ShaftColorAt(5).r, 0.5f);
    EXPECT_FLOAT_EQ(c.ShaftColorAt(-3).r, 0.f);
    EXPECT_FLOAT_EQ(c.ShaftColorAt(50).r, 1.f);
}

// One way to damage the content and the report it must cause. The entry and field are compared
// whole, the message only by a part. The name also becomes the test's suffix, so it must be unique
// and hold only letters, digits or underscores. PrintTo makes GoogleTest show that name instead of
// the raw bytes.
struct BadContentCase {
    const char* name;
    std::function<void(Json&)> breakIt;
    const char* entry;
    const char* field;
    const char* messagePart;
    friend void PrintTo(const BadContentCase& c, std::ostream* os) { *os << c.name; }
};

class BadContent : public ::testing::TestWithParam<BadContentCase> {};

TEST_P(BadContent, IsReportedWithFileEntryAndField) {
    Json j = ShippedContent();
    GetParam().breakIt(j);
    auto result = ParseJson(j);
    EXPECT_FALSE(result.Ok());
    EXPECT_FALSE(result.config.has_value());
    // One fault must give one error, with no others following from it. The check is an assertion
    // because reading the first element of an empty list would be undefined.
    ASSERT_EQ(result.errors.size(), 1u) << AllErrors(result);
    const ContentError& e = result.errors[0];
    EXPECT_EQ(e.file, "content.json");
    EXPECT_EQ(e.entry, GetParam().entry);
    EXPECT_EQ(e.field, GetParam().field);
    EXPECT_NE(e.message.find(GetParam().messagePart), std::string::npos) << e.ToString();
}

// Entries count from 0 and add the id the toy has after the edit, so toys[4] given id 2 is
// reported as "toys[4] (id 2)". A missing section, or a rule about a whole list, names the section
// as both entry and field.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadContent,
    ::testing::Values(
        BadContentCase{"MissingPrice", [](Json& j) { j["toys"][2].erase("price"); }, "toys[2] (id 3)",
                       "price", "missing"},
        BadContentCase{"PriceAsText", [](Json& j) { j["toys"][0]["price"] = "five"; }, "toys[0] (id 1)",
                       "price", "expected an integer, found a string"},
        BadContentCase{"DuplicateId", [](Json& j) { j["toys"][4]["id"] = 2; }, "toys[4] (id 2)", "id",
                       "duplicate id 2, already used by toys[1]"},
        BadContentCase{"RangeBelowNoBlock",
                       [](Json& j) {
                           // Both ends move together, so the range stays in order and only its
                           // reach is wrong. The end is exclusive, hence 5009 in the message.
                           j["toys"][11]["minDepth"] = 5000;
                           j["toys"][11]["maxDepth"] = 5010;
                       },
                       "toys[11] (id 12)", "minDepth", "no block has a depth from 5000 to 5009"},
        BadContentCase{"EmptyRange", [](Json& j) { j["toys"][0]["maxDepth"] = 0; }, "toys[0] (id 1)",
                       "maxDepth", "must be greater than minDepth"},
        BadContentCase{"UnknownShape", [](Json& j) { j["toys"][0]["look"]["shape"] = "robot"; },
                       "toys[0] (id 1).look", "shape", "unknown shape \"robot\""},
        BadContentCase{"BadColour", [](Json& j) { j["toys"][0]["look"]["body"] = "brown"; },
                       "toys[0] (id 1).look", "body", "expected a colour"},
        BadContentCase{"ShaftTooShort", [](Json& j) { j["shaft"]["blockCount"] = 1000; }, "shaft",
                       "blockCount", "must be from 1001"},
        BadContentCase{"MissingShaft", [](Json& j) { j.erase("shaft"); }, "shaft", "shaft", "missing"},
        BadContentCase{"UnsortedStops", [](Json& j) { j["shaft"]["colorStops"][1]["depth"] = 0; },
                       "shaft.colorStops[1]", "depth", "greater than the depth of the stop before"},
        BadContentCase{"BonusType", [](Json& j) { j["dailyBonus"][3]["type"] = "gems"; }, "dailyBonus[3]",
                       "type", "unknown bonus type \"gems\""},
        BadContentCase{"DuplicateDay", [](Json& j) { j["dailyBonus"][2]["day"] = 1; }, "dailyBonus[2]", "day",
                       "duplicate day 1"},
        BadContentCase{"ChanceOver100", [](Json& j) { j["chances"]["freeUpgradeChance"] = 140; }, "chances",
                       "freeUpgradeChance", "must be from 0 to 100"},
        BadContentCase{"TimerAsText", [](Json& j) { j["timings"]["reviveTimerDuration"] = "5"; }, "timings",
                       "reviveTimerDuration", "expected a number"},
        BadContentCase{"PlainProbe", [](Json& j) { j["links"]["internetProbeUrl"] = "http://example.org"; },
                       "links", "internetProbeUrl", "must start with https://"},
        BadContentCase{"PackageIdWithQuery", [](Json& j) { j["links"]["storePackageId"] = "com.x&ref=1"; },
                       "links", "storePackageId", "may hold only letters"},
        BadContentCase{"NoSpawnPoints", [](Json& j) { j["shaft"]["spawnPointsPerBlock"] = 0; }, "shaft",
                       "spawnPointsPerBlock", "must be from 1 to 8"},
        BadContentCase{"ShaftBeyondTheBound", [](Json& j) { j["shaft"]["blockCount"] = 100000; }, "shaft",
                       "blockCount", "must be from 1001 to 10000"},
        BadContentCase{"NoToyWithinReach",
                       [](Json& j) {
                           // The ranges start one below the deepest dive, so no toy covers a depth
                           // a dive can reach. This is one error of the list, not one for each
                           // toy.
                           for (auto& toy : j["toys"]) {
                               toy["minDepth"] = 1001;
                               toy["maxDepth"] = 1100;
                           }
                       },
                       "toys", "toys", "the deepest dive reaches depth 1000"},
        BadContentCase{"TooManyToysBuilt",
                       [](Json& j) {
                           // 10000 is the largest block count allowed, so the shaft itself passes.
                           // With every toy at every depth, the expected 120000 is 12 toys in each
                           // of 10000 blocks.
                           j["shaft"]["blockCount"] = 10000;
                           for (auto& toy : j["toys"]) {
                               toy["minDepth"] = 0;
                               toy["maxDepth"] = 10000;
                           }
                       },
                       "toys", "toys", "would build 120000 toys"},
        BadContentCase{"TooManyKinds",
                       [](Json& j) {
                           // The copy is taken before the list is emptied. Ids 0 to 64 make 65
                           // distinct kinds, one over the limit, so no duplicate id adds a second
                           // error.
                           Json toy = j["toys"][0];
                           j["toys"] = Json::array();
                           for (int i = 0; i < 65; ++i) {
                               toy["id"] = i;
                               j["toys"].push_back(toy);
                           }
                       },
                       "toys", "toys", "at most 64"},
        BadContentCase{"NoDayOne", [](Json& j) { j["dailyBonus"].erase(0); }, "dailyBonus", "dailyBonus",
                       "needs a row for day 1"},
        BadContentCase{"ToyNotObject", [](Json& j) { j["toys"][3] = 7; }, "toys[3]", "",
                       "expected an object"},
        BadContentCase{"FillOverOne", [](Json& j) { j["ads"]["interstitial"]["fillRate"] = 1.5; },
                       "ads.interstitial", "fillRate", "must be from 0 to 1"},
        BadContentCase{"NegativeLoadTime", [](Json& j) { j["ads"]["rewardedVideo"]["loadSeconds"] = -1; },
                       "ads.rewardedVideo", "loadSeconds", "must be from 0"},
        BadContentCase{"NegativeAdLength", [](Json& j) { j["ads"]["banner"]["adSeconds"] = -0.5; },
                       "ads.banner", "adSeconds", "must be from 0"},
        BadContentCase{"BannerSwitchAsText", [](Json& j) { j["ads"]["bannerDisabled"] = "no"; }, "ads",
                       "bannerDisabled", "expected true or false"},
        BadContentCase{"EmptyAppKey", [](Json& j) { j["ads"]["androidAppKey"] = ""; }, "ads", "androidAppKey",
                       "must not be empty"},
        BadContentCase{"PlainRemoteConfig",
                       [](Json& j) { j["remoteConfig"]["url"] = "http://config.example.org/rc.json"; },
                       "remoteConfig", "url", "must start with https://"},
        BadContentCase{
            "PromoHostWithPath",
            [](Json& j) { j["remoteConfig"]["promoConfigHost"] = "https://cdn.example.org/files"; },
            "remoteConfig", "promoConfigHost", "without a path"}),
    [](const auto& info) { return std::string(info.param.name); });

// The three faults lie in different entries and two sections, so the loader has to carry on after
// each one.
TEST(ContentLoader, ReportsEveryProblemNotJustTheFirst) {
    Json j = ShippedContent();
    j["toys"][0].erase("name");
    j["toys"][5]["price"] = -3;
    j["dailyBonus"][0]["amount"] = 0;
    auto result = ParseJson(j);
    EXPECT_EQ(result.errors.size(), 3u) << AllErrors(result);
}

TEST(ContentLoader, BrokenJsonNamesLineAndColumn) {
    // On the third line, four spaces, the quoted key of 12 characters, the colon and a space fill
    // 18 columns, which puts the stray comma at 19. The entry and field come from the keys open at
    // that point.
    auto result = ContentLoader::Parse("{\n  \"shaft\": {\n    \"blockCount\": ,\n", "c.json");
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].entry, "shaft");
    EXPECT_EQ(result.errors[0].field, "blockCount");
    EXPECT_TRUE(result.errors[0].message.starts_with("not valid JSON at line 3, column 19"))
        << result.errors[0].ToString();
    // The second search starts just past the first "column", so finding nothing proves the word
    // occurs once. The JSON library's own messages also carry a position, which must not be
    // repeated.
    EXPECT_EQ(result.errors[0].message.find("column", result.errors[0].message.find("column") + 1),
              std::string::npos)
        << "the position is given once: " << result.errors[0].ToString();
}

// A file cut short (a copy that stopped, a disk that filled) is said to end where it ends, not blamed
// on whichever entry happened to be open there.
TEST(ContentLoader, ATruncatedFileSaysWhereItsTextEnds) {
    const std::string text = ShippedContent().dump(2);
    const size_t firstToy = text.find("\"toys\"");
    ASSERT_NE(firstToy, std::string::npos);
    // The cuts fall after the opening brace, just inside the toy list, halfway, and before the
    // final newline and brace.
    for (size_t cut : {size_t{1}, firstToy + 20, text.size() / 2, text.size() - 2}) {
        const std::string head = text.substr(0, cut);
        const size_t line = 1 + std::count(head.begin(), head.end(), '\n');
        const size_t column =
            head.size() - (head.rfind('\n') == std::string::npos ? 0 : head.rfind('\n') + 1) + 1;
        auto result = ContentLoader::Parse(head, "c.json");
        ASSERT_EQ(result.errors.size(), 1u) << cut;
        const ContentError& error = result.errors[0];
        EXPECT_EQ(error.entry, "") << error.ToString();
        EXPECT_EQ(error.field, "") << error.ToString();
        EXPECT_EQ(error.ToString(), "c.json: the text ends at line " + std::to_string(line) + ", column " +
                                        std::to_string(column) + " before its JSON is complete");
    }
}

// Numbers no double holds and hostile nesting are errors of the file, never a crash.
TEST(ContentLoader, OutOfRangeNumbersAndDeepNestingAreListed) {
    // Indented output puts each pair on its own line with keys in alphabetical order, so price
    // closes a toy and has no comma after it. The newline in the pattern also keeps 5 from
    // matching 50.
    std::string text = ShippedContent().dump(1);
    const std::string price = "\"price\": 5\n";
    ASSERT_NE(text.find(price), std::string::npos);
    auto result =
        ContentLoader::Parse(text.replace(text.find(price), price.size(), "\"price\": 1e400\n"), "c.json");
    ASSERT_EQ(result.errors.size(), 1u);
    // A double ends near 1.8e308, so the number fails while the text is being read, and the entry
    // is given without an id.
    EXPECT_EQ(result.errors[0].entry, "toys[0]");
    EXPECT_EQ(result.errors[0].field, "price");
    EXPECT_NE(result.errors[0].message.find("1e400"), std::string::npos) << result.errors[0].ToString();

    // These brackets are never closed either, so the nesting limit must be reported before the end
    // of the text is reached.
    result = ContentLoader::Parse("{\"toys\":" + std::string(200000, '['), "c.json");
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors[0].message.find("nested more than"), std::string::npos);
}

// The path asked for stands as the error's file, and the failure comes back as a result rather
// than an exception.
TEST(ContentLoader, MissingFileIsAnError) {
    auto result = ContentLoader::LoadFile("/nonexistent/plushko.json");
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].file, "/nonexistent/plushko.json");
    EXPECT_FALSE(result.Ok());
}
