/*
 * Gives the raycaster's object a canvas when it has none.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/ui/Canvas.h"

namespace Engine {

void GraphicRaycaster::Awake() {
    if (!GetComponent<Canvas>()) GetGameObject()->AddComponent<Canvas>();
}

} // namespace Engine
