/*
 * Collects pointer changes as they arrive and applies them to the visible pointer at the frame
 * start, while keyboard input goes straight through to installed callbacks. Presses and releases
 * are queued in order with their positions; plain moves overwrite one pending position. The
 * frame-start step drains both, letting through at most one button change per frame. All of it
 * sits in one state object fetched through the runtime.
 */
#include "engine/core/Input.h"

#include <deque>

#include "engine/core/Runtime.h"

namespace Engine {

namespace {
struct PointerEvent {
    bool down;
    Vector2 position;
};
// The runtime's pointer and what its UI takes the keyboard with.
struct InputState : RuntimeState {
    Input::Pointer pointer;
    std::deque<PointerEvent> events;
    Vector2 pendingPosition;
    bool hasPendingMove = false;
    Input::TextReceiver textReceiver = nullptr;
    Input::KeyReceiver keyReceiver = nullptr;
    Input::CaptureQuery captureQuery = nullptr;
};
InputState& S() {
    return Runtime::State<InputState>();
}
} // namespace

const Input::Pointer& Input::GetPointer() {
    return S().pointer;
}
void Input::SetPointer(bool down, Vector2 position) {
    S().events.push_back({down, position});
}
void Input::MovePointer(Vector2 position) {
    InputState& s = S();
    s.pendingPosition = position;
    s.hasPendingMove = true;
}
void Input::BeginFrame() {
    InputState& s = S();
    Input::Pointer& pointer = s.pointer;
    pointer.pressedThisFrame = false;
    pointer.releasedThisFrame = false;
    // One transition per frame, so a press and release between two frames are both seen.
    while (!s.events.empty()) {
        PointerEvent e = s.events.front();
        // An event that leaves the button as it is, such as a second down while already down, just
        // moves the pointer, and the loop goes on to the next event.
        if (e.down == pointer.down) {
            pointer.position = e.position;
            s.events.pop_front();
            continue;
        }
        s.events.pop_front();
        pointer.down = e.down;
        pointer.position = e.position;
        (e.down ? pointer.pressedThisFrame : pointer.releasedThisFrame) = true;
        break;
    }
    // A pending move waits until no button change is queued, so the pointer does not run ahead of
    // a press or release still to be delivered.
    if (s.hasPendingMove && s.events.empty()) {
        pointer.position = s.pendingPosition;
        s.hasPendingMove = false;
    }
}
void Input::Reset() {
    // This drops the keyboard receivers too, so typed text and keys go nowhere until they are
    // installed again.
    S() = InputState{};
}

void Input::SetKeyboardReceivers(TextReceiver text, KeyReceiver key, CaptureQuery captured) {
    InputState& s = S();
    s.textReceiver = text;
    s.keyReceiver = key;
    s.captureQuery = captured;
}
bool Input::KeyboardCaptured() {
    const InputState& s = S();
    return s.captureQuery && s.captureQuery();
}
void Input::TypeText(std::string_view utf8) {
    if (auto receiver = S().textReceiver) receiver(utf8);
}
void Input::PressKey(UiKey key) {
    if (auto receiver = S().keyReceiver) receiver(key);
}

} // namespace Engine
