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
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        Engine::Application::SetPersistentDataPath(_dir.string());
        Engine::Clock::SetStart(*Engine::Clock::ParseIso8601("2024-03-10T12:00:00Z"));
    }
    void TearDown() override {
        Engine::Clock::ClearStart();
        Engine::ProcessState::ResetAll();
        std::filesystem::remove_all(_dir);
    }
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

    std::ifstream in(LocalNotifications::FilePath());
    auto j = nlohmann::json::parse(in);
    ASSERT_EQ(j["pending"].size(), 1u);
    EXPECT_EQ(j["pending"][0]["title"], "second");
    EXPECT_EQ(j["pending"][0]["profile"], "earnings");
    EXPECT_EQ(j["pending"][0]["badge"], -1);
    EXPECT_EQ(j["pending"][0]["fire_time"], "2024-03-11T12:00:00Z");
}

TEST_F(LocalNotificationsTest, PendingOutlivesTheProgramAndIsShownOnceDue) {
    LocalNotifications::Initialize({});
    LocalNotifications::Schedule(Make(0, "later", std::chrono::hours(24)));
    Restart();
    EXPECT_EQ(LocalNotifications::Pending().size(), 1u);
    EXPECT_TRUE(LocalNotifications::Shown().empty());

    Engine::Clock::SetStart(*Engine::Clock::ParseIso8601("2024-03-11T13:00:00Z"));
    Restart();
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    ASSERT_EQ(LocalNotifications::Shown().size(), 1u);

    int tappedId = -1;
    LocalNotifications::NotificationTapped().Subscribe([&](const LocalNotification& n) { tappedId = n.Id; });
    EXPECT_FALSE(LocalNotifications::Tap(7));
    EXPECT_TRUE(LocalNotifications::Tap(0));
    EXPECT_EQ(tappedId, 0);
    EXPECT_TRUE(LocalNotifications::Shown().empty());
}

TEST_F(LocalNotificationsTest, CancelAndHideClearTheirListsOnly) {
    LocalNotifications::Initialize({});
    LocalNotifications::Schedule(Make(1, "due", std::chrono::seconds(-1)));
    LocalNotifications::DeliverDue();
    LocalNotifications::Schedule(Make(2, "later", std::chrono::hours(1)));
    LocalNotifications::CancelAllScheduled();
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    EXPECT_EQ(LocalNotifications::Shown().size(), 1u);
    LocalNotifications::HideAllShown();
    EXPECT_TRUE(LocalNotifications::Shown().empty());
    Restart();
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    EXPECT_TRUE(LocalNotifications::Shown().empty());
}

TEST_F(LocalNotificationsTest, NegativeIdTakesTheNextIdOfTheSettings) {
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
    EXPECT_EQ(LocalNotifications::Schedule(Make(0, "x", std::chrono::hours(1))), -1);
    LocalNotifications::Initialize({});
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "unreadable"));
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    EXPECT_EQ(LocalNotifications::Schedule(Make(0, "x", std::chrono::hours(1))), 0);
}

} // namespace
} // namespace Sdk
