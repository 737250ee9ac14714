#pragma once
// One frame's worth of screen-space quads. World renderers and the UI both append here; the render
// system sorts the list once and hands it to the window or the off-screen surface.
//
// Coordinates are screen pixels with the origin at the bottom left and y growing upwards, like every
// screen point in the engine.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class Texture;

// Sorting layers: the world draws first, overlays (the UI) on top. Overlays may use any value at or
// above Overlay to stack canvases (Overlay + canvas sorting order).
namespace DrawLayer {
inline constexpr int World = 0;
inline constexpr int Overlay = 1000;
} // namespace DrawLayer

enum class BlendMode { Alpha, Additive };

// Partial fill of a quad, as image widgets use for progress bars and radial timers.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

struct QuadFill {
    FillMethod method = FillMethod::None;
    float amount = 1;      // 0..1 of the quad shown
    bool clockwise = true; // Radial360: sweeps from the top centre; Horizontal: from the left
    bool fromEnd = false;  // Horizontal/Vertical: fill from the right/top instead
};

// A parallelogram `origin + u * axisX + v * axisY` for u, v in [0, 1], where (u, v) = (0, 0) is the
// bottom-left corner of the image and (1, 1) its top right. A plain rectangle has axisX = (w, 0) and
// axisY = (0, h); rotation and non-uniform scale of a parent fold into the two axes.
struct DrawCommand {
    Vector2 origin;
    Vector2 axisX{1, 0};
    Vector2 axisY{0, 1};

    std::shared_ptr<Texture> texture; // empty: a solid quad of `color`
    // Region of the texture in normalised coordinates with v = 0 at the bottom row of the image.
    Rect uv{0, 0, 1, 1};
    Color color = Color::White(); // tint multiplied with the texture, alpha included
    BlendMode blend = BlendMode::Alpha;
    QuadFill fill;

    int layer = DrawLayer::World;
    int order = 0;   // sorting order within the layer, lower first
    float depth = 0; // view depth; within one layer and order the farther quad draws first
    bool clip = false;
    // Set by DrawList::Add: equal keys keep the order they were added in. Beside `clip`, in its padding.
    uint32_t sequence : 24 = 0;
    Rect clipRect; // screen pixels; used when `clip` is set

    // An axis-aligned rectangle rotated by `rotationDegrees` (counter-clockwise) about `pivot`,
    // given in normalised coordinates of the rectangle ((0.5, 0.5) is its centre).
    static DrawCommand FromRect(const Rect& rect, float rotationDegrees = 0, Vector2 pivot = {0.5f, 0.5f});
    // A rectangle of `size` centred on `center`, rotated about its centre.
    static DrawCommand Centered(Vector2 center, Vector2 size, float rotationDegrees = 0);

    // The screen-space bounding box of the quad (before clipping).
    Rect Bounds() const;
};

class DrawList {
public:
    // Commands keep their insertion order among equals, so the UI can submit in hierarchy order with
    // one layer and order value and get painter's order.
    void Add(const DrawCommand& command);
    void Add(DrawCommand&& command);
    void Clear();
    // Sorts by layer, then order, then depth (far first), then insertion order.
    void Sort();
    // After sorting: drops every command drawn before the last opaque solid quad that covers the whole
    // `width` x `height` target (a full-screen cover hides them), so they cost no raster time.
    void DropHidden(int width, int height);

    const std::vector<DrawCommand>& Commands() const { return _commands; }
    size_t Size() const { return _commands.size(); }
    bool Empty() const { return _commands.empty(); }

private:
    std::vector<DrawCommand> _commands;
};

} // namespace Engine
