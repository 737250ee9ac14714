#pragma once
// One upgrade button of the main screen, as the scene builds it.
#include <string>

#include "economy/Upgrade.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Button;
class GameObject;
class ShineEffect;
class Text;
} // namespace Engine

namespace Plushko {

struct UpgradeButton {
    UpgradeType Type = UpgradeType::depth;
    std::string RVName;
    Engine::Button* Button = nullptr;
    Engine::Text* Value = nullptr;
    Engine::Text* Price = nullptr;
    std::string StartSymbol;
    std::string EndSymbol;
    Engine::GameObject* WatchAd = nullptr;
    Engine::ShineEffect* Shine = nullptr;
    bool FreeUpgrade = false;
    // The scale the card was authored at, taken at Init; the purchase feedback returns to it.
    Engine::Vector3 AuthoredScale{1, 1, 1};
    Engine::Tween Pulse;

    // A free upgrade shows the video mark instead of the price, and shines.
    void EnableFreeUpgrade(bool isFree);
};

} // namespace Plushko
