#include "engine/render/Window.h"

#include <SDL.h>
#include <algorithm>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiInput.h"

namespace Engine {

bool Window::DisplayAvailable() {
#ifdef __EMSCRIPTEN__
    return true; // the page's canvas
#else
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool named = asked && *asked;
    // Nothing to connect to: say so without the video library's own probes and their stray lines.
    if (!named && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible =
        driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    const bool real = driver && (!invisible || (named && SDL_strcasecmp(asked, driver) == 0));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
#endif
}

void Window::Close() {
    if (!_window) return;
    RenderSystem::Get().DetachWindow();
    SDL_DestroyWindow(_window);
    _window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vector2 Window::ToScreen(int x, int y) const {
    // Window points to drawable pixels, origin moved to the bottom left.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    const int dw = Screen::Width(), dh = Screen::Height();
    const float sx = static_cast<float>(dw) / std::max(1, ww), sy = static_cast<float>(dh) / std::max(1, wh);
    return {x * sx, Screen::Height() - y * sy};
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
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                runtime.NotifyFocus(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                runtime.NotifyFocus(false);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                if (!_minimized) runtime.NotifyPause(true);
                _minimized = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                if (_minimized) runtime.NotifyPause(false);
                _minimized = false;
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                RenderSystem::Get().SyncWindowSize();
                break;
            default:
                break;
            }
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
            UiInput::TypeText(e.text.text);
            break;
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
            case SDLK_BACKSPACE:
                UiInput::PressKey(UiKey::Backspace);
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                UiInput::PressKey(UiKey::Return);
                break;
            case SDLK_ESCAPE:
                UiInput::PressKey(UiKey::Escape);
                break;
            default:
                break;
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const Vector2 p{e.tfinger.x * Screen::Width(), (1 - e.tfinger.y) * Screen::Height()};
            if (e.type == SDL_FINGERMOTION)
                Input::MovePointer(p);
            else
                Input::SetPointer(e.type == SDL_FINGERDOWN, p);
            break;
        }
        default:
            break;
        }
    }
}

} // namespace Engine
