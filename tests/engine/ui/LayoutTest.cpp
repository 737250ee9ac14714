// Rect layout from anchors and pivots, its tie to the Transform, and the canvas's fit to any window.
#include "UiFixture.h"
#include "engine/core/Screen.h"

using namespace Engine;

namespace {

// One row of the table: the inputs go to the RectTransform setters unchanged. `expected` holds the
// lower-left corner and the size, with y growing upwards.
struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect expected; // canvas units
};

// Compares field by field, so a failure names the edge or side that is off. The failure is
// reported inside this helper, and only the caller's trace tells which case it came from.
void ExpectRectNear(const Rect& a, const Rect& b) {
    EXPECT_NEAR(a.x, b.x, 0.01f);
    EXPECT_NEAR(a.y, b.y, 0.01f);
    EXPECT_NEAR(a.width, b.width, 0.01f);
    EXPECT_NEAR(a.height, b.height, 0.01f);
}

} // namespace

struct LayoutTest : UiTest::UiFixture {};

TEST_F(LayoutTest, AnchorsPivotsAndOffsetsPlaceTheRectInCanvasUnits) {
    // An axis whose anchors coincide takes its size from sizeDelta alone; where they differ,
    // sizeDelta is added to the anchor span. In "stretched with margins" the span is the whole
    // 1080x1920 canvas, so the size is 1080 - 40 by 1920 - 100, centred to leave 20 and 50 at the
    // sides. In "stretch off centre" the x span runs from 270 to 810, and the offset of 10 puts
    // the left edge at 280.
    const LayoutCase cases[] = {
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {490, 910, 100, 100}},
        {"corner pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100}, {540, 960, 100, 100}},
        {"top right", {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100}, {860, 1790, 200, 100}},
        {"bottom left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {10, 20, 50, 60}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}, {20, 50, 1040, 1820}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {0, 200}, {0, 1670, 1080, 200}},
        {"stretch off centre", {0.25f, 0}, {0.75f, 0.5f}, {0, 0}, {10, 0}, {0, 0}, {280, 0, 540, 960}},
    };
    GameObject* canvas = MakeCanvas();
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* rt = RectTransform::Of(CreateUiObject(Scene(), c.name, canvas->GetTransform()));
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.position);
        ExpectRectNear(rt->CanvasRect(), c.expected);
        // The Transform carries the pivot in canvas space.
        Vector3 pos = rt->GetTransform()->Position();
        // For "top right" this gives 860 + 1 * 200 = 1060 and 1790 + 1 * 100 = 1890, the canvas
        // corner moved by the anchored position.
        EXPECT_NEAR(pos.x, c.expected.x + c.pivot.x * c.expected.width, 0.01f);
        EXPECT_NEAR(pos.y, c.expected.y + c.pivot.y * c.expected.height, 0.01f);
    }
}

TEST_F(LayoutTest, ChildrenFollowTheirParentsSizeAndPivot) {
    GameObject* canvas = MakeCanvas();
    // The panel's pivot is its top-right corner at (1060, 1890), so it covers x 860 to 1060 and y
    // 1790 to 1890. The fill is inset by 10 on each side, while the badge hangs in the panel's
    // top-right corner.
    auto* panel = MakeRect("Panel", canvas, {-20, -30}, {200, 100}, {1, 1}, {1, 1});
    auto* fill = RectTransform::Of(CreateUiObject(Scene(), "Fill", panel->GetTransform()));
    fill->Stretch({10, 10}, {10, 10});
    auto* badge = MakeRect("Badge", panel->GetGameObject(), {0, 0}, {20, 20}, {1, 1}, {1, 1});
    ExpectRectNear(fill->CanvasRect(), {870, 1800, 180, 80});
    ExpectRectNear(badge->CanvasRect(), {1040, 1870, 20, 20});

    // The pivot corner stays put, so the panel grows left and down to start at (660, 1590). The
    // fill grows with it, but the badge must not move.
    panel->SetSizeDelta({400, 300});
    ExpectRectNear(fill->CanvasRect(), {670, 1600, 380, 280});
    ExpectRectNear(badge->CanvasRect(), {1040, 1870, 20, 20});

    // Changing the pivot keeps the anchored position, not the place: the point (1060, 1890)
    // becomes the lower-left corner and the panel jumps up and right. The fill follows with its
    // margins intact, which OffsetMax reports as negative at the upper right.
    panel->SetPivot({0, 0});
    ExpectRectNear(panel->CanvasRect(), {1060, 1890, 400, 300});
    ExpectRectNear(fill->CanvasRect(), {1070, 1900, 380, 280});
    EXPECT_EQ(fill->OffsetMin(), (Vector2{10, 10}));
    EXPECT_EQ(fill->OffsetMax(), (Vector2{-10, -10}));
}

TEST_F(LayoutTest, MovingTheTransformMovesTheAnchoredPosition) {
    GameObject* canvas = MakeCanvas();
    auto* rt = MakeRect("Arrow", canvas, {100, 50}, {40, 40});
    Transform* t = rt->GetTransform();
    // A tween or a script moving the transform, as a position tween does.
    t->SetLocalPosition(t->LocalPosition() + Vector3{0, 100, 0});
    EXPECT_EQ(rt->AnchoredPosition(), (Vector2{100, 150}));
    // A later size change keeps the moved position.
    rt->SetSizeDelta({80, 80});
    EXPECT_EQ(rt->AnchoredPosition(), (Vector2{100, 150}));
    // The pivot is the centre, so half of the new size, 40, is taken off each coordinate to reach
    // the corner.
    ExpectRectNear(rt->CanvasRect(), {540 + 100 - 40, 960 + 150 - 40, 80, 80});

    // Re-parenting keeps the place on screen.
    auto* holder = MakeRect("Holder", canvas, {-300, 0}, {200, 200});
    Rect before = rt->CanvasRect();
    t->SetParent(holder->GetTransform());
    ExpectRectNear(rt->CanvasRect(), before);
    // The holder's centre is at (240, 960) and the arrow's pivot at (640, 1110), so the anchored
    // position is rewritten to the difference, (400, 150).
    EXPECT_EQ(rt->AnchoredPosition(), (Vector2{400, 150}));
}

TEST_F(LayoutTest, ParentScaleAndRotationShapeHitsAndZeroScaleCoversNothing) {
    GameObject* canvas = MakeCanvas();
    auto* bar = MakeImage("Bar", canvas, {0, 0}, {200, 40});
    Frame();
    // The unrotated bar covers x 440 to 640 and y 940 to 980. The raycasts below run without
    // another frame, so they have to see transform changes at once.
    EXPECT_EQ(UiSystem::Raycast(Canvas::CanvasToScreen(Vector2{620, 960})), bar);
    // A quarter turn about the centre makes the bar cover x 520 to 560 and y 860 to 1060, which
    // swaps which of the two points is hit.
    bar->GetTransform()->SetLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(UiSystem::Raycast(Canvas::CanvasToScreen(Vector2{620, 960})), nullptr);
    EXPECT_EQ(UiSystem::Raycast(Canvas::CanvasToScreen(Vector2{540, 1040})), bar);

    // The rotation is cleared first, because the doubled bar reaches x = 740 only while it lies
    // flat.
    bar->GetTransform()->SetLocalEulerAngles({});
    bar->GetTransform()->SetLocalScale({2, 2, 1});
    EXPECT_EQ(UiSystem::Raycast(Canvas::CanvasToScreen(Vector2{720, 960})), bar);
    bar->GetTransform()->SetLocalScale({0, 0, 1});
    EXPECT_EQ(UiSystem::Raycast(Canvas::CanvasToScreen(Vector2{540, 960})), nullptr);
}

struct WindowCase {
    int width, height;
    // googletest finds this by argument-dependent lookup and prints the size in failure messages
    // instead of the raw bytes.
    friend void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }
};

struct WindowSizeTest : UiTest::UiFixture, ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowSizeTest, TheCanvasStaysWholeAndTouchesLandWhereWidgetsAre) {
    const WindowCase w = GetParam();
    // Replaces the size chosen in SetUp before the canvas exists, so the layout is built for this
    // window from the start.
    Screen::SetSize(w.width, w.height);
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    Button* corner = MakeButton("Corner", canvas, {-20, -30}, {200, 100}, &clicks);
    // MakeButton anchors at the centre. Moving anchors and pivot to the corner leaves the offset
    // (-20, -30) and the size as they were, and they now count from the top right.
    RectTransform::Of(corner->GetGameObject())->SetAnchors({1, 1}, {1, 1});
    RectTransform::Of(corner->GetGameObject())->SetPivot({1, 1});
    Frame();

    // The canvas fills the window; the reference area fits inside it whole, touching two sides.
    Rect area = Canvas::ScreenArea();
    EXPECT_NEAR(area.x, 0, 1e-3f);
    EXPECT_NEAR(area.y, 0, 1e-3f);
    EXPECT_NEAR(area.width, w.width, 1e-2f);
    EXPECT_NEAR(area.height, w.height, 1e-2f);
    // With a 1080x1920 reference, a 1920x1080 window is scaled by its height: the factor is 0.5625
    // and the canvas becomes about 3413 by 1920 units.
    const Vector2 size = Canvas::Size();
    EXPECT_GE(size.x, Canvas::ReferenceWidth - 1e-2f);
    EXPECT_GE(size.y, Canvas::ReferenceHeight - 1e-2f);
    EXPECT_TRUE(std::fabs(size.x - Canvas::ReferenceWidth) < 1e-2f ||
                std::fabs(size.y - Canvas::ReferenceHeight) < 1e-2f);

    // The corner button sits in the window's top-right corner, whatever the aspect.
    Rect r = RectTransform::Of(corner->GetGameObject())->ScreenRect();
    float s = Canvas::ScaleFactor();
    // Margins and size are in canvas units, so they shrink with the window: at 540x960 the factor
    // is 0.5 and the right edge lies 10 pixels in.
    EXPECT_NEAR(r.XMax(), area.XMax() - 20 * s, 1e-2f);
    EXPECT_NEAR(r.YMax(), area.YMax() - 30 * s, 1e-2f);
    EXPECT_NEAR(r.width, 200 * s, 1e-2f);

    Vector2 centre = Centre(corner);
    EXPECT_EQ(UiSystem::Raycast(centre), corner->GetComponent<Graphic>());
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    // Round trip of the mapping.
    Vector2 back = Canvas::ScreenToCanvas(Canvas::CanvasToScreen(Vector2{123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-2f);
    EXPECT_NEAR(back.y, 456, 1e-2f);
}

TEST_P(WindowSizeTest, AFullScreenLayerCoversTheWholeWindow) {
    const WindowCase w = GetParam();
    Screen::SetSize(w.width, w.height);
    GameObject* canvas = MakeCanvas();
    auto* cover = MakeImage("Cover", canvas, {0, 0}, {0, 0});
    // Stretching replaces the zero size. A fixed image of the reference size would leave strips
    // uncovered in windows of another aspect.
    RectTransform::Of(cover->GetGameObject())->Stretch();
    Frame();
    // The outer samples sit half a pixel inside the window, so no result depends on whether a rect
    // includes its own border.
    const float x[] = {0.5f, w.width * 0.5f, w.width - 0.5f};
    const float y[] = {0.5f, w.height * 0.5f, w.height - 0.5f};
    for (float px : x)
        for (float py : y)
            EXPECT_EQ(UiSystem::Raycast({px, py}), cover) << px << "," << py;
}

// Two sizes share the reference aspect, one is narrower and is scaled by its width, and the last
// three are wider and are scaled by their height.
INSTANTIATE_TEST_SUITE_P(Windows, WindowSizeTest,
                         ::testing::Values(WindowCase{1080, 1920}, WindowCase{540, 960},
                                           WindowCase{1440, 3200}, WindowCase{1920, 1080},
                                           WindowCase{160, 90}, WindowCase{30, 40}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // two numbers are joined by an "x".
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });
