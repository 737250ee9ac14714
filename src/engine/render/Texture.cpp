/*
 * Keeps images as straight RGBA words and builds from them, on demand, the premultiplied copy that
 * the row kernels read; sprites are rectangles cut from these images. Pixels come from a file, a
 * caller's buffer, a fill colour or a paint function run on the first read. SetPixel and Assign
 * raise a version number, and the premultiplied copy is rebuilt once it falls behind. After that
 * rebuild a texture that can repaint itself gives up its straight pixels until the next read.
 */
#include "engine/render/Texture.h"

#include <SDL.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/ImageFiles.h"

namespace Engine {
namespace {
// Rounds to the nearest step instead of truncating: 0.5 becomes 127.5 and is stored as 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.f));
}
} // namespace

Texture::Texture(int width, int height)
    : _width(std::clamp(width, 1, MaxSize)), _height(std::clamp(height, 1, MaxSize)),
      _pixels(static_cast<size_t>(_width) * _height, 0u) {}

// Leaves _pixels empty on purpose: empty pixels together with a paint function are what
// EnsureStraight takes as "not painted yet".
Texture::Texture(int width, int height, Unpainted)
    : _width(std::clamp(width, 1, MaxSize)), _height(std::clamp(height, 1, MaxSize)) {}

std::shared_ptr<Texture> Texture::Deferred(int width, int height, PaintFunction paint) {
    if (!paint) return Create(width, height);
    std::shared_ptr<Texture> t(new Texture(width, height, Unpainted{}));
    t->_paint = std::move(paint);
    return t;
}

std::shared_ptr<Texture> Texture::Repaintable(int width, int height, std::vector<uint32_t> pixels,
                                              PaintFunction repaint) {
    auto t = Deferred(width, height, std::move(repaint));
    // The size is the clamped one, so the buffer is fitted to it before any read indexes by _width
    // and _height.
    pixels.resize(static_cast<size_t>(t->_width) * t->_height, 0u);
    t->_pixels = std::move(pixels);
    return t;
}

void Texture::EnsureStraight() const {
    if (!_pixels.empty() || !_paint) return;
    // The painter receives a zeroed buffer of full size; the label painter compares its result
    // with that size before handing it over.
    _pixels.assign(static_cast<size_t>(_width) * _height, 0u);
    _paint(_pixels);
    // A painter that gives back the wrong amount must not leave reads past the end.
    _pixels.resize(static_cast<size_t>(_width) * _height, 0u);
}

const std::vector<uint32_t>& Texture::Pixels() const {
    EnsureStraight();
    return _pixels;
}

std::vector<uint32_t>& Texture::MutablePixels() {
    EnsureStraight();
    // The painter goes once its pixels exist: a later repaint would lose the caller's edits, and
    // Premultiplied would drop the buffer. Writing through the reference does not raise the
    // version, so callers mark the change themselves.
    _paint = nullptr;
    return _pixels;
}

std::shared_ptr<Texture> Texture::Create(int width, int height, Color fill) {
    auto t = std::make_shared<Texture>(width, height);
    std::fill(t->_pixels.begin(), t->_pixels.end(), Pack(fill));
    return t;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const uint8_t* rgba) {
    auto t = std::make_shared<Texture>(width, height);
    // Null data or a size Assign refuses leaves the transparent texture made above, with its sides
    // clamped.
    if (rgba && width > 0 && height > 0) t->Assign(width, height, rgba);
    return t;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    std::string error;
    SDL_Surface* loaded = ImageFiles::Load(path, error);
    if (!loaded) {
        Debug::LogError("Texture: cannot load image '" + path + "': " + error);
        return Placeholder();
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Debug::LogError("Texture: cannot convert image '" + path + "': " + SDL_GetError());
        return Placeholder();
    }
    // Checked before the texture is made, because the constructor would clamp the size and the row
    // copies below would then run past its pixels.
    if (rgba->w > MaxSize || rgba->h > MaxSize) {
        Debug::LogError("Texture: image '" + path + "' is larger than " + std::to_string(MaxSize) +
                        " pixels");
        SDL_FreeSurface(rgba);
        return Placeholder();
    }
    auto t = std::make_shared<Texture>(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row, since a surface's pitch may be wider than its w * 4 bytes of pixels.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(t->_pixels.data() + static_cast<size_t>(y) * rgba->w,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return t;
}

std::shared_ptr<Texture> Texture::Placeholder() {
    // Built once and shared by every failed load, so an edit to it shows everywhere. Squares are 4
    // pixels wide: (0, 0) is black, (4, 0) magenta.
    static std::shared_ptr<Texture> placeholder = [] {
        auto t = std::make_shared<Texture>(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                t->SetPixel(x, y, ((x / 4 + y / 4) % 2) ? Color(1, 0, 1, 1) : Color(0, 0, 0, 1));
        t->_placeholder = true;
        return t;
    }();
    return placeholder;
}

// Red sits in the lowest byte and alpha in the highest, so opaque red is 0xff0000ff.
uint32_t Texture::Pack(Color c) {
    return static_cast<uint32_t>(ToByte(c.r)) | (static_cast<uint32_t>(ToByte(c.g)) << 8) |
           (static_cast<uint32_t>(ToByte(c.b)) << 16) | (static_cast<uint32_t>(ToByte(c.a)) << 24);
}

Color Texture::Unpack(uint32_t p) {
    return {(p & 0xff) / 255.f, ((p >> 8) & 0xff) / 255.f, ((p >> 16) & 0xff) / 255.f, (p >> 24) / 255.f};
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
    return Unpack(Pixels()[static_cast<size_t>(y) * _width + x]);
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    MutablePixels()[static_cast<size_t>(y) * _width + x] = Pack(c);
    ++_version;
}

void Texture::Assign(int width, int height, const uint8_t* rgba) {
    if (width < 1 || height < 1 || width > MaxSize || height > MaxSize || !rgba) return;
    // An old painter would otherwise bring back the previous picture, at the previous size.
    _paint = nullptr;
    _width = width;
    _height = height;
    _pixels.resize(static_cast<size_t>(width) * height);
    std::memcpy(_pixels.data(), rgba, _pixels.size() * 4);
    ++_version;
}

const std::vector<uint32_t>& Texture::Premultiplied() const {
    // One texel of border on each side repeats the nearest edge texel, through the clamps below: a
    // 4x4 image becomes 6x6, with image texel (0, 0) at (1, 1).
    const int pw = _width + 2, ph = _height + 2;
    // Eight words of room past the image: the row kernels read whole groups of texels.
    const size_t size = static_cast<size_t>(pw) * ph + PremultipliedRoom;
    if (_premultipliedVersion == _version && _premultiplied.size() == size) return _premultiplied;
    // Deferred art keeps no straight copy once drawn: it can paint one again when asked.
    const bool transient = _paint != nullptr;
    EnsureStraight();
    _premultiplied.resize(size);
    bool opaque = true;
    for (int y = 0; y < ph; ++y) {
        const int sy = std::clamp(y - 1, 0, _height - 1);
        const uint32_t* src = _pixels.data() + static_cast<size_t>(sy) * _width;
        uint32_t* dst = _premultiplied.data() + static_cast<size_t>(y) * pw;
        for (int x = 0; x < pw; ++x) {
            uint32_t p = src[std::clamp(x - 1, 0, _width - 1)];
            uint32_t a = p >> 24;
            uint32_t r = p & 0xff, g = (p >> 8) & 0xff, b = (p >> 16) & 0xff;
            if (a != 255) {
                opaque = false;
                // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. The
                // words also change order here, red moving up to bits 16-23 to match the frame's
                // 0xAARRGGBB.
                r = (r * a + 127) / 255;
                g = (g * a + 127) / 255;
                b = (b * a + 127) / 255;
            }
            dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    _opaque = opaque;
    _premultipliedVersion = _version;
    // Swapping with an empty vector releases the memory, which clear() would not. A reference
    // taken earlier from Pixels() is empty after this.
    if (transient) std::vector<uint32_t>().swap(_pixels);
    return _premultiplied;
}

bool Texture::IsOpaque() const {
    // The flag is worked out during the premultiply pass, so that must be current first; on a
    // deferred texture this can run the painter.
    Premultiplied();
    return _opaque;
}

// ---- Sprite ----------------------------------------------------------------------------------

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    if (!texture) texture = Texture::Placeholder();
    // Read before the move below empties the pointer.
    Rect full{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    return Create(std::move(texture), full, {0.5f, 0.5f}, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    if (!texture) texture = Texture::Placeholder();
    s->_texture = std::move(texture);
    s->_rect = rect;
    s->_pivot = pivot;
    s->_pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.f;
    return s;
}

// For a 100x50 texture, the rect {0, 0, 50, 10} gives y = 1 - 10/50 = 0.8 and height 0.2, the top
// fifth.
Rect Sprite::UV() const {
    float w = static_cast<float>(_texture->Width()), h = static_cast<float>(_texture->Height());
    // Rect rows count from the top; uv rows from the bottom.
    return {_rect.x / w, 1.f - (_rect.y + _rect.height) / h, _rect.width / w, _rect.height / h};
}

} // namespace Engine
