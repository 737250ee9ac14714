#include "core/FloatingMoney.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/render/WorldText.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace Plushko {

namespace {
// The world labels showing now; dead handles are dropped as new labels arrive.
std::vector<Engine::Weak<FloatingMoney>>& Showing() {
    static std::vector<Engine::Weak<FloatingMoney>> showing;
    return showing;
}
// Reusable labels whose time is over.
std::vector<Engine::Weak<FloatingMoney>>& Resting() {
    static std::vector<Engine::Weak<FloatingMoney>> resting;
    return resting;
}
Engine::ProcessReset gReset([] {
    Showing().clear();
    Resting().clear();
});

constexpr float DigitWidth = 0.62f; // of the font's height, for the bold digits of the labels
constexpr int MaxLifts = 8;
// Room between two stacked labels: a gap to the eye, and the overshoot of the newer one's pop.
constexpr float GapFactor = 1.3f;
} // namespace

Engine::Vector3 FloatingMoney::LabelPosition() const {
    return !_isUI && _money ? _money->GetTransform()->Position() : GetTransform()->Position();
}

FloatingMoney* FloatingMoney::TakeReusable(Engine::Scene& scene) {
    auto& resting = Resting();
    // Dead and dying labels go first, because the loop below uses each handle without a null
    // check.
    std::erase_if(resting, [](const Engine::Weak<FloatingMoney>& w) {
        return !w || w->IsPendingDestroy() || w->GetGameObject()->IsPendingDestroy();
    });
    // Searches from the end, so the label that was hidden last is reused first; labels of other
    // scenes stay in the list.
    for (size_t i = resting.size(); i-- > 0;) {
        FloatingMoney* money = resting[i].Get();
        if (&money->GetGameObject()->GetScene() != &scene) continue;
        resting.erase(resting.begin() + static_cast<std::ptrdiff_t>(i));
        money->GetGameObject()->SetActive(true);
        return money;
    }
    return nullptr;
}

// Set the position before this call, as the search for a free place starts from it. That search
// also has to come before the string is moved into the coroutine. UI labels stay where they are.
void FloatingMoney::Init(std::string money, float aliveTime, Engine::Color textColor) {
    if (!_isUI && _money) KeepClearOfOthers(money);
    StartCoroutine(LabelRoutine(std::move(money), aliveTime, textColor));
}

void FloatingMoney::KeepClearOfOthers(const std::string& money) {
    auto& showing = Showing();
    std::erase_if(showing, [](const Engine::Weak<FloatingMoney>& w) { return !w; });
    const Engine::Vector3 scale = GetTransform()->LocalScale();
    const float height = _money->FontSize() * Engine::WorldText::WorldUnitsPerFontSize * std::fabs(scale.y);
    const float width = height * DigitWidth * static_cast<float>(money.size()) * std::fabs(scale.x) /
                        std::max(1e-6f, std::fabs(scale.y));
    _halfSize = {width * 0.5f, height * 0.5f};
    Engine::Vector3 at = GetTransform()->Position();
    for (int lift = 0; lift < MaxLifts; ++lift) {
        const FloatingMoney* covered = nullptr;
        for (auto& weak : showing) {
            const FloatingMoney* other = weak.Get();
            // Where the other's label stands now, risen as it has.
            const Engine::Vector3 p = other->LabelPosition();
            if (std::fabs(p.x - at.x) < _halfSize.x + other->_halfSize.x &&
                std::fabs(p.y - at.y) < _halfSize.y + other->_halfSize.y) {
                covered = other;
                break;
            }
        }
        if (!covered) break;
        at.y = covered->LabelPosition().y + (covered->_halfSize.y + _halfSize.y) * GapFactor;
    }
    GetTransform()->SetPosition(at);
    showing.emplace_back(this);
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
        if (_moneyShadow) _moneyShadow->SetText(money);
        _money->SetText(money);
        _money->SetColor(textColor);
        label = _money->GetTransform();
        // It rises a little as it lives.
        const Engine::Vector3 rest = label->LocalPosition();
        label->SetLocalPosition({rest.x, 0, rest.z});
        // Steadily, so labels stacked one above another keep their distance as they rise.
        Engine::Tweens::LocalMoveY(label, Drift, aliveTime).SetEase(Engine::Ease::Linear);
    }
    if (label) Engine::Tweens::Scale(label, 1.f, step).SetEase(Engine::Ease::OutElastic);
    co_await Engine::WaitForSeconds(step);
    // No ease: the tween library's default.
    if (label) Engine::Tweens::Scale(label, 0.f, step);
    co_await Engine::WaitForSeconds(step);
    if (!_reusable) {
        GetGameObject()->GetScene().Destroy(GetGameObject());
        co_return;
    }
    // Shrunk all the way, out of the way of the labels still showing, and hidden until taken again.
    if (label) Engine::Tweens::Kill(label->GetGameObject(), true);
    std::erase_if(Showing(), [this](const Engine::Weak<FloatingMoney>& w) { return !w || w == this; });
    Resting().emplace_back(this);
    GetGameObject()->SetActive(false);
}

} // namespace Plushko
