#include "engine/render/ImageFiles.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/SharedLibrary.h"

namespace Engine::ImageFiles {
namespace {
// The image library and the dozen codec libraries it needs are opened on first use: a run reads and
// writes no image unless it takes a screenshot, so its start-up does not map them.
struct Library {
    decltype(&IMG_Load) load = nullptr;
    decltype(&IMG_SavePNG) savePng = nullptr;

    bool BindAll(void* handle) {
        return SharedLibrary::Bind(handle, load, "IMG_Load") &&
               SharedLibrary::Bind(handle, savePng, "IMG_SavePNG");
    }
};

SharedLibrary::OnFirstUse<Library> gLibrary("libSDL2_image-2.0.so.0", "image");
} // namespace

SDL_Surface* Load(const std::string& path, std::string& error) {
    const Library* library = gLibrary.Get();
    if (!library) {
        error = gLibrary.Error();
        return nullptr;
    }
    SDL_Surface* surface = library->load(path.c_str());
    if (!surface) error = SDL_GetError();
    return surface;
}

bool SavePng(SDL_Surface* surface, const std::string& path, std::string& error) {
    const Library* library = gLibrary.Get();
    if (!library) {
        error = gLibrary.Error();
        return false;
    }
    if (library->savePng(surface, path.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

} // namespace Engine::ImageFiles
