#pragma once
// One day of the daily bonus row: its reward, paid on collect. Its card on the daily bonus screen
// (the view) shows it and its selection.
#include "economy/DailyBonus.h"
#include "economy/GameParts.h"
#include "engine/core/Object.h"

namespace Plushko {

// The card of one day; the daily bonus screen implements it.
class DailyBonusButtonView {
public:
    // The day is today's (or the row's last for a longer streak).
    virtual void ShowSelected() = 0;

protected:
    ~DailyBonusButtonView() = default;
};

class DailyBonusButton : public Engine::Component {
public:
    // Set by the scene builder.
    int _day = 1;
    DailyBonusType _bonusType = DailyBonusType::money;
    int _moneyBonus = 0;
    int _upgradeBonus = 0;
    DailyBonusButtonView* _view = nullptr;

    int Day() const { return _day; }
    DailyBonusType BonusType() const { return _bonusType; }

    void Wire(const GameParts& parts) { _upgrades = parts.upgrades; }
    void SelectBonus();
    void GetReward();

    bool ReceivesUpdates() const override { return false; }

private:
    UpgradeController* _upgrades = nullptr;
};

} // namespace Plushko
