/*
 * Paints shapes into a float RGBA buffer and converts the result to a texture. The Shapes
 * functions return closures that map a point to a signed distance, and combinators wrap such
 * closures in new ones, so a complex shape is evaluated afresh at every sample. The fill and
 * shadow methods differ only in the colour function and edge softness they hand to Blend, which
 * turns distance into coverage and composites over what is already there. Draw order therefore
 * matters: later calls cover earlier ones. ToTexture reads the buffer without changing it.
 */
#include "ui/ArtCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/Texture.h"

namespace Plushko {

using Engine::Color;
using Engine::Vector2;

namespace {
float Length(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
float Dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}
// Rounds half away from zero like lround (exact in double for any float), in a form the compiler
// vectorises; NaN gives 0 as it did there.
uint8_t ToByte(float v) {
    v = v > 0 ? std::min(v, 1.f) : 0.f;
    // Adding 0.5 before truncation does the rounding: 0.5 becomes 127.5, then 128. The clamp above
    // keeps the result within 0 to 255.
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(v * 255) + 0.5));
}
} // namespace

namespace Shapes {

Sdf Circle(Vector2 center, float radius) {
    return [=](Vector2 p) { return Length(p - center) - radius; };
}

Sdf RoundBox(Vector2 center, Vector2 halfSize, float radius) {
    // A corner cannot be rounder than the box allows: half size (10, 4) with radius 6 uses 4,
    // which gives a capsule.
    radius = std::min({radius, halfSize.x, halfSize.y});
    return [=](Vector2 p) {
        Vector2 q{std::fabs(p.x - center.x) - halfSize.x + radius,
                  std::fabs(p.y - center.y) - halfSize.y + radius};
        Vector2 outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
        // The first term measures points beyond the inner, unrounded box; the second is negative
        // only within it, so the distance keeps falling towards the middle.
        return Length(outside) + std::min(std::max(q.x, q.y), 0.f) - radius;
    };
}

Sdf Segment(Vector2 a, Vector2 b, float halfWidth) {
    return [=](Vector2 p) {
        Vector2 pa = p - a, ba = b - a;
        float len2 = Dot(ba, ba);
        // Position of the nearest point along the line, from 0 at a to 1 at b. Clamping gives
        // round ends, and a segment of zero length becomes a circle around a instead of dividing
        // by zero.
        float h = len2 > 0 ? std::clamp(Dot(pa, ba) / len2, 0.f, 1.f) : 0.f;
        return Length(pa - ba * h) - halfWidth;
    };
}

Sdf Polygon(std::vector<Vector2> points) {
    return [pts = std::move(points)](Vector2 p) {
        // Fewer than three points enclose nothing; the huge distance makes the shape invisible.
        if (pts.size() < 3) return 1e9f;
        float d = Dot(p - pts[0], p - pts[0]);
        float sign = 1;
        // j trails i and starts at the last point, so the closing edge is included. Distances stay
        // squared until the end, which leaves a single square root per sample.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i, ++i) {
            Vector2 e = pts[j] - pts[i], w = p - pts[i];
            float len2 = Dot(e, e);
            float h = len2 > 0 ? std::clamp(Dot(w, e) / len2, 0.f, 1.f) : 0.f;
            Vector2 b = w - e * h;
            d = std::min(d, Dot(b, b));
            // Even-odd test: each edge crossed on one side of p flips the sign, and an odd number
            // of flips means inside. One end is compared with >= and the other with <, so a vertex
            // shared by two edges is not counted twice.
            bool c1 = p.y >= pts[i].y, c2 = p.y<pts[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
        }
        return sign * std::sqrt(d);
    };
}

Sdf Star(Vector2 center, float outer, float inner, int points, float rotationDegrees) {
    std::vector<Vector2> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner points alternate, so five points give ten vertices 36 degrees apart. At
        // the default -90 degrees the first vertex lies straight above the centre, because y grows
        // downwards.
        float a = (rotationDegrees + 180.f * i / points) * Engine::Mathf::Deg2Rad;
        float r = (i % 2 == 0) ? outer : inner;
        pts.push_back({center.x + std::cos(a) * r, center.y + std::sin(a) * r});
    }
    return Polygon(std::move(pts));
}

Sdf Ring(Vector2 center, float radius, float halfWidth) {
    // Radius 20 with half width 3 covers distances from 17 to 23 from the centre.
    return [=](Vector2 p) { return std::fabs(Length(p - center) - radius) - halfWidth; };
}

Sdf Union(Sdf a, Sdf b) {
    return [=](Vector2 p) { return std::min(a(p), b(p)); };
}
Sdf Subtract(Sdf a, Sdf cut) {
    // Negating a distance swaps inside and outside, so this keeps what is inside a and outside
    // cut.
    return [=](Vector2 p) { return std::max(a(p), -cut(p)); };
}
Sdf Intersect(Sdf a, Sdf b) {
    return [=](Vector2 p) { return std::max(a(p), b(p)); };
}
Sdf Border(Sdf shape, float width) {
    return [=](Vector2 p) {
        float d = shape(p);
        // With width 3, a point 1 pixel inside gives max(-1, -2) = -1 and is kept; one 5 pixels
        // inside gives max(-5, 2) = 2 and falls outside the band.
        return std::max(d, -(d + width));
    };
}
Sdf Offset(Sdf shape, Vector2 by) {
    return [=](Vector2 p) { return shape(p - by); };
}
Sdf Grow(Sdf shape, float by) {
    // A positive amount moves the edge outwards by that many pixels, a negative one inwards.
    return [=](Vector2 p) { return shape(p) - by; };
}

} // namespace Shapes

// Sizes below 1 become 1, so the buffer is never empty. It is sized from the clamped members,
// which must stay declared before it.
ArtCanvas::ArtCanvas(int width, int height)
    : _width(std::max(1, width)), _height(std::max(1, height)),
      _pixels(static_cast<size_t>(_width) * _height, Color::Clear()) {}

template <typename ColorAt> void ArtCanvas::Blend(const Sdf& shape, ColorAt colorAt, float softness) {
    // Every shape is a distance bound that changes by at most one pixel per pixel, so one sample at
    // a tile's centre tells whether the whole tile is clear of the edge: such tiles are skipped or
    // taken as fully covered without sampling each pixel. The slack absorbs float rounding.
    constexpr int kTile = 8;
    const float edge = 0.5f * softness + 1.f;
    for (int ty = 0; ty < _height; ty += kTile) {
        const int y1 = std::min(ty + kTile, _height);
        for (int tx = 0; tx < _width; tx += kTile) {
            const int x1 = std::min(tx + kTile, _width);
            const Vector2 centre{(tx + x1) * 0.5f, (ty + y1) * 0.5f};
            // Distance from the tile's centre to its farthest pixel centre: about 4.95 for a full
            // 8 by 8 tile. With softness 1 the edge is 1.5, so a tile is skipped from a centre
            // distance of about 6.45 and taken as covered from about -6.45.
            const float reach = Length({(x1 - tx - 1) * 0.5f, (y1 - ty - 1) * 0.5f});
            const float dc = shape(centre);
            if (dc - reach >= edge) continue;
            const bool covered = dc + reach <= -edge;
            for (int y = ty; y < y1; ++y) {
                for (int x = tx; x < x1; ++x) {
                    Vector2 p{x + 0.5f, y + 0.5f};
                    // Coverage is one half on the edge itself and ramps over softness pixels
                    // around it, so softness must be above zero.
                    float coverage = covered ? 1.f : std::clamp(0.5f - shape(p) / softness, 0.f, 1.f);
                    if (coverage <= 0) continue;
                    Color src = colorAt(p);
                    float a = src.a * coverage;
                    Color& dst = _pixels[static_cast<size_t>(y) * _width + x];
                    // Source-over blending with colours not premultiplied by alpha, hence the
                    // division by outA. Half-opaque white over a clear pixel stays white at alpha
                    // 0.5; over opaque black it gives mid grey at alpha 1.
                    float outA = a + dst.a * (1 - a);
                    if (outA <= 0) continue;
                    dst.r = (src.r * a + dst.r * dst.a * (1 - a)) / outA;
                    dst.g = (src.g * a + dst.g * dst.a * (1 - a)) / outA;
                    dst.b = (src.b * a + dst.b * dst.a * (1 - a)) / outA;
                    dst.a = outA;
                }
            }
        }
    }
}

void ArtCanvas::Fill(const Sdf& shape, Color color) {
    Blend(
        shape, [&](Vector2) { return color; }, 1.f);
}

void ArtCanvas::FillVertical(const Sdf& shape, Color top, Color bottom) {
    // The fraction depends on the canvas, not the shape: a shape that starts halfway down begins
    // with the middle colour.
    Blend(
        shape, [&](Vector2 p) { return Color::Lerp(top, bottom, p.y / _height); }, 1.f);
}

void ArtCanvas::FillRadial(const Sdf& shape, Vector2 center, float radius, Color inner, Color outer) {
    // The outer colour is reached at radius pixels from center, which need not be the shape's own
    // centre; radius must not be zero.
    Blend(
        shape, [&](Vector2 p) { return Color::Lerp(inner, outer, Length(p - center) / radius); }, 1.f);
}

void ArtCanvas::Shadow(const Sdf& shape, Color color, float softness) {
    // Softness 8 fades from full colour 4 pixels inside the edge to nothing 4 pixels outside. The
    // minimum of 1 keeps the edge anti-aliased and Blend's divisor above zero.
    Blend(
        shape, [&](Vector2) { return color; }, std::max(1.f, softness));
}

std::shared_ptr<Engine::Texture> ArtCanvas::ToTexture() const {
    // Four bytes per pixel in R, G, B, A order, row by row from the top; alpha is not multiplied
    // into the colours.
    std::vector<uint8_t> rgba(_pixels.size() * 4);
    for (size_t i = 0; i < _pixels.size(); ++i) {
        const Color& c = _pixels[i];
        rgba[i * 4 + 0] = ToByte(c.r);
        rgba[i * 4 + 1] = ToByte(c.g);
        rgba[i * 4 + 2] = ToByte(c.b);
        rgba[i * 4 + 3] = ToByte(c.a);
    }
    return Engine::Texture::FromPixels(_width, _height, rgba.data());
}

} // namespace Plushko
