/*
 * Builds shapes as signed distance functions and paints them onto a float canvas that can be read
 * out as bytes. The Shapes functions return composable distances for the whole-canvas fills, while
 * the painter's own primitives pass a distance and its bounds to FillBox, which clips the box and
 * hands over to Cover. Glow is the exception: it works out its own falloff and blends directly.
 * Later fills blend over earlier ones, so the order of calls decides what lies on top. Pack and
 * ToTexture read the finished canvas and leave it unchanged.
 */
#include "engine/render/ShapePainter.h"

#include <cstdint>

#include "engine/render/Texture.h"

namespace Engine {

namespace {
float Length(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
float Dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}
Color Scale(Color c, float f) {
    return {std::clamp(c.r * f, 0.f, 1.f), std::clamp(c.g * f, 0.f, 1.f), std::clamp(c.b * f, 0.f, 1.f), c.a};
}
// Projects p onto the line through a and b and clamps the position to the segment, so points
// beyond an end measure to that end. When a equals b the position is 0 and the result is the
// distance to a point, which avoids a division by zero.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 pa = p - a, ba = b - a;
    float len2 = Dot(ba, ba);
    float h = len2 > 0 ? std::clamp(Dot(pa, ba) / len2, 0.f, 1.f) : 0.f;
    return Length(pa - ba * h);
}
// Rounds half away from zero like lround (exact in double for any float), in a form the compiler
// vectorises; NaN gives 0 as it did there.
uint8_t ToByte(float v) {
    v = v > 0 ? std::min(v, 1.f) : 0.f;
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(v * 255) + 0.5));
}

// Plain distance objects, so the painter's own primitives call them inline rather than through an Sdf.
struct EllipseDistance {
    Vector2 center;
    float cs, sn, rx, ry, minR;
    // Radii are raised to at least half a pixel, so the divisions below cannot hit zero and a very
    // thin ellipse still leaves a mark.
    EllipseDistance(Vector2 c, Vector2 radii, float rotationDegrees)
        : center(c), cs(std::cos(rotationDegrees * Mathf::Deg2Rad)),
          sn(std::sin(rotationDegrees * Mathf::Deg2Rad)), rx(std::max(radii.x, 0.5f)),
          ry(std::max(radii.y, 0.5f)), minR(std::max(0.5f, std::min(radii.x, radii.y))) {}
    // Turns the point into the ellipse's own axes and divides by the radii, which makes the edge a
    // unit circle, then scales back by the smaller radius. That keeps the change within one pixel
    // per pixel, as Cover's tile test needs, but understates distance along the longer axis: with
    // radii 20 and 10, a point 30 out along x gives (1.5 - 1) * 10 = 5 where the true distance is
    // 10.
    float operator()(Vector2 p) const {
        Vector2 q = p - center;
        Vector2 n{(q.x * cs + q.y * sn) / rx, (-q.x * sn + q.y * cs) / ry};
        return (Length(n) - 1) * minR;
    }
};

struct RoundBoxDistance {
    Vector2 center, half;
    float radius;
    // The corner radius is limited to the smaller half size, so a large value gives a pill or a
    // disc.
    RoundBoxDistance(Vector2 c, Vector2 h, float r) : center(c), half(h), radius(std::min({r, h.x, h.y})) {}
    float operator()(Vector2 p) const {
        // Folds the point into one quadrant and measures from the centre of the corner arc. With
        // half size 10 x 6 and radius 2, a point 13 to the right gives q = (5, -4), so the result
        // is 5 - 2 = 3 pixels outside.
        Vector2 q{std::fabs(p.x - center.x) - half.x + radius, std::fabs(p.y - center.y) - half.y + radius};
        Vector2 outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
        return Length(outside) + std::min(std::max(q.x, q.y), 0.f) - radius;
    }
};
} // namespace

namespace Shapes {

Sdf Circle(Vector2 center, float radius) {
    return [=](Vector2 p) { return Length(p - center) - radius; };
}

Sdf Ellipse(Vector2 center, Vector2 radii, float rotationDegrees) {
    return EllipseDistance(center, radii, rotationDegrees);
}

Sdf RoundBox(Vector2 center, Vector2 halfSize, float radius) {
    return RoundBoxDistance(center, halfSize, radius);
}

Sdf Segment(Vector2 a, Vector2 b, float halfWidth) {
    return [=](Vector2 p) { return SegmentDistance(p, a, b) - halfWidth; };
}

Sdf Polygon(std::vector<Vector2> points) {
    return [pts = std::move(points)](Vector2 p) {
        // Fewer than three points enclose nothing; the huge distance counts as far outside, so no
        // pixel is painted.
        if (pts.size() < 3) return 1e9f;
        // Distances stay squared through the loop, and one root is taken at the end.
        float d = Dot(p - pts[0], p - pts[0]);
        float sign = 1;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i, ++i) {
            Vector2 e = pts[j] - pts[i], w = p - pts[i];
            float len2 = Dot(e, e);
            float h = len2 > 0 ? std::clamp(Dot(w, e) / len2, 0.f, 1.f) : 0.f;
            Vector2 b = w - e * h;
            d = std::min(d, Dot(b, b));
            bool c1 = p.y >= pts[i].y, c2 = p.y<pts[j].y, c3 = e.x * w.y> e.y * w.x;
            // Flips the sign for each edge that a horizontal ray from p crosses, so an odd count
            // means inside. One comparison includes its end and the other does not, so a vertex
            // shared by two edges is not counted twice.
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
        }
        return sign * std::sqrt(d);
    };
}

// Outer and inner vertices alternate every 180 / points degrees, so 5 points give 10 vertices 36
// degrees apart. One point or none yields too few vertices for Polygon and draws nothing.
Sdf Star(Vector2 center, float outer, float inner, int points, float rotationDegrees) {
    std::vector<Vector2> pts;
    for (int i = 0; i < points * 2; ++i) {
        float a = (rotationDegrees + 180.f * i / points) * Mathf::Deg2Rad;
        float r = (i % 2 == 0) ? outer : inner;
        pts.push_back({center.x + std::cos(a) * r, center.y + std::sin(a) * r});
    }
    return Polygon(std::move(pts));
}

Sdf Ring(Vector2 center, float radius, float halfWidth) {
    return [=](Vector2 p) { return std::fabs(Length(p - center) - radius) - halfWidth; };
}

// The minimum or maximum of two distances changes no faster than its inputs, so combined shapes
// still suit Cover's tile test.
Sdf Union(Sdf a, Sdf b) {
    return [=](Vector2 p) { return std::min(a(p), b(p)); };
}
// Negating a distance swaps inside and outside, so this keeps what is in a and not in the cut.
Sdf Subtract(Sdf a, Sdf cut) {
    return [=](Vector2 p) { return std::max(a(p), -cut(p)); };
}
Sdf Intersect(Sdf a, Sdf b) {
    return [=](Vector2 p) { return std::max(a(p), b(p)); };
}
Sdf Border(Sdf shape, float width) {
    return [=](Vector2 p) {
        float d = shape(p);
        // Inside means past the edge but less than `width` deep. With width 5, a depth of 3 gives
        // max(-3, -2) = -2, inside the band; a depth of 7 gives max(-7, 2) = 2, outside it.
        return std::max(d, -(d + width));
    };
}
Sdf Offset(Sdf shape, Vector2 by) {
    return [=](Vector2 p) { return shape(p - by); };
}
Sdf Grow(Sdf shape, float by) {
    return [=](Vector2 p) { return shape(p) - by; };
}

} // namespace Shapes

Paint Paint::Shaded(Color c, float amount) {
    // The default 0.18 multiplies the channels by 1.18 and 0.82. Scale clamps them to 1 and keeps
    // alpha, so white stays white at the top.
    return {Scale(c, 1 + amount), Scale(c, 1 - amount)};
}

ShapePainter::ShapePainter(int width, int height)
    : _width(std::max(1, width)), _height(std::max(1, height)),
      _pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height), Color::Clear()) {}

PixelBox ShapePainter::Box(float x0, float y0, float x1, float y1) const {
    // Written so that NaN bounds give an empty box rather than the whole canvas.
    auto clampTo = [](float v, int hi) { return v >= 0 ? (v <= hi ? static_cast<int>(v) : hi) : 0; };
    // One pixel is added on each side for the soft edge. A shape wholly left of or above the
    // canvas gets an end of -1, so the loops do not run; one past the right or bottom collapses to
    // the last column or row, where its distance leaves the pixels untouched.
    return {clampTo(std::floor(x0 - 1), _width - 1), clampTo(std::floor(y0 - 1), _height - 1),
            x1 >= 0 ? clampTo(std::ceil(x1 + 1), _width - 1) : -1,
            y1 >= 0 ? clampTo(std::ceil(y1 + 1), _height - 1) : -1};
}

void ShapePainter::Fill(const Sdf& shape, Color color) {
    Cover(Whole(), shape, [&](Vector2) { return color; });
}

void ShapePainter::FillVertical(const Sdf& shape, Color top, Color bottom) {
    Cover(Whole(), shape, [&](Vector2 p) { return Color::Lerp(top, bottom, p.y / _height); });
}

void ShapePainter::FillRadial(const Sdf& shape, Vector2 center, float radius, Color inner, Color outer) {
    Cover(Whole(), shape, [&](Vector2 p) { return Color::Lerp(inner, outer, Length(p - center) / radius); });
}

void ShapePainter::Shadow(const Sdf& shape, Color color, float softness) {
    // Cover divides by the softness, so it is held at 1 or more. A softness of 8 fades from full
    // cover 4 pixels inside the edge to none 4 pixels outside.
    Cover(
        Whole(), shape, [&](Vector2) { return color; }, std::max(1.f, softness));
}

template <typename Distance>
void ShapePainter::FillBox(float x0, float y0, float x1, float y1, const Paint& paint,
                           const Distance& distance) {
    // At least 1, so a flat shape does not divide by zero. The clamp below serves the margin
    // pixels, which lie just outside the shape's own height.
    const float span = std::max(1.f, y1 - y0);
    Cover(Box(x0, y0, x1, y1), distance, [&](Vector2 p) {
        const float t = std::clamp((p.y - y0) / span, 0.f, 1.f);
        return Color::Lerp(paint.top, paint.bottom, t);
    });
}

void ShapePainter::Ellipse(Vector2 center, Vector2 radii, const Paint& paint, float rotationDegrees) {
    // A square on the longer radius holds the ellipse at any rotation. The paint spans that square
    // too: unrotated radii of 20 and 10 use only the middle half of the blend, from 0.25 to 0.75.
    const float extent = std::max(radii.x, radii.y);
    FillBox(center.x - extent, center.y - extent, center.x + extent, center.y + extent, paint,
            EllipseDistance(center, radii, rotationDegrees));
}

void ShapePainter::Capsule(Vector2 a, Vector2 b, float radius, const Paint& paint) {
    FillBox(std::min(a.x, b.x) - radius, std::min(a.y, b.y) - radius, std::max(a.x, b.x) + radius,
            std::max(a.y, b.y) + radius, paint, [&](Vector2 p) { return SegmentDistance(p, a, b) - radius; });
}

void ShapePainter::RoundRect(Vector2 center, Vector2 half, float radius, const Paint& paint) {
    FillBox(center.x - half.x, center.y - half.y, center.x + half.x, center.y + half.y, paint,
            RoundBoxDistance(center, half, radius));
}

void ShapePainter::Polygon(const std::vector<Vector2>& points, const Paint& paint) {
    if (points.size() < 3) return;
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    float area = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector2 a = points[i], b = points[(i + 1) % points.size()];
        x0 = std::min(x0, a.x), x1 = std::max(x1, a.x), y0 = std::min(y0, a.y), y1 = std::max(y1, a.y);
        area += a.x * b.y - b.x * a.y;
    }
    // The sign of the shoelace sum gives the winding, which turns each edge normal outwards
    // whichever way the points run.
    const float winding = area > 0 ? 1.f : -1.f;
    // The farthest edge line: a distance bound for a convex polygon, cheaper than the exact one.
    FillBox(x0, y0, x1, y1, paint, [&](Vector2 p) {
        // The largest signed distance to the edge lines is negative only when p is behind all of
        // them. That describes convex outlines only, which is why Star splits itself into kites.
        float d = -1e9f;
        for (size_t i = 0; i < points.size(); ++i) {
            const Vector2 a = points[i], b = points[(i + 1) % points.size()];
            Vector2 e = b - a;
            float len = Length(e);
            // A repeated point makes an edge without direction, and dividing by its length would
            // give NaN.
            if (len <= 0) continue;
            Vector2 n{e.y * winding / len, -e.x * winding / len};
            d = std::max(d, Dot(p - a, n));
        }
        return d;
    });
}

void ShapePainter::Arc(Vector2 center, float radius, float halfWidth, float fromDegrees, float toDegrees,
                       const Paint& paint) {
    const float a0 = fromDegrees * Mathf::Deg2Rad, a1 = toDegrees * Mathf::Deg2Rad;
    const Vector2 e0{center.x + std::cos(a0) * radius, center.y + std::sin(a0) * radius};
    const Vector2 e1{center.x + std::cos(a1) * radius, center.y + std::sin(a1) * radius};
    const float mid = (a0 + a1) * 0.5f, halfSpan = std::fabs(a1 - a0) * 0.5f;
    const float extent = radius + halfWidth;
    FillBox(center.x - extent, center.y - extent, center.x + extent, center.y + extent, paint,
            [&](Vector2 p) {
                Vector2 q = p - center;
                // Wraps the angle from the arc's middle into half a turn either way. For an arc
                // from 350 to 370 degrees the middle is 360, so a pixel at 5 degrees gives -355,
                // wrapped to 5, within the half span of 10. Passing 350 to 10 instead draws the
                // long way round.
                float delta = std::remainder(std::atan2(q.y, q.x) - mid, 2 * Mathf::PI);
                if (std::fabs(delta) <= halfSpan) return std::fabs(Length(q) - radius) - halfWidth;
                // Beyond the span the nearer end point is measured, which gives the stroke round
                // caps.
                return std::min(Length(p - e0), Length(p - e1)) - halfWidth;
            });
}

void ShapePainter::Star(Vector2 center, float outer, float inner, int points, const Paint& paint) {
    for (int i = 0; i < points; ++i) {
        const float step = 2 * Mathf::PI / static_cast<float>(points);
        // Starts at -90 degrees, which is up with y growing downwards. Each kite is a separate
        // fill, so a two-colour paint blends across each kite's box and not the whole star.
        const float a = -Mathf::PI / 2 + step * static_cast<float>(i);
        Vector2 tip{center.x + std::cos(a) * outer, center.y + std::sin(a) * outer};
        Vector2 left{center.x + std::cos(a - step / 2) * inner, center.y + std::sin(a - step / 2) * inner};
        Vector2 right{center.x + std::cos(a + step / 2) * inner, center.y + std::sin(a + step / 2) * inner};
        Polygon({center, left, tip, right}, paint);
    }
}

void ShapePainter::Glow(Vector2 center, float radius, Color color) {
    // Written so that a NaN radius returns as well.
    if (!(radius > 0)) return;
    // Box adds a pixel for a soft edge, which a glow does not have, so the bounds are drawn in by
    // one first.
    const PixelBox box =
        Box(center.x - radius + 1, center.y - radius + 1, center.x + radius - 1, center.y + radius - 1);
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) {
            float d =
                Length(Vector2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f} - center) / radius;
            // The squared falloff leaves a quarter of the colour's alpha halfway out.
            if (d < 1) Blend(x, y, color, (1 - d) * (1 - d));
        }
}

void ShapePainter::Pack(std::vector<uint32_t>& out) const {
    out.resize(_pixels.size());
    for (size_t i = 0; i < _pixels.size(); ++i) {
        const Color& c = _pixels[i];
        // Red goes in the lowest byte and alpha in the highest, so opaque red is 0xff0000ff.
        out[i] = static_cast<uint32_t>(ToByte(c.r)) | (static_cast<uint32_t>(ToByte(c.g)) << 8) |
                 (static_cast<uint32_t>(ToByte(c.b)) << 16) | (static_cast<uint32_t>(ToByte(c.a)) << 24);
    }
}

std::shared_ptr<Texture> ShapePainter::ToTexture() const {
    std::vector<uint8_t> rgba(_pixels.size() * 4);
    for (size_t i = 0; i < _pixels.size(); ++i) {
        const Color& c = _pixels[i];
        rgba[i * 4 + 0] = ToByte(c.r);
        rgba[i * 4 + 1] = ToByte(c.g);
        rgba[i * 4 + 2] = ToByte(c.b);
        rgba[i * 4 + 3] = ToByte(c.a);
    }
    return Texture::FromPixels(_width, _height, rgba.data());
}

} // namespace Engine
