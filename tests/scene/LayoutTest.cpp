// Where the screens' pieces and the world's objects land on screen, at the window shapes players
// have: every screen is laid out over the machine's inner area, nothing visible leaves the window,
// no two buttons a finger can reach overlap, and the toys and the claw stay between the walls.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/BackgroundBlock.h"
#include "core/BlockController.h"
#include "core/Toy.h"
#include "core/ToyMachineLight.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "scene/SceneFixture.h"
#include "scene/SceneParts.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdOverlayView.h"
#include "ui/DailyBonusUI.h"
#include "ui/FinishUI.h"
#include "ui/MachineColumn.h"
#include "ui/MainUI.h"
#include "ui/OfflineUI.h"
#include "ui/ReviveUI.h"
#include "ui/ScoreUI.h"
#include "ui/SettingsUI.h"
#include "ui/TrophyUI.h"
#include "ui/TutorialUI.h"
#include "ui/UIController.h"

using namespace Plushko;
using Engine::Rect;

namespace {

// Walks from the object up to the root and puts each parent's name in front, so "TopBar" becomes
// "TopAnchor/TopBar" and so on. A null transform gives an empty string.
std::string PathOf(const Engine::Transform* t) {
    std::string path;
    for (; t; t = t->Parent())
        path = t->GetGameObject()->Name() + (path.empty() ? "" : "/" + path);
    return path;
}

// An object counts as under itself. The button search relies on this when the graphic that was hit
// sits on the button's own object.
bool Under(const Engine::Transform* t, const Engine::Transform* ancestor) {
    for (; t; t = t->Parent())
        if (t == ancestor) return true;
    return false;
}

// Rectangles that are apart get a size of zero instead of a negative one. With x ranges 0 to 10
// and 20 to 30, x0 is 20 and x1 is 10, so the width is 0. Callers can therefore use width times
// height as the overlap without testing for contact first.
Rect Intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// One window shape in pixels. `name` becomes part of the test's name, where GoogleTest takes only
// letters, digits and underscores, hence spellings such as "9x19_5".
struct ScreenSize {
    int width, height;
    const char* name;
    // GoogleTest finds this by argument lookup and prints a failing parameter as its size rather
    // than as raw bytes.
    friend void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.width << "x" << s.height; }
};

} // namespace

// Brings world sprites and UI pieces into the same screen pixels, with y growing upwards from the
// bottom edge, so that the tests can compare the two directly.
class Layout : public PlushkoTest::SceneFixture {
protected:
    // The screen rectangle of a world sprite.
    Rect WorldRect(const Engine::Transform* t) {
        // The transform itself must carry a SpriteRenderer; the result is used without a null
        // check. The rectangle is built from the sprite's size around its position, so a turned
        // sprite is measured as if it stood upright.
        auto* sprite = t->GetGameObject()->GetComponent<Engine::SpriteRenderer>();
        const Engine::Vector2 half = sprite->Size() * 0.5f;
        const Engine::Vector3 c = t->Position();
        // Both corners keep the sprite's own z, so a perspective camera scales them alike and the
        // difference is the size at that distance.
        const Engine::Vector3 lo = objects.camera->WorldToScreenPoint({c.x - half.x, c.y - half.y, c.z});
        const Engine::Vector3 hi = objects.camera->WorldToScreenPoint({c.x + half.x, c.y + half.y, c.z});
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    Rect UiRect(const Engine::Transform* root, const std::string& path) {
        // Brings positions up to date first, so a caller may activate or change a screen and
        // measure it without running a frame.
        Engine::UiSystem::UpdateLayout();
        auto* t = root->Find(path);
        // A wrong path is recorded as a failure and yields an empty rectangle, which lets the
        // remaining checks of the test still run.
        EXPECT_NE(t, nullptr) << path;
        return t ? Engine::RectTransform::Of(t->GetGameObject())->ScreenRect() : Rect{};
    }
    Rect UiRect(Engine::Component* screen, const std::string& path) {
        return UiRect(screen->GetTransform(), path);
    }
    std::vector<Toy*> MovingToys() {
        std::vector<Toy*> out;
        // The list of enabled blocks can hold null entries, so each is tested before its toys are
        // read.
        for (BackgroundBlock* block : objects.blocks->EnabledBlocks()) {
            if (!block) continue;
            for (Toy* toy : block->SpawnedToysList())
                if (toy->GetGameObject()->ActiveInHierarchy() && toy->Status() == ToyStatus::moving)
                    out.push_back(toy);
        }
        return out;
    }
    // The path is relative to the machine's root. WorldRect dereferences what it is given, so a
    // path handed on to it must exist.
    Engine::Transform* Machine(const std::string& path) {
        return objects.machine->GetTransform()->Find(path);
    }
    Rect View() const {
        return {0, 0, static_cast<float>(Engine::Screen::Width()),
                static_cast<float>(Engine::Screen::Height())};
    }
    // The machine's inner area on screen: between the walls' inner faces.
    Rect Inner() {
        // Runs from the right edge of the left pillar to the left edge of the right one. Pillars
        // ending at 100 and starting at 980 give x = 100 and a width of 880. The height is the
        // whole window's.
        const Rect left = WorldRect(Machine("PillarLeft")), right = WorldRect(Machine("PillarRight"));
        return {left.XMax(), 0, right.x - left.XMax(), View().height};
    }

    struct Drawn {
        const Engine::Graphic* graphic;
        Rect rect; // screen pixels, clipped by the masks above it
    };
    // Everything the UI draws this frame that a player can see; layers that cover the whole window
    // (dims, backdrops) are left out, as is the rating panel while it waits off screen.
    std::vector<Drawn> VisibleGraphics() {
        Engine::UiSystem::UpdateLayout();
        std::vector<Engine::UiElement> elements;
        Engine::UiSystem::CollectElements(elements);
        const Rect view = View();
        const Engine::Transform* ratePanel = objects.ui->MainScreen()->GetTransform()->Find("RatePanel");
        const bool rateShown =
            objects.ui->MainScreen()->GetTransform()->Find("RateBlocker")->GetGameObject()->ActiveSelf();
        std::vector<Drawn> out;
        for (const Engine::UiElement& e : elements) {
            // Group alpha and the graphic's own colour multiply. At 0.1 and 0.15 the product is
            // 0.015, below the limit, so the piece counts as unseen.
            if (e.alpha * e.graphic->GetColor().a < 0.02f) continue;
            if (!rateShown && Under(e.graphic->GetTransform(), ratePanel)) continue;
            Engine::Vector2 corners[4] = {{e.rect.x, e.rect.y},
                                          {e.rect.XMax(), e.rect.y},
                                          {e.rect.x, e.rect.YMax()},
                                          {e.rect.XMax(), e.rect.YMax()}};
            // The bounds start inside out, so the first corner replaces all four values.
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (auto& c : corners) {
                // The matrix may turn or scale the element, so all four corners are mapped and
                // their bounding box is taken. A 100 by 100 square turned by 45 degrees comes out
                // about 141 wide.
                const Engine::Vector2 p = e.matrix.Apply(c);
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x),
                y1 = std::max(y1, p.y);
            }
            Rect canvasRect{x0, y0, x1 - x0, y1 - y0};
            // The clip is applied before the change to screen pixels, because it is in the same
            // canvas units as the box.
            if (e.clipped) canvasRect = Intersection(canvasRect, e.clip);
            // Also drops what a mask hides completely, since Intersection leaves that with no
            // width or height.
            if (canvasRect.width <= 0.5f || canvasRect.height <= 0.5f) continue;
            const Rect r = Engine::Canvas::CanvasToScreen(canvasRect);
            if (r.width >= view.width - 1 && r.height >= view.height - 1) continue;
            out.push_back({e.graphic, r});
        }
        return out;
    }

    // Buttons a finger can reach: a tap at the button's middle lands on it.
    std::vector<const Engine::Button*> ReachableButtons() {
        Engine::UiSystem::UpdateLayout();
        std::vector<const Engine::Button*> out;
        for (Engine::Button* b :
             objects.ui->GetTransform()->Root()->GetGameObject()->GetComponentsInChildren<Engine::Button>(
                 false)) {
            // This rectangle is in screen pixels, the same space in which Raycast takes its point.
            const Rect r = Engine::RectTransform::Of(b->GetGameObject())->ScreenRect();
            // A button behind a panel gives the panel's graphic here and is left out, so buttons
            // on covered screens are not reported as overlapping those in front.
            const Engine::Graphic* hit = Engine::UiSystem::Raycast(r.Center());
            // The hit may be a caption or an icon on the button, so any graphic beneath the
            // button's transform counts as the button.
            if (hit && Under(hit->GetTransform(), b->GetTransform())) out.push_back(b);
        }
        return out;
    }

    // Nothing visible leaves the window, and no two reachable buttons overlap.
    void ExpectLaidOut(const std::string& what) {
        const Rect view = View();
        for (const Drawn& d : VisibleGraphics()) {
            const Rect in = Intersection(d.rect, view);
            // Compares areas with a little room for rounding: a 200 by 100 piece covers 20000
            // square pixels and must keep at least 19979 of them inside the window.
            EXPECT_GE(in.width * in.height, d.rect.width * d.rect.height * 0.999f - 1.f)
                << what << ": " << PathOf(d.graphic->GetTransform()) << " leaves the window (" << d.rect.x
                << ", " << d.rect.y << ", " << d.rect.width << " x " << d.rect.height << ")";
        }
        const auto buttons = ReachableButtons();
        // Starting j after i visits each pair once and never compares a button with itself.
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                const Rect a = Engine::RectTransform::Of(buttons[i]->GetGameObject())->ScreenRect();
                const Rect b = Engine::RectTransform::Of(buttons[j]->GetGameObject())->ScreenRect();
                const Rect both = Intersection(a, b);
                // Neighbours may touch, and rounding may make them share up to one square pixel.
                EXPECT_LE(both.width * both.height, 1.f)
                    << what << ": " << PathOf(buttons[i]->GetTransform()) << " overlaps "
                    << PathOf(buttons[j]->GetTransform());
            }
    }
};

// Runs each of its tests once per window shape. The scene is built first, then the window gets its
// size, and only then do frames run, so the game starts up at the size under test.
class LayoutOnScreens : public Layout, public ::testing::WithParamInterface<ScreenSize> {
protected:
    bool StartsInSetUp() const override { return false; }
    void SetUp() override {
        Layout::SetUp();
        Build();
        Engine::Screen::SetSize(GetParam().width, GetParam().height);
        // Startup may take several frames. The cap of 30 turns a start that never completes into a
        // failed assertion instead of an endless loop.
        for (int i = 0; i < 30 && !objects.core->IsStarted(); ++i)
            Frame();
        ASSERT_TRUE(objects.core->IsStarted());
        RunSeconds(0.3);
    }
    void TearDown() override {
        Layout::TearDown();
        // The window size is static and outlives the scene, so it is put back for tests that do
        // not set their own.
        Engine::Screen::SetSize(1080, 1920);
    }
    // Shows a screen without going through its own Show. Activation comes first, so the search for
    // canvas groups runs on an active object; their alpha is then forced to 1, because a group
    // left faded out would be skipped as invisible.
    void Present(Engine::Component* screen) {
        screen->GetGameObject()->SetActive(true);
        for (auto* group : screen->GetGameObject()->GetComponentsInChildren<Engine::CanvasGroup>(false))
            group->SetAlpha(1);
    }
};

TEST_P(LayoutOnScreens, TheMachineStandsWholeInTheWindowAndTheScreensOverItsInnerArea) {
    ToMainScreen();
    const Rect view = View();
    for (const char* name : {"PillarLeft", "PillarRight"}) {
        // Half a pixel of slack at the sides and one at the top and bottom absorb rounding.
        // Vertically the wall must reach both edges of the window.
        const Rect wall = WorldRect(Machine(name));
        EXPECT_GE(wall.x, -0.5f) << name << " is cut off";
        EXPECT_LE(wall.XMax(), view.width + 0.5f) << name << " is cut off";
        EXPECT_LE(wall.y, 1.f) << name << " ends above the bottom";
        EXPECT_GE(wall.YMax(), view.height - 1.f) << name << " ends below the top";
    }
    const Rect bar = WorldRect(Machine("TopAnchor/TopBar"));
    EXPECT_GE(bar.x, -0.5f);
    EXPECT_LE(bar.XMax(), view.width + 0.5f);
    EXPECT_GE(bar.YMax(), view.height - 1.f) << "the bar comes loose from the top edge";
    // The screens' column is the machine's inner area, whatever the window's shape.
    const Rect inner = Inner();
    // The main screen's rectangle stands for the column, and its left, right and top edges are
    // compared with the world walls. This catches UI and camera scaling apart from each other.
    const Rect column = Engine::RectTransform::Of(objects.ui->MainScreen()->GetGameObject())->ScreenRect();
    EXPECT_NEAR(column.x, inner.x, 2.f);
    EXPECT_NEAR(column.XMax(), inner.XMax(), 2.f);
    EXPECT_NEAR(column.YMax(), view.height, 1.f);
    const Rect plate = UiRect(objects.ui->MainScreen(), "TopBar/MoneyPlate");
    EXPECT_GE(plate.y, bar.y);
    EXPECT_LE(plate.YMax(), bar.YMax());
    // The room beside the machine is there only when the window is wide enough to show it.
    const bool wide =
        view.width / view.height > SceneLayout::FramedHalfWidth / SceneLayout::MinimumHalfHeight;
    // Both sides of the comparison are width over height. A 1920 by 1080 window gives about 1.78
    // and a 1080 by 1920 one about 0.56. The check runs both ways: the room must also be off in a
    // narrow window.
    EXPECT_EQ(objects.camera->GetTransform()->Find("Room")->GetGameObject()->ActiveSelf(), wide);
    // The little claw under the bar rides between the walls.
    for (int i = 0; i < 8; ++i) {
        // The rider moves, so it is sampled eight times, from 0 to 2.8 s in steps of 0.4 s.
        const Rect rider = WorldRect(Machine("TopAnchor/TopBar/ClawHolder"));
        EXPECT_GE(rider.x, inner.x) << "at " << i * 0.4 << " s";
        EXPECT_LE(rider.XMax(), inner.XMax()) << "at " << i * 0.4 << " s";
        RunSeconds(0.4);
    }
}

TEST_P(LayoutOnScreens, EveryScreenStaysInTheWindowWithoutOverlappingButtons) {
    ToMainScreen();
    RunSeconds(0.3);
    ExpectLaidOut("main");

    // The idle claw has its own spot: the hint, the hand and the buttons keep clear of it.
    // The claw with its prongs, which hang about 1.2 below its middle.
    Rect claw = WorldRect(objects.claw->GetTransform()->Find("Body"));
    const Engine::Vector3 middle = objects.claw->GetTransform()->Position();
    const float tips = objects.camera->WorldToScreenPoint({middle.x, middle.y - 1.2f, middle.z}).y;
    // Keeps the body's sides and top but lowers the bottom to the prong tips. A body from 500 to
    // 600 with tips at 420 gives a height of 180.
    claw = {claw.x, tips, claw.width, claw.YMax() - tips};
    // Things that do not belong together keep 24 units of air (column units, on screen).
    const float air = 24 *
                      objects.ui->GetTransform()
                          ->Root()
                          ->Find("MachineColumn")
                          ->GetGameObject()
                          ->GetComponent<MachineColumn>()
                          ->Scale() *
                      Engine::Canvas::ScaleFactor();
    // Grows the box by the margin on every side, so plain overlap tests below also enforce the
    // gap. With a column scale of 0.5 and a canvas factor of 1 the margin is 12 pixels, and width
    // and height each gain 24.
    claw = {claw.x - air, claw.y - air, claw.width + 2 * air, claw.height + 2 * air};
    auto* main = objects.ui->MainScreen();
    for (const char* path : {"ClawSpot/Hint", "ClawSpot/Finger", "ToysButton", "Upgrade_DEPTH",
                             "Upgrade_TOYS", "Upgrade_OFFLINE"}) {
        const Rect r = UiRect(main, path);
        EXPECT_LE(Intersection(r, claw).width * Intersection(r, claw).height, 1.f)
            << path << " covers the claw";
    }
    // Stricter than having no overlap: the hint's lower edge must be above the widened box.
    EXPECT_GT(UiRect(main, "ClawSpot/Hint").y, claw.YMax()) << "the hint is not above the claw";
    const Rect hand = UiRect(main, "ClawSpot/Finger");
    for (const char* path : {"ClawSpot/Hint", "ToysButton"})
        EXPECT_LE(
            Intersection(hand, UiRect(main, path)).width * Intersection(hand, UiRect(main, path)).height, 1.f)
            << "the hand covers " << path;

    // The promo card, once it has videos, covers no button, no shelf toy and not the title.
    auto* promo = main->GetTransform()->Find("CrossPromo")->GetGameObject();
    promo->SetActive(true);
    const Rect card = UiRect(main, "CrossPromo");
    // Takes the card's rectangle as measured after activation, so the promo must be active before
    // that measurement is made.
    auto clear = [&](const Rect& other, const std::string& what) {
        const Rect both = Intersection(card, other);
        EXPECT_LE(both.width * both.height, 1.f) << "the promo card covers " << what;
    };
    for (const Engine::Button* b : ReachableButtons())
        if (!Under(b->GetTransform(), promo->GetTransform()))
            clear(Engine::RectTransform::Of(b->GetGameObject())->ScreenRect(), PathOf(b->GetTransform()));
    clear(UiRect(main, "Title"), "the title");
    // Counts the toys found by their name prefix. Without the check on this number, renamed toys
    // would let the loop pass without comparing anything.
    int shelf = 0;
    for (Engine::SpriteRenderer* plush :
         objects.camera->GetGameObject()->GetScene().FindObjectsOfType<Engine::SpriteRenderer>())
        if (plush->GetGameObject()->Name().rfind("Plush ", 0) == 0) {
            clear(WorldRect(plush->GetTransform()), plush->GetGameObject()->Name());
            ++shelf;
        }
    EXPECT_GE(shelf, 3) << "the shelf's toys were not found";
    ExpectLaidOut("main with the promo card");
    // Switched off again so that the card is not measured along with the screens that follow.
    promo->SetActive(false);

    struct Case {
        const char* name;
        // The functions capture local variables by reference, so they may only be called while
        // this test body is running.
        std::function<void()> show;
    };
    const Case cases[] = {
        {"settings", [&] { objects.ui->SettingsUi()->Show(); }},
        {"rate", [&] { main->ShowRate(true); }},
        {"collection", [&] { objects.ui->TrophyScreen()->Show(); }},
        {"finish", [&] { objects.ui->FinishScreen()->Show(); }},
        {"offline", [&] { objects.ui->OfflineScreen()->Show(); }},
        {"daily bonus", [&] { objects.ui->DailyBonusUI()->Show(); }},
        {"revive", [&] { Present(objects.ui->ReviveScreen()); }},
        {"tutorial", [&] { Present(objects.ui->TutorialUi()); }},
    };
    // Each case starts from the main screen and waits 1.2 s before measuring, so that opening
    // movement has time to end.
    for (const Case& c : cases) {
        ToMainScreen();
        c.show();
        RunSeconds(1.2);
        ExpectLaidOut(c.name);
        // The four cases closed here are undone by hand; the others are left to the next
        // ToMainScreen. Names are compared through std::string, because comparing two char
        // pointers would compare addresses.
        if (c.name == std::string("settings")) objects.ui->SettingsUi()->Hide();
        if (c.name == std::string("rate")) main->ShowRate(false);
        if (c.name == std::string("revive")) objects.ui->ReviveScreen()->GetGameObject()->SetActive(false);
        if (c.name == std::string("tutorial")) objects.ui->TutorialUi()->GetGameObject()->SetActive(false);
        RunSeconds(1.2);
    }
}

TEST_P(LayoutOnScreens, DuringADiveTheToysAndTheClawStayBetweenTheWalls) {
    SkipTutorial();
    ToMainScreen();
    StartDive();
    // Measured while the claw is still on its way down or has barely arrived: the dive test allows
    // 1.6 s for depth 20.
    RunSeconds(1.3);
    ExpectLaidOut("dive");
    // The toys-left pill sits on the lowered bar.
    const Rect bar = WorldRect(Machine("TopAnchor/TopBar"));
    const Rect pill = UiRect(objects.ui->ScoreScreen(), "ToysLeft");
    EXPECT_GE(pill.y, bar.y);
    EXPECT_LE(pill.YMax(), bar.YMax());

    // Steer hard to one wall, then the other, while the claw climbs; check every toy in view.
    const Rect inner = Inner();
    const float w = View().width;
    // The two targets are the first and the last pixel column of the window, far enough out to
    // press the claw against its border on each side.
    for (float finger : {0.f, w - 1.f}) {
        FingerDown();
        Frame();
        FingerMove({finger, PlayPoint().y});
        for (int frame = 0; frame < 150; ++frame) {
            Frame();
            const Rect head = WorldRect(objects.claw->GetTransform()->Find("Body"));
            // An assertion rather than an expectation, so the first bad frame ends the test
            // instead of repeating the same failure for up to 150 frames.
            ASSERT_GE(head.x, inner.x - 0.5f) << "the claw reaches under the left wall";
            ASSERT_LE(head.XMax(), inner.XMax() + 0.5f) << "the claw reaches under the right wall";
            for (Toy* toy : MovingToys()) {
                // Measures the transform that carries the toy's sprite, while the message names
                // the toy's own object.
                const Rect r = WorldRect(toy->SpriteRenderer()->GetTransform());
                ASSERT_GE(r.x, inner.x - 0.5f) << PathOf(toy->GetTransform());
                ASSERT_LE(r.XMax(), inner.XMax() + 0.5f) << PathOf(toy->GetTransform());
            }
        }
        FingerUp();
    }
}

// The banner's room is kept from the start: when the banner arrives nothing moves, and the banner
// lies under the machine's column, not across the whole window.
TEST_P(LayoutOnScreens, TheBannerArrivesInItsReservedRoomAndNothingMoves) {
    objects.ui->DailyBonusUI()->Show();
    RunSeconds(0.5);
    auto* daily = objects.ui->DailyBonusUI();
    // Taken before the banner appears, from the daily screen and from the main screen beneath it,
    // so a shift in either one is noticed.
    const Rect before = UiRect(daily, "Panel");
    const Rect cardsBefore = UiRect(objects.ui->MainScreen(), "Upgrade_DEPTH");
    auto* view =
        objects.ui->GetTransform()->Root()->GetGameObject()->GetScene().FindObjectOfType<Sdk::AdOverlayView>(
            true);
    ASSERT_NE(view, nullptr);
    view->ShowBanner(0);
    RunSeconds(0.3);
    const Rect after = UiRect(daily, "Panel");
    // Compared exactly, without slack: the banner must have no influence on the layout, so the
    // same numbers have to come out.
    EXPECT_EQ(before.y, after.y);
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(cardsBefore.y, UiRect(objects.ui->MainScreen(), "Upgrade_DEPTH").y);
    const Rect banner = UiRect(view->GetTransform(), "Banner");
    const Rect inner = Inner();
    // Under the machine, as wide as its inner area at least, and as wide as the strip's content
    // (1080 canvas units) where the window allows; never past the window.
    EXPECT_NEAR(banner.Center().x, inner.Center().x, 2.f);
    EXPECT_LE(banner.x, inner.x + 1.f);
    EXPECT_GE(banner.XMax(), inner.XMax() - 1.f);
    // The smaller of the two widths applies. With a canvas factor of 0.5 the content is 540 pixels
    // wide, so a 1920 window needs at least 539, while a 400 window needs 399.
    EXPECT_GE(banner.width, std::min(View().width, 1080 * Engine::Canvas::ScaleFactor()) - 1.f);
    EXPECT_GE(banner.x, -0.5f);
    EXPECT_LE(banner.XMax(), View().width + 0.5f);
    // With y growing upwards, the banner's top edge has to be at or below the bottom edge of the
    // daily screen, give or take a pixel.
    EXPECT_LE(banner.YMax(), Engine::RectTransform::Of(daily->GetGameObject())->ScreenRect().y + 1.f)
        << "the banner covers the screens";
}

// Eight shapes times the four parameterised tests make 32 runs. The last argument names each run
// after its shape, so the names must be unique.
INSTANTIATE_TEST_SUITE_P(Windows, LayoutOnScreens,
                         ::testing::Values(ScreenSize{1080, 1920, "9x16"}, ScreenSize{1080, 2340, "9x19_5"},
                                           ScreenSize{1080, 2520, "9x21"}, ScreenSize{1536, 2048, "3x4"},
                                           ScreenSize{1920, 1080, "16x9"}, ScreenSize{2520, 1080, "21x9"},
                                           ScreenSize{400, 880, "400x880"}, ScreenSize{900, 2160, "1x2_4"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Layout, MainScreenButtonsHaveDistinctCaptionsAndVideoCaptionsAreCentred) {
    ToMainScreen();
    std::set<std::string> captions;
    auto* main = objects.ui->MainScreen();
    for (Engine::Button* button : main->GetGameObject()->GetComponentsInChildren<Engine::Button>(true))
        for (Engine::Text* text : button->GetGameObject()->GetComponentsInChildren<Engine::Text>(true)) {
            // Takes only text directly on the button, so captions of nested pieces are not mixed
            // in, and skips empty text, which would otherwise count as a duplicate.
            if (text->GetTransform()->Parent() != button->GetTransform() || text->GetText().empty()) continue;
            if (text->GetGameObject()->Name() != "Caption" && text->GetGameObject()->Name() != "Title")
                continue;
            // insert reports false in `second` when the set already holds the text, which is how a
            // repeated caption shows up.
            EXPECT_TRUE(captions.insert(text->GetText()).second) << "two buttons read " << text->GetText();
        }
    // Guards against passing on nothing if the text objects were renamed and the filter above
    // skipped them.
    EXPECT_GE(captions.size(), 4u);

    // Activated directly, since only the positions matter here; UiRect refreshes the layout before
    // it measures.
    objects.ui->FinishScreen()->GetGameObject()->SetActive(true);
    for (const char* path : {"Panel/DoubleCoins", "Panel/TripleCoins"}) {
        const Rect button = UiRect(objects.ui->FinishScreen(), path);
        const Rect caption = UiRect(objects.ui->FinishScreen(), std::string(path) + "/Caption");
        EXPECT_NEAR(caption.Center().x, button.Center().x, 1.f) << path;
    }
}

TEST_F(Layout, TheDailyClaimPanelHidesTheDayCardsUnderIt) {
    auto* claim = objects.ui->DailyBonusUI()->GetTransform()->Find("ClaimScreen");
    ASSERT_NE(claim, nullptr);
    // The panel hides the cards by being nearly opaque, so what counts is the alpha of its own
    // image.
    EXPECT_GE(claim->GetGameObject()->GetComponent<Engine::Image>()->GetColor().a, 0.95f);
}

// While the collection tutorial points at its button, the dive hint is out of the way.
TEST_F(Layout, TheDiveHintHidesWhileTheCollectionTutorialPoints) {
    ToMainScreen();
    auto* main = objects.ui->MainScreen();
    auto* hint = main->GetTransform()->Find("ClawSpot")->GetGameObject()->GetComponent<Engine::CanvasGroup>();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->Alpha(), 1.f);
    main->TryShowTutorial();
    // Checked with no frame in between, so TryShowTutorial has to hide the hint during the call
    // itself and not through a fade.
    EXPECT_EQ(hint->Alpha(), 0.f);
    const Rect arrow = UiRect(main, "TutorialBackground/Inside/TutorialArrow");
    const Rect button = UiRect(main, "ToysButton");
    // Overlap alone would not show an arrow on the wrong side, so its lower edge must be above the
    // button's top.
    EXPECT_GT(arrow.y, button.YMax()) << "the arrow sits on the button it points at";
    EXPECT_NEAR(arrow.Center().x, button.Center().x, 2.f);
    ToMainScreen();
    // Returning to the main screen must bring the hint back, or it would stay hidden after the
    // tutorial.
    EXPECT_EQ(hint->Alpha(), 1.f);
}
