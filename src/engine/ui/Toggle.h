#pragma once
// An on/off switch: a tap flips it; its graphic (a check mark) is shown while on.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Toggle : public Selectable {
public:
    bool IsOn() const { return _isOn; }
    // Raises OnValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Event<bool>& OnValueChanged() { return _onValueChanged; }

    // Shown while on, hidden while off.
    void SetGraphic(Graphic* graphic);
    Graphic* GetGraphic() const { return _graphic.Get(); }

    void OnPointerClick(const PointerEventData& data) override;

private:
    void ShowGraphic();

    bool _isOn = true;
    Weak<Graphic> _graphic;
    Event<bool> _onValueChanged;
};

} // namespace Engine
