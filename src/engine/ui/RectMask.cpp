/*
 * Makes sure the masking object has a rect to clip to.
 */
#include "engine/ui/RectMask.h"

#include "engine/ui/RectTransform.h"

namespace Engine {

void RectMask::Awake() {
    RectTransform::Of(GetGameObject());
}

} // namespace Engine
