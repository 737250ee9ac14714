/*
 * Offers the money earned while away, either as it is or multiplied for a rewarded video. A plain
 * claim pays inside Claim; a video claim starts the video there and is paid later in
 * OnRVRewardReceived, with the multiplier that OpenOffer stored. Both paths read the balance
 * before paying, so that CelebratePayment can count up from it.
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

namespace {
int64_t Balance() {
    auto money = MoneyController::Money();
    return money ? money->Value() : 0;
}
} // namespace

// Once, at start-up: built small (cold).
[[gnu::cold]] void OfflineUI::Initialize() {
    WireOffer([this](int multiplier) { Claim(multiplier); },
              [this](const std::string& placement) { OnRVRewardReceived(placement); });
}

void OfflineUI::Show() {
    // WireOffer sets this flag, so a call before Initialize does nothing.
    if (!IsInitialized) return;
    Reset();
    OpenOffer(_offlineGroup, MoneyController::OfflineMoney());
}

void OfflineUI::Hide() {
    CloseOffer(_offlineGroup);
}

void OfflineUI::Reset() {
    ClearOffer();
    GetGameObject()->SetActive(false);
}

void OfflineUI::Claim(int multiplier) {
    // Must be read before AddMoney, or the coin flight would see no gain and not start.
    const int64_t before = Balance();
    if (multiplier == 1) {
        MoneyController::AddMoney(MoneyController::OfflineMoney());
        // Reset after the payment, which reads the same amount.
        MoneyController::ResetOfflineMoney();
    } else if (multiplier == 2 || multiplier == 3) {
        if (GameServices::RewardedVideoAvailable())
            GameServices::ShowRewardedVideo(multiplier == 2 ? GlobalConstants::RVDoubleOfflineCoins
                                                            : GlobalConstants::RVTripleOfflineCoins);
    }
    StorageModule::SetValue<int64_t>(OfflineAmountKey, 0);
    if (auto* ui = Registry())
        if (auto* main = ui->MainScreen()) main->Show();
    // Comes after the main screen is shown: the flight lands in that screen's label and ends early
    // if the label is not active.
    if (multiplier == 1) CelebratePayment(before);
}

void OfflineUI::OnRVRewardReceived(const std::string& placement) {
    // The reward subscription is not limited to this screen, so a video watched for a revive, for
    // example, is turned away here.
    if (placement != GlobalConstants::RVDoubleOfflineCoins &&
        placement != GlobalConstants::RVTripleOfflineCoins)
        return;
    const int64_t before = Balance();
    // With 500 earned away and a multiplier of 3 this adds 1500. The multiplier is the one drawn
    // when the offer opened.
    MoneyController::AddMoney(static_cast<int64_t>(_multiplier) * MoneyController::OfflineMoney());
    MoneyController::ResetOfflineMoney();
    GameServices::SendEvent(FinishUI::WatchedRvEvent, FinishUI::RvNameParameter, placement);
    CelebratePayment(before);
}

} // namespace Plushko
