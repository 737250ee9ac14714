// The scroll view: a finger drags the list, the list glides on and springs back, and can be pinned.
#include "UiFixture.h"

#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"

using namespace Engine;

struct ScrollRectTest : UiTest::UiFixture {
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Button* entry = nullptr;
    int entryClicks = 0;

    // A 600x800 viewport at the centre holding a 2400-tall list pinned at its top.
    void SetUp() override {
        UiFixture::SetUp();
        GameObject* canvas = MakeCanvas();
        Image* viewport = MakeImage("List", canvas, {0, 0}, {600, 800});
        viewport->GetGameObject()->AddComponent<RectMask>();
        scroll = viewport->GetGameObject()->AddComponent<ScrollRect>();
        content = RectTransform::Of(CreateUiObject(Scene(), "Content", viewport->GetTransform()));
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 2400});
        content->SetAnchoredPosition({0, 0});
        scroll->SetContent(content);
        entry = MakeButton("Entry", content->GetGameObject(), {0, -100}, {500, 150}, &entryClicks);
        RectTransform::Of(entry->GetGameObject())->SetAnchors({0.5f, 1}, {0.5f, 1});
        Frame();
    }

    Vector2 ViewCentre() { return Canvas::CanvasToScreen(Vector2{540, 960}); }
    // Drags by `total` canvas units in steps of `step`, one step per frame, then lifts.
    void Drag(Vector2 from, float total, float step, bool lift = true) {
        Press(from);
        Vector2 p = from;
        for (float moved = 0; std::fabs(moved) < std::fabs(total); moved += step) {
            p.y += step;
            MoveTo(p);
        }
        if (lift) Release(p);
    }
    float Y() { return content->AnchoredPosition().y; }
};

TEST_F(ScrollRectTest, TheContentFollowsTheFingerAndAnEntryUnderItIsNotClicked) {
    Drag(Centre(entry), 300, 25, false);
    EXPECT_TRUE(scroll->IsDragging());
    EXPECT_NEAR(Y(), 300, 0.5f);
    Release(Centre(entry) + Vector2{0, 300});
    EXPECT_EQ(entryClicks, 0);
    EXPECT_FALSE(scroll->IsDragging());

    // A tap that stays under the drag threshold is a click.
    scroll->StopMovement();
    content->SetAnchoredPosition({0, 0});
    Vector2 at = Centre(entry);
    Press(at);
    MoveTo(at + Vector2{0, UiSystem::DragThreshold * 0.5f});
    Release(at + Vector2{0, UiSystem::DragThreshold * 0.5f});
    EXPECT_EQ(entryClicks, 1);
}

TEST_F(ScrollRectTest, ReleasedItGlidesOnSlowsDownAndStopsInsideTheList) {
    Drag(ViewCentre(), 300, 50);
    float atRelease = Y();
    EXPECT_GT(scroll->Velocity().y, 500);
    Frame();
    Frame();
    EXPECT_GT(Y(), atRelease);
    float v1 = scroll->Velocity().y;
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_LT(scroll->Velocity().y, v1);
    for (int i = 0; i < 600; ++i)
        Frame();
    EXPECT_EQ(scroll->Velocity().y, 0);
    float rest = Y();
    Frame();
    EXPECT_EQ(Y(), rest);
    EXPECT_GT(rest, atRelease + 100);
    EXPECT_GE(rest, 0);
    EXPECT_LE(rest, 1600.5f);

    // Touching a gliding list stops it.
    Drag(ViewCentre(), -300, -50);
    Frame();
    Press(ViewCentre());
    float held = Y();
    Frame();
    Frame();
    EXPECT_EQ(Y(), held);
    Release(ViewCentre());
}

TEST_F(ScrollRectTest, PulledPastTheEdgeItStretchesLessAndSpringsBack) {
    Drag(ViewCentre(), -300, -25, false);
    EXPECT_LT(Y(), -50);
    EXPECT_GT(Y(), -300);
    Release(ViewCentre() + Vector2{0, -300});
    for (int i = 0; i < 90; ++i)
        Frame();
    EXPECT_NEAR(Y(), 0, 0.5f);

    scroll->SetMovementType(MovementType::Clamped);
    Drag(ViewCentre(), -300, -25, false);
    EXPECT_NEAR(Y(), 0, 0.01f);
    Release(ViewCentre());
}

TEST_F(ScrollRectTest, ALockedListDoesNotScroll) {
    scroll->SetVertical(false);
    Drag(ViewCentre(), 300, 50);
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_EQ(Y(), 0);
    EXPECT_EQ(scroll->Velocity(), Vector2{});

    // Locking stops a glide at once; unlocking lets the finger move it again.
    scroll->SetVertical(true);
    Drag(ViewCentre(), 300, 50);
    Frame();
    scroll->SetVertical(false);
    float pinned = Y();
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_EQ(Y(), pinned);
}

TEST_F(ScrollRectTest, NormalizedPositionRunsFromBottomToTopAndMaskClipsHits) {
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4f);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(Y(), 1600, 0.01f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0, 1e-4f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(Y(), 800, 0.01f);

    // The entry scrolled above the viewport is out of sight and out of reach.
    scroll->SetVerticalNormalizedPosition(1);
    content->SetAnchoredPosition({0, 400});
    Vector2 entryAt = Centre(entry);
    EXPECT_GT(Canvas::ScreenToCanvas(entryAt).y, 960 + 400);
    EXPECT_EQ(UiSystem::Raycast(entryAt), nullptr);
    Tap(entryAt);
    EXPECT_EQ(entryClicks, 0);
}
