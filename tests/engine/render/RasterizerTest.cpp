/*
 * Draws lists of quads into small in-memory surfaces and checks the resulting pixels by position,
 * by count or against a second rendering. Most tests add DrawCommands to the fixture's list, and
 * the fixture sorts and draws it over black, so what a test sees depends on the sort keys as well
 * as on the geometry. The path comparisons draw one scene two ways: filter paths must agree
 * closely, while thread counts and kernels must agree exactly. Rows count upward from the bottom
 * of a surface, whereas texture rows count downward from the top. The remaining tests cover texel
 * rounding, list sorting and the CPU count without drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sched.h>
#include <sstream>

#include "RenderFixture.h"
#include "engine/render/DrawList.h"
#include "engine/render/RasterPixel.h"
#include "engine/render/Surface.h"
#include "engine/render/Texture.h"

using namespace Engine;
using RenderTest::Near;

namespace {

// Draws commands into a small surface on a black background.
struct Raster : ::testing::Test {
    Surface surface{64, 48};
    DrawList list;
    // The list is sorted but not emptied, so a second call draws the same commands again; a test
    // that wants a new scene clears the list first. The thread count is process-wide, so the
    // earlier value is put back for later tests.
    void Draw(int threads = 1) {
        int before = Rasterizer::ThreadCount();
        Rasterizer::SetThreadCount(threads);
        list.Sort();
        Rasterizer::Draw(surface, list, Color::Black());
        Rasterizer::SetThreadCount(before);
    }
    // Adds one for each pixel within tol of c. Near compares red, green and blue but not alpha, so
    // alpha never affects the count.
    int CountColored(Color c, float tol = 0.05f) const {
        int n = 0;
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                n += Near(surface.PixelAt(x, y), c, tol);
        return n;
    }
};

// The rect spans columns 10 to 29 and rows 5 to 12. The far edges are exclusive, so x 30 and y 13
// must still be black.
TEST_F(Raster, SolidRectCoversExactlyItsPixels) {
    DrawCommand c = DrawCommand::FromRect({10, 5, 20, 8});
    c.color = Color(1, 0, 0, 1);
    list.Add(c);
    Draw();
    EXPECT_EQ(CountColored(Color(1, 0, 0)), 20 * 8);
    EXPECT_TRUE(Near(surface.PixelAt(10, 5), Color(1, 0, 0)));
    EXPECT_TRUE(Near(surface.PixelAt(29, 12), Color(1, 0, 0)));
    EXPECT_TRUE(Near(surface.PixelAt(30, 12), Color::Black()));
    EXPECT_TRUE(Near(surface.PixelAt(10, 13), Color::Black()));
}

// A sliced panel is three stacked quads; at odd screen scales their shared edges fall on or near
// pixel centres, and a row claimed by neither showed as a dark line through the panel.
TEST_F(Raster, StackedQuadsCoverTheRowsOfOneQuadOnce) {
    // Draws one quad between each pair of neighbouring edges and returns one digit per surface
    // row, telling how often that row was painted. Four edges make three stacked quads, and two
    // edges make a single one.
    auto column = [&](std::initializer_list<float> edges) {
        list.Clear();
        const float* e = edges.begin();
        for (size_t i = 0; i + 1 < edges.size(); ++i) {
            // The quad reaches from x 4.25 to 14.25, so column 8, which is read below, lies well
            // inside its sides.
            DrawCommand c = DrawCommand::FromRect({4.25f, e[i], 10, e[i + 1] - e[i]});
            c.color = Color(1, 0, 0, 0.5f); // half alpha: a row drawn twice shows brighter
            list.Add(c);
        }
        Draw();
        std::string rows;
        // Half-alpha red over black gives 0.5 after one coat and 0.5 + 0.5 * 0.5 = 0.75 after two.
        // The thresholds 0.3 and 0.6 separate zero, one and two coats.
        for (int row = 0; row < surface.Height(); ++row)
            rows += surface.PixelAt(8, row).r > 0.6f ? '2' : surface.PixelAt(8, row).r > 0.3f ? '1' : '0';
        return rows;
    };
    // Sweeps the scale from 0.3 to about 0.99 while the bottom edge cycles through seven offsets.
    // Step 0 gives h = 24 and edge = 8.25, so the cuts are at 2.5, 10.75, 18.25 and 26.5, the
    // first exactly on a pixel centre.
    for (int step = 0; step < 400; ++step) {
        const float scale = 0.3f + 0.00173f * static_cast<float>(step);
        // The two end slices take 55 * scale of the 80 * scale height, which leaves the middle one
        // a positive 25 * scale.
        const float y = 2.5f + 0.37f * static_cast<float>(step % 7), h = 80 * scale, edge = 27.5f * scale;
        const std::string one = column({y, y + h});
        // A gap at a seam would put a 0, and an overlap a 2, where the single quad has a 1.
        // Comparing with the single quad also settles which rows the outer edges own.
        ASSERT_EQ(column({y, y + edge, y + h - edge, y + h}), one) << "scale " << scale;
    }
}

TEST_F(Raster, RotatedQuadKeepsItsArea) {
    DrawCommand c = DrawCommand::Centered({32, 24}, {20, 20}, 45);
    c.color = Color(0, 1, 0, 1);
    list.Add(c);
    Draw();
    // Turning keeps the area at 20 * 20 = 400. The slack of 30 pixels is for the slanted edges,
    // which cut through pixels.
    EXPECT_NEAR(CountColored(Color(0, 1, 0)), 400, 30);
    // The corners of the unrotated square are now empty; the diamond's tips reach 14 px out.
    EXPECT_TRUE(Near(surface.PixelAt(23, 15), Color::Black()));
    // The centre of this pixel is 12.5 across and 0.5 up from the middle. Their sum of 13 is below
    // the 14.14 half diagonal, so it lies inside the diamond.
    EXPECT_TRUE(Near(surface.PixelAt(32 + 12, 24), Color(0, 1, 0)));
}

// Texture row 0 is the top of the image while surface row 0 is the bottom, so red must appear at y
// 46 and blue at y 1. Both samples sit near the outer edges, away from the blend between the two
// rows.
TEST_F(Raster, TextureIsSampledRightSideUp) {
    // Top row red, bottom row blue.
    auto tex = Texture::Create(2, 2, Color(0, 0, 1, 1));
    tex->SetPixel(0, 0, Color(1, 0, 0, 1));
    tex->SetPixel(1, 0, Color(1, 0, 0, 1));
    DrawCommand c = DrawCommand::FromRect({0, 0, 64, 48});
    c.texture = tex;
    list.Add(c);
    Draw();
    EXPECT_TRUE(Near(surface.PixelAt(32, 46), Color(1, 0, 0)));
    EXPECT_TRUE(Near(surface.PixelAt(32, 1), Color(0, 0, 1)));
}

TEST_F(Raster, DeferredArtIsPaintedWhenDrawnHeldOnceAndReadsBackTheSame) {
    int paints = 0;
    // Left half translucent red, right half opaque green: the straight values of a translucent pixel
    // do not survive premultiplying, so reading them back must paint again.
    auto paint = [&](std::vector<uint32_t>& px) {
        // Counts the calls, which is how the test tells a fresh paint from the use of a kept copy.
        ++paints;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                px[static_cast<size_t>(y) * 8 + x] =
                    x < 4 ? Texture::Pack(Color(1, 0, 0, 0.2f)) : Texture::Pack(Color(0, 1, 0, 1));
    };
    // The size is given up front, so asking for the width must not trigger a paint.
    auto tex = Texture::Deferred(8, 4, paint);
    EXPECT_EQ(tex->Width(), 8);
    EXPECT_FALSE(tex->IsPainted());
    EXPECT_EQ(paints, 0);

    DrawCommand c = DrawCommand::FromRect({0, 0, 64, 48});
    c.texture = tex;
    list.Add(c);
    Draw();
    EXPECT_EQ(paints, 1);
    EXPECT_TRUE(tex->IsPainted());
    EXPECT_TRUE(Near(surface.PixelAt(60, 24), Color(0, 1, 0)));
    // Red at alpha 0.2 over black leaves 0.2 red. Each texel covers 8 by 12 pixels here, so x 4
    // falls in the first texel and x 60 in the last.
    EXPECT_TRUE(Near(surface.PixelAt(4, 24), Color(0.2f, 0, 0)));
    Draw(); // drawn again from the kept copy
    EXPECT_EQ(paints, 1);

    // The expected value goes through Pack and Unpack too, so both sides carry the same rounding
    // to the packed format.
    EXPECT_EQ(tex->GetPixel(1, 1).r, Texture::Unpack(Texture::Pack(Color(1, 0, 0, 0.2f))).r);
    EXPECT_EQ(paints, 2);
    // Written to: an ordinary texture from then on, which shows the change.
    tex->SetPixel(7, 0, Color(0, 0, 1, 1));
    tex->MarkDirty();
    EXPECT_EQ(tex->GetPixel(7, 0).b, 1.f);
    Draw();
    // The count stays at 2: drawing after the write uses the edited pixels. A further paint would
    // overwrite the blue texel.
    EXPECT_EQ(paints, 2);
}

// The quad is as large as the texture and starts on a whole pixel, so pixel centres meet texel
// centres and the filter has nothing to mix. Four diagonal texels must give exactly four white
// pixels, hence the tight tolerance.
TEST_F(Raster, OneToOneTexturesCopyExactly) {
    auto tex = Texture::Create(4, 4, Color::Clear());
    for (int i = 0; i < 4; ++i)
        tex->SetPixel(i, i, Color(1, 1, 1, 1));
    DrawCommand c = DrawCommand::FromRect({8, 8, 4, 4});
    c.texture = tex;
    list.Add(c);
    Draw();
    EXPECT_EQ(CountColored(Color(1, 1, 1), 0.01f), 4);
    EXPECT_TRUE(Near(surface.PixelAt(8, 11), Color(1, 1, 1), 0.01f)); // texel (0, 0) is the top left
    EXPECT_TRUE(Near(surface.PixelAt(11, 8), Color(1, 1, 1), 0.01f));
}

TEST_F(Raster, AxisAlignedFastPathMatchesTheGeneralFilter) {
    // Axis-aligned quads filter in two passes; a hair of rotation takes the general path.
    auto tex = Texture::Create(7, 5, Color::Clear());
    // Gives the channels, alpha included, different patterns, so that a swapped axis or a channel
    // mixed up in one of the paths would show.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            tex->SetPixel(x, y, Color(x / 6.f, y / 4.f, (x * y) % 3 / 2.f, (x + y) % 4 / 3.f));
    // Returns a copy of the pixels, so the first picture survives the second draw into the same
    // surface.
    auto draw = [&](float rotation, bool flip) {
        list.Clear();
        DrawCommand c = DrawCommand::FromRect({3.3f, 2.6f, 50.5f, 37.2f}, rotation);
        if (flip) {
            // Starts from the opposite end of the x axis and walks back. The quad covers the same
            // area with its texture mirrored, and the origin must move before the axis is negated.
            c.origin.x += c.axisX.x;
            c.axisX = -c.axisX;
        }
        c.texture = tex;
        c.color = Color(1, 0.8f, 0.6f, 0.9f);
        list.Add(c);
        Draw();
        return surface.Pixels();
    };
    for (bool flip : {false, true}) {
        // Over a quad about 50 pixels wide, a rotation of 1e-4 shifts points by less than a
        // hundredth of a pixel, so any larger difference comes from the filtering itself.
        auto fast = draw(0, flip), general = draw(1e-4f, flip);
        int worst = 0;
        // Takes the packed pixels apart into four bytes and keeps the largest difference found in
        // any channel.
        for (size_t i = 0; i < fast.size(); ++i)
            for (int sh = 0; sh < 32; sh += 8)
                worst =
                    std::max(worst, std::abs(int((fast[i] >> sh) & 0xff) - int((general[i] >> sh) & 0xff)));
        // The two paths may round differently, so up to 3 steps out of 255 are accepted.
        EXPECT_LE(worst, 3) << "flip " << flip;
    }
}

TEST_F(Raster, ClipRectCutsTheQuad) {
    DrawCommand c = DrawCommand::FromRect({0, 0, 64, 48});
    c.color = Color(1, 1, 0, 1);
    c.clip = true;
    // Five columns by six rows remain of the full-surface quad, which makes the 30 pixels counted
    // below.
    c.clipRect = {10, 10, 5, 6};
    list.Add(c);
    Draw();
    EXPECT_EQ(CountColored(Color(1, 1, 0)), 30);
}

// One fill setting with a point that must be painted, a point that must stay black and the rough
// number of painted pixels. A negative inside.x means that no point is painted.
struct FillCase {
    FillMethod method;
    float amount;
    bool clockwise, fromEnd;
    Vector2 inside, outside;
    int approxPixels;
    // GoogleTest finds this friend by argument lookup when it prints a parameter, and the suite
    // below builds its test names from it. The text must therefore stay alphanumeric and differ
    // between cases, as in HorizontalAt25CwFromEnd.
    friend void PrintTo(const FillCase& c, std::ostream* os) {
        // Indexed by the numeric value of the fill method, so the order here has to follow the
        // enum. Values past the end print as Method.
        const char* methods[] = {"None", "Horizontal", "Vertical", "Radial360"};
        const auto m = static_cast<size_t>(c.method);
        *os << (m < 4 ? methods[m] : "Method") << "At" << static_cast<int>(c.amount * 100)
            << (c.clockwise ? "Cw" : "Ccw") << (c.fromEnd ? "FromEnd" : "");
    }
};

class RasterFill : public Raster, public ::testing::WithParamInterface<FillCase> {};

TEST_P(RasterFill, ShowsOnlyTheFilledPart) {
    const auto& p = GetParam();
    DrawCommand c = DrawCommand::FromRect({0, 0, 40, 40});
    c.color = Color(1, 1, 1, 1);
    c.fill = {p.method, p.amount, p.clockwise, p.fromEnd};
    list.Add(c);
    Draw();
    // The empty fill has no painted point to look at, and its -1 coordinates must not reach
    // PixelAt.
    if (p.inside.x >= 0) {
        EXPECT_TRUE(Near(surface.PixelAt(static_cast<int>(p.inside.x), static_cast<int>(p.inside.y)),
                         Color(1, 1, 1)));
    }
    EXPECT_TRUE(
        Near(surface.PixelAt(static_cast<int>(p.outside.x), static_cast<int>(p.outside.y)), Color::Black()));
    // The full quad has 1600 pixels, so a quarter is 400. The slack of 45 is a little more than
    // one row or column of 40, which leaves room for a radial edge that cuts through pixels.
    EXPECT_NEAR(CountColored(Color(1, 1, 1)), p.approxPixels, 45);
}

// A quarter of 40 is 10 pixels: from the start that is x 0 to 9, from the end x 30 to 39. The
// vertical fill grows from the bottom. Three quarters clockwise from the top leave the top-left
// quadrant empty, so the outside point there is (10, 30).
INSTANTIATE_TEST_SUITE_P(
    Methods, RasterFill,
    ::testing::Values(FillCase{FillMethod::Horizontal, 0.25f, true, false, {5, 20}, {15, 20}, 400},
                      FillCase{FillMethod::Horizontal, 0.25f, true, true, {35, 20}, {25, 20}, 400},
                      FillCase{FillMethod::Vertical, 0.5f, true, false, {20, 5}, {20, 30}, 800},
                      // A quarter clockwise from the top: the top-right quadrant.
                      FillCase{FillMethod::Radial360, 0.25f, true, false, {30, 30}, {10, 30}, 400},
                      FillCase{FillMethod::Radial360, 0.25f, false, false, {10, 30}, {30, 30}, 400},
                      FillCase{FillMethod::Radial360, 0.75f, true, false, {10, 10}, {10, 30}, 1200},
                      // Nothing at all; (50, 40) lies outside the quad, so it is black as well.
                      FillCase{FillMethod::Horizontal, 0.f, true, false, {-1, -1}, {5, 5}, 0}),
    [](const auto& info) {
        std::ostringstream name;
        PrintTo(info.param, &name);
        return name.str();
    });

TEST_F(Raster, AdditiveBrightensAndAlphaBlends) {
    DrawCommand base = DrawCommand::FromRect({0, 0, 64, 48});
    base.color = Color(0.5f, 0, 0, 1);
    list.Add(base);
    DrawCommand add = DrawCommand::FromRect({0, 0, 10, 10});
    add.color = Color(0.25f, 0.5f, 0, 1);
    add.blend = BlendMode::Additive;
    list.Add(add);
    DrawCommand over = DrawCommand::FromRect({20, 0, 10, 10});
    over.color = Color(0, 0, 1, 0.5f);
    list.Add(over);
    Draw();
    EXPECT_TRUE(Near(surface.PixelAt(5, 5), Color(0.75f, 0.5f, 0)));
    EXPECT_TRUE(Near(surface.PixelAt(25, 5), Color(0.25f, 0, 0.5f)));
}

TEST_F(Raster, BandsOnThreadsMatchOneThread) {
    surface.Resize(300, 400);
    auto tex = Texture::Create(5, 7, Color(0.2f, 0.8f, 0.4f, 0.7f));
    tex->SetPixel(2, 3, Color(1, 0, 0, 1));
    // Spreads 40 overlapping quads at 40 different angles, a third of them untextured, over four
    // orders. Overlaps make the blending order matter, so a band that drew its commands in another
    // order would differ.
    for (int i = 0; i < 40; ++i) {
        DrawCommand c = DrawCommand::Centered(
            {static_cast<float>(i * 7 % 300), static_cast<float>(i * 13 % 400)}, {60, 45}, i * 9.f);
        c.texture = (i % 3) ? tex : nullptr;
        c.color = Color(1, 1 - i / 80.f, 1, 0.8f);
        c.order = i % 4;
        list.Add(c);
    }
    Draw(1);
    // Copied, because the next draw overwrites the surface.
    std::vector<uint32_t> single = surface.Pixels();
    Draw(6);
    EXPECT_EQ(single, surface.Pixels());
}

// Big quads that stay put between frames are blended from colours kept from an earlier frame; what
// they draw must stay what drawing them afresh gives, and follow any change to them at once.
TEST_F(Raster, StillQuadsDrawAsFreshOnesWhileTheyStayAndWhenTheyChange) {
    surface.Resize(300, 320);
    auto glass = Texture::Create(16, 16, Color::Clear());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Mixes fully clear texels, faint ones with alpha 0.1 to 0.2 and, with the next line,
            // an opaque strip, so one quad exercises transparent, blended and solid pixels.
            if ((x + y) % 7 < 2) glass->SetPixel(x, y, Color(1, 1, 1, 0.1f + 0.05f * (x % 3)));
            if (x == 8 && y > 4) glass->SetPixel(x, y, Color(0.3f, 0.6f, 1, 1));
        }
    auto under = Texture::Create(4, 4, Color(0.9f, 0.4f, 0.2f, 1));
    under->SetPixel(1, 2, Color(0.1f, 0.9f, 0.2f, 1));
    DrawCommand mover = DrawCommand::FromRect({20, 30, 150, 170});
    mover.texture = under;
    // Reaches past the bottom and top of the surface and starts at fractional positions, so
    // clipping and filtering both take part in the comparison.
    DrawCommand pane = DrawCommand::FromRect({3.3f, -7.1f, 290.6f, 331.2f});
    pane.texture = glass;
    pane.order = 1;
    DrawCommand glow = DrawCommand::FromRect({40.5f, 60.25f, 240, 200});
    glow.texture = glass;
    glow.blend = BlendMode::Additive;
    glow.color = Color(1, 0.8f, 0.6f, 0.7f);
    glow.order = 2;

    // Compares the real draw with a reference built from nothing kept. The quads are captured by
    // reference, so each call sees their current state. A failed assertion leaves this lambda
    // alone, and the later steps still run.
    auto check = [&](const char* step) {
        list.Clear();
        for (const DrawCommand& c : {mover, pane, glow})
            list.Add(c);
        list.Sort();
        // A new surface, cleared to the same black that Draw uses, receives the sorted commands
        // one by one over its full height.
        Surface fresh(surface.Width(), surface.Height());
        fresh.Clear(Color::Black());
        for (const DrawCommand& c : list.Commands())
            Rasterizer::DrawCommandRows(fresh, c, 0, fresh.Height());
        // Both thread counts draw into the same surface, so every check is two more frames with
        // the quads standing still.
        for (int threads : {1, 3}) {
            Draw(threads);
            ASSERT_EQ(fresh.Pixels(), surface.Pixels()) << step << " on " << threads << " threads";
        }
    };
    const Rasterizer::Kernels before = Rasterizer::ActiveKernels();
    for (Rasterizer::Kernels kernels : {Rasterizer::Kernels::Baseline, Rasterizer::Kernels::Avx2}) {
        // Skips a kernel set that cannot be selected, so the test also runs on processors without
        // AVX2.
        if (!Rasterizer::SetKernels(kernels)) continue;
        // Repeats an unchanged scene, giving the rasterizer the chance to keep colours and then to
        // draw from them.
        for (int frame = 0; frame < 3; ++frame)
            check("still");
        // The pane does not change here, but what lies beneath it does, so kept colours must be
        // blended over the new pixels. The second check of each pair covers the frames after the
        // change. The quads are not reset between kernel sets, so the next set starts from the
        // moved and tinted scene.
        mover.origin.x += 7.5f; // moves under the still pane
        check("moved under");
        check("moved under");
        // The pane and the glow share this texture, so the change has to reach both.
        glass->SetPixel(3, 3, Color(1, 0, 0, 0.5f));
        check("texture changed");
        check("texture changed");
        // A quarter of a pixel changes the filter weights while the covered pixels stay nearly the
        // same, so a reuse test based on whole pixels would miss it.
        pane.origin.y += 0.25f;
        check("pane moved");
        check("pane moved");
        pane.color = Color(1, 1, 1, 0.5f);
        check("pane tinted");
        check("pane tinted");
    }
    Rasterizer::SetKernels(before);
}

// Texel positions round half away from zero, as llround does, right up to the clamp.
TEST(RasterFixed, RoundsAsLlroundDoes) {
    // Fixed counts in steps of 1/65536 texel. Half a step must give 1, and -2.5 steps must give
    // -3. The nextafter values lie just below half a step and must give 0, which adding 0.5 and
    // truncating would get wrong. The last entries reach and pass the clamp at 1e12.
    const double texels[] = {0.0,
                             -0.0,
                             0.5 / 65536,
                             -0.5 / 65536,
                             1.5 / 65536,
                             -2.5 / 65536,
                             std::nextafter(0.5, 0.0) / 65536,
                             std::nextafter(-0.5, 0.0) / 65536,
                             12.34567,
                             -98.7654321,
                             3000.5 / 65536 + 1e-12,
                             1e11 + 0.25,
                             -1e11 - 0.75,
                             4e15 / 65536,
                             1e12,
                             5e12,
                             -7e13};
    // The clamp keeps the scaled value at 6.5536e16 or less, which fits the 64-bit result of
    // llround.
    for (double t : texels)
        EXPECT_EQ(Engine::Raster::Fixed(t), std::llround(std::clamp(t, -1e12, 1e12) * 65536.0)) << t;
}

// Mixes a zero-width quad, one far off the surface, one vastly larger than it and one with a NaN
// origin. The draw has to finish, and the pixels must come from the huge green quad alone.
TEST_F(Raster, DegenerateAndFarAwayQuadsAreHarmless) {
    DrawCommand flat = DrawCommand::FromRect({10, 10, 0, 20});
    flat.color = Color(1, 0, 0, 1);
    list.Add(flat);
    DrawCommand far = DrawCommand::FromRect({1e9f, -1e9f, 1e8f, 1e8f});
    far.color = Color(1, 0, 0, 1);
    list.Add(far);
    DrawCommand huge = DrawCommand::Centered({32, 24}, {1e7f, 1e7f}, 30);
    huge.color = Color(0, 1, 0, 1);
    list.Add(huge);
    DrawCommand nan;
    nan.origin = {std::nanf(""), 0};
    list.Add(nan);
    // Texture regions far outside the image clamp to its edge.
    for (Rect uv : {Rect{1e6f, -1e6f, 1e7f, 3}, Rect{-4e9f, 0, 1, 1}, Rect{0, 0, 1e-9f, 1e9f}}) {
        DrawCommand odd = DrawCommand::Centered({32, 24}, {30, 20}, 10);
        odd.texture = Texture::Create(3, 3, Color(1, 0, 0, 1));
        odd.uv = uv;
        // Sorts these red quads beneath the green one, so they are drawn and then covered.
        odd.order = -1;
        list.Add(odd);
    }
    Draw();
    // All 3072 pixels are green, so none of the odd quads left a mark on top.
    EXPECT_EQ(CountColored(Color(0, 1, 0)), 64 * 48);
}

TEST(DrawListSort, LayerThenOrderThenFarFirstThenInsertion) {
    DrawList list;
    auto add = [&](int layer, int order, float depth, float tag) {
        DrawCommand c;
        c.layer = layer;
        c.order = order;
        c.depth = depth;
        // The tag travels in origin.x, which sorting ignores, and identifies each command
        // afterwards.
        c.origin = {tag, 0};
        list.Add(c);
    };
    add(DrawLayer::Overlay, -5, 0, 0);
    add(DrawLayer::World, 2, 1, 1);
    add(DrawLayer::World, 0, 5, 2);
    add(DrawLayer::World, 0, 50, 3);
    add(DrawLayer::World, 0, 5, 4);
    add(DrawLayer::Overlay, -5, 0, 5);
    list.Sort();
    std::vector<float> tags;
    for (auto& c : list.Commands())
        tags.push_back(c.origin.x);
    // World comes before Overlay although the overlays have the lower order. Within World, order 0
    // precedes 2; within order 0, depth 50 precedes 5; tags 2 and 4 tie and keep their insertion
    // order, as do 0 and 5.
    EXPECT_EQ(tags, (std::vector<float>{3, 2, 4, 1, 0, 5}));
}

TEST(RasterizerThreads, FollowTheCpusTheThreadMayUse) {
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    const int allowed = CPU_COUNT(&saved);
    EXPECT_EQ(Rasterizer::UsableCpus(), allowed);
    // Looks for the lowest CPU in the mask, since CPU 0 need not be allowed. The loop ends because
    // a thread's affinity mask holds at least one CPU.
    int first = 0;
    while (!CPU_ISSET(first, &saved))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    // An EXPECT, not an ASSERT, so that a failure still reaches the line that restores the mask.
    // Threads started later would otherwise inherit the single CPU.
    EXPECT_EQ(Rasterizer::UsableCpus(), 1);
    sched_setaffinity(0, sizeof saved, &saved);
}

} // namespace
