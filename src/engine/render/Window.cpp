/*
 * Drains SDL's event queue and hands on what it knows: pointer and text to Input, keys and pads to
 * a shared sink, focus and pause to the runtime, size changes to the renderer. Mouse and finger
 * places are first turned into drawable pixels counted from the bottom left. The plain window's
 * place is refreshed on moves, on resizes and before filling the screen, and Placement joins it
 * with the window's live flags.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <algorithm>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

namespace {
// One sink for the whole process, not one per window. Its pointers may be null, so each is tested
// before a call.
Window::InputSink gInputSink;

bool IsFullscreenKey(const SDL_KeyboardEvent& key) {
    // Holding the key sends repeats; counting them would flip the window back and forth.
    if (key.repeat) return false;
    if (key.keysym.sym == SDLK_F11) return true;
    return (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT);
}
// A finger's place comes as a fraction of the window, top down.
void FeedFinger(const SDL_Event& e) {
    // With a 400 by 800 screen, a touch at (0.5, 0.25) becomes (200, 600).
    const Vector2 p{e.tfinger.x * Screen::Width(), (1 - e.tfinger.y) * Screen::Height()};
    if (e.type == SDL_FINGERMOTION)
        Input::MovePointer(p);
    else
        Input::SetPointer(e.type == SDL_FINGERDOWN, p);
}
} // namespace

void Window::SetInputSink(InputSink sink) {
    gInputSink = sink;
}

bool Window::DisplayAvailable() {
#ifdef __EMSCRIPTEN__
    return true; // the page's canvas
#else
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty counts as not asked for.
    const bool named = asked && *asked;
    // Nothing to connect to: say so without the video library's own probes and their stray lines.
    if (!named && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) return false;
    // SDL counts subsystem starts, so this probe and its matching quit leave a window that is
    // already open undisturbed.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible =
        driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    // An invisible driver counts only when asked for by name, in any letter case: "offscreen"
    // chosen by SDL itself gives false, SDL_VIDEODRIVER=Offscreen gives true. This is worked out
    // before the quit, after which SDL may report no driver.
    const bool real = driver && (!invisible || (named && SDL_strcasecmp(asked, driver) == 0));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
#endif
}

void Window::Close() {
    if (!_window) return;
    // Order matters: pads are closed while their subsystem still runs, and the renderer lets go
    // before its window is destroyed.
    if (gInputSink.closePads) gInputSink.closePads();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    RenderSystem::Get().DetachWindow();
    SDL_DestroyWindow(_window);
    _window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vector2 Window::ToScreen(int x, int y) const {
    // Window points to drawable pixels, origin moved to the bottom left.
    int ww = 1, wh = 1;
    // On a 400 by 800 point window with 800 by 1600 pixels, the scale is 2 and a click at (100,
    // 200) becomes (200, 1200). The max below keeps a zero size from dividing.
    SDL_GetWindowSize(_window, &ww, &wh);
    const int dw = Screen::Width(), dh = Screen::Height();
    const float sx = static_cast<float>(dw) / std::max(1, ww), sy = static_cast<float>(dh) / std::max(1, wh);
    return {x * sx, Screen::Height() - y * sy};
}

void Window::SetIcon(int width, int height, const std::vector<uint8_t>& rgba) {
    if (!_window || width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4)
        return;
    // The surface borrows the caller's bytes, hence the cast. SDL keeps its own copy of the icon,
    // so both are needed only during this call.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width,
                                                              height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(_window, surface);
    SDL_FreeSurface(surface);
}

bool Window::Fullscreen() const {
    // The desktop full-screen flag contains this bit, so one test covers both kinds.
    return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetFullscreen(bool fullscreen) {
    if (!_window || fullscreen == Fullscreen()) return;
    // Must come before the switch: once the window fills the screen, RememberWindowedPlace refuses
    // to record.
    if (fullscreen) RememberWindowedPlace();
    if (SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Debug::LogWarning(std::string("The window could not change to or from full screen: ") +
                          SDL_GetError());
    RenderSystem::Get().SyncWindowSize();
}

void Window::RememberWindowedPlace() {
    if (!_window) return;
    const Uint32 flags = SDL_GetWindowFlags(_window);
    // These states would overwrite the plain window's place with the display's size or a hidden
    // position.
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    SDL_GetWindowPosition(_window, &_windowed.x, &_windowed.y);
    SDL_GetWindowSize(_window, &_windowed.width, &_windowed.height);
    // The position reads as the inside's, while a new window is placed by its frame's corner: kept
    // by the frame, the window opens where it was left instead of creeping by a title bar a run.
    int top = 0, left = 0;
    // An inside at (108, 130) with an 8 point left border and a 30 point title bar is stored as
    // (100, 100). Without border sizes the inside's position stays.
    if (SDL_GetWindowBordersSize(_window, &top, &left, nullptr, nullptr) == 0) {
        _windowed.x -= left;
        _windowed.y -= top;
    }
}

WindowPlacement Window::Placement() const {
    WindowPlacement p = _windowed;
    // After Close this still answers with the last remembered place, with both flags false.
    if (!_window) return p;
    const Uint32 flags = SDL_GetWindowFlags(_window);
    p.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    p.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    return p;
}

void Window::PumpEvents(Runtime& runtime) {
    if (!_window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            Application::Quit();
            break;
        case SDL_WINDOWEVENT:
            OnWindowEvent(runtime, e);
            break;
        // Touch screens also send synthetic mouse events; the finger events below stand for them.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                Input::SetPointer(e.type == SDL_MOUSEBUTTONDOWN, ToScreen(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) Input::MovePointer(ToScreen(e.motion.x, e.motion.y));
            break;
        case SDL_TEXTINPUT:
            Input::TypeText(e.text.text);
            break;
        case SDL_KEYDOWN:
            OnKeyDown(e);
            break;
        // Releases skip OnKeyDown, so a key pressed before a field took the keyboard is still let
        // go.
        case SDL_KEYUP:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            if (gInputSink.handleEvent) gInputSink.handleEvent(e);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            FeedFinger(e);
            break;
        default:
            break;
        }
    }
}

void Window::OnWindowEvent(Runtime& runtime, const SDL_Event& e) {
    switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        runtime.NotifyFocus(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Keys let go elsewhere are never reported here.
        if (gInputSink.releaseAll) gInputSink.releaseAll();
        runtime.NotifyFocus(false);
        break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_RESIZED:
        RememberWindowedPlace();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // The flag pairs the calls: a resume follows only an earlier pause, so the event for a
        // window first shown sends none.
        if (!_minimized) runtime.NotifyPause(true);
        _minimized = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        if (_minimized) runtime.NotifyPause(false);
        _minimized = false;
        break;
    // SDL sends this for size changes made by the program too, while RESIZED reports only outside
    // ones.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        RenderSystem::Get().SyncWindowSize();
        RememberWindowedPlace();
        break;
    default:
        break;
    }
}

void Window::OnKeyDown(const SDL_Event& e) {
    // Tested before the capture, so Alt+Enter switches the screen even during editing and never
    // reaches the field as Return.
    if (IsFullscreenKey(e.key)) {
        SetFullscreen(!Fullscreen());
        return;
    }
    // An input field being edited takes the keys it knows; everything else plays.
    if (Input::KeyboardCaptured()) {
        // Typed characters arrive separately as SDL_TEXTINPUT; other keys are dropped here so that
        // typing does not also play.
        switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE:
            Input::PressKey(UiKey::Backspace);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            Input::PressKey(UiKey::Return);
            break;
        case SDLK_ESCAPE:
            Input::PressKey(UiKey::Escape);
            break;
        default:
            break;
        }
        return;
    }
    if (gInputSink.handleEvent) gInputSink.handleEvent(e);
}

} // namespace Engine
