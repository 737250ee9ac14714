#pragma once
// The game's desktop window: opens it with the renderer attached, and turns the window system's
// events into the runtime's pause and focus calls, pointer, touch, key and game-pad input.
// F11 and Alt+Enter switch it between a window and the whole screen.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Runtime.h"

struct SDL_Window;

union SDL_Event;

namespace Engine {

// Where the window stood and how large it was when not filling the screen, in window points.
struct WindowPlacement {
    int x = 0, y = 0;
    int width = 0, height = 0;
    bool maximized = false;
    bool fullscreen = false;
};

class Window {
public:
    // Who hears the keys and pads (engine/input's Keyboard, hooked up by the UI), so the window
    // needs nothing of the layers that read them.
    struct InputSink {
        bool (*handleEvent)(const ::SDL_Event& event) = nullptr;
        void (*releaseAll)() = nullptr;
        void (*closePads)() = nullptr;
    };
    static void SetInputSink(InputSink sink);

    // The smallest window a placement may ask for: below this the screens are unreadable.
    static constexpr int MinWidth = 240;
    static constexpr int MinHeight = 320;

    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() { Close(); }

    // A portrait window of at most 85% of the desktop's height (1280 at most), or where `placement`
    // says when it fits on a display (else its size, centred, shrunk to the display); a requested
    // size opens a centred window of that size instead. Answers false, with a warning in the log,
    // when no window or renderer can be had.
    bool Open(const char* title, const std::optional<WindowPlacement>& placement = std::nullopt,
              int requestedWidth = 0, int requestedHeight = 0);
    // Whether a window would reach a screen: false where the video library would fall back to its
    // invisible offscreen driver (no display server), unless SDL_VIDEODRIVER asked for that.
    static bool DisplayAvailable();
    void Close();
    bool IsOpen() const { return _window != nullptr; }

    // Handles every pending event. A closed window asks the application to quit.
    void PumpEvents(Runtime& runtime);
    // Minimised windows pause the game and are drawn seldom.
    bool Minimized() const { return _minimized; }

    // The window's icon from straight-alpha RGBA bytes, rows top first.
    void SetIcon(int width, int height, const std::vector<uint8_t>& rgba);
    void SetFullscreen(bool fullscreen);
    bool Fullscreen() const;
    // Where it stands now; the size and place it had before filling the screen or being maximised.
    WindowPlacement Placement() const;

private:
    Vector2 ToScreen(int x, int y) const;
    void RememberWindowedPlace();
    // Parts of PumpEvents.
    void OnWindowEvent(Runtime& runtime, const SDL_Event& e);
    void OnKeyDown(const SDL_Event& e);

    SDL_Window* _window = nullptr;
    bool _minimized = false;
    WindowPlacement _windowed; // the last place and size as a plain window
};

} // namespace Engine
