#pragma once
// A button: its click fires when a press that began on it is released over it, without the finger
// having dragged a scroll view in between, and only while it is interactable.
#include <string_view>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Button : public Selectable {
public:
    Event<>& OnClick() { return _onClick; }
    // Raises the click as a tap would (for tools and tests); refused when not interactable.
    bool Click();

    void OnPointerClick(const PointerEventData& data) override;

private:
    Event<> _onClick;
};

} // namespace Engine
