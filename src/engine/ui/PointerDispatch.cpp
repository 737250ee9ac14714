#include "engine/ui/PointerDispatch.h"

#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiSystem.h"

namespace Engine {
namespace {

// The first enabled component from `graphic`'s object upwards that takes presses (or drags).
Component* FindHandler(Graphic* graphic, bool drag) {
    if (!graphic) return nullptr;
    for (Transform* t = graphic->GetTransform(); t; t = t->Parent()) {
        for (Component* c : t->GetGameObject()->GetComponents<Component>()) {
            auto* h = ComponentAs<PointerHandler>(c);
            if (!h || !c->IsActiveAndEnabled() || c->GetGameObject()->IsPendingDestroy()) continue;
            if (drag ? h->WantsDrag() : h->WantsPress()) return c;
        }
    }
    return nullptr;
}

PointerHandler* AsHandler(const Weak<Component>& c) {
    return c ? ComponentAs<PointerHandler>(c.Get()) : nullptr;
}

// The other click listeners of the clicked object, taken before any runs: one may change the object.
void NotifyClickListeners(const Weak<Component>& press, const PointerEventData& data) {
    Component* pressed = press.Get();
    if (!pressed) return;
    std::vector<Weak<Component>> listeners;
    for (Component* c : pressed->GetGameObject()->GetComponents<Component>()) {
        auto* h = ComponentAs<PointerHandler>(c);
        if (c != pressed && h && h->WantsClick()) listeners.emplace_back(c);
    }
    for (auto& listener : listeners) {
        Component* c = listener.Get();
        if (!c || !c->IsActiveAndEnabled() || c->GetGameObject()->IsPendingDestroy()) continue;
        if (auto* h = ComponentAs<PointerHandler>(c)) h->OnPointerClick(data);
    }
}

} // namespace

void PointerDispatch::Reset() {
    _held = _dragging = _eligibleForClick = _inside = false;
    _press.Reset();
    _drag.Reset();
    _pressGraphic.Reset();
}

void PointerDispatch::Process(UiSystem& ui) {
    const Input::Pointer& pointer = Input::GetPointer();
    PointerEventData data;
    data.position = pointer.position;
    data.pressPosition = _pressPosition;
    data.delta = pointer.position - _lastPosition;
    data.pressGraphic = _pressGraphic.Get();

    // Each step sees what the one before it did: a press and its release may share a frame.
    if (pointer.pressedThisFrame) Press(ui, pointer.position, data);
    if (_held && pointer.down) Hold(pointer.position, data);
    if (_held && pointer.releasedThisFrame) Release(pointer.position, data);
    // The pointer went away without a release (input reset, focus lost): end the press, no click.
    if (!pointer.down && _held && !pointer.releasedThisFrame) Abandon(data);
}

void PointerDispatch::Press(UiSystem& ui, Vector2 position, PointerEventData& data) {
    Reset();
    Graphic* hit = UiSystem::Raycast(position);
    _held = true;
    _eligibleForClick = true;
    _inside = true;
    _pressGraphic = hit;
    _press = FindHandler(hit, false);
    _drag = FindHandler(hit, true);
    _pressPosition = _lastPosition = position;
    data.pressPosition = position;
    data.delta = {};
    data.pressGraphic = hit;
    // Pressing anywhere but the focused field ends its editing.
    if (InputField* focused = ui.FocusedField(); focused && static_cast<Component*>(focused) != _press.Get())
        ui.SetFocusedField(nullptr);
    if (PointerHandler* h = AsHandler(_press)) h->OnPointerDown(data);
    if (PointerHandler* d = AsHandler(_drag)) d->OnPotentialDrag(data);
}

void PointerDispatch::Hold(Vector2 position, const PointerEventData& data) {
    bool moved = position != _lastPosition;
    if (!_dragging && _drag) BeginDragIfFar(position, data);
    if (_dragging && moved)
        if (PointerHandler* d = AsHandler(_drag)) d->OnDrag(data);
    if (moved && _press) {
        bool inside = FindHandler(UiSystem::Raycast(position), false) == _press.Get();
        if (inside != _inside) {
            _inside = inside;
            if (PointerHandler* h = AsHandler(_press)) h->OnPointerInside(inside);
        }
    }
    _lastPosition = position;
}

void PointerDispatch::BeginDragIfFar(Vector2 position, const PointerEventData& data) {
    float travelled = Vector2::Distance(position, _pressPosition) / Canvas::ScaleFactor();
    if (travelled < UiSystem::DragThreshold) return;
    _dragging = true;
    if (PointerHandler* d = AsHandler(_drag)) d->OnBeginDrag(data);
    // A drag takes the gesture from a different press handler: no click follows.
    if (_press && _press.Get() != _drag.Get()) {
        if (PointerHandler* h = AsHandler(_press)) {
            h->OnPointerInside(false);
            h->OnPointerUp(data);
        }
        _press.Reset();
        _eligibleForClick = false;
    }
}

void PointerDispatch::Release(Vector2 position, const PointerEventData& data) {
    if (PointerHandler* h = AsHandler(_press)) {
        h->OnPointerUp(data);
        Component* under = FindHandler(UiSystem::Raycast(position), false);
        // Look the handler up again: the up listener may have destroyed it.
        if (_eligibleForClick && under && under == _press.Get())
            if (PointerHandler* again = AsHandler(_press)) {
                again->OnPointerClick(data);
                NotifyClickListeners(_press, data);
            }
    }
    if (_dragging) {
        if (PointerHandler* d = AsHandler(_drag)) {
            if (position != _lastPosition) d->OnDrag(data);
            d->OnEndDrag(data);
        }
    }
    Reset();
}

void PointerDispatch::Abandon(const PointerEventData& data) {
    if (PointerHandler* h = AsHandler(_press)) h->OnPointerUp(data);
    if (_dragging)
        if (PointerHandler* d = AsHandler(_drag)) d->OnEndDrag(data);
    Reset();
}

// Defined here, beside the dispatch they share its helpers with.
Component* UiSystem::PressHandlerOf(Graphic* graphic) {
    return FindHandler(graphic, false);
}

void UiSystem::DeliverClick(Component* pressed, const PointerEventData& data) {
    Weak<Component> press(pressed);
    if (PointerHandler* h = AsHandler(press)) {
        h->OnPointerClick(data);
        NotifyClickListeners(press, data);
    }
}

} // namespace Engine
