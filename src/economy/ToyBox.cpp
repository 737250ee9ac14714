#include "economy/ToyBox.h"

#include <algorithm>
#include <array>

#include "core/Core.h"
#include "core/FloatingMoney.h"
#include "core/SessionController.h"
#include "economy/MoneyController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "services/StorageModule.h"
#include "ui/GameServices.h"
#include "ui/ScreenTools.h"
#include "ui/TrophyUI.h"
#include "ui/UIController.h"
#include "ui/UiConfetti.h"

namespace Plushko {

using VelvetineCore::StorageModule;

namespace {
bool TutorialRunning() {
    auto* session = SessionController::Instance();
    return session && session->TrophyTutorial();
}
} // namespace

bool ToyBox::IsRewardMilestone(int count) {
    static constexpr std::array<int, 8> milestones{5, 10, 20, 30, 100, 200, 250, 300};
    return std::find(milestones.begin(), milestones.end(), count) != milestones.end();
}

// The builder sets the fields after the component is made, so the tap is wired on first enable.
void ToyBox::Awake() {
    WireButton();
}

void ToyBox::WireButton() {
    if (_wired || !_boxButton) return;
    _wired = true;
    _boxButton->OnClick().Subscribe([this] { TakeReward(); });
}

void ToyBox::OnEnable() {
    WireButton();
    if (auto* money = _floatingMoney.Get()) GetGameObject()->GetScene().Destroy(money->GetGameObject());
    const int status = StorageModule::GetValue<int>(StatusKey(_id), 0);
    _toyBoxStatus = static_cast<ToyBoxStatus>(std::clamp(status, 0, 2));
    if (_toyCount)
        _toyCount->SetText(std::to_string(StorageModule::GetValue<int>(CountKey(_id), 0)) + " toys");
    ApplyLook();
}

void ToyBox::OnDisable() {
    _coinScale.Kill();
    _shineScale.Kill();
    _shineFade.Kill();
    if (_toyShine) {
        _toyShine->GetTransform()->SetLocalScale({0, 0, 0});
        _toyShine->SetColor(_toyShine->GetColor().WithAlpha(0));
    }
    if (_coin) _coin->GetTransform()->SetLocalScale({1, 1, 1});
}

void ToyBox::ApplyLook() {
    const bool closed = _toyBoxStatus == ToyBoxStatus::closed;
    const bool fresh = _toyBoxStatus == ToyBoxStatus::newOne;
    if (_toyName) _toyName->SetText(closed ? ClosedText : _name);
    if (_toyPrice) _toyPrice->SetText(closed ? ClosedText : PlainMoneyLabel(2LL * _price));
    if (_coin) _coin->SetActive(fresh);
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
        ChangeTutorialCount(+1);
        if (TutorialRunning()) {
            auto [canvas, raycaster] = LiftAboveDim(GetGameObject());
            _canvas = canvas;
            _graphicRaycaster = raycaster;
        }
    } else if (_toyBoxStatus == ToyBoxStatus::opened) {
        if (auto* burst = _spawnedConffety.Get()) GetGameObject()->GetScene().Destroy(burst);
    }
}

void ToyBox::TakeReward() {
    // Only a new entry pays, and only once.
    if (_toyBoxStatus != ToyBoxStatus::newOne) return;
    GameServices::PlaySound(BonusForToySound);
    GameServices::PlaySound(CollectMoneySound);
    if (_boxButton) _boxButton->SetInteractable(false);
    if (_coin) _coin->SetActive(false);
    _toyBoxStatus = ToyBoxStatus::opened;
    StorageModule::SetValue<int>(StatusKey(_id), static_cast<int>(ToyBoxStatus::opened));

    auto& scene = GetGameObject()->GetScene();
    const int64_t reward = 2LL * _price;
    if (_floatingMoneyTemplate) {
        if (auto* go = scene.Instantiate(_floatingMoneyTemplate, GetTransform())) {
            go->GetTransform()->SetLocalScale({1, 1, 1});
            if (auto* money = go->GetComponent<FloatingMoney>()) {
                _floatingMoney = money;
                money->Init(PlainMoneyLabel(reward), FloatingMoneyTime, Engine::Color::White());
            }
        }
    }
    MoneyController::AddMoney(reward);
    if (_conffety) {
        if (auto* burst = scene.Instantiate(_conffety, GetTransform())) {
            burst->GetTransform()->SetLocalPosition({0, 0, 0});
            burst->GetTransform()->SetLocalEulerAngles({-90, 0, 0});
            burst->GetTransform()->SetLocalScale({BurstScale, BurstScale, BurstScale});
            if (auto* confetti = burst->GetComponentInChildren<UiConfetti>()) confetti->Play();
            _spawnedConffety = burst;
            scene.Destroy(burst, BurstLifetime);
        }
    }
    const int collected = StorageModule::GetValue<int>(CoinCollectedKey, 0) + 1;
    StorageModule::SetValue<int>(CoinCollectedKey, collected);
    if (IsRewardMilestone(collected))
        GameServices::SendEvent(UniqueCollectedPrefix + std::to_string(collected));
    ChangeTutorialCount(-1);
    if (auto* raycaster = _graphicRaycaster.Get()) scene.Destroy(raycaster);
    if (auto* canvas = _canvas.Get()) scene.Destroy(canvas);
    _graphicRaycaster.Reset();
    _canvas.Reset();
}

void ToyBox::ChangeTutorialCount(int amount) {
    if (!TutorialRunning()) return;
    auto* ui = Core::UI();
    auto* trophy = ui ? ui->TrophyScreen() : nullptr;
    if (!trophy) return;
    trophy->SetTutorialCoinsCount(trophy->TutorialCoinsCount() + amount);
    trophy->TutorialCoinsCountChanged.Invoke();
}

} // namespace Plushko
