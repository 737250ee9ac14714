#pragma once
// Advances the daily streak at start-up; a broken streak also forgets which day was last offered.
#include "engine/core/Object.h"

namespace Plushko {

enum class DailyBonusType : int32_t { money = 0, depth = 1, toys = 2, offline = 3 };

class DailyBonus : public Engine::Component {
public:
    void Init();
    // The stored streak, -1 when there is none.
    static int GetDaysCount();

    bool ReceivesUpdates() const override { return false; }

private:
    bool _isInitialized = false;
};

} // namespace Plushko
