/*
 * Builds the set of pictures the scene draws with, as recipes rather than finished images. Each
 * small painter function draws one picture with a ShapePainter and depends only on its arguments.
 * PaintGameArt pairs a painter with a declared size through Later or LaterSprite, and the painter
 * runs only when the texture asks for its pixels. Toys take the same path, but their painters
 * carry a copy of the toy's look, so nothing refers back to the content once PaintGameArt has
 * returned.
 */
#include "scene/GameArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Log.h"
#include "engine/render/ShapePainter.h"
#include "engine/render/Texture.h"
#include "scene/PlushArt.h"
#include "scene/ToyArt.h"

namespace Plushko {
using Engine::Color;
using Engine::Paint;
using Engine::ShapePainter;
using Engine::Vector2;

namespace {
// Default scale of a sprite: a 48 by 96 picture is 0.48 by 0.96 units in the world.
constexpr float PixelsPerUnit = 100;

// A picture of the given size painted when it is first drawn or read: a headless run paints none,
// a window only what it shows. The painter must paint that size.
std::shared_ptr<Engine::Texture> Later(int width, int height, std::function<ShapePainter()> paint) {
    // Everything is captured by value because this runs after Later has returned, when its
    // parameters no longer exist.
    return Engine::Texture::Deferred(width, height, [width, height, paint](std::vector<uint32_t>& pixels) {
        auto texture = paint().ToTexture();
        // The declared size is fixed before anything is painted, so a painter with another canvas
        // size can only be caught here. Its picture is then dropped and the pixels stay as they
        // were handed in, since a buffer of the wrong length would not fit the texture.
        if (texture->Width() != width || texture->Height() != height) {
            Engine::Debug::LogError("GameArt: a picture painted at another size than declared");
            return;
        }
        // The painted texture is a temporary that dies with this call, so its buffer is moved out
        // instead of copied.
        pixels = std::move(texture->MutablePixels());
    });
}
SpriteRef LaterSprite(int width, int height, std::function<ShapePainter()> paint, float ppu = PixelsPerUnit) {
    return Engine::Sprite::Create(Later(width, height, std::move(paint)), ppu);
}

// Light pictures: the block colour tints them, so they are painted in white and greys.
ShapePainter Block() {
    ShapePainter p(64, 64);
    // RoundRect takes a centre and half sizes, so {32, 32} with {32, 32} covers the whole 64 by 64
    // canvas. With a corner radius of 0, adjoining blocks show no gaps.
    p.RoundRect({32, 32}, {32, 32}, 0, Paint(Color::FromHex(0xFFFFFF), Color::FromHex(0xF0F0F0)));
    for (float x : {10.f, 54.f})
        p.RoundRect({x, 32}, {3, 32}, 0, Color::FromHex(0xFFFFFF, 0.35f));
    p.RoundRect({32, 2}, {32, 1.5f}, 0, Color::FromHex(0xD8D8D8));
    return p;
}

ShapePainter SideWall() {
    ShapePainter p(48, 96);
    p.RoundRect({14, 48}, {14, 48}, 0, Paint::Shaded(Color::FromHex(0xE8E8E8)));
    p.RoundRect({30, 48}, {4, 48}, 4, Color::FromHex(0xFFFFFF));
    // Rivets sit 32 pixels apart and 16 from either end, so the spacing holds across the seam of
    // two stacked pictures: 80 to 96 + 16 = 112 is again 32.
    for (float y : {16.f, 48.f, 80.f})
        p.Circle({14, y}, 3.5f, Color::FromHex(0xBDBDBD));
    return p;
}

ShapePainter Pipe() {
    ShapePainter p(48, 96);
    p.RoundRect({18, 48}, {10, 48}, 0, Paint(Color::FromHex(0xFFFFFF), Color::FromHex(0xD0D0D0)));
    for (float y : {20.f, 70.f})
        p.RoundRect({18, y}, {14, 5}, 3, Paint::Shaded(Color::FromHex(0xE0E0E0)));
    return p;
}

ShapePainter Bubbles() {
    ShapePainter p(48, 96);
    // Each row is centre x, centre y and radius.
    const float bubbles[][3] = {{16, 80, 9}, {30, 58, 6}, {14, 40, 7}, {28, 20, 4.5f}, {20, 8, 3}};
    for (auto& b : bubbles) {
        p.Circle({b[0], b[1]}, b[2], Color::FromHex(0xFFFFFF, 0.55f));
        // The highlight scales with its bubble and stays inside it. For the first row, radius 9,
        // it is centred at 12.85, 76.85 with radius 2.7.
        p.Circle({b[0] - b[2] * 0.35f, b[1] - b[2] * 0.35f}, b[2] * 0.3f, Color::FromHex(0xFFFFFF, 0.9f));
    }
    return p;
}

ShapePainter Stars() {
    ShapePainter p(48, 96);
    p.Star({18, 22}, 11, 4.5f, 5, Color::FromHex(0xFFFFFF, 0.9f));
    p.Star({32, 56}, 7, 3, 5, Color::FromHex(0xFFFFFF, 0.75f));
    p.Star({14, 82}, 8, 3.2f, 5, Color::FromHex(0xFFFFFF, 0.8f));
    return p;
}

ShapePainter Coral() {
    ShapePainter p(48, 96);
    const Color c = Color::FromHex(0xFFFFFF, 0.85f);
    // The trunk starts on the bottom edge, and each branch starts on or close to an earlier stroke
    // so that the coral reads as one piece. Moving one end point means moving those that meet it.
    p.Capsule({12, 96}, {14, 40}, 4, c);
    p.Capsule({14, 60}, {30, 34}, 3.5f, c);
    p.Capsule({13, 72}, {4, 52}, 3, c);
    p.Capsule({30, 34}, {36, 18}, 3, c);
    p.Circle({14, 40}, 5, c);
    return p;
}

ShapePainter MiddleDefault() {
    ShapePainter p(96, 64);
    // The remainder scatters the dots without a random source, so the picture is the same each
    // time: the offsets are 0, 9, 18, 27, 8 and 17, giving heights from 20 to 47.
    for (int i = 0; i < 6; ++i)
        p.Circle({12.f + static_cast<float>(i) * 15, 20.f + static_cast<float>((i * 37) % 28)}, 2.5f,
                 Color::FromHex(0xFFFFFF, 0.35f));
    return p;
}

ShapePainter BigBubble() {
    ShapePainter p(96, 96);
    p.Arc({48, 48}, 36, 3, 0, 360, Color::FromHex(0xFFFFFF, 0.6f));
    p.Arc({48, 48}, 26, 4, 200, 250, Color::FromHex(0xFFFFFF, 0.8f));
    p.Circle({72, 20}, 8, Color::FromHex(0xFFFFFF, 0.45f));
    return p;
}

ShapePainter Heart() {
    ShapePainter p(96, 96);
    const Color c = Color::FromHex(0xFFFFFF, 0.55f);
    p.Circle({36, 38}, 16, c);
    p.Circle({60, 38}, 16, c);
    // The triangle's upper corners lie almost on the circles' outlines: at y 44 the left circle's
    // edge is at about 21.2, next to the corner at 21. Changing a radius or centre without the
    // corners leaves a notch or a spike.
    p.Polygon({{21, 44}, {75, 44}, {48, 78}}, c);
    return p;
}

ShapePainter Moon() {
    ShapePainter p(96, 96);
    p.Glow({48, 48}, 46, Color::FromHex(0xFFFFFF, 0.35f));
    p.Circle({48, 48}, 22, Color::FromHex(0xFFFFFF, 0.8f));
    p.Circle({40, 42}, 5, Color::FromHex(0xE6E6E6));
    p.Circle({56, 56}, 3.5f, Color::FromHex(0xE6E6E6));
    return p;
}

ShapePainter Fish() {
    ShapePainter p(96, 64);
    const Color c = Color::FromHex(0xFFFFFF, 0.6f);
    p.Ellipse({44, 32}, {26, 14}, c);
    // The tail starts at x 66 while the body reaches 70, so the two overlap and no gap shows.
    p.Polygon({{66, 32}, {88, 16}, {88, 48}}, c);
    p.Circle({30, 28}, 3, Color::FromHex(0x9A9A9A, 0.8f));
    return p;
}

ShapePainter ClawHead() {
    ShapePainter p(128, 96);
    const Color steel = Color::FromHex(0xC9D1DC);
    p.RoundRect({64, 30}, {14, 30}, 6, Paint::Shaded(Color::FromHex(0x8C97A8)));
    // Drawn after the neck to cover its lower end, which reaches down to y 60.
    p.Ellipse({64, 60}, {44, 26}, Paint::Shaded(steel, 0.25f));
    p.RoundRect({64, 70}, {46, 8}, 8, Paint::Shaded(Color::FromHex(0xFF6FA5)));
    for (float x : {34.f, 64.f, 94.f})
        p.Circle({x, 70}, 3.5f, Color::FromHex(0xFFE36E));
    p.Ellipse({48, 50}, {12, 6}, Color::FromHex(0xFFFFFF, 0.6f), -15);
    return p;
}

ShapePainter ClawProng() {
    ShapePainter p(48, 112);
    const Paint steel = Paint::Shaded(Color::FromHex(0xB8C2CF), 0.25f);
    // Both dark strokes come before both steel ones. Finishing one segment at a time would lay the
    // second dark stroke across the first steel one at the bend, {14, 60}.
    p.Capsule({24, 8}, {14, 60}, 7, Color::FromHex(0x5E6878));
    p.Capsule({14, 60}, {30, 100}, 7, Color::FromHex(0x5E6878));
    p.Capsule({24, 8}, {14, 60}, 5, steel);
    p.Capsule({14, 60}, {30, 100}, 5, steel);
    // The joint the prong swings on; the sprite's pivot in PaintGameArt is set to this point, so
    // move them together.
    p.Circle({24, 8}, 7, Paint::Shaded(Color::FromHex(0xFF6FA5)));
    return p;
}

ShapePainter FramePillar() {
    ShapePainter p(64, 256);
    p.RoundRect({32, 128}, {30, 128}, 10, Paint(Color::FromHex(0xFF5C9A), Color::FromHex(0xC2306E)));
    p.RoundRect({32, 128}, {18, 124}, 8, Paint(Color::FromHex(0xFF8DBB), Color::FromHex(0xE0468A)));
    for (int i = 0; i < 8; ++i) {
        // Eight stripes at a step of 32 fill the height of 256 exactly, so the pattern continues
        // when pillars are stacked: after 240 comes 272, which is 16 in the next one.
        float y = 16.f + static_cast<float>(i) * 32;
        p.Polygon({{14, y}, {50, y - 10}, {50, y - 4}, {14, y + 6}}, Color::FromHex(0xFFFFFF, 0.22f));
    }
    p.RoundRect({8, 128}, {3, 120}, 3, Color::FromHex(0xFFFFFF, 0.35f));
    return p;
}

ShapePainter Bulb(bool on) {
    ShapePainter p(64, 64);
    // The glow is the only part that reaches the canvas edge. The bulb itself keeps its place and
    // size in both states, so swapping the sprites does not make it jump.
    if (on) p.Glow({32, 32}, 32, Color::FromHex(0xFFF07A, 0.9f));
    p.Circle({32, 32}, 13, Color::FromHex(0x7A3A12));
    p.Circle({32, 32}, 11,
             on ? Paint::Shaded(Color::FromHex(0xFFF6B0), 0.1f) : Paint::Shaded(Color::FromHex(0xB08A4A)));
    p.Circle({28, 27}, 3.5f, Color::FromHex(0xFFFFFF, on ? 0.95f : 0.4f));
    return p;
}

ShapePainter TopBar() {
    ShapePainter p(512, 128);
    p.RoundRect({256, 64}, {254, 60}, 30, Paint(Color::FromHex(0x9B5CF2), Color::FromHex(0x5A2DB0)));
    p.RoundRect({256, 60}, {236, 44}, 22, Paint(Color::FromHex(0x6C3BD1), Color::FromHex(0x4A1F9A)));
    p.RoundRect({256, 24}, {220, 6}, 6, Color::FromHex(0xFFFFFF, 0.25f));
    return p;
}

ShapePainter MiniClaw() {
    ShapePainter p(64, 64);
    p.RoundRect({32, 10}, {4, 10}, 2, Color::FromHex(0xD9DEE6));
    p.Ellipse({32, 26}, {14, 9}, Paint::Shaded(Color::FromHex(0xE5EAF1)));
    p.Capsule({22, 30}, {16, 50}, 3, Color::FromHex(0xE5EAF1));
    p.Capsule({42, 30}, {48, 50}, 3, Color::FromHex(0xE5EAF1));
    return p;
}

ShapePainter Rail() {
    ShapePainter p(128, 16);
    p.RoundRect({64, 8}, {63, 7}, 7, Color::FromHex(0x4A3A7A));
    // Set one pixel above the middle of the dark backing, which leaves 2 dark pixels above and 4
    // below, like a shadow under the rail.
    p.RoundRect({64, 7}, {61, 4}, 4, Paint(Color::FromHex(0xE5EAF1), Color::FromHex(0x9AA4B5)));
    return p;
}

// The room's wall: a dusky purple with soft stripes, darker at the floor.
ShapePainter RoomWall() {
    ShapePainter p(64, 256);
    p.RoundRect({32, 128}, {32, 128}, 0, Paint(Color::FromHex(0x3B2670), Color::FromHex(0x1E1240)));
    // The stripes are centred at 16 and 48, a step of 32 that also holds across the seam when the
    // 64 pixel picture repeats sideways.
    for (float x : {8.f, 40.f})
        p.RoundRect({x + 8, 128}, {6, 128}, 0, Color::FromHex(0xFFFFFF, 0.04f));
    return p;
}

ShapePainter RoomFloor() {
    ShapePainter p(128, 64);
    p.RoundRect({64, 32}, {64, 32}, 0, Paint(Color::FromHex(0x2B1A52), Color::FromHex(0x140B2C)));
    for (int i = 0; i < 4; ++i) {
        const float x = 16.f + static_cast<float>(i) * 32;
        for (int row = 0; row < 2; ++row)
            p.RoundRect({x + (row ? 16.f : 0.f), 16.f + static_cast<float>(row) * 32}, {16, 16}, 0,
                        Color::FromHex(0xFFFFFF, 0.05f));
    }
    // Drawn last so that the bright strip along the top edge lies over the tiles.
    p.RoundRect({64, 2}, {64, 2}, 0, Color::FromHex(0xFF6FA5, 0.7f));
    return p;
}

// A neighbouring arcade cabinet, painted light so that each one can be tinted.
ShapePainter Cabinet() {
    ShapePainter p(160, 320);
    const Color body = Color::FromHex(0xD8D0EA);
    // The function gives the distance to a box centred at 80, 166 with half sizes 70 and 150,
    // negative inside: -70 at the centre, 10 at x 160. The shadow goes first because the cabinet's
    // parts must cover it.
    p.Shadow([](Vector2 q) { return std::max(std::fabs(q.x - 80) - 70, std::fabs(q.y - 166) - 150); },
             Color::FromHex(0x000000, 0.45f), 8);
    p.RoundRect({80, 44}, {74, 36}, 14, Paint(Color::FromHex(0xFFFFFF), body)); // marquee
    p.RoundRect({80, 44}, {62, 24}, 10, Paint(Color::FromHex(0xFFF3B0), Color::FromHex(0xFFC94D)));
    // The body starts at y 64 and the marquee ends at 80, so drawing the body second hides the
    // marquee's lower edge.
    p.RoundRect({80, 190}, {70, 126}, 12, Paint(body, Color::FromHex(0x8F86A8))); // body
    p.RoundRect({80, 140}, {54, 52}, 8, Color::FromHex(0x15102A));                // screen bezel
    p.RoundRect({80, 140}, {46, 44}, 6, Paint(Color::FromHex(0x5BE0FF), Color::FromHex(0x7A4DFF)));
    // The stars land at heights 128, 141 and 134, well inside the screen, which spans 96 to 184.
    for (int i = 0; i < 3; ++i)
        p.Star({56.f + static_cast<float>(i) * 24, 128.f + static_cast<float>((i * 13) % 20)}, 7, 3, 5,
               Color::FromHex(0xFFFFFF, 0.8f));
    p.RoundRect({80, 222}, {66, 16}, 6, Paint(Color::FromHex(0xFFFFFF), body)); // control deck
    p.Capsule({56, 222}, {52, 206}, 3, Color::FromHex(0x2A2640));
    p.Circle({52, 204}, 7, Paint::Shaded(Color::FromHex(0xFF4D6D)));
    p.Circle({92, 220}, 6, Paint::Shaded(Color::FromHex(0x4DD2FF)));
    p.Circle({110, 216}, 6, Paint::Shaded(Color::FromHex(0xFFD84D)));
    p.RoundRect({80, 280}, {20, 14}, 4, Color::FromHex(0x2A2640, 0.8f)); // coin slot
    p.RoundRect({80, 280}, {3, 9}, 2, Color::FromHex(0xFFD84D));
    return p;
}

ShapePainter NeonHeart() {
    ShapePainter p(96, 96);
    p.Glow({48, 50}, 46, Color::FromHex(0xFF4FA0, 0.55f));
    p.Circle({34, 38}, 17, Color::FromHex(0xFF8CC6));
    p.Circle({62, 38}, 17, Color::FromHex(0xFF8CC6));
    p.Polygon({{18, 46}, {78, 46}, {48, 80}}, Color::FromHex(0xFF8CC6));
    // The pale core reuses the centres of the pink circles with a smaller radius, 11 against 17,
    // which leaves a 6 pixel pink rim like a neon tube.
    p.Circle({34, 38}, 11, Color::FromHex(0xFFE3F1));
    p.Circle({62, 38}, 11, Color::FromHex(0xFFE3F1));
    p.Polygon({{26, 46}, {70, 46}, {48, 70}}, Color::FromHex(0xFFE3F1));
    return p;
}

ShapePainter NeonStar() {
    ShapePainter p(96, 96);
    p.Glow({48, 48}, 46, Color::FromHex(0x5BE0FF, 0.5f));
    p.Star({48, 48}, 36, 15, 5, Color::FromHex(0x9BEFFF));
    p.Star({48, 48}, 26, 11, 5, Color::FromHex(0xE8FCFF));
    return p;
}

ShapePainter Showcase() {
    ShapePainter p(128, 128);
    p.RoundRect({64, 64}, {64, 64}, 0, Paint(Color::FromHex(0xFFE3EE), Color::FromHex(0xFFC2D8)));
    // A fixed scatter again: the heights come out as 20, 49, 38, 27 and 56, clear of the shelf
    // that starts at 120.
    for (int i = 0; i < 5; ++i)
        p.Star({14.f + static_cast<float>(i) * 25, 20.f + static_cast<float>((i * 29) % 40)}, 5, 2, 4,
               Color::FromHex(0xFFFFFF, 0.7f));
    p.RoundRect({64, 124}, {64, 4}, 0, Color::FromHex(0xE07BA5));
    return p;
}

ShapePainter Glass() {
    ShapePainter p(64, 64);
    // Both streaks lean 18 pixels over the full height, so they stay parallel; the rest of the
    // pane is left clear.
    p.Polygon({{6, 64}, {22, 64}, {40, 0}, {24, 0}}, Color::FromHex(0xFFFFFF, 0.12f));
    p.Polygon({{30, 64}, {36, 64}, {54, 0}, {48, 0}}, Color::FromHex(0xFFFFFF, 0.08f));
    return p;
}

ShapePainter HeartSpark() {
    ShapePainter p(64, 64);
    p.Glow({32, 34}, 30, Color::FromHex(0xFFFFFF, 0.45f));
    p.Circle({23, 26}, 11, Color::FromHex(0xFFFFFF));
    p.Circle({41, 26}, 11, Color::FromHex(0xFFFFFF));
    p.Polygon({{13, 31}, {51, 31}, {32, 53}}, Color::FromHex(0xFFFFFF));
    return p;
}

ShapePainter EdgeBand() {
    ShapePainter p(16, 64);
    // Both ends are the same red and differ only in opacity, so the fade does not shift in hue.
    p.RoundRect({8, 32}, {8, 32}, 0, Paint(Color::FromHex(0xFF2A3C, 0), Color::FromHex(0xFF2A3C, 0.95f)));
    return p;
}

ShapePainter Smoke() {
    ShapePainter p(64, 64);
    p.Glow({32, 32}, 32, Color::FromHex(0x5B1E6E, 0.95f));
    p.Circle({32, 32}, 10, Color::FromHex(0x2A0C33, 0.6f));
    return p;
}

ShapePainter Spark() {
    ShapePainter p(64, 64);
    p.Glow({32, 32}, 30, Color::FromHex(0xFFFFFF, 0.6f));
    p.Star({32, 32}, 26, 7, 4, Color::FromHex(0xFFFFFF));
    return p;
}

} // namespace

// The sizes given here repeat the canvas sizes inside the painters, and the two must be changed
// together. A mismatch shows up only when that picture is first needed, as a logged error.
GameArt PaintGameArt(const ContentConfig& content) {
    GameArt art;
    // 64 pixels at 64 / 12 pixels per unit make the block 12 units wide and high.
    art.block = LaterSprite(64, 64, Block, 64 / 12.f);
    art.sideWall = LaterSprite(48, 96, SideWall);
    art.middleDefault = LaterSprite(96, 64, MiddleDefault);
    // These sprites get no names here, so position is what tells them apart: Pipe is 0 and Coral
    // is 3. Inserting or reordering changes what an index stands for.
    art.sideSprites = {LaterSprite(48, 96, Pipe), LaterSprite(48, 96, Bubbles), LaterSprite(48, 96, Stars),
                       LaterSprite(48, 96, Coral)};
    art.middleSprites = {LaterSprite(96, 96, BigBubble), LaterSprite(96, 96, Heart),
                         LaterSprite(96, 96, Moon), LaterSprite(96, 64, Fish)};
    art.clawHead = LaterSprite(128, 96, ClawHead);
    // The pivot is a fraction of the picture with y measured from the bottom. The joint at pixel
    // {24, 8} gives 24 / 48 = 0.5 and 1 - 8 / 112, about 0.93, so the prong turns about its joint
    // and not its middle.
    art.clawProng =
        Engine::Sprite::Create(Later(48, 112, ClawProng), {0, 0, 48, 112}, {0.5f, 0.93f}, PixelsPerUnit);
    art.framePillar = LaterSprite(64, 256, FramePillar);
    // Wrapped in a lambda because a painter is called without arguments, while Bulb needs to know
    // its state.
    art.bulbOff = LaterSprite(64, 64, [] { return Bulb(false); });
    art.bulbOn = LaterSprite(64, 64, [] { return Bulb(true); });
    art.topBar = LaterSprite(512, 128, TopBar);
    art.marqueeBulb = LaterSprite(64, 64, [] { return Bulb(true); });
    art.miniClaw = LaterSprite(64, 64, MiniClaw);
    art.rail = LaterSprite(128, 16, Rail);
    art.roomWall = LaterSprite(64, 256, RoomWall);
    art.roomFloor = LaterSprite(128, 64, RoomFloor);
    art.cabinet = LaterSprite(160, 320, Cabinet);
    art.neonHeart = LaterSprite(96, 96, NeonHeart);
    art.neonStar = LaterSprite(96, 96, NeonStar);
    art.showcase = LaterSprite(128, 128, Showcase);
    art.glass = LaterSprite(64, 64, Glass);
    art.coin = PlushArt::Coin(64);
    // These three are plain textures with no sprite, so they carry no scale of their own.
    art.smoke = Later(64, 64, Smoke);
    art.spark = Later(64, 64, Spark);
    art.heart = Later(64, 64, HeartSpark);
    art.edgeBand = LaterSprite(16, 64, EdgeBand);

    for (const auto& toy : content.toys) {
        // The look is copied because the painter may run long after the loop, when the content may
        // be gone. Capturing the toy by reference would leave it dangling.
        auto paint = [look = toy.look](ToyVariant variant) {
            return LaterSprite(ToyArt::Size, ToyArt::Size,
                               [look, variant] { return ToyArt::Paint(look, variant); });
        };
        ToyKindArt kind;
        kind.normal = paint(ToyVariant::normal);
        kind.golden = paint(ToyVariant::golden);
        kind.evil = paint(ToyVariant::evil);
        // Only the normal variant is given the toy's name; the golden and evil sprites keep
        // whatever name they were created with.
        kind.normal->name = toy.name;
        // Adding one entry per toy in content order keeps art.toys[i] matched to content.toys[i],
        // so no toy may be skipped here.
        art.toys.push_back(std::move(kind));
    }
    return art;
}

} // namespace Plushko
