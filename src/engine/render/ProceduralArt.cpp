#include "engine/render/ProceduralArt.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/render/Texture.h"

namespace Engine {
namespace {

constexpr int kMaxArtSize = 2048;

std::map<std::string, std::shared_ptr<Texture>>& Cache() {
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    return cache;
}
ProcessReset gReset([] { Cache().clear(); });

std::string KeyOf(const char* kind, std::initializer_list<double> values) {
    std::string key = kind;
    char buf[32];
    for (double v : values) {
        std::snprintf(buf, sizeof buf, ":%.4g", v);
        key += buf;
    }
    return key;
}
void AddColor(std::string& key, Color c) {
    key += KeyOf("c", {c.r, c.g, c.b, c.a});
}
void AddStyle(std::string& key, const ShapeStyle& s) {
    AddColor(key, s.fill);
    AddColor(key, s.outline);
    key += KeyOf("s", {s.outlineWidth, s.shading, s.gloss});
}

std::shared_ptr<Texture> Cached(const std::string& key,
                                const std::function<std::shared_ptr<Texture>()>& make) {
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto tex = make();
    cache[key] = tex;
    return tex;
}

// Signed distance in pixels: negative inside.
using Sdf = std::function<float(float x, float y)>;

float Coverage(float d) {
    return Mathf::Clamp01(0.5f - d);
}

float SdCircle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

float SdRoundedBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    r = std::min({r, hw, hh});
    float qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
    float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - r;
}

// An ellipse by scaling a circle; close enough for soft shapes.
float SdEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    float k = std::min(rx, ry);
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1.f) * k;
}

float SdPolygon(float x, float y, const std::vector<Vector2>& v) {
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        Vector2 a = v[j], b = v[i];
        Vector2 e = b - a, w = Vector2{x, y} - a;
        float t = Mathf::Clamp01(Vector2::Dot(w, e) / std::max(1e-6f, Vector2::Dot(e, e)));
        d = std::min(d, (w - e * t).Magnitude());
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside ? -d : d;
}

// Premultiplied accumulation, so layers composite correctly before the final straight-alpha store.
struct Canvas {
    int w, h;
    std::vector<Color> px; // premultiplied
    Canvas(int width, int height)
        : w(width), h(height), px(static_cast<size_t>(width) * height, Color::Clear()) {}

    // Paints `color` over the canvas where the shape covers; `shade` adjusts colour per pixel.
    void Paint(const Sdf& sdf, Color color, const std::function<Color(Color, float, float)>& shade = {}) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float fx = x + 0.5f, fy = y + 0.5f;
                float cov = Coverage(sdf(fx, fy));
                if (cov <= 0) continue;
                Color c = shade ? shade(color, fx, fy) : color;
                float a = c.a * cov;
                Color& d = px[static_cast<size_t>(y) * w + x];
                d = Color{c.r * a, c.g * a, c.b * a, a} + d * (1 - a);
            }
    }

    // Straight-alpha words, as Texture::Pixels().
    void Pack(std::vector<uint32_t>& out) const {
        out.resize(px.size());
        for (size_t i = 0; i < px.size(); ++i) {
            Color c = px[i];
            Color straight = c.a > 1e-6f ? Color{c.r / c.a, c.g / c.a, c.b / c.a, c.a} : Color::Clear();
            out[i] = Texture::Pack(straight);
        }
    }

    std::shared_ptr<Texture> ToTexture() const {
        auto tex = std::make_shared<Texture>(w, h);
        Pack(tex->MutablePixels());
        tex->MarkDirty();
        return tex;
    }
};

Color Lighten(Color c, float amount) {
    if (amount >= 0) return Color::Lerp(c, Color(1, 1, 1, c.a), amount).WithAlpha(c.a);
    return Color(c.r * (1 + amount), c.g * (1 + amount), c.b * (1 + amount), c.a);
}

// Fill with shading and gloss, then the outline band inside the edge.
void PaintStyled(Canvas& canvas, const Sdf& shape, const ShapeStyle& style, float top, float bottom) {
    float span = std::max(1.f, bottom - top);
    auto shade = [&](Color c, float, float y) {
        float t = (y - top) / span; // 0 at the top, 1 at the bottom
        Color out = Lighten(c, style.shading * (0.5f - t) * 1.2f);
        if (style.gloss > 0) {
            float band = std::exp(-std::pow((t - 0.18f) / 0.1f, 2.f));
            out = Lighten(out, style.gloss * band * 0.6f);
        }
        return out;
    };
    if (style.outlineWidth > 0 && style.outline.a > 0) {
        canvas.Paint(shape, style.outline);
        float ow = style.outlineWidth;
        canvas.Paint([&](float x, float y) { return shape(x, y) + ow; }, style.fill, shade);
    } else {
        canvas.Paint(shape, style.fill, shade);
    }
}

int ClampSize(int v) {
    return std::clamp(v, 1, kMaxArtSize);
}

} // namespace

std::shared_ptr<Texture> ProceduralArt::RoundedRect(int width, int height, float radius,
                                                    const ShapeStyle& style) {
    width = ClampSize(width);
    height = ClampSize(height);
    std::string key = KeyOf("rrect", {static_cast<double>(width), static_cast<double>(height), radius});
    AddStyle(key, style);
    // Painted when first drawn: large panels (an ad's card) would otherwise cost every start-up.
    return Cached(key, [&] {
        return Texture::Deferred(width, height,
                                 [width, height, radius, style](std::vector<uint32_t>& pixels) {
                                     Canvas c(width, height);
                                     float hw = width * 0.5f, hh = height * 0.5f;
                                     // Half a pixel in, so the anti-aliased edge fits inside the image.
                                     auto shape = [=](float x, float y) {
                                         return SdRoundedBox(x, y, hw, hh, hw - 0.5f, hh - 0.5f, radius);
                                     };
                                     PaintStyled(c, shape, style, 0, static_cast<float>(height));
                                     c.Pack(pixels);
                                 });
    });
}

std::shared_ptr<Texture> ProceduralArt::Circle(int diameter, const ShapeStyle& style) {
    diameter = ClampSize(diameter);
    std::string key = KeyOf("circle", {static_cast<double>(diameter)});
    AddStyle(key, style);
    return Cached(key, [&] {
        return Texture::Deferred(diameter, diameter, [diameter, style](std::vector<uint32_t>& pixels) {
            Canvas c(diameter, diameter);
            float r = diameter * 0.5f;
            auto shape = [=](float x, float y) { return SdCircle(x, y, r, r, r - 0.5f); };
            PaintStyled(c, shape, style, 0, static_cast<float>(diameter));
            c.Pack(pixels);
        });
    });
}

std::shared_ptr<Texture> ProceduralArt::Ring(int diameter, float thickness, Color color) {
    diameter = ClampSize(diameter);
    std::string key = KeyOf("ring", {static_cast<double>(diameter), thickness});
    AddColor(key, color);
    return Cached(key, [&] {
        Canvas c(diameter, diameter);
        float r = diameter * 0.5f, half = std::max(0.5f, thickness * 0.5f);
        float mid = r - 0.5f - half;
        c.Paint([=](float x, float y) { return std::fabs(SdCircle(x, y, r, r, mid)) - half; }, color);
        return c.ToTexture();
    });
}

std::shared_ptr<Texture> ProceduralArt::Gradient(int width, int height, Color from, Color to, bool vertical) {
    width = ClampSize(width);
    height = ClampSize(height);
    std::string key =
        KeyOf("grad", {static_cast<double>(width), static_cast<double>(height), vertical ? 1. : 0.});
    AddColor(key, from);
    AddColor(key, to);
    return Cached(key, [&] {
        auto tex = std::make_shared<Texture>(width, height);
        auto& px = tex->MutablePixels();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                float t = vertical ? (height > 1 ? y / float(height - 1) : 0.f)
                                   : (width > 1 ? x / float(width - 1) : 0.f);
                px[static_cast<size_t>(y) * width + x] = Texture::Pack(Color::Lerp(from, to, t));
            }
        tex->MarkDirty();
        return tex;
    });
}

std::shared_ptr<Texture> ProceduralArt::Star(int size, int points, float innerRatio,
                                             const ShapeStyle& style) {
    size = ClampSize(size);
    points = std::clamp(points, 3, 64);
    innerRatio = std::clamp(innerRatio, 0.05f, 1.f);
    std::string key = KeyOf("star", {static_cast<double>(size), static_cast<double>(points), innerRatio});
    AddStyle(key, style);
    return Cached(key, [&] {
        Canvas c(size, size);
        float r = size * 0.5f - 1.f, cx = size * 0.5f, cy = size * 0.5f;
        std::vector<Vector2> poly;
        for (int i = 0; i < points * 2; ++i) {
            float a = Mathf::PI * i / points - Mathf::PI / 2; // first tip points up (rows grow down)
            float rr = (i % 2 == 0) ? r : r * innerRatio;
            poly.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
        }
        PaintStyled(
            c, [&](float x, float y) { return SdPolygon(x, y, poly); }, style, 0, static_cast<float>(size));
        return c.ToTexture();
    });
}

std::shared_ptr<Texture> ProceduralArt::SoftGlow(int size, Color color, float falloff) {
    size = ClampSize(size);
    falloff = std::max(0.1f, falloff);
    std::string key = KeyOf("glow", {static_cast<double>(size), falloff});
    AddColor(key, color);
    return Cached(key, [&] {
        auto tex = std::make_shared<Texture>(size, size);
        auto& px = tex->MutablePixels();
        float r = size * 0.5f;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
                float a = d >= 1 ? 0.f : std::pow(1 - d, falloff);
                px[static_cast<size_t>(y) * size + x] = Texture::Pack(color.WithAlpha(color.a * a));
            }
        tex->MarkDirty();
        return tex;
    });
}

std::shared_ptr<Texture> ProceduralArt::Coin(int size, Color gold) {
    size = ClampSize(size);
    std::string key = KeyOf("coin", {static_cast<double>(size)});
    AddColor(key, gold);
    return Cached(key, [&] {
        Canvas c(size, size);
        float r = size * 0.5f;
        Color dark = Lighten(gold, -0.35f), light = Lighten(gold, 0.35f);
        c.Paint([=](float x, float y) { return SdCircle(x, y, r, r, r - 0.5f); }, dark);
        auto face = [=](float x, float y) { return SdCircle(x, y, r, r, r * 0.84f); };
        c.Paint(face, gold,
                [&](Color col, float, float y) { return Lighten(col, 0.3f * (0.5f - y / size)); });
        c.Paint(
            [=](float x, float y) {
                return std::fabs(SdCircle(x, y, r, r, r * 0.7f)) - std::max(0.6f, size * 0.02f);
            },
            dark.WithAlpha(0.6f));
        std::vector<Vector2> star;
        for (int i = 0; i < 10; ++i) {
            float a = Mathf::PI * i / 5 - Mathf::PI / 2;
            float rr = (i % 2 == 0) ? r * 0.45f : r * 0.2f;
            star.push_back({r + std::cos(a) * rr, r + std::sin(a) * rr});
        }
        c.Paint([&](float x, float y) { return SdPolygon(x, y + size * 0.02f, star); }, dark.WithAlpha(0.7f));
        c.Paint([&](float x, float y) { return SdPolygon(x, y, star); }, light);
        return c.ToTexture();
    });
}

std::shared_ptr<Texture> ProceduralArt::Plush(PlushKind kind, int size, Color body) {
    size = ClampSize(size);
    std::string key =
        KeyOf("plush", {static_cast<double>(size), static_cast<double>(static_cast<int>(kind))});
    AddColor(key, body);
    return Cached(key, [&] {
        Canvas c(size, size);
        const float s = static_cast<float>(size);
        const Color outline = Lighten(body, -0.45f), belly = Lighten(body, 0.45f);
        const Color eye{0.12f, 0.1f, 0.12f, 1}, blush{1, 0.55f, 0.6f, 0.55f};
        // The silhouette: head, ears and body as a union of simple shapes.
        std::vector<Sdf> parts;
        float headY = s * 0.4f, headR = s * 0.27f;
        switch (kind) {
        case PlushKind::Bear:
            parts.push_back([=](float x, float y) { return SdCircle(x, y, s * 0.3f, s * 0.17f, s * 0.1f); });
            parts.push_back([=](float x, float y) { return SdCircle(x, y, s * 0.7f, s * 0.17f, s * 0.1f); });
            break;
        case PlushKind::Bunny:
            headY = s * 0.48f;
            headR = s * 0.24f;
            parts.push_back(
                [=](float x, float y) { return SdEllipse(x, y, s * 0.38f, s * 0.2f, s * 0.07f, s * 0.18f); });
            parts.push_back(
                [=](float x, float y) { return SdEllipse(x, y, s * 0.62f, s * 0.2f, s * 0.07f, s * 0.18f); });
            break;
        case PlushKind::Cat: {
            std::vector<Vector2> left{{s * 0.24f, s * 0.3f}, {s * 0.3f, s * 0.08f}, {s * 0.46f, s * 0.22f}};
            std::vector<Vector2> right{{s * 0.54f, s * 0.22f}, {s * 0.7f, s * 0.08f}, {s * 0.76f, s * 0.3f}};
            parts.push_back([=](float x, float y) { return SdPolygon(x, y, left) - s * 0.015f; });
            parts.push_back([=](float x, float y) { return SdPolygon(x, y, right) - s * 0.015f; });
            break;
        }
        case PlushKind::Chick:
            headY = s * 0.45f;
            headR = s * 0.3f;
            parts.push_back(
                [=](float x, float y) { return SdEllipse(x, y, s * 0.5f, s * 0.14f, s * 0.05f, s * 0.07f); });
            break;
        case PlushKind::Blob:
            headY = s * 0.5f;
            headR = s * 0.34f;
            break;
        }
        parts.push_back([=](float x, float y) { return SdCircle(x, y, s * 0.5f, headY, headR); });
        if (kind != PlushKind::Blob && kind != PlushKind::Chick)
            parts.push_back(
                [=](float x, float y) { return SdEllipse(x, y, s * 0.5f, s * 0.74f, s * 0.24f, s * 0.2f); });
        auto silhouette = [&](float x, float y) {
            float d = 1e9f;
            for (auto& p : parts)
                d = std::min(d, p(x, y));
            return d;
        };
        ShapeStyle style{body, outline, std::max(1.f, s * 0.025f), 0.35f, 0.25f};
        PaintStyled(c, silhouette, style, s * 0.1f, s * 0.95f);
        // Face.
        float eyeY = headY - headR * 0.05f, eyeDx = headR * 0.38f, eyeR = std::max(1.f, headR * 0.1f);
        c.Paint(
            [=](float x, float y) { return SdCircle(x, y, s * 0.5f, headY + headR * 0.35f, headR * 0.32f); },
            belly.WithAlpha(kind == PlushKind::Chick ? 0.f : 0.9f));
        c.Paint([=](float x, float y) { return SdCircle(x, y, s * 0.5f - eyeDx, eyeY, eyeR); }, eye);
        c.Paint([=](float x, float y) { return SdCircle(x, y, s * 0.5f + eyeDx, eyeY, eyeR); }, eye);
        c.Paint(
            [=](float x, float y) {
                return SdCircle(x, y, s * 0.5f - eyeDx + eyeR * 0.35f, eyeY - eyeR * 0.35f, eyeR * 0.35f);
            },
            Color::White());
        c.Paint(
            [=](float x, float y) {
                return SdCircle(x, y, s * 0.5f + eyeDx + eyeR * 0.35f, eyeY - eyeR * 0.35f, eyeR * 0.35f);
            },
            Color::White());
        if (kind == PlushKind::Chick) {
            std::vector<Vector2> beak{{s * 0.45f, headY + headR * 0.2f},
                                      {s * 0.55f, headY + headR * 0.2f},
                                      {s * 0.5f, headY + headR * 0.42f}};
            c.Paint([&](float x, float y) { return SdPolygon(x, y, beak); }, Color::FromHex(0xff9a2e));
        } else {
            c.Paint(
                [=](float x, float y) {
                    return SdEllipse(x, y, s * 0.5f, headY + headR * 0.25f, headR * 0.12f, headR * 0.08f);
                },
                eye);
        }
        c.Paint(
            [=](float x, float y) {
                return SdCircle(x, y, s * 0.5f - eyeDx * 1.5f, eyeY + headR * 0.3f, headR * 0.1f);
            },
            blush);
        c.Paint(
            [=](float x, float y) {
                return SdCircle(x, y, s * 0.5f + eyeDx * 1.5f, eyeY + headR * 0.3f, headR * 0.1f);
            },
            blush);
        return c.ToTexture();
    });
}

std::shared_ptr<Texture> ProceduralArt::White() {
    return Cached("white", [] { return Texture::Create(4, 4, Color::White()); });
}

size_t ProceduralArt::CacheSize() {
    return Cache().size();
}
void ProceduralArt::ClearCache() {
    Cache().clear();
}

} // namespace Engine
