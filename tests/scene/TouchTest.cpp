/*
 * Puts fingers and pointer queries on chosen spots of the screen, to show that the bars keep
 * touches off the play field and that buttons can be heard. PointOf() turns an object's path into
 * a screen point, which goes to FingerDown and FingerUp or to the raycast query. The tests bring
 * up the screen they need before they ask for its points.
 */
#include <string>
#include <vector>

#include "audio/AudioControllerBase.h"
#include "audio/ButtonClickSound.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiSystem.h"
#include "scene/SceneFixture.h"
#include "ui/MainUI.h"
#include "ui/ScoreUI.h"
#include "ui/UIController.h"

using namespace Plushko;
using State = SessionController::SessionState;

class Touch : public PlushkoTest::SceneFixture {
protected:
    // The last argument is a fraction of the object's rectangle, so {0.5, 0.5} is its middle.
    // Layout is updated first because the point is computed from the current rectangle. A path
    // that is not found fails the test and yields a default point, so the null is not followed.
    Engine::Vector2 PointOf(Engine::Component* screen, const std::string& path,
                            Engine::Vector2 at = {0.5f, 0.5f}) {
        auto* t = screen->GetTransform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        Engine::UiSystem::UpdateLayout();
        return t ? Engine::RectTransform::Of(t->GetGameObject())->ScreenPoint(at) : Engine::Vector2{};
    }
};

TEST_F(Touch, HoldingTheTopBarNeverStartsADive) {
    SkipTutorial();
    ToMainScreen();
    auto* main = objects.ui->MainScreen();
    // The spots cover the plate, the objects on it, bare parts of the bar and places close to the
    // guard's edges, where a gap would let a touch through.
    const std::pair<const char*, Engine::Vector2> spots[] = {
        {"TopBar/MoneyPlate", {0.5f, 0.5f}},
        {"TopBar/MoneyPlate/Money", {0.5f, 0.5f}},
        {"TopBar/MoneyPlate/Coin", {0.5f, 0.5f}},
        {"TopBar", {0.05f, 0.5f}},
        {"TopBar", {0.97f, 0.1f}},
        {"BarGuard", {0.01f, 0.99f}},
        {"BarGuard", {0.99f, 0.05f}},
    };
    for (auto& [path, at] : spots) {
        const Engine::Vector2 p = PointOf(main, path, at);
        FingerDown(p);
        // The finger stays down over several frames, so a dive that starts on a hold would show up
        // as well as one that starts on a tap.
        RunSeconds(0.5);
        FingerUp(p);
        Frame();
        EXPECT_NE(State(), State::Running) << path << " at " << at.x << "," << at.y;
    }
    StartDive(); // the open shaft still does
    EXPECT_EQ(State(), State::Running);
}

TEST_F(Touch, TheToysLeftPillKeepsTouchesOffThePlayField) {
    SkipTutorial();
    ToMainScreen();
    StartDive();
    RunSeconds(0.5);
    auto* score = objects.ui->ScoreScreen();
    EXPECT_TRUE(Engine::UiInput::IsPointerOverRaycastTarget(PointOf(score, "ToysLeft")));
    EXPECT_TRUE(Engine::UiInput::IsPointerOverRaycastTarget(PointOf(score, "BarGuard", {0.02f, 0.1f})));
    // The counterpart to the two checks above: a query that reported a hit everywhere would fail
    // here.
    EXPECT_FALSE(Engine::UiInput::IsPointerOverRaycastTarget(PlayPoint()));
}

TEST_F(Touch, EveryButtonOfTheSceneClicksAudibly) {
    ToMainScreen();
    // Names are collected first, so a failure tells how many buttons are silent and names one.
    std::vector<std::string> silent;
    for (Engine::Button* button : harness->Scene().FindObjectsOfType<Engine::Button>(true))
        if (!button->GetComponent<Velvetine::Audio::ButtonClickSound>())
            silent.push_back(button->GetGameObject()->Name());
    EXPECT_TRUE(silent.empty()) << silent.size() << " silent, the first "
                                << (silent.empty() ? "" : silent.front());
    const Engine::Vector2 gear = PointOf(objects.ui->MainScreen(), "TopBar/Settings");
    // Press and release fall in separate frames, like a real tap.
    FingerDown(gear);
    Frame();
    FingerUp(gear);
    Frame();
    EXPECT_TRUE(Velvetine::Audio::AudioControllerBase::IsSoundPlaying("button_click"));
}
