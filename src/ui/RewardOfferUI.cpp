/*
 * Holds what reward dialogs share: wiring the three claim buttons, opening and closing the offer,
 * and sending coins to the main screen's balance. A derived screen calls WireOffer once with its
 * own claim and reward handlers, then ClearOffer and OpenOffer for a showing. CelebratePayment
 * belongs after the money has been added, because it takes the new balance as its end value.
 */
#include "ui/RewardOfferUI.h"

#include "economy/MoneyController.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "services/GlobalConstants.h"
#include "ui/MainUI.h"
#include "ui/RewardFlight.h"
#include "ui/ScreenTools.h"
#include "ui/UIController.h"

namespace Plushko {

using VelvetineCore::GlobalConstants;

[[gnu::cold]] void RewardOfferUI::WireOffer(std::function<void(int)> claim,
                                            std::function<void(const std::string&)> reward) {
    _reward = GameServices::SubscribeReward(std::move(reward));
    // Each button holds its own copy of the claim handler and passes its multiplier: 1, 2 or 3.
    if (_claimCoins) _claimCoins->OnClick().Subscribe([claim] { claim(1); });
    if (_doubleCoins) _doubleCoins->OnClick().Subscribe([claim] { claim(2); });
    if (_tripleCoins) _tripleCoins->OnClick().Subscribe([claim] { claim(3); });
    IsInitialized = true;
}

// Once per showing or payment, never per frame: built small (cold), like the wiring above.
[[gnu::cold]] void RewardOfferUI::OpenOffer(Engine::CanvasGroup* group, int64_t amount) {
    _showGroup.Invoke(this);
    GetGameObject()->SetActive(true);
    // Kept for the reward handler, which runs after the video and pays by this value.
    _multiplier = ShowVideoOffer(_doubleCoins, _tripleCoins, _tripleShowChance);
    if (_bigRewardRays) _bigRewardRays->SetActive(_multiplier == 3);
    if (_moneyText) _moneyText->SetText(PlainMoneyLabel(amount));
    if (group) Engine::Tweens::Fade(group, 1.f, GlobalConstants::UIFadeTime).SetLink(GetGameObject());
}

void RewardOfferUI::CloseOffer(Engine::CanvasGroup* group) {
    // Dropping the earlier fade keeps two of them from working on the same group.
    _hide.Kill();
    _hide = FadeOutAndDeactivate(group);
}

void RewardOfferUI::ClearOffer() {
    _hide.Kill();
    // Both video buttons start hidden, so one from an earlier offer does not stay beside the new
    // choice.
    if (_doubleCoins) _doubleCoins->GetGameObject()->SetActive(false);
    if (_tripleCoins) _tripleCoins->GetGameObject()->SetActive(false);
}

[[gnu::cold]] void RewardOfferUI::CelebratePayment(int64_t before) {
    // The flight is decoration: if a part is missing the method just returns, and the payment
    // stands.
    if (!_flight || !_moneyText) return;
    UIController* ui = Registry();
    MainUI* main = ui ? ui->MainScreen() : nullptr;
    auto money = MoneyController::Money();
    if (!main || !main->_moneyText || !money) return;
    // While a tutorial points, nothing else calls for attention: the balance just shows the sum.
    if (main->_tutorialBackground && main->_tutorialBackground->ActiveSelf()) return;
    // Coins start at the dialog's own sum. With 1000 before and 500 paid, the main label counts
    // from 1000 to 1500.
    _flight->Fly(RewardFlight::CanvasCentre(Engine::RectTransform::Of(_moneyText->GetGameObject())),
                 main->_moneyText, before, money->Value());
}

void RewardOfferUI::OnDestroy() {
    // The reward handler comes from the derived screen, so it must not be called once that screen
    // is gone.
    _reward.Release();
}

} // namespace Plushko
