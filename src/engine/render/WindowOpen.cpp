// Opening the desktop window; the browser's canvas opens in WindowOpen.web.cpp.
#include <SDL.h>
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

namespace Engine {

bool Window::Open(const char* title, int requestedWidth, int requestedHeight) {
    if (_window) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Debug::LogWarning(std::string("No window could be opened: ") + SDL_GetError());
        return false;
    }
    SDL_DisplayMode mode{};
    int height = 960;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.h > 0)
        height = std::min(1280, static_cast<int>(mode.h * 0.85));
    int width = height * 9 / 16;
    if (requestedWidth > 0 && requestedHeight > 0) {
        width = requestedWidth;
        height = requestedHeight;
    }
    _window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        Debug::LogWarning(std::string("No window could be opened: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    RenderSystem& render = RenderSystem::Get();
    if (!render.AttachWindow(_window)) {
        Debug::LogWarning(std::string("The window has no renderer: ") + SDL_GetError());
        SDL_DestroyWindow(_window);
        _window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    render.SyncWindowSize();
    _minimized = false;
    return true;
}

} // namespace Engine
