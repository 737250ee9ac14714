#pragma once
// The keys and game-pad controls the game listens to, as one stream of presses and releases. The
// window turns SDL's key and controller events into it (HandleSdlEvent), tests press keys directly;
// the UI's controls system takes the presses at each frame start and asks what is held.
#include <cstdint>
#include <vector>

union SDL_Event;

namespace Engine {

enum class Key : uint8_t {
    Space,
    Return,
    Up,
    Down,
    Left,
    Right,
    A,
    D,
    Escape,
    Tab,
    M,
    // A game pad: its buttons and d-pad, and its left stick past the dead zone in each direction.
    PadA,
    PadB,
    PadStart,
    PadUp,
    PadDown,
    PadLeft,
    PadRight,
    StickUp,
    StickDown,
    StickLeft,
    StickRight,
    Count
};

struct KeyEvent {
    Key key = Key::Space;
    bool down = true;
    bool repeat = false; // the system's auto-repeat of a held key
    bool shift = false;
};

class Keyboard {
public:
    // The stick's travel (of 1) past which it counts as pushed, and back under which it is let go.
    static constexpr float StickPush = 0.5f;
    static constexpr float StickRelease = 0.35f;

    // Queue a press or release; a release of a key that is not held, or a press of one that is
    // (other than a repeat), changes nothing.
    static void Press(Key key, bool shift = false, bool repeat = false);
    static void Release(Key key);
    // The left stick's horizontal and vertical travel, -1..1 (up is positive); pushes and lets go of
    // the Stick keys as it crosses the thresholds.
    static void SetStick(float x, float y);
    static float StickX();

    static bool IsHeld(Key key);
    // The presses and releases since the last call, oldest first.
    static std::vector<KeyEvent> TakeEvents();
    // Lets go of everything (focus lost: the releases would never come).
    static void ReleaseAll();

    // Keys and game-controller buttons, axes and hot-plugs; false for any other event.
    static bool HandleSdlEvent(const SDL_Event& event);
    // Game controllers open now (plugged in and recognised).
    static int PadCount();
    // Closes every controller that was opened (the window closes).
    static void ClosePads();
};

} // namespace Engine
