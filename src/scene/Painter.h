#pragma once
// A small anti-aliased painter for the world's art (toys, shaft, machine). Every shape only touches
// the pixels of its own bounding box, so a whole set of toys paints in a few milliseconds at start.
// Coordinates are pixels with y growing downwards, as texture rows are stored.
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {
class Texture;
}

namespace Plushko {

// How a shape is filled: one colour, or a vertical blend across the shape's own height.
struct Paint {
    Engine::Color top;
    Engine::Color bottom;
    Paint(Engine::Color c) : top(c), bottom(c) {} // NOLINT: a colour is a flat paint
    Paint(Engine::Color t, Engine::Color b) : top(t), bottom(b) {}
    // Lighter at the top and darker at the bottom, for a soft plush look.
    static Paint Shaded(Engine::Color c, float amount = 0.18f);
};

class Painter {
public:
    Painter(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }

    void Ellipse(Engine::Vector2 center, Engine::Vector2 radii, const Paint& paint,
                 float rotationDegrees = 0);
    void Circle(Engine::Vector2 center, float radius, const Paint& paint) {
        Ellipse(center, {radius, radius}, paint);
    }
    // A line with round caps.
    void Capsule(Engine::Vector2 a, Engine::Vector2 b, float radius, const Paint& paint);
    void RoundRect(Engine::Vector2 center, Engine::Vector2 halfSize, float radius, const Paint& paint);
    // Convex polygon, points in either winding.
    void Polygon(const std::vector<Engine::Vector2>& points, const Paint& paint);
    // A stroked arc from `fromDegrees` to `toDegrees` (0 = right, 90 = down, clockwise on screen).
    void Arc(Engine::Vector2 center, float radius, float halfWidth, float fromDegrees, float toDegrees,
             const Paint& paint);
    void Star(Engine::Vector2 center, float outer, float inner, int points, const Paint& paint);
    // A soft radial glow, `color` at the centre to transparent at `radius`.
    void Glow(Engine::Vector2 center, float radius, Engine::Color color);

    std::shared_ptr<Engine::Texture> ToTexture() const;
    const std::vector<Engine::Color>& Pixels() const { return _pixels; }

private:
    // Runs `distance(p)` (pixels, negative inside) over the box and blends by coverage.
    template <typename Distance>
    void Fill(float x0, float y0, float x1, float y1, const Paint& paint, Distance distance);
    void Blend(int x, int y, Engine::Color c, float coverage);

    int _width;
    int _height;
    std::vector<Engine::Color> _pixels;
};

} // namespace Plushko
