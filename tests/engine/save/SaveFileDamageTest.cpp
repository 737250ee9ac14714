/*
 * Opens save files that are cut short, filled with random bytes, partly unreadable, missing or
 * replaced by a folder or FIFO, and checks what survives. A test typically writes a good store,
 * spoils the file or its backup, then reopens it through OpenAt. It then compares the loaded
 * values, the captured log and the copies kept aside. Later steps often sync and reopen, to show
 * that the store can still be written after a recovery.
 */
#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "SaveTestSupport.h"
#include "engine/core/Log.h"
#include "engine/save/SaveFile.h"

using Engine::LogLevel;
using Engine::SaveFile;
using SaveTest::DamagedCopies;
using SaveTest::ReadText;
using SaveTest::TempDir;
using SaveTest::WriteText;

namespace {

class SaveFileDamageTest : public ::testing::Test {
protected:
    // Has to be declared before file and backup, whose initialisers use it; members are
    // initialised in declaration order.
    TempDir dir;
    std::filesystem::path file = dir / "plushko.es3";
    std::filesystem::path backup = dir / "plushko.es3.bak";
    // Collects messages for the whole test, so a test clears it before a step whose messages must
    // not be confused with earlier ones.
    Engine::ScopedLogCapture log;

    // A store with a few values of every kind, written to `path`; returns the file's text.
    std::string WriteGood(const std::filesystem::path& path, int64_t money) {
        auto save = SaveFile::OpenAt(path);
        save->Save<int64_t>("Money", money);
        save->Save<int32_t>("DepthUpgrade", 12);
        save->Save<float>("volumeFX", 0.25f);
        save->Save<bool>("tutorial_time", false);
        save->Save<std::string>("name", "Plüsch \"1\"");
        save->Save<std::vector<std::string>>("SyncHashSet", {"a", "b", "c"});
        // The text is read below while the store is still open, so the values must be flushed
        // first.
        EXPECT_TRUE(save->Sync());
        return ReadText(path);
    }
    // The fallback passed to each Load differs from the value WriteGood stores, so a missing key
    // cannot pass as a good one.
    void ExpectGoodValues(SaveFile& save, int64_t money) {
        EXPECT_EQ(save.Load<int64_t>("Money", -1), money);
        EXPECT_EQ(save.Load<int32_t>("DepthUpgrade", -1), 12);
        EXPECT_EQ(save.Load<float>("volumeFX", -1), 0.25f);
        EXPECT_FALSE(save.Load<bool>("tutorial_time", true));
    }
};

TEST_F(SaveFileDamageTest, ATruncatedFileIsKeptAsideAndTheBackupUsed) {
    const std::string good = WriteGood(file, 100);
    const std::string older = WriteGood(backup, 50);
    // The loop ends before the cut that would drop just the final newline, as that text is still a
    // complete object and not damaged.
    for (size_t cut = 0; cut + 1 < good.size(); cut += 7) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        // Copies from the previous round are removed so that this round can demand exactly one.
        // Both files are also rewritten, whatever the last open did to them.
        for (auto& p : DamagedCopies(file))
            std::filesystem::remove(p);
        WriteText(file, good.substr(0, cut));
        WriteText(backup, older);
        log->Clear();
        auto save = SaveFile::OpenAt(file);
        // The cut file came from a store with 100 and the backup holds 50, so 50 shows which one
        // was used.
        ExpectGoodValues(*save, 50);
        auto kept = DamagedCopies(file);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadText(kept[0]), good.substr(0, cut)) << "the damaged bytes are kept as they were";
        EXPECT_TRUE(log->Contains(LogLevel::Error, "cannot be read"));
        EXPECT_TRUE(log->Contains(LogLevel::Error, "the values of the backup"));
    }
}

TEST_F(SaveFileDamageTest, BytesAfterTheTopObjectMakeTheFileDamaged) {
    const std::string good = WriteGood(file, 100);
    WriteGood(backup, 50);
    // The length is given because the literal starts with a NUL. The text before that NUL is a
    // complete object, so a reader that stopped there would wrongly see a good file.
    WriteText(file, good + std::string("\0{}", 3));
    auto save = SaveFile::OpenAt(file);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "a NUL byte"));
    EXPECT_EQ(DamagedCopies(file).size(), 1u);
}

TEST_F(SaveFileDamageTest, WithoutABackupEveryEntryReadToItsEndIsKeptAndNoOtherValue) {
    const std::string good = WriteGood(file, 9'000'000'000'123);
    const auto whole = nlohmann::json::parse(good);
    size_t whole_cuts = 0;
    for (size_t cut = 0; cut < good.size(); ++cut) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        WriteText(file, good.substr(0, cut));
        // Removed every round, since a backup left by an earlier round could supply values that
        // the cut file does not hold.
        std::filesystem::remove(backup);
        auto save = SaveFile::OpenAt(file);
        // A cut number such as 9000000000123 -> 900 must never come back as a value.
        for (const auto& key : save->Keys()) {
            // at() throws for a key the whole file does not have, so an invented or shortened key
            // fails the test too. Types without a branch below are checked by key alone.
            const auto& entry = whole.at(key);
            if (entry["type"] == "long") {
                EXPECT_EQ(save->Load<int64_t>(key, 0), entry["value"].get<int64_t>());
            } else if (entry["type"] == "int") {
                EXPECT_EQ(save->Load<int32_t>(key, 0), entry["value"].get<int32_t>());
            } else if (entry["type"] == "string") {
                EXPECT_EQ(save->Load<std::string>(key, ""), entry["value"].get<std::string>());
            } else if (entry["type"] == "string_list") {
                EXPECT_EQ(save->Load<std::vector<std::string>>(key, {}).size(), entry["value"].size());
            }
        }
        if (nlohmann::json::accept(good.substr(0, cut))) {
            ++whole_cuts; // only the final newline is missing
            EXPECT_EQ(save->Count(), whole.size());
        } else {
            EXPECT_FALSE(std::filesystem::exists(file))
                << "the damaged file is moved aside, never written over";
        }
        ASSERT_TRUE(save->Sync());
        EXPECT_NO_THROW({ [[maybe_unused]] const auto parsed = nlohmann::json::parse(ReadText(file)); });
    }
    // Nothing clears the copies between rounds, so a copy that reused an earlier name would make
    // this count too small.
    EXPECT_EQ(DamagedCopies(file).size(), good.size() - whole_cuts)
        << "each damaged file got a name of its own";
}

TEST_F(SaveFileDamageTest, RandomBytesAndWrongShapesOpenAsAnEmptyStore) {
    std::mt19937 rng(11);
    std::vector<std::string> inputs = {"[]",          "\"text\"",          "42", "null", "{} {}",
                                       "{\"a\": 1,}", std::string(1, '\0')};
    for (int i = 0; i < 60; ++i) {
        // Lengths run from 0 to 399 bytes, and the fixed seed gives the same generator sequence on
        // every run.
        std::string bytes(rng() % 400, '\0');
        for (auto& c : bytes)
            c = static_cast<char>(rng());
        inputs.push_back(bytes);
    }
    inputs.push_back(std::string(200000, '[')); // nesting meant to exhaust a recursive reader
    // Well-formed JSON, but 200,001 levels deep: the outer object plus 200,000 arrays. Balanced
    // brackets must not get it past the depth limit.
    inputs.push_back("{\"a\": " + std::string(200000, '[') + std::string(200000, ']') + "}");
    inputs.push_back("{\"a\": " + std::string(200000, '{'));
    for (const auto& input : inputs) {
        WriteText(file, input);
        log->Clear();
        auto save = SaveFile::OpenAt(file);
        EXPECT_EQ(save->Count(), 0u);
        EXPECT_TRUE(log->Contains(LogLevel::Error, "SaveFile: ")) << input.substr(0, 20);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    EXPECT_EQ(DamagedCopies(file).size(), inputs.size());
}

TEST_F(SaveFileDamageTest, UnreadableEntriesStayInTheFileUntilTheirKeyIsWritten) {
    // The text as a whole parses; eight of its ten entries do not fit the type they name. For
    // example, 3000000000 is above the int maximum of 2147483647, and 1e39 is above the float
    // maximum of about 3.4e38.
    WriteText(file, R"({
        "Money": {"type": "long", "value": 77},
        "bare": 5,
        "no_value": {"type": "long"},
        "wrong": {"type": "long", "value": "lots"},
        "martian": {"type": "martian", "value": 1},
        "too_big": {"type": "int", "value": 3000000000},
        "huge_float": {"type": "float", "value": 1e39},
        "bad_text": {"type": "float", "value": "Inf"},
        "mixed_list": {"type": "string_list", "value": ["a", 2]},
        "DepthUpgrade": {"type": "int", "value": 4}
    })");
    const std::string original = ReadText(file);
    const nlohmann::json originalJson = nlohmann::json::parse(original);
    auto save = SaveFile::OpenAt(file);
    EXPECT_EQ(save->Keys(), (std::vector<std::string>{"DepthUpgrade", "Money"}));
    EXPECT_EQ(save->Load<int64_t>("Money", 0), 77);
    // An unreadable entry acts like a missing key when loaded, so the fallback 5 comes back.
    EXPECT_EQ(save->Load<int64_t>("wrong", 5), 5);
    EXPECT_EQ(log->Count("cannot be read ("), 8u);
    auto kept = DamagedCopies(file);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadText(kept[0]), original);
    // Here the file is copied aside, not moved as a file that fails to parse is, so both names
    // hold the same text.
    EXPECT_EQ(ReadText(file), original) << "the file stays until the next write replaces it";

    save->Save<int64_t>("Money", 78);
    // Writing a key replaces its unreadable entry. Deleting works as well, even though Keys() does
    // not list such an entry.
    save->Save<int64_t>("wrong", 9);
    save->DeleteKey("bare");
    ASSERT_TRUE(save->Sync());
    nlohmann::json written = nlohmann::json::parse(ReadText(file));
    EXPECT_EQ(written["wrong"]["value"], 9);
    EXPECT_FALSE(written.contains("bare"));
    // The other six must pass through the save unchanged, compared as JSON and not as text, so the
    // layout may differ.
    for (const char* key : {"no_value", "martian", "too_big", "huge_float", "bad_text", "mixed_list"})
        EXPECT_EQ(written[key], originalJson[key]) << key;

    // The next start finds the same unreadable entries and keeps no second copy of them.
    log->Clear();
    save = SaveFile::OpenAt(file);
    // Money, DepthUpgrade and the repaired "wrong" are readable now; the six entries carried over
    // are not counted.
    EXPECT_EQ(save->Count(), 3u);
    EXPECT_EQ(DamagedCopies(file).size(), 1u);
}

TEST_F(SaveFileDamageTest, BothFilesDamagedRecoverWhatEachHolds) {
    // The backup breaks off inside its third key, after two complete entries. The main file breaks
    // off inside its second entry. The result merges them: Money is 2 from the main file, "old"
    // comes from the backup, and DepthUpgrade is absent because its value was never complete.
    WriteText(backup,
              R"({"Money": {"type": "long", "value": 1}, "old": {"type": "bool", "value": true}, "x)");
    WriteText(file, R"({"Money": {"type": "long", "value": 2}, "DepthUpgrade": {"type": "int", "value)");
    auto save = SaveFile::OpenAt(file);
    EXPECT_EQ(save->Load<int64_t>("Money", 0), 2) << "the newer file wins";
    EXPECT_TRUE(save->Load<bool>("old", false));
    EXPECT_FALSE(save->KeyExists("DepthUpgrade"));
    EXPECT_EQ(DamagedCopies(file).size(), 1u);
    EXPECT_EQ(DamagedCopies(backup).size(), 1u);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "cannot be read either"));
}

TEST_F(SaveFileDamageTest, AMissingFileWithABackupRestoresTheBackup) {
    WriteGood(backup, 31);
    auto save = SaveFile::OpenAt(file);
    ExpectGoodValues(*save, 31);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "is missing"));
    log->Clear();
    // This name has neither a file nor a backup, which is what tells a first start from a lost
    // file.
    auto fresh = SaveFile::OpenAt(dir / "fresh.es3");
    EXPECT_EQ(fresh->Count(), 0u);
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0u) << "a first start is not an error";
}

TEST_F(SaveFileDamageTest, AnUnusableFolderKeepsValuesInMemoryAndLogs) {
    // A regular file stands where a parent folder is needed, so creating anything below it fails
    // whatever the user's permissions are.
    WriteText(dir / "regular", "not a folder");
    auto save = SaveFile::OpenAt(dir / "regular" / "sub" / "plushko.es3");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "cannot create the folder"));
    save->Save<int64_t>("Money", 5);
    log->Clear();
    EXPECT_FALSE(save->Sync());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "could not be written"));
    EXPECT_EQ(save->Load<int64_t>("Money", 0), 5);
    // A failed sync must leave the changes marked as unsaved, so that a later sync still has
    // something to write.
    EXPECT_TRUE(save->HasUnsavedChanges());
}

TEST_F(SaveFileDamageTest, AFullDiskLeavesTheOldFileAndTheValues) {
    const std::string good = WriteGood(file, 10);
    auto save = SaveFile::OpenAt(file);
    // About 200,000 characters, far beyond the 4096-byte limit set below, so the write cannot fit.
    std::vector<std::string> big(2000, std::string(100, 'x'));
    save->Save<std::vector<std::string>>("big", big);
    save->Save<int64_t>("Money", 11);

    // The file-size limit makes writes fail part way, as a full disk does.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. With it ignored, a write beyond the limit fails with an
    // error that the code can handle.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowering the soft limit alone leaves the hard limit in place, so the old value can be
    // restored without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool synced = save->Sync();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit is raised before the old signal action returns. Both are restored before the
    // checks, because they affect the whole process and not just this store.
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(synced);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "could not be written"));
    EXPECT_EQ(ReadText(file), good);
    EXPECT_FALSE(std::filesystem::exists(dir / "plushko.es3.tmp"));
    EXPECT_EQ(save->Load<int64_t>("Money", 0), 11);
    // The same store tries again without the values being set a second time, so the failed sync
    // must have kept them all.
    ASSERT_TRUE(save->Sync()) << "space is back";
    EXPECT_EQ(SaveFile::OpenAt(file)->Load<std::vector<std::string>>("big", {}), big);
}

TEST_F(SaveFileDamageTest, AFolderInPlaceOfTheFileIsSetAsideToo) {
    std::filesystem::create_directory(file);
    auto save = SaveFile::OpenAt(file);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "not a regular file"));
    save->Save<int32_t>("a", 1);
    ASSERT_TRUE(save->Sync());
    EXPECT_EQ(SaveFile::OpenAt(file)->Load<int32_t>("a", 0), 1);
    // The folder was renamed and not deleted, so whatever it contains is kept under the new name.
    ASSERT_EQ(DamagedCopies(file).size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(DamagedCopies(file)[0]));
}

// Opening a FIFO for reading would wait for a writer forever.
TEST_F(SaveFileDamageTest, AFifoInPlaceOfTheFileOrItsBackupDoesNotHangTheStart) {
    const std::string good = WriteGood(backup, 42);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    auto save = SaveFile::OpenAt(file);
    ExpectGoodValues(*save, 42);
    // Writes the values recovered from the backup under the main name. The reopen below then finds
    // a normal file where the FIFO was.
    ASSERT_TRUE(save->Sync());
    EXPECT_EQ(SaveFile::OpenAt(file)->Load<int64_t>("Money", 0), 42);

    // Second case: with no main file, the start turns to the backup, which is now the FIFO. It
    // must give up on it and open empty.
    std::filesystem::remove(file);
    std::filesystem::remove(backup);
    ASSERT_EQ(::mkfifo(backup.c_str(), 0600), 0);
    EXPECT_EQ(SaveFile::OpenAt(file)->Count(), 0u);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "not a regular file"));
}

} // namespace
