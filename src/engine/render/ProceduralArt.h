#pragma once
// Pictures drawn in code at start, so the game ships no opaque image files. Edges are anti-aliased
// from signed distances; every picture is cached by its parameters and shared.
#include <cstddef>
#include <memory>

#include "engine/core/Math.h"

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

enum class PlushKind { Bear, Bunny, Cat, Blob, Chick };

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
    // A gold coin with a rim and an embossed star.
    static std::shared_ptr<Texture> Coin(int size, Color gold = Color::FromHex(0xf5c242));
    // A plush toy silhouette with a face, in the given body colour.
    static std::shared_ptr<Texture> Plush(PlushKind kind, int size, Color body);
    // A plain white square, for solid sprites that should still scale like pictures.
    static std::shared_ptr<Texture> White();

    static size_t CacheSize();
    static void ClearCache();
};

} // namespace Engine
