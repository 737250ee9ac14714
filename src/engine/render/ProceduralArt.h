#pragma once
// Pictures drawn in code at start, so the game ships no opaque image files. Edges are anti-aliased
// from signed distances; every picture is cached by its parameters and shared.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/ShapePainter.h"

namespace Engine {

class Texture;

struct ShapeStyle {
    Color fill = Color::White();
    Color outline = Color::Clear();
    float outlineWidth = 0; // pixels, inside the shape's edge
    // 0..1: the top is lightened and the bottom darkened by this much, for a soft rounded look.
    float shading = 0;
    // 0..1: a glossy highlight band near the top.
    float gloss = 0;
};

class ProceduralArt {
public:
    static std::shared_ptr<Texture> RoundedRect(int width, int height, float radius, const ShapeStyle& style);
    static std::shared_ptr<Texture> Circle(int diameter, const ShapeStyle& style);
    // A ring of `thickness` pixels, for progress rings and halos.
    static std::shared_ptr<Texture> Ring(int diameter, float thickness, Color color);
    // Top to bottom when vertical, else left to right.
    static std::shared_ptr<Texture> Gradient(int width, int height, Color from, Color to,
                                             bool vertical = true);
    static std::shared_ptr<Texture> Star(int size, int points, float innerRatio, const ShapeStyle& style);
    // A radial glow: `color` at the centre fading to transparent at the edge; higher falloff = tighter.
    static std::shared_ptr<Texture> SoftGlow(int size, Color color, float falloff = 2);
    // A plain white square, for solid sprites that should still scale like pictures.
    static std::shared_ptr<Texture> White();

    static size_t CacheSize();
    static void ClearCache();

    // For pictures made above the engine from the same pieces and cached alongside these.
    static std::shared_ptr<Texture> Cached(const std::string& key,
                                           const std::function<std::shared_ptr<Texture>()>& make);
    static std::string Key(const char* kind, std::initializer_list<double> values);
    static void AddToKey(std::string& key, Color color);
    static void AddToKey(std::string& key, const ShapeStyle& style);
    // Towards white for a positive amount, towards black for a negative one; alpha is kept.
    static Color Lighten(Color c, float amount);
    // Fill with shading and gloss over the rows `top` to `bottom`, then the outline band inside the edge.
    static void PaintStyled(ShapePainter& painter, const Sdf& shape, const ShapeStyle& style, float top,
                            float bottom);
    // Sizes are clamped to what one picture may be.
    static int ClampSize(int size);
};

} // namespace Engine
