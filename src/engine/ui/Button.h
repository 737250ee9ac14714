#pragma once
// A button: its click fires when a press that began on it is released over it, without the finger
// having dragged a scroll view in between, and only while it is interactable.
#include <string_view>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

// What a key presses without the focus: Escape (and a pad's B) the screen's back or close, a pad's
// Start the settings.
enum class KeyRole { None, Back, Settings };

class Button : public Selectable {
public:
    KeyRole Role() const { return _role; }
    void SetKeyRole(KeyRole role) { _role = role; }

    Event<>& OnClick() { return _onClick; }
    // Raises the click as a tap would (for tools and tests); refused when not interactable.
    bool Click();

    void OnPointerClick(const PointerEventData& data) override;

private:
    Event<> _onClick;
    KeyRole _role = KeyRole::None;
};

} // namespace Engine
