#pragma once
// The collection screen's card of one entry: name and price (hidden while closed), the collected
// count, the pulsing coin and glow of a new entry, and the money and confetti of its reward.
#include "economy/ToyBox.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Button;
class Canvas;
class GraphicRaycaster;
class Image;
class Text;
} // namespace Engine

namespace Plushko {

class FloatingMoney;

class ToyBoxCard : public Engine::Component, public ToyBoxView {
public:
    static constexpr const char* ClosedText = "???";
    static constexpr float FloatingMoneyTime = 2;
    static constexpr float BurstScale = 300;
    static constexpr float BurstLifetime = 5;

    // Set by the scene builder.
    ToyBox* _box = nullptr;
    Engine::Button* _boxButton = nullptr;
    Engine::Image* _toyIcon = nullptr;
    Engine::Image* _toyShine = nullptr;
    Engine::GameObject* _coin = nullptr;
    Engine::Template _confetti;
    Engine::Template _floatingMoneyTemplate;
    Engine::Text* _toyName = nullptr;
    Engine::Text* _toyPrice = nullptr;
    Engine::Text* _toyCount = nullptr;

    Engine::Image* ToyIcon() const { return _toyIcon; }
    void SetToyIcon(Engine::Image* icon) { _toyIcon = icon; }

    void ShowStatus(const ToyBox& box) override;
    void ShowReward(const ToyBox& box, int64_t reward) override;

    // The builder sets the fields after the component is made, so the tap is wired on first use.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool ReceivesUpdates() const override { return false; }

private:
    void WireButton();

    bool _wired = false;
    Engine::Weak<FloatingMoney> _floatingMoney;
    Engine::Weak<Engine::GameObject> _spawnedConfetti;
    Engine::Tween _coinScale, _shineScale, _shineFade;
    Engine::Weak<Engine::Canvas> _canvas;
    Engine::Weak<Engine::GraphicRaycaster> _graphicRaycaster;
};

} // namespace Plushko
