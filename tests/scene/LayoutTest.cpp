// Where the screens' pieces land on screen against the machine drawn in the world.
#include <set>
#include <string>

#include "core/ToyMachineLight.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "scene/SceneFixture.h"
#include "ui/DailyBonusUI.h"
#include "ui/FinishUI.h"
#include "ui/MainUI.h"
#include "ui/ScoreUI.h"
#include "ui/TutorialUI.h"
#include "ui/UIController.h"

using namespace Plushko;

// Brings world sprites and UI elements into the same screen pixels so that they can be compared.
// In these rectangles y grows upwards: y is the lower edge and YMax() the upper one.
class Layout : public PlushkoTest::SceneFixture {
protected:
    // The screen rectangle of a world sprite.
    Engine::Rect WorldRect(Engine::Transform* t) {
        // Projects two opposite corners of the sprite at its own depth z, since the screen size of
        // a world unit depends on the distance from the camera.
        auto* sprite = t->GetGameObject()->GetComponent<Engine::SpriteRenderer>();
        const Engine::Vector2 half = sprite->Size() * 0.5f;
        const Engine::Vector3 c = t->Position();
        const Engine::Vector3 lo = objects.camera->WorldToScreenPoint({c.x - half.x, c.y - half.y, c.z});
        const Engine::Vector3 hi = objects.camera->WorldToScreenPoint({c.x + half.x, c.y + half.y, c.z});
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    // Lays the UI out first, so a screen shown or resized since the last frame is measured where
    // it belongs now. An unknown path fails the test and gives an empty rectangle, so the caller
    // can carry on.
    Engine::Rect UiRect(Engine::Component* screen, const std::string& path) {
        Engine::UiSystem::UpdateLayout();
        auto* t = screen->GetTransform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? Engine::RectTransform::Of(t->GetGameObject())->ScreenRect() : Engine::Rect{};
    }
    Engine::Transform* MachineBar() { return objects.machine->GetTransform()->Find("TopAnchor/TopBar"); }
};

struct ScreenSize {
    int width, height;
    friend void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.width << "x" << s.height; }
};

// 9:16, 9:19.5, 9:21, a 600x1300 window and a 3:4 tablet.
class LayoutOnScreens : public Layout, public ::testing::WithParamInterface<ScreenSize> {
protected:
    // Start() would build the scene and run frames at once, leaving no moment to set the screen
    // size in between.
    bool StartsInSetUp() const override { return false; }
    void SetUp() override {
        Layout::SetUp();
        Build();
        // The size is set after the scene is built but before its first frame, so the start-up
        // code already sees the tested screen.
        Engine::Screen::SetSize(GetParam().width, GetParam().height);
        // Allows up to 30 frames, half a second at the fixed step, and stops as soon as the core
        // has started.
        for (int i = 0; i < 30 && !objects.core->IsStarted(); ++i)
            Frame();
        ASSERT_TRUE(objects.core->IsStarted());
        RunSeconds(0.3);
    }
};

TEST_P(LayoutOnScreens, TheMachineFillsTheScreenAndTheBalanceSitsInItsTopBar) {
    ToMainScreen();
    const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    const Engine::Rect bar = WorldRect(MachineBar());
    // The bar must reach the left, right and top edges. One pixel of slack absorbs rounding in the
    // projection.
    EXPECT_LE(bar.x, 1.f);
    EXPECT_GE(bar.XMax(), w - 1.f);
    EXPECT_GE(bar.YMax(), h - 1.f) << "the bar comes loose from the top edge";
    const Engine::Rect plate = UiRect(objects.ui->MainScreen(), "TopBar/MoneyPlate");
    // The money plate has to lie within the height of the bar drawn in the world, although the two
    // are placed by different systems.
    EXPECT_GE(plate.y, bar.y);
    EXPECT_LE(plate.YMax(), bar.YMax());
    for (const char* name : {"PillarLeft", "PillarRight"}) {
        const Engine::Rect rail = WorldRect(objects.machine->GetTransform()->Find(name));
        // Up to half of a pillar may lie outside the screen: one 100 pixels wide may start at -50
        // but no further left. The right side follows the same rule.
        EXPECT_GE(rail.x, -rail.width * 0.5f) << name << " is cut off";
        EXPECT_LE(rail.XMax(), w + rail.width * 0.5f) << name << " is cut off";
        EXPECT_LE(rail.y, 1.f) << name << " ends above the bottom";
        // The top of the pillar must reach at least the lower edge of the bar, otherwise a gap
        // shows between them.
        EXPECT_GE(rail.YMax(), bar.y) << name << " ends below the bar";
    }
    // Full-screen layers cover the whole window.
    const Engine::Rect dim = UiRect(objects.ui->DailyBonusUI(), "ClaimScreen");
    EXPECT_LE(dim.x, 0.5f);
    EXPECT_LE(dim.y, 0.5f);
    EXPECT_GE(dim.XMax(), w - 0.5f);
    EXPECT_GE(dim.YMax(), h - 0.5f);
}

TEST_P(LayoutOnScreens, DuringADiveTheToysLeftPillSitsOnTheLoweredBarAndTheTutorialClearsIt) {
    ToMainScreen();
    StartDive();
    RunSeconds(1.3); // the bar has come down
    // Measured only after the wait, because the bar moves during the dive and an earlier rectangle
    // would be out of date.
    const Engine::Rect bar = WorldRect(MachineBar());
    const Engine::Rect pill = UiRect(objects.ui->ScoreScreen(), "ToysLeft");
    EXPECT_GE(pill.y, bar.y);
    EXPECT_LE(pill.YMax(), bar.YMax());
    // Switched on directly, since only its position matters here and not the moment when it would
    // appear.
    objects.ui->TutorialUi()->GetGameObject()->SetActive(true);
    const Engine::Rect ribbon = UiRect(objects.ui->TutorialUi(), "Panel/Ribbon");
    EXPECT_LE(ribbon.YMax(), bar.y) << "the ribbon overlaps the bar";
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutOnScreens,
                         ::testing::Values(ScreenSize{1080, 1920}, ScreenSize{1080, 2340},
                                           ScreenSize{1080, 2520}, ScreenSize{600, 1300},
                                           ScreenSize{1536, 2048}),
                         [](const auto& info) {
                             // Gives names such as 1080x1920, built from letters and digits as
                             // GoogleTest requires.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST_F(Layout, MainScreenButtonsHaveDistinctCaptionsAndVideoCaptionsAreCentred) {
    ToMainScreen();
    std::set<std::string> captions;
    auto* main = objects.ui->MainScreen();
    // Passing true includes inactive buttons, so a caption hidden at the moment is compared as
    // well.
    for (Engine::Button* button : main->GetGameObject()->GetComponentsInChildren<Engine::Button>(true))
        for (Engine::Text* text : button->GetGameObject()->GetComponentsInChildren<Engine::Text>(true)) {
            // Looks only at texts directly under the button, so a text nested deeper is not taken
            // for its caption.
            if (text->GetTransform()->Parent() != button->GetTransform() || text->GetText().empty()) continue;
            if (text->GetGameObject()->Name() != "Caption" && text->GetGameObject()->Name() != "Title")
                continue;
            // insert() reports false when the caption is already in the set, which means that an
            // earlier button has the same text.
            EXPECT_TRUE(captions.insert(text->GetText()).second) << "two buttons read " << text->GetText();
        }
    // Without a minimum the test would also pass if the loop found no captions at all.
    EXPECT_GE(captions.size(), 4u);

    // Shown without playing a dive, because the check needs only the layout of its buttons.
    objects.ui->FinishScreen()->GetGameObject()->SetActive(true);
    for (const char* path : {"Panel/DoubleCoins", "Panel/TripleCoins"}) {
        const Engine::Rect button = UiRect(objects.ui->FinishScreen(), path);
        const Engine::Rect caption = UiRect(objects.ui->FinishScreen(), std::string(path) + "/Caption");
        EXPECT_NEAR(caption.Center().x, button.Center().x, 1.f) << path;
    }
}

TEST_F(Layout, TheDailyClaimPanelHidesTheDayCardsUnderIt) {
    auto* claim = objects.ui->DailyBonusUI()->GetTransform()->Find("ClaimScreen");
    ASSERT_NE(claim, nullptr);
    // With an alpha of 0.95 or more, at most a twentieth of what lies underneath shows through.
    EXPECT_GE(claim->GetGameObject()->GetComponent<Engine::Image>()->GetColor().a, 0.95f);
}
