/*
 * Runs the offer at the end of a dive: the session money is paid once, plainly or multiplied after
 * a rewarded video. ClaimMoney pays directly for a multiplier of 1, while 2 and 3 only start a
 * video and leave the payment to OnRVRewardReceived. Both paths check that the session is still
 * Finished, pay, then return it to idle, which closes the offer to further claims.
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
int64_t Balance() {
    auto money = MoneyController::Money();
    return money ? money->Value() : 0;
}
void TryMainTutorial(UIController* ui) {
    if (ui)
        if (auto* main = ui->MainScreen()) main->TryShowTutorial();
}
} // namespace

// Once, at start-up: built small (cold).
[[gnu::cold]] void FinishUI::Initialize() {
    WireOffer([this](int multiplier) { ClaimMoney(multiplier); },
              [this](const std::string& placement) { OnRVRewardReceived(placement); });
}

void FinishUI::Show() {
    // Puts the multiplier back to 1 and clears the previous offer before the new one opens.
    Reset();
    OpenOffer(_finishGroup, MoneyController::SessionMoney());
    if (_particleLeft) _particleLeft->Play();
    if (_particleRight) _particleRight->Play();
    GameServices::PlaySound(EndGameSound);
}

void FinishUI::Hide() {
    CloseOffer(_finishGroup);
}

void FinishUI::Reset() {
    ClearOffer();
    _multiplier = 1;
    GetGameObject()->SetActive(false);
}

void FinishUI::ClaimMoney(int multiplier) {
    if (!OfferOpen(Session())) return;
    if (multiplier == 1) {
        // Read before the payment, because CelebratePayment is given the balance as it was.
        const int64_t before = Balance();
        MoneyController::AddMoney(MoneyController::SessionMoney());
        // Idle comes before the ad and tutorial calls, so a claim arriving during either fails
        // OfferOpen.
        BackToIdle(Session());
        GameServices::ShowInterstitial(InterstitialPlacement);
        TryMainTutorial(Registry());
        CelebratePayment(before);
        return;
    }
    if (multiplier != 2 && multiplier != 3) return;
    const std::string placement =
        multiplier == 3 ? GlobalConstants::RVTripleSessionCoins : GlobalConstants::RVDoubleSessionCoins;
    // With no video available nothing is paid and the session stays Finished, so the plain claim
    // is still open.
    if (GameServices::RewardedVideoAvailable()) GameServices::ShowRewardedVideo(placement);
}

void FinishUI::OnRVRewardReceived(const std::string& placement) {
    // Rewards for placements other than the two of this screen are ignored.
    if (placement != GlobalConstants::RVDoubleSessionCoins &&
        placement != GlobalConstants::RVTripleSessionCoins)
        return;
    if (!OfferOpen(Session())) return;
    const int64_t before = Balance();
    // The factor comes from _multiplier, not from the placement: 500 of session money at 3 adds
    // 1500 in total, not 1500 on top of 500.
    MoneyController::AddMoney(MoneyController::SessionMoney() * static_cast<int64_t>(_multiplier));
    BackToIdle(Session());
    GameServices::SendEvent(WatchedRvEvent, RvNameParameter, placement);
    TryMainTutorial(Registry());
    CelebratePayment(before);
}

} // namespace Plushko
