#pragma once
// The streak of consecutive UTC days on which the game was started, reported once per length.
#include <cstdint>

#include "economy/GameServices.h"
#include "engine/core/Object.h"

namespace Plushko {

// The day rollover shared with the daily bonus: whichever runs first on a new day advances the
// streak; the other then finds nothing to do.
class DayRollover {
public:
    // Answers the whole days since the last counted day (0 or less: nothing changed).
    static int64_t Apply();
};

class PlayedDaysCounter : public Engine::Component {
public:
    static constexpr const char* EventSendedPrefix = "event_sended";
    static constexpr const char* PlayedDaysEvent = "played_consecutive_days";
    static constexpr const char* DaysParameter = "days";

    // Runs once per run, at the first report that the internet is available.
    void Initialize(bool internetAvailable);
    bool IsInitialized() const { return _isInitialized; }
    static void ReportStreak();

    void Awake() override;
    void OnDestroy() override;
    bool ReceivesUpdates() const override { return false; }

private:
    bool _isInitialized = false;
    GameServices::Subscription _internet;
};

} // namespace Plushko
