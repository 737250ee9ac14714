// Taps, clicks and hit order: which widget a finger lands on, and what the gesture layer sees.
#include "UiFixture.h"

#include "engine/core/Input.h"
#include "engine/input/Gestures.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"

using namespace Engine;

struct PointerTest : UiTest::UiFixture {
    int touchStarts = 0, touchUps = 0;
    void CountGestures() {
        Gestures::TouchStart().Subscribe([this](Vector2) { ++touchStarts; });
        Gestures::TouchUp().Subscribe([this](Vector2) { ++touchUps; });
    }
    // The index of the first draw command of `color` in the UI's draw list, or -1.
    static int DrawIndexOf(Color color) {
        DrawList list = Draw();
        for (size_t i = 0; i < list.Size(); ++i)
            if (list.Commands()[i].color == color) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(PointerTest, AFingerOnAButtonRaisesNoGestureAndTheClickComesOnRelease) {
    CountGestures();
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    Button* button = MakeButton("Play", canvas, {0, -500}, {300, 150}, &clicks);
    Vector2 at = Centre(button);

    Press(at);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(UiInput::IsPointerOverRaycastTarget(at));
    Release(at);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(touchStarts, 0);
    EXPECT_EQ(touchUps, 0);

    // Beside the button the play field gets the touch, and no click follows.
    Vector2 field = Canvas::CanvasToScreen(Vector2{540, 1500});
    EXPECT_FALSE(UiInput::IsPointerOverRaycastTarget(field));
    Tap(field);
    EXPECT_EQ(touchStarts, 1);
    EXPECT_EQ(touchUps, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, ReleasingOutsideTheButtonCancelsTheClick) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    Button* button = MakeButton("Play", canvas, {0, 0}, {300, 150}, &clicks);
    Vector2 at = Centre(button);
    Vector2 outside = at + Vector2{0, 400};

    Press(at);
    MoveTo(outside);
    EXPECT_FALSE(button->IsPressed());
    Release(outside);
    EXPECT_EQ(clicks, 0);

    // Sliding off and back on before lifting still clicks.
    Press(at);
    MoveTo(outside);
    MoveTo(at);
    EXPECT_TRUE(button->IsPressed());
    Release(at);
    EXPECT_EQ(clicks, 1);

    // A press that began elsewhere and ends on the button is no click either, not even when it
    // began on another button.
    Press(outside);
    MoveTo(at);
    Release(at);
    int otherClicks = 0;
    Button* other = MakeButton("Other", canvas, {0, 400}, {300, 150}, &otherClicks);
    Press(Centre(other));
    MoveTo(at);
    Release(at);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(otherClicks, 0);

    // The pointer vanishing mid-press (an input reset) ends the press without a click.
    Press(at);
    Input::Reset();
    Frame();
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, TheTopMostRaycastTargetWins) {
    GameObject* canvas = MakeCanvas();
    int under = 0, over = 0;
    Button* lower = MakeButton("Lower", canvas, {0, 0}, {400, 400}, &under);
    Button* upper = MakeButton("Upper", canvas, {100, 0}, {400, 400}, &over);
    Vector2 overlap = Canvas::CanvasToScreen(Vector2{540 + 50, 960});
    Tap(overlap);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);

    // A decoration above that is no raycast target lets the tap through.
    Image* sticker = MakeImage("Sticker", canvas, {50, 0}, {100, 100});
    sticker->SetRaycastTarget(false);
    Tap(overlap);
    EXPECT_EQ(over, 2);
    // As a target it takes the tap and stops it.
    sticker->SetRaycastTarget(true);
    EXPECT_EQ(UiSystem::Raycast(overlap), sticker);
    Tap(overlap);
    EXPECT_EQ(over, 2);
    EXPECT_EQ(under, 0);

    // A label inside a button hands its tap to the button.
    sticker->GetGameObject()->SetActive(false);
    auto* label = CreateUiObject(Scene(), "Label", upper->GetTransform())->AddComponent<Text>();
    label->SetText("GO");
    RectTransform::Of(label->GetGameObject())->Stretch();
    EXPECT_EQ(UiSystem::Raycast(overlap), label);
    Tap(overlap);
    EXPECT_EQ(over, 3);
    // Swapping siblings swaps the winner.
    lower->GetTransform()->SetAsLastSibling();
    Tap(overlap);
    EXPECT_EQ(under, 1);
}

TEST_F(PointerTest, HigherCanvasOrderWinsAndEqualOrdersGoByCreation) {
    int first = 0, second = 0;
    GameObject* high = MakeCanvas("High", 3);
    GameObject* low = MakeCanvas("Low", 1);
    MakeButton("A", high, {0, 0}, {300, 300}, &first);
    MakeButton("B", low, {0, 0}, {300, 300}, &second);
    Vector2 centre = Canvas::ScreenArea().Center();
    Tap(centre);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    high->GetComponent<Canvas>()->SetSortingOrder(1);
    Tap(centre);
    EXPECT_EQ(second, 1);
    // A sorting layer above the default one outranks any order in it.
    high->GetComponent<Canvas>()->SetSortingLayerName(Canvas::UiSortingLayer);
    low->GetComponent<Canvas>()->SetSortingOrder(100);
    Tap(centre);
    EXPECT_EQ(first, 2);
}

TEST_F(PointerTest, AnOverridingCanvasLiftsAButtonAboveADimmingOverlay) {
    CountGestures();
    GameObject* screen = MakeCanvas("Screen", 0);
    int clicks = 0;
    Button* toys = MakeButton("Toys", screen, {0, 0}, {300, 150}, &clicks);
    toys->GetComponent<Image>()->SetColor({0, 1, 0, 1});
    GameObject* dimCanvas = MakeCanvas("Dim", 1);
    Image* dim = MakeImage("Background", dimCanvas, {0, 0}, {1080, 1920}, {0, 0, 0, 0.7f});
    Vector2 at = Centre(toys);

    Tap(at);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(touchStarts, 0); // the dim layer is UI too
    EXPECT_LT(DrawIndexOf({0, 1, 0, 1}), DrawIndexOf(dim->GetColor()));

    // Drawn on top, but without a raycaster of its own it takes no hits.
    auto* lift = toys->GetGameObject()->AddComponent<Canvas>();
    lift->SetOverrideSorting(true);
    lift->SetSortingLayerName(Canvas::UiSortingLayer);
    lift->SetSortingOrder(5);
    EXPECT_GT(DrawIndexOf({0, 1, 0, 1}), DrawIndexOf(dim->GetColor()));
    Tap(at);
    EXPECT_EQ(clicks, 0);

    auto* raycaster = toys->GetGameObject()->AddComponent<GraphicRaycaster>();
    Tap(at);
    EXPECT_EQ(clicks, 1);

    // Removed again at run time: the overlay covers the button once more.
    Scene().Destroy(raycaster);
    Scene().Destroy(lift);
    Frame();
    Tap(at);
    EXPECT_EQ(clicks, 1);
    EXPECT_LT(DrawIndexOf({0, 1, 0, 1}), DrawIndexOf(dim->GetColor()));
}

TEST_F(PointerTest, GroupsThatAreNotInteractableSwallowTaps) {
    CountGestures();
    GameObject* back = MakeCanvas("Back", 0);
    int behind = 0, inside = 0;
    Button* behindButton = MakeButton("Behind", back, {0, 0}, {300, 300}, &behind);
    GameObject* front = MakeCanvas("Front", 1);
    auto* panel = MakeImage("Panel", front, {0, 0}, {600, 600});
    auto* group = panel->GetGameObject()->AddComponent<CanvasGroup>();
    Button* insideButton = MakeButton("Inside", panel->GetGameObject(), {0, 200}, {200, 100}, &inside);
    group->SetInteractable(false);

    Tap(Centre(insideButton));
    Tap(Centre(behindButton));
    EXPECT_FALSE(insideButton->Click());
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(behind, 0);
    EXPECT_EQ(touchStarts, 0);

    // Not blocking raycasts, the panel lets taps through to what lies under it.
    group->SetBlocksRaycasts(false);
    Tap(Centre(insideButton));
    Tap(Centre(behindButton));
    EXPECT_EQ(behind, 1);
    EXPECT_EQ(inside, 0);

    group->SetBlocksRaycasts(true);
    group->SetInteractable(true);
    Tap(Centre(insideButton));
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(behind, 1);
}

TEST_F(PointerTest, ButtonsAreFoundAndPressedByObjectPath) {
    ScopedLogCapture log;
    GameObject* canvas = MakeCanvas("Canvas");
    auto* screen = CreateUiObject(Scene(), "Main", canvas->GetTransform());
    RectTransform::Of(screen)->Stretch();
    int clicks = 0;
    Button* play = MakeButton("Play", screen, {0, 0}, {300, 150}, &clicks);

    EXPECT_EQ(UiInput::FindButton("Canvas/Main/Play"), play);
    EXPECT_TRUE(UiInput::ClickButton("Canvas/Main/Play"));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(UiInput::TapButton("Canvas/Main/Play"));
    Frame();
    Frame();
    EXPECT_EQ(clicks, 2);

    EXPECT_FALSE(UiInput::ClickButton("Canvas/Main/Nothing"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, std::string(UiInput::NoButtonLog) + "Canvas/Main/Nothing"));
    play->SetInteractable(false);
    EXPECT_FALSE(UiInput::ClickButton("Canvas/Main/Play"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, UiInput::ButtonRefusedLog));
    // A covered button is tapped through the pointer: the cover gets it.
    play->SetInteractable(true);
    MakeImage("Cover", screen, {0, 0}, {1080, 1920});
    UiInput::TapButton("Canvas/Main/Play");
    Frame();
    Frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerTest, AThrowingListenerIsLoggedAndTapsGoOn) {
    ScopedLogCapture log;
    GameObject* canvas = MakeCanvas();
    Button* button = MakeButton("Play", canvas, {0, 0}, {300, 150}, nullptr);
    button->OnClick().Subscribe([] { throw std::runtime_error("boom"); });
    Tap(Centre(button));
    EXPECT_TRUE(log->Contains(LogLevel::Exception, UiListenerLogPrefix));
    // The dispatch itself is unharmed: the next tap is handled.
    Tap(Centre(button));
    EXPECT_EQ(log->Count("boom"), 2u);
    EXPECT_FALSE(button->IsPressed());
}
