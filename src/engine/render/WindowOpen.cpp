// Opening the window: one path for the desktop and the browser, whose differences are the first
// place and size, and what is set up once the window shows. In the browser the window is the page's
// canvas: the page sizes it (portrait, letterboxed), SDL follows that size from then on, and it is
// drawn at CSS pixels, which keeps the software rasteriser's work in step with what a phone can afford.
#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

namespace Engine {

namespace {
struct FirstPlace {
    SDL_Rect rect;
    Uint32 flags;
};

#ifdef __EMSCRIPTEN__
constexpr const char* NoWindow = "No canvas could be used: ";
constexpr const char* NoRenderer = "The canvas has no renderer: ";

FirstPlace Place(const std::optional<WindowPlacement>& /*placement*/, int /*requestedWidth*/,
                 int /*requestedHeight*/) {
    double cssWidth = 540, cssHeight = 960;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    return {{static_cast<int>(SDL_WINDOWPOS_UNDEFINED), static_cast<int>(SDL_WINDOWPOS_UNDEFINED),
             std::max(1, static_cast<int>(cssWidth)), std::max(1, static_cast<int>(cssHeight))},
            SDL_WINDOW_RESIZABLE};
}
#else
constexpr const char* NoWindow = "No window could be opened: ";
constexpr const char* NoRenderer = "The window has no renderer: ";

// The display whose usable area the rectangle overlaps most, with that overlap's area (0: none).
int BestDisplay(const SDL_Rect& r, long& overlap) {
    int best = -1;
    overlap = 0;
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect bounds{}, common{};
        if (SDL_GetDisplayUsableBounds(i, &bounds) != 0 && SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        if (!SDL_IntersectRect(&r, &bounds, &common)) continue;
        const long area = static_cast<long>(common.w) * common.h;
        if (area > overlap) {
            overlap = area;
            best = i;
        }
    }
    return best;
}

// A kept placement as it may be used on today's displays: kept where enough of it shows to be
// grabbed, otherwise centred; never larger than the display it lands on.
SDL_Rect Fit(const WindowPlacement& p, int defaultWidth, int defaultHeight) {
    SDL_Rect r{p.x, p.y, std::max(p.width, Window::MinWidth), std::max(p.height, Window::MinHeight)};
    if (p.width <= 0 || p.height <= 0) r = {p.x, p.y, defaultWidth, defaultHeight};
    long overlap = 0;
    int display = BestDisplay(r, overlap);
    const bool visible = display >= 0 && overlap >= 100L * 60L;
    if (!visible) display = 0;
    SDL_Rect bounds{0, 0, r.w, r.h};
    if (SDL_GetDisplayUsableBounds(display, &bounds) != 0) SDL_GetDisplayBounds(display, &bounds);
    if (bounds.w > 0 && bounds.h > 0) {
        r.w = std::min(r.w, bounds.w);
        r.h = std::min(r.h, bounds.h);
    }
    if (!visible) {
        r.x = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        r.y = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
    return r;
}

// A size asked for wins; else the kept placement fitted to today's displays; else a portrait window
// of most of the desktop's height, centred.
FirstPlace Place(const std::optional<WindowPlacement>& placement, int requestedWidth, int requestedHeight) {
    SDL_DisplayMode mode{};
    int height = 960;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.h > 0)
        height = std::min(1280, static_cast<int>(mode.h * 0.85));
    const int width = height * 9 / 16;
    FirstPlace place{
        {static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), width, height},
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI};
    if (requestedWidth > 0 && requestedHeight > 0) {
        place.rect.w = requestedWidth;
        place.rect.h = requestedHeight;
    } else if (placement) {
        place.rect = Fit(*placement, width, height);
        if (placement->maximized) place.flags |= SDL_WINDOW_MAXIMIZED;
    }
    return place;
}
#endif
} // namespace

bool Window::Open(const char* title, const std::optional<WindowPlacement>& placement, int requestedWidth,
                  int requestedHeight) {
    if (_window) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Debug::LogWarning(std::string(NoWindow) + SDL_GetError());
        return false;
    }
    const FirstPlace place = Place(placement, requestedWidth, requestedHeight);
    _window = SDL_CreateWindow(title, place.rect.x, place.rect.y, place.rect.w, place.rect.h, place.flags);
    if (!_window) {
        Debug::LogWarning(std::string(NoWindow) + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    RenderSystem& render = RenderSystem::Get();
    if (!render.AttachWindow(_window)) {
        Debug::LogWarning(std::string(NoRenderer) + SDL_GetError());
        SDL_DestroyWindow(_window);
        _window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
#ifndef __EMSCRIPTEN__
    // The page owns the canvas's size and the browser its full screen; a desktop window keeps its own.
    SDL_SetWindowMinimumSize(_window, MinWidth, MinHeight);
    _windowed = {};
    RememberWindowedPlace();
    const bool sized = requestedWidth > 0 && requestedHeight > 0;
    if (!sized && placement && placement->fullscreen) SetFullscreen(true);
#endif
    render.SyncWindowSize();
    _minimized = false;
#ifndef __EMSCRIPTEN__
    // Game pads are welcome but not needed: without the subsystem the keyboard still plays.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Debug::LogWarning(std::string("Game controllers are not available: ") + SDL_GetError());
#endif
    return true;
}

} // namespace Engine
