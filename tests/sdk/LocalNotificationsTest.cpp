/*
 * Checks scheduling, delivery, tapping and cancelling of local notifications, and how their JSON
 * file carries them over a restart. The engine clock starts at a fixed instant, so due times are
 * known in advance and a test moves time on by setting a new start. Restart resets the process
 * state and initializes again on the same folder, which forces a read from disk. The tests of
 * damaged input write the file by hand first and then start on it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "sdk/notifications/LocalNotifications.h"

namespace Sdk {
namespace {

class LocalNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ProcessState::ResetAll();
        _dir = std::filesystem::temp_directory_path() /
               ("plushko-notify-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder name is built from the seed and the test name and can repeat between runs, so
        // leftovers of an aborted run are removed before the folder is made.
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        Engine::Application::SetPersistentDataPath(_dir.string());
        Engine::Clock::SetStart(*Engine::Clock::ParseIso8601("2024-03-10T12:00:00Z"));
    }
    void TearDown() override {
        // Cleared separately because the process reset is expected to keep the clock start:
        // Restart resets too, and its callers count on the time they set.
        Engine::Clock::ClearStart();
        Engine::ProcessState::ResetAll();
        std::filesystem::remove_all(_dir);
    }
    // The fire time is relative to the engine clock, so a negative offset makes a notification
    // that is already due.
    static LocalNotification Make(int id, std::string title, std::chrono::seconds in) {
        LocalNotification n;
        n.Id = id;
        n.Title = std::move(title);
        n.Message = "m";
        n.FireTime = Engine::Clock::UtcNow() + in;
        n.Profile = "earnings";
        return n;
    }
    // A fresh program on the same data folder.
    static void Restart() {
        Engine::ProcessState::ResetAll();
        LocalNotifications::Initialize({});
    }
    std::filesystem::path _dir;
};

TEST_F(LocalNotificationsTest, SameIdReplacesThePendingOneAndTheFileShowsIt) {
    LocalNotifications::Initialize({});
    LocalNotifications::Schedule(Make(0, "first", std::chrono::hours(24)));
    LocalNotifications::Schedule(Make(0, "second", std::chrono::hours(24)));
    ASSERT_EQ(LocalNotifications::Pending().size(), 1u);
    EXPECT_EQ(LocalNotifications::Pending()[0].Title, "second");

    // Read straight after Schedule with no shutdown in between, so each change has to be on disk
    // by the time the call returns.
    std::ifstream in(LocalNotifications::FilePath());
    auto j = nlohmann::json::parse(in);
    ASSERT_EQ(j["pending"].size(), 1u);
    EXPECT_EQ(j["pending"][0]["title"], "second");
    EXPECT_EQ(j["pending"][0]["profile"], "earnings");
    // Make sets no badge, so -1 is the value stored when none is given.
    EXPECT_EQ(j["pending"][0]["badge"], -1);
    // The clock starts at noon on 10 March, and 24 hours later is noon on the 11th.
    EXPECT_EQ(j["pending"][0]["fire_time"], "2024-03-11T12:00:00Z");
}

TEST_F(LocalNotificationsTest, PendingOutlivesTheProgramAndIsShownOnceDue) {
    LocalNotifications::Initialize({});
    LocalNotifications::Schedule(Make(0, "later", std::chrono::hours(24)));
    Restart();
    EXPECT_EQ(LocalNotifications::Pending().size(), 1u);
    EXPECT_TRUE(LocalNotifications::Shown().empty());

    // One hour past the fire time of 12:00. DeliverDue is not called here, so the restart itself
    // has to move the entry from pending to shown.
    Engine::Clock::SetStart(*Engine::Clock::ParseIso8601("2024-03-11T13:00:00Z"));
    Restart();
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    ASSERT_EQ(LocalNotifications::Shown().size(), 1u);

    int tappedId = -1;
    LocalNotifications::NotificationTapped().Subscribe([&](const LocalNotification& n) { tappedId = n.Id; });
    // An id that is not shown is refused. Tapping a shown one raises the event with that entry and
    // takes it off the list.
    EXPECT_FALSE(LocalNotifications::Tap(7));
    EXPECT_TRUE(LocalNotifications::Tap(0));
    EXPECT_EQ(tappedId, 0);
    EXPECT_TRUE(LocalNotifications::Shown().empty());
}

TEST_F(LocalNotificationsTest, CancelAndHideClearTheirListsOnly) {
    LocalNotifications::Initialize({});
    // Already a second late, so DeliverDue shows it at once; the entry scheduled after that call
    // stays pending. Each list then holds one entry, and clearing one can be told from clearing
    // both.
    LocalNotifications::Schedule(Make(1, "due", std::chrono::seconds(-1)));
    LocalNotifications::DeliverDue();
    LocalNotifications::Schedule(Make(2, "later", std::chrono::hours(1)));
    LocalNotifications::CancelAllScheduled();
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    EXPECT_EQ(LocalNotifications::Shown().size(), 1u);
    LocalNotifications::HideAllShown();
    EXPECT_TRUE(LocalNotifications::Shown().empty());
    // Proves that both removals were saved and not just made in memory.
    Restart();
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    EXPECT_TRUE(LocalNotifications::Shown().empty());
}

TEST_F(LocalNotificationsTest, NegativeIdTakesTheNextIdOfTheSettings) {
    // The middle setting, 5, is the first id handed out. The two entries get 5 and 6, so the
    // second does not replace the first.
    LocalNotifications::Initialize({false, 5, true});
    EXPECT_EQ(LocalNotifications::Schedule(Make(-1, "a", std::chrono::hours(1))), 5);
    EXPECT_EQ(LocalNotifications::Schedule(Make(-1, "b", std::chrono::hours(1))), 6);
    EXPECT_EQ(LocalNotifications::Pending().size(), 2u);
}

TEST_F(LocalNotificationsTest, UnreadableFileAndUseBeforeInitializeAreHarmless) {
    {
        std::ofstream out(LocalNotifications::FilePath());
        out << "{ not json";
    }
    Engine::ScopedLogCapture log;
    // Before Initialize the call answers -1 and schedules nothing, whereas the same call after it
    // returns the id asked for, 0.
    EXPECT_EQ(LocalNotifications::Schedule(Make(0, "x", std::chrono::hours(1))), -1);
    LocalNotifications::Initialize({});
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "cannot be read"));
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    EXPECT_EQ(LocalNotifications::Schedule(Make(0, "x", std::chrono::hours(1))), 0);
}

// A hostile schedule file must neither crash the start nor keep crashing it: it is kept aside and
// a fresh one is written.
TEST_F(LocalNotificationsTest, DeeplyNestedFileIsKeptAsideAndReplaced) {
    // Brackets opened this deep could exhaust the stack of a recursive parser, so the depth has to
    // be refused as such, with its own message.
    for (size_t depth : {100000u, 1000000u}) {
        {
            std::ofstream out(LocalNotifications::FilePath());
            out << R"({"pending":)" << std::string(depth, '[');
        }
        Engine::ScopedLogCapture log;
        Restart();
        EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "nested more than"));
        // Scheduling writes a new file under the usual name, which the next pass overwrites with a
        // deeper one.
        EXPECT_EQ(LocalNotifications::Schedule(Make(3, "x", std::chrono::hours(1))), 3);
        EXPECT_EQ(nlohmann::json::parse(std::ifstream(LocalNotifications::FilePath()))["pending"].size(), 1u);
    }
    size_t aside = 0;
    // Two passes must leave two files, so the second one set aside may not take the name of the
    // first.
    for (auto& entry : std::filesystem::directory_iterator(_dir))
        aside += entry.path().filename().string().find(".damaged-") != std::string::npos;
    EXPECT_EQ(aside, 2u);
}

TEST_F(LocalNotificationsTest, EntriesWithInstantsTheClockCannotHoldAreLeftOut) {
    // The one instant that should survive, an hour ahead of the clock.
    const int64_t good = Engine::Clock::ToTicks(Engine::Clock::UtcNow() + std::chrono::hours(1));
    nlohmann::json pending = nlohmann::json::array();
    // Zero, a negative, both ends of the signed range, a number beyond it, a fraction and a text
    // are all refused; the last value is the good one.
    for (nlohmann::json ticks :
         {nlohmann::json(0), nlohmann::json(-1), nlohmann::json(INT64_MIN), nlohmann::json(INT64_MAX),
          nlohmann::json(UINT64_MAX), nlohmann::json(1.5), nlohmann::json("soon"), nlohmann::json(good)})
        pending.push_back({{"id", 7}, {"title", "t"}, {"message", "m"}, {"fire_ticks", ticks}});
    // The instant is good here but the id is a text, and the next entry is not an object at all.
    // Of ten entries one remains.
    pending.push_back({{"id", "7"}, {"title", "t"}, {"message", "m"}, {"fire_ticks", good}});
    pending.push_back(12);
    {
        std::ofstream out(LocalNotifications::FilePath());
        out << nlohmann::json{{"pending", pending}, {"shown", "x"}}.dump();
    }
    Engine::ScopedLogCapture log;
    Restart();
    ASSERT_EQ(LocalNotifications::Pending().size(), 1u);
    EXPECT_EQ(Engine::Clock::ToTicks(LocalNotifications::Pending()[0].FireTime), good);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "fire_ticks"));
    // An instant such as 0 lies far in the past, so a bad entry that had been kept would be shown
    // now.
    LocalNotifications::DeliverDue();
    EXPECT_TRUE(LocalNotifications::Shown().empty());
}

} // namespace
} // namespace Sdk
