/*
 * Turns a list of points into screen-space quads, one strip per segment, or several when the
 * colour changes along the line. Submit works in two passes: it measures the total world length,
 * then walks the segments again, using the distance covered so far to pick width and colour.
 * Points are projected by the camera, so thickness is set in screen pixels at each piece's depth.
 */
#include "engine/render/LineRenderer.h"

#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

namespace Engine {

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index >= 0 && index < PositionCount()) _positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < PositionCount() ? _positions[static_cast<size_t>(index)] : Vector3{};
}

void LineRenderer::Submit(const Camera& camera, DrawList& out) {
    const int n = PositionCount();
    if (n < 2) return;
    Transform* t = GetTransform();
    Vector3 eye = camera.GetTransform()->Position();
    // Total length, to spread width and colour along the line.
    std::vector<Vector3>& pts = _worldPoints; // kept between frames: drawing allocates nothing
    pts.assign(_positions.begin(), _positions.end());
    if (!_useWorldSpace)
        for (auto& p : pts)
            p = t->TransformPoint(p);
    float total = 0;
    for (int i = 1; i < n; ++i)
        total += Vector3::Distance(pts[i - 1], pts[i]);
    // All points coincide: there is nothing to draw, and `along` below would divide by zero.
    if (total <= 0) return;

    const bool gradient = !(_startColor == _endColor);
    // A quad carries a single colour, so a gradient needs several per segment.
    const int pieces = gradient ? 8 : 1;
    float walked = 0;
    for (int i = 1; i < n; ++i) {
        Vector3 a = pts[i - 1], b = pts[i];
        float len = Vector3::Distance(a, b);
        for (int k = 0; k < pieces; ++k) {
            float t0 = static_cast<float>(k) / pieces, t1 = static_cast<float>(k + 1) / pieces;
            Vector3 p0 = Vector3::Lerp(a, b, t0), p1 = Vector3::Lerp(a, b, t1);
            // Taken at the piece's midpoint: a two-point line of one colour has along = 0.5, so
            // widths 0.1 and 0.3 draw as 0.2.
            float along = (walked + len * (t0 + t1) * 0.5f) / total;
            float width = Mathf::Lerp(_startWidth, _endWidth, along);
            if (width <= 0) continue;
            float d0 = p0.z - eye.z, d1 = p1.z - eye.z;
            if (!camera.Orthographic() &&
                (d0 < camera.NearClipPlane() || d1 < camera.NearClipPlane() || d0 > camera.FarClipPlane()))
                continue;
            Vector3 s0 = camera.WorldToScreenPoint(p0), s1 = camera.WorldToScreenPoint(p1);
            Vector2 dir{s1.x - s0.x, s1.y - s0.y};
            // Seen end-on, the piece has no screen direction to build a normal from.
            if (dir.SqrMagnitude() < 1e-8f) continue;
            float ppu = camera.PixelsPerUnitAt((d0 + d1) * 0.5f);
            Vector2 normal = Vector2{-dir.y, dir.x}.Normalized() * (width * ppu);
            DrawCommand cmd;
            // Half the width back, so the strip is centred on the line.
            cmd.origin = Vector2{s0.x, s0.y} - normal * 0.5f;
            cmd.axisX = dir;
            cmd.axisY = normal;
            cmd.depth = (d0 + d1) * 0.5f;
            cmd.order = SortingOrder();
            cmd.color = Color::Lerp(_startColor, _endColor, along);
            cmd.texture = _texture;
            out.Add(std::move(cmd));
        }
        // Counted even if pieces were skipped, so clipping never shifts the gradient.
        walked += len;
    }
}

} // namespace Engine
