#pragma once
// One local notification a day after the player leaves; all of them removed when the game returns.
#include <array>
#include <string>

#include "core/Initializable.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Plushko {

struct NotificationMessage {
    std::string Title;
    std::string Message;
};

class NotificationController : public Engine::Component, public Initializable {
public:
    static constexpr const char* Profile = "earnings";
    static constexpr int NotificationId = 0;
    static constexpr int FireDelaySeconds = 86400;
    static const std::array<NotificationMessage, 5>& Messages();

    void Init() override;
    // Schedules the day-later reminder with a random message.
    void Schedule();

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void ClearAll();
    bool _initialized = false;
    Engine::EventToken _tapped = 0;
};

} // namespace Plushko
