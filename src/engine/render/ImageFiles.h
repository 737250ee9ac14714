#pragma once

#include <string>

struct SDL_Surface;

namespace Engine::ImageFiles {
// Reads an image file of any format the image library knows; null with the reason in `error`.
SDL_Surface* Load(const std::string& path, std::string& error);
// Writes `surface` as a PNG file; false with the reason in `error`.
bool SavePng(SDL_Surface* surface, const std::string& path, std::string& error);
} // namespace Engine::ImageFiles
