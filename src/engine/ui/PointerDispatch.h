#pragma once
// Turns the raw pointer into presses, clicks and drags for the widgets: which handler a press went
// to, whether the finger is still over it, when a press becomes a drag, and the click at the end.
// The UI system runs it once per frame, after the layout.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

class Graphic;
struct PointerEventData;
class UiSystem;

class PointerDispatch {
public:
    // One frame of the pointer; a press ends the focused field's editing unless it lands on it.
    void Process(UiSystem& ui);
    // Forgets the press in progress (no up, no click).
    void Reset();

private:
    // The steps of one frame, in this order.
    void Press(UiSystem& ui, Vector2 position, PointerEventData& data);
    void Hold(Vector2 position, const PointerEventData& data);
    void BeginDragIfFar(Vector2 position, const PointerEventData& data);
    void Release(Vector2 position, const PointerEventData& data);
    void Abandon(const PointerEventData& data);

    bool _held = false;
    bool _dragging = false;
    bool _eligibleForClick = false;
    bool _inside = false;
    Weak<Component> _press;
    Weak<Component> _drag;
    Weak<Graphic> _pressGraphic;
    Vector2 _pressPosition;
    Vector2 _lastPosition;
};

} // namespace Engine
