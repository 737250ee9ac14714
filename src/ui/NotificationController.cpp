/*
 * Schedules a reminder when the game is paused or quits and clears reminders on start and on
 * resume. Init has to come first: until it sets _initialized, pausing, resuming and quitting do
 * nothing with notifications.
 */
#include "ui/NotificationController.h"

#include <chrono>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "sdk/notifications/LocalNotifications.h"

namespace Plushko {

const std::array<NotificationMessage, 5>& NotificationController::Messages() {
    // Built once on the first call and kept for the whole run, so the returned reference stays
    // valid.
    static const std::array<NotificationMessage, 5> messages{{
        {"Boring day?\U0001F926\u200D", "Perfect time to train your skill!"},
        {"What's up?!\U0001F92A", "Complete level and discover new toys!"},
        {"Hey!\U0001F44B", " Time to grab new toys"},
        {"Having a though day?\U0001F62A", "Beat your highscore !"},
        {"Come to collect coins!\U0001F609", " Your earnings are now available!"},
    }};
    return messages;
}

void NotificationController::Init() {
    // Taps open the game; there is nothing more to do with them.
    _tapped = Sdk::LocalNotifications::NotificationTapped().Subscribe([](const Sdk::LocalNotification&) {});
    Sdk::LocalNotifications::Initialize(
        {.HandleReceivedNotifications = false, .FirstId = 0, .IncrementId = false});
    _initialized = true;
    // Removes what an earlier run left shown or scheduled.
    ClearAll();
}

void NotificationController::Schedule() {
    if (!_initialized) return;
    const auto& message =
        Messages()[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(Messages().size())))];
    // The index is used directly, so Range must exclude its upper bound: five messages give 0 to
    // 4. The fixed Id is shared by reminders from pause and from quit, and the fire time is 86400
    // seconds, or 24 hours, from now.
    Sdk::LocalNotification notification;
    notification.Id = NotificationId;
    notification.Title = message.Title;
    notification.Message = message.Message;
    notification.FireTime = Engine::Clock::UtcNow() + std::chrono::seconds(FireDelaySeconds);
    notification.Profile = Profile;
    notification.BadgeNumber = -1;
    Sdk::LocalNotifications::Schedule(std::move(notification));
}

void NotificationController::ClearAll() {
    Sdk::LocalNotifications::HideAllShown();
    Sdk::LocalNotifications::CancelAllScheduled();
}

void NotificationController::OnApplicationPause(bool paused) {
    if (!_initialized) return;
    if (paused)
        Schedule();
    else
        ClearAll();
}

void NotificationController::OnApplicationQuit() {
    Schedule();
}

void NotificationController::OnDestroy() {
    // A zero token means there is no subscription, so a component destroyed before Init skips
    // this.
    if (_tapped) Sdk::LocalNotifications::NotificationTapped().Unsubscribe(_tapped);
    _tapped = 0;
}

} // namespace Plushko
