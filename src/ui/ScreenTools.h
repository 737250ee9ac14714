#pragma once
// Small pieces the screens share.
#include <cstdint>
#include <string>
#include <utility>

#include "economy/MoneyLabel.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace VelvetineCore {
class CrossPromo;
}

namespace Engine {
class Scene;
class Transform;
class Canvas;
class CanvasGroup;
class GameObject;
class Graphic;
class GraphicRaycaster;
class RectTransform;
class Button;
} // namespace Engine

namespace Plushko {

// The video offer of the finish and offline screens: below `tripleShowChance` percent the double
// button shows, otherwise the triple one. Answers the multiplier of the button shown.
int ShowVideoOffer(Engine::Button* doubleCoins, Engine::Button* tripleCoins, float tripleShowChance);

// A count with its noun agreeing: "1 toy", "2 toys", "0 toys".
std::string CountLabel(int64_t count, const char* one, const char* many);

// Tutorials keep one widget tappable above their dim background: an own overlay canvas (sorting
// layer "UI", order 5) and a click receiver on the widget's object.
inline constexpr const char* TutorialSortingLayer = "UI";
inline constexpr int TutorialSortingOrder = 5;
std::pair<Engine::Canvas*, Engine::GraphicRaycaster*> LiftAboveDim(Engine::GameObject* object);

// The cross-promotion card (a small purple card: the video in a dark frame, the app's name under it),
// built inactive at `position` from `anchor` and shown at `scale`; the node is "CrossPromo".
inline constexpr Engine::Vector2 PromoCardSize{270, 330};
VelvetineCore::CrossPromo* BuildPromoCard(Engine::Scene& scene, Engine::Transform* parent,
                                          Engine::Vector2 anchor, Engine::Vector2 position, float scale);

} // namespace Plushko
