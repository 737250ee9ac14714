#include "engine/render/ImageFiles.h"

#include <SDL.h>
#include <SDL_image.h>

// The browser build links its image library in: nothing to open at run time.
namespace Engine::ImageFiles {

SDL_Surface* Load(const std::string& path, std::string& error) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) error = SDL_GetError();
    return surface;
}

bool SavePng(SDL_Surface* surface, const std::string& path, std::string& error) {
    if (IMG_SavePNG(surface, path.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

} // namespace Engine::ImageFiles
