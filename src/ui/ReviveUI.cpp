/*
 * Offers one more chance after a failed dive in exchange for a rewarded video, against a
 * countdown. TryShow opens the offer or goes straight to HideFail, which is also where the timeout
 * and a tap on the background end. ShowRV starts the video; its reward event sets _successfulRV,
 * and its closed event starts GetRewardCr, which decides between reviving and failing. _reviveRV
 * marks that the video in progress belongs to this screen.
 */
#include "ui/ReviveUI.h"
#include "ui/ScreenTools.h"

#include "core/Core.h"
#include "core/SessionController.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "services/GlobalConstants.h"
#include "ui/FinishUI.h"
#include "ui/ScoreUI.h"
#include "ui/UIController.h"

namespace Plushko {

using VelvetineCore::GlobalConstants;

namespace {
bool VideoCanBeShown() {
    return GameServices::InternetAvailable() && GameServices::RewardedVideoAvailable();
}
} // namespace

// Once, at start-up: built small (cold).
[[gnu::cold]] void ReviveUI::Initialize() {
    if (_background) _background->OnClick().Subscribe([this] { HideFail(); });
    if (_reviveButton) _reviveButton->OnClick().Subscribe([this] { ShowRV(); });
    _reward = GameServices::SubscribeReward(
        [this](const std::string& placement) { OnRVRewardReceived(placement); });
    _closed = GameServices::SubscribeRewardedClosed([this] { GetReward(); });
    IsInitialized = true;
}

void ReviveUI::Start() {
    if (_adIcon)
        Engine::Tweens::ShakeRotation(_adIcon, 2.f, Engine::Vector3{0, 0, 10}, 10, 90, true)
            .SetLoops(-1, Engine::LoopType::Restart);
}

void ReviveUI::Hide() {
    _hide.Kill();
    if (_reviveGroup) _hide = Engine::Tweens::Fade(_reviveGroup, 0.f, GlobalConstants::UIFadeTime);
}

void ReviveUI::Reset() {
    _hide.Kill();
    _reviveProgress.Kill();
    _noThanksDelay.Kill();
    _closing.Kill();
    _canContinue = false;
    if (_reviveGroup) _reviveGroup->GetGameObject()->SetActive(false);
    SetProgress(1);
    if (_noThanks) {
        // Made transparent here because TryShow brings the label in later, after NoThanksDelay.
        _noThanks->SetColor(_noThanks->GetColor().WithAlpha(0));
        Engine::Tweens::Fade(_noThanks, 0.f, 0.f);
    }
    _successfulRV = false;
}

void ReviveUI::TryShow() {
    Reset();
    SessionController* session = Session();
    // All conditions must hold: internet, a loaded video, and a session that still allows
    // continuing.
    _canContinue = VideoCanBeShown() && session && session->CanContinueSession();
    if (!_canContinue) {
        // A refused offer takes the same route as a timeout, so the session is told and the score
        // screen still opens.
        HideFail();
        return;
    }
    _showGroup.Invoke(this);
    if (_reviveGroup) {
        _reviveGroup->GetGameObject()->SetActive(true);
        Engine::Tweens::Fade(_reviveGroup, 1.f, GlobalConstants::UIFadeTime);
    }
    // The circle drains from 1 to 0 over _timerDuration, and reaching the end counts as a refusal.
    _reviveProgress = Engine::Tweens::Float(1.f, 0.f, _timerDuration, [this](float v) {
                          SetProgress(v);
                      }).OnComplete([this] { HideFail(); });
    _noThanksDelay = Engine::Tweens::DelayedCall(
        NoThanksDelay, [this] { ShowNoThanks(); }, true);
}

void ReviveUI::SetProgress(float value) {
    if (_circleProgress) _circleProgress->SetFillAmount(value);
}

void ReviveUI::ShowNoThanks() {
    if (_noThanks) Engine::Tweens::Fade(_noThanks, 1.f, _timerDuration);
}

void ReviveUI::HideReviveUI() {
    // A close already fading is dropped first, so its finish step does not run alongside the new
    // one.
    _closing.Kill();
    auto finish = [this] {
        if (_reviveGroup) _reviveGroup->GetGameObject()->SetActive(false);
        if (auto* ui = Registry())
            if (auto* score = ui->ScoreScreen()) score->Show();
    };
    if (!_reviveGroup) {
        finish();
        return;
    }
    _closing = Engine::Tweens::Fade(_reviveGroup, 0.f, GlobalConstants::UIFadeTime).OnComplete(finish);
}

void ReviveUI::HideFail() {
    // Both timers stop before the session is told, so the countdown cannot fail it a second time.
    _noThanksDelay.Kill();
    _reviveProgress.Kill();
    if (SessionController* session = Session()) session->ReviveFailed();
    HideReviveUI();
}

void ReviveUI::ShowRV() {
    // Checked again because the connection or the video may have gone since the offer opened. In
    // that case the countdown goes on.
    if (!VideoCanBeShown()) return;
    // Stopped so that the countdown cannot run out and fail the session during the video.
    _reviveProgress.Kill();
    HideReviveUI();
    // Set before the video starts, so a closed event finds it however soon it comes.
    _reviveRV = true;
    GameServices::ShowRewardedVideo(GlobalConstants::RVRevive);
}

void ReviveUI::OnRVRewardReceived(const std::string& placement) {
    _successfulRV = placement == GlobalConstants::RVRevive;
}

void ReviveUI::GetReward() {
    // Closed events of videos started elsewhere are ignored, as _reviveRV is false for them.
    if (_reviveRV) StartCoroutine(GetRewardCr());
}

Engine::Coroutine ReviveUI::GetRewardCr() {
    // The reward event may arrive after the closed event; the wait gives it time to set
    // _successfulRV.
    co_await Engine::WaitForSeconds(RewardSettleDelay);
    // If two closed events each started this coroutine, the first to finish clears the flag and
    // the second stops here.
    if (!_reviveRV) co_return;
    if (_successfulRV) {
        if (SessionController* session = Session()) session->ReviveSession();
        GameServices::SendEvent(FinishUI::WatchedRvEvent, FinishUI::RvNameParameter,
                                GlobalConstants::RVRevive);
    } else {
        HideFail();
    }
    _reviveRV = false;
}

void ReviveUI::OnDestroy() {
    // Both callbacks capture this, so the subscriptions end with the screen.
    _reward.Release();
    _closed.Release();
}

} // namespace Plushko
