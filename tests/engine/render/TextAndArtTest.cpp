/*
 * Checks rendered text and generated shapes, mostly by reading texture pixels and by watching the
 * cache counters. Labels are looked up by their full style, so equal styles must share one texture
 * and a changed field must give another. Further tests cover outline and shadow layers, fonts that
 * cannot be used, and text placed in a scene. The shape tests look at coverage along edges and
 * corners, then draw one of each kind in a single scene. Caches can outlive a single check, so
 * counts are compared with a value taken just before or after a clear.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "RenderFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/ProceduralArt.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/WorldText.h"

using namespace Engine;
using RenderTest::Near;

namespace {

struct Text : RenderTest::SceneFixture {};

// Counts the columns that hold at least one pixel above half alpha. This measures how much of a
// label's width has ink without depending on the glyph shapes.
int OpaqueColumns(const Texture& t) {
    int cols = 0;
    for (int x = 0; x < t.Width(); ++x)
        for (int y = 0; y < t.Height(); ++y)
            if (t.GetPixel(x, y).a > 0.5f) {
                // Leaving the column at its first opaque pixel keeps it from being counted twice.
                ++cols;
                break;
            }
    return cols;
}

TEST_F(Text, LabelsAreCachedByTextFontSizeAndLayout) {
    TextStyle style{"$1.5K", 32};
    auto a = TextRasterizer::Render(style);
    // Read after the first render, whose own miss is thereby excluded. The repeat has to leave the
    // number unchanged.
    size_t misses = TextRasterizer::CacheMisses();
    auto b = TextRasterizer::Render(style);
    EXPECT_EQ(a, b);
    EXPECT_EQ(TextRasterizer::CacheMisses(), misses);
    EXPECT_GE(TextRasterizer::CacheHits(), 1u);

    // Each variant changes one field: size, text, font style and wrap width. Sharing a texture
    // between any of them and the first label would show the wrong picture.
    for (TextStyle other :
         {TextStyle{"$1.5K", 33}, TextStyle{"$1.6K", 32}, TextStyle{"$1.5K", 32, FontStyle::Bold},
          TextStyle{"$1.5K", 32, FontStyle::Regular, 20}}) {
        EXPECT_NE(TextRasterizer::Render(other), a) << other.text << " " << other.pixelSize;
    }
}

TEST_F(Text, MeasuringKeepsSizesAndADrawnLabelReadsBackTheSame) {
    // Starts from an empty cache, so the sizes checked below are exact.
    TextRasterizer::ClearCache();
    // A fit tries many sizes: they are measured, and only the one drawn becomes a cached picture.
    for (int size = 20; size <= 40; ++size)
        TextRasterizer::Measure({"Best fit", size});
    // The loop measured 21 sizes and none of them may stay behind as a picture.
    EXPECT_EQ(TextRasterizer::CacheSize(), 0u);
    size_t misses = TextRasterizer::CacheMisses();
    Vector2 measured = TextRasterizer::Measure({"Best fit", 40});
    auto drawn = TextRasterizer::Render({"Best fit", 40});
    EXPECT_EQ(TextRasterizer::CacheMisses(), misses); // the last measure's picture is the one drawn
    EXPECT_EQ(TextRasterizer::CacheSize(), 1u);
    // Layout code sizes boxes from Measure alone, so it must agree with the drawn texture to the
    // pixel.
    EXPECT_EQ(measured, Vector2(static_cast<float>(drawn->Width()), static_cast<float>(drawn->Height())));

    // Once drawn only the rasteriser's copy is held; a read renders the same pixels again.
    std::vector<uint32_t> before = drawn->Pixels();
    (void)drawn->Premultiplied();
    EXPECT_EQ(drawn->Pixels(), before);
    EXPECT_EQ(TextRasterizer::Measure({"Best fit", 40}), measured);
}

TEST_F(Text, GlyphsAreWhiteCoverageSizedByTheFont) {
    auto small = TextRasterizer::Render({"Plushko", 20});
    auto big = TextRasterizer::Render({"Plushko", 40});
    // Twice the font size should give about twice the width. Glyph advances and padding round to
    // whole pixels, hence the slack.
    EXPECT_NEAR(static_cast<float>(big->Width()) / small->Width(), 2.f, 0.25f);
    EXPECT_GE(small->Height(), 20);
    bool sawInk = false;
    for (int y = 0; y < big->Height(); ++y)
        for (int x = 0; x < big->Width(); ++x) {
            Color c = big->GetPixel(x, y);
            // Looks at nearly solid pixels alone, because the check is about the colour of the ink
            // and not of its soft edges. The flag proves that some were found.
            if (c.a > 0.9f) {
                sawInk = true;
                EXPECT_TRUE(Near(c, Color::White(), 0.02f));
            }
        }
    EXPECT_TRUE(sawInk);
    // Wrapping makes the block narrower and taller.
    auto wrapped = TextRasterizer::Render({"one two three four", 20, FontStyle::Regular, 60});
    auto line = TextRasterizer::Render({"one two three four", 20});
    EXPECT_LT(wrapped->Width(), line->Width());
    EXPECT_GT(wrapped->Height(), line->Height());
}

TEST_F(Text, TheFacesComeFromTheAssetsAndTheDisplayFaceIsTheHeavierOne) {
    for (FontStyle f : {FontStyle::Regular, FontStyle::Bold}) {
        const std::string path = TextRasterizer::FontPath(f);
        // rfind with start position 0 can match at the very beginning alone, so a result of 0
        // means that the path starts with the assets folder.
        EXPECT_EQ(path.rfind(Application::AssetsPath(), 0), 0u) << path;
    }
    // Adds up alpha over the whole texture, so partly covered edge pixels count by their share.
    // Heavier strokes give a larger sum for the same words.
    auto ink = [](const Texture& t) {
        double sum = 0;
        for (int y = 0; y < t.Height(); ++y)
            for (int x = 0; x < t.Width(); ++x)
                sum += t.GetPixel(x, y).a;
        return sum;
    };
    EXPECT_GT(ink(*TextRasterizer::Render({"HOLD TO DIVE", 40, FontStyle::Bold})),
              ink(*TextRasterizer::Render({"HOLD TO DIVE", 40})) * 1.3);
    // Every glyph the screens draw is in the faces: no hollow fallback boxes, no missing-font log.
    ScopedLogCapture log;
    auto dash = TextRasterizer::Render({"15m\u2014 $1.5K x3 ?!", 40, FontStyle::Bold});
    EXPECT_EQ(log->Count(TextRasterizer::MissingFontLog), 0u);
    // At least a third of the columns must have solid ink, which a mostly blank label would not
    // reach.
    EXPECT_GT(OpaqueColumns(*dash), dash->Width() / 3);
}

TEST_F(Text, AnOutlineIsTheGlyphsGrownByItsRadiusAndItsShadowIsSofter) {
    const int r = 4;
    TextStyle plain{"Ij", 40, FontStyle::Bold};
    // Setting the outline on the default layer leaves the glyphs themselves as they are and adds
    // room around them, so this layer lines up with the other two.
    TextStyle glyphs = plain;
    glyphs.outline = r;
    TextStyle outline = glyphs;
    outline.layer = TextLayer::Outline;
    TextStyle shadow = glyphs;
    shadow.layer = TextLayer::Shadow;
    auto p = TextRasterizer::Render(plain);
    auto g = TextRasterizer::Render(glyphs);
    auto o = TextRasterizer::Render(outline);
    auto s = TextRasterizer::Render(shadow);
    // Every layer has the outline's room on each side, and the glyphs sit in it unmoved.
    for (auto* t : {g.get(), o.get(), s.get()}) {
        // The outline needs r pixels on both sides, so a radius of 4 makes each layer 8 pixels
        // wider and higher than the plain label.
        EXPECT_EQ(t->Width(), p->Width() + 2 * r);
        EXPECT_EQ(t->Height(), p->Height() + 2 * r);
    }
    // Shifting by r in both directions must find the same alpha as in the plain label, which ties
    // the padding to the position of the glyphs.
    EXPECT_EQ(g->GetPixel(p->Width() / 2 + r, p->Height() / 2 + r).a,
              p->GetPixel(p->Width() / 2, p->Height() / 2).a);
    int grown = 0, soft = 0;
    for (int y = 0; y < o->Height(); ++y)
        for (int x = 0; x < o->Width(); ++x) {
            const float a = g->GetPixel(x, y).a, ao = o->GetPixel(x, y).a, as = s->GetPixel(x, y).a;
            EXPECT_GE(ao + 0.01f, a); // the outline covers the glyphs
            // A solid glyph pixel r away makes an outline pixel solid; nothing lies farther out.
            bool near = false;
            // Searches the disc of radius r around the pixel for solid ink: the offset (3, 2)
            // counts since 13 <= 16, and (3, 3) does not since 18 > 16. Clamping keeps the reads
            // inside the texture near its borders.
            for (int dy = -r; dy <= r && !near; ++dy)
                for (int dx = -r; dx <= r && !near; ++dx)
                    near = dx * dx + dy * dy <= r * r && g->GetPixel(std::clamp(x + dx, 0, o->Width() - 1),
                                                                     std::clamp(y + dy, 0, o->Height() - 1))
                                                                 .a > 0.99f;
            if (near) {
                EXPECT_GT(ao, 0.99f) << x << "," << y;
            }
            // Solid outline where there is no glyph proves that the shape really grew. The next
            // count collects partly covered shadow pixels, which a hard-edged copy would have few
            // of.
            if (ao > 0.99f && a < 0.01f) ++grown;
            if (as > 0.05f && as < 0.95f) ++soft;
        }
    EXPECT_GT(grown, 0);
    EXPECT_GT(soft, grown / 2);
}

TEST_F(Text, AMissingFontDrawsBoxesAndLogsOnce) {
    ScopedLogCapture log;
    TextRasterizer::SetFontPath(FontStyle::Regular, "/nonexistent/NoSuchFont.ttf");
    auto boxes = TextRasterizer::Render({"ab c", 20});
    // Another text and size force a second render with the same bad font, and the log count must
    // stay at one.
    auto again = TextRasterizer::Render({"abc", 24});
    EXPECT_EQ(log->Count(TextRasterizer::MissingFontLog), 1u);
    // Three boxes side by side, with a gap for the space.
    EXPECT_GT(OpaqueColumns(*boxes), 0);
    // Brings the second label from size 24 down to 20. Both hold three boxes, so what remains is
    // the width of the space.
    EXPECT_GT(boxes->Width(), again->Width() * 20 / 24);
    // Bold still works.
    auto bold = TextRasterizer::Render({"ab c", 20, FontStyle::Bold});
    EXPECT_EQ(log->Count(TextRasterizer::MissingFontLog), 1u);
    // Different widths show that the bold label came from a real face and not from the same boxes.
    EXPECT_NE(bold->Width(), boxes->Width());
    TextRasterizer::SetFontPath(FontStyle::Regular, "");
}

TEST_F(Text, AFontThatIsNotAFileIsRefusedWithoutOpeningIt) {
    // A pipe would block the first label for ever if it were opened; a folder is no font either.
    const auto dir = std::filesystem::temp_directory_path() / ("plushko-font-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string fifo = (dir / "display.otf").string();
    // Opening a named pipe for reading waits until a writer appears, and none ever does here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, dir.string()}) {
        ScopedLogCapture log;
        // The label is the same for both paths, so without this the second round could be answered
        // from the cache and never look at the folder.
        TextRasterizer::ClearCache();
        TextRasterizer::SetFontPath(FontStyle::Bold, path);
        auto boxes = TextRasterizer::Render({"ab", 20, FontStyle::Bold});
        EXPECT_GT(OpaqueColumns(*boxes), 0) << path;
        // The capture is made anew in each round, so each path has to produce its own single log
        // line.
        EXPECT_EQ(log->Count(TextRasterizer::MissingFontLog), 1u) << path;
    }
    TextRasterizer::SetFontPath(FontStyle::Bold, "");
    std::filesystem::remove_all(dir);
}

TEST_F(Text, WorldTextIsNotRebuiltFromFrameToFrame) {
    auto* go = Scene().CreateGameObject("label");
    auto* text = go->AddComponent<WorldText>();
    text->SetText("15m—");
    text->SetFontSize(10);
    text->SetColor(Color(1, 0.5f, 0, 1));
    Render().RenderNow();
    // Taken after the first frame, so the first rendering of the label is not counted.
    size_t misses = TextRasterizer::CacheMisses();
    for (int i = 0; i < 5; ++i) {
        // Colour changes and small scale changes reuse the texture.
        text->SetColor(Color(1, 0.5f, 0, 1 - i * 0.1f));
        go->GetTransform()->SetLocalScale(Vector3::One() * (1 + i * 0.01f));
        Render().RenderNow();
    }
    EXPECT_EQ(TextRasterizer::CacheMisses(), misses);
    text->SetText("20m—");
    Render().RenderNow();
    // A new text needs exactly one new picture, which also shows that the counter would have
    // caught a rebuild in the loop above.
    EXPECT_EQ(TextRasterizer::CacheMisses(), misses + 1);
}

TEST_F(Text, WorldTextAppearsAtItsObjectInItsColour) {
    auto* go = Scene().CreateGameObject("label");
    go->GetTransform()->SetPosition({0, 2, 0});
    auto* text = go->AddComponent<WorldText>();
    // Solid blocks are used because the centre of the label must fall on ink, which a letter would
    // not guarantee.
    text->SetText("■■■");
    text->SetFontSize(12);
    text->SetColor(Color(0, 1, 0, 1));
    EXPECT_TRUE(Near(PixelAtWorld({0, 2, 0}), Color(0, 1, 0), 0.1f));
    Keep("label");
    EXPECT_TRUE(Near(PixelAtWorld({0, 0, 0}), Background));
    // About one world unit per ten of font size.
    EXPECT_NEAR(text->WorldSize().y, 1.2f * 1.15f, 0.5f);
}

TEST(ProceduralArtCache, SameParametersShareOneTexture) {
    ShapeStyle style{Color::FromHex(0xff6f91), Color::FromHex(0x7a2d40), 3, 0.4f, 0.3f};
    auto a = ProceduralArt::RoundedRect(120, 60, 18, style);
    auto b = ProceduralArt::RoundedRect(120, 60, 18, style);
    EXPECT_EQ(a, b);
    // Compared with the size at this point and not with a fixed number, because other tests in the
    // process may have left entries.
    size_t size = ProceduralArt::CacheSize();
    style.outlineWidth = 4;
    EXPECT_NE(ProceduralArt::RoundedRect(120, 60, 18, style), a);
    EXPECT_EQ(ProceduralArt::CacheSize(), size + 1);
    EXPECT_EQ(ProceduralArt::Ring(64, 4, Color::White()), ProceduralArt::Ring(64, 4, Color::White()));
    EXPECT_NE(ProceduralArt::Ring(64, 4, Color::White()), ProceduralArt::Ring(65, 4, Color::White()));
}

// Samples single pixels whose state follows from the geometry, with a small count for the soft
// edges. Texture rows count from the top, so the star's upper tip is at y 3.
TEST(ProceduralArtShapes, EdgesAreAntiAliasedAndCornersRounded) {
    auto circle = ProceduralArt::Circle(64, {Color(1, 0, 0, 1)});
    EXPECT_GT(circle->GetPixel(32, 32).a, 0.99f);
    EXPECT_EQ(circle->GetPixel(0, 0).a, 0.f);
    // Along a row through the centre, alpha climbs from 0 to 1 over about a pixel: partial values exist.
    int partial = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float a = circle->GetPixel(x, y).a;
            partial += a > 0.05f && a < 0.95f;
        }
    // The rim is about 3.14 * 64 = 201 pixels long. A hard edge would give almost no partial
    // pixels and a blurred one far more than 400.
    EXPECT_GT(partial, 50);
    EXPECT_LT(partial, 400);

    auto rr = ProceduralArt::RoundedRect(100, 50, 20, {Color(0, 0, 1, 1), Color(1, 1, 1, 1), 4});
    // The corner arc is centred at (20, 20) with radius 20, and this pixel is about 26 away from
    // that point.
    EXPECT_EQ(rr->GetPixel(1, 1).a, 0.f);                    // the corner is cut
    EXPECT_GT(rr->GetPixel(50, 1).a, 0.5f);                  // the top edge is not
    EXPECT_TRUE(Near(rr->GetPixel(50, 2), Color(1, 1, 1)));  // outline
    EXPECT_TRUE(Near(rr->GetPixel(50, 25), Color(0, 0, 1))); // fill

    auto star = ProceduralArt::Star(64, 5, 0.45f, {Color(1, 1, 0, 1)});
    EXPECT_GT(star->GetPixel(32, 3).a, 0.5f); // the top tip
    EXPECT_EQ(star->GetPixel(32, 60).a, 0.f); // between the two lower tips
    auto glow = ProceduralArt::SoftGlow(64, Color(1, 1, 1, 1));
    // The glow must fade outward: three points at growing distance from the centre must have
    // falling alpha.
    EXPECT_GT(glow->GetPixel(32, 32).a, glow->GetPixel(32, 48).a);
    EXPECT_GT(glow->GetPixel(32, 48).a, glow->GetPixel(32, 62).a);
}

// Every kind of art shows up where it is placed (PLUSHKO_RENDER_DEBUG=dir keeps the sheet to look at).
TEST_F(Text, ArtSheet) {
    Screen::SetSize(600, 400);
    std::vector<Vector3> centres;
    // Adds a sprite and remembers where to sample it. Dividing the texture width by size gives the
    // pixels per unit, so a 96-pixel shape of size 3 uses 32 and becomes three units wide.
    auto place = [&](std::shared_ptr<Texture> tex, float x, float y, float size) {
        centres.push_back({x, y, 0});
        auto* go = Scene().CreateGameObject("art");
        go->GetTransform()->SetPosition({x, y, 0});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->SetSprite(Sprite::Create(tex, tex->Width() / size));
    };
    place(ProceduralArt::Circle(96, {Color::FromHex(0xc98d5a), Color::FromHex(0x6b3f1d), 4, 0.35f, 0.25f}),
          -6, 2, 3);
    place(ProceduralArt::Gradient(96, 96, Color::FromHex(0xf3c6d8), Color::FromHex(0x9aa7b8)), 0, 2, 3);
    place(ProceduralArt::White(), 6, 2, 1);
    place(ProceduralArt::Star(96, 5, 0.45f, {Color::FromHex(0xffe14d), Color::FromHex(0xc77d00), 4, 0.5f}),
          -3, -2, 2);
    place(ProceduralArt::RoundedRect(160, 80, 24,
                                     {Color::FromHex(0x48c774), Color::FromHex(0x1d6b39), 5, 0.5f, 0.5f}),
          0.5f, -2, 3);
    place(ProceduralArt::SoftGlow(96, Color(1, 0.9f, 0.4f, 1)), 3.5f, -2, 2);
    place(ProceduralArt::Ring(96, 8, Color(1, 1, 1, 1)), 6, -2, 2);
    // The ring has a radius of one unit and its 8 of 96 pixels are about 0.17 units thick, so 0.9
    // up falls inside the band. The sprite itself stays where it was placed.
    centres.back().y += 0.9f; // on the ring, not in its hole
    auto* label = Scene().CreateGameObject("label");
    label->GetTransform()->SetPosition({0, -4.3f, 0});
    auto* text = label->AddComponent<WorldText>();
    text->SetText("$12.5K  Plushko");
    text->SetFontSize(8);
    text->SetBold(true);
    Render().RenderNow();
    Keep("sheet");
    // Any colour that differs from the background passes, since this checks presence and not
    // appearance. The text label is not among the centres and is there for the kept picture.
    for (Vector3 c : centres) {
        Vector3 s = camera->WorldToScreenPoint(c);
        EXPECT_FALSE(Near(Render().LastFrame().PixelAt(int(s.x), int(s.y)), Background, 0.05f))
            << c.x << "," << c.y;
    }
}

} // namespace
