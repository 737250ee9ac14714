/*
 * Hands itself to its scene for destruction: the component, not its game object.
 */
#include "audio/ScreenShotTaker.h"

#include "engine/core/Scene.h"

namespace Velvetine::Utilities {

void ScreenShotTaker::Awake() {
    GetGameObject()->GetScene().Destroy(this);
}

} // namespace Velvetine::Utilities
