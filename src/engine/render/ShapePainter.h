#pragma once
// The one painter of drawn-in-code art. A shape is a signed distance in pixels (negative inside);
// every fill runs one routine that visits only the shape's bounding box, skips or fills whole tiles
// that lie clear of the edge, and blends one pixel of anti-aliasing. Coordinates are pixels with y
// growing downwards, as texture rows are stored.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class Texture;

using Sdf = std::function<float(Vector2)>;

namespace Shapes {
Sdf Circle(Vector2 center, float radius);
// An ellipse as a scaled circle, turned by `rotationDegrees`: close enough for soft shapes.
Sdf Ellipse(Vector2 center, Vector2 radii, float rotationDegrees = 0);
Sdf RoundBox(Vector2 center, Vector2 halfSize, float radius);
Sdf Segment(Vector2 a, Vector2 b, float halfWidth);
// Any simple polygon, convex or not.
Sdf Polygon(std::vector<Vector2> points);
Sdf Star(Vector2 center, float outer, float inner, int points, float rotationDegrees = -90);
Sdf Ring(Vector2 center, float radius, float halfWidth);
Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf cut);
Sdf Intersect(Sdf a, Sdf b);
// The band of width `width` along the shape's edge, inside it.
Sdf Border(Sdf shape, float width);
Sdf Offset(Sdf shape, Vector2 by);
Sdf Grow(Sdf shape, float by);
} // namespace Shapes

// How a shape is filled: one colour, or a vertical blend across the shape's own height.
struct Paint {
    Color top;
    Color bottom;
    Paint(Color c) : top(c), bottom(c) {} // NOLINT: a colour is a flat paint
    Paint(Color t, Color b) : top(t), bottom(b) {}
    // Lighter at the top and darker at the bottom, for a soft plush look.
    static Paint Shaded(Color c, float amount = 0.18f);
};

// A pixel box, inclusive, already clipped to the canvas.
struct PixelBox {
    int x0, y0, x1, y1;
};

class ShapePainter {
public:
    ShapePainter(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }
    Vector2 Center() const { return {_width * 0.5f, _height * 0.5f}; }

    // The box of pixels a shape within [x0, x1] x [y0, y1] can touch, anti-aliased edge included.
    PixelBox Box(float x0, float y0, float x1, float y1) const;
    PixelBox Whole() const { return {0, 0, _width - 1, _height - 1}; }

    // The one coverage and blend routine. `distance` must change by at most one pixel per pixel (a
    // true distance or a bound of one), so one sample at a tile's centre decides the whole tile;
    // `colorAt(p)` gives the straight-alpha colour; `softness` widens the edge for shadows.
    template <typename Distance, typename ColorAt>
    void Cover(PixelBox box, const Distance& distance, const ColorAt& colorAt, float softness = 1.f);

    // Whole-canvas fills of composed shapes, for the screens' art.
    void Fill(const Sdf& shape, Color color);
    // A vertical gradient from `top` to `bottom` over the canvas height.
    void FillVertical(const Sdf& shape, Color top, Color bottom);
    void FillRadial(const Sdf& shape, Vector2 center, float radius, Color inner, Color outer);
    // A soft shadow: the shape blurred by `softness` pixels.
    void Shadow(const Sdf& shape, Color color, float softness);

    // Primitives filled within their own box; a paint's blend spans that box.
    void Ellipse(Vector2 center, Vector2 radii, const Paint& paint, float rotationDegrees = 0);
    void Circle(Vector2 center, float radius, const Paint& paint) {
        Ellipse(center, {radius, radius}, paint);
    }
    // A line with round caps.
    void Capsule(Vector2 a, Vector2 b, float radius, const Paint& paint);
    void RoundRect(Vector2 center, Vector2 halfSize, float radius, const Paint& paint);
    // Convex polygon, points in either winding.
    void Polygon(const std::vector<Vector2>& points, const Paint& paint);
    // A stroked arc from `fromDegrees` to `toDegrees` (0 = right, 90 = down, clockwise on screen).
    void Arc(Vector2 center, float radius, float halfWidth, float fromDegrees, float toDegrees,
             const Paint& paint);
    // A fan of convex kites around the centre.
    void Star(Vector2 center, float outer, float inner, int points, const Paint& paint);
    // A soft radial glow, `color` at the centre to transparent at `radius`.
    void Glow(Vector2 center, float radius, Color color);

    std::shared_ptr<Texture> ToTexture() const;
    // Straight-alpha words, as Texture::Pixels(), for a deferred texture's painter.
    void Pack(std::vector<uint32_t>& out) const;
    const std::vector<Color>& Pixels() const { return _pixels; }

private:
    template <typename Distance>
    void FillBox(float x0, float y0, float x1, float y1, const Paint& paint, const Distance& distance);
    void Blend(int x, int y, Color c, float coverage) {
        const float a = c.a * coverage;
        if (a <= 0) return;
        Color& d = _pixels[static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)];
        const float outA = a + d.a * (1 - a);
        if (outA <= 0) return;
        d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
        d.a = outA;
    }

    int _width;
    int _height;
    std::vector<Color> _pixels; // straight alpha
};

template <typename Distance, typename ColorAt>
void ShapePainter::Cover(PixelBox box, const Distance& distance, const ColorAt& colorAt, float softness) {
    constexpr int kTile = 8;
    // The slack absorbs float rounding in the tile test.
    const float edge = 0.5f * softness + 1.f;
    for (int ty = box.y0; ty <= box.y1; ty += kTile) {
        const int y1 = std::min(ty + kTile - 1, box.y1);
        for (int tx = box.x0; tx <= box.x1; tx += kTile) {
            const int x1 = std::min(tx + kTile - 1, box.x1);
            const Vector2 centre{(tx + x1 + 1) * 0.5f, (ty + y1 + 1) * 0.5f};
            const float hx = (x1 - tx) * 0.5f, hy = (y1 - ty) * 0.5f;
            const float reach = std::sqrt(hx * hx + hy * hy);
            const float dc = distance(centre);
            if (dc - reach >= edge) continue;
            const bool covered = dc + reach <= -edge;
            for (int y = ty; y <= y1; ++y)
                for (int x = tx; x <= x1; ++x) {
                    const Vector2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                    const float coverage =
                        covered ? 1.f : std::clamp(0.5f - distance(p) / softness, 0.f, 1.f);
                    if (coverage > 0) Blend(x, y, colorAt(p), coverage);
                }
        }
    }
}

} // namespace Engine
