/*
 * Counts consecutive UTC days in storage and reports each streak length once. The component waits
 * for the first word that the internet is available, then applies the day rollover and reports the
 * resulting streak. The rollover keeps its state in storage alone, so its callers share one
 * result.
 */
#include "economy/PlayedDaysCounter.h"

#include <string>

#include "economy/Times.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "services/GlobalConstants.h"
#include "services/StorageModule.h"

namespace Plushko {

using VelvetineCore::GlobalConstants;
using VelvetineCore::StorageModule;

int64_t DayRollover::Apply() {
    const Times::Instant today = Times::startOfDay();
    const int64_t todayTicks = Times::ToTicks(today);
    int64_t last = StorageModule::GetValue<int64_t>(GlobalConstants::LastDailyTime, -1);
    if (last != -1 && !Times::IsInstant(last)) {
        Engine::Debug::LogError(std::string("DayRollover: the stored \"") + GlobalConstants::LastDailyTime +
                                "\" (" + std::to_string(last) +
                                ") is not an instant from 1700 to 2200; it counts as absent");
        last = -1;
    }
    // A fresh start counts today as day 1. With `last` set to today's midnight, the day count
    // below comes out as 0 and the method returns there.
    if (last == -1 || !StorageModule::HasKey(GlobalConstants::FirstLaunch)) {
        last = todayTicks;
        StorageModule::SetValue<int64_t>(GlobalConstants::LastDailyTime, todayTicks);
        StorageModule::SetValue<int>(GlobalConstants::ConsecutiveDays, 1);
    }
    const int64_t days = Times::WholeDays(Times::timeSince(last));
    // A clock set back gives zero or a negative count, and the streak stays as it is.
    if (days <= 0) return days;
    // Midnight is stored rather than the current time, so the count follows calendar days: after a
    // start at 23:00, one at 08:00 the next day is already a day later.
    StorageModule::SetValue<int64_t>(GlobalConstants::LastDailyTime, todayTicks);
    // Exactly one day extends the streak, 4 to 5; a gap of two or more restarts it at 1.
    if (days == 1)
        StorageModule::SetValue<int>(
            GlobalConstants::ConsecutiveDays,
            Engine::Mathf::AddSaturated(StorageModule::GetValue<int>(GlobalConstants::ConsecutiveDays, 0),
                                        1));
    else
        StorageModule::SetValue<int>(GlobalConstants::ConsecutiveDays, 1);
    return days;
}

void PlayedDaysCounter::Awake() {
    _internet = GameServices::SubscribeInternet([this](bool available) { Initialize(available); });
}

void PlayedDaysCounter::Initialize(bool internetAvailable) {
    if (_isInitialized || !internetAvailable) return;
    _isInitialized = true;
    // Must be written before Apply, which restarts the streak while this key is absent.
    if (!StorageModule::HasKey(GlobalConstants::FirstLaunch))
        StorageModule::SetValue<int>(GlobalConstants::FirstLaunch, 1);
    DayRollover::Apply();
    ReportStreak();
}

void PlayedDaysCounter::ReportStreak() {
    const int n = StorageModule::GetValue<int>(GlobalConstants::ConsecutiveDays, 0);
    const std::string key = EventSendedPrefix + std::to_string(n);
    // The key holds the length, so a later streak that reaches 3 again is not reported a second
    // time.
    if (StorageModule::HasKey(key)) return;
    StorageModule::SetValue<bool>(key, true);
    GameServices::SendEvent(PlayedDaysEvent, DaysParameter, n);
}

void PlayedDaysCounter::OnDestroy() {
    _internet.Release();
}

} // namespace Plushko
