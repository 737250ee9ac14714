/*
 * Paints a rounded purple tile with a gold border and a pink glow, then lays a plush bear over it
 * pixel by pixel. Colours stay floating point until the blend is done; the last step turns them
 * into bytes.
 */
#include "app/WindowIcon.h"

#include <algorithm>

#include "engine/render/ShapePainter.h"
#include "engine/render/Texture.h"
#include "scene/PlushArt.h"
#include "ui/UiArt.h"

namespace Plushko::App {

std::vector<uint8_t> PaintWindowIcon(int size) {
    size = std::clamp(size, 16, 512);
    const float s = static_cast<float>(size);
    Engine::ShapePainter painter(size, size);
    const Engine::Vector2 centre = painter.Center();
    painter.RoundRect(centre, {s * 0.47f, s * 0.47f}, s * 0.2f,
                      Engine::Paint(Palette::Purple, Palette::PurpleDark));
    painter.Fill(
        Engine::Shapes::Border(Engine::Shapes::RoundBox(centre, {s * 0.47f, s * 0.47f}, s * 0.2f), s * 0.04f),
        Palette::Gold);
    painter.Glow(centre, s * 0.42f, Palette::Pink.WithAlpha(0.55f));

    // At size 64 the toy is 49 pixels wide and the offset 7, which leaves 7 pixels on the left and
    // 8 on the right.
    const int toy = static_cast<int>(s * 0.78f);
    auto plush = PlushArt::Plush(PlushKind::Bear, toy, Engine::Color::FromHex(0xc98a5a));
    std::vector<Engine::Color> pixels = painter.Pixels();
    const int offset = (size - toy) / 2;
    for (int y = 0; y < toy; ++y)
        for (int x = 0; x < toy; ++x) {
            const Engine::Color top = plush->GetPixel(x, y);
            // Skipping clear pixels also keeps the resulting alpha above zero, and the blend below
            // divides by it.
            if (top.a <= 0) continue;
            Engine::Color& d =
                pixels[static_cast<size_t>(y + offset) * size + static_cast<size_t>(x + offset)];
            const float a = top.a + d.a * (1 - top.a);
            d = {(top.r * top.a + d.r * d.a * (1 - top.a)) / a, (top.g * top.a + d.g * d.a * (1 - top.a)) / a,
                 (top.b * top.a + d.b * d.a * (1 - top.a)) / a, a};
        }

    std::vector<uint8_t> rgba;
    rgba.reserve(pixels.size() * 4);
    // Adding 0.5 rounds to nearest: 0.5 becomes 128, where plain truncation would give 127.
    const auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    for (const Engine::Color& c : pixels) {
        rgba.push_back(byte(c.r));
        rgba.push_back(byte(c.g));
        rgba.push_back(byte(c.b));
        rgba.push_back(byte(c.a));
    }
    return rgba;
}

} // namespace Plushko::App
