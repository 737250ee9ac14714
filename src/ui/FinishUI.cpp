/*
 * Ends a dive by paying its session money in one of two ways. A plain claim pays at once in
 * ClaimMoney; a doubled or tripled one only starts a rewarded video there, and the payment follows
 * in OnRVRewardReceived. Both paths require the session to be in the Finished state and leave it
 * through IdleSession, which closes the offer. Show sets _multiplier, which the reward handler
 * later uses.
 */
#include "ui/FinishUI.h"

#include "core/Core.h"
#include "core/SessionController.h"
#include "economy/MoneyController.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "services/GlobalConstants.h"
#include "ui/MainUI.h"
#include "ui/ScreenTools.h"
#include "ui/UIController.h"
#include "ui/UiConfetti.h"

namespace Plushko {

using VelvetineCore::GlobalConstants;

namespace {
void BackToIdle(SessionController* session) {
    if (session) session->IdleSession();
}
// The money of a dive is paid once: a second tap during the fade-out, or a reward reported twice,
// finds the session back at idle and pays nothing.
bool OfferOpen(SessionController* session) {
    return session && session->CurrentSessionState() == SessionController::SessionState::Finished;
}
void TryMainTutorial(UIController* ui) {
    if (ui)
        if (auto* main = ui->MainScreen()) main->TryShowTutorial();
}
} // namespace

void FinishUI::Initialize() {
    _reward = GameServices::SubscribeReward(
        [this](const std::string& placement) { OnRVRewardReceived(placement); });
    if (_claimCoins) _claimCoins->OnClick().Subscribe([this] { ClaimMoney(1); });
    if (_doubleCoins) _doubleCoins->OnClick().Subscribe([this] { ClaimMoney(2); });
    if (_tripleCoins) _tripleCoins->OnClick().Subscribe([this] { ClaimMoney(3); });
    IsInitialized = true;
}

void FinishUI::Show() {
    Reset();
    _showGroup.Invoke(this);
    GetGameObject()->SetActive(true);
    // Reset has just hidden both video buttons and set the multiplier to 1, so the offer is chosen
    // afresh on each showing.
    _multiplier = ShowVideoOffer(_doubleCoins, _tripleCoins, _tripleShowChance);
    if (_moneyText) _moneyText->SetText(PlainMoneyLabel(MoneyController::SessionMoney()));
    if (_finishGroup)
        Engine::Tweens::Fade(_finishGroup, 1.f, GlobalConstants::UIFadeTime).SetLink(GetGameObject());
    if (_particleLeft) _particleLeft->Play();
    if (_particleRight) _particleRight->Play();
    GameServices::PlaySound(EndGameSound);
}

void FinishUI::Hide() {
    // The fade is kept in _hide so that Reset, and with it Show, can stop it; left running, it
    // could switch off a screen that has just been opened again.
    _hide.Kill();
    _hide = FadeOutAndDeactivate(_finishGroup);
}

void FinishUI::Reset() {
    _hide.Kill();
    if (_doubleCoins) _doubleCoins->GetGameObject()->SetActive(false);
    if (_tripleCoins) _tripleCoins->GetGameObject()->SetActive(false);
    _multiplier = 1;
    GetGameObject()->SetActive(false);
}

void FinishUI::ClaimMoney(int multiplier) {
    if (!OfferOpen(Session())) return;
    if (multiplier == 1) {
        MoneyController::AddMoney(MoneyController::SessionMoney());
        BackToIdle(Session());
        GameServices::ShowInterstitial(InterstitialPlacement);
        TryMainTutorial(Registry());
        return;
    }
    // Factors other than 1, 2 and 3 are ignored.
    if (multiplier != 2 && multiplier != 3) return;
    const std::string placement =
        multiplier == 3 ? GlobalConstants::RVTripleSessionCoins : GlobalConstants::RVDoubleSessionCoins;
    // No money moves here. If no video is available, the session stays finished and the plain
    // claim still works.
    if (GameServices::RewardedVideoAvailable()) GameServices::ShowRewardedVideo(placement);
}

void FinishUI::OnRVRewardReceived(const std::string& placement) {
    // Rewards for other placements arrive here too and must not pay session money.
    if (placement != GlobalConstants::RVDoubleSessionCoins &&
        placement != GlobalConstants::RVTripleSessionCoins)
        return;
    if (!OfferOpen(Session())) return;
    // The factor comes from Show, not from the placement: 120 coins with a multiplier of 3 pay
    // 360.
    MoneyController::AddMoney(MoneyController::SessionMoney() * static_cast<int64_t>(_multiplier));
    BackToIdle(Session());
    GameServices::SendEvent(WatchedRvEvent, RvNameParameter, placement);
    TryMainTutorial(Registry());
}

void FinishUI::OnDestroy() {
    // The reward handler captures this object, so the subscription must not outlive it.
    _reward.Release();
}

} // namespace Plushko
