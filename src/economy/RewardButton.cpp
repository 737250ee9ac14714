/*
 * Shows on a button or picture whether a rewarded video can be played now. Refresh combines
 * connectivity and ad availability and hands the result to the subclass's Apply, which sets the
 * widget and calls Pulse. It runs on waking, on enabling and on availability events while enabled.
 */
#include "economy/RewardButton.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ShineEffect.h"

namespace Plushko {

void RewardWidget::Awake() {
    TakeWidget();
    _startScale = GetTransform()->LocalScale();
    Refresh();
}

void RewardWidget::OnEnable() {
    _availability = GameServices::SubscribeRewardedAvailability([this](bool) { Refresh(); });
    _internet = GameServices::SubscribeInternet([this](bool) { Refresh(); });
    // Catches up with changes missed while disabled, when nothing was subscribed.
    Refresh();
}

void RewardWidget::OnDisable() {
    _availability.Release();
    _internet.Release();
    // Killed before the scale is restored, so the tween cannot overwrite it.
    _scale.Kill();
    GetTransform()->SetLocalScale(_startScale);
}

void RewardWidget::Pulse(bool available) {
    if (!_enableScale) return;
    available = available && IsActiveAndEnabled();
    _scale.Kill();
    GetTransform()->SetLocalScale(_startScale);
    // Swells and shrinks without end; the coefficient is added, not multiplied: a start x of 1
    // plus 0.5 reaches 1.5 in 0.25 s.
    if (available)
        _scale = Engine::Tweens::Scale(GetTransform(), _startScale.x + _scaleCoef, PulseTime)
                     .SetLoops(-1, Engine::LoopType::Yoyo)
                     .SetLink(GetGameObject());
}

void RewardWidget::Refresh() {
    const bool available = GameServices::InternetAvailable() && GameServices::RewardedVideoAvailable();
    Apply(available);
    if (!_enableShine) return;
    auto* shine = GetComponent<Engine::ShineEffect>();
    if (!shine) return;
    shine->Stop();
    shine->ResetToStart();
    if (available) shine->Play();
}

void RewardButton::TakeWidget() {
    _rvButton = GetComponent<Engine::Button>();
}

void RewardButton::Apply(bool available) {
    if (_rvButton) _rvButton->SetInteractable(available);
    Pulse(available);
}

void RewardImage::TakeWidget() {
    _rvImage = GetComponent<Engine::Image>();
}

void RewardImage::Apply(bool available) {
    if (_raycastControll && _rvImage) _rvImage->SetRaycastTarget(available);
    // Without scaling, the picture's alpha is left as it was.
    if (!_enableScale) return;
    // Dimmed while it pulses in wait, whole once a video can be shown.
    if (_rvImage) _rvImage->SetColor(_rvImage->GetColor().WithAlpha(0.5f));
    Pulse(available);
    if (available && _rvImage) _rvImage->SetColor(_rvImage->GetColor().WithAlpha(1));
}

} // namespace Plushko
