/*
 * Shows the money earned while away and pays it out. Show rolls which video offer appears and
 * keeps its multiplier. A plain claim pays at once, while a double or triple claim only starts a
 * rewarded video and leaves the payout to the reward callback. Both paths read the amount from
 * MoneyController and reset it after paying. Initialize has to run first, since Show returns early
 * without it.
 */
#include "ui/OfflineUI.h"

#include "core/Core.h"
#include "economy/MoneyController.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "services/GlobalConstants.h"
#include "services/StorageModule.h"
#include "ui/FinishUI.h"
#include "ui/MainUI.h"
#include "ui/ScreenTools.h"
#include "ui/UIController.h"

namespace Plushko {

using VelvetineCore::GlobalConstants;
using VelvetineCore::StorageModule;

void OfflineUI::Initialize() {
    _reward = GameServices::SubscribeReward(
        [this](const std::string& placement) { OnRVRewardReceived(placement); });
    if (_claimCoins) _claimCoins->OnClick().Subscribe([this] { Claim(1); });
    if (_doubleCoins) _doubleCoins->OnClick().Subscribe([this] { Claim(2); });
    if (_tripleCoins) _tripleCoins->OnClick().Subscribe([this] { Claim(3); });
    IsInitialized = true;
}

void OfflineUI::Show() {
    if (!IsInitialized) return;
    // ShowVideoOffer only switches a button on, so both must be off beforehand, or the offer from
    // an earlier visit could show beside the new one.
    Reset();
    _showGroup.Invoke(this);
    GetGameObject()->SetActive(true);
    _multiplier = ShowVideoOffer(_doubleCoins, _tripleCoins, _tripleShowChance);
    if (_moneyText) _moneyText->SetText(PlainMoneyLabel(MoneyController::OfflineMoney()));
    if (_offlineGroup)
        Engine::Tweens::Fade(_offlineGroup, 1.f, GlobalConstants::UIFadeTime).SetLink(GetGameObject());
}

void OfflineUI::Hide() {
    _hide.Kill();
    _hide = FadeOutAndDeactivate(_offlineGroup);
}

void OfflineUI::Reset() {
    _hide.Kill();
    if (_doubleCoins) _doubleCoins->GetGameObject()->SetActive(false);
    if (_tripleCoins) _tripleCoins->GetGameObject()->SetActive(false);
    GetGameObject()->SetActive(false);
}

void OfflineUI::Claim(int multiplier) {
    if (multiplier == 1) {
        // The amount has to be added before the reset clears it.
        MoneyController::AddMoney(MoneyController::OfflineMoney());
        MoneyController::ResetOfflineMoney();
    } else if (multiplier == 2 || multiplier == 3) {
        if (GameServices::RewardedVideoAvailable())
            GameServices::ShowRewardedVideo(multiplier == 2 ? GlobalConstants::RVDoubleOfflineCoins
                                                            : GlobalConstants::RVTripleOfflineCoins);
    }
    StorageModule::SetValue<int64_t>(OfflineAmountKey, 0);
    if (auto* ui = Registry())
        if (auto* main = ui->MainScreen()) main->Show();
}

void OfflineUI::OnRVRewardReceived(const std::string& placement) {
    // The subscription also hears rewards meant for other screens, so other placements are dropped
    // here.
    if (placement != GlobalConstants::RVDoubleOfflineCoins &&
        placement != GlobalConstants::RVTripleOfflineCoins)
        return;
    // The multiplier is the one rolled in Show. The cast makes the product 64-bit: 3 times
    // 1,000,000,000 would not fit in 32 bits.
    MoneyController::AddMoney(static_cast<int64_t>(_multiplier) * MoneyController::OfflineMoney());
    MoneyController::ResetOfflineMoney();
    GameServices::SendEvent(FinishUI::WatchedRvEvent, FinishUI::RvNameParameter, placement);
}

void OfflineUI::OnDestroy() {
    // The callback captures this, so it must not outlive the screen.
    _reward.Release();
}

} // namespace Plushko
