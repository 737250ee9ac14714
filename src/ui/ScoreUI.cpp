/*
 * Keeps the dive screen in step with the toy controller: the count flows in through a subscription
 * made in Initialize, and a tap flows back out as a faster collecting speed. Show and Hide work
 * around one fade-out handle, which Reset cancels. The collecting stage's button and confetti are
 * switched by calls of their own, apart from showing and hiding.
 */
#include "ui/ScoreUI.h"
#include "ui/ScreenTools.h"

#include <string>

#include "core/ToyController.h"
#include "economy/BindingValue.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "services/GlobalConstants.h"
#include "ui/UIController.h"
#include "ui/UiConfetti.h"

namespace Plushko {

using VelvetineCore::GlobalConstants;

ToyController* ScoreUI::Toys() const {
    return Registry() ? Registry()->Parts().toys : nullptr;
}

// Once, at start-up: built small (cold).
[[gnu::cold]] void ScoreUI::Initialize() {
    if (ToyController* toys = Toys())
        toys->NeedToCaught()->ValueChanged.Subscribe([this](int value) { OnToysUpdate(value); });
    if (_tapToSpeedUp)
        if (auto* button = _tapToSpeedUp->GetComponent<Engine::Button>())
            button->OnClick().Subscribe([this] { SpeedUpAnim(); });
    IsInitialized = true;
}

void ScoreUI::Show() {
    // Cancels a fade-out still running, which would otherwise deactivate the screen again in the
    // middle of the fade-in.
    Reset();
    _showGroup.Invoke(this);
    GetGameObject()->SetActive(true);
    if (_scoreGroup)
        Engine::Tweens::Fade(_scoreGroup, 1.f, GlobalConstants::UIFadeTime).SetLink(GetGameObject());
}

void ScoreUI::Hide() {
    _hide.Kill();
    _hide = FadeOutAndDeactivate(_scoreGroup);
}

void ScoreUI::Reset() {
    _hide.Kill();
    GetGameObject()->SetActive(false);
}

void ScoreUI::OnToysUpdate(int value) {
    if (_toysLeftCount) _toysLeftCount->SetText(std::to_string(value));
}

void ScoreUI::SpeedUpAnim() {
    // Multiplies the current speed, so 1 becomes 4 and a second call would make it 16; hiding the
    // button below keeps a stage to one tap.
    if (ToyController* toys = Toys()) toys->SetCollectingSpeedUp(toys->CollectingSpeedUp() * SpeedUpFactor);
    if (_tapToSpeedUp) _tapToSpeedUp->SetActive(false);
}

void ScoreUI::EnableCollectingStage() {
    if (_tapToSpeedUp) _tapToSpeedUp->SetActive(true);
    if (_confetti) _confetti->Play();
}

void ScoreUI::DisableCollectingStage() {
    if (_tapToSpeedUp) _tapToSpeedUp->SetActive(false);
    if (_confetti) _confetti->Stop();
}

} // namespace Plushko
