/*
 * Paints a plush toy as a square picture from a table of simple parts laid out in a 100 x 100
 * design space. Paint turns the look and variant into a palette, finds the shape's design and
 * scales its coordinates to pixels. It then paints back to front: the variant's glow, the
 * outlines, the fills, the face and the variant's extras. Parts name a colour role rather than a
 * colour, so one design serves the normal, golden and evil toys. The design table is built once
 * and only read afterwards.
 */
#include "scene/ToyArt.h"

#include <algorithm>
#include <vector>

namespace Plushko {
using Engine::Color;
using Engine::Vector2;

namespace {

// Parts pick a role and MakePalette decides its colour, so a variant recolours a toy without
// touching its design. A new role needs a Palette field and a case in RoleColor.
enum class Role { body, accent, dark, light, orange };

// The helpers E, C and P fill this by position, so a change in the order of the fields must be
// made in them too.
struct Part {
    enum class Kind { ellipse, capsule, polygon } kind;
    Role role;
    Vector2 a, b; // ellipse: centre, radii; capsule: ends
    // Paint scales a capsule's radius to pixels but passes an ellipse's rotation on unchanged.
    float r = 0;  // capsule radius; ellipse rotation
    std::vector<Vector2> points;
    bool outlined = true;
};

// `rotation` comes before `outlined`, so an inner detail has to write `0, false`. A lone `false`
// would be taken as a rotation of 0 and leave the outline on.
Part E(Vector2 c, Vector2 radii, Role role, float rotation = 0, bool outlined = true) {
    return {Part::Kind::ellipse, role, c, radii, rotation, {}, outlined};
}
Part C(Vector2 a, Vector2 b, float r, Role role, bool outlined = true) {
    return {Part::Kind::capsule, role, a, b, r, {}, outlined};
}
Part P(std::vector<Vector2> pts, Role role, bool outlined = true) {
    return {Part::Kind::polygon, role, {}, {}, 0, std::move(pts), outlined};
}

// Positions and sizes are in design units. The table fills these by position too, so `cheeks` can
// be given only after `mouthWidth`.
struct Face {
    Vector2 left, right; // eye centres
    float eye = 4.5f;
    Vector2 mouth;
    // Used as the radius of the smile's arc, and 0 means no smile, as for the duck, penguin and
    // owl, which have beaks. The evil grin raises it to at least 5, so those toys still get one.
    float mouthWidth = 5;
    bool cheeks = true;
};

struct Palette {
    Color body, accent, dark, light, orange, outline;
};

Color Mix(Color a, Color b, float t) {
    return Color::Lerp(a, b, t);
}
// Scales the colour channels only; alpha stays as it was.
Color Darker(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

Palette MakePalette(const ToyLook& look, ToyVariant variant) {
    Palette p;
    switch (variant) {
    case ToyVariant::normal:
        p.body = look.body;
        p.accent = look.accent;
        break;
    case ToyVariant::golden:
        p.body = Mix(Color::FromHex(0xFFCC33), look.body, 0.15f);
        p.accent = Color::FromHex(0xFFF2A8);
        break;
    case ToyVariant::evil:
        p.body = Mix(Color::FromHex(0x3A2347), look.body, 0.25f);
        p.accent = Mix(Color::FromHex(0x6B3F7A), look.accent, 0.2f);
        break;
    }
    p.dark = variant == ToyVariant::evil ? Color::FromHex(0x1A0F22) : Color::FromHex(0x2B1D1A);
    p.light = variant == ToyVariant::golden ? Color::FromHex(0xFFFBE0) : Color::FromHex(0xFFFFFF);
    p.orange = variant == ToyVariant::evil ? Color::FromHex(0x8C2F2F) : Color::FromHex(0xFF9A2E);
    // Needs body and dark already set. For a white body and the normal dark, red comes to (0.45 *
    // 1 + 0.55 * 0.169) * 0.8, about 0.43, so the outline is a deep shade of the toy's own colour.
    // Golden toys share one fixed brown instead.
    p.outline =
        variant == ToyVariant::golden ? Color::FromHex(0xA8690A) : Darker(Mix(p.body, p.dark, 0.55f), 0.8f);
    return p;
}

struct Design {
    ToyShape shape;
    std::vector<Part> parts;
    Face face;
};

// Each kind as parts in a 100 x 100 design space (y down) and where its face sits.
const Design& DesignOf(ToyShape shape) {
    using R = Role;
    // Built on the first call and kept until the program ends, so the references handed out stay
    // valid. Within a design the order of the parts is the painting order: a later part covers
    // earlier ones, which is why ears and limbs mostly come before the head, and inner details
    // after the part they lie on.
    static const std::vector<Design> designs{
        {ToyShape::bear,
         {E({28, 24}, {11, 11}, R::body), E({72, 24}, {11, 11}, R::body),
          E({28, 24}, {6, 6}, R::accent, 0, false), E({72, 24}, {6, 6}, R::accent, 0, false),
          C({30, 66}, {22, 80}, 7, R::body), C({70, 66}, {78, 80}, 7, R::body), E({38, 91}, {10, 6}, R::body),
          E({62, 91}, {10, 6}, R::body), E({50, 74}, {24, 20}, R::body),
          E({50, 77}, {14, 12}, R::accent, 0, false), E({50, 40}, {28, 24}, R::body),
          E({50, 49}, {11, 8}, R::accent, 0, false), E({50, 45}, {4.5f, 3.2f}, R::dark, 0, false)},
         {{39, 36}, {61, 36}, 4.5f, {50, 52}, 4}},
        {ToyShape::bunny,
         {E({38, 18}, {7.5f, 19}, R::body, -10), E({62, 18}, {7.5f, 19}, R::body, 10),
          E({38, 19}, {3.5f, 13}, R::accent, -10, false), E({62, 19}, {3.5f, 13}, R::accent, 10, false),
          E({50, 77}, {21, 18}, R::body), E({72, 84}, {7, 7}, R::light), E({40, 93}, {9, 5}, R::body),
          E({60, 93}, {9, 5}, R::body), E({50, 48}, {25, 21}, R::body),
          E({50, 56}, {3, 2.4f}, R::accent, 0, false)},
         {{41, 45}, {59, 45}, 4.2f, {50, 60}, 4}},
        {ToyShape::duck,
         {E({54, 68}, {30, 23}, R::body), E({40, 93}, {8, 4}, R::orange), E({64, 93}, {8, 4}, R::orange),
          E({64, 66}, {15, 10}, R::accent, -20), E({44, 38}, {19, 18}, R::body),
          C({44, 20}, {48, 14}, 3, R::body), E({24, 42}, {11, 5.5f}, R::orange)},
         {{37, 34}, {52, 34}, 4, {30, 48}, 0, true}},
        {ToyShape::cat,
         {C({72, 84}, {86, 72}, 5, R::body), C({86, 72}, {84, 56}, 5, R::body),
          P({{24, 34}, {28, 8}, {46, 22}}, R::body), P({{76, 34}, {72, 8}, {54, 22}}, R::body),
          P({{29, 28}, {31, 15}, {40, 23}}, R::accent, false),
          P({{71, 28}, {69, 15}, {60, 23}}, R::accent, false), E({50, 77}, {21, 18}, R::body),
          E({50, 80}, {12, 11}, R::light, 0, false), E({40, 94}, {8, 4}, R::body),
          E({60, 94}, {8, 4}, R::body), E({50, 43}, {27, 22}, R::body),
          P({{46, 49}, {54, 49}, {50, 53}}, R::accent, false), C({22, 50}, {36, 51}, 0.8f, R::dark, false),
          C({22, 56}, {36, 54}, 0.8f, R::dark, false), C({78, 50}, {64, 51}, 0.8f, R::dark, false),
          C({78, 56}, {64, 54}, 0.8f, R::dark, false)},
         {{40, 40}, {60, 40}, 4.5f, {50, 56}, 4}},
        {ToyShape::frog,
         {C({24, 80}, {14, 90}, 6, R::body), C({76, 80}, {86, 90}, 6, R::body),
          E({50, 62}, {34, 26}, R::body), E({50, 72}, {22, 13}, R::accent, 0, false),
          E({32, 36}, {12, 12}, R::body), E({68, 36}, {12, 12}, R::body),
          E({32, 36}, {8, 8}, R::light, 0, false), E({68, 36}, {8, 8}, R::light, 0, false)},
         {{32, 37}, {68, 37}, 4.5f, {50, 58}, 12}},
        {ToyShape::pig,
         {C({76, 76}, {84, 70}, 2.5f, R::accent), P({{26, 34}, {24, 14}, {42, 26}}, R::body),
          P({{74, 34}, {76, 14}, {58, 26}}, R::body), E({50, 80}, {24, 16}, R::body),
          E({38, 94}, {7, 4}, R::accent), E({62, 94}, {7, 4}, R::accent), E({50, 50}, {30, 26}, R::body),
          E({50, 58}, {12, 9}, R::accent), E({46, 58}, {2.4f, 3.4f}, R::dark, 0, false),
          E({54, 58}, {2.4f, 3.4f}, R::dark, 0, false)},
         {{39, 44}, {61, 44}, 4.2f, {50, 70}, 4}},
        {ToyShape::penguin,
         {E({24, 60}, {8, 18}, R::body, 20), E({76, 60}, {8, 18}, R::body, -20),
          E({40, 94}, {9, 4.5f}, R::orange), E({60, 94}, {9, 4.5f}, R::orange),
          E({50, 56}, {28, 37}, R::body), E({50, 62}, {20, 28}, R::accent, 0, false),
          E({50, 34}, {16, 11}, R::accent, 0, false), P({{44, 44}, {56, 44}, {50, 52}}, R::orange)},
         {{43, 36}, {57, 36}, 4, {50, 56}, 0, true}},
        {ToyShape::fox,
         {E({78, 72}, {11, 22}, R::body, -35), E({86, 60}, {6, 8}, R::light, -35, false),
          P({{24, 38}, {22, 6}, {44, 24}}, R::body), P({{76, 38}, {78, 6}, {56, 24}}, R::body),
          P({{28, 30}, {27, 14}, {38, 24}}, R::dark, false),
          P({{72, 30}, {73, 14}, {62, 24}}, R::dark, false), E({50, 78}, {20, 17}, R::body),
          E({50, 82}, {11, 11}, R::accent, 0, false), E({40, 94}, {8, 4}, R::dark),
          E({60, 94}, {8, 4}, R::dark), E({50, 44}, {28, 21}, R::body),
          P({{24, 46}, {50, 46}, {50, 64}}, R::accent, false),
          P({{76, 46}, {50, 46}, {50, 64}}, R::accent, false), E({50, 57}, {4, 3}, R::dark, 0, false)},
         {{40, 41}, {60, 41}, 4.2f, {50, 62}, 3, false}},
        {ToyShape::owl,
         {P({{26, 28}, {22, 8}, {40, 22}}, R::body), P({{74, 28}, {78, 8}, {60, 22}}, R::body),
          E({20, 60}, {9, 22}, R::body, 12), E({80, 60}, {9, 22}, R::body, -12),
          E({50, 58}, {30, 36}, R::body), E({50, 70}, {18, 20}, R::accent, 0, false),
          E({38, 42}, {14, 13}, R::light, 0, false), E({62, 42}, {14, 13}, R::light, 0, false),
          P({{46, 50}, {54, 50}, {50, 58}}, R::orange, false), E({40, 95}, {6, 3.5f}, R::orange),
          E({60, 95}, {6, 3.5f}, R::orange)},
         {{38, 42}, {62, 42}, 6.5f, {50, 66}, 0, false}},
        {ToyShape::octopus,
         {C({22, 62}, {14, 88}, 6.5f, R::body), C({36, 66}, {32, 94}, 6.5f, R::body),
          C({50, 66}, {50, 96}, 6.5f, R::body), C({64, 66}, {68, 94}, 6.5f, R::body),
          C({78, 62}, {86, 88}, 6.5f, R::body), E({14, 88}, {7, 5}, R::accent),
          E({86, 88}, {7, 5}, R::accent), E({50, 42}, {31, 29}, R::body),
          E({36, 24}, {5, 4}, R::accent, 0, false), E({64, 20}, {4, 3.5f}, R::accent, 0, false),
          E({52, 14}, {3, 2.5f}, R::accent, 0, false)},
         {{40, 46}, {60, 46}, 5, {50, 58}, 5}},
        {ToyShape::dino,
         {C({70, 76}, {94, 84}, 7, R::body), P({{54, 46}, {60, 32}, {66, 48}}, R::accent),
          P({{66, 52}, {74, 40}, {78, 56}}, R::accent), P({{42, 26}, {46, 12}, {54, 26}}, R::accent),
          E({54, 68}, {26, 22}, R::body), E({50, 74}, {15, 13}, R::accent, 0, false),
          C({40, 94}, {40, 86}, 6, R::body), C({64, 94}, {64, 86}, 6, R::body),
          C({36, 66}, {30, 72}, 4, R::body), E({38, 40}, {22, 17}, R::body),
          E({26, 44}, {1.8f, 1.8f}, R::dark, 0, false)},
         {{34, 36}, {48, 36}, 4, {30, 50}, 6}},
        {ToyShape::whale,
         {P({{80, 52}, {98, 32}, {92, 52}, {98, 70}}, R::body), C({14, 28}, {14, 16}, 2.5f, R::accent, false),
          E({8, 14}, {4, 4}, R::accent, 0, false), E({20, 14}, {4, 4}, R::accent, 0, false),
          E({46, 60}, {40, 27}, R::body), E({46, 74}, {32, 12}, R::accent, 0, false),
          E({44, 78}, {10, 6}, R::body, 25)},
         {{28, 52}, {46, 52}, 4.5f, {36, 64}, 6}},
    };
    // Found by the `shape` field, not by position, so entries may be moved freely except the
    // first.
    const auto it =
        std::find_if(designs.begin(), designs.end(), [&](const Design& d) { return d.shape == shape; });
    // A shape without an entry is painted as the first design, the bear.
    return it != designs.end() ? *it : designs.front();
}

Color RoleColor(Role role, const Palette& p) {
    switch (role) {
    case Role::body:
        return p.body;
    case Role::accent:
        return p.accent;
    case Role::dark:
        return p.dark;
    case Role::light:
        return p.light;
    case Role::orange:
        return p.orange;
    }
    // Reached only by a value outside the enum, as each role returns above.
    return p.body;
}

} // namespace

Engine::ShapePainter ToyArt::Paint(const ToyLook& look, ToyVariant variant, int size) {
    Engine::ShapePainter painter(size, size);
    // The design takes 92% of the picture with a 4% margin on each side, which leaves room for the
    // outline. At size 100, design x 0 lands on 4, 50 on 50 and 100 on 96.
    const float k = static_cast<float>(size) / 100.f * 0.92f;
    const float pad = static_cast<float>(size) * 0.04f;
    auto at = [&](Vector2 v) { return Vector2{pad + v.x * k, pad + v.y * k}; };
    const Palette palette = MakePalette(look, variant);

    const Design& design = DesignOf(look.shape);
    const std::vector<Part>& parts = design.parts;
    const Face& face = design.face;

    // The glow goes first so that it stays behind the toy and shows only around it.
    if (variant == ToyVariant::golden) painter.Glow(at({50, 55}), 52 * k, Color::FromHex(0xFFE066, 0.55f));
    if (variant == ToyVariant::evil) painter.Glow(at({50, 55}), 52 * k, Color::FromHex(0xC0203A, 0.45f));

    // `grow` is in pixels, already scaled, and is added after the design size has been multiplied
    // by k. The outline pass and the fill pass share this code so that their shapes match.
    auto draw = [&](const Part& part, float grow, const Engine::Paint& paint) {
        switch (part.kind) {
        case Part::Kind::ellipse:
            painter.Ellipse(at(part.a), Vector2{part.b.x * k + grow, part.b.y * k + grow}, paint, part.r);
            break;
        case Part::Kind::capsule:
            painter.Capsule(at(part.a), at(part.b), part.r * k + grow, paint);
            break;
        case Part::Kind::polygon: {
            std::vector<Vector2> pts;
            Vector2 centre{0, 0};
            for (auto& v : part.points)
                centre += v;
            // Needs at least one point; the table's polygons have three or four.
            centre = centre / static_cast<float>(part.points.size());
            for (auto& v : part.points) {
                // Each corner moves `grow` pixels straight away from the mean of the corners, so
                // the edges move out by less: in an equilateral triangle, by half of it. With a
                // grow of 0 the corners stay in place.
                Vector2 d = (v - centre).Normalized();
                pts.push_back(at(v) + d * grow);
            }
            painter.Polygon(pts, paint);
            break;
        }
        }
    };
    // The floor of 1.5 pixels takes over below a size of about 63, where 2.6 * k would get too
    // thin. At size 256 the outline is about 6.1 pixels.
    const float outline = std::max(1.5f, 2.6f * k);
    // All outlines are painted before any fill, so the fills cover them wherever parts overlap and
    // one line runs round the whole toy. Painting each part with its own outline would draw seams
    // between head, body and limbs. It also means that an outlined part lying wholly inside a
    // later or earlier fill, such as the pig's snout on its head, shows no outline.
    for (auto& part : parts)
        if (part.outlined) draw(part, outline, Engine::Paint(palette.outline));
    for (auto& part : parts) {
        Color c = RoleColor(part.role, palette);
        draw(part, 0, part.role == Role::dark ? Engine::Paint(c) : Engine::Paint::Shaded(c));
    }

    // Face.
    const float eye = face.eye * k;
    // Sizes in the face are mostly multiples of the eye's radius in pixels, so the details keep
    // their proportions across designs and picture sizes.
    if (variant == ToyVariant::evil) {
        const Color red = Color::FromHex(0xFF2E3D);
        for (Vector2 e : {face.left, face.right}) {
            painter.Glow(at(e), eye * 2.6f, Color::FromHex(0xFF4050, 0.7f));
            painter.Ellipse(at(e), {eye * 1.1f, eye * 0.8f}, red);
            painter.Circle(at(e) + Vector2{0, eye * 0.1f}, eye * 0.35f, Color::FromHex(0x200000));
        }
        // Angry brows slanting down towards the nose.
        const float lift = eye * 1.6f;
        // y grows downwards: the outer end is 2.2 eye radii above the eye's centre and the inner
        // end only 1.3, which gives the frown. The right brow mirrors the x offsets.
        painter.Capsule(at(face.left) + Vector2{-eye * 1.3f, -lift - eye * 0.6f},
                        at(face.left) + Vector2{eye * 1.1f, -lift + eye * 0.3f}, eye * 0.35f, palette.dark);
        painter.Capsule(at(face.right) + Vector2{eye * 1.3f, -lift - eye * 0.6f},
                        at(face.right) + Vector2{-eye * 1.1f, -lift + eye * 0.3f}, eye * 0.35f, palette.dark);
        // A jagged grin.
        Vector2 m = at(face.mouth);
        // Half the grin's width. For the duck, whose mouthWidth is 0, it is 5 * k * 1.2 = 6 * k.
        const float w = std::max(face.mouthWidth, 5.f) * k * 1.2f;
        painter.RoundRect(m, {w, eye * 0.75f}, eye * 0.4f, palette.dark);
        for (int i = 0; i < 4; ++i) {
            // The mouth is split into four slots of w / 2 with a tooth in the middle of each, at
            // -0.75, -0.25, 0.25 and 0.75 of w. A tooth is 0.4 * w wide, so a gap of 0.1 * w stays
            // between two.
            float x = m.x - w + (static_cast<float>(i) + 0.5f) * (2 * w / 4);
            painter.Polygon(
                {{x - w / 5, m.y - eye * 0.7f}, {x + w / 5, m.y - eye * 0.7f}, {x, m.y + eye * 0.1f}},
                Color::White());
        }
        // Stitches of an old tear, and two little horns.
        Vector2 scar = at({face.right.x + 10, face.right.y + 16});
        // Two crossed strokes form an X. Its place is offset from the right eye in design units
        // before scaling: for the bear, whose eye is at (61, 36), it is centred on (71, 52).
        painter.Capsule(scar + Vector2{-eye, -eye}, scar + Vector2{eye, eye}, eye * 0.25f, palette.dark);
        painter.Capsule(scar + Vector2{eye, -eye}, scar + Vector2{-eye, eye}, eye * 0.25f, palette.dark);
        // The horns stand at design x 34 and 66 at the same height for each shape; they do not
        // follow the design's head. `side` also leans each tip outwards.
        for (float side : {-1.f, 1.f}) {
            Vector2 base = at({50 + side * 16, 12});
            painter.Polygon({base + Vector2{-eye * 1.1f, eye}, base + Vector2{eye * 1.1f, eye},
                             base + Vector2{side * eye * 0.6f, -eye * 2}},
                            Engine::Paint::Shaded(Color::FromHex(0xD8283A)));
        }
    } else {
        // Normal and golden toys share this face. The white highlight is shifted up and to the
        // left on both eyes, not mirrored, so the light seems to come from one side.
        for (Vector2 e : {face.left, face.right}) {
            painter.Ellipse(at(e), {eye * 0.85f, eye}, palette.dark);
            painter.Circle(at(e) + Vector2{-eye * 0.3f, -eye * 0.35f}, eye * 0.32f, Color::White());
        }
        // Each cheek is pushed away from the middle of the design, not of the face. The bear's
        // eyes at 39 and 61 send the cheeks apart, while both of the whale's, at 28 and 46, move
        // left.
        if (face.cheeks)
            for (Vector2 e : {face.left, face.right})
                painter.Ellipse(at(e) + Vector2{(e.x < 50 ? -1.f : 1.f) * eye * 0.6f, eye * 1.9f},
                                {eye * 1.1f, eye * 0.6f}, Color::FromHex(0xFF7FA0, 0.55f));
        // The mouth point is the centre of the arc's circle, so the smile hangs below it: for the
        // bear, at (50, 52) with a radius of 4, the lowest point of the curve is at 56. Angles 20
        // to 160 pass through 90, which is down.
        if (face.mouthWidth > 0)
            painter.Arc(at(face.mouth), face.mouthWidth * k, std::max(0.8f, 0.9f * k), 20, 160, palette.dark);
        // The sparkles come last so that they lie over the toy, at the same three places for each
        // shape.
        if (variant == ToyVariant::golden) {
            painter.Star(at({18, 20}), 9 * k, 3.5f * k, 4, Color::White());
            painter.Star(at({84, 34}), 6 * k, 2.4f * k, 4, Color::White());
            painter.Star(at({78, 88}), 7 * k, 2.8f * k, 4, Color::FromHex(0xFFF8D0));
        }
    }
    return painter;
}

} // namespace Plushko
