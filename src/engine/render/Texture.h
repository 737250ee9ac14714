#pragma once
// An RGBA8 image in memory: what sprites, text labels, procedural art and video frames draw from.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class Texture {
public:
    // Larger images are refused; it also keeps the rasteriser's fixed-point coordinates in range.
    static constexpr int MaxSize = 8192;
    // A blank (transparent) texture. Sizes are clamped to [1, MaxSize].
    Texture(int width, int height);

    static std::shared_ptr<Texture> Create(int width, int height, Color fill = Color::Clear());
    // `rgba` holds width * height * 4 bytes, rows from the top, straight (not premultiplied) alpha.
    static std::shared_ptr<Texture> FromPixels(int width, int height, const uint8_t* rgba);
    // Loads a PNG (or any format the image library reads). A file that fails to load is logged and
    // answered with the placeholder, so a broken asset shows up on screen instead of crashing.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // A magenta and black checker shared by every failed load.
    static std::shared_ptr<Texture> Placeholder();
    // Art of a known size painted on first use: a picture the run never shows is never painted. The
    // painter fills `pixels` (width * height words, as Pixels()) and may be run again: once drawn,
    // only the rasteriser's copy is kept and a later read paints the straight pixels anew, so the
    // picture is held once. Writing to the pixels makes it an ordinary texture.
    using PaintFunction = std::function<void(std::vector<uint32_t>& pixels)>;
    static std::shared_ptr<Texture> Deferred(int width, int height, PaintFunction paint);
    // Pixels made already (rendered text): held like deferred art, so once drawn only the
    // rasteriser's copy is kept and a later read runs `repaint`.
    static std::shared_ptr<Texture> Repaintable(int width, int height, std::vector<uint32_t> pixels,
                                                PaintFunction repaint);
    // False while a deferred texture has not been painted for any use yet.
    bool IsPainted() const { return !_paint || !_pixels.empty() || _premultipliedVersion == _version; }

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool IsPlaceholder() const { return _placeholder; }

    // Pixels as 0xAABBGGRR words (bytes R, G, B, A in memory), rows from the top.
    const std::vector<uint32_t>& Pixels() const;
    // Write access; call MarkDirty() after changing pixels so renderers refresh their copies.
    std::vector<uint32_t>& MutablePixels();
    void MarkDirty() { ++_version; }
    uint64_t Version() const { return _version; }

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    // Replaces the whole image, resizing when needed (video frames).
    void Assign(int width, int height, const uint8_t* rgba);

    // Premultiplied 0xAARRGGBB words for the rasteriser, rebuilt lazily after a change. The copy has
    // a one-pixel border repeating the edge pixels (row stride Width() + 2), so the filter needs no
    // bounds tests, and PremultipliedRoom words past its last row. Not thread-safe: the renderer
    // prepares every texture before drawing in parallel.
    const std::vector<uint32_t>& Premultiplied() const;
    static constexpr size_t PremultipliedRoom = 8;
    // True when every pixel is fully opaque (lets the rasteriser skip blending).
    bool IsOpaque() const;

    static uint32_t Pack(Color c);
    static Color Unpack(uint32_t rgba);

private:
    struct Unpainted {};
    Texture(int width, int height, Unpainted);
    // Paints the straight pixels of a deferred texture that has none at the moment.
    void EnsureStraight() const;

    int _width;
    int _height;
    bool _placeholder = false;
    mutable std::vector<uint32_t> _pixels;
    PaintFunction _paint; // deferred art: can paint the straight pixels again
    uint64_t _version = 1;
    mutable std::vector<uint32_t> _premultiplied;
    mutable uint64_t _premultipliedVersion = 0;
    mutable bool _opaque = false;
};

// What a sprite renderer draws: a region of a texture with a pivot and a pixel density.
class Sprite {
public:
    // The whole texture, pivot at the centre.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100);
    // `rect` in texture pixels from the top-left; `pivot` normalised within the rect (0,0 bottom left).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = 100);

    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    Rect GetRect() const { return _rect; }
    Vector2 Pivot() const { return _pivot; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    // Size in world units at scale 1.
    Vector2 WorldSize() const { return {_rect.width / _pixelsPerUnit, _rect.height / _pixelsPerUnit}; }
    // The rect as normalised texture coordinates with v = 0 at the bottom (DrawCommand::uv).
    Rect UV() const;
    std::string name;

private:
    std::shared_ptr<Texture> _texture;
    Rect _rect;
    Vector2 _pivot{0.5f, 0.5f};
    float _pixelsPerUnit = 100;
};

} // namespace Engine
