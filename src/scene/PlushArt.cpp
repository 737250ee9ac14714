/*
 * Paints the coin and the plush toys from distance shapes, with measures given as fractions of the
 * picture size so the proportions hold when it changes. Both methods clamp the size, build a key
 * from the inputs of the picture and pass the painting code to the cache under that key. Inside
 * it, layers go from back to front, since later fills cover earlier ones.
 */
#include "scene/PlushArt.h"

#include <string>
#include <vector>

#include "engine/render/ProceduralArt.h"
#include "engine/render/ShapePainter.h"
#include "engine/render/Texture.h"

namespace Plushko {

using Engine::Color;
using Engine::ProceduralArt;
using Engine::Sdf;
using Engine::ShapePainter;
using Engine::Vector2;
namespace Shapes = Engine::Shapes;

namespace {
// Five points, the first up.
std::vector<Vector2> StarPoints(Vector2 c, float outer, float inner) {
    std::vector<Vector2> star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart, alternate between the outer and inner radius. The start
        // at -90 degrees is up because y grows downwards.
        float a = Engine::Mathf::PI * i / 5 - Engine::Mathf::PI / 2;
        float rr = (i % 2 == 0) ? outer : inner;
        star.push_back({c.x + std::cos(a) * rr, c.y + std::sin(a) * rr});
    }
    return star;
}
} // namespace

std::shared_ptr<Engine::Texture> PlushArt::Coin(int size, Color gold) {
    // Clamped before the key is made, so requests that clamp to the same size share a key.
    size = ProceduralArt::ClampSize(size);
    std::string key = ProceduralArt::Key("coin", {static_cast<double>(size)});
    // Whatever changes the picture must be in the key; a new parameter left out of it would let
    // two different pictures share one entry.
    ProceduralArt::AddToKey(key, gold);
    return ProceduralArt::Cached(key, [&] {
        ShapePainter c(size, size);
        const float r = size * 0.5f;
        const Vector2 m{r, r};
        const Color dark = ProceduralArt::Lighten(gold, -0.35f), light = ProceduralArt::Lighten(gold, 0.35f);
        // The dark disc stays visible as a rim around the face, which covers 84% of the radius.
        // The half pixel leaves room for the soft edge.
        c.Fill(Shapes::Circle(m, r - 0.5f), dark);
        // The face runs from 0.15 lighter at the top edge of the picture to 0.15 darker at the
        // bottom.
        c.Cover(c.Whole(), Shapes::Circle(m, r * 0.84f),
                [&](Vector2 p) { return ProceduralArt::Lighten(gold, 0.3f * (0.5f - p.y / size)); });
        // Two percent of the size, but not under 0.6, so the ring does not vanish on coins smaller
        // than 30 pixels.
        c.Fill(Shapes::Ring(m, r * 0.7f, std::max(0.6f, size * 0.02f)), dark.WithAlpha(0.6f));
        Sdf star = Shapes::Polygon(StarPoints(m, r * 0.45f, r * 0.2f));
        // A dark copy, shifted by 2% of the size, goes under the light star so that a thin edge of
        // it shows.
        c.Fill(Shapes::Offset(star, {0, -size * 0.02f}), dark.WithAlpha(0.7f));
        c.Fill(star, light);
        return c.ToTexture();
    });
}

std::shared_ptr<Engine::Texture> PlushArt::Plush(PlushKind kind, int size, Color body) {
    size = ProceduralArt::ClampSize(size);
    std::string key =
        ProceduralArt::Key("plush", {static_cast<double>(size), static_cast<double>(static_cast<int>(kind))});
    ProceduralArt::AddToKey(key, body);
    return ProceduralArt::Cached(key, [&] {
        ShapePainter c(size, size);
        const float s = static_cast<float>(size);
        const Color outline = ProceduralArt::Lighten(body, -0.45f),
                    belly = ProceduralArt::Lighten(body, 0.45f);
        const Color eye{0.12f, 0.1f, 0.12f, 1}, blush{1, 0.55f, 0.6f, 0.55f};
        // The silhouette: head, ears and body as a union of simple shapes.
        std::vector<Sdf> parts;
        // Bear and Cat keep these values; the other kinds replace them. The face below is placed
        // from them, so moving or resizing a head carries its features along.
        float headY = s * 0.4f, headR = s * 0.27f;
        switch (kind) {
        case PlushKind::Bear:
            parts.push_back(Shapes::Circle({s * 0.3f, s * 0.17f}, s * 0.1f));
            parts.push_back(Shapes::Circle({s * 0.7f, s * 0.17f}, s * 0.1f));
            break;
        case PlushKind::Bunny:
            headY = s * 0.48f;
            headR = s * 0.24f;
            parts.push_back(Shapes::Ellipse({s * 0.38f, s * 0.2f}, {s * 0.07f, s * 0.18f}));
            parts.push_back(Shapes::Ellipse({s * 0.62f, s * 0.2f}, {s * 0.07f, s * 0.18f}));
            break;
        case PlushKind::Cat:
            parts.push_back(Shapes::Grow(
                Shapes::Polygon({{s * 0.24f, s * 0.3f}, {s * 0.3f, s * 0.08f}, {s * 0.46f, s * 0.22f}}),
                s * 0.015f));
            parts.push_back(Shapes::Grow(
                Shapes::Polygon({{s * 0.54f, s * 0.22f}, {s * 0.7f, s * 0.08f}, {s * 0.76f, s * 0.3f}}),
                s * 0.015f));
            break;
        case PlushKind::Chick:
            headY = s * 0.45f;
            headR = s * 0.3f;
            parts.push_back(Shapes::Ellipse({s * 0.5f, s * 0.14f}, {s * 0.05f, s * 0.07f}));
            break;
        case PlushKind::Blob:
            headY = s * 0.5f;
            headR = s * 0.34f;
            break;
        }
        parts.push_back(Shapes::Circle({s * 0.5f, headY}, headR));
        // Blob and Chick have no separate body: their larger head is the main part of the figure.
        if (kind != PlushKind::Blob && kind != PlushKind::Chick)
            parts.push_back(Shapes::Ellipse({s * 0.5f, s * 0.74f}, {s * 0.24f, s * 0.2f}));
        // The smallest distance to any part is the union of them all, so the outline follows the
        // joined figure and no lines appear where the parts overlap.
        auto silhouette = [&](Vector2 p) {
            float d = 1e9f;
            for (auto& part : parts)
                d = std::min(d, part(p));
            return d;
        };
        Engine::ShapeStyle style{body, outline, std::max(1.f, s * 0.025f), 0.35f, 0.25f};
        ProceduralArt::PaintStyled(c, silhouette, style, s * 0.1f, s * 0.95f);
        // Face.
        const float eyeY = headY - headR * 0.05f, eyeDx = headR * 0.38f, eyeR = std::max(1.f, headR * 0.1f);
        // The pale muzzle goes on before the eyes and nose, which must lie over it. For Chick its
        // alpha is 0, so it leaves no mark and the beak stands alone.
        c.Fill(Shapes::Circle({s * 0.5f, headY + headR * 0.35f}, headR * 0.32f),
               belly.WithAlpha(kind == PlushKind::Chick ? 0.f : 0.9f));
        for (float side : {-1.f, 1.f})
            c.Fill(Shapes::Circle({s * 0.5f + side * eyeDx, eyeY}, eyeR), eye);
        // The glints are shifted up and to the right in both eyes alike, as if lit from one side.
        for (float side : {-1.f, 1.f})
            c.Fill(
                Shapes::Circle({s * 0.5f + side * eyeDx + eyeR * 0.35f, eyeY - eyeR * 0.35f}, eyeR * 0.35f),
                Color::White());
        // Chick gets an orange beak, a triangle pointing down; the other kinds get a small dark
        // nose.
        if (kind == PlushKind::Chick) {
            c.Fill(Shapes::Polygon({{s * 0.45f, headY + headR * 0.2f},
                                    {s * 0.55f, headY + headR * 0.2f},
                                    {s * 0.5f, headY + headR * 0.42f}}),
                   Color::FromHex(0xff9a2e));
        } else {
            c.Fill(Shapes::Ellipse({s * 0.5f, headY + headR * 0.25f}, {headR * 0.12f, headR * 0.08f}), eye);
        }
        // The cheeks sit half as far out again as the eyes and a little lower: at size 100 a
        // bear's head radius is 27, its eyes are 10.26 from the middle and the cheeks 15.39. The
        // blush is translucent, so the fur colour shows through.
        for (float side : {-1.f, 1.f})
            c.Fill(Shapes::Circle({s * 0.5f + side * eyeDx * 1.5f, eyeY + headR * 0.3f}, headR * 0.1f),
                   blush);
        return c.ToTexture();
    });
}

} // namespace Plushko
