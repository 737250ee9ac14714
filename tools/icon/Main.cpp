// Draws the game's icon at any size to a PNG: a pink-to-purple rounded tile, the claw coming down on a
// plush bear, all painted by the engine's shape painter and the game's own plush art. A maskable icon
// fills the whole square and keeps the art inside the central safe circle a launcher may crop to.
//   plushko_icon [--maskable] SIZE FILE.png
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/ShapePainter.h"
#include "engine/render/Surface.h"
#include "engine/render/Texture.h"
#include "scene/PlushArt.h"

namespace {
using Engine::Color;
using Engine::Paint;
using Engine::ShapePainter;
using Engine::Vector2;

// Lays a straight-alpha texture over the canvas with its top-left corner at `at`.
void Place(ShapePainter& canvas, const Engine::Texture& picture, Vector2 at) {
    const int x0 = static_cast<int>(at.x), y0 = static_cast<int>(at.y);
    const Engine::PixelBox box =
        canvas.Box(at.x, at.y, at.x + picture.Width() - 1, at.y + picture.Height() - 1);
    canvas.Cover(
        box, [](Vector2) { return -1e9f; },
        [&](Vector2 p) {
            const int x = static_cast<int>(p.x) - x0, y = static_cast<int>(p.y) - y0;
            if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height()) return Color::Clear();
            return picture.GetPixel(x, y);
        });
}

void PaintIcon(ShapePainter& c, bool maskable) {
    const float s = static_cast<float>(c.Width());
    const Color pink = Color::FromHex(0xff6fae), purple = Color::FromHex(0xa45cf0);
    const Color steel = Color::FromHex(0xe9e4f2), steelDark = Color::FromHex(0x8a7fa3);
    // The tile: full bleed for a maskable icon, a rounded square with a margin otherwise.
    const float margin = maskable ? 0 : s * 0.06f;
    const float half = s * 0.5f - margin;
    const Engine::Sdf tile = Engine::Shapes::RoundBox(c.Center(), {half, half}, maskable ? 0 : s * 0.2f);
    if (!maskable)
        c.Shadow(Engine::Shapes::Offset(tile, {0, s * 0.015f}), Color::FromHex(0x2a0f3a, 0.45f), s * 0.03f);
    c.FillVertical(tile, pink, purple);
    c.Glow({s * 0.5f, s * 0.62f}, s * 0.42f, Color::FromHex(0xfff6ea, 0.45f));
    // The art lives in the central 70 % (a maskable icon's safe zone is the central 80 % circle).
    const float k = maskable ? 0.78f : 0.9f;
    auto at = [&](float x, float y) {
        return Vector2{s * 0.5f + (x - 0.5f) * s * k, s * 0.5f + (y - 0.5f) * s * k};
    };
    const float u = s * k;
    // Cable (from the tile's top edge), head and two prongs of the claw.
    c.Capsule({s * 0.5f, margin + u * 0.022f}, at(0.5f, 0.2f), u * 0.022f, Paint(steelDark));
    c.RoundRect(at(0.5f, 0.24f), {u * 0.13f, u * 0.065f}, u * 0.05f, Paint::Shaded(steel, 0.3f));
    c.Circle(at(0.5f, 0.24f), u * 0.03f, Paint(Color::FromHex(0xffc83d)));
    for (float side : {-1.f, 1.f}) {
        c.Capsule(at(0.5f + side * 0.1f, 0.28f), at(0.5f + side * 0.22f, 0.42f), u * 0.03f, Paint(steel));
        c.Capsule(at(0.5f + side * 0.22f, 0.42f), at(0.5f + side * 0.17f, 0.53f), u * 0.028f, Paint(steel));
    }
    // The plush the claw is about to take.
    const int plushSize = static_cast<int>(u * 0.52f);
    auto bear = Plushko::PlushArt::Plush(Plushko::PlushKind::Bear, plushSize, Color::FromHex(0xf2a65a));
    const Vector2 corner = at(0.5f, 0.72f);
    Place(c, *bear, {corner.x - plushSize * 0.5f, corner.y - plushSize * 0.5f});
}
} // namespace

int main(int argc, char** argv) {
    bool maskable = false;
    int arg = 1;
    if (arg < argc && std::string(argv[arg]) == "--maskable") {
        maskable = true;
        ++arg;
    }
    if (argc - arg != 2) {
        std::fprintf(stderr, "usage: plushko_icon [--maskable] SIZE FILE.png\n");
        return 2;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[arg], &end, 10);
    if (!end || *end || size < 16 || size > 2048) {
        std::fprintf(stderr, "plushko_icon: SIZE must be a number from 16 to 2048\n");
        return 2;
    }
    ShapePainter canvas(static_cast<int>(size), static_cast<int>(size));
    PaintIcon(canvas, maskable);
    std::vector<uint32_t> straight;
    canvas.Pack(straight);
    // Texture words are 0xAABBGGRR, a surface's 0xAARRGGBB.
    Engine::Surface frame(canvas.Width(), canvas.Height());
    for (size_t i = 0; i < straight.size(); ++i) {
        const uint32_t w = straight[i];
        frame.Pixels()[i] = (w & 0xff00ff00u) | ((w & 0xffu) << 16) | ((w >> 16) & 0xffu);
    }
    return frame.WritePng(argv[arg + 1]) ? 0 : 1;
}
