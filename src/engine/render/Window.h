#pragma once
// The game's desktop window: opens it with the renderer attached, and turns the window system's
// events into the runtime's pause and focus calls, pointer, touch and key input.
#include "engine/core/Runtime.h"

struct SDL_Window;

namespace Engine {

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() { Close(); }

    // A portrait window of at most 85% of the desktop's height (1280 at most). Answers false, with a
    // warning in the log, when no window or renderer can be had.
    bool Open(const char* title);
    // Whether a window would reach a screen: false where the video library would fall back to its
    // invisible offscreen driver (no display server), unless SDL_VIDEODRIVER asked for that.
    static bool DisplayAvailable();
    void Close();
    bool IsOpen() const { return _window != nullptr; }

    // Handles every pending event. A closed window asks the application to quit.
    void PumpEvents(Runtime& runtime);
    // Minimised windows pause the game and are drawn seldom.
    bool Minimized() const { return _minimized; }

private:
    Vector2 ToScreen(int x, int y) const;

    SDL_Window* _window = nullptr;
    bool _minimized = false;
};

} // namespace Engine
