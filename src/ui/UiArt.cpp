/*
 * Paints the screens' pictures from distance shapes and keeps one shared sprite per set of
 * parameters. A public function rounds its size to whole pixels, builds a text key and gives
 * Cached a painting closure, which runs later, when the texture's pixels are first needed. Wide
 * buttons, wide plates and large panels are redirected to a smaller picture, and Sliced notes
 * which of its edges must not stretch. Sprites and borders sit in two static tables without a
 * lock, so all calls belong on one thread. In the painters y grows downwards and later fills cover
 * earlier ones.
 */
#include "ui/UiArt.h"

#include <cmath>
#include <map>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/render/ShapePainter.h"
#include "engine/render/Texture.h"

namespace Plushko::UiArt {

using Engine::Color;
using Engine::Sdf;
using Engine::ShapePainter;
using Engine::Vector2;
namespace Shapes = Engine::Shapes;
using namespace Engine::Shapes;

namespace {

// The table shares ownership, so a sprite stays alive until ClearCache even when no screen uses it
// any more. As a local static it is built on first use, whatever the order of static
// initialisation.
std::map<std::string, std::shared_ptr<Engine::Sprite>>& Cache() {
    static std::map<std::string, std::shared_ptr<Engine::Sprite>> cache;
    return cache;
}

// Keyed by address without owning the sprite. An entry is meaningful only while Cache keeps that
// sprite alive, which is why the two tables are cleared together.
std::map<const Engine::Sprite*, SliceBorder>& Borders() {
    static std::map<const Engine::Sprite*, SliceBorder> borders;
    return borders;
}

// Joins the kind and the values in order, so a plate of 64 by 40 with radius 20 starts as
// "plate:64:40:20". The stream prints six significant digits, so values that differ only beyond
// that share a key.
std::string Key(const char* kind, std::initializer_list<float> values) {
    std::ostringstream out;
    out << kind;
    for (float v : values)
        out << ':' << v;
    return out.str();
}

// Alpha is part of the key, so two colours that differ only in transparency get separate pictures.
std::string Key(const char* kind, std::initializer_list<float> values, std::initializer_list<Color> colors) {
    std::ostringstream out;
    out << Key(kind, values);
    for (const Color& c : colors)
        out << ':' << c.r << ',' << c.g << ',' << c.b << ',' << c.a;
    return out.str();
}

// A hit returns the earlier sprite and ignores w, h and paint. Whatever changes the picture must
// therefore be in the key, or two different requests would share the first one's pixels.
template <typename Paint>
std::shared_ptr<Engine::Sprite> Cached(const std::string& key, int w, int h, Paint paint) {
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Painted when first drawn: most screens are not shown in a run, and a headless run shows none.
    auto texture = Engine::Texture::Deferred(w, h, [w, h, paint](std::vector<uint32_t>& pixels) {
        // This runs after Cached has returned, so it works on copies. The painting closures must
        // capture by value too, because a reference to a caller's local would dangle by now.
        ShapePainter canvas(w, h);
        paint(canvas);
        pixels = std::move(canvas.ToTexture()->MutablePixels());
    });
    auto sprite = Engine::Sprite::Create(std::move(texture), 100);
    sprite->name = key;
    cache.emplace(key, sprite);
    return sprite;
}

// Rounds to the nearest pixel but never below 1, so no texture gets an empty side: 44.5 gives 45,
// and 0.3 gives 1.
int Px(float v) {
    return std::max(1, static_cast<int>(std::lround(v)));
}

// Like the other icon painters, this works in fractions of s around the centre m. At s = 100 the
// dark disc has radius 46 and sits 3 lower, so it shows as a lower edge and ends 49 below the
// centre, just inside the picture.
void PaintCoin(ShapePainter& c, Vector2 m, float s) {
    c.Fill(Circle(m + Vector2{0, s * 0.03f}, s * 0.46f), Palette::GoldDark);
    c.FillVertical(Circle(m, s * 0.45f), Color::FromHex(0xffe680), Palette::Gold);
    c.Fill(Border(Circle(m, s * 0.34f), s * 0.04f), Palette::GoldDark.WithAlpha(0.7f));
    c.Fill(Star(m, s * 0.22f, s * 0.1f, 5), Color::FromHex(0xfff4c2));
}

void PaintVideo(ShapePainter& c, Vector2 m, float s) {
    const Color white = Palette::White;
    // The box takes half sizes, so at s = 100 the plate is 92 by 72. The same shape drawn 4 lower
    // in the dark colour leaves a lip under it.
    c.Fill(RoundBox(m + Vector2{0, s * 0.04f}, {s * 0.46f, s * 0.36f}, s * 0.14f), Palette::PurpleDark);
    c.FillVertical(RoundBox(m, {s * 0.46f, s * 0.36f}, s * 0.14f), Color::FromHex(0xc38bff), Palette::Purple);
    c.Fill(
        Polygon(
            {{m.x - s * 0.12f, m.y - s * 0.2f}, {m.x + s * 0.22f, m.y}, {m.x - s * 0.12f, m.y + s * 0.2f}}),
        white);
}

void PaintSound(ShapePainter& c, Vector2 m, float s, ArtIcon icon) {
    const Color white = Palette::White;
    Sdf speaker = Union(RoundBox({m.x - s * 0.24f, m.y}, {s * 0.1f, s * 0.12f}, s * 0.03f),
                        Polygon({{m.x - s * 0.2f, m.y - s * 0.12f},
                                 {m.x + s * 0.05f, m.y - s * 0.32f},
                                 {m.x + s * 0.05f, m.y + s * 0.32f},
                                 {m.x - s * 0.2f, m.y + s * 0.12f}}));
    c.Fill(speaker, white);
    if (icon == ArtIcon::SoundOn) {
        // A shape is a function that is negative inside. This one is a half plane: with m.x = 50
        // and s = 100 it gives -2 at x = 60 and 8 at x = 50, so Intersect keeps only the
        // right-hand arcs of the rings.
        Sdf right = [=](Vector2 p) { return m.x + s * 0.08f - p.x; };
        c.Fill(Intersect(Shapes::Ring({m.x + s * 0.02f, m.y}, s * 0.2f, s * 0.035f), right), white);
        c.Fill(Intersect(Shapes::Ring({m.x + s * 0.02f, m.y}, s * 0.34f, s * 0.035f), right), white);
    } else {
        // Reached for every icon value except SoundOn: two crossing strokes stand where the sound
        // waves would be.
        c.Fill(Segment({m.x + s * 0.14f, m.y - s * 0.14f}, {m.x + s * 0.38f, m.y + s * 0.14f}, s * 0.045f),
               Palette::Red);
        c.Fill(Segment({m.x + s * 0.14f, m.y + s * 0.14f}, {m.x + s * 0.38f, m.y - s * 0.14f}, s * 0.045f),
               Palette::Red);
    }
}

void PaintVibro(ShapePainter& c, Vector2 m, float s, ArtIcon icon) {
    const Color white = Palette::White;
    c.Fill(RoundBox(m, {s * 0.17f, s * 0.3f}, s * 0.06f), white);
    c.Fill(RoundBox(m, {s * 0.12f, s * 0.22f}, s * 0.02f), Palette::BlueDark);
    // The bars are mirrored by the sign of side. They stay in the off picture at 35% opacity, so
    // both states keep the same outline.
    for (float side : {-1.f, 1.f}) {
        c.Fill(Segment({m.x + side * s * 0.28f, m.y - s * 0.16f}, {m.x + side * s * 0.28f, m.y + s * 0.16f},
                       s * 0.03f),
               icon == ArtIcon::VibroOn ? white : white.WithAlpha(0.35f));
        c.Fill(Segment({m.x + side * s * 0.38f, m.y - s * 0.1f}, {m.x + side * s * 0.38f, m.y + s * 0.1f},
                       s * 0.03f),
               icon == ArtIcon::VibroOn ? white : white.WithAlpha(0.35f));
    }
    // Drawn last so that the stroke crosses over the phone and the bars.
    if (icon == ArtIcon::VibroOff)
        c.Fill(Segment({m.x - s * 0.36f, m.y + s * 0.36f}, {m.x + s * 0.36f, m.y - s * 0.36f}, s * 0.045f),
               Palette::Red);
}

void PaintGear(ShapePainter& c, Vector2 m, float s) {
    const Color white = Palette::White;
    Sdf teeth = Star(m, s * 0.44f, s * 0.34f, 8, 0);
    c.Fill(Grow(teeth, s * 0.02f), white);
    // The hub is painted over the teeth in dark blue, not cut out, so the background does not show
    // through it.
    c.Fill(Circle(m, s * 0.14f), Palette::BlueDark);
}

void PaintClose(ShapePainter& c, Vector2 m, float s) {
    const Color white = Palette::White;
    c.Fill(Segment(m - Vector2{s * 0.26f, s * 0.26f}, m + Vector2{s * 0.26f, s * 0.26f}, s * 0.08f), white);
    c.Fill(Segment(m + Vector2{-s * 0.26f, s * 0.26f}, m + Vector2{s * 0.26f, -s * 0.26f}, s * 0.08f), white);
}

void PaintPhoto(ShapePainter& c, Vector2 m, float s) {
    const Color white = Palette::White;
    c.Fill(Border(RoundBox(m, {s * 0.36f, s * 0.36f}, s * 0.12f), s * 0.07f), white);
    c.Fill(Shapes::Ring(m, s * 0.14f, s * 0.035f), white);
    c.Fill(Circle({m.x + s * 0.2f, m.y - s * 0.2f}, s * 0.045f), white);
}

void PaintSocial(ShapePainter& c, Vector2 m, float s) {
    const Color white = Palette::White;
    // The tail's polygon starts inside the bubble, and the union is filled once, which leaves no
    // seam between them.
    Sdf bubble = Union(RoundBox({m.x, m.y - s * 0.06f}, {s * 0.38f, s * 0.26f}, s * 0.14f),
                       Polygon({{m.x - s * 0.2f, m.y + s * 0.12f},
                                {m.x - s * 0.26f, m.y + s * 0.38f},
                                {m.x + s * 0.02f, m.y + s * 0.16f}}));
    c.Fill(bubble, white);
    for (float dx : {-0.18f, 0.f, 0.18f})
        c.Fill(Circle({m.x + s * dx, m.y - s * 0.06f}, s * 0.05f), Palette::BlueDark);
}

void PaintGift(ShapePainter& c, Vector2 m, float s) {
    c.FillVertical(RoundBox({m.x, m.y + s * 0.1f}, {s * 0.34f, s * 0.26f}, s * 0.05f), Palette::Pink,
                   Palette::PinkDark);
    c.FillVertical(RoundBox({m.x, m.y - s * 0.18f}, {s * 0.4f, s * 0.09f}, s * 0.04f), Palette::Pink,
                   Palette::PinkDark);
    // The ribbon has to follow the box and the lid to cross both. At s = 100 they span from 27
    // above the centre to 36 below it, and the ribbon runs from 33 above to 37 below.
    c.Fill(RoundBox({m.x, m.y + s * 0.02f}, {s * 0.07f, s * 0.35f}, 0), Palette::Gold);
    c.Fill(Shapes::Ring({m.x - s * 0.12f, m.y - s * 0.32f}, s * 0.08f, s * 0.035f), Palette::Gold);
    c.Fill(Shapes::Ring({m.x + s * 0.12f, m.y - s * 0.32f}, s * 0.08f, s * 0.035f), Palette::Gold);
}

void PaintTrophy(ShapePainter& c, Vector2 m, float s) {
    // The ring goes first: the cup then covers its middle, and what sticks out at the sides forms
    // the handles.
    c.Fill(Shapes::Ring({m.x, m.y - s * 0.16f}, s * 0.3f, s * 0.05f), Palette::GoldDark);
    // The half plane keeps the part of the disc below m.y - 0.34 s, which cuts the cup's top flat.
    c.FillVertical(
        Intersect(Circle({m.x, m.y - s * 0.2f}, s * 0.26f), [=](Vector2 p) { return m.y - s * 0.34f - p.y; }),
        Palette::Gold, Palette::Gold);
    c.FillVertical(Union(Circle({m.x, m.y - s * 0.12f}, s * 0.24f),
                         RoundBox({m.x, m.y + s * 0.3f}, {s * 0.22f, s * 0.07f}, s * 0.03f)),
                   Color::FromHex(0xffe680), Palette::GoldDark);
    // Spans 0.06 s to 0.26 s below the centre, overlapping both the cup, which ends at 0.12 s, and
    // the foot, which begins at 0.23 s.
    c.Fill(RoundBox({m.x, m.y + s * 0.16f}, {s * 0.06f, s * 0.1f}, 0), Palette::GoldDark);
    c.Fill(Star({m.x, m.y - s * 0.12f}, s * 0.12f, s * 0.05f, 5), Color::FromHex(0xfff4c2));
}

void PaintDepth(ShapePainter& c, Vector2 m, float s) {
    const Color white = Palette::White;
    // The shaft runs on to 0.1 s while the arrowhead begins at 0.02 s, so the two overlap without
    // a gap.
    c.Fill(Segment({m.x, m.y - s * 0.38f}, {m.x, m.y + s * 0.1f}, s * 0.07f), white);
    c.Fill(
        Polygon(
            {{m.x - s * 0.26f, m.y + s * 0.02f}, {m.x + s * 0.26f, m.y + s * 0.02f}, {m.x, m.y + s * 0.4f}}),
        white);
}

void PaintClaw(ShapePainter& c, Vector2 m, float s) {
    const Color white = Palette::White;
    c.Fill(Segment({m.x, m.y - s * 0.45f}, {m.x, m.y - s * 0.15f}, s * 0.04f), white);
    c.Fill(RoundBox({m.x, m.y - s * 0.1f}, {s * 0.18f, s * 0.08f}, s * 0.04f), white);
    // Each prong is two strokes that share the elbow point; the right prong repeats the left with
    // the x offsets negated. Moving an elbow means changing both of its strokes.
    c.Fill(Segment({m.x - s * 0.14f, m.y - s * 0.06f}, {m.x - s * 0.3f, m.y + s * 0.22f}, s * 0.05f), white);
    c.Fill(Segment({m.x - s * 0.3f, m.y + s * 0.22f}, {m.x - s * 0.14f, m.y + s * 0.38f}, s * 0.05f), white);
    c.Fill(Segment({m.x + s * 0.14f, m.y - s * 0.06f}, {m.x + s * 0.3f, m.y + s * 0.22f}, s * 0.05f), white);
    c.Fill(Segment({m.x + s * 0.3f, m.y + s * 0.22f}, {m.x + s * 0.14f, m.y + s * 0.38f}, s * 0.05f), white);
}

void PaintMoon(ShapePainter& c, Vector2 m, float s) {
    const Color white = Palette::White;
    // At s = 100 a disc of radius 28, shifted 16 right and 12 up, is taken from one of radius 34.
    // The shift is 20 long, so the crescent is 34 - (28 - 20) = 26 thick at its widest, towards
    // the lower left.
    c.Fill(Subtract(Circle(m, s * 0.34f), Circle({m.x + s * 0.16f, m.y - s * 0.12f}, s * 0.28f)), white);
    c.Fill(Star({m.x + s * 0.22f, m.y + s * 0.18f}, s * 0.1f, s * 0.04f, 4, 0), white);
}

void PaintStar(ShapePainter& c, Vector2 m, float s, ArtIcon icon) {
    // The filled and the empty star use this same outline, so swapping one picture for the other
    // changes the colours but not the shape.
    Sdf star = Star({m.x, m.y + s * 0.03f}, s * 0.47f, s * 0.22f, 5);
    c.Fill(Offset(star, {0, s * 0.03f}), icon == ArtIcon::Star ? Palette::GoldDark : Palette::GreyDark);
    if (icon == ArtIcon::Star)
        c.FillVertical(star, Color::FromHex(0xffe680), Palette::Gold);
    else
        c.Fill(star, Palette::Grey);
}

void PaintArrow(ShapePainter& c, Vector2 m, float s) {
    const Color ink = Palette::Ink;
    // Points down: the tutorials put it above what should be tapped.
    c.Fill(Offset(Union(Segment({m.x, m.y - s * 0.4f}, {m.x, m.y}, s * 0.1f),
                        Polygon({{m.x - s * 0.3f, m.y - s * 0.05f},
                                 {m.x + s * 0.3f, m.y - s * 0.05f},
                                 {m.x, m.y + s * 0.42f}})),
                  {0, s * 0.03f}),
           ink.WithAlpha(0.5f));
    c.FillVertical(Union(Segment({m.x, m.y - s * 0.4f}, {m.x, m.y}, s * 0.1f),
                         Polygon({{m.x - s * 0.3f, m.y - s * 0.05f},
                                  {m.x + s * 0.3f, m.y - s * 0.05f},
                                  {m.x, m.y + s * 0.42f}})),
                   Palette::Gold, Palette::GoldDark);
}

void PaintHand(ShapePainter& c, Vector2 m, float s, ArtIcon icon) {
    const Color white = Palette::White;
    const Color ink = Palette::Ink;
    Sdf finger = Union(Segment({m.x, m.y - s * 0.38f}, {m.x, m.y + s * 0.05f}, s * 0.09f),
                       RoundBox({m.x + s * 0.08f, m.y + s * 0.2f}, {s * 0.22f, s * 0.2f}, s * 0.12f));
    // The grown copy must come before the white one; the 0.03 s that it sticks out is the hand's
    // outline.
    c.Fill(Grow(finger, s * 0.03f), ink);
    c.Fill(finger, white);
    if (icon == ArtIcon::Finger)
        c.Fill(Shapes::Ring({m.x, m.y - s * 0.38f}, s * 0.16f, s * 0.025f), white.WithAlpha(0.8f));
}

void PaintGlow(ShapePainter& c, Vector2 m, float s) {
    // The outer colour has zero alpha exactly at the circle's radius, so the glow fades out
    // without a visible edge.
    c.FillRadial(Circle(m, s * 0.5f), m, s * 0.5f, Color::FromHex(0xfff3b0, 0.95f),
                 Color::FromHex(0xffd24a, 0.f));
}

void PaintPlush(ShapePainter& c, Vector2 m, float s) {
    // All parts are the same white and overlap, so they merge into one silhouette.
    const Color white = Palette::White;
    c.Fill(Circle({m.x - s * 0.25f, m.y - s * 0.27f}, s * 0.12f), white);
    c.Fill(Circle({m.x + s * 0.25f, m.y - s * 0.27f}, s * 0.12f), white);
    c.Fill(Circle({m.x, m.y - s * 0.05f}, s * 0.3f), white);
    c.Fill(RoundBox({m.x, m.y + s * 0.3f}, {s * 0.26f, s * 0.16f}, s * 0.14f), white);
}

// One painter per picture; the pairs (on/off, filled/empty, hand/finger) share one.
[[gnu::cold]] void DrawIcon(ShapePainter& c, ArtIcon icon, float s) {
    const Vector2 m = c.Center();
    // There is no default case: a new ArtIcon value without a case here would give a blank
    // picture. A painter that serves two values also gets the icon to tell them apart.
    switch (icon) {
    case ArtIcon::Coin:
        return PaintCoin(c, m, s);
    case ArtIcon::Video:
        return PaintVideo(c, m, s);
    case ArtIcon::SoundOn:
        return PaintSound(c, m, s, icon);
    case ArtIcon::SoundOff:
        return PaintSound(c, m, s, icon);
    case ArtIcon::VibroOn:
        return PaintVibro(c, m, s, icon);
    case ArtIcon::VibroOff:
        return PaintVibro(c, m, s, icon);
    case ArtIcon::Gear:
        return PaintGear(c, m, s);
    case ArtIcon::Close:
        return PaintClose(c, m, s);
    case ArtIcon::Photo:
        return PaintPhoto(c, m, s);
    case ArtIcon::Social:
        return PaintSocial(c, m, s);
    case ArtIcon::Gift:
        return PaintGift(c, m, s);
    case ArtIcon::Trophy:
        return PaintTrophy(c, m, s);
    case ArtIcon::Depth:
        return PaintDepth(c, m, s);
    case ArtIcon::Claw:
        return PaintClaw(c, m, s);
    case ArtIcon::Moon:
        return PaintMoon(c, m, s);
    case ArtIcon::Star:
        return PaintStar(c, m, s, icon);
    case ArtIcon::StarEmpty:
        return PaintStar(c, m, s, icon);
    case ArtIcon::Arrow:
        return PaintArrow(c, m, s);
    case ArtIcon::Hand:
        return PaintHand(c, m, s, icon);
    case ArtIcon::Finger:
        return PaintHand(c, m, s, icon);
    case ArtIcon::Glow:
        return PaintGlow(c, m, s);
    case ArtIcon::Plush:
        return PaintPlush(c, m, s);
    }
}

} // namespace

// Wide pictures are painted narrow and stretched in the middle, which keeps building the screens cheap.
std::shared_ptr<Engine::Sprite> Sliced(std::shared_ptr<Engine::Sprite> sprite, float horizontal,
                                       float vertical) {
    // The first borders noted for a sprite stay. Repeated requests return the same cached sprite,
    // so they find their entry already there.
    if (!Borders().count(sprite.get()))
        Borders()[sprite.get()] = {horizontal, vertical, horizontal, vertical};
    return sprite;
}

// A 400 by 100 button has narrow = 164. As 400 exceeds 172, it calls itself once with width 164,
// which is painted directly. The side borders are 80, leaving 4 pixels in the middle to stretch,
// and all wider buttons of that height and colours share the picture. The extra 8 paints nearly
// narrow widths at full size.
std::shared_ptr<Engine::Sprite> Button(Vector2 size, Color light, Color dark) {
    const float narrow = size.y * 1.4f + 24;
    if (size.x > narrow + 8) {
        const int h = Px(size.y);
        return Sliced(Button({narrow, size.y}, light, dark), narrow * 0.5f - 2, h * 0.5f - 1);
    }
    const int w = Px(size.x), h = Px(size.y);
    return Cached(Key("button", {size.x, size.y}, {light, dark}), w, h, [=](ShapePainter& c) {
        const float r = h * 0.32f;
        const Vector2 half{w * 0.5f - 2, h * 0.5f - 2};
        // At h = 100 the lip is 9: the dark body spans y from 4 to 94 and the light face from 4 to
        // 85, so 9 pixels of dark show below it. The face's centre moves up by half the lip to
        // keep the tops level.
        const float lip = h * 0.09f;
        c.Fill(RoundBox({w * 0.5f, h * 0.5f}, half, r), Color::Lerp(dark, Palette::Ink, 0.35f));
        c.Fill(RoundBox({w * 0.5f, h * 0.5f - 1}, {half.x - 3, half.y - 3}, r - 3), dark);
        c.FillVertical(
            RoundBox({w * 0.5f, h * 0.5f - lip * 0.5f - 1}, {half.x - 3, half.y - 3 - lip * 0.5f}, r - 3),
            Color::Lerp(light, Color::White(), 0.25f), light);
        c.Fill(RoundBox({w * 0.5f, h * 0.27f}, {half.x - r * 0.8f, h * 0.07f}, h * 0.07f),
               Color::White().WithAlpha(0.35f));
    });
}

std::shared_ptr<Engine::Sprite> Panel(Vector2 size, Color rim) {
    // One side over 260 is enough to switch both to the 256 square, whose own call falls below the
    // limit and paints. The borders of 110 contain the margin of 18 plus the corner radius of 56,
    // so corners keep their shape and the middle 36 pixels stretch.
    if (size.x > 260 || size.y > 260) return Sliced(Panel({256, 256}, rim), 110, 110);
    const int w = Px(size.x), h = Px(size.y);
    return Cached(Key("panel", {size.x, size.y}, {rim}), w, h, [=](ShapePainter& c) {
        const float r = 56;
        // The margin around the card leaves room for the shadow inside the picture.
        const float inset = 18;
        c.Shadow(RoundBox({w * 0.5f, h * 0.5f + 8}, {w * 0.5f - inset, h * 0.5f - inset}, r),
                 Palette::Ink.WithAlpha(0.45f), 24);
        c.Fill(RoundBox({w * 0.5f, h * 0.5f}, {w * 0.5f - inset, h * 0.5f - inset}, r), rim);
        // Inset and radius shrink by the same 12, which keeps the corners concentric and the rim
        // equally wide all round.
        c.FillVertical(RoundBox({w * 0.5f, h * 0.5f}, {w * 0.5f - inset - 12, h * 0.5f - inset - 12}, r - 12),
                       Palette::Cream, Color::FromHex(0xffe9d6));
    });
}

std::shared_ptr<Engine::Sprite> Plate(Vector2 size, float radius, Color top, Color bottom) {
    // Plates with a vertical gradient keep their full height and are stretched sideways only.
    const float narrow = radius * 2 + 24;
    // With radius 20, narrow is 64, so a plate 300 wide uses a picture 64 wide with side borders
    // of 30. That covers the rounded ends and leaves 4 pixels to stretch.
    if (size.x > narrow + 8)
        return Sliced(Plate({narrow, size.y}, radius, top, bottom), narrow * 0.5f - 2, 0);
    const int w = Px(size.x), h = Px(size.y);
    return Cached(Key("plate", {size.x, size.y, radius}, {top, bottom}), w, h, [=](ShapePainter& c) {
        c.FillVertical(RoundBox({w * 0.5f, h * 0.5f}, {w * 0.5f - 1, h * 0.5f - 1}, radius), top, bottom);
    });
}

std::shared_ptr<Engine::Sprite> Ring(float diameter, float thickness) {
    const int d = Px(diameter);
    return Cached(Key("ring", {diameter, thickness}), d, d, [=](ShapePainter& c) {
        // The radius is that of the band's middle line. For diameter 100 and thickness 10 it is 44
        // with 5 to each side, so the band runs from 39 to 49. Shapes:: is needed because this
        // function has the name Ring too.
        c.Fill(Shapes::Ring(c.Center(), d * 0.5f - thickness * 0.5f - 1, thickness * 0.5f), Color::White());
    });
}

std::shared_ptr<Engine::Sprite> Badge(float diameter, Color color) {
    const int d = Px(diameter);
    return Cached(Key("badge", {diameter}, {color}), d, d, [=](ShapePainter& c) {
        // At d = 100 the white disc has radius 49 and the coloured one 40, which leaves a rim of
        // 9.
        c.Fill(Circle(c.Center(), d * 0.5f - 1), Color::White());
        c.FillVertical(Circle(c.Center(), d * 0.5f - d * 0.1f), Color::Lerp(color, Color::White(), 0.3f),
                       color);
    });
}

std::shared_ptr<Engine::Sprite> Icon(ArtIcon icon, float size) {
    const int s = Px(size);
    // The icon's number is in the key, so Coin at size 64 becomes "icon:0:64".
    return Cached(Key("icon", {static_cast<float>(icon), size}), s, s,
                  [=](ShapePainter& c) { DrawIcon(c, icon, static_cast<float>(s)); });
}

std::shared_ptr<Engine::Sprite> Rays(float diameter, int count) {
    const int d = Px(diameter);
    return Cached(Key("rays", {diameter, static_cast<float>(count)}), d, d, [=](ShapePainter& c) {
        const Vector2 m = c.Center();
        const float r = d * 0.5f - 1;
        const float pi = 3.14159265f;
        for (int i = 0; i < count; ++i) {
            // With 12 rays the step is 30 degrees and half is 6.75, so beams 13.5 wide alternate
            // with gaps of 16.5. A count of zero or less skips the loop and leaves the picture
            // empty.
            const float a = 2 * pi * i / count, half = pi / count * 0.45f;
            c.FillRadial(Polygon({m, m + Vector2{std::cos(a - half), std::sin(a - half)} * r,
                                  m + Vector2{std::cos(a + half), std::sin(a + half)} * r}),
                         m, r, Color::White().WithAlpha(0.9f), Color::White().WithAlpha(0));
        }
    });
}

std::shared_ptr<Engine::Sprite> Sparkle(float size) {
    const int s = Px(size);
    return Cached(Key("sparkle", {size}), s, s, [=](ShapePainter& c) {
        const Vector2 m = c.Center();
        // The glow goes under the star, which would otherwise be veiled by it.
        c.FillRadial(Circle(m, s * 0.5f), m, s * 0.5f, Color::White().WithAlpha(0.6f),
                     Color::White().WithAlpha(0));
        c.Fill(Star(m, s * 0.48f, s * 0.09f, 4, 0), Color::White());
    });
}

// Null means that no borders were noted, as for a picture painted at its full size. The pointer
// leads into the table and holds until ClearCache, since adding map entries does not move existing
// ones.
const SliceBorder* SliceBorderOf(const Engine::Sprite* sprite) {
    auto it = Borders().find(sprite);
    return it == Borders().end() ? nullptr : &it->second;
}

// A sprite still held elsewhere survives but loses its borders, and the next request makes a new
// one. Clearing only the sprites could let a new sprite at a reused address inherit old borders.
void ClearCache() {
    Cache().clear();
    Borders().clear();
}

} // namespace Plushko::UiArt
