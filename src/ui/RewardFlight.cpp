/*
 * Animates a payment that has already been made: coins pop out around a point, fly along curves
 * into a label, and count it up as they land. Fly sets the counters and queues two tweens per
 * coin, a pop and a flight; each landing calls Arrive, and the last one calls Finish. Finish is
 * also the way out for an interrupted flight, and it writes the live balance, so the label ends
 * right either way. A _count above zero means a flight owns the label. Spinner and Twinkle are
 * separate looping effects that run while their object is enabled.
 */
#include "ui/RewardFlight.h"

#include <algorithm>
#include <cmath>

#include "economy/MoneyController.h"
#include "economy/MoneyLabel.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

namespace Plushko {

using Engine::Vector2;

int RewardFlight::CoinsFor(int64_t amount) {
    if (amount <= 0) return 0;
    // One and a half coins per power of ten, rounded down: 50 gives 6 + 2 = 8, 1000 gives 6 + 4 =
    // 10, and 1000000 gives 15, cut to 12.
    const int more = static_cast<int>(std::floor(std::log10(static_cast<double>(amount)) * 1.5));
    return std::clamp(MinCoins + more, MinCoins, MaxCoins);
}

Vector2 RewardFlight::CanvasCentre(const Engine::RectTransform* rect) {
    if (!rect) return {};
    const Engine::Rect r = rect->CanvasRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

[[gnu::cold]] void RewardFlight::Fly(Vector2 from, Engine::Text* target, int64_t before, int64_t after,
                                     float hold) {
    // Ends the earlier flight first, since both share the coins, the counters and the target.
    Finish();
    if (!target || after <= before) return;
    // The pool may hold fewer coins than the reward asks for; an empty pool means no flight.
    const int count = std::min(CoinsFor(after - before), static_cast<int>(_coins.size()));
    if (count <= 0) return;
    _target = target;
    _before = before;
    _after = after;
    _count = count;
    _arrived = 0;
    // The owner may already show the new balance, so the label is set back to the old sum before
    // counting.
    Tick(before);

    const Vector2 to = CanvasCentre(Engine::RectTransform::Of(target->GetGameObject()));
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    const Vector2 path = to - from;
    // At least 1, so a start point on top of the target does not divide by zero below.
    const float length = std::max(1.f, path.Magnitude());
    // A unit vector at right angles to the path: (300, 400) has length 500 and gives (-0.8, 0.6).
    const Vector2 side{-path.y / length, path.x / length};
    for (int i = 0; i < count; ++i) {
        Engine::Image* coin = _coins[static_cast<size_t>(i)];
        auto* rect = coin->GetRectTransform();
        auto* t = coin->GetTransform();
        coin->GetGameObject()->SetActive(true);
        // The spray: a small ring around the reward, each coin popping out before it flies.
        const float angle = unit(_spray) * 6.2831853f;
        // The radius is between 40 and 110 canvas units.
        const Vector2 spot = from + Vector2{std::cos(angle), std::sin(angle)} * (40 + 70 * unit(_spray));
        rect->SetAnchoredPosition(spot);
        t->SetLocalScale({0, 0, 1});
        // Coins leave 0.04 s apart, so with 12 coins and no hold the last one starts at 0.44 s.
        const float delay = hold + i * Stagger;
        _tweens.push_back(Engine::Tweens::Scale(t, 1.f, 0.14f)
                              .SetEase(Engine::Ease::OutBack)
                              .SetDelay(delay)
                              .SetLink(coin->GetGameObject()));
        // Alternate sides so the coins fan out rather than queue on one line.
        const float bend = (i % 2 ? 1.f : -1.f) * (0.25f + 0.2f * unit(_spray)) * length;
        const Vector2 control = spot + (to - spot) * 0.35f + side * bend;
        const float time = FlightTime + 0.15f * unit(_spray);
        ++_inFlight;
        _tweens.push_back(Engine::Tweens::AnchorPosCurve(rect, control, to, time)
                              .SetEase(Engine::Ease::InQuad)
                              .SetDelay(delay + 0.18f)
                              .OnComplete([this, coin] {
                                  coin->GetGameObject()->SetActive(false);
                                  Arrive();
                              }));
    }
}

void RewardFlight::Arrive() {
    if (_inFlight > 0) --_inFlight;
    ++_arrived;
    // Counts landings rather than coin numbers, because flight times vary and a later coin can
    // land first. From 100 to 200 with 9 coins the first landing shows 111; the last uses _after
    // itself, so rounding leaves no remainder.
    const int64_t shown = _arrived >= _count ? _after : _before + (_after - _before) * _arrived / _count;
    Tick(shown);
    if (Engine::Text* label = _target.Get()) {
        auto* t = label->GetTransform();
        _punch.Kill();
        t->SetLocalScale({1, 1, 1});
        _punch = Engine::Tweens::Scale(t, 1.15f, 0.075f)
                     .SetLoops(2, Engine::LoopType::Yoyo)
                     .SetLink(label->GetGameObject());
    }
    if (_inFlight == 0) Finish();
}

void RewardFlight::Tick(int64_t shown) {
    if (Engine::Text* label = _target.Get()) label->SetText(MoneyLabel(static_cast<float>(shown)));
}

// Whatever is left lands at once: coins hidden, the label on the balance, as its owner writes it.
void RewardFlight::Finish() {
    for (auto& tween : _tweens)
        tween.Kill();
    _tweens.clear();
    for (Engine::Image* coin : _coins)
        if (coin) coin->GetGameObject()->SetActive(false);
    // Without a flight the label belongs to its owner and is left alone.
    if (_count > 0) {
        // Reads the balance now rather than _after, so money that came in during the flight is
        // included.
        if (auto money = MoneyController::Money()) Tick(money->Value());
        if (Engine::Text* label = _target.Get()) label->GetTransform()->SetLocalScale({1, 1, 1});
        _punch.Kill();
    }
    _inFlight = 0;
    _count = 0;
    _target.Reset();
}

void RewardFlight::Update() {
    // Leaves at once when nothing flies, as this runs every frame.
    if (_count == 0) return;
    Engine::Text* label = _target.Get();
    if (!label || !label->GetGameObject()->ActiveInHierarchy()) Finish();
}

void RewardFlight::OnDisable() {
    Finish();
}

void Spinner::OnEnable() {
    // Seconds per full turn: 20 degrees per second gives 18. The floor of 1 avoids dividing by
    // zero and limits a turn to 360 seconds.
    const float seconds = 360.f / std::max(1.f, std::abs(_degreesPerSecond));
    _spin = Engine::Tweens::LocalRotate(GetTransform(), {0, 0, _degreesPerSecond < 0 ? 360.f : -360.f},
                                        seconds, Engine::RotateMode::FastBeyond360)
                .SetEase(Engine::Ease::Linear)
                .SetLoops(-1, Engine::LoopType::Restart)
                .SetLink(GetGameObject());
}

void Spinner::OnDisable() {
    _spin.Kill();
    GetTransform()->SetLocalEulerAngles({0, 0, 0});
}

void Twinkle::OnEnable() {
    // Set on every enable, because OnDisable leaves the scale wherever the tween stopped. Half the
    // period goes to growing and half to shrinking.
    GetTransform()->SetLocalScale({0.4f, 0.4f, 1});
    _scale = Engine::Tweens::Scale(GetTransform(), 1.f, _period * 0.5f)
                 .SetEase(Engine::Ease::InOutSine)
                 .SetDelay(_delay)
                 .SetLoops(-1, Engine::LoopType::Yoyo)
                 .SetLink(GetGameObject());
}

void Twinkle::OnDisable() {
    _scale.Kill();
}

} // namespace Plushko
