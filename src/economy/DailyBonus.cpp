/*
 * Runs the day rollover at start-up and clears the last-offered day once the streak breaks.
 */
#include "economy/DailyBonus.h"

#include "economy/PlayedDaysCounter.h"
#include "services/GlobalConstants.h"
#include "services/StorageModule.h"

namespace Plushko {

using VelvetineCore::GlobalConstants;
using VelvetineCore::StorageModule;

void DailyBonus::Init() {
    // Written before Apply, which restarts the streak at 1 while this key is missing.
    if (!StorageModule::HasKey(GlobalConstants::FirstLaunch))
        StorageModule::SetValue<int>(GlobalConstants::FirstLaunch, 1);
    if (DayRollover::Apply() >= 2) StorageModule::SetValue<int>(GlobalConstants::ExConsecutiveDays, -1);
}

int DailyBonus::GetDaysCount() {
    return StorageModule::GetValue<int>(GlobalConstants::ConsecutiveDays, -1);
}

} // namespace Plushko
