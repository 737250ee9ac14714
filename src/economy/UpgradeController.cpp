/*
 * Keeps three upgrade lines in step with their cards, the money balance and the stored levels.
 * Wire must come before Init, which builds the lines, loads their levels and subscribes to money
 * changes, session idles and video rewards. A tap reaches IncreaseUpgrade, which either pays with
 * money or shows a rewarded video whose level arrives later through OnRewardReceived. Money
 * changes, idles and rewards end in UpdateView, which redraws from the lines' current state.
 * Separately, a pause turns the time since the last bookkeeping into offline earnings at the rate
 * that UpdateCoinsPerSec derives from the offline line.
 */
#include "economy/UpgradeController.h"

#include <algorithm>

#include "economy/GameScreens.h"
#include "economy/MoneyController.h"
#include "economy/MoneyLabel.h"
#include "economy/SessionEvents.h"
#include "economy/Times.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "services/GlobalConstants.h"
#include "services/StorageModule.h"

namespace Plushko {

using VelvetineCore::GlobalConstants;
using VelvetineCore::StorageModule;

namespace {
// A missing key gives DefaultLevel, and a stored level outside the tables is pulled to the nearest
// one they hold, so 150 reads as 99 with 100 levels.
int32_t LoadLevel(const Upgrade& line, const char* key) {
    return line.ClampLevel(StorageModule::GetValue<int>(key, UpgradeController::DefaultLevel));
}
} // namespace

void UpgradeController::Wire(const GameParts& parts) {
    _session = parts.sessionEvents;
    _screens = parts.screens;
}

void UpgradeController::Init() {
    // Runs before the money subscription, so the first balance change already finds the stored
    // levels loaded and the cards prepared.
    InitUpgrades();
    auto money = MoneyController::Money();
    _money = money;
    _moneyToken = money->ValueChanged.Subscribe([this](int64_t value) { UpdateView(value); });
    if (_session) _idleToken = _session->SessionIdle.Subscribe([this] { InitializeUpgradeButtons(); });
    _reward =
        GameServices::SubscribeReward([this](const std::string& placement) { OnRewardReceived(placement); });
}

void UpgradeController::InitUpgrades() {
    _depthUpgrade = Upgrade(_levelCount, 10, BasePrice, PriceFactor, UpgradeType::depth);
    _toyCountUpgrade = Upgrade(_levelCount, 1, BasePrice, PriceFactor, UpgradeType::toys);
    _offlineEarningUpgrade = Upgrade(_levelCount, 2, BasePrice, PriceFactor, UpgradeType::offline);
    // Levels are loaded after the assignments above, because a newly built line starts again at
    // level 0.
    _toyCountUpgrade.Level = LoadLevel(_toyCountUpgrade, GlobalConstants::FishCountUpgrade);
    _depthUpgrade.Level = LoadLevel(_depthUpgrade, GlobalConstants::DepthUpgrade);
    _offlineEarningUpgrade.Level = LoadLevel(_offlineEarningUpgrade, GlobalConstants::OfflineEarningUpgrade);
    // The rate comes from the offline line's value, so it has to wait for that line's level.
    UpdateCoinsPerSec();
    for (auto& button : _upgradesButtons) {
        if (!button.View) continue;
        button.View->Prepare();
        // Copied so that the handler captures the type itself and not a reference into the button
        // vector.
        const UpgradeType type = button.Type;
        button.View->Clicked().Subscribe([this, type] { IncreaseUpgrade(type); });
    }
    UpdateView(0);
    _isInitialized = true;
}

// The line's value is earnings per minute: a value of 30 gives 0.5 per second. Call this after a
// change of the offline level, since the rate is cached.
void UpgradeController::UpdateCoinsPerSec() {
    _offlineEarningsPerSecond = static_cast<float>(_offlineEarningUpgrade.Value()) / 60.f;
}

Upgrade* UpgradeController::GetUpgradeByType(UpgradeType type) {
    switch (type) {
    case UpgradeType::toys:
        return &_toyCountUpgrade;
    case UpgradeType::depth:
        return &_depthUpgrade;
    case UpgradeType::offline:
        return &_offlineEarningUpgrade;
    }
    return nullptr;
}

UpgradeButton* UpgradeController::ButtonFor(UpgradeType type) {
    for (auto& button : _upgradesButtons)
        if (button.Type == type) return &button;
    return nullptr;
}

// The argument is ignored, as the balance is asked for through MoneyController; callers outside
// the money event pass 0.
void UpgradeController::UpdateView(int64_t /*value*/) {
    for (auto& button : _upgradesButtons) {
        Upgrade* line = GetUpgradeByType(button.Type);
        if (!line) continue;
        // A line at the top has no next level to price or give away, so its free offer is
        // withdrawn too.
        if (line->Level >= Upgrade::MaxLevel) {
            button.EnableFreeUpgrade(false);
            if (button.View) button.View->ShowLine(line->Value(), MaxPriceText, false);
            continue;
        }
        const int64_t price = line->Price();
        // A free offer keeps the card usable even when the balance is below the price.
        if (button.View)
            button.View->ShowLine(line->Value(), MoneyLabel(static_cast<float>(price)),
                                  button.FreeUpgrade || MoneyController::IsEnoughMoney(price));
    }
}

void UpgradeController::IncreaseUpgrade(UpgradeType type) {
    for (auto& button : _upgradesButtons) {
        if (button.Type != type) continue;
        Upgrade* line = GetUpgradeByType(type);
        // Level 98 may still be bought and leads to 99; at 99 nothing happens.
        if (!line || line->Level > Upgrade::MaxLevel - 1) continue;
        // No level rises and no money is taken here. The offer stays until OnRewardReceived gets
        // this button's placement.
        if (button.FreeUpgrade) {
            GameServices::ShowRewardedVideo(button.RVName);
            continue;
        }
        // The button is enabled only with enough money; a tap that slipped through pays nothing.
        const int64_t price = line->Price();
        if (!MoneyController::IsEnoughMoney(price)) continue;
        // One transaction: the level rises and is stored before the balance falls, so the money's
        // one notification draws every card once, already at the new level and price.
        line->Raise();
        UpdateCoinsPerSec();
        UpdateStorage();
        MoneyController::DecreaseMoney(price);

        if (button.View) button.View->ShowPurchase();
        GameServices::PlaySound(ButtonUpgradeSound);
        // Read after Raise, so milestones and analytics see the value just reached.
        const int32_t value = line->Value();
        SendMilestones(type, value);
        GameServices::SendEvent(ReachedUpgradeEvent, std::string(UpgradeTypeName(type)), value);
    }
    UpdateCoinsPerSec();
    UpdateStorage();
}

// Values are compared for equality, so an event goes out only when a purchase lands exactly on its
// number; 210 sends nothing for depth.
void UpgradeController::SendMilestones(UpgradeType type, int32_t value) {
    if (type == UpgradeType::toys && value == 20) GameServices::SendEvent("reached_toys_20", true);
    if (type != UpgradeType::depth) return;
    switch (value) {
    case 100:
        GameServices::SendEvent("reached_depth_100", false);
        break;
    case 200:
        GameServices::SendEvent("reached_depth_200", false);
        break;
    case 250:
        GameServices::SendEvent("reached_depth_250", true);
        GameServices::SendEvent("reached_depth_250", false);
        break;
    case 300:
        GameServices::SendEvent("reached_depth_300", false);
        break;
    default:
        break;
    }
}

void UpgradeController::UpdateStorage() {
    // Until InitUpgrades has finished, the lines may still hold level 0, and writing them would
    // overwrite the stored progress.
    if (!_isInitialized) return;
    StorageModule::SetValue<int>(GlobalConstants::DepthUpgrade, _depthUpgrade.Level);
    StorageModule::SetValue<int>(GlobalConstants::FishCountUpgrade, _toyCountUpgrade.Level);
    StorageModule::SetValue<int>(GlobalConstants::OfflineEarningUpgrade, _offlineEarningUpgrade.Level);
}

void UpgradeController::InitializeUpgradeButtons() {
    const int index = Engine::Random::Range(0, 4);
    const bool offer =
        GameServices::RewardedVideoAvailable() && Engine::Random::Value() > _freeUpgradeChance / 100.f;
    for (size_t i = 0; i < _upgradesButtons.size(); ++i) {
        auto& button = _upgradesButtons[i];
        // At most one button is free. An index that matches no button, such as 3 with three
        // buttons, leaves none free, and offers from the previous idle are cleared.
        const bool free = offer && static_cast<int>(i) == index;
        button.EnableFreeUpgrade(free);
        if (button.View) button.View->EnableShine(free);
    }
    // EnableFreeUpgrade changes only the flag and the free mark; this redraw recalculates whether
    // each card is usable.
    UpdateView(0);
}

void UpgradeController::OnRewardReceived(const std::string& placement) {
    UpgradeType type;
    if (placement == GlobalConstants::RVFreeToy)
        type = UpgradeType::toys;
    else if (placement == GlobalConstants::RVFreeDepth)
        type = UpgradeType::depth;
    else if (placement == GlobalConstants::RVFreeOffline)
        type = UpgradeType::offline;
    else {
        UpdateView(0);
        return;
    }
    // Cleared before the redraw, so the card goes back to depending on the balance.
    if (auto* button = ButtonFor(type)) button->EnableFreeUpgrade(false);
    if (Upgrade* line = GetUpgradeByType(type)) line->Raise();
    UpdateView(0);
}

void UpgradeController::InvalidateOfflineEarnings() {
    const int64_t nowTicks = Times::ToTicks(Times::current());
    // Without a stored time the default is now, so a first run accrues practically nothing.
    int64_t last = StorageModule::GetValue<int64_t>(LastSessionTimeKey, nowTicks);
    if (!Times::IsInstant(last)) {
        Engine::Debug::LogError(std::string("UpgradeController: the stored \"") + LastSessionTimeKey +
                                "\" (" + std::to_string(last) +
                                ") is not an instant from 1700 to 2200; it counts as absent");
        last = nowTicks;
    }
    int64_t storedAmount = StorageModule::GetValue<int64_t>(OfflineAmountKey, 0);
    if (storedAmount < 0 || storedAmount > MaxOfflineAmount) {
        Engine::Debug::LogError(std::string("UpgradeController: the stored \"") + OfflineAmountKey + "\" (" +
                                std::to_string(storedAmount) + ") is not an amount from 0 to " +
                                std::to_string(MaxOfflineAmount) + "; it counts as absent");
        storedAmount = 0;
    }
    // A clock set back must not take accrued money away.
    const float elapsed = static_cast<float>(std::max(0.0, Times::Seconds(Times::timeSince(last))));
    const float stored = static_cast<float>(storedAmount);
    // Bounded before the conversion: a float beyond the integer's range has no defined value.
    const float accrued =
        std::clamp(_offlineEarningsPerSecond * elapsed + stored, 0.f, static_cast<float>(MaxOfflineAmount));
    StorageModule::SetValue<int64_t>(OfflineAmountKey, static_cast<int64_t>(accrued));
    const int64_t amount = StorageModule::GetValue<int64_t>(OfflineAmountKey, 0);
    // Starts the next interval. Without it the same seconds would be earned again at the next
    // bookkeeping.
    StorageModule::SetValue<int64_t>(LastSessionTimeKey, Times::ToTicks(Times::current()));
    // An amount of 100 stays accrued and 101 is offered. At 0.5 per second, 600 seconds on top of
    // a stored 20 make 320, offered in full; 5000 would be offered as 3000.
    if (amount < OfflineOfferThreshold + 1) return;
    MoneyController::SetOfflineMoney(std::clamp<int64_t>(amount, OfflineOfferThreshold, OfflineOfferMax));
    if (_session && _session->CurrentSessionState() == SessionState::Idle && _screens)
        _screens->Show(GameScreens::Screen::Offline);
}

void UpgradeController::OnApplicationPause(bool paused) {
    // Before initialization the rate is still 0, so bookkeeping would move the stored time on and
    // earn nothing for the interval.
    if (paused && _isInitialized) InvalidateOfflineEarnings();
}

void UpgradeController::OnApplicationQuit() {
    UpdateStorage();
    StorageModule::SetValue<int64_t>(LastSessionTimeKey, Times::ToTicks(Times::current()));
}

void UpgradeController::OnDestroy() {
    // The balance is held weakly; if it is already gone, there is nothing to unsubscribe from.
    if (auto money = _money.lock()) money->ValueChanged.Unsubscribe(_moneyToken);
    _reward.Release();
}

} // namespace Plushko
