/*
 * Checks the JSON reader at two levels: Parse on text in memory, and ReadFile and WriteFile on
 * real files in a temporary folder. The parse tests pin down the limits, the reasons and the
 * reported position of a failure. The file tests follow a damaged file being set aside, then
 * writes that meet links, rival writers and leftover temporary files.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "engine/save/JsonReader.h"
#include "engine/save/SaveTestSupport.h"

namespace {
using Engine::JsonReader::FileStatus;
using nlohmann::json;

TEST(JsonReader, ParsesGoodTextIntoTheSameTreeAsTheLibrary) {
    // 18446744073709551615 is 2^64 - 1, which fits an unsigned 64-bit integer but not a signed
    // one, so the comparison also covers the unsigned range.
    const std::string text =
        R"({"a":[1,-2,3.5,"x",true,null,{"b":{"c":[]}}],"d":{},"a2":18446744073709551615})";
    json out;
    std::string error;
    ASSERT_TRUE(Engine::JsonReader::Parse(text, out, error)) << error;
    EXPECT_EQ(out, json::parse(text));
    ASSERT_TRUE(Engine::JsonReader::Parse("  7 ", out, error));
    EXPECT_EQ(out, 7);
}

TEST(JsonReader, RefusesDamagedTextWithOneLineReason) {
    struct Case {
        std::string text;
        std::string reason;
    };
    // The reason is searched for as a substring, so each entry names just the part that matters.
    // Strings holding a NUL are built with an explicit length, as a plain literal would be cut at
    // the first NUL.
    const std::vector<Case> cases = {
        {R"({"a":1e400})", "number overflow"},
        {R"([-1e999])", "number overflow"},
        {R"({"a":1)", "not valid JSON at byte"},
        {"", "not valid JSON"},
        {"{\"a\":\"\xff\"}", "not valid JSON"},
        {R"({"a":1} x)", "not valid JSON"},
        // The parser stops at a NUL as if the text ended there.
        {std::string("123\0", 4), "at byte 4: a NUL byte"},
        {std::string("{\"a\":1}\0{\"b\":2}", 15), "at byte 8: a NUL byte"},
        {std::string("[\"a\0\"]", 6), "a NUL byte"},
        {std::string(100000, '[') + std::string(100000, ']'), "nested more than 64 deep"},
        {std::string(1000000, '[') + "1", "nested more than 64 deep"},
        {[] {
             // 32 arrays and 33 objects give 65 levels, one over the limit, although neither kind
             // reaches 64 alone. Both must count towards one depth.
             std::string mixed(32, '[');
             for (int i = 0; i < 33; ++i)
                 mixed += "{\"a\":";
             return mixed + "1";
         }(),
         "nested more than 64 deep"},
    };
    for (const auto& c : cases) {
        // Starts as 5 so that the null check below proves that a failed parse resets the output
        // rather than leaving it untouched.
        json out = 5;
        std::string error;
        EXPECT_FALSE(Engine::JsonReader::Parse(c.text, out, error)) << c.text.substr(0, 40);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_TRUE(out.is_null());
    }
    // Exactly at the limits is fine.
    json out;
    std::string error;
    EXPECT_TRUE(Engine::JsonReader::Parse(std::string(64, '[') + std::string(64, ']'), out, error)) << error;
    // The text is 5 bytes long: a limit of 4 refuses it and a limit of 5 takes it, so the limit
    // itself is allowed.
    EXPECT_FALSE(Engine::JsonReader::Parse("[1,2]", out, error, {.maxBytes = 4}));
    EXPECT_NE(error.find("larger than 4 bytes"), std::string::npos);
    EXPECT_TRUE(Engine::JsonReader::Parse("[1,2]", out, error, {.maxBytes = 5}));
}

TEST(JsonReader, SaysWhichValueItWasReadingWhenItStopped) {
    // Paths join keys with dots and write zero-based indexes in brackets: the bad price sits in
    // the second toy, hence toys[1].price. A key with a space or a control character appears
    // quoted and escaped, which also keeps the path on one line. A failure at the top level has an
    // empty path.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"toys":[{"id":1},{"id":2,"price":1e400}]})", "toys[1].price"},
        {R"({"a":{"b":[1,2,[3,-1e999]]}})", "a.b[2][1]"},
        {R"({"a":1,"b":tru})", "b"},
        {R"([0,{"x":[[[)" + std::string(70, '['), "[1].x[0][0]"},
        {"1e400", ""},
        {"{\"a\\nb\":{\"c d\":1e999}}", "\"a\\nb\".\"c d\""},
    };
    for (const auto& [text, where] : cases) {
        json out;
        std::string error;
        Engine::JsonReader::ParseFailure failure;
        EXPECT_FALSE(Engine::JsonReader::Parse(text, out, error, {}, &failure));
        // A prefix is enough because the deeply nested case goes on with more [0] steps. An empty
        // prefix matches any path, so that case needs the exact check below.
        EXPECT_TRUE(failure.where.starts_with(where)) << text << " -> " << failure.where;
        if (where.empty()) {
            EXPECT_EQ(failure.where, "");
        }
        EXPECT_FALSE(failure.reason.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(JsonReader, KeepsADamagedFileAsideSoAFreshOneCanBeWritten) {
    SaveTest::TempDir dir;
    const auto file = dir / "side.json";
    EXPECT_EQ(Engine::JsonReader::ReadFile(file).status, FileStatus::Missing);

    SaveTest::WriteText(file, R"({"pending":[1,2]})");
    auto good = Engine::JsonReader::ReadFile(file);
    ASSERT_EQ(good.status, FileStatus::Ok);
    EXPECT_EQ(good.value["pending"].size(), 2u);

    // Far more nesting than the parser accepts, so the read fails however large the file may be.
    const std::string deep = std::string(200000, '[');
    SaveTest::WriteText(file, deep);
    auto bad = Engine::JsonReader::ReadFile(file);
    EXPECT_EQ(bad.status, FileStatus::Damaged);
    ASSERT_TRUE(bad.keptAs);
    // The damaged file has been moved to keptAs, so its old name is free and a new file can be
    // written without losing the bytes.
    EXPECT_TRUE(bad.CanReplace());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(SaveTest::ReadText(*bad.keptAs), deep);
    EXPECT_NE(bad.error.find("kept as"), std::string::npos);

    // Valid JSON of 102 bytes, refused for its size alone under the 64-byte limit. The second kept
    // copy must not overwrite the first, hence two at the end.
    SaveTest::WriteText(file, std::string(100, ' ') + "{}");
    auto big = Engine::JsonReader::ReadFile(file, {.maxBytes = 64});
    EXPECT_EQ(big.status, FileStatus::Damaged);
    EXPECT_NE(big.error.find("larger than 64 bytes"), std::string::npos);
    EXPECT_EQ(SaveTest::DamagedCopies(file).size(), 2u);
}

TEST(JsonReader, AFifoInPlaceOfTheFileNeitherBlocksNorStays) {
    SaveTest::TempDir dir;
    const auto file = dir / "side.json";
    // A plain open of a FIFO for reading waits until someone opens it for writing, so a reader
    // that did this would hang the test here.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    auto read = Engine::JsonReader::ReadFile(file);
    EXPECT_EQ(read.status, FileStatus::Damaged);
    EXPECT_NE(read.error.find("not a regular file"), std::string::npos);
    std::string error;
    EXPECT_TRUE(Engine::JsonReader::WriteFile(file, "{}", error)) << error;
    EXPECT_EQ(SaveTest::ReadText(file), "{}");
}

TEST(JsonReader, WriteReplacesALinkedTemporaryFileInsteadOfWritingThroughIt) {
    SaveTest::TempDir dir;
    const auto file = dir / "side.json";
    const auto victim = dir / "victim";
    SaveTest::WriteText(victim, "precious");
    // Both links point at the victim: one sits under a temporary file name, the other under the
    // name of the file to be written. Opening either for writing would follow the link and
    // overwrite "precious".
    std::filesystem::create_symlink(victim, dir / "side.json.tmp");
    std::filesystem::create_symlink(victim, dir / "other.json");
    std::string error;
    ASSERT_TRUE(Engine::JsonReader::WriteFile(file, "{\"a\":1}", error)) << error;
    EXPECT_EQ(SaveTest::ReadText(file), "{\"a\":1}");
    ASSERT_TRUE(Engine::JsonReader::WriteFile(dir / "other.json", "{}", error)) << error;
    EXPECT_EQ(SaveTest::ReadText(victim), "precious");
    // The link itself was replaced by a regular file, and its target kept its text.
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "other.json"));
}

TEST(JsonReader, TwoWritersOfOneFileNeverTakeEachOthersTemporaryFile) {
    // Two games, or two devices sharing a cloud folder, writing the same file at once.
    SaveTest::TempDir dir;
    const auto file = dir / "slot.json";
    std::atomic<int> failures{0};
    std::string lastError;
    auto writer = [&](char name) {
        const std::string text = std::string("{\"writer\":\"") + name + "\"}";
        for (int i = 0; i < 200; ++i) {
            std::string error;
            // fetch_add returns the count before the addition, so just one thread ever sees 0 and
            // stores its message. That keeps lastError free of a data race, and it is read after
            // both joins.
            if (!Engine::JsonReader::WriteFile(file, text, error) && failures.fetch_add(1) == 0)
                lastError = error;
        }
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0) << lastError;
    const std::string text = SaveTest::ReadText(file);
    // Either thread may finish last, so both texts are fine, but a mixture of them is not.
    EXPECT_TRUE(text == "{\"writer\":\"a\"}" || text == "{\"writer\":\"b\"}") << text;
    // After 400 writes the folder must hold the file alone, with no temporary file left behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
        EXPECT_EQ(entry.path().filename(), "slot.json");
}

TEST(JsonReader, AWriteClearsTemporaryFilesThatNoWriterIsBusyWith) {
    SaveTest::TempDir dir;
    const auto file = dir / "side.json";
    SaveTest::WriteText(dir / "side.json.tmp", "{\"half\": ");       // an older build's name
    SaveTest::WriteText(dir / "side.json.tmp-1-0", "{\"killed\": "); // a run killed long ago
    // Age separates the two numbered files: this one is set back an hour and goes, while the one
    // written just now stays. The plain .tmp name goes although it is new, and .tmpfile stays
    // because it merely shares the beginning of the name.
    std::filesystem::last_write_time(dir / "side.json.tmp-1-0",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    SaveTest::WriteText(dir / "side.json.tmp-2-0", "{\"busy\": "); // another writer, now
    SaveTest::WriteText(dir / "side.json.tmpfile", "not ours");
    std::string error;
    ASSERT_TRUE(Engine::JsonReader::WriteFile(file, "{}", error)) << error;
    EXPECT_FALSE(std::filesystem::exists(dir / "side.json.tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "side.json.tmp-1-0"));
    EXPECT_TRUE(std::filesystem::exists(dir / "side.json.tmp-2-0"));
    EXPECT_TRUE(std::filesystem::exists(dir / "side.json.tmpfile"));
}

} // namespace
