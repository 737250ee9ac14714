#pragma once
#include <string_view>

#include "engine/core/Math.h"

namespace Engine {

// The editing keys a text field takes.
enum class UiKey { Backspace, Return, Escape };

// Raw pointer state: mouse and touch as one finger, in screen pixels with the origin at the bottom
// left (y grows upwards), the convention of every screen point in the engine.
class Input {
public:
    struct Pointer {
        bool down = false;
        bool pressedThisFrame = false;
        bool releasedThisFrame = false;
        Vector2 position;
    };
    static const Pointer& GetPointer();
    // Drivers and tests feed the pointer; the change takes effect at the next frame start.
    static void SetPointer(bool down, Vector2 position);
    static void MovePointer(Vector2 position);
    // Called by the runtime at the frame start to latch pressed/released flags.
    static void BeginFrame();
    static void Reset();

    // Keyboard text entry: the window driver forwards typed text and editing keys at once to the
    // receivers the UI installs (its focused input field); without receivers they are dropped.
    using TextReceiver = void (*)(std::string_view utf8);
    using KeyReceiver = void (*)(UiKey key);
    // Whether a receiver is editing now (so the keys are its, not the game's).
    using CaptureQuery = bool (*)();
    static void SetKeyboardReceivers(TextReceiver text, KeyReceiver key, CaptureQuery captured = nullptr);
    static bool KeyboardCaptured();
    static void TypeText(std::string_view utf8);
    static void PressKey(UiKey key);
};

} // namespace Engine
