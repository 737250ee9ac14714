// The browser's window is the page's canvas: the page sizes it (portrait, letterboxed), SDL follows
// that size from then on, and it is drawn at CSS pixels, which keeps the software rasteriser's work
// in step with what a phone can afford.
#include <SDL.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

namespace Engine {

bool Window::Open(const char* title, const std::optional<WindowPlacement>& /*placement*/,
                  int /*requestedWidth*/, int /*requestedHeight*/) {
    if (_window) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Debug::LogWarning(std::string("No canvas could be used: ") + SDL_GetError());
        return false;
    }
    double cssWidth = 540, cssHeight = 960;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    _window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               std::max(1, static_cast<int>(cssWidth)),
                               std::max(1, static_cast<int>(cssHeight)), SDL_WINDOW_RESIZABLE);
    if (!_window) {
        Debug::LogWarning(std::string("No canvas could be used: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    RenderSystem& render = RenderSystem::Get();
    if (!render.AttachWindow(_window)) {
        Debug::LogWarning(std::string("The canvas has no renderer: ") + SDL_GetError());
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
