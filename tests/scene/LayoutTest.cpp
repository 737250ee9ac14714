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

class Layout : public PlushkoTest::SceneFixture {
protected:
    // The screen rectangle of a world sprite.
    Engine::Rect WorldRect(Engine::Transform* t) {
        auto* sprite = t->GetGameObject()->GetComponent<Engine::SpriteRenderer>();
        const Engine::Vector2 half = sprite->Size() * 0.5f;
        const Engine::Vector3 c = t->Position();
        const Engine::Vector3 lo = objects.camera->WorldToScreenPoint({c.x - half.x, c.y - half.y, c.z});
        const Engine::Vector3 hi = objects.camera->WorldToScreenPoint({c.x + half.x, c.y + half.y, c.z});
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    Engine::Rect UiRect(Engine::Component* screen, const std::string& path) {
        Engine::UiSystem::UpdateLayout();
        auto* t = screen->GetTransform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? Engine::RectTransform::Of(t->GetGameObject())->ScreenRect() : Engine::Rect{};
    }
    Engine::Transform* MachineBar() { return objects.machine->GetTransform()->Find("TopBar"); }
};

TEST_F(Layout, DuringADiveTheToysLeftPillSitsOnTheLoweredBarAndTheTutorialClearsIt) {
    ToMainScreen();
    StartDive();
    RunSeconds(1.3); // the bar has come down
    const Engine::Rect bar = WorldRect(MachineBar());
    const Engine::Rect pill = UiRect(objects.ui->ScoreScreen(), "ToysLeft");
    EXPECT_GE(pill.y, bar.y);
    EXPECT_LE(pill.YMax(), bar.YMax());
    objects.ui->TutorialUi()->GetGameObject()->SetActive(true);
    const Engine::Rect ribbon = UiRect(objects.ui->TutorialUi(), "Panel/Ribbon");
    EXPECT_LE(ribbon.YMax(), bar.y) << "the ribbon overlaps the bar";
}

TEST_F(Layout, MainScreenButtonsHaveDistinctCaptionsAndVideoCaptionsAreCentred) {
    ToMainScreen();
    std::set<std::string> captions;
    auto* main = objects.ui->MainScreen();
    for (Engine::Button* button : main->GetGameObject()->GetComponentsInChildren<Engine::Button>(true))
        for (Engine::Text* text : button->GetGameObject()->GetComponentsInChildren<Engine::Text>(true)) {
            if (text->GetTransform()->Parent() != button->GetTransform() || text->GetText().empty()) continue;
            if (text->GetGameObject()->Name() != "Caption" && text->GetGameObject()->Name() != "Title")
                continue;
            EXPECT_TRUE(captions.insert(text->GetText()).second) << "two buttons read " << text->GetText();
        }
    EXPECT_GE(captions.size(), 4u);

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
    EXPECT_GE(claim->GetGameObject()->GetComponent<Engine::Image>()->GetColor().a, 0.95f);
}
