#include "economy/RewardButton.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ShineEffect.h"

namespace Plushko {

namespace {
bool Available() {
    return GameServices::InternetAvailable() && GameServices::RewardedVideoAvailable();
}

void Pulse(Engine::Component& owner, Engine::Tween& tween, Engine::Vector3 startScale, float coef,
           bool available) {
    tween.Kill();
    owner.GetTransform()->SetLocalScale(startScale);
    if (available)
        tween = Engine::Tweens::Scale(owner.GetTransform(), startScale.x + coef, RewardButton::PulseTime)
                    .SetLoops(-1, Engine::LoopType::Yoyo)
                    .SetLink(owner.GetGameObject());
}

void Shine(Engine::Component& owner, bool available) {
    auto* shine = owner.GetComponent<Engine::ShineEffect>();
    if (!shine) return;
    shine->Stop();
    shine->ResetToStart();
    if (available) shine->Play();
}
} // namespace

void RewardButton::Awake() {
    _rvButton = GetComponent<Engine::Button>();
    _startScale = GetTransform()->LocalScale();
    Refresh();
}

void RewardButton::OnEnable() {
    _availability = GameServices::SubscribeRewardedAvailability([this](bool) { Refresh(); });
    _internet = GameServices::SubscribeInternet([this](bool) { Refresh(); });
    Refresh();
}

void RewardButton::OnDisable() {
    _availability.Release();
    _internet.Release();
    _buttonScale.Kill();
    GetTransform()->SetLocalScale(_startScale);
}

void RewardButton::Refresh() {
    const bool available = Available();
    if (_rvButton) _rvButton->SetInteractable(available);
    if (_enableScale) Pulse(*this, _buttonScale, _startScale, _scaleCoef, available && IsActiveAndEnabled());
    if (_enableShine) Shine(*this, available);
}

void RewardImage::Awake() {
    _rvImage = GetComponent<Engine::Image>();
    _startScale = GetTransform()->LocalScale();
    Refresh();
}

void RewardImage::OnEnable() {
    _availability = GameServices::SubscribeRewardedAvailability([this](bool) { Refresh(); });
    _internet = GameServices::SubscribeInternet([this](bool) { Refresh(); });
    Refresh();
}

void RewardImage::OnDisable() {
    _availability.Release();
    _internet.Release();
    _imageScale.Kill();
    GetTransform()->SetLocalScale(_startScale);
}

void RewardImage::Refresh() {
    const bool available = Available();
    if (_raycastControll && _rvImage) _rvImage->SetRaycastTarget(available);
    if (_enableScale) {
        if (_rvImage) _rvImage->SetColor(_rvImage->GetColor().WithAlpha(0.5f));
        Pulse(*this, _imageScale, _startScale, _scaleCoef, available && IsActiveAndEnabled());
        if (available && _rvImage) _rvImage->SetColor(_rvImage->GetColor().WithAlpha(1));
    }
    if (_enableShine) Shine(*this, available);
}

} // namespace Plushko
