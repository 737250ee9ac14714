/*
 * Drives the NotificationController through pause, resume and quit on a real runtime and reads the
 * outcome from the static LocalNotifications queue. The fixture fixes the clock and the random
 * seed and gives each test its own data folder, so fire times are exact and message draws repeat.
 * One test ends the program halfway by dropping the runtime and resetting process state while the
 * folder stays, which makes the pending entry cross a restart.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <map>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "sdk/notifications/LocalNotifications.h"
#include "ui/NotificationController.h"

namespace Plushko {
namespace {

using Sdk::LocalNotifications;

class NotificationControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static state outlives a Runtime, so leftovers of an earlier test are cleared before the
        // data path, clock and seed are set; a later reset could undo them.
        Engine::ProcessState::ResetAll();
        _dir = std::filesystem::temp_directory_path() /
               (std::string("plushko-notifyctl-") + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        Engine::Application::SetPersistentDataPath(_dir.string());
        Engine::Clock::SetStart(*Engine::Clock::ParseIso8601("2024-05-01T08:00:00Z"));
        Engine::Random::InitState(7);
        _runtime = std::make_unique<Engine::Runtime>();
        _controller =
            _runtime->GetScene().CreateGameObject("Notifications")->AddComponent<NotificationController>();
        _controller->Init();
        _runtime->Frame(1.f / 60.f);
    }
    void TearDown() override {
        // The runtime goes first, while the clock, process state and data folder it may still use
        // are in place.
        _runtime.reset();
        Engine::Clock::ClearStart();
        Engine::ProcessState::ResetAll();
        std::filesystem::remove_all(_dir);
    }
    std::filesystem::path _dir;
    std::unique_ptr<Engine::Runtime> _runtime;
    NotificationController* _controller = nullptr;
};

TEST_F(NotificationControllerTest, LeavingSchedulesOneReminderADayLaterAndReturningRemovesIt) {
    _runtime->NotifyPause(true);
    auto pending = LocalNotifications::Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].Id, 0);
    EXPECT_EQ(pending[0].Profile, "earnings");
    EXPECT_EQ(pending[0].BadgeNumber, -1);
    EXPECT_TRUE(pending[0].Buttons.empty());
    EXPECT_FALSE(pending[0].UserData.has_value());
    EXPECT_EQ(Engine::Clock::FormatIso8601(pending[0].FireTime), "2024-05-02T08:00:00Z");

    _runtime->NotifyPause(false);
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    EXPECT_TRUE(LocalNotifications::Shown().empty());
}

TEST_F(NotificationControllerTest, PauseThenQuitLeavesOnePendingThatOutlivesTheProgram) {
    _runtime->NotifyPause(true);
    // The quit follows a pause that has already scheduled a reminder, so a count of 1 shows that
    // quitting adds no second one.
    _runtime->NotifyQuit();
    ASSERT_EQ(LocalNotifications::Pending().size(), 1u);

    // The next start finds it pending and, once initialised, removes it.
    _runtime.reset();
    // Stands for the end of the process: the queue in memory is gone but the folder stays, so the
    // entry counted after Initialize has survived outside the process.
    Engine::ProcessState::ResetAll();
    LocalNotifications::Initialize({});
    EXPECT_EQ(LocalNotifications::Pending().size(), 1u);
    _runtime = std::make_unique<Engine::Runtime>();
    _runtime->GetScene().CreateGameObject("Notifications")->AddComponent<NotificationController>()->Init();
    _runtime->Frame(1.f / 60.f);
    EXPECT_TRUE(LocalNotifications::Pending().empty());
}

TEST_F(NotificationControllerTest, EveryMessageIsChosenAboutAFifthOfTheTime) {
    std::map<std::string, int> counts;
    for (int i = 0; i < 2000; ++i) {
        _controller->Schedule();
        // Reading entry 0 relies on Schedule replacing the pending reminder. If reminders piled
        // up, entry 0 would keep its first title and counts would hold one key instead of five.
        counts[LocalNotifications::Pending().at(0).Title]++;
    }
    ASSERT_EQ(counts.size(), 5u);
    for (const auto& message : NotificationController::Messages()) {
        // 2000 draws over 5 messages give about 400 each; the bounds leave 100 either way, and the
        // fixed seed keeps the result the same on each run.
        EXPECT_GT(counts[message.Title], 300) << message.Title;
        EXPECT_LT(counts[message.Title], 500) << message.Title;
    }
    EXPECT_EQ(NotificationController::Messages()[0].Title, "Boring day?\xF0\x9F\xA4\xA6\xE2\x80\x8D");
    EXPECT_EQ(NotificationController::Messages()[2].Message, " Time to grab new toys");
}

} // namespace
} // namespace Plushko
