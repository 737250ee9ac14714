/*
 * Paints textures from distance functions or per-pixel formulas and shares them through a cache
 * held in the runtime's state. The shape methods clamp their sizes, build a key from the
 * parameters and hand Cached a function that runs only on a miss. RoundedRect and Circle return
 * deferred textures whose pixels are filled by a later callback, while the others paint during the
 * call. Anything that changes the picture has to be in the key, or different requests would share
 * one texture.
 */
#include "engine/render/ProceduralArt.h"

#include <cstdio>
#include <map>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/Texture.h"

namespace Engine {
namespace {

// Limit per side in pixels; at 2048 x 2048 the 32-bit pixels take 16 MiB.
constexpr int kMaxArtSize = 2048;

// The art the runtime has painted, by its key: a new runtime paints afresh, as a new start would.
struct PaintedArt : RuntimeState {
    // The map is one owner among several: a texture handed out outlives its entry for as long as a
    // caller holds it.
    std::map<std::string, std::shared_ptr<Texture>> byKey;
};
std::map<std::string, std::shared_ptr<Texture>>& Cache() {
    return Runtime::State<PaintedArt>().byKey;
}

} // namespace

std::string ProceduralArt::Key(const char* kind, std::initializer_list<double> values) {
    std::string key = kind;
    char buf[32];
    for (double v : values) {
        // Four significant digits keep every clamped size distinct, up to 2048. Finer differences
        // merge: 0.12341 and 0.12344 both become ":0.1234".
        std::snprintf(buf, sizeof buf, ":%.4g", v);
        key += buf;
    }
    return key;
}
void ProceduralArt::AddToKey(std::string& key, Color c) {
    key += Key("c", {c.r, c.g, c.b, c.a});
}
// Covers each style field that PaintStyled reads; a field added there must be added here too.
void ProceduralArt::AddToKey(std::string& key, const ShapeStyle& s) {
    AddToKey(key, s.fill);
    AddToKey(key, s.outline);
    key += Key("s", {s.outlineWidth, s.shading, s.gloss});
}

std::shared_ptr<Texture> ProceduralArt::Cached(const std::string& key,
                                               const std::function<std::shared_ptr<Texture>()>& make) {
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Runs before the entry exists, so the key is looked up again to store the result.
    auto tex = make();
    cache[key] = tex;
    return tex;
}

// Positive amounts blend towards white, negative ones scale towards black, and alpha is kept. A
// channel of 0.2 becomes 0.36 at amount 0.2 and 0.16 at -0.2.
Color ProceduralArt::Lighten(Color c, float amount) {
    if (amount >= 0) return Color::Lerp(c, Color(1, 1, 1, c.a), amount).WithAlpha(c.a);
    return Color(c.r * (1 + amount), c.g * (1 + amount), c.b * (1 + amount), c.a);
}

void ProceduralArt::PaintStyled(ShapePainter& painter, const Sdf& shape, const ShapeStyle& style, float top,
                                float bottom) {
    // At least 1, so that a flat or reversed range cannot divide by zero or flip the gradient.
    float span = std::max(1.f, bottom - top);
    auto shade = [&](Vector2 p) {
        float t = (p.y - top) / span; // 0 at the top, 1 at the bottom
        // With shading 0.5 the amount runs from +0.3 at the top through 0 in the middle to -0.3 at
        // the bottom.
        Color out = Lighten(style.fill, style.shading * (0.5f - t) * 1.2f);
        if (style.gloss > 0) {
            // A bell curve centred 18% of the way down, falling to about 0.37 of its peak at 8%
            // and 28%. Gloss 0.5 lightens by 0.3 at the peak.
            float band = std::exp(-std::pow((t - 0.18f) / 0.1f, 2.f));
            out = Lighten(out, style.gloss * band * 0.6f);
        }
        return out;
    };
    if (style.outlineWidth > 0 && style.outline.a > 0) {
        // The outline colour fills the whole shape first, and the shaded interior then covers all
        // but its rim.
        painter.Fill(shape, style.outline);
        float ow = style.outlineWidth;
        // Distances are negative inside, so adding the width shrinks the shape. With width 3, a
        // point 1 pixel inside goes from -1 to +2 and keeps the outline colour.
        painter.Cover(
            painter.Whole(), [&](Vector2 p) { return shape(p) + ow; }, shade);
    } else {
        painter.Cover(painter.Whole(), shape, shade);
    }
}

int ProceduralArt::ClampSize(int v) {
    return std::clamp(v, 1, kMaxArtSize);
}

std::shared_ptr<Texture> ProceduralArt::RoundedRect(int width, int height, float radius,
                                                    const ShapeStyle& style) {
    // Clamped before the key is built, so oversized requests share the entry of the size really
    // painted.
    width = ClampSize(width);
    height = ClampSize(height);
    std::string key = Key("rrect", {static_cast<double>(width), static_cast<double>(height), radius});
    AddToKey(key, style);
    // Painted when first drawn: large panels (an ad's card) would otherwise cost every start-up.
    return Cached(key, [&] {
        // The painter captures by value because it runs after this call has returned; the
        // enclosing lambda may capture by reference, as Cached runs it at once or not at all.
        return Texture::Deferred(
            width, height, [width, height, radius, style](std::vector<uint32_t>& pixels) {
                ShapePainter c(width, height);
                float hw = width * 0.5f, hh = height * 0.5f;
                // Half a pixel in, so the anti-aliased edge fits inside the image.
                PaintStyled(c, Shapes::RoundBox({hw, hh}, {hw - 0.5f, hh - 0.5f}, radius), style, 0,
                            static_cast<float>(height));
                c.Pack(pixels);
            });
    });
}

std::shared_ptr<Texture> ProceduralArt::Circle(int diameter, const ShapeStyle& style) {
    diameter = ClampSize(diameter);
    std::string key = Key("circle", {static_cast<double>(diameter)});
    AddToKey(key, style);
    return Cached(key, [&] {
        return Texture::Deferred(diameter, diameter, [diameter, style](std::vector<uint32_t>& pixels) {
            ShapePainter c(diameter, diameter);
            float r = diameter * 0.5f;
            PaintStyled(c, Shapes::Circle({r, r}, r - 0.5f), style, 0, static_cast<float>(diameter));
            c.Pack(pixels);
        });
    });
}

std::shared_ptr<Texture> ProceduralArt::Ring(int diameter, float thickness, Color color) {
    diameter = ClampSize(diameter);
    std::string key = Key("ring", {static_cast<double>(diameter), thickness});
    AddToKey(key, color);
    return Cached(key, [&] {
        ShapePainter c(diameter, diameter);
        // Half the band's thickness, floored so that even a zero thickness leaves a one-pixel
        // ring.
        float r = diameter * 0.5f, half = std::max(0.5f, thickness * 0.5f);
        // The radius is that of the band's middle. Diameter 64 and thickness 8 give 27.5, so the
        // band spans 23.5 to 31.5.
        c.Fill(Shapes::Ring({r, r}, r - 0.5f - half, half), color);
        return c.ToTexture();
    });
}
std::shared_ptr<Texture> ProceduralArt::Gradient(int width, int height, Color from, Color to, bool vertical) {
    width = ClampSize(width);
    height = ClampSize(height);
    std::string key =
        Key("grad", {static_cast<double>(width), static_cast<double>(height), vertical ? 1. : 0.});
    AddToKey(key, from);
    AddToKey(key, to);
    return Cached(key, [&] {
        auto tex = std::make_shared<Texture>(width, height);
        auto& px = tex->MutablePixels();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Dividing by size - 1 makes the last pixel reach `to` exactly: 5 pixels get 0,
                // 0.25, 0.5, 0.75 and 1. A single pixel would divide by zero, so it takes `from`.
                float t = vertical ? (height > 1 ? y / float(height - 1) : 0.f)
                                   : (width > 1 ? x / float(width - 1) : 0.f);
                px[static_cast<size_t>(y) * width + x] = Texture::Pack(Color::Lerp(from, to, t));
            }
        tex->MarkDirty();
        return tex;
    });
}

std::shared_ptr<Texture> ProceduralArt::Star(int size, int points, float innerRatio,
                                             const ShapeStyle& style) {
    size = ClampSize(size);
    // Three points are the fewest that enclose an area.
    points = std::clamp(points, 3, 64);
    innerRatio = std::clamp(innerRatio, 0.05f, 1.f);
    std::string key = Key("star", {static_cast<double>(size), static_cast<double>(points), innerRatio});
    AddToKey(key, style);
    return Cached(key, [&] {
        ShapePainter c(size, size);
        // Leaves a one-pixel margin: size 64 gives an outer radius of 31, and a ratio of 0.5 puts
        // the inner corners at 15.5.
        float r = size * 0.5f - 1.f;
        PaintStyled(c, Shapes::Star(c.Center(), r, r * innerRatio, points), style, 0,
                    static_cast<float>(size));
        return c.ToTexture();
    });
}

std::shared_ptr<Texture> ProceduralArt::SoftGlow(int size, Color color, float falloff) {
    size = ClampSize(size);
    // An exponent of 0 would give full alpha right up to the rim, a hard disc instead of a glow.
    falloff = std::max(0.1f, falloff);
    std::string key = Key("glow", {static_cast<double>(size), falloff});
    AddToKey(key, color);
    return Cached(key, [&] {
        auto tex = std::make_shared<Texture>(size, size);
        auto& px = tex->MutablePixels();
        float r = size * 0.5f;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Distance from the pixel's centre as a fraction of the radius; corners exceed 1.
                float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
                // The cut at 1 keeps a negative base out of pow. Halfway out with falloff 2, alpha
                // is 0.5 squared, or 0.25.
                float a = d >= 1 ? 0.f : std::pow(1 - d, falloff);
                px[static_cast<size_t>(y) * size + x] = Texture::Pack(color.WithAlpha(color.a * a));
            }
        tex->MarkDirty();
        return tex;
    });
}

std::shared_ptr<Texture> ProceduralArt::White() {
    // Takes no parameters, so a fixed key is enough.
    return Cached("white", [] { return Texture::Create(4, 4, Color::White()); });
}

size_t ProceduralArt::CacheSize() {
    return Cache().size();
}
// Drops only the cache's references; the next request for a key paints a new texture, distinct
// from copies still in use.
void ProceduralArt::ClearCache() {
    Cache().clear();
}

} // namespace Engine
