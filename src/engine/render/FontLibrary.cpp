// SDL_ttf is opened on first use, like the image library: a headless run draws no text unless it
// takes a screenshot, and linking it would map FreeType, HarfBuzz, GLib and theirs into every start.
// These are the entry points the text rasteriser calls, each forwarding to the library opened here.
// The browser build links SDL_ttf itself.
#ifndef __EMSCRIPTEN__
#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/SharedLibrary.h"

namespace {
struct Library {
    decltype(&TTF_Init) init = nullptr;
    decltype(&TTF_WasInit) wasInit = nullptr;
    decltype(&TTF_OpenFont) openFont = nullptr;
    decltype(&TTF_CloseFont) closeFont = nullptr;
    decltype(&TTF_FontLineSkip) lineSkip = nullptr;
    decltype(&TTF_SetFontWrappedAlign) setWrappedAlign = nullptr;
    decltype(&TTF_RenderUTF8_Blended) renderBlended = nullptr;
    decltype(&TTF_RenderUTF8_Blended_Wrapped) renderBlendedWrapped = nullptr;

    bool BindAll(void* handle) {
        using Engine::SharedLibrary::Bind;
        return Bind(handle, init, "TTF_Init") && Bind(handle, wasInit, "TTF_WasInit") &&
               Bind(handle, openFont, "TTF_OpenFont") && Bind(handle, closeFont, "TTF_CloseFont") &&
               Bind(handle, lineSkip, "TTF_FontLineSkip") &&
               Bind(handle, setWrappedAlign, "TTF_SetFontWrappedAlign") &&
               Bind(handle, renderBlended, "TTF_RenderUTF8_Blended") &&
               Bind(handle, renderBlendedWrapped, "TTF_RenderUTF8_Blended_Wrapped");
    }
};

Engine::SharedLibrary::OnFirstUse<Library> gLibrary("libSDL2_ttf-2.0.so.0", "font");

// Only called once a font exists, which needs the library.
const Library& Get() {
    return *gLibrary.Get();
}
} // namespace

// Fonts only exist once the library is loaded and started, so the calls that take one need no check.
extern "C" {

int TTF_Init(void) {
    const Library* ttf = gLibrary.Get();
    if (!ttf) return SDL_SetError("%s", gLibrary.Error().c_str());
    return ttf->init();
}
int TTF_WasInit(void) {
    const Library* ttf = gLibrary.Get();
    return ttf ? ttf->wasInit() : 0;
}
TTF_Font* TTF_OpenFont(const char* file, int ptsize) {
    const Library* ttf = gLibrary.Get();
    if (!ttf) {
        SDL_SetError("%s", gLibrary.Error().c_str());
        return nullptr;
    }
    return ttf->openFont(file, ptsize);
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
