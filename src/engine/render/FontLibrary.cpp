// SDL_ttf is opened on first use, like the image library: a headless run draws no text unless it
// takes a screenshot, and linking it would map FreeType, HarfBuzz, GLib and theirs into every start.
// These are the entry points the text rasteriser calls, each forwarding to the library opened here.
// The browser build links SDL_ttf itself.
#ifndef __EMSCRIPTEN__
#include <SDL.h>
#include <SDL_ttf.h>

#include <mutex>
#include <string>

#include "engine/core/SharedLibrary.h"

namespace {
constexpr const char* LibraryName = "libSDL2_ttf-2.0.so.0";

struct Library {
    decltype(&TTF_Init) init = nullptr;
    decltype(&TTF_WasInit) wasInit = nullptr;
    decltype(&TTF_OpenFont) openFont = nullptr;
    decltype(&TTF_CloseFont) closeFont = nullptr;
    decltype(&TTF_FontLineSkip) lineSkip = nullptr;
    decltype(&TTF_SetFontWrappedAlign) setWrappedAlign = nullptr;
    decltype(&TTF_RenderUTF8_Blended) renderBlended = nullptr;
    decltype(&TTF_RenderUTF8_Blended_Wrapped) renderBlendedWrapped = nullptr;
    std::string error;
    bool ok = false;
};

using Engine::SharedLibrary::Bind;

// Every entry point or none: a library lacking one is treated as missing.
const Library& Get() {
    static std::once_flag once;
    static Library library;
    std::call_once(once, [] {
        void* handle = Engine::SharedLibrary::Open(LibraryName, "font", library.error);
        if (!handle) return;
        Library found;
        found.ok = Bind(handle, found.init, "TTF_Init") && Bind(handle, found.wasInit, "TTF_WasInit") &&
                   Bind(handle, found.openFont, "TTF_OpenFont") &&
                   Bind(handle, found.closeFont, "TTF_CloseFont") &&
                   Bind(handle, found.lineSkip, "TTF_FontLineSkip") &&
                   Bind(handle, found.setWrappedAlign, "TTF_SetFontWrappedAlign") &&
                   Bind(handle, found.renderBlended, "TTF_RenderUTF8_Blended") &&
                   Bind(handle, found.renderBlendedWrapped, "TTF_RenderUTF8_Blended_Wrapped");
        if (found.ok)
            library = found;
        else
            library.error = std::string("the font library ") + LibraryName + " lacks an entry point it needs";
    });
    return library;
}
} // namespace

// Fonts only exist once the library is loaded and started, so the calls that take one need no check.
extern "C" {

int TTF_Init(void) {
    const Library& ttf = Get();
    if (!ttf.ok) return SDL_SetError("%s", ttf.error.c_str());
    return ttf.init();
}
int TTF_WasInit(void) {
    const Library& ttf = Get();
    return ttf.ok ? ttf.wasInit() : 0;
}
TTF_Font* TTF_OpenFont(const char* file, int ptsize) {
    const Library& ttf = Get();
    if (!ttf.ok) {
        SDL_SetError("%s", ttf.error.c_str());
        return nullptr;
    }
    return ttf.openFont(file, ptsize);
}
void TTF_CloseFont(TTF_Font* font) {
    if (font) Get().closeFont(font);
}
int TTF_FontLineSkip(const TTF_Font* font) {
    return Get().lineSkip(font);
}
void TTF_SetFontWrappedAlign(TTF_Font* font, int align) {
    Get().setWrappedAlign(font, align);
}
SDL_Surface* TTF_RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color fg) {
    return Get().renderBlended(font, text, fg);
}
SDL_Surface* TTF_RenderUTF8_Blended_Wrapped(TTF_Font* font, const char* text, SDL_Color fg,
                                            Uint32 wrapLength) {
    return Get().renderBlendedWrapped(font, text, fg, wrapLength);
}

} // extern "C"
#endif
