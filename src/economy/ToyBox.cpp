/*
 * Runs one collection entry from its stored status to its paid reward. OnEnable loads the status
 * under the entry's id and shows it; TakeReward moves a new entry to opened, pays and tells the
 * view. The id and the wiring must be set before OnEnable, which uses both.
 */
#include "economy/ToyBox.h"

#include <algorithm>
#include <array>

#include "economy/GameScreens.h"
#include "economy/GameServices.h"
#include "economy/MoneyController.h"
#include "economy/SessionEvents.h"
#include "engine/core/Math.h"
#include "services/StorageModule.h"

namespace Plushko {

using VelvetineCore::StorageModule;

void ToyBox::Wire(const GameParts& parts) {
    _session = parts.sessionEvents;
    _screens = parts.screens;
}

bool ToyBox::TutorialRunning() const {
    return _session && _session->TrophyTutorial();
}

bool ToyBox::IsRewardMilestone(int count) {
    static constexpr std::array<int, 8> milestones{5, 10, 20, 30, 100, 200, 250, 300};
    return std::find(milestones.begin(), milestones.end(), count) != milestones.end();
}

int ToyBox::CollectedCount() const {
    return StorageModule::GetValue<int>(CountKey(_id), 0);
}

void ToyBox::OnEnable() {
    const int status = StorageModule::GetValue<int>(StatusKey(_id), 0);
    // Clamping keeps the cast on a declared status: a stored 7 reads as opened, -3 as closed.
    _toyBoxStatus = static_cast<ToyBoxStatus>(std::clamp(status, 0, 2));
    if (_view) _view->ShowStatus(*this);
    if (_toyBoxStatus == ToyBoxStatus::newOne) ChangeTutorialCount(+1);
}

void ToyBox::TakeReward() {
    if (_toyBoxStatus != ToyBoxStatus::newOne) return;
    GameServices::PlaySound(BonusForToySound);
    GameServices::PlaySound(CollectMoneySound);
    // Changed and stored before the payment, so a balance listener already finds the entry opened
    // and a repeated call pays nothing.
    _toyBoxStatus = ToyBoxStatus::opened;
    StorageModule::SetValue<int>(StatusKey(_id), static_cast<int>(ToyBoxStatus::opened));
    // The 64-bit factor keeps a large price from overflowing int.
    const int64_t reward = 2LL * _price;
    MoneyController::AddMoney(reward);
    // The key carries no id, so all entries share this count. It rises by one per reward and so
    // meets each milestone exactly.
    const int collected = Engine::Mathf::AddSaturated(StorageModule::GetValue<int>(CoinCollectedKey, 0), 1);
    StorageModule::SetValue<int>(CoinCollectedKey, collected);
    if (IsRewardMilestone(collected))
        GameServices::SendEvent(UniqueCollectedPrefix + std::to_string(collected));
    // Balances the +1 that OnEnable reported for this entry.
    ChangeTutorialCount(-1);
    if (_view) _view->ShowReward(*this, reward);
}

void ToyBox::ChangeTutorialCount(int amount) {
    if (!TutorialRunning()) return;
    if (_screens) _screens->ChangeTutorialCoinsCount(amount);
}

} // namespace Plushko
