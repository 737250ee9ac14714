/*
 * Draws one toy box as a card and plays its reward. A tap goes to the box's TakeReward, while the
 * box's state comes in through ShowStatus and its payout through ShowReward. A new entry gets a
 * pulsing coin, a glow and a live button, and during the tutorial it is also lifted above the dim;
 * ShowReward takes that lift away again. Disabling the card stops the pulses and restores their
 * starting looks.
 */
#include "ui/ToyBoxCard.h"

#include "core/FloatingMoney.h"
#include "economy/MoneyLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "ui/ScreenTools.h"
#include "ui/UiConfetti.h"

namespace Plushko {

void ToyBoxCard::Awake() {
    WireButton();
}

void ToyBoxCard::WireButton() {
    // Called from several places because the button may not be set yet on the first; the flag
    // keeps a tap from being subscribed twice.
    if (_wired || !_boxButton) return;
    _wired = true;
    _boxButton->OnClick().Subscribe([this] {
        if (_box) _box->TakeReward();
    });
}

void ToyBoxCard::OnEnable() {
    WireButton();
}

void ToyBoxCard::ShowStatus(const ToyBox& box) {
    WireButton();
    // Money text left from an earlier reward goes before the new state is drawn; the weak handle
    // gives null if it is already gone.
    if (auto* money = _floatingMoney.Get()) GetGameObject()->GetScene().Destroy(money->GetGameObject());
    if (_toyCount) _toyCount->SetText(CountLabel(box.CollectedCount(), "toy", "toys"));
    const bool closed = box.Status() == ToyBoxStatus::closed;
    const bool fresh = box.Status() == ToyBoxStatus::newOne;
    if (_toyName) _toyName->SetText(closed ? ClosedText : box.Name());
    // The 2LL makes the doubling at least 64 bits wide: 1500000000 gives 3000000000, which would
    // not fit in 32.
    if (_toyPrice) _toyPrice->SetText(closed ? ClosedText : PlainMoneyLabel(2LL * box.Price()));
    if (_coin) _coin->SetActive(fresh);
    // Tinting with black leaves just the silhouette of a closed toy.
    if (_toyIcon) _toyIcon->SetColor(closed ? Engine::Color::Black() : Engine::Color::White());
    if (_boxButton) _boxButton->SetInteractable(fresh);
    if (fresh) {
        if (_coin)
            _coinScale = Engine::Tweens::Scale(_coin->GetTransform(), 1.1f, 0.5f)
                             .SetLoops(-1, Engine::LoopType::Yoyo)
                             .SetLink(_coin);
        if (_toyShine) {
            _shineScale = Engine::Tweens::Scale(_toyShine->GetTransform(), 1.5f, 1.f)
                              .SetLoops(-1, Engine::LoopType::Yoyo)
                              .SetLink(_toyShine->GetGameObject());
            _shineFade = Engine::Tweens::Fade(_toyShine, 1.f, 1.f).SetLoops(-1, Engine::LoopType::Yoyo);
        }
        if (box.TutorialRunning()) {
            // Both added components are remembered, so that ShowReward can remove exactly these.
            auto [canvas, raycaster] = LiftAboveDim(GetGameObject());
            _canvas = canvas;
            _graphicRaycaster = raycaster;
        }
    } else if (box.Status() == ToyBoxStatus::opened) {
        if (auto* burst = _spawnedConfetti.Get()) GetGameObject()->GetScene().Destroy(burst);
    }
}

void ToyBoxCard::OnDisable() {
    _coinScale.Kill();
    _shineScale.Kill();
    _shineFade.Kill();
    if (_toyShine) {
        // The glow tweens run from the current scale and alpha, so they need this zero start to
        // grow from nothing the next time.
        _toyShine->GetTransform()->SetLocalScale({0, 0, 0});
        _toyShine->SetColor(_toyShine->GetColor().WithAlpha(0));
    }
    if (_coin) _coin->GetTransform()->SetLocalScale({1, 1, 1});
}

void ToyBoxCard::ShowReward(const ToyBox& /*box*/, int64_t reward) {
    // Switched off before the effects start, so the button cannot be tapped again while they play.
    if (_boxButton) _boxButton->SetInteractable(false);
    if (_coin) _coin->SetActive(false);
    auto& scene = GetGameObject()->GetScene();
    if (_floatingMoneyTemplate) {
        if (auto* go = scene.Instantiate(_floatingMoneyTemplate, GetTransform())) {
            go->GetTransform()->SetLocalScale({1, 1, 1});
            if (auto* money = go->GetComponent<FloatingMoney>()) {
                _floatingMoney = money;
                money->Init(PlainMoneyLabel(reward), FloatingMoneyTime, Engine::Color::White());
            }
        }
    }
    if (_confetti) {
        if (auto* burst = scene.Instantiate(_confetti, GetTransform())) {
            burst->GetTransform()->SetLocalPosition({0, 0, 0});
            burst->GetTransform()->SetLocalEulerAngles({-90, 0, 0});
            burst->GetTransform()->SetLocalScale({BurstScale, BurstScale, BurstScale});
            if (auto* confetti = burst->GetComponentInChildren<UiConfetti>()) confetti->Play();
            _spawnedConfetti = burst;
            // The scene removes the burst after its lifetime, which is why it is held weakly:
            // ShowStatus may look for it before or after that.
            scene.Destroy(burst, BurstLifetime);
        }
    }
    if (auto* raycaster = _graphicRaycaster.Get()) scene.Destroy(raycaster);
    if (auto* canvas = _canvas.Get()) scene.Destroy(canvas);
    _graphicRaycaster.Reset();
    _canvas.Reset();
}

} // namespace Plushko
