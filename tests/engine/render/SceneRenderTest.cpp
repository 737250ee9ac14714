/*
 * Renders small scenes through the camera and checks the frame, or a PNG written from it, at
 * positions computed from world coordinates. The tests follow a sprite from its transform through
 * projection and sorting to blending over the background. Others cover when frames are rendered at
 * all, overlay drawing, odd screen sizes and failing image files. At z = 0 the 300-pixel-high view
 * shows 11.547 units, so one unit is about 26 pixels, which most of the sample positions rely on.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Screenshot.h"

using namespace Engine;
using RenderTest::Near;

namespace {

// Adds a scratch folder to the scene. The process id and test name in its path keep parallel runs
// from sharing files.
struct SceneRender : RenderTest::SceneFixture {
    std::filesystem::path dir;
    // The base goes first here and last in TearDown, so the scene exists for as long as the folder
    // does.
    void SetUp() override {
        SceneFixture::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("plushko_render_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        SceneFixture::TearDown();
    }
    // Reads a PNG back through the image library, independently of our own frame.
    static Color PngPixel(const std::filesystem::path& path, int x, int yFromTop) {
        SDL_Surface* s = IMG_Load(path.c_str());
        // An unreadable file gives a clear colour instead of a crash, and the colour comparison in
        // the test then reports the problem.
        if (!s) return Color::Clear();
        // Brings whatever format the file was loaded in to four bytes in the order red, green,
        // blue, alpha, which the indexing below depends on.
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        // Rows are pitch bytes apart, which can be more than width * 4.
        const uint8_t* p = static_cast<const uint8_t*>(c->pixels) + yFromTop * c->pitch + x * 4;
        Color out{p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
        SDL_FreeSurface(c);
        return out;
    }
};

TEST_F(SceneRender, HeadlessScreenshotShowsTheRedSpriteWhereItStands) {
    // A red square one unit wide, right of centre; the camera sees 2*10*tan(30°) = 11.5 units of height.
    AddSprite("red", {2, 0, 0}, Color(1, 0, 0, 1), 1);
    auto path = dir / "shot.png";
    Render().RenderNow();
    // A copy, because LastFrame could change while the file is written, which is what the
    // comparison after it checks.
    const std::vector<uint32_t> frame = Render().LastFrame().Pixels();
    ASSERT_TRUE(Screenshot::WritePng(path.string()));
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(Render().LastFrame().Pixels(), frame) << "writing the file leaves the frame as it was";

    Vector3 centre = camera->WorldToScreenPoint({2, 0, 0});
    // PNG rows count from the top and screen points from the bottom, hence 300 - y. The sprite
    // centre is 2 * 26 = 52 pixels right of the middle, near x 152.
    int cx = static_cast<int>(centre.x), cyTop = 300 - static_cast<int>(centre.y);
    EXPECT_TRUE(Near(PngPixel(path, cx, cyTop), Color(1, 0, 0))) << "sprite centre";
    EXPECT_TRUE(Near(PngPixel(path, 100, 150), Background)) << "screen centre is empty";
    // The square is 300 / 11.547 = 26 pixels wide: just inside and just outside its edges.
    float half = 0.5f * 300 / (2 * 10 * std::tan(30 * Mathf::Deg2Rad));
    EXPECT_TRUE(Near(PngPixel(path, static_cast<int>(centre.x + half - 2), cyTop), Color(1, 0, 0)));
    EXPECT_TRUE(Near(PngPixel(path, static_cast<int>(centre.x + half + 2), cyTop), Background));
}

TEST_F(SceneRender, FartherSpritesAreSmallerByTheDepthRatio) {
    AddSprite("near", {-2, 0, 0}, Color(0, 1, 0, 1), 1); // depth 10
    AddSprite("far", {2, 0, 10}, Color(1, 1, 0, 1), 1);  // depth 20
    Render().RenderNow();
    const Surface& f = Render().LastFrame();
    // Counts matching pixels along a whole row. Both sprites are centred on row 150, so one row
    // gives the full width of each.
    auto widthOf = [&](Color c, int y) {
        int n = 0;
        for (int x = 0; x < f.Width(); ++x)
            n += Near(f.PixelAt(x, y), c, 0.1f);
        return n;
    };
    int nearW = widthOf(Color(0, 1, 0), 150), farW = widthOf(Color(1, 1, 0), 150);
    // Stops here if the far sprite was not found, since its width is the divisor below.
    ASSERT_GT(farW, 0);
    EXPECT_NEAR(static_cast<float>(nearW) / farW, 2.f, 0.2f);
}

TEST_F(SceneRender, SortingOrderBeatsDepthAndDepthOrdersEquals) {
    // Same place: a far sprite with a higher order is drawn over a near one.
    AddSprite("nearLow", {0, 0, 0}, Color(1, 0, 0, 1), 2, 0);
    // Five units farther away, yet it must cover the near sprite because its order is 1 rather
    // than 0.
    AddSprite("farHigh", {0, 0, 5}, Color(0, 1, 0, 1), 2, 1);
    EXPECT_TRUE(Near(PixelAtWorld({0, 0, 0}), Color(0, 1, 0)));

    // Equal order: the nearer one covers the farther one, whatever the creation order.
    AddSprite("b-near", {3, 3, 0}, Color(1, 1, 1, 1), 1, 3);
    // Three units wide, so that even from depth 14 it reaches behind the sampled point. A smaller
    // sprite would miss that point and the test would prove nothing.
    AddSprite("a-far", {3, 3, 4}, Color(1, 0, 1, 1), 3, 3);
    EXPECT_TRUE(Near(PixelAtWorld({3, 3, 0}), Color(1, 1, 1)));
}

TEST_F(SceneRender, EqualKeysDrawInCreationOrderEvenWhenEnabledLater) {
    // Same place, order and depth: the later-created one is on top, whichever was switched on last.
    auto* first = AddSprite("first", {0, 0, 0}, Color(1, 0, 0, 1), 2);
    AddSprite("second", {0, 0, 0}, Color(0, 1, 0, 1), 2);
    // Switching the object off and on may change its place in whatever list holds the active
    // renderers; the drawing order must not follow from that.
    first->GetGameObject()->SetActive(false);
    first->GetGameObject()->SetActive(true);
    EXPECT_TRUE(Near(PixelAtWorld({0, 0, 0}), Color(0, 1, 0)));
}

TEST_F(SceneRender, ColourAlphaBlendsWithTheBackground) {
    AddSprite("half", {0, 0, 0}, Color(1, 0, 0, 0.5f), 2);
    Color c = PixelAtWorld({0, 0, 0});
    // Half of the red plus half of the background's 0.5 blue gives (0.5, 0, 0.25).
    EXPECT_TRUE(Near(c, Color(0.5f, 0, 0.25f), 0.03f)) << c.r << " " << c.g << " " << c.b;
}

// Uses three different ways to hide a renderer: the component disabled, its object inactive, and
// no sprite set. All three stand at the sampled point, so any one that drew would change the
// colour.
TEST_F(SceneRender, InactiveDisabledAndSpritelessRenderersDrawNothing) {
    auto* a = AddSprite("a", {0, 0, 0}, Color(1, 0, 0, 1), 2);
    a->SetEnabled(false);
    auto* b = AddSprite("b", {0, 0, 0}, Color(0, 1, 0, 1), 2);
    b->GetGameObject()->SetActive(false);
    auto* c = AddSprite("c", {0, 0, 0}, Color(0, 0, 1, 1), 2);
    c->SetSprite(nullptr);
    EXPECT_TRUE(Near(PixelAtWorld({0, 0, 0}), Background));
}

TEST_F(SceneRender, RotationAndParentScaleShapeTheSprite) {
    auto* parent = Scene().CreateGameObject("parent");
    parent->GetTransform()->SetLocalScale({3, 1, 1});
    auto* sr = AddSprite("child", {0, 0, 0}, Color(1, 1, 0, 1), 1);
    // With false the child keeps its local values and takes on the parent's scale, which makes the
    // unit square three units wide.
    sr->GetTransform()->SetParent(parent->GetTransform(), false);
    // Three units wide, one high.
    EXPECT_TRUE(Near(PixelAtWorld({1.3f, 0, 0}), Color(1, 1, 0)));
    Keep("wide");
    // The square reaches 0.5 up, so 0.8 is outside, while 1.3 lies within the 1.5 it reaches
    // sideways. After the quarter turn the same distances are tested with the axes swapped.
    EXPECT_TRUE(Near(PixelAtWorld({0, 0.8f, 0}), Background));
    // Turned a quarter: one wide, three high.
    parent->GetTransform()->SetLocalEulerAngles({0, 0, 90});
    EXPECT_TRUE(Near(PixelAtWorld({0, 1.3f, 0}), Color(1, 1, 0)));
    EXPECT_TRUE(Near(PixelAtWorld({1.3f, 0, 0}), Background));
}

TEST_F(SceneRender, LineRendererDrawsBetweenItsPoints) {
    auto* go = Scene().CreateGameObject("cable");
    auto* line = go->AddComponent<LineRenderer>();
    line->SetPosition(0, {0, -3, 0});
    line->SetPosition(1, {0, 3, 0});
    line->SetWidth(0.4f);
    line->SetColor(Color(0, 1, 1, 1));
    EXPECT_TRUE(Near(PixelAtWorld({0, 2, 0}), Color(0, 1, 1)));
    EXPECT_TRUE(Near(PixelAtWorld({0, -2.5f, 0}), Color(0, 1, 1)));
    // The line is 0.4 wide, so it reaches 0.2 to each side of x = 0. The next check is half a unit
    // past its end.
    EXPECT_TRUE(Near(PixelAtWorld({1, 0, 0}), Background));
    EXPECT_TRUE(Near(PixelAtWorld({0, 3.5f, 0}), Background));
}

TEST_F(SceneRender, NothingIsDrawnWhenNobodyAsksForAFrame) {
    AddSprite("s", {0, 0, 0}, Color(1, 0, 0, 1));
    auto& rs = Render();
    for (int i = 0; i < 5; ++i)
        runtime->Frame(1 / 60.f);
    // Five runtime frames without a viewer or a request must not cost a single rendering.
    EXPECT_EQ(rs.FramesRendered(), 0u);

    auto path = dir / "later.png";
    Screenshot::Request(path.string());
    EXPECT_TRUE(Screenshot::HasPending());
    runtime->Frame(1 / 60.f);
    runtime->Frame(1 / 60.f);
    // The request is used up by one of the two frames, so the second renders nothing.
    EXPECT_EQ(rs.FramesRendered(), 1u);
    EXPECT_FALSE(Screenshot::HasPending());
    EXPECT_TRUE(std::filesystem::exists(path));

    rs.SetOffscreenEnabled(true);
    runtime->Frame(1 / 60.f);
    runtime->Frame(1 / 60.f);
    // With offscreen rendering on, each runtime frame renders: 1 + 2 = 3.
    EXPECT_EQ(rs.FramesRendered(), 3u);
}

TEST_F(SceneRender, OverlaysDrawAboveTheWorldInTheirOwnOrder) {
    // The very high order shows that the layer is compared before the order: overlays with a
    // default order still land on top.
    AddSprite("world", {0, 0, 0}, Color(1, 0, 0, 1), 4, 1000);
    auto& rs = Render();
    // Overlay rectangles are given in frame pixels. The two overlap from (100, 150) to (109, 159),
    // so the sample at (105, 155) shows that the one added later wins.
    int token = rs.AddOverlayProvider([](DrawList& list) {
        DrawCommand back = DrawCommand::FromRect({90, 140, 20, 20});
        back.layer = DrawLayer::Overlay;
        back.color = Color(0, 1, 0, 1);
        list.Add(back);
        DrawCommand front = DrawCommand::FromRect({100, 150, 20, 20});
        front.layer = DrawLayer::Overlay;
        front.color = Color(1, 1, 1, 1);
        list.Add(front);
    });
    rs.RenderNow();
    EXPECT_TRUE(Near(rs.LastFrame().PixelAt(95, 145), Color(0, 1, 0)));
    EXPECT_TRUE(Near(rs.LastFrame().PixelAt(105, 155), Color(1, 1, 1)));
    rs.RemoveOverlayProvider(token);
    rs.RenderNow();
    // With the provider gone, the red world sprite shows again at the same pixel.
    EXPECT_TRUE(Near(rs.LastFrame().PixelAt(105, 155), Color(1, 0, 0)));
}

TEST_F(SceneRender, AnyScreenSizeRendersWhole) {
    AddSprite("s", {0, 0, 0}, Color(1, 0, 0, 1), 3);
    // Covers a single pixel, very tall and very wide screens, and an empty one, for which the
    // frame must still be at least 1 by 1.
    for (auto [w, h] : {std::pair{1, 1}, {3, 500}, {2000, 40}, {0, 0}, {640, 360}}) {
        Screen::SetSize(w, h);
        Render().RenderNow();
        const Surface& f = Render().LastFrame();
        EXPECT_EQ(f.Width(), std::max(1, w));
        EXPECT_EQ(f.Height(), std::max(1, h));
        // The sprite at the centre is in the middle of any view.
        EXPECT_TRUE(Near(f.PixelAt(f.Width() / 2, f.Height() / 2), Color(1, 0, 0))) << w << "x" << h;
    }
}

TEST_F(SceneRender, AnImageThatFailsToLoadShowsThePlaceholder) {
    ScopedLogCapture log;
    auto tex = Texture::Load((dir / "missing.png").string());
    // A failed load still returns a usable texture, so callers can draw without testing for null.
    // The failure shows in IsPlaceholder and in the log.
    ASSERT_TRUE(tex);
    EXPECT_TRUE(tex->IsPlaceholder());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "missing.png"));
    auto* sr = AddSprite("broken", {0, 0, 0}, Color::White(), 4);
    sr->SetSprite(Sprite::Create(tex, 4));
    sr->SetSize({4, 4});
    Render().RenderNow();
    Keep("placeholder");
    // Magenta and black squares, nothing of the background.
    int magenta = 0;
    Vector3 c = camera->WorldToScreenPoint({0, 0, 0});
    // Takes 21 samples up to 30 pixels from the centre. The sprite is 4 units or about 104 pixels
    // wide, so all of them lie on it and none may show the background.
    for (int dx = -30; dx <= 30; dx += 3) {
        // A quarter-checker off the centre line, which runs along checker edges.
        Color p = Render().LastFrame().PixelAt(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + 6);
        magenta += Near(p, Color(1, 0, 1), 0.1f);
        EXPECT_FALSE(Near(p, Background, 0.05f));
    }
    EXPECT_GT(magenta, 5);
}

TEST_F(SceneRender, APngRoundTripsThroughLoad) {
    auto src = Texture::Create(3, 2, Color(0, 0, 1, 1));
    src->SetPixel(0, 0, Color(1, 0, 0, 1));
    src->SetPixel(2, 1, Color(0, 1, 0, 0.5f));
    Surface s(1, 1);
    // Write through a frame-sized surface is covered above; here the loader reads what the library wrote.
    SDL_Surface* view =
        SDL_CreateRGBSurfaceWithFormatFrom(src->MutablePixels().data(), 3, 2, 32, 12, SDL_PIXELFORMAT_RGBA32);
    auto path = dir / "small.png";
    ASSERT_EQ(IMG_SavePNG(view, path.c_str()), 0);
    // Frees the SDL wrapper alone. The pixels belong to src, which therefore has to stay alive
    // until the PNG is saved.
    SDL_FreeSurface(view);
    auto loaded = Texture::Load(path.string());
    EXPECT_FALSE(loaded->IsPlaceholder());
    ASSERT_EQ(loaded->Width(), 3);
    EXPECT_TRUE(Near(loaded->GetPixel(0, 0), Color(1, 0, 0)));
    // Alpha is stored in 8 bits, where 0.5 becomes 127 or 128 out of 255, so it cannot come back
    // exactly.
    EXPECT_NEAR(loaded->GetPixel(2, 1).a, 0.5f, 0.01f);
}

TEST_F(SceneRender, ScreenshotToAnUnwritablePathIsALoggedFailure) {
    ScopedLogCapture log;
    // The folders no/such do not exist, so the file cannot be created. The call must report this
    // through its result and an error line.
    EXPECT_FALSE(Screenshot::WritePng((dir / "no" / "such" / "dir.png").string()));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Screenshot"));
}

} // namespace
