/*
 * Paints anti-aliased shapes into a buffer of float colours and turns it into an 8-bit texture at
 * the end. A typical shape gives Fill a bounding box and a function for the distance to its edge;
 * Fill converts that distance to coverage and Blend lays the colour over what is there. Star is
 * put together from polygons, while Glow goes to Blend directly with its own falloff. Shapes stack
 * in the order of the calls, later ones on top.
 */
#include "scene/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/Texture.h"

namespace Plushko {
using Engine::Color;
using Engine::Vector2;

namespace {
Color Scale(Color c, float f) {
    return {std::clamp(c.r * f, 0.f, 1.f), std::clamp(c.g * f, 0.f, 1.f), std::clamp(c.b * f, 0.f, 1.f), c.a};
}
// Projects `p` onto the line and clamps the position to the segment, so past an end the distance
// is measured to that end point, which gives Capsule its round caps. A segment of zero length
// counts as a point.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 pa = p - a, ba = b - a;
    float len2 = Vector2::Dot(ba, ba);
    float h = len2 > 0 ? std::clamp(Vector2::Dot(pa, ba) / len2, 0.f, 1.f) : 0.f;
    return (pa - ba * h).Magnitude();
}
} // namespace

// With the default amount a channel of 0.5 becomes 0.59 at the top and 0.41 at the bottom. Scale
// clamps channels to 0..1 and keeps alpha.
Paint Paint::Shaded(Color c, float amount) {
    return {Scale(c, 1 + amount), Scale(c, 1 - amount)};
}

Painter::Painter(int width, int height)
    : _width(width), _height(height),
      _pixels(static_cast<size_t>(width) * static_cast<size_t>(height), Color::Clear()) {}

// Source-over blending with colours not premultiplied by alpha, hence the division by `outA`: red
// at alpha 0.5 over a clear pixel stays full red at alpha 0.5 instead of darkening. There is no
// bounds check, so callers must keep x and y inside the image, as Fill and Glow do by clamping
// their loops.
void Painter::Blend(int x, int y, Color c, float coverage) {
    Color& d = _pixels[static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)];
    const float a = c.a * coverage;
    if (a <= 0) return;
    const float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
}

template <typename Distance>
void Painter::Fill(float x0, float y0, float x1, float y1, const Paint& paint, Distance distance) {
    // The extra pixel on each side makes room for the soft edge, which reaches half a pixel beyond
    // the shape. Clamping lets shapes hang over the image border.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0 - 1)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0 - 1)));
    const int ix1 = std::min(_width - 1, static_cast<int>(std::ceil(x1 + 1)));
    const int iy1 = std::min(_height - 1, static_cast<int>(std::ceil(y1 + 1)));
    // At least 1, so a shape without height does not divide by zero.
    const float span = std::max(1.f, y1 - y0);
    for (int y = iy0; y <= iy1; ++y) {
        const float t = std::clamp((static_cast<float>(y) + 0.5f - y0) / span, 0.f, 1.f);
        const Color c = Color::Lerp(paint.top, paint.bottom, t);
        for (int x = ix0; x <= ix1; ++x) {
            const float d = distance(Vector2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            // A pixel centre right on the edge gets half coverage; half a pixel further in it is
            // full, half a pixel further out it is zero.
            const float coverage = std::clamp(0.5f - d, 0.f, 1.f);
            if (coverage > 0) Blend(x, y, c, coverage);
        }
    }
}

void Painter::Ellipse(Vector2 center, Vector2 radii, const Paint& paint, float rotationDegrees) {
    const float rad = rotationDegrees * Engine::Mathf::Deg2Rad;
    const float cs = std::cos(rad), sn = std::sin(rad);
    // The larger radius is used on both axes so that the box holds the ellipse at any rotation.
    const float extent = std::max(radii.x, radii.y);
    const float minR = std::max(0.5f, std::min(radii.x, radii.y));
    Fill(center.x - extent, center.y - extent, center.x + extent, center.y + extent, paint, [&](Vector2 p) {
        Vector2 q = p - center;
        // Turns the pixel back into the ellipse's own axes, then scales it to a unit circle.
        // Multiplying by the smaller radius approximates pixels: with radii 20 and 10, a point 12
        // out on the short axis gives (1.2 - 1) * 10 = 2.
        Vector2 r{q.x * cs + q.y * sn, -q.x * sn + q.y * cs};
        Vector2 n{r.x / std::max(radii.x, 0.5f), r.y / std::max(radii.y, 0.5f)};
        return (n.Magnitude() - 1) * minR;
    });
}

void Painter::Capsule(Vector2 a, Vector2 b, float radius, const Paint& paint) {
    Fill(std::min(a.x, b.x) - radius, std::min(a.y, b.y) - radius, std::max(a.x, b.x) + radius,
         std::max(a.y, b.y) + radius, paint, [&](Vector2 p) { return SegmentDistance(p, a, b) - radius; });
}

void Painter::RoundRect(Vector2 center, Vector2 half, float radius, const Paint& paint) {
    radius = std::min({radius, half.x, half.y});
    Fill(center.x - half.x, center.y - half.y, center.x + half.x, center.y + half.y, paint, [&](Vector2 p) {
        // Symmetry folds all four corners into one, and `q` is measured from the centre of that
        // corner's circle. With half sizes of 10 and radius 4, a point 12 to the right gives q =
        // (6, -6) and a distance of 6 - 4 = 2.
        Vector2 q{std::fabs(p.x - center.x) - half.x + radius, std::fabs(p.y - center.y) - half.y + radius};
        Vector2 outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
        return outside.Magnitude() + std::min(std::max(q.x, q.y), 0.f) - radius;
    });
}

void Painter::Polygon(const std::vector<Vector2>& points, const Paint& paint) {
    if (points.size() < 3) return;
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    float area = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector2 a = points[i], b = points[(i + 1) % points.size()];
        x0 = std::min(x0, a.x), x1 = std::max(x1, a.x), y0 = std::min(y0, a.y), y1 = std::max(y1, a.y);
        area += a.x * b.y - b.x * a.y;
    }
    // The sum is twice the signed area, and its sign tells the winding, so the normals below point
    // outwards for either order of points.
    const float winding = area > 0 ? 1.f : -1.f;
    Fill(x0, y0, x1, y1, paint, [&](Vector2 p) {
        // The largest signed distance to any edge line is negative only when the point is behind
        // all of them, which holds for convex shapes alone.
        float d = -1e9f;
        for (size_t i = 0; i < points.size(); ++i) {
            const Vector2 a = points[i], b = points[(i + 1) % points.size()];
            Vector2 e = b - a;
            float len = e.Magnitude();
            // A repeated point makes an edge without length, which has no normal to divide out.
            if (len <= 0) continue;
            // Outward normal for the polygon's winding.
            Vector2 n{e.y * winding / len, -e.x * winding / len};
            d = std::max(d, Vector2::Dot(p - a, n));
        }
        return d;
    });
}

void Painter::Arc(Vector2 center, float radius, float halfWidth, float fromDegrees, float toDegrees,
                  const Paint& paint) {
    const float a0 = fromDegrees * Engine::Mathf::Deg2Rad, a1 = toDegrees * Engine::Mathf::Deg2Rad;
    const Vector2 e0{center.x + std::cos(a0) * radius, center.y + std::sin(a0) * radius};
    const Vector2 e1{center.x + std::cos(a1) * radius, center.y + std::sin(a1) * radius};
    const float mid = (a0 + a1) * 0.5f, halfSpan = std::fabs(a1 - a0) * 0.5f;
    const float extent = radius + halfWidth;
    Fill(center.x - extent, center.y - extent, center.x + extent, center.y + extent, paint, [&](Vector2 p) {
        Vector2 q = p - center;
        float angle = std::atan2(q.y, q.x);
        // Wraps the difference to -180..180 degrees, so arcs may cross the seam of atan2: for 170
        // to 190 the middle is 180, and a pixel at -175 differs by -355, which wraps to 5 and is
        // inside.
        float delta = std::remainder(angle - mid, 2 * Engine::Mathf::PI);
        if (std::fabs(delta) <= halfSpan) return std::fabs(q.Magnitude() - radius) - halfWidth;
        // Beyond the span the nearer end point counts, which rounds the ends of the stroke.
        return std::min((p - e0).Magnitude(), (p - e1).Magnitude()) - halfWidth;
    });
}

void Painter::Star(Vector2 center, float outer, float inner, int points, const Paint& paint) {
    // Drawn as a fan of convex kites around the centre.
    for (int i = 0; i < points; ++i) {
        const float step = 2 * Engine::Mathf::PI / static_cast<float>(points);
        // The first tip points up, as y grows downwards; the inner corners lie half a step to
        // either side, 36 degrees for five points.
        const float a = -Engine::Mathf::PI / 2 + step * static_cast<float>(i);
        Vector2 tip{center.x + std::cos(a) * outer, center.y + std::sin(a) * outer};
        Vector2 left{center.x + std::cos(a - step / 2) * inner, center.y + std::sin(a - step / 2) * inner};
        Vector2 right{center.x + std::cos(a + step / 2) * inner, center.y + std::sin(a + step / 2) * inner};
        Polygon({center, left, tip, right}, paint);
    }
}

void Painter::Glow(Vector2 center, float radius, Color color) {
    const int x0 = std::max(0, static_cast<int>(center.x - radius));
    const int x1 = std::min(_width - 1, static_cast<int>(center.x + radius));
    const int y0 = std::max(0, static_cast<int>(center.y - radius));
    const int y1 = std::min(_height - 1, static_cast<int>(center.y + radius));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float d =
                (Vector2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f} - center).Magnitude() /
                radius;
            // Squared falloff: halfway out the glow has a quarter of its strength.
            if (d < 1) Blend(x, y, color, (1 - d) * (1 - d));
        }
}

std::shared_ptr<Engine::Texture> Painter::ToTexture() const {
    std::vector<uint8_t> rgba(_pixels.size() * 4);
    for (size_t i = 0; i < _pixels.size(); ++i) {
        const Color& c = _pixels[i];
        // Adding 0.5 rounds to the nearest step instead of cutting off: 0.5 becomes 128.
        auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
        rgba[i * 4 + 0] = byte(c.r);
        rgba[i * 4 + 1] = byte(c.g);
        rgba[i * 4 + 2] = byte(c.b);
        rgba[i * 4 + 3] = byte(c.a);
    }
    return Engine::Texture::FromPixels(_width, _height, rgba.data());
}

} // namespace Plushko
