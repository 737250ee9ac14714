/*
 * Draws the pictures of the game world from simple shapes and hands them out as sprites and
 * textures. Each function returning a Painter lays its shapes on a canvas measured in pixels,
 * where later shapes cover earlier ones, so the order of calls is part of the picture.
 * PaintGameArt pairs such a function with a size and passes it through Later, so building the
 * GameArt stores recipes for these pictures instead of running them. A recipe runs after
 * PaintGameArt has returned and must own all it uses. The size in PaintGameArt and the one in the
 * painter have to change together.
 */
#include "scene/GameArt.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/render/ProceduralArt.h"
#include "engine/render/Texture.h"
#include "scene/Painter.h"
#include "scene/ToyArt.h"

namespace Plushko {
using Engine::Color;
using Engine::Vector2;

namespace {
// The scale used when a call passes none of its own: at 100, a 48 by 96 picture stands 0.48 by
// 0.96 world units.
constexpr float PixelsPerUnit = 100;

// A picture of the given size painted when it is first drawn or read: a headless run paints none,
// a window only what it shows. The painter must paint that size.
std::shared_ptr<Engine::Texture> Later(int width, int height, std::function<Painter()> paint) {
    // The closure copies the size and the painter, because it runs after this call has returned
    // and can't refer to anything on its stack.
    return Engine::Texture::Deferred(width, height, [width, height, paint](std::vector<uint32_t>& pixels) {
        auto texture = paint().ToTexture();
        // On a mismatch the error is logged and the pixel buffer stays as it was handed in, since
        // one of another length would not fit the declared width and height.
        if (texture->Width() != width || texture->Height() != height) {
            Engine::Debug::LogError("GameArt: a picture painted at another size than declared");
            return;
        }
        // The painted texture is a temporary, so its pixels are moved out instead of copied.
        pixels = std::move(texture->MutablePixels());
    });
}
SpriteRef LaterSprite(int width, int height, std::function<Painter()> paint, float ppu = PixelsPerUnit) {
    return Engine::Sprite::Create(Later(width, height, std::move(paint)), ppu);
}

// Light pictures: the block colour tints them, so they are painted in white and greys.
Painter Block() {
    Painter p(64, 64);
    // RoundRect takes a centre and half extents: {32, 32} with {32, 32} fills the whole 64 by 64
    // picture, and a corner radius of 0 leaves no gap at the corners.
    p.RoundRect({32, 32}, {32, 32}, 0, Paint(Color::FromHex(0xFFFFFF), Color::FromHex(0xF0F0F0)));
    for (float x : {10.f, 54.f})
        p.RoundRect({x, 32}, {3, 32}, 0, Color::FromHex(0xFFFFFF, 0.35f));
    p.RoundRect({32, 2}, {32, 1.5f}, 0, Color::FromHex(0xD8D8D8));
    return p;
}

Painter SideWall() {
    Painter p(48, 96);
    p.RoundRect({14, 48}, {14, 48}, 0, Paint::Shaded(Color::FromHex(0xE8E8E8)));
    p.RoundRect({30, 48}, {4, 48}, 4, Color::FromHex(0xFFFFFF));
    for (float y : {16.f, 48.f, 80.f})
        p.Circle({14, y}, 3.5f, Color::FromHex(0xBDBDBD));
    return p;
}

Painter Pipe() {
    Painter p(48, 96);
    p.RoundRect({18, 48}, {10, 48}, 0, Paint(Color::FromHex(0xFFFFFF), Color::FromHex(0xD0D0D0)));
    for (float y : {20.f, 70.f})
        p.RoundRect({18, y}, {14, 5}, 3, Paint::Shaded(Color::FromHex(0xE0E0E0)));
    return p;
}

Painter Bubbles() {
    Painter p(48, 96);
    // Each row is x, y and radius. The highlight is derived from them: for {16, 80, 9} it is
    // centred at (12.85, 76.85) with radius 2.7, and this ratio keeps it inside its bubble at any
    // radius.
    const float bubbles[][3] = {{16, 80, 9}, {30, 58, 6}, {14, 40, 7}, {28, 20, 4.5f}, {20, 8, 3}};
    for (auto& b : bubbles) {
        p.Circle({b[0], b[1]}, b[2], Color::FromHex(0xFFFFFF, 0.55f));
        p.Circle({b[0] - b[2] * 0.35f, b[1] - b[2] * 0.35f}, b[2] * 0.3f, Color::FromHex(0xFFFFFF, 0.9f));
    }
    return p;
}

Painter Stars() {
    Painter p(48, 96);
    p.Star({18, 22}, 11, 4.5f, 5, Color::FromHex(0xFFFFFF, 0.9f));
    p.Star({32, 56}, 7, 3, 5, Color::FromHex(0xFFFFFF, 0.75f));
    p.Star({14, 82}, 8, 3.2f, 5, Color::FromHex(0xFFFFFF, 0.8f));
    return p;
}

Painter Coral() {
    Painter p(48, 96);
    const Color c = Color::FromHex(0xFFFFFF, 0.85f);
    p.Capsule({12, 96}, {14, 40}, 4, c);
    p.Capsule({14, 60}, {30, 34}, 3.5f, c);
    p.Capsule({13, 72}, {4, 52}, 3, c);
    p.Capsule({30, 34}, {36, 18}, 3, c);
    p.Circle({14, 40}, 5, c);
    return p;
}

Painter MiddleDefault() {
    Painter p(96, 64);
    // The remainder scatters the dots without a random source, so the picture comes out the same
    // on each run: y is 20, 29, 38, 47, 28, 37 while x steps from 12 to 87.
    for (int i = 0; i < 6; ++i)
        p.Circle({12.f + static_cast<float>(i) * 15, 20.f + static_cast<float>((i * 37) % 28)}, 2.5f,
                 Color::FromHex(0xFFFFFF, 0.35f));
    return p;
}

Painter BigBubble() {
    Painter p(96, 96);
    p.Arc({48, 48}, 36, 3, 0, 360, Color::FromHex(0xFFFFFF, 0.6f));
    p.Arc({48, 48}, 26, 4, 200, 250, Color::FromHex(0xFFFFFF, 0.8f));
    p.Circle({72, 20}, 8, Color::FromHex(0xFFFFFF, 0.45f));
    return p;
}

Painter Heart() {
    Painter p(96, 96);
    const Color c = Color::FromHex(0xFFFFFF, 0.55f);
    // The circles reach from x 20 to 76, and the triangle's top edge runs from 21 to 75, so its
    // corners don't stick out past the lobes.
    p.Circle({36, 38}, 16, c);
    p.Circle({60, 38}, 16, c);
    p.Polygon({{21, 44}, {75, 44}, {48, 78}}, c);
    return p;
}

Painter Moon() {
    Painter p(96, 96);
    p.Glow({48, 48}, 46, Color::FromHex(0xFFFFFF, 0.35f));
    p.Circle({48, 48}, 22, Color::FromHex(0xFFFFFF, 0.8f));
    p.Circle({40, 42}, 5, Color::FromHex(0xE6E6E6));
    p.Circle({56, 56}, 3.5f, Color::FromHex(0xE6E6E6));
    return p;
}

Painter Fish() {
    Painter p(96, 64);
    const Color c = Color::FromHex(0xFFFFFF, 0.6f);
    p.Ellipse({44, 32}, {26, 14}, c);
    p.Polygon({{66, 32}, {88, 16}, {88, 48}}, c);
    p.Circle({30, 28}, 3, Color::FromHex(0x9A9A9A, 0.8f));
    return p;
}

Painter ClawHead() {
    Painter p(128, 96);
    const Color steel = Color::FromHex(0xC9D1DC);
    p.RoundRect({64, 30}, {14, 30}, 6, Paint::Shaded(Color::FromHex(0x8C97A8)));
    p.Ellipse({64, 60}, {44, 26}, Paint::Shaded(steel, 0.25f));
    p.RoundRect({64, 70}, {46, 8}, 8, Paint::Shaded(Color::FromHex(0xFF6FA5)));
    for (float x : {34.f, 64.f, 94.f})
        p.Circle({x, 70}, 3.5f, Color::FromHex(0xFFE36E));
    p.Ellipse({48, 50}, {12, 6}, Color::FromHex(0xFFFFFF, 0.6f), -15);
    return p;
}

Painter ClawProng() {
    Painter p(48, 112);
    const Paint steel = Paint::Shaded(Color::FromHex(0xB8C2CF), 0.25f);
    // Both dark capsules come before both steel ones. They are 2 pixels wider in radius and leave
    // a rim; painting each segment with its rim in turn would draw a dark line across the joint at
    // (14, 60).
    p.Capsule({24, 8}, {14, 60}, 7, Color::FromHex(0x5E6878));
    p.Capsule({14, 60}, {30, 100}, 7, Color::FromHex(0x5E6878));
    p.Capsule({24, 8}, {14, 60}, 5, steel);
    p.Capsule({14, 60}, {30, 100}, 5, steel);
    p.Circle({24, 8}, 7, Paint::Shaded(Color::FromHex(0xFF6FA5)));
    return p;
}

Painter FramePillar() {
    Painter p(64, 256);
    p.RoundRect({32, 128}, {30, 128}, 10, Paint(Color::FromHex(0xFF5C9A), Color::FromHex(0xC2306E)));
    p.RoundRect({32, 128}, {18, 124}, 8, Paint(Color::FromHex(0xFF8DBB), Color::FromHex(0xE0468A)));
    for (int i = 0; i < 8; ++i) {
        // Eight stripes 32 pixels apart, y from 16 to 240. A stripe spans y - 10 to y + 6, so the
        // first starts at 6 and the last ends at 246, inside the 256 pixel height.
        float y = 16.f + static_cast<float>(i) * 32;
        p.Polygon({{14, y}, {50, y - 10}, {50, y - 4}, {14, y + 6}}, Color::FromHex(0xFFFFFF, 0.22f));
    }
    p.RoundRect({8, 128}, {3, 120}, 3, Color::FromHex(0xFFFFFF, 0.35f));
    return p;
}

Painter Bulb(bool on) {
    Painter p(64, 64);
    // The glow goes first so that the bulb covers its middle. The bulb keeps the same centre and
    // radii in both states, so switching sprites doesn't make it jump.
    if (on) p.Glow({32, 32}, 32, Color::FromHex(0xFFF07A, 0.9f));
    p.Circle({32, 32}, 13, Color::FromHex(0x7A3A12));
    p.Circle({32, 32}, 11,
             on ? Paint::Shaded(Color::FromHex(0xFFF6B0), 0.1f) : Paint::Shaded(Color::FromHex(0xB08A4A)));
    p.Circle({28, 27}, 3.5f, Color::FromHex(0xFFFFFF, on ? 0.95f : 0.4f));
    return p;
}

Painter TopBar() {
    Painter p(512, 128);
    p.RoundRect({256, 64}, {254, 60}, 30, Paint(Color::FromHex(0x9B5CF2), Color::FromHex(0x5A2DB0)));
    p.RoundRect({256, 60}, {236, 44}, 22, Paint(Color::FromHex(0x6C3BD1), Color::FromHex(0x4A1F9A)));
    p.RoundRect({256, 24}, {220, 6}, 6, Color::FromHex(0xFFFFFF, 0.25f));
    return p;
}

Painter MiniClaw() {
    Painter p(64, 64);
    p.RoundRect({32, 10}, {4, 10}, 2, Color::FromHex(0xD9DEE6));
    p.Ellipse({32, 26}, {14, 9}, Paint::Shaded(Color::FromHex(0xE5EAF1)));
    p.Capsule({22, 30}, {16, 50}, 3, Color::FromHex(0xE5EAF1));
    p.Capsule({42, 30}, {48, 50}, 3, Color::FromHex(0xE5EAF1));
    return p;
}

Painter Showcase() {
    Painter p(128, 128);
    p.RoundRect({64, 64}, {64, 64}, 0, Paint(Color::FromHex(0xFFE3EE), Color::FromHex(0xFFC2D8)));
    // A fixed scatter again: x runs from 14 to 114 and y is 20, 49, 38, 27, 56.
    for (int i = 0; i < 5; ++i)
        p.Star({14.f + static_cast<float>(i) * 25, 20.f + static_cast<float>((i * 29) % 40)}, 5, 2, 4,
               Color::FromHex(0xFFFFFF, 0.7f));
    p.RoundRect({64, 124}, {64, 4}, 0, Color::FromHex(0xE07BA5));
    return p;
}

Painter Glass() {
    Painter p(64, 64);
    p.Polygon({{6, 64}, {22, 64}, {40, 0}, {24, 0}}, Color::FromHex(0xFFFFFF, 0.12f));
    p.Polygon({{30, 64}, {36, 64}, {54, 0}, {48, 0}}, Color::FromHex(0xFFFFFF, 0.08f));
    return p;
}

Painter Smoke() {
    Painter p(64, 64);
    p.Glow({32, 32}, 32, Color::FromHex(0x5B1E6E, 0.95f));
    p.Circle({32, 32}, 10, Color::FromHex(0x2A0C33, 0.6f));
    return p;
}

Painter Spark() {
    Painter p(64, 64);
    p.Glow({32, 32}, 30, Color::FromHex(0xFFFFFF, 0.6f));
    p.Star({32, 32}, 26, 7, 4, Color::FromHex(0xFFFFFF));
    return p;
}

} // namespace

GameArt PaintGameArt(const ContentConfig& content) {
    GameArt art;
    // This scale makes the block 12 world units wide whatever the default is: 64 pixels / (64 /
    // 12) = 12. A picture of another size needs the 64 changed here as well.
    art.block = LaterSprite(64, 64, Block, 64 / 12.f);
    art.sideWall = LaterSprite(48, 96, SideWall);
    art.middleDefault = LaterSprite(96, 64, MiddleDefault);
    art.sideSprites = {LaterSprite(48, 96, Pipe), LaterSprite(48, 96, Bubbles), LaterSprite(48, 96, Stars),
                       LaterSprite(48, 96, Coral)};
    art.middleSprites = {LaterSprite(96, 96, BigBubble), LaterSprite(96, 96, Heart),
                         LaterSprite(96, 96, Moon), LaterSprite(96, 64, Fish)};
    art.clawHead = LaterSprite(128, 96, ClawHead);
    // The pivot sits on the round joint that ClawProng paints at (24, 8), so the prong turns about
    // it: 24 / 48 = 0.5 across, and 1 - 8 / 112 = 0.93 counted up from the bottom. Move the joint
    // and the pivot together.
    art.clawProng =
        Engine::Sprite::Create(Later(48, 112, ClawProng), {0, 0, 48, 112}, {0.5f, 0.93f}, PixelsPerUnit);
    art.framePillar = LaterSprite(64, 256, FramePillar);
    // Later expects a painter without arguments, so the state is fixed in a small lambda.
    art.bulbOff = LaterSprite(64, 64, [] { return Bulb(false); });
    art.bulbOn = LaterSprite(64, 64, [] { return Bulb(true); });
    art.topBar = LaterSprite(512, 128, TopBar);
    art.marqueeBulb = LaterSprite(64, 64, [] { return Bulb(true); });
    art.miniClaw = LaterSprite(64, 64, MiniClaw);
    art.showcase = LaterSprite(128, 128, Showcase);
    art.glass = LaterSprite(64, 64, Glass);
    art.coin = Engine::ProceduralArt::Coin(64);
    art.smoke = Later(64, 64, Smoke);
    art.spark = Later(64, 64, Spark);

    for (const auto& toy : content.toys) {
        // The look is copied into the closure, and from there into each recipe, because the toys
        // are painted after this loop, when the content may be gone.
        auto paint = [look = toy.look](ToyVariant variant) {
            return LaterSprite(ToyArt::Size, ToyArt::Size,
                               [look, variant] { return ToyArt::Paint(look, variant); });
        };
        ToyKindArt kind;
        kind.normal = paint(ToyVariant::normal);
        kind.golden = paint(ToyVariant::golden);
        kind.evil = paint(ToyVariant::evil);
        kind.normal->name = toy.name;
        // One entry is added per toy kind, in content order: MakeScreensConfig reads art.toys with
        // the index of content.toys.
        art.toys.push_back(std::move(kind));
    }
    return art;
}

} // namespace Plushko
