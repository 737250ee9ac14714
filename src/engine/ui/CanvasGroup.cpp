/*
 * Decides whether an object may be used by checking the enabled groups from it upwards.
 */
#include "engine/ui/CanvasGroup.h"

namespace Engine {

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    for (Transform* t = object ? object->GetTransform() : nullptr; t; t = t->Parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->GetGameObject()->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            if (!g->_interactable) return false;
            // Noted, not acted on yet: another group on this object may still refuse.
            stop = stop || g->_ignoreParentGroups;
        }
        if (stop) break;
    }
    return true;
}

} // namespace Engine
