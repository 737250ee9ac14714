#pragma once
// What the UI's pointer dispatch hands to widgets: the event data and the handler interface a
// component implements to take presses, clicks or drags.
#include <exception>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace Engine {

class Graphic;

struct PointerEventData {
    Vector2 position;                // screen pixels, origin at the bottom left
    Vector2 pressPosition;           // where the press began
    Vector2 delta;                   // screen pixels moved since the previous event
    Graphic* pressGraphic = nullptr; // the raycast target the press began on (may be gone later)
};

// Implemented by components next to a Graphic (or above one). The dispatcher walks up from the hit
// graphic to the first enabled handler that wants presses, and separately to the first that wants
// drags, so a button inside a scroll view gets the tap and the scroll view the drag.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool WantsPress() const { return false; }
    virtual bool WantsDrag() const { return false; }
    // Also told of clicks on the press handler's own object, beside that handler (a click sound).
    virtual bool WantsClick() const { return false; }

    virtual void OnPointerDown(const PointerEventData& /*data*/) {}
    virtual void OnPointerUp(const PointerEventData& /*data*/) {}
    // A release over the same handler the press began on, without a drag in between.
    virtual void OnPointerClick(const PointerEventData& /*data*/) {}
    // While held: whether the pointer is still over the pressed handler.
    virtual void OnPointerInside(bool /*inside*/) {}

    // The press that may turn into a drag has begun (a scroll view stops gliding here).
    virtual void OnPotentialDrag(const PointerEventData& /*data*/) {}
    virtual void OnBeginDrag(const PointerEventData& /*data*/) {}
    virtual void OnDrag(const PointerEventData& /*data*/) {}
    virtual void OnEndDrag(const PointerEventData& /*data*/) {}
};

// Prefix of the log line written when a widget's listener throws.
inline constexpr const char* UiListenerLogPrefix = "UI listener";

// Runs a widget's event so that a throwing listener is logged and the pointer dispatch goes on.
template <typename... Args> void InvokeGuarded(Event<Args...>& event, std::string_view owner, Args... args) {
    try {
        event.InvokeLogged(std::string(UiListenerLogPrefix) + " (" + std::string(owner) + ")", args...);
    } catch (const std::exception& e) {
        Debug::LogException(e, std::string(UiListenerLogPrefix) + " (" + std::string(owner) + ")");
    } catch (...) {
        Debug::LogExceptionText(std::string(UiListenerLogPrefix) + " (" + std::string(owner) +
                                ") threw a non-standard exception");
    }
}

} // namespace Engine
