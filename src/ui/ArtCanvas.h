#pragma once
// A small signed-distance painter for the screens' drawn-in-code art: shapes are given as distance
// functions in pixels (negative inside) and blended with one pixel of anti-aliasing.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {
class Texture;
}

namespace Plushko {

using Sdf = std::function<float(Engine::Vector2)>;

namespace Shapes {
// Coordinates are pixels with y growing downwards, as texture rows are stored.
Sdf Circle(Engine::Vector2 center, float radius);
Sdf RoundBox(Engine::Vector2 center, Engine::Vector2 halfSize, float radius);
Sdf Segment(Engine::Vector2 a, Engine::Vector2 b, float halfWidth);
// Any simple polygon, convex or not.
Sdf Polygon(std::vector<Engine::Vector2> points);
Sdf Star(Engine::Vector2 center, float outer, float inner, int points, float rotationDegrees = -90);
Sdf Ring(Engine::Vector2 center, float radius, float halfWidth);
Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf cut);
Sdf Intersect(Sdf a, Sdf b);
// The band of width `width` along the shape's edge, inside it.
Sdf Border(Sdf shape, float width);
Sdf Offset(Sdf shape, Engine::Vector2 by);
Sdf Grow(Sdf shape, float by);
} // namespace Shapes

class ArtCanvas {
public:
    ArtCanvas(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }
    Engine::Vector2 Center() const { return {_width * 0.5f, _height * 0.5f}; }

    void Fill(const Sdf& shape, Engine::Color color);
    // A vertical gradient from `top` to `bottom` over the canvas height.
    void FillVertical(const Sdf& shape, Engine::Color top, Engine::Color bottom);
    void FillRadial(const Sdf& shape, Engine::Vector2 center, float radius, Engine::Color inner,
                    Engine::Color outer);
    // A soft shadow: the shape blurred by `softness` pixels.
    void Shadow(const Sdf& shape, Engine::Color color, float softness);

    std::shared_ptr<Engine::Texture> ToTexture() const;

private:
    template <typename ColorAt> void Blend(const Sdf& shape, ColorAt colorAt, float softness);
    int _width;
    int _height;
    std::vector<Engine::Color> _pixels;
};

} // namespace Plushko
