/*
 * Holds stateless helpers for the screens: drawing a video offer, wording a count, and raising a
 * widget over a tutorial's dim.
 */
#include "ui/ScreenTools.h"

#include <cstdio>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"

namespace Plushko {

int ShowVideoOffer(Engine::Button* doubleCoins, Engine::Button* tripleCoins, float tripleShowChance) {
    // With 30 the threshold is 0.3: a draw of 0.12 shows the double button and returns 2, a draw
    // of 0.7 returns 3. The button not drawn is left as it was, so both must be hidden beforehand.
    if (Engine::Random::Value() < tripleShowChance / 100.f) {
        if (doubleCoins) doubleCoins->GetGameObject()->SetActive(true);
        return 2;
    }
    if (tripleCoins) tripleCoins->GetGameObject()->SetActive(true);
    return 3;
}

std::string CountLabel(int64_t count, const char* one, const char* many) {
    char text[64];
    // The buffer holds 63 characters, of which a 64-bit count takes at most 20; a longer text is
    // cut, not overrun.
    std::snprintf(text, sizeof text, "%lld %s", static_cast<long long>(count), count == 1 ? one : many);
    return text;
}

std::pair<Engine::Canvas*, Engine::GraphicRaycaster*> LiftAboveDim(Engine::GameObject* object) {
    auto* canvas = object->GetComponent<Engine::Canvas>();
    // Existing components are reused, so lifting the same object again adds no second canvas or
    // raycaster.
    if (!canvas) canvas = object->AddComponent<Engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingLayerName(TutorialSortingLayer);
    canvas->SetSortingOrder(TutorialSortingOrder);
    auto* raycaster = object->GetComponent<Engine::GraphicRaycaster>();
    if (!raycaster) raycaster = object->AddComponent<Engine::GraphicRaycaster>();
    return {canvas, raycaster};
}

} // namespace Plushko
