#include "engine/render/ImageFiles.h"

#include <SDL.h>
#include <SDL_image.h>

#include <mutex>

#include "engine/core/SharedLibrary.h"

namespace Engine::ImageFiles {
namespace {
// The image library and the dozen codec libraries it needs are opened on first use: a run reads and
// writes no image unless it takes a screenshot, so its start-up does not map them.
constexpr const char* LibraryName = "libSDL2_image-2.0.so.0";

struct Library {
    decltype(&IMG_Load) load = nullptr;
    decltype(&IMG_SavePNG) savePng = nullptr;
    std::string error;
};

const Library& Get() {
    static std::once_flag once;
    static Library library;
    std::call_once(once, [] {
        void* handle = SharedLibrary::Open(LibraryName, "image", library.error);
        if (!handle) return;
        const bool bound = SharedLibrary::Bind(handle, library.load, "IMG_Load") &&
                           SharedLibrary::Bind(handle, library.savePng, "IMG_SavePNG");
        if (!bound)
            library.error =
                std::string("the image library ") + LibraryName + " lacks IMG_Load or IMG_SavePNG";
    });
    return library;
}
} // namespace

SDL_Surface* Load(const std::string& path, std::string& error) {
    const Library& library = Get();
    if (!library.load) {
        error = library.error;
        return nullptr;
    }
    SDL_Surface* surface = library.load(path.c_str());
    if (!surface) error = SDL_GetError();
    return surface;
}

bool SavePng(SDL_Surface* surface, const std::string& path, std::string& error) {
    const Library& library = Get();
    if (!library.savePng) {
        error = library.error;
        return false;
    }
    if (library.savePng(surface, path.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

} // namespace Engine::ImageFiles
