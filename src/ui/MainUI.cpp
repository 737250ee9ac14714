/*
 * Runs the idle screen: it keeps the money label in step with the balance, fades the screen in and
 * out, and points a one-time tutorial at the toys button. Initialize comes first, since it
 * subscribes to the balance and loads the stored amount into it. Show passes through Reset, so the
 * screen opens with no fade-out pending and no tutorial left over. TryShowTutorial raises the
 * button above the dim layer, and Reset undoes that through the two weak handles kept in between.
 */
#include "ui/MainUI.h"

#include "core/Core.h"
#include "core/DeviceChecker.h"
#include "core/SessionController.h"
#include "economy/AbbreviationUtility.h"
#include "economy/MoneyController.h"
#include "economy/UpgradeController.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "promo/CrossPromo.h"
#include "services/GlobalConstants.h"
#include "services/StorageModule.h"
#include "ui/RateMe.h"
#include "ui/ScreenTools.h"
#include "ui/TrophyUI.h"
#include "ui/UIController.h"

namespace Plushko {

using VelvetineCore::GlobalConstants;
using VelvetineCore::StorageModule;

// Once, at start-up: built small (cold).
[[gnu::cold]] void MainUI::Initialize() {
    auto money = MoneyController::Money();
    _money = money;
    // Subscribed before the stored amount is set below, so a change raised by that load already
    // reaches the label. The token is kept for OnDestroy.
    _moneyToken = money->ValueChanged.Subscribe([this](int64_t value) { OnMoneyUpdate(value); });
    money->SetValue(StorageModule::GetValue<int64_t>(GlobalConstants::Money, 0));
    IsInitialized = true;
    if (_toysButton)
        _toysButton->OnClick().Subscribe([this] {
            if (auto* ui = Registry())
                if (auto* trophy = ui->TrophyScreen()) trophy->Show();
        });
    if (_tutorialText)
        Engine::Tweens::Fade(_tutorialText, 0.f, 1.3f)
            .SetEase(Engine::Ease::InCubic)
            .SetLoops(-1, Engine::LoopType::Yoyo)
            .SetLink(_tutorialText->GetGameObject());
    // The offset is added to the current position, so this must run once: with the default -50 a
    // layer at y 0 moves to -50, and a second run would take it to -100.
    if (DeviceChecker::IphoneXorNewer() && _topLayer) {
        auto pos = _topLayer->AnchoredPosition();
        _topLayer->SetAnchoredPosition({pos.x, pos.y + _iphonexTopLayerOffset});
    }
}

void MainUI::Show() {
    // Kills a fade-out still under way; otherwise its completion would deactivate the screen just
    // shown.
    Reset();
    _showGroup.Invoke(this);
    GetGameObject()->SetActive(true);
    if (_mainGroup)
        Engine::Tweens::Fade(_mainGroup, 1.f, GlobalConstants::UIFadeTime).SetLink(GetGameObject());
    // The badge state comes from storage, where EnableNewToyAlert writes it, so it outlives a
    // restart.
    if (_alert) _alert->SetActive(StorageModule::GetValue<bool>(NewToysKey, false));
    if (_crossPromo) _crossPromo->Show();
    if (_moneyText) _moneyText->SetText(MoneyLabel(static_cast<float>(MoneyController::Money()->Value())));
}

void MainUI::Hide() {
    _hide.Kill();
    if (!_mainGroup) {
        GetGameObject()->SetActive(false);
        return;
    }
    // The object stays active until the fade ends, because deactivating it at once would cut the
    // fade short.
    _hide = Engine::Tweens::Fade(_mainGroup, 0.f, GlobalConstants::UIFadeTime)
                .SetLink(GetGameObject())
                .OnComplete([this] {
                    if (_crossPromo) _crossPromo->Hide();
                    GetGameObject()->SetActive(false);
                });
}

void MainUI::Reset() {
    _hide.Kill();
    auto& scene = GetGameObject()->GetScene();
    // Takes back what LiftAboveDim added to the toys button. With no tutorial shown the handles
    // are empty and nothing is destroyed, so repeated calls do no harm.
    if (auto* raycaster = _toysButtonRaycaster.Get()) scene.Destroy(raycaster);
    if (auto* canvas = _toysButtonCanvas.Get()) scene.Destroy(canvas);
    _toysButtonRaycaster.Reset();
    _toysButtonCanvas.Reset();
    if (_tutorialBackground) _tutorialBackground->SetActive(false);
    if (_clawHint) _clawHint->SetAlpha(1);
    // The pointer went with its dim layer and the tutorial never comes back: its endless pulse
    // would otherwise lay out a hidden picture every frame for the rest of the session.
    _arrowPulse.Kill();
    GetGameObject()->SetActive(false);
}

void MainUI::EnableNewToyAlert(bool enable) {
    if (_alert) _alert->SetActive(enable);
    StorageModule::SetValue<bool>(NewToysKey, enable);
}

void MainUI::ShowRate(bool show) {
    if (_rateMe) _rateMe->ShowOffer(show);
}

// Runs at most once per stored profile, and while the depth upgrade is at level 2 or lower.
void MainUI::TryShowTutorial() {
    UpgradeController* upgrades = Registry() ? Registry()->Parts().upgrades : nullptr;
    if (!upgrades || upgrades->DepthUpgrade().Level > 2) return;
    if (StorageModule::GetValue<bool>(TrophyTutorialKey, false)) return;
    // Stored before anything is drawn, so quitting in the middle of the tutorial does not bring it
    // back.
    StorageModule::SetValue<bool>(TrophyTutorialKey, true);

    if (_tutorialArrow && _toysButton) {
        auto* buttonRect = _toysButton->GetGameObject()->GetComponent<Engine::RectTransform>();
        auto pos = _tutorialArrow->AnchoredPosition();
        // Only x follows the button; y stays as placed and is the low end of the pulse. An arrow
        // at y -300 moves between -300 and -200, one second each way.
        if (buttonRect) pos.x = buttonRect->AnchoredPosition().x;
        _tutorialArrow->SetAnchoredPosition(pos);
        _arrowPulse.Kill();
        _arrowPulse = Engine::Tweens::AnchorPosY(_tutorialArrow, pos.y + 100.f, 1.f)
                          .SetLoops(-1, Engine::LoopType::Yoyo)
                          .SetLink(_tutorialArrow->GetGameObject());
    }
    if (SessionController* session = Session()) session->SetTrophyTutorial(true);
    if (_toysButton) {
        auto [canvas, raycaster] = LiftAboveDim(_toysButton->GetGameObject());
        _toysButtonCanvas = canvas;
        _toysButtonRaycaster = raycaster;
    }
    if (_tutorialBackground) _tutorialBackground->SetActive(true);
    // One thing calls for attention at a time.
    if (_clawHint) _clawHint->SetAlpha(0);
}

void MainUI::OnMoneyUpdate(int64_t value) {
    if (!_moneyText) return;
    _moneyText->SetText(MoneyLabel(static_cast<float>(value)));
    auto* label = _moneyText->GetTransform();
    _moneyPunch.Kill();
    // A punch cut short leaves the label enlarged, and the next one would take that as its resting
    // size. Starting from 1 keeps quick successive payments from growing the label.
    label->SetLocalScale({1, 1, 1});
    _moneyPunch = Engine::Tweens::Scale(label, 1.2f, 0.05f).SetLoops(2, Engine::LoopType::Yoyo);
}

void MainUI::OnDestroy() {
    // The callback captures this, so it must not outlive the screen. The weak pointer covers the
    // case where the balance is destroyed first.
    if (auto money = _money.lock()) money->ValueChanged.Unsubscribe(_moneyToken);
    _moneyToken = 0;
}

} // namespace Plushko
