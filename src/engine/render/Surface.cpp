/*
 * Holds the frame's pixels and handles sizing, clearing, reading one pixel back and saving as PNG.
 * Resize must run before there is anything to save, and WritePng borrows the frame's own memory
 * while it encodes.
 */
#include "engine/render/Surface.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/Texture.h"

namespace Engine {

void Surface::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // An unchanged size keeps the old picture; a new size starts again as opaque black.
    if (width == _width && height == _height && !_pixels.empty()) return;
    _width = width;
    _height = height;
    _pixels.assign(static_cast<size_t>(width) * height, 0xff000000u);
}

void Surface::Clear(Color color) {
    // The frame is kept opaque, whatever alpha the clear colour has.
    Color c = color.WithAlpha(1);
    uint32_t packed = 0xff000000u | (static_cast<uint32_t>(std::lround(Mathf::Clamp01(c.r) * 255)) << 16) |
                      (static_cast<uint32_t>(std::lround(Mathf::Clamp01(c.g) * 255)) << 8) |
                      static_cast<uint32_t>(std::lround(Mathf::Clamp01(c.b) * 255));
    std::fill(_pixels.begin(), _pixels.end(), packed);
}

Color Surface::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
    // Rows are stored from the top while y counts from the bottom: at height 10, y = 0 reads row
    // 9.
    uint32_t p = _pixels[static_cast<size_t>(_height - 1 - y) * _width + x];
    return {((p >> 16) & 0xff) / 255.f, ((p >> 8) & 0xff) / 255.f, (p & 0xff) / 255.f, (p >> 24) / 255.f};
}

namespace {
// 0xAARRGGBB <-> 0xAABBGGRR: the image writer takes RGBA bytes as they are, and converting a copy
// of a 1080x1920 frame would hold it twice.
void SwapRedAndBlue(uint32_t* pixels, size_t count) {
    // The swap is its own inverse, so a second run restores the pixels: 0xff112233 becomes
    // 0xff332211 and back.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        pixels[i] = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    }
}
} // namespace

bool Surface::WritePng(const std::string& path) const {
    if (_pixels.empty()) {
        Debug::LogError("Screenshot: no frame has been rendered, nothing written to '" + path + "'");
        return false;
    }
    // Written in place and put back before returning, so the frame reads the same to every caller.
    auto* pixels = const_cast<uint32_t*>(_pixels.data());
    SwapRedAndBlue(pixels, _pixels.size());
    // SDL does not copy these pixels, so the view must be finished with before they are swapped
    // back. Freeing it leaves the vector's memory alone.
    SDL_Surface* view =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, _width, _height, 32, _width * 4, SDL_PIXELFORMAT_RGBA32);
    std::string error;
    bool written = false;
    if (!view) {
        error = std::string("cannot wrap the frame: ") + SDL_GetError();
    } else {
        written = ImageFiles::SavePng(view, path, error);
        SDL_FreeSurface(view);
    }
    // Reached on success and failure alike; a return between the two swaps would leave the frame
    // with red and blue exchanged.
    SwapRedAndBlue(pixels, _pixels.size());
    if (!written) {
        Debug::LogError("Screenshot: cannot write '" + path + "': " + error);
        return false;
    }
    return true;
}

} // namespace Engine
