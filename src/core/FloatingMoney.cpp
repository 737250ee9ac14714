#include "core/FloatingMoney.h"

#include "engine/core/Scene.h"
#include "engine/render/WorldText.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace Plushko {

void FloatingMoney::Init(std::string money, float aliveTime, Engine::Color textColor) {
    StartCoroutine(LabelRoutine(std::move(money), aliveTime, textColor));
}

Engine::Coroutine FloatingMoney::LabelRoutine(std::string money, float aliveTime, Engine::Color textColor) {
    const float step = aliveTime * 0.5f;
    Engine::Transform* label = nullptr;
    if (_isUI) {
        if (_moneyUI) {
            if (auto* canvas = _moneyUI->GetComponentInParent<Engine::Canvas>())
                canvas->SetSortingLayerName(Engine::Canvas::UiSortingLayer);
            _moneyUI->SetText(money);
            _moneyUI->SetColor(textColor);
            label = _moneyUI->GetTransform();
        }
    } else if (_money) {
        _money->SetText(money);
        _money->SetColor(textColor);
        label = _money->GetTransform();
    }
    if (label) Engine::Tweens::Scale(label, 1.f, step).SetEase(Engine::Ease::OutElastic);
    co_await Engine::WaitForSeconds(step);
    // No ease: the tween library's default.
    if (label) Engine::Tweens::Scale(label, 0.f, step);
    co_await Engine::WaitForSeconds(step);
    GetGameObject()->GetScene().Destroy(GetGameObject());
}

} // namespace Plushko
