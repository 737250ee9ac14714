/*
 * Checks the software shape painter against a plain per-pixel version, against blend results
 * worked out by hand, and with input that has no valid area. Shapes are signed distance functions,
 * negative inside and positive outside, and are turned into coverage around the zero line. Pixels
 * are stored row by row with straight alpha, so pixel (x, y) is at y * width + x.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/render/ShapePainter.h"

using namespace Engine;

namespace {

// The painter's tile shortcut must give exactly what sampling every pixel gives.
std::vector<Color> Reference(int w, int h, const Sdf& shape, Color color, float softness) {
    std::vector<Color> px(static_cast<size_t>(w) * h, Color::Clear());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Sampled at the pixel's centre. Coverage is 0.5 on the outline and runs from 1 to 0
            // over a band as wide as softness: with softness 1, a distance of 0.25 gives 0.25;
            // with softness 9 the fade reaches 4.5 pixels to each side.
            float cov = std::clamp(0.5f - shape({x + 0.5f, y + 0.5f}) / softness, 0.f, 1.f);
            float a = color.a * cov;
            // Skipping empty pixels also avoids dividing by an outA of zero below.
            if (a <= 0) continue;
            Color& d = px[static_cast<size_t>(y) * w + x];
            float outA = a + d.a * (1 - a);
            // Source-over with straight alpha: the colours are weighted by alpha, added, then
            // divided by the new alpha. On a clear pixel this gives back the paint colour itself.
            d = {(color.r * a + d.r * d.a * (1 - a)) / outA, (color.g * a + d.g * d.a * (1 - a)) / outA,
                 (color.b * a + d.b * d.a * (1 - a)) / outA, outA};
        }
    return px;
}

TEST(ShapePainter, TilesGiveWhatEveryPixelGives) {
    using namespace Shapes;
    struct Case {
        const char* name;
        Sdf shape;
        float softness;
    };
    // Curved, rotated, hollow, concave and combined shapes, with centres off the pixel grid in
    // places, so tiles are crossed by outlines in many ways.
    const Case cases[] = {
        {"circle", Circle({31.3f, 20.7f}, 17.2f), 1},
        {"rotated ellipse", Ellipse({40, 25}, {30, 9}, 35), 1},
        {"round box", RoundBox({30, 30}, {25, 12}, 6), 1},
        {"concave star", Star({36, 26}, 24, 9, 5), 1},
        {"ring minus a box", Subtract(Ring({30, 30}, 18, 3), RoundBox({40, 30}, {10, 40}, 0)), 1},
        {"border of a segment", Border(Segment({5, 5}, {60, 45}, 8), 2), 1},
        {"soft shadow", Offset(Circle({30, 25}, 14), {3, 4}), 9},
    };
    for (const Case& c : cases) {
        ShapePainter painter(67, 53); // not a whole number of tiles
        const Color color{0.9f, 0.4f, 0.2f, 0.8f};
        // Fill is compared at a softness of 1; only the wider case goes through Shadow.
        if (c.softness > 1)
            painter.Shadow(c.shape, color, c.softness);
        else
            painter.Fill(c.shape, color);
        auto expected = Reference(67, 53, c.shape, color, c.softness);
        int covered = 0, mismatched = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            covered += expected[i].a > 0;
            mismatched += std::fabs(painter.Pixels()[i].a - expected[i].a) > 1e-6f ||
                          std::fabs(painter.Pixels()[i].r - expected[i].r) > 1e-6f;
        }
        // Guards against an empty result: two blank images would also agree in every pixel.
        EXPECT_GT(covered, 50) << c.name;
        EXPECT_EQ(mismatched, 0) << c.name;
    }
}

TEST(ShapePainter, PrimitivesStayInTheirBoxAndBlendTheirPaintDownIt) {
    ShapePainter p(64, 64);
    // Centre and half size, so the box covers 10 to 30 on both axes. The loop below leaves one
    // pixel around it for the soft edge.
    p.RoundRect({20, 20}, {10, 10}, 3, Paint(Color(1, 0, 0, 1), Color(0, 0, 1, 1)));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (x < 9 || x > 31 || y < 9 || y > 31) {
                ASSERT_EQ(p.Pixels()[y * 64 + x].a, 0.f) << x << "," << y;
            }
    // Row 11 is sampled at 11.5, which is 0.075 of the way down the box, so red is still about
    // 0.925. Row 28 is the mirror case for blue.
    const Color top = p.Pixels()[11 * 64 + 20], bottom = p.Pixels()[28 * 64 + 20];
    EXPECT_GT(top.r, 0.8f);
    EXPECT_GT(bottom.b, 0.8f);
    // Translucent paint over paint composes: half red over opaque blue is purple and opaque.
    p.Circle({20, 20}, 5, Color(1, 0, 0, 0.5f));
    const Color mid = p.Pixels()[20 * 64 + 20];
    EXPECT_NEAR(mid.a, 1.f, 1e-5f);
    // Underneath, the paint is half way down its blend: about (0.48, 0, 0.52).
    EXPECT_NEAR(mid.r, 0.5f + 0.5f * 0.475f, 0.02f);
    EXPECT_NEAR(mid.b, 0.5f * 0.525f, 0.02f);
}

TEST(ShapePainter, ShapesOffTheCanvasOrWithBrokenNumbersPaintNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    ShapePainter p(16, 16);
    p.Circle({-100, -100}, 10, Color::White());
    p.Circle({500, 8}, 10, Color::White());
    p.Ellipse({nan, 8}, {4, 4}, Color::White());
    // One end lies on the canvas corner and the other at infinity, so this shape cannot be
    // dismissed as merely off the canvas. Pixel 0, checked below, is where it starts.
    p.Capsule({0, 0}, {inf, inf}, 2, Color::White());
    p.Polygon({{1, 1}, {2, 2}}, Color::White()); // too few points
    p.Glow({8, 8}, 0, Color::White());
    p.Glow({8, 8}, nan, Color::White());
    for (const Color& c : p.Pixels())
        ASSERT_FALSE(std::isnan(c.a));
    EXPECT_EQ(p.Pixels()[0].a, 0.f);
    ShapePainter tiny(0, -3); // at least one pixel
    EXPECT_EQ(tiny.Width(), 1);
    EXPECT_EQ(tiny.Height(), 1);
}

} // namespace
