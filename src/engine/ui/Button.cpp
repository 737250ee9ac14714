/*
 * Pointer taps and direct calls share one path, which checks interactability before raising the
 * event.
 */
#include "engine/ui/Button.h"

namespace Engine {

bool Button::Click() {
    if (!IsInteractable()) return false;
    InvokeGuarded(_onClick, "Button " + Name());
    return true;
}

void Button::OnPointerClick(const PointerEventData&) {
    Click();
}

} // namespace Engine
