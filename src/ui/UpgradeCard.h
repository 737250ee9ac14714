#pragma once
// The main screen's card of one upgrade line: value, price or the video mark, the glint of a free
// level and the pulse of a purchase.
#include <memory>
#include <string>

#include "economy/UpgradeButton.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Button;
class GameObject;
class Image;
class ShineEffect;
class Sprite;
class Text;
} // namespace Engine

namespace Plushko {

class UpgradeCard : public Engine::Component, public UpgradeButtonView {
public:
    // Set by the scene builder.
    UpgradeType Type = UpgradeType::depth;
    Engine::Button* Button = nullptr;
    Engine::Text* Value = nullptr;
    Engine::Text* Price = nullptr;
    std::string StartSymbol;
    std::string EndSymbol;
    std::string EndSymbolOne; // after a value of 1 ("1 toy"); empty: EndSymbol
    // A card the player cannot afford stays opaque: a greyed picture and its price in red.
    Engine::Image* Background = nullptr;
    std::shared_ptr<Engine::Sprite> UsableSprite;
    std::shared_ptr<Engine::Sprite> UnusableSprite;
    Engine::Color PriceColor = Engine::Color::White();
    Engine::Color UnaffordableColor = Engine::Color::White();
    Engine::GameObject* WatchAd = nullptr;
    Engine::ShineEffect* Shine = nullptr;

    Engine::Event<>& Clicked() override;
    void Prepare() override;
    void ShowLine(int32_t value, const std::string& priceText, bool usable) override;
    void ShowFree(bool isFree) override;
    void EnableShine(bool enable) override;
    void ShowPurchase() override;

    bool ReceivesUpdates() const override { return false; }

private:
    Engine::Event<> _noButton;
    // The scale the card was authored at, taken at start-up; the purchase pulse returns to it.
    Engine::Vector3 _authoredScale{1, 1, 1};
    Engine::Tween _pulse;
};

} // namespace Plushko
