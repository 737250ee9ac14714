#include "engine/core/Input.h"

#include <deque>

#include "engine/core/Application.h"

namespace Engine {

namespace {
struct PointerEvent {
    bool down;
    Vector2 position;
};
Input::Pointer gPointer;
std::deque<PointerEvent> gPointerEvents;
Vector2 gPendingPosition;
bool gHasPendingMove = false;
Input::TextReceiver gTextReceiver = nullptr;
Input::KeyReceiver gKeyReceiver = nullptr;
Input::CaptureQuery gCaptureQuery = nullptr;
ProcessReset gResetInput([] { Input::Reset(); });
} // namespace

const Input::Pointer& Input::GetPointer() {
    return gPointer;
}
void Input::SetPointer(bool down, Vector2 position) {
    gPointerEvents.push_back({down, position});
}
void Input::MovePointer(Vector2 position) {
    gPendingPosition = position;
    gHasPendingMove = true;
}
void Input::BeginFrame() {
    gPointer.pressedThisFrame = false;
    gPointer.releasedThisFrame = false;
    // One transition per frame, so a press and release between two frames are both seen.
    while (!gPointerEvents.empty()) {
        PointerEvent e = gPointerEvents.front();
        if (e.down == gPointer.down) {
            gPointer.position = e.position;
            gPointerEvents.pop_front();
            continue;
        }
        gPointerEvents.pop_front();
        gPointer.down = e.down;
        gPointer.position = e.position;
        (e.down ? gPointer.pressedThisFrame : gPointer.releasedThisFrame) = true;
        break;
    }
    if (gHasPendingMove && gPointerEvents.empty()) {
        gPointer.position = gPendingPosition;
        gHasPendingMove = false;
    }
}
void Input::Reset() {
    gPointer = {};
    gPointerEvents.clear();
    gHasPendingMove = false;
    gTextReceiver = nullptr;
    gKeyReceiver = nullptr;
    gCaptureQuery = nullptr;
}

void Input::SetKeyboardReceivers(TextReceiver text, KeyReceiver key, CaptureQuery captured) {
    gTextReceiver = text;
    gKeyReceiver = key;
    gCaptureQuery = captured;
}
bool Input::KeyboardCaptured() {
    return gCaptureQuery && gCaptureQuery();
}
void Input::TypeText(std::string_view utf8) {
    if (gTextReceiver) gTextReceiver(utf8);
}
void Input::PressKey(UiKey key) {
    if (gKeyReceiver) gKeyReceiver(key);
}

} // namespace Engine
