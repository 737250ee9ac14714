#include "ui/ArtCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/Texture.h"

namespace Plushko {

using Engine::Color;
using Engine::Vector2;

namespace {
float Length(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
float Dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}
} // namespace

namespace Shapes {

Sdf Circle(Vector2 center, float radius) {
    return [=](Vector2 p) { return Length(p - center) - radius; };
}

Sdf RoundBox(Vector2 center, Vector2 halfSize, float radius) {
    radius = std::min({radius, halfSize.x, halfSize.y});
    return [=](Vector2 p) {
        Vector2 q{std::fabs(p.x - center.x) - halfSize.x + radius,
                  std::fabs(p.y - center.y) - halfSize.y + radius};
        Vector2 outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
        return Length(outside) + std::min(std::max(q.x, q.y), 0.f) - radius;
    };
}

Sdf Segment(Vector2 a, Vector2 b, float halfWidth) {
    return [=](Vector2 p) {
        Vector2 pa = p - a, ba = b - a;
        float len2 = Dot(ba, ba);
        float h = len2 > 0 ? std::clamp(Dot(pa, ba) / len2, 0.f, 1.f) : 0.f;
        return Length(pa - ba * h) - halfWidth;
    };
}

Sdf Polygon(std::vector<Vector2> points) {
    return [pts = std::move(points)](Vector2 p) {
        if (pts.size() < 3) return 1e9f;
        float d = Dot(p - pts[0], p - pts[0]);
        float sign = 1;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i, ++i) {
            Vector2 e = pts[j] - pts[i], w = p - pts[i];
            float len2 = Dot(e, e);
            float h = len2 > 0 ? std::clamp(Dot(w, e) / len2, 0.f, 1.f) : 0.f;
            Vector2 b = w - e * h;
            d = std::min(d, Dot(b, b));
            bool c1 = p.y >= pts[i].y, c2 = p.y<pts[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
        }
        return sign * std::sqrt(d);
    };
}

Sdf Star(Vector2 center, float outer, float inner, int points, float rotationDegrees) {
    std::vector<Vector2> pts;
    for (int i = 0; i < points * 2; ++i) {
        float a = (rotationDegrees + 180.f * i / points) * Engine::Mathf::Deg2Rad;
        float r = (i % 2 == 0) ? outer : inner;
        pts.push_back({center.x + std::cos(a) * r, center.y + std::sin(a) * r});
    }
    return Polygon(std::move(pts));
}

Sdf Ring(Vector2 center, float radius, float halfWidth) {
    return [=](Vector2 p) { return std::fabs(Length(p - center) - radius) - halfWidth; };
}

Sdf Union(Sdf a, Sdf b) {
    return [=](Vector2 p) { return std::min(a(p), b(p)); };
}
Sdf Subtract(Sdf a, Sdf cut) {
    return [=](Vector2 p) { return std::max(a(p), -cut(p)); };
}
Sdf Intersect(Sdf a, Sdf b) {
    return [=](Vector2 p) { return std::max(a(p), b(p)); };
}
Sdf Border(Sdf shape, float width) {
    return [=](Vector2 p) {
        float d = shape(p);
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

ArtCanvas::ArtCanvas(int width, int height)
    : _width(std::max(1, width)), _height(std::max(1, height)),
      _pixels(static_cast<size_t>(_width) * _height, Color::Clear()) {}

template <typename ColorAt> void ArtCanvas::Blend(const Sdf& shape, ColorAt colorAt, float softness) {
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            Vector2 p{x + 0.5f, y + 0.5f};
            float d = shape(p);
            float coverage = std::clamp(0.5f - d / softness, 0.f, 1.f);
            if (coverage <= 0) continue;
            Color src = colorAt(p);
            float a = src.a * coverage;
            Color& dst = _pixels[static_cast<size_t>(y) * _width + x];
            float outA = a + dst.a * (1 - a);
            if (outA <= 0) continue;
            dst.r = (src.r * a + dst.r * dst.a * (1 - a)) / outA;
            dst.g = (src.g * a + dst.g * dst.a * (1 - a)) / outA;
            dst.b = (src.b * a + dst.b * dst.a * (1 - a)) / outA;
            dst.a = outA;
        }
    }
}

void ArtCanvas::Fill(const Sdf& shape, Color color) {
    Blend(
        shape, [&](Vector2) { return color; }, 1.f);
}

void ArtCanvas::FillVertical(const Sdf& shape, Color top, Color bottom) {
    Blend(
        shape, [&](Vector2 p) { return Color::Lerp(top, bottom, p.y / _height); }, 1.f);
}

void ArtCanvas::FillRadial(const Sdf& shape, Vector2 center, float radius, Color inner, Color outer) {
    Blend(
        shape, [&](Vector2 p) { return Color::Lerp(inner, outer, Length(p - center) / radius); }, 1.f);
}

void ArtCanvas::Shadow(const Sdf& shape, Color color, float softness) {
    Blend(
        shape, [&](Vector2) { return color; }, std::max(1.f, softness));
}

std::shared_ptr<Engine::Texture> ArtCanvas::ToTexture() const {
    std::vector<uint8_t> rgba(_pixels.size() * 4);
    for (size_t i = 0; i < _pixels.size(); ++i) {
        const Color& c = _pixels[i];
        rgba[i * 4 + 0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.f, 1.f) * 255));
        rgba[i * 4 + 1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.f, 1.f) * 255));
        rgba[i * 4 + 2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.f, 1.f) * 255));
        rgba[i * 4 + 3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.f, 1.f) * 255));
    }
    return Engine::Texture::FromPixels(_width, _height, rgba.data());
}

} // namespace Plushko
