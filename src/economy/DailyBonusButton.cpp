/*
 * Pays one day's reward: money goes straight to the balance, while the other types raise one
 * upgrade line.
 */
#include "economy/DailyBonusButton.h"

#include "economy/MoneyController.h"
#include "economy/UpgradeController.h"

namespace Plushko {

void DailyBonusButton::SelectBonus() {
    if (_view) _view->ShowSelected();
}

void DailyBonusButton::GetReward() {
    if (_bonusType == DailyBonusType::money) {
        MoneyController::AddMoney(_moneyBonus);
        return;
    }
    if (!_upgrades) return;
    Upgrade& line = _bonusType == DailyBonusType::depth  ? _upgrades->DepthUpgrade()
                    : _bonusType == DailyBonusType::toys ? _upgrades->ToyCountUpgrade()
                                                         : _upgrades->OfflineEarningUpgrade();
    // A bonus of 3 raises the line three times; storage and view are updated once afterwards, from
    // the finished level.
    for (int i = 0; i < _upgradeBonus; ++i)
        line.Raise();
    _upgrades->UpdateStorage();
    _upgrades->UpdateView(0);
}

} // namespace Plushko
