/*
 * Keeps an on/off value and enables its graphic to match; the value and the graphic are updated
 * before listeners run, so they see the new state.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace Engine {

void Toggle::SetIsOn(bool on) {
    // Setting the current value again raises no event.
    if (on == _isOn) return;
    SetIsOnWithoutNotify(on);
    InvokeGuarded(_onValueChanged, "Toggle " + Name(), _isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    ShowGraphic();
}

void Toggle::SetGraphic(Graphic* graphic) {
    _graphic = graphic;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = _graphic.Get()) g->SetEnabled(_isOn);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!_isOn);
}

} // namespace Engine
