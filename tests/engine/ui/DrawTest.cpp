// What the UI hands to the renderer: colours with group alpha, pressed looks, fills, slices, clipping,
// labels rasterised once, and the overlay on a rendered frame.
#include "UiFixture.h"

#include "engine/core/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {
bool Near(Color a, Color b, float tol = 1e-4f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol &&
           std::fabs(a.a - b.a) <= tol;
}
// The sprite spans its whole texture, so a test can pick out one image's commands by that texture.
// White leaves the image's own colour unchanged.
std::shared_ptr<Sprite> WhiteSprite(int w, int h) {
    return Sprite::Create(Texture::Create(w, h, Color::White()), Rect{0, 0, float(w), float(h)},
                          {0.5f, 0.5f});
}
} // namespace

struct DrawTest : UiTest::UiFixture {
    // Commands drawn for one graphic's texture (or for untextured quads of a colour).
    static std::vector<DrawCommand> CommandsOf(const std::shared_ptr<Texture>& texture) {
        std::vector<DrawCommand> out;
        // The named local keeps the list alive while the loop below refers into it.
        DrawList list = Draw();
        for (auto& c : list.Commands())
            if (c.texture == texture) out.push_back(c);
        return out;
    }
};

TEST_F(DrawTest, CanvasGroupAlphaMultipliesDownTheTree) {
    GameObject* canvas = MakeCanvas();
    Image* panel = MakeImage("Panel", canvas, {0, 0}, {600, 600}, {1, 0, 0, 1});
    auto* outer = panel->GetGameObject()->AddComponent<CanvasGroup>();
    outer->SetAlpha(0.5f);
    // Card alpha is its own times both groups: 0.8 * 0.5 * 0.5 = 0.2. The panel gets the outer
    // group alone: 1 * 0.5 = 0.5.
    Image* card = MakeImage("Card", panel->GetGameObject(), {0, 0}, {200, 200}, {0, 1, 0, 0.8f});
    auto* inner = card->GetGameObject()->AddComponent<CanvasGroup>();
    inner->SetAlpha(0.5f);

    DrawList list = Draw();
    // An ASSERT, because the lines below index into the list. The parent comes first, so its child
    // is drawn over it.
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_TRUE(Near(list.Commands()[0].color, {1, 0, 0, 0.5f}));
    EXPECT_TRUE(Near(list.Commands()[1].color, {0, 1, 0, 0.2f}));
    EXPECT_EQ(list.Commands()[0].layer, DrawLayer::Overlay);

    // Ignoring parents drops the outer factor but keeps the card's own group: 0.8 * 0.5 = 0.4.
    inner->SetIgnoreParentGroups(true);
    EXPECT_TRUE(Near(Draw().Commands()[1].color, {0, 1, 0, 0.4f}));
    // Fully transparent subtrees are skipped.
    outer->SetAlpha(0);
    // The panel vanishes, but the card still ignores the outer group, so one command is left. Once
    // it obeys that group again, it goes too.
    EXPECT_EQ(Draw().Size(), 1u);
    inner->SetIgnoreParentGroups(false);
    EXPECT_EQ(Draw().Size(), 0u);
}

TEST_F(DrawTest, PressedAndDisabledLooksTintAndShrinkAtDrawTimeOnly) {
    GameObject* canvas = MakeCanvas();
    Button* button = MakeButton("Buy", canvas, {0, 0}, {400, 200}, nullptr);
    Image* icon = MakeImage("Icon", button->GetGameObject(), {100, 0}, {100, 100}, {0, 0, 1, 1});
    Vector2 at = Centre(button);
    auto first = [] { return Draw().Commands()[0]; };
    EXPECT_TRUE(Near(first().color, Color::White()));

    Press(at);
    EXPECT_TRUE(Near(first().color, button->Colors().pressedColor));
    MoveTo(at + Vector2{0, 500});
    EXPECT_TRUE(Near(first().color, Color::White()));
    Release(at + Vector2{0, 500});

    button->SetTransition(SelectionTransition::Scale);
    Press(at);
    // The press shrinks the button within PressTime, not at once.
    Draw();
    Frame(Selectable::PressTime * 0.5f);
    const float halfway = Draw().Commands()[0].axisX.x / (400 * Canvas::ScaleFactor());
    EXPECT_LT(halfway, 1.f);
    EXPECT_GT(halfway, 0.95f);
    Frame(Selectable::PressTime);
    DrawList list = Draw();
    float s = Canvas::ScaleFactor();
    const DrawCommand& body = list.Commands()[0];
    EXPECT_NEAR(body.axisX.x, 400 * 0.95f * s, 1e-3f);
    EXPECT_NEAR((body.origin + body.axisX * 0.5f + body.axisY * 0.5f).x, at.x, 1e-3f);
    EXPECT_TRUE(Near(body.color, Color::White()));
    // The child shrinks towards the button's pivot with it.
    const DrawCommand& child = list.Commands()[1];
    EXPECT_NEAR(child.axisX.x, 100 * 0.95f * s, 1e-3f);
    EXPECT_NEAR(child.origin.x, at.x + (100 - 50) * 0.95f * s, 1e-3f);
    // The Transform is untouched, so a scale tween on it is never overwritten.
    EXPECT_EQ(button->GetTransform()->LocalScale(), Vector3::One());
    // The release springs back past its size, then rests on it.
    Release(at);
    float widest = 0;
    for (int i = 0; i < 12; ++i) {
        widest = std::max(widest, Draw().Commands()[0].axisX.x / (400 * s));
        Frame(0.01f);
    }
    EXPECT_GT(widest, 1.001f);
    EXPECT_NEAR(Draw().Commands()[0].axisX.x, 400 * s, 1e-3f);

    button->SetTransition(SelectionTransition::ColorTint);
    button->SetInteractable(false);
    EXPECT_TRUE(Near(first().color, button->Colors().disabledColor));
    EXPECT_TRUE(Near(Draw().Commands()[1].color, icon->GetColor()));

    // A disabled picture replaces the button's own while it cannot be used, and gives it back after.
    auto* image = button->GetGameObject()->GetComponent<Image>();
    const auto own = WhiteSprite(8, 8), greyed = WhiteSprite(4, 4);
    image->SetSprite(own);
    button->SetDisabledSprite(greyed);
    EXPECT_EQ(first().texture, greyed->GetTexture());
    EXPECT_EQ(image->GetSprite(), greyed);
    button->SetInteractable(true);
    EXPECT_EQ(first().texture, own->GetTexture());
    EXPECT_EQ(image->GetSprite(), own);
    // An owner that repaints the image while it is disabled gets its new picture back, not the old.
    const auto red = WhiteSprite(6, 6), green = WhiteSprite(5, 5);
    button->SetInteractable(false);
    image->SetSprite(red);
    EXPECT_EQ(first().texture, greyed->GetTexture());
    button->SetInteractable(true);
    image->SetSprite(green);
    EXPECT_EQ(first().texture, green->GetTexture());
    EXPECT_EQ(image->GetSprite(), green);
}

TEST_F(DrawTest, FilledSlicedAndClippedImages) {
    GameObject* canvas = MakeCanvas();
    Image* ring = MakeImage("Ring", canvas, {0, 0}, {200, 200});
    ring->SetSprite(WhiteSprite(64, 64));
    ring->SetFillMethod(FillMethod::Radial360);
    ring->SetFillClockwise(false);
    ring->SetFillAmount(0.25f);
    auto cmds = CommandsOf(ring->GetSprite()->GetTexture());
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].fill.method, FillMethod::Radial360);
    EXPECT_FLOAT_EQ(cmds[0].fill.amount, 0.25f);
    EXPECT_FALSE(cmds[0].fill.clockwise);
    // A negative amount is clamped to 0, and an empty fill emits no command at all rather than a
    // quad of no area.
    ring->SetFillAmount(-1);
    EXPECT_EQ(ring->FillAmount(), 0);
    EXPECT_TRUE(CommandsOf(ring->GetSprite()->GetTexture()).empty());

    // Nine slices: the corners keep their size however far the panel stretches.
    Image* panel = MakeImage("Panel", canvas, {0, -500}, {600, 100});
    panel->SetSprite(WhiteSprite(32, 32));
    panel->SetType(ImageType::Sliced);
    panel->SetSliceBorder(8, 8, 8, 8);
    panel->SetSliceScale(2);
    cmds = CommandsOf(panel->GetSprite()->GetTexture());
    // Three columns by three rows. The 8-texel border times the slice scale of 2 gives corners of
    // 16 units, leaving 600 - 32 = 568 for the middle column. In the texture a corner still takes
    // 8 / 32 = 0.25 of the width.
    ASSERT_EQ(cmds.size(), 9u);
    float s = Canvas::ScaleFactor();
    EXPECT_NEAR(cmds[0].axisX.x, 16 * s, 1e-3f);
    EXPECT_NEAR(cmds[1].axisX.x, (600 - 32) * s, 1e-3f);
    EXPECT_NEAR(cmds[0].uv.width, 0.25f, 1e-5f);
    // Too small for its borders: they shrink together instead of overlapping.
    RectTransform::Of(panel->GetGameObject())->SetSizeDelta({20, 20});
    cmds = CommandsOf(panel->GetSprite()->GetTexture());
    // Two 16-unit borders need 32 units but have 20, so each shrinks to 10. The middle row and
    // column are left with no size and are dropped, so four corners remain.
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_NEAR(cmds[0].axisX.x, 10 * s, 1e-3f);

    // Under a mask, drawing carries the mask's screen rect as its clip.
    Image* window = MakeImage("Window", canvas, {0, 500}, {300, 300});
    window->GetGameObject()->AddComponent<RectMask>();
    Image* inside = MakeImage("Inside", window->GetGameObject(), {0, 0}, {900, 900});
    inside->SetSprite(WhiteSprite(4, 4));
    cmds = CommandsOf(inside->GetSprite()->GetTexture());
    // The image is three times the window's size but still yields one command; the clip travels
    // with it as a flag and a rect.
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_TRUE(cmds[0].clip);
    EXPECT_EQ(cmds[0].clipRect, RectTransform::Of(window->GetGameObject())->ScreenRect());
}

TEST_F(DrawTest, AnUnchangedLabelIsRasterisedOnce) {
    GameObject* canvas = MakeCanvas();
    auto* label = MakeRect("Money", canvas, {0, 0}, {600, 120})->GetGameObject()->AddComponent<Text>();
    label->SetText("$1.5K");
    label->SetFontSize(64);
    // The miss counter is static and may already hold earlier misses, so the test compares against
    // a starting value.
    size_t missesBefore = TextRasterizer::CacheMisses();
    Draw();
    auto texture = label->LabelTexture();
    ASSERT_TRUE(texture);
    for (int i = 0; i < 50; ++i)
        Draw();
    label->SetColor({1, 0.8f, 0, 0.5f}); // colour changes and fades are a tint
    // Setting the same string again must not mark the label as changed.
    label->SetText("$1.5K");
    Draw();
    EXPECT_EQ(label->RasterizeCount(), 1u);
    EXPECT_EQ(label->LabelTexture(), texture);
    EXPECT_EQ(TextRasterizer::CacheMisses(), missesBefore + 1);
    // The tint carries the colour and alpha.
    EXPECT_TRUE(Near(CommandsOf(texture).at(0).color, {1, 0.8f, 0, 0.5f}));

    label->SetText("$1.6K");
    Draw();
    EXPECT_EQ(label->RasterizeCount(), 2u);
    label->SetBold(true);
    Draw();
    EXPECT_EQ(label->RasterizeCount(), 3u);
    // A window of another scale needs crisp glyphs at the new pixel size.
    Screen::SetSize(540, 960);
    // The window is half as wide and high as before, so the canvas scale halves and the cached
    // glyphs have the wrong pixel size. The second draw at this size reuses the new ones.
    Draw();
    EXPECT_EQ(label->RasterizeCount(), 4u);
    Draw();
    EXPECT_EQ(label->RasterizeCount(), 4u);
}

TEST_F(DrawTest, LabelsAlignInTheirRectAndBestFitShrinksLongText) {
    GameObject* canvas = MakeCanvas();
    auto* label = MakeRect("Title", canvas, {0, 0}, {800, 200})->GetGameObject()->AddComponent<Text>();
    label->SetText("OOH YEAH!");
    label->SetFontSize(60);
    label->SetAlignment(TextAnchor::MiddleCenter);
    Draw();
    auto c = CommandsOf(label->LabelTexture()).at(0);
    Vector2 centre = c.origin + c.axisX * 0.5f + c.axisY * 0.5f;
    EXPECT_NEAR(centre.x, 540, 1);
    EXPECT_NEAR(centre.y, 960, 1);

    label->SetAlignment(TextAnchor::UpperLeft);
    Draw();
    c = CommandsOf(label->LabelTexture()).at(0);
    EXPECT_NEAR(c.origin.x, 140, 1);
    EXPECT_NEAR((c.origin + c.axisY).y, 1060, 1);

    // An outline is painted once into a picture of its own, the shadow is that picture blurred: three
    // quads in all, drawn shadow, outline, glyphs, and the glyphs stay where they were.
    const Vector2 corner = c.origin + c.axisY;
    label->SetOutline(true, Color::Black(), 3);
    label->SetShadow(true, {0, 0, 0, 0.5f}, {0, -6});
    DrawList list = Draw();
    ASSERT_EQ(list.Commands().size(), 3u);
    const auto& shadow = list.Commands()[0];
    const auto& outline = list.Commands()[1];
    const auto& glyphs = list.Commands()[2];
    EXPECT_EQ(glyphs.texture, label->LabelTexture());
    EXPECT_NE(outline.texture, glyphs.texture);
    EXPECT_NE(shadow.texture, outline.texture);
    EXPECT_TRUE(Near(outline.color, Color::Black()));
    const float pad = 3 * Canvas::ScaleFactor();
    EXPECT_EQ(glyphs.texture->Width(), outline.texture->Width());
    EXPECT_NEAR((glyphs.origin + glyphs.axisY).x + pad, corner.x, 1);
    EXPECT_NEAR((glyphs.origin + glyphs.axisY).y - pad, corner.y, 1);
    EXPECT_NEAR(shadow.origin.y, outline.origin.y - 6, 1);
    // Colour and fades reuse all three pictures.
    size_t rasterized = label->RasterizeCount();
    label->SetColor({1, 0.5f, 0, 0.5f});
    Draw();
    EXPECT_EQ(label->RasterizeCount(), rasterized);

    label->SetWrap(false);
    label->SetText("A LONG CHEER THAT CANNOT FIT");
    label->SetBestFit(true, 10);
    Draw();
    EXPECT_LT(label->DrawnFontSize(), 60);
    EXPECT_LE(label->LabelTexture()->Width() - 2 * pad, 800 * Canvas::ScaleFactor() + 1);

    // On a fixed scale the fit takes the largest step that fits, never a size in between, and stops
    // at the smallest step allowed.
    const float scale = Canvas::ScaleFactor();
    auto width = [&](float size) {
        return TextRasterizer::Measure(
                   {label->GetText(), static_cast<int>(std::round(size * scale)), FontStyle::Regular})
            .x;
    };
    label->SetFitSteps({88, 60, 48, 36, 28}, 28);
    Draw();
    const float drawn = label->DrawnFontSize();
    ASSERT_TRUE(drawn == 48 || drawn == 36 || drawn == 28) << drawn;
    EXPECT_LE(width(drawn), 800 * scale + 1);
    EXPECT_GT(width(drawn == 48 ? 60 : drawn == 36 ? 48 : 36), 800 * scale + 1);
    label->SetFitSteps({88, 60, 48, 36, 28}, 36);
    label->SetText("A MUCH LONGER CHEER THAT CANNOT FIT ANY OF THE STEPS AT ALL");
    Draw();
    EXPECT_EQ(label->DrawnFontSize(), 36);
}

TEST_F(DrawTest, TheOverlayIsDrawnOnRenderedFrames) {
    // A tenth of 1080x1920 keeps the frame small. The 540-unit square becomes 54 pixels, covering
    // x 27 to 81 and y 69 to 123, so (54, 96) lies inside it and (5, 5) on the clear colour.
    Screen::SetSize(108, 192);
    GameObject* canvas = MakeCanvas();
    MakeImage("Square", canvas, {0, 0}, {540, 540}, {1, 0, 0, 1});
    auto& render = RenderSystem::Get();
    render.SetClearColor(Color::Black());
    render.RenderNow();
    bool found = false;
    for (auto& cmd : render.LastDrawList().Commands())
        found = found || cmd.layer == DrawLayer::Overlay;
    EXPECT_TRUE(found);
    Color centre = render.LastFrame().PixelAt(54, 96);
    EXPECT_GT(centre.r, 0.9f);
    EXPECT_LT(centre.g, 0.1f);
    Color corner = render.LastFrame().PixelAt(5, 5);
    EXPECT_LT(corner.r, 0.1f);
}
