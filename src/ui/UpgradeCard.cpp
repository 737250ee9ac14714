#include "ui/UpgradeCard.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ShineEffect.h"
#include "engine/ui/Text.h"

namespace Plushko {

Engine::Event<>& UpgradeCard::Clicked() {
    return Button ? Button->OnClick() : _noButton;
}

void UpgradeCard::Prepare() {
    if (Button) _authoredScale = Button->GetTransform()->LocalScale();
}

void UpgradeCard::ShowLine(int32_t value, const std::string& priceText, bool usable) {
    if (Price) {
        Price->SetText(priceText);
        Price->SetColor(usable ? PriceColor : UnaffordableColor);
    }
    const std::string& end = value == 1 && !EndSymbolOne.empty() ? EndSymbolOne : EndSymbol;
    if (Value) Value->SetText(StartSymbol + std::to_string(value) + end);
    if (Button) Button->SetInteractable(usable);
    if (Background && UsableSprite && UnusableSprite)
        Background->SetSprite(usable ? UsableSprite : UnusableSprite);
}

void UpgradeCard::ShowFree(bool isFree) {
    if (WatchAd) WatchAd->SetActive(isFree);
    if (Price) Price->GetGameObject()->SetActive(!isFree);
    if (!Shine) return;
    if (isFree) {
        Shine->Play();
    } else {
        Shine->Stop();
        Shine->ResetToStart();
    }
}

void UpgradeCard::EnableShine(bool enable) {
    if (Shine) Shine->SetEnabled(enable);
}

void UpgradeCard::ShowPurchase() {
    if (!Button) return;
    auto* t = Button->GetTransform();
    // 0.65 -> 0.7 -> 0.65 read as factors of a card whose resting scale is 0.65, so the pulse
    // starts and ends at the authored scale and a bought card keeps its size.
    // A pulse still running would otherwise keep writing the scale under the new one.
    _pulse.Kill();
    t->SetLocalScale(_authoredScale);
    _pulse =
        Engine::Tweens::Scale(t, _authoredScale * (0.7f / 0.65f), 0.05f).SetLoops(2, Engine::LoopType::Yoyo);
}

} // namespace Plushko
