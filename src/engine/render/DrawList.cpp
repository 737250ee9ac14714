/*
 * Builds quads from rectangles and keeps a frame's draw commands in painting order. Add stamps
 * each command with its position, Sort uses that stamp as the final tie-breaker, and DropHidden
 * then cuts off the front of the list. DropHidden must run after Sort, because it takes a lower
 * index to mean drawn earlier.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <numeric>

#include "engine/render/Texture.h"

namespace Engine {

DrawCommand DrawCommand::FromRect(const Rect& rect, float rotationDegrees, Vector2 pivot) {
    DrawCommand cmd;
    // Skips the trigonometry and leaves the off-axis components exactly 0, which DropHidden tests
    // for.
    if (rotationDegrees == 0) {
        cmd.origin = {rect.x, rect.y};
        cmd.axisX = {rect.width, 0};
        cmd.axisY = {0, rect.height};
        return cmd;
    }
    float rad = rotationDegrees * Mathf::Deg2Rad;
    float c = std::cos(rad), s = std::sin(rad);
    Vector2 ax{c * rect.width, s * rect.width};
    Vector2 ay{-s * rect.height, c * rect.height};
    Vector2 pivotPoint{rect.x + pivot.x * rect.width, rect.y + pivot.y * rect.height};
    // Steps back from the fixed pivot along the turned axes. A 4 x 2 rectangle at (0, 0) turned 90
    // degrees about its centre (2, 1) has axes (0, 4) and (-2, 0), so its origin becomes (3, -1).
    cmd.origin = pivotPoint - ax * pivot.x - ay * pivot.y;
    cmd.axisX = ax;
    cmd.axisY = ay;
    return cmd;
}

DrawCommand DrawCommand::Centered(Vector2 center, Vector2 size, float rotationDegrees) {
    return FromRect({center.x - size.x / 2, center.y - size.y / 2, size.x, size.y}, rotationDegrees);
}

Rect DrawCommand::Bounds() const {
    const Vector2 p[4] = {origin, origin + axisX, origin + axisY, origin + axisX + axisY};
    return Rect::Around(p);
}

void DrawList::Add(const DrawCommand& command) {
    _commands.push_back(command);
    // The mask matches the 24-bit field, enough for 16,777,216 distinct positions.
    _commands.back().sequence = static_cast<uint32_t>(_commands.size() - 1) & 0xffffffu;
}
void DrawList::Add(DrawCommand&& command) {
    _commands.push_back(std::move(command));
    _commands.back().sequence = static_cast<uint32_t>(_commands.size() - 1) & 0xffffffu;
}
void DrawList::Clear() {
    _commands.clear();
}

void DrawList::Sort() {
    // Equal keys keep the order they were added in; std::sort with that order as the last key does what
    // a stable sort does without the buffer a stable sort allocates on every call.
    std::sort(_commands.begin(), _commands.end(), [](const DrawCommand& a, const DrawCommand& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
}

void DrawList::DropHidden(int width, int height) {
    // Walks from the topmost command down, so the first cover found hides the most. Index 0 is
    // skipped, having nothing beneath it.
    for (size_t i = _commands.size(); i-- > 1;) {
        const DrawCommand& c = _commands[i];
        // Textures may hold transparent pixels, additive quads let the background through, and a
        // rotated quad does not fill its bounding box.
        const bool opaque = !c.texture && c.color.a >= 1 && c.blend == BlendMode::Alpha &&
                            c.fill.method == FillMethod::None && c.axisX.y == 0 && c.axisY.x == 0;
        if (!opaque) continue;
        Rect r = c.Bounds();
        if (c.clip) {
            const float x0 = std::max(r.x, c.clipRect.x), y0 = std::max(r.y, c.clipRect.y);
            const float x1 = std::min(r.x + r.width, c.clipRect.x + c.clipRect.width);
            const float y1 = std::min(r.y + r.height, c.clipRect.y + c.clipRect.height);
            // A clip that misses the quad gives a negative size, which fails the cover test below.
            r = {x0, y0, x1 - x0, y1 - y0};
        }
        if (r.x <= 0 && r.y <= 0 && r.x + r.width >= width && r.y + r.height >= height) {
            // The end is exclusive, so the cover itself stays.
            _commands.erase(_commands.begin(), _commands.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

} // namespace Engine
