/*
 * Drives a keyed save store through its public calls: values go in with Save, reach the disk with
 * Sync, and are read back through a second SaveFile on the same path, so that what returns has
 * been through the file. The fixture gives each test a temporary directory, one save path and a
 * log capture, and Reopen stands for the next run of the game. Refused or mismatched values show
 * up both in what a call returns and in the captured log, so tests check the two together. Other
 * tests pin down when the file and its backup are written, how byte images merge into a store, and
 * how maps of records are converted.
 */
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "SaveTestSupport.h"
#include "engine/core/Log.h"
#include "engine/save/SaveFile.h"
#include "engine/save/SaveRecords.h"

using Engine::SaveFile;
using SaveTest::ReadText;
using SaveTest::TempDir;

namespace {

// The defaulted equality compares both fields, which lets a test compare whole maps of records
// with one EXPECT_EQ.
struct AppRecord {
    std::string id;
    int32_t weight = 0;
    bool operator==(const AppRecord&) const = default;
};
// The macro uses the member names as JSON keys and throws on reading when a key is absent or has
// the wrong type; the bad-record test depends on that.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(AppRecord, id, weight)

uint32_t Bits(float f) {
    // Comparing bits is stricter than ==, which calls -0.0f and 0.0f equal; their bits are
    // 0x80000000 and 0, so a lost sign is noticed.
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

class SaveFileTest : public ::testing::Test {
protected:
    TempDir dir;
    // Must stay below dir: members are initialised in declaration order and this path is built
    // from it.
    std::filesystem::path file = dir / "plushko.es3";
    Engine::ScopedLogCapture log;
    // The new object shares no memory with an earlier one, so changes that were not synced cannot
    // be expected in it.
    std::unique_ptr<SaveFile> Reopen() { return SaveFile::OpenAt(file); }
};

TEST_F(SaveFileTest, EveryTypeAndItsExtremesSurviveTheFile) {
    // JSON has no number for infinity or NaN, so those need a form of their own. 16777217 is 2^24
    // + 1, which a float cannot hold, so that literal is already 16777216 before it is saved.
    const float floats[] = {0.1f,
                            -0.0f,
                            1.0f / 3.0f,
                            FLT_MIN,
                            std::numeric_limits<float>::denorm_min(),
                            FLT_MAX,
                            -FLT_MAX,
                            16777217.0f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    // The text with the embedded NUL is given its length, 3 + 1 + 6 = 10, because building it from
    // the bare literal would stop at the NUL and leave "nul".
    const std::vector<std::string> texts = {"",
                                            "say \"hi\"",
                                            "back\\slash",
                                            "two\nlines\r\n\ttab",
                                            "Zürich ✓ 🧸",
                                            std::string("nul\0inside", 10),
                                            "{0}"};
    std::vector<std::string> bigList;
    for (int i = 0; i < 100000; ++i)
        bigList.push_back("item" + std::to_string(i));

    {
        // The block destroys this object before the file is opened again below.
        auto save = Reopen();
        save->Save<int32_t>("int_min", std::numeric_limits<int32_t>::min());
        save->Save<int32_t>("int_max", std::numeric_limits<int32_t>::max());
        save->Save<int64_t>("long_min", std::numeric_limits<int64_t>::min());
        save->Save<int64_t>("long_max", std::numeric_limits<int64_t>::max());
        save->Save<bool>("flag", true);
        for (size_t i = 0; i < std::size(floats); ++i)
            save->Save<float>("float" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < texts.size(); ++i) {
            save->Save<std::string>("text" + std::to_string(i), texts[i]);
            // The index as value shows which key was hit: if two of these keys shared an entry,
            // the later index would overwrite the earlier one and the check after reopening would
            // fail.
            save->Save<int32_t>(texts[i], static_cast<int32_t>(i)); // the same texts as keys
        }
        save->Save<std::vector<std::string>>("empty_list", {});
        save->Save<std::vector<std::string>>("big_list", bigList);
        save->Save<std::vector<std::string>>("text_list", texts);
        ASSERT_TRUE(save->Sync());
    }
    auto save = Reopen();
    EXPECT_EQ(save->Load<int32_t>("int_min", 0), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(save->Load<int32_t>("int_max", 0), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(save->Load<int64_t>("long_min", 0), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(save->Load<int64_t>("long_max", 0), std::numeric_limits<int64_t>::max());
    EXPECT_TRUE(save->Load<bool>("flag", false));
    for (size_t i = 0; i < std::size(floats); ++i) {
        // 42 is not among the saved floats, so an entry that went missing cannot pass as a good
        // one, not even in the NaN case.
        float back = save->Load<float>("float" + std::to_string(i), 42.f);
        // NaN has many bit patterns and equals nothing, itself included, so only its being NaN is
        // checked.
        if (std::isnan(floats[i]))
            EXPECT_TRUE(std::isnan(back)) << i;
        else
            EXPECT_EQ(Bits(back), Bits(floats[i])) << "float " << floats[i];
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(save->Load<std::string>("text" + std::to_string(i), "?"), texts[i]);
        EXPECT_EQ(save->Load<int32_t>(texts[i], -1), static_cast<int32_t>(i)) << "key " << texts[i];
    }
    EXPECT_TRUE(save->KeyExists("empty_list"));
    // The default is deliberately not empty: an empty list treated as absent would come back with
    // one element.
    EXPECT_TRUE(save->Load<std::vector<std::string>>("empty_list", {"default"}).empty());
    EXPECT_EQ(save->Load<std::vector<std::string>>("big_list", {}), bigList);
    EXPECT_EQ(save->Load<std::vector<std::string>>("text_list", {}), texts);
    EXPECT_EQ(log->CountLevel(Engine::LogLevel::Error), 0u);
}

TEST_F(SaveFileTest, RandomFloatBitPatternsRoundTripExactly) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::vector<float> values;
    // Random bits spread the values over all exponents and both signs, subnormals included. One
    // pattern in 256 has an exponent of all ones, meaning infinity or NaN, and is drawn again.
    while (values.size() < 5000) {
        uint32_t bits = rng();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f)) values.push_back(f);
    }
    {
        auto save = Reopen();
        for (size_t i = 0; i < values.size(); ++i)
            save->Save<float>(std::to_string(i), values[i]);
        ASSERT_TRUE(save->Sync());
    }
    auto save = Reopen();
    // ASSERT stops at the first mismatch, so a broken number format does not print thousands of
    // failures.
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(Bits(save->Load<float>(std::to_string(i), 0.f)), Bits(values[i])) << values[i];
}

TEST_F(SaveFileTest, TheFileIsReadableJsonOfTypedEntries) {
    auto save = Reopen();
    save->Save<int64_t>("Money", 1234567890123);
    save->Save<float>("volumeFX", 0.5f);
    save->Save<float>("odd", std::numeric_limits<float>::quiet_NaN());
    save->Save<std::vector<std::string>>("SyncHashSet", {"a", "b"});
    ASSERT_TRUE(save->Sync());
    auto json = nlohmann::json::parse(ReadText(file));
    EXPECT_EQ(json["Money"], (nlohmann::json{{"type", "long"}, {"value", 1234567890123}}));
    // 0.5 is exact in binary, so the comparison with a double does not depend on how many digits
    // were written.
    EXPECT_EQ(json["volumeFX"], (nlohmann::json{{"type", "float"}, {"value", 0.5}}));
    EXPECT_EQ(json["odd"]["value"], "NaN");
    // The inner braces become an array, since nlohmann builds an object only if every element is
    // itself a pair that starts with a string.
    EXPECT_EQ(json["SyncHashSet"], (nlohmann::json{{"type", "string_list"}, {"value", {"a", "b"}}}));
}

// A value the game reads as another type than the file holds would be replaced by the game's
// default: it must still be found in a copy of the file and in the backup.
TEST_F(SaveFileTest, AValueOfTheWrongTypeSurvivesTheGameWritingItsDefault) {
    SaveTest::WriteText(
        file, R"({"Money": {"type": "string", "value": "5000"}, "a": {"type": "int", "value": 1}})");
    const std::string original = ReadText(file);
    for (int run = 0; run < 3; ++run) {
        auto save = Reopen();
        // Run 0 finds a string and falls back to 0; runs 1 and 2 read the 7 that run 0 stored as a
        // long.
        EXPECT_EQ(save->Load<int64_t>("Money", 0), run == 0 ? 0 : 7);
        save->Save<int64_t>("Money", 7);
        // Each quit writes twice.
        ASSERT_TRUE(save->Sync());
        // The value is 2, 3, then 4, different from the stored one each time, so this second Sync
        // has something to write.
        save->Save<int32_t>("a", 2 + run);
        ASSERT_TRUE(save->Sync());
    }
    auto copies = SaveTest::DamagedCopies(file);
    // Three runs with repeated writes must leave a single copy, and it has to hold the bytes from
    // before the first of them.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadText(copies[0]), original);
    EXPECT_NE(ReadText(file.string() + ".bak").find("\"Money\""), std::string::npos);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "\"Money\" is a string, not a long"));
}

TEST_F(SaveFileTest, AMismatchedTypeIsTheDefaultAndAnError) {
    auto save = Reopen();
    save->Save<bool>("tutorial_time", true);
    save->Save<int32_t>("opened_toys", 7);
    // Larger than an int32_t can hold: cut to 32 bits it would read as 5000000000 - 4294967296 =
    // 705032704 instead of giving the default.
    save->Save<int64_t>("Money", 5'000'000'000);

    // -1 tells the default apart from the 1 that converting the bool would give.
    EXPECT_EQ(save->Load<int32_t>("tutorial_time", -1), -1);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "\"tutorial_time\" is a bool, not a int"));
    EXPECT_EQ(save->Load<int32_t>("Money", -1), -1) << "a 64-bit value is not cut to 32 bits";
    EXPECT_EQ(save->Load<std::string>("Money", "d"), "d");
    // Widening loses nothing, so a 32-bit value may be read as 64 bits.
    EXPECT_EQ(save->Load<int64_t>("opened_toys", 0), 7);
    // Drops the errors provoked above, so that the count below covers just the absent key.
    log->Clear();
    EXPECT_EQ(save->Load<int32_t>("absent", 3), 3);
    EXPECT_EQ(log->Entries().size(), 0u) << "the library is silent about absent keys";
}

TEST_F(SaveFileTest, TextThatIsNotUtf8IsRefusedAndTheOldValueKept) {
    auto save = Reopen();
    save->Save<std::string>("name", "ok");
    EXPECT_FALSE(save->Save<std::string>("name", "bad\xff"));
    // The second element is an overlong encoding of NUL, which UTF-8 forbids. One bad element
    // refuses the whole list, so the key is not created.
    EXPECT_FALSE(save->Save<std::vector<std::string>>("list", {"fine", "\xc0\x80"}));
    EXPECT_FALSE(save->Save<int32_t>("key\xed\xa0\x80", 1)) << "a surrogate is not UTF-8";
    EXPECT_EQ(save->Load<std::string>("name", ""), "ok");
    EXPECT_FALSE(save->KeyExists("list"));
    // One error for each of the three refused calls; the reads after them add none.
    EXPECT_EQ(log->CountLevel(Engine::LogLevel::Error), 3u);
    EXPECT_TRUE(save->Sync());
    EXPECT_NO_THROW({ [[maybe_unused]] const auto parsed = nlohmann::json::parse(ReadText(file)); });
}

TEST_F(SaveFileTest, WritesHappenOnlyAtSyncAndTheBackupIsThePreviousRunsLastSave) {
    auto save = Reopen();
    save->Save<int32_t>("a", 1);
    EXPECT_FALSE(std::filesystem::exists(file)) << "saving touches memory only";
    ASSERT_TRUE(save->Sync());
    const std::string first = ReadText(file);
    save->Save<int32_t>("a", 2);
    EXPECT_EQ(ReadText(file), first);
    ASSERT_TRUE(save->Sync());
    EXPECT_NE(ReadText(file), first);
    EXPECT_FALSE(std::filesystem::exists(save->BackupPath())) << "there was no file when the run began";
    const std::string lastOfRun = ReadText(file);

    // The next run: however often it writes, the backup stays what the run before left.
    save = Reopen();
    // Each pass changes the value, so each Sync really writes. While 4 is written the backup must
    // still hold the 2 from the earlier run, not the 3 of the pass before.
    for (int value : {3, 4, 5}) {
        save->Save<int32_t>("a", value);
        ASSERT_TRUE(save->Sync());
        EXPECT_EQ(ReadText(save->BackupPath()), lastOfRun);
    }

    // Nothing changed: no rewrite (the same file stays in place).
    struct stat before {
    }, after{};
    ::stat(file.c_str(), &before);
    // Stores the value already held, which must not count as a change.
    save->Save<int32_t>("a", 5);
    ASSERT_TRUE(save->Sync());
    ::stat(file.c_str(), &after);
    // Replacing the file by renaming another over it would give the path a new inode number.
    EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(SaveFileTest, AStaleTemporaryFileFromAKilledRunIsHarmless) {
    SaveTest::WriteText(dir / "plushko.es3.tmp", "{\"half\": ");
    auto save = Reopen();
    save->Save<int32_t>("a", 1);
    ASSERT_TRUE(save->Sync());
    EXPECT_EQ(Reopen()->Load<int32_t>("a", 0), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "plushko.es3.tmp"));
}

TEST_F(SaveFileTest, AByteImageMergesKeyByKey) {
    // Never synced: ToBytes builds the image from the values in memory.
    auto source = SaveFile::OpenAt(dir / "other.es3");
    source->Save<int64_t>("Money", 900);
    source->Save<std::string>("new", "x");
    auto save = Reopen();
    save->Save<int64_t>("Money", 1);
    save->Save<bool>("local_only", true);

    EXPECT_TRUE(save->MergeBytes(source->ToBytes()));
    // For a key on both sides the incoming value wins; keys missing from the image stay as they
    // were.
    EXPECT_EQ(save->Load<int64_t>("Money", 0), 900);
    EXPECT_EQ(save->Load<std::string>("new", ""), "x");
    EXPECT_TRUE(save->Load<bool>("local_only", false));

    // Broken images change nothing; an image with one bad entry still brings the good ones.
    const std::string broken[] = {"", "{\"Money\": {\"type\": \"long\", \"value\": 5", "[1]", "\xff\xfe"};
    // In turn: no bytes, an object cut off after its value, valid JSON whose root is an array, and
    // bytes that are not UTF-8. Accepting the cut one would turn Money into 5.
    for (const auto& text : broken) {
        EXPECT_FALSE(save->MergeBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
        EXPECT_EQ(save->Load<int64_t>("Money", 0), 900);
    }
    const std::string mixed =
        R"({"Money": {"type": "long", "value": "lots"}, "new": {"type": "string", "value": "y"}})";
    // False here means that something was refused, not that nothing was merged: Money keeps 900
    // while "new" becomes "y".
    EXPECT_FALSE(save->MergeBytes(std::span(reinterpret_cast<const uint8_t*>(mixed.data()), mixed.size())));
    EXPECT_EQ(save->Load<int64_t>("Money", 0), 900);
    EXPECT_EQ(save->Load<std::string>("new", ""), "y");
}

TEST_F(SaveFileTest, RecordMapsRoundTripAndBadRecordsGiveTheDefault) {
    // The quotes in a key, the line break in an id and the negative weight check escaping and sign
    // inside nested records.
    std::map<std::string, AppRecord> apps = {{"com.a", {"a", 3}}, {"com.\"b\"", {"b\n", -1}}};
    {
        auto save = Reopen();
        ASSERT_TRUE(save->SaveRecords("cross_promo_config", apps));
        ASSERT_TRUE(save->Sync());
    }
    auto save = Reopen();
    EXPECT_EQ(save->LoadRecords("cross_promo_config", std::map<std::string, AppRecord>{}), apps);

    const std::string bad = R"({"cross_promo_config": {"type": "record_map", "value": {"x": {"id": 5}}}})";
    // The merge succeeds because the entry is a proper record_map; that its record has a number
    // for id and no weight comes out only when LoadRecords converts it to AppRecord.
    ASSERT_TRUE(save->MergeBytes(std::span(reinterpret_cast<const uint8_t*>(bad.data()), bad.size())));
    std::map<std::string, AppRecord> fallback = {{"d", {"d", 1}}};
    // One bad record gives the caller's whole default, not a partly filled map.
    EXPECT_EQ(save->LoadRecords("cross_promo_config", fallback), fallback);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "cannot be converted"));
    EXPECT_EQ(save->Load<int32_t>("cross_promo_config", -1), -1);
}

} // namespace
