#pragma once
// Stand-in for the device's local-notification service. The schedule lives in a JSON file in the
// persistent data folder, so a notification scheduled before the program ends is still pending at
// its next start (as the device would keep it) and a test or a person can read it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Event.h"

namespace Sdk {

struct NotificationButton {
    std::string Id;
    std::string Title;
};

struct LocalNotification {
    int Id = 0;
    std::string Title;
    std::string Message;
    Engine::Clock::TimePoint FireTime;
    std::optional<std::string> UserData;
    std::string Profile;
    int BadgeNumber = -1;
    std::vector<NotificationButton> Buttons;
};

struct NotificationSettings {
    // When false the game does not handle notifications that arrive while it runs.
    bool HandleReceivedNotifications = false;
    int FirstId = 0;
    bool IncrementId = false;
};

class LocalNotifications {
public:
    static constexpr const char* FileName = "local_notifications.json";

    // Loads the stored schedule; notifications whose fire time has passed count as shown.
    static void Initialize(const NotificationSettings& settings);
    static bool IsInitialized();

    // Schedules a notification; one with the id of a pending one replaces it. A negative id takes
    // the next id of the settings. Returns the id used, or -1 before Initialize.
    static int Schedule(LocalNotification notification);
    static void CancelAllScheduled();
    static void HideAllShown();

    // Moves pending notifications whose fire time has come to the shown list.
    static void DeliverDue();
    // The player tapped a shown notification: it is removed and `NotificationTapped` is raised.
    // Answers false when no shown notification has that id.
    static bool Tap(int id);

    static std::vector<LocalNotification> Pending();
    static std::vector<LocalNotification> Shown();
    static std::string FilePath();

    static Engine::Event<const LocalNotification&>& NotificationTapped();

private:
    static void Load();
    static void Save();
};

} // namespace Sdk
