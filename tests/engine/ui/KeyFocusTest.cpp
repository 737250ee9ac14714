// Keys over the UI: which buttons take the focus, Tab and arrow moves, pressing, roles, the ring, and
// the keys' finger on the play field.
#include "UiFixture.h"

#include <SDL.h>

#include <functional>

#include "engine/input/Gestures.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/KeyControls.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiFocus.h"

using namespace Engine;

namespace {
// Counts clicks that reach the clicked object beside its button, as a click sound does.
struct ClickListener : Component, PointerHandler {
    int heard = 0;
    bool WantsClick() const override { return true; }
    void OnPointerClick(const PointerEventData&) override { ++heard; }
};
} // namespace

struct KeyFocusTest : UiTest::UiFixture {
    GameObject* canvas = nullptr;
    int clicks[6] = {};
    Button* grid[6] = {}; // two rows of three: 0 1 2 / 3 4 5

    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas();
        for (int i = 0; i < 6; ++i) {
            // Appended, not "B" + ...: GCC 12's -Wrestrict misfires on a literal plus a temporary.
            std::string name = "B";
            name.append(std::to_string(i));
            grid[i] = MakeButton(name, canvas, {-300.f + 300.f * (i % 3), 300.f - 400.f * (i / 3)},
                                 {200, 120}, &clicks[i]);
        }
        Frame();
    }

    KeyControls& Controls() { return *KeyControls::Find(); }
    Selectable* Focused() { return Controls().Focus().Focused(); }
    void Key(Engine::Key key, bool shift = false) {
        Keyboard::Press(key, shift);
        Keyboard::Release(key);
        Frame();
    }
    void Hold(Engine::Key key) {
        Keyboard::Press(key);
        Frame();
    }
    void Let(Engine::Key key) {
        Keyboard::Release(key);
        Frame();
    }
    static int RingCommands() {
        int n = 0;
        const DrawList list = Draw();
        for (const DrawCommand& c : list.Commands())
            n += c.layer == DrawLayer::Overlay + 1 ? 1 : 0;
        return n;
    }
    static DrawList Draw() {
        DrawList list;
        UiSystem::BuildDrawList(list);
        // The ring comes from its own overlay provider; ask it too.
        KeyControls::Find()->Focus().Draw(list, 0);
        return list;
    }
};

TEST_F(KeyFocusTest, TabWalksInReadingOrderAndWrapsBothWays) {
    ASSERT_NE(KeyControls::Find(), nullptr);
    EXPECT_FALSE(Controls().Focus().Visible());
    Key(Key::Tab);
    EXPECT_TRUE(Controls().Focus().Visible());
    EXPECT_EQ(Focused(), grid[0]);
    for (int i = 1; i < 6; ++i) {
        Key(Key::Tab);
        EXPECT_EQ(Focused(), grid[i]) << i;
    }
    Key(Key::Tab);
    EXPECT_EQ(Focused(), grid[0]);
    Key(Key::Tab, true);
    EXPECT_EQ(Focused(), grid[5]);
    Key(Key::Tab, true);
    EXPECT_EQ(Focused(), grid[4]);
}

TEST_F(KeyFocusTest, ArrowsMoveToTheNearestButtonThatWay) {
    Key(Key::Tab); // shows the ring on 0
    struct Step {
        Engine::Key key;
        int expected;
    };
    // From 0: right 1, down 4, right 5, up 2, left 1, left 0, left stays 0, up stays 0, down 3.
    const Step steps[] = {{Key::Right, 1}, {Key::PadDown, 4}, {Key::Right, 5},
                          {Key::Up, 2},    {Key::Left, 1},    {Key::Left, 0},
                          {Key::Left, 0},  {Key::Up, 0},      {Key::StickDown, 3}};
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(Focused(), grid[s.expected]) << static_cast<int>(s.key);
    }
    // With the ring shown Down moves it too (it is the finger only without the ring).
    Key(Key::Up);
    Key(Key::Down);
    EXPECT_EQ(Focused(), grid[3]);
}

TEST_F(KeyFocusTest, EnterPressesWhileHeldAndClicksOnReleaseLikeATap) {
    auto* listener = grid[1]->GetGameObject()->AddComponent<ClickListener>();
    Key(Key::Tab);
    Key(Key::Right);
    Hold(Key::Return);
    EXPECT_TRUE(grid[1]->IsPressed());
    EXPECT_EQ(clicks[1], 0);
    Let(Key::Return);
    EXPECT_EQ(clicks[1], 1);
    EXPECT_EQ(listener->heard, 1);
    EXPECT_FALSE(grid[1]->IsPressed());

    // Where the field takes no finger Space presses as well, and so does a pad's A; a held key's
    // repeats press nothing more.
    KeyControls::SetFieldTakesFinger([] { return false; });
    Key(Key::Space);
    Keyboard::Press(Key::PadA);
    Keyboard::Press(Key::PadA, false, true);
    Keyboard::Release(Key::PadA);
    Frame();
    EXPECT_EQ(clicks[1], 3);

    // A button that stops taking presses while held is let go without a click.
    Hold(Key::Return);
    grid[1]->SetInteractable(false);
    Frame();
    grid[1]->SetInteractable(true);
    Let(Key::Return);
    EXPECT_EQ(clicks[1], 3);
    // Nor does one the focus moves away from while the key holds it.
    Key(Key::Right);
    ASSERT_EQ(Focused(), grid[1]);
    Hold(Key::Return);
    Key(Key::Tab);
    Let(Key::Return);
    EXPECT_EQ(clicks[1], 3);
    EXPECT_EQ(clicks[2], 0);
    EXPECT_FALSE(grid[1]->IsPressed());

    // Where the field takes a finger, Space is that finger even with the ring up, and the ring goes.
    KeyControls::SetFieldTakesFinger({});
    Key(Key::Tab);
    ASSERT_TRUE(Controls().Focus().Visible());
    Hold(Key::Space);
    EXPECT_TRUE(Controls().FingerHeld());
    EXPECT_FALSE(Controls().Focus().Visible());
    Let(Key::Space);
    EXPECT_EQ(clicks[0] + clicks[1] + clicks[2], 3);
}

TEST_F(KeyFocusTest, OnlyWhatATapCouldPressTakesTheFocus) {
    // A panel over the right column with a button of its own; the middle button is switched off;
    // a screen-sized backdrop under the panel closes it.
    GameObject* top = MakeCanvas("Top", 5);
    int closed = 0, panelClicks = 0;
    Button* backdrop = MakeButton("Backdrop", top, {0, 0}, {1080, 1920}, &closed);
    backdrop->SetKeyRole(KeyRole::Back);
    MakeImage("Panel", top, {300, 0}, {400, 1400});
    Button* onPanel = MakeButton("OnPanel", top, {300, 0}, {200, 120}, &panelClicks);
    grid[4]->SetInteractable(false);
    Frame();

    std::vector<Selectable*> seen;
    for (const UiFocus::Target& t : UiFocus::Targets())
        seen.push_back(t.selectable);
    EXPECT_EQ(seen, (std::vector<Selectable*>{onPanel})) << "the backdrop covers the grid";

    // Without the backdrop the grid's left column and the panel's button are reachable.
    backdrop->GetGameObject()->SetActive(false);
    Frame();
    seen.clear();
    for (const UiFocus::Target& t : UiFocus::Targets())
        seen.push_back(t.selectable);
    EXPECT_EQ(seen, (std::vector<Selectable*>{grid[0], grid[1], onPanel, grid[3]}));

    // Escape finds the backdrop by its role when it is up, though it never takes the focus.
    backdrop->GetGameObject()->SetActive(true);
    Frame();
    Key(Key::Escape);
    EXPECT_EQ(closed, 1);
}

TEST_F(KeyFocusTest, EscapeReachesABackdropUnderACardThatLetsTapsThrough) {
    GameObject* top = MakeCanvas("Top", 5);
    int declined = 0, taken = 0;
    Button* backdrop = MakeButton("Backdrop", top, {0, 0}, {1080, 1920}, &declined);
    backdrop->SetKeyRole(KeyRole::Back);
    auto* card = MakeRect("Card", top, {0, 0}, {800, 1000})->GetGameObject();
    card->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    MakeImage("CardPicture", card, {0, 0}, {800, 1000});
    MakeButton("Take", top, {0, 0}, {300, 300}, &taken);
    Frame();
    Key(Key::Escape);
    EXPECT_EQ(declined, 1);
    EXPECT_EQ(taken, 0);
    // Tab finds the card's button only.
    Key(Key::Tab);
    ASSERT_NE(Focused(), nullptr);
    EXPECT_EQ(Focused()->GetGameObject()->Name(), "Take");
}

TEST_F(KeyFocusTest, EscapePressesTheTopMostBackThenTheSettings) {
    int settings = 0, back = 0, panelBack = 0;
    Button* gear = MakeButton("Gear", canvas, {400, 800}, {120, 120}, &settings);
    gear->SetKeyRole(KeyRole::Settings);
    Frame();
    Key(Key::Escape);
    EXPECT_EQ(settings, 1) << "no back anywhere: the settings";
    Key(Key::PadB);
    EXPECT_EQ(settings, 1) << "B is back only";
    Key(Key::PadStart);
    EXPECT_EQ(settings, 2);

    MakeButton("Back", canvas, {-400, 800}, {120, 120}, &back)->SetKeyRole(KeyRole::Back);
    GameObject* top = MakeCanvas("Top", 5);
    MakeButton("PanelBack", top, {0, 0}, {200, 200}, &panelBack)->SetKeyRole(KeyRole::Back);
    Frame();
    Key(Key::Escape);
    EXPECT_EQ(panelBack, 1) << "the panel's over the screen's";
    top->SetActive(false);
    Frame();
    Key(Key::Escape);
    Key(Key::PadB);
    EXPECT_EQ(back, 2);
    EXPECT_EQ(settings, 2);
}

TEST_F(KeyFocusTest, TheRingShowsOnTheFocusAndHidesOnPointerUse) {
    EXPECT_EQ(RingCommands(), 0);
    Key(Key::Tab);
    ASSERT_EQ(RingCommands(), 1);
    const Rect ring = Draw().Commands().back().Bounds();
    const Rect button = RectTransform::Of(grid[0]->GetGameObject())->ScreenRect();
    EXPECT_LT(ring.x, button.x);
    EXPECT_GT(ring.XMax(), button.XMax());
    EXPECT_LT(ring.y, button.y);
    EXPECT_GT(ring.YMax(), button.YMax());
    // It breathes: a later moment draws it larger.
    DrawList later;
    Controls().Focus().Draw(later, UiFocus::RingStyle().period * 0.5);
    EXPECT_GT(later.Commands().back().Bounds().width, ring.width);

    MoveTo({5, 5});
    EXPECT_FALSE(Controls().Focus().Visible());
    EXPECT_EQ(RingCommands(), 0);
    // The next Tab brings it back where it was.
    Key(Key::Tab);
    EXPECT_EQ(Focused(), grid[0]);

    // When the focused button goes, the focus goes to the first one left.
    Key(Key::Tab);
    grid[1]->GetGameObject()->SetActive(false);
    Frame();
    EXPECT_EQ(Focused(), grid[0]);
}

TEST_F(KeyFocusTest, DownIntoAScrolledListScrollsIt) {
    for (Button* b : grid)
        b->GetGameObject()->SetActive(false);
    RectTransform* view = MakeRect("View", canvas, {0, 0}, {600, 600});
    view->GetGameObject()->AddComponent<RectMask>();
    MakeImage("ViewBack", view->GetGameObject(), {0, 0}, {600, 600});
    auto* scroll = view->GetGameObject()->AddComponent<ScrollRect>();
    RectTransform* content =
        MakeRect("Content", view->GetGameObject(), {0, 0}, {600, 1800}, {0.5f, 1}, {0.5f, 1});
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    std::vector<Button*> rows;
    for (int i = 0; i < 6; ++i)
        rows.push_back(MakeButton("Row" + std::to_string(i), content->GetGameObject(),
                                  {0, -150.f - 300.f * i}, {400, 200}, nullptr));
    for (Button* b : rows)
        RectTransform::Of(b->GetGameObject())->SetAnchors({0.5f, 1}, {0.5f, 1});
    scroll->SetVerticalNormalizedPosition(1);
    Frame();
    Key(Key::Tab);
    ASSERT_EQ(Focused(), rows[0]);
    Key(Key::Down);
    EXPECT_EQ(Focused(), rows[1]);
    for (int i = 0; i < 8; ++i)
        Key(Key::Down);
    EXPECT_EQ(Focused(), rows[5]) << "the list scrolled to its end";
    EXPECT_LT(scroll->VerticalNormalizedPosition(), 0.01f);

    // A list with nothing to focus in it (pictures only) still scrolls from a button beside it.
    for (Button* b : rows)
        b->SetInteractable(false);
    Button* back = MakeButton("Back", canvas, {0, 700}, {150, 150}, nullptr);
    scroll->SetVerticalNormalizedPosition(1);
    Frame();
    Key(Key::Tab);
    ASSERT_EQ(Focused(), back);
    Key(Key::Down);
    EXPECT_EQ(Focused(), back);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.75f, 1e-3);
    Key(Key::Up);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.f, 1e-3);
}

TEST_F(KeyFocusTest, WithNoRingTheConfirmKeysAreAFingerOnTheField) {
    std::vector<Vector2> starts, downs, ups;
    Gestures::TouchStart().Subscribe([&](Vector2 p) { starts.push_back(p); });
    Gestures::TouchDown().Subscribe([&](Vector2 p) { downs.push_back(p); });
    Gestures::TouchUp().Subscribe([&](Vector2 p) { ups.push_back(p); });
    for (Button* b : grid)
        b->GetGameObject()->SetActive(false);
    Frame();
    const Vector2 home{540, 960};

    // Each finger key with each way to steer: the finger goes down at home, moves right, stops at
    // the screen's edge going left, and lifts with the key.
    struct Way {
        Engine::Key finger;
        std::function<void(float)> steer; // -1 left, 1 right, 0 let go
    };
    const auto keys = [](Engine::Key left, Engine::Key right) {
        return [=](float d) {
            Keyboard::Release(left);
            Keyboard::Release(right);
            if (d != 0) Keyboard::Press(d > 0 ? right : left);
        };
    };
    const Way ways[] = {
        {Key::Space, keys(Key::Left, Key::Right)},
        {Key::Return, keys(Key::A, Key::D)},
        {Key::Down, keys(Key::Left, Key::Right)},
        {Key::PadA, keys(Key::PadLeft, Key::PadRight)},
        {Key::PadA, [](float d) { Keyboard::SetStick(d, 0); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(static_cast<int>(way.finger));
        starts.clear();
        ups.clear();
        Hold(way.finger);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0], home);
        way.steer(1);
        Frame(0.1f);
        Frame(0.1f);
        EXPECT_GT(downs.back().x, home.x + 50);
        way.steer(-1);
        for (int i = 0; i < 30; ++i)
            Frame(0.1f);
        EXPECT_EQ(downs.back().x, 0.f) << "the finger stays on the screen";
        way.steer(0);
        Let(way.finger);
        EXPECT_EQ(ups.size(), 1u);
        EXPECT_FALSE(Gestures::IsTouching());
    }
    // A stick resting in its dead zone does not steer.
    Hold(Key::PadA);
    Keyboard::SetStick(0.15f, 0);
    Frame(0.5f);
    EXPECT_EQ(downs.back().x, home.x);
    Keyboard::SetStick(0, 0);
    Let(Key::PadA);
    starts.clear();

    // Where the game says the field takes no finger, Enter shows the ring instead (none to show
    // here), and nothing touches the field.
    KeyControls::SetFieldTakesFinger([] { return false; });
    Key(Key::Return);
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(Controls().Focus().Visible());
    KeyControls::SetFieldTakesFinger({});

    // Over the UI the keys' finger does not go down either.
    Controls().Focus().Hide();
    MakeImage("Cover", canvas, {0, 0}, {1080, 1920});
    Frame();
    Key(Key::Down);
    EXPECT_TRUE(starts.empty());
}

TEST_F(KeyFocusTest, ThePointerOwnsTheGestureItStartedAndTheKeysWait) {
    std::vector<Vector2> starts, ups;
    Gestures::TouchStart().Subscribe([&](Vector2 p) { starts.push_back(p); });
    Gestures::TouchUp().Subscribe([&](Vector2 p) { ups.push_back(p); });
    for (Button* b : grid)
        b->GetGameObject()->SetActive(false);
    Press({100, 100});
    Hold(Key::Space);
    EXPECT_EQ(starts, (std::vector<Vector2>{{100, 100}}));
    EXPECT_EQ(Gestures::Position(), Vector2(100, 100));
    // The pointer lifts: its gesture ends, and the held key's finger takes its turn.
    Release({100, 100});
    Frame();
    EXPECT_EQ(ups, (std::vector<Vector2>{{100, 100}}));
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1], Vector2(540, 960));
    Let(Key::Space);
    EXPECT_EQ(ups.size(), 2u);
}

TEST_F(KeyFocusTest, MRunsTheSoundSwitchOncePerPress) {
    int switched = 0;
    KeyControls::SetMuteAction([&] { ++switched; });
    Key(Key::M);
    Keyboard::Press(Key::M);
    Keyboard::Press(Key::M, false, true);
    Keyboard::Release(Key::M);
    Frame();
    EXPECT_EQ(switched, 2);
}
