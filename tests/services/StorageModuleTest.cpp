/*
 * Tests the storage module through its static functions, on a save file in the fixture's scratch
 * folder. Values set are readable from memory at once and reach the file when the runtime signals
 * focus gained, pause or quit. The tests therefore write, send a notification, and then parse the
 * file or restart and initialize again. In the file each key holds an object with a "type" and a
 * "value". Other cases cover calls before Initialize, missing or mistyped keys, and a damaged file
 * with a backup.
 */
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ServicesTestSupport.h"
#include "services/ServiceProvider.h"
#include "services/StorageModule.h"

namespace {
using Engine::LogLevel;
using VelvetineCore::StorageModule;

class StorageModuleTest : public ServicesTest::Fixture {};

// Keys come out sorted, not in file order, because nlohmann's default object is a std::map. Input
// that is not valid JSON makes parse throw, which fails the test.
std::vector<std::string> KeysOf(const std::vector<uint8_t>& image) {
    std::vector<std::string> keys;
    const auto json = nlohmann::json::parse(image);
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

TEST_F(StorageModuleTest, EveryOperationBeforeInitializeLogsAndReturnsItsDefault) {
    const std::string suffix =
        "StorageModule is not initialized, make sure you initialize it before calling to it's functions!";
    // Pairs an operation with the start of its expected error line; where the operation returns
    // something, the lambda checks that default itself.
    struct Case {
        std::string prefix;
        std::function<void()> call;
    };
    // The prefixes are compared exactly, and the two HashSet entries really do lack the
    // "StorageModule->" part.
    const std::vector<Case> cases = {
        {"StorageModule->GetValue<T>: ",
         [] { EXPECT_EQ(StorageModule::GetValue<int32_t>("ConsecutiveDays", -1), -1); }},
        {"StorageModule->SetValue: ", [] { StorageModule::SetValue<int64_t>("Money", 5); }},
        {"StorageModule->HasKey: ", [] { EXPECT_FALSE(StorageModule::HasKey("Money")); }},
        {"StorageModule->SetSynchronizableKey: ", [] { StorageModule::SetSynchronizableKey("a"); }},
        {"StorageModule->HasSynchronizableKey: ",
         [] { EXPECT_FALSE(StorageModule::HasSynchronizableKey("a")); }},
        {"GetSynchronizableHashSet: ", [] { EXPECT_FALSE(StorageModule::GetSynchronizableHashSet()); }},
        {"SetSynchronizableHashSet: ", [] { StorageModule::SetSynchronizableHashSet({"a"}); }},
        {"StorageModule->ReadSaveAsBytes: ", [] { EXPECT_FALSE(StorageModule::ReadSaveAsBytes()); }},
        {"StorageModule->WriteBytesToSave: ", [] { EXPECT_FALSE(StorageModule::WriteBytesToSave({})); }},
    };
    for (const auto& c : cases) {
        // Cleared before each call, so the single entry found afterwards belongs to that call.
        log->Clear();
        c.call();
        auto entries = log->Entries();
        // Stops here if the log is empty, as entries[0] is read next.
        ASSERT_EQ(entries.size(), 1u) << c.prefix;
        EXPECT_EQ(entries[0].level, LogLevel::Error);
        EXPECT_EQ(entries[0].text, c.prefix + suffix);
    }
    EXPECT_FALSE(StorageModule::IsInitialized());
    // Quit is one of the moments that write the file, so its absence afterwards shows that the
    // early SetValue was dropped and not queued.
    runtime->NotifyQuit();
    EXPECT_FALSE(std::filesystem::exists(SaveFilePath())) << "nothing was stored";
}

TEST_F(StorageModuleTest, AFreshInstallHoldsOnlySyncedToCloudTrue) {
    StorageModule::Initialize();
    ASSERT_TRUE(StorageModule::IsInitialized());
    EXPECT_EQ(KeysOf(*StorageModule::ReadSaveAsBytes()), std::vector<std::string>{"SyncedToCloud"});
    EXPECT_TRUE(StorageModule::SyncedToCloud());
    // Initialize makes its own scene object, and that object has to be marked persistent.
    auto* object = GetScene().Find("StorageModule");
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(GetScene().IsPersistent(object));
}

TEST_F(StorageModuleTest, AMissingKeyIsTheDefaultWithAnInformationLine) {
    StorageModule::Initialize();
    // Drops whatever Initialize logged, so the count below covers GetValue alone.
    log->Clear();
    EXPECT_EQ(StorageModule::GetValue<int32_t>("ConsecutiveDays", -1), -1);
    auto entries = log->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::Info);
    EXPECT_EQ(entries[0].text, "StorageModule: Key \"ConsecutiveDays\" not exists");
    log->Clear();
    // Unlike GetValue, HasKey asks about a missing key without logging.
    EXPECT_FALSE(StorageModule::HasKey("ConsecutiveDays"));
    EXPECT_EQ(log->Entries().size(), 0u);
}

TEST_F(StorageModuleTest, ValuesAreReadableAtOnceAndReachTheDiskOnlyAtTheThreeMoments) {
    StorageModule::Initialize();
    // One runtime notification and whether it must write the file; name labels a failure.
    struct Moment {
        const char* name;
        std::function<void(Engine::Runtime&)> notify;
        bool flushes;
    };
    const std::vector<Moment> moments = {
        {"a frame", [](Engine::Runtime& r) { r.Frame(0.02f); }, false},
        {"focus lost", [](Engine::Runtime& r) { r.NotifyFocus(false); }, false},
        {"resumed", [](Engine::Runtime& r) { r.NotifyPause(false); }, false},
        {"focus gained", [](Engine::Runtime& r) { r.NotifyFocus(true); }, true},
        {"paused", [](Engine::Runtime& r) { r.NotifyPause(true); }, true},
        {"quit", [](Engine::Runtime& r) { r.NotifyQuit(); }, true},
    };
    int64_t money = 100;
    for (const auto& moment : moments) {
        // The amount grows each round, from 101 for "a frame" to 106 for "quit", so a value
        // written in an earlier round cannot pass for this one: "focus gained" must store 104.
        StorageModule::SetValue<int64_t>("Money", ++money);
        EXPECT_EQ(StorageModule::GetValue<int64_t>("Money", 0), money);
        // Taken after SetValue and before the notification. If there is no file yet, both readings
        // are empty text and still compare equal.
        const std::string before = SaveFileText();
        moment.notify(*runtime);
        if (moment.flushes) {
            auto json = nlohmann::json::parse(SaveFileText());
            EXPECT_EQ(json["Money"]["value"], money) << moment.name;
        } else {
            EXPECT_EQ(SaveFileText(), before) << moment.name;
        }
    }
}

TEST_F(StorageModuleTest, ValuesOfEveryTypeSurviveARestart) {
    StorageModule::Initialize();
    // This is 2^53 + 1, the first whole number a double cannot hold; passing through one would
    // give back 9'007'199'254'740'992.
    StorageModule::SetValue<int64_t>("offline_amount", 9'007'199'254'740'993); // not a double
    StorageModule::SetValue<int64_t>("last_session_time", 638'000'000'000'000'123);
    StorageModule::SetValue<int32_t>("DepthUpgrade", 7);
    StorageModule::SetValue<float>("volumeFX", 0.3f);
    StorageModule::SetValue<bool>("tutorial_time", false);
    // Covers text outside ASCII as well as quotes, which JSON has to escape.
    StorageModule::SetValue("name", "Zoë \"Z\"");
    // Restart quits first, which writes the file, and then resets the process state, so the module
    // has to be initialized again.
    Restart();
    StorageModule::Initialize();
    // Every default passed from here to the name differs from the stored value, so a lost key
    // cannot look like a kept one.
    EXPECT_EQ(StorageModule::GetValue<int64_t>("offline_amount", 0), 9'007'199'254'740'993);
    EXPECT_EQ(StorageModule::GetValue<int64_t>("last_session_time", 0), 638'000'000'000'000'123);
    EXPECT_EQ(StorageModule::GetValue<int32_t>("DepthUpgrade", 1), 7);
    // An exact comparison: the float must come back from its text form with the same bits.
    EXPECT_EQ(StorageModule::GetValue<float>("volumeFX", 1), 0.3f);
    EXPECT_FALSE(StorageModule::GetValue<bool>("tutorial_time", true));
    EXPECT_EQ(StorageModule::GetValue("name", ""), "Zoë \"Z\"");
    EXPECT_TRUE(StorageModule::SyncedToCloud());
}

TEST_F(StorageModuleTest, InitializeOpensTheFileOnce) {
    StorageModule::Initialize();
    StorageModule::SetValue<int32_t>("a", 1);
    // Puts a = 1 on disk first; the file is then replaced with 99 to tell memory from a second
    // read.
    runtime->NotifyPause(true);
    // Change the file behind the module's back: a second open would pick this up.
    std::ofstream(SaveFilePath(), std::ios::trunc) << R"({"a": {"type": "int", "value": 99}})";
    StorageModule::Initialize();
    EXPECT_EQ(StorageModule::GetValue<int32_t>("a", 0), 1);
    // The repeated Initialize must not add a second module object either.
    EXPECT_EQ(GetScene().ObjectCount(), 1u);
}

TEST_F(StorageModuleTest, StorageOutlivesQuitForOtherQuitHandlers) {
    StorageModule::Initialize();
    runtime->NotifyQuit();
    // The instance has to survive quit so that handlers running after it can still store values,
    // such as the session time below.
    EXPECT_TRUE(StorageModule::HasInstance());
    StorageModule::SetValue<int64_t>("last_session_time", 5);
    EXPECT_EQ(StorageModule::GetValue<int64_t>("last_session_time", 0), 5);
}

// Writes in its own handlers, which run after the storage's (it registered later).
struct LateWriter : Engine::Component {
    void OnApplicationPause(bool paused) override {
        if (paused) StorageModule::SetValue<int32_t>("written_at_pause", 1);
    }
    void OnApplicationQuit() override { StorageModule::SetValue<int64_t>("last_session_time", 77); }
};

TEST_F(StorageModuleTest, ValuesWrittenByLaterHandlersReachTheDiskAtTheSameMoment) {
    StorageModule::Initialize();
    // Added after Initialize, so its handlers follow the storage's. A save made solely inside the
    // storage's own handler would miss what they write.
    GetScene().CreateGameObject("Late")->AddComponent<LateWriter>();
    runtime->NotifyPause(true);
    EXPECT_NE(SaveFileText().find("written_at_pause"), std::string::npos);
    runtime->NotifyQuit();
    auto json = nlohmann::json::parse(SaveFileText());
    EXPECT_EQ(json["last_session_time"]["value"], 77);
}

TEST_F(StorageModuleTest, AWrongStoredTypeIsTheDefaultAndAnError) {
    StorageModule::Initialize();
    StorageModule::SetValue<bool>("Money", true);
    log->Clear();
    // The stored bool is not converted to 1: the caller gets its default, 12. A mistyped key
    // counts as an Error, where a missing one is just Info.
    EXPECT_EQ(StorageModule::GetValue<int64_t>("Money", 12), 12);
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 1u);
}

TEST_F(StorageModuleTest, ADamagedSaveStillStartsTheGame) {
    // The text breaks off inside the second entry. Money is complete in it at 40, yet the file as
    // a whole does not parse, so the 30 from the backup must win.
    std::ofstream(SaveFilePath())
        << R"({"Money": {"type": "long", "value": 40}, "DepthUpgrade": {"type": "int", "val)";
    std::ofstream(dir / "plushko.es3.bak") << R"({"Money": {"type": "long", "value": 30}})";
    StorageModule::Initialize();
    EXPECT_TRUE(StorageModule::IsInitialized());
    EXPECT_EQ(StorageModule::GetValue<int64_t>("Money", 0), 30);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "backup"));
}

} // namespace
