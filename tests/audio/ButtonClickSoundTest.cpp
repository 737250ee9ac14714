/*
 * Checks that the click sound follows real, accepted clicks on a UI button. A canvas and button
 * are built in the runtime's scene, pointer input is fed in frame by frame, and the result is read
 * from the effects group through AudioController. The steps share one button, so the click count
 * carries on from tap to tap.
 */
#include "audio/ButtonClickSound.h"
#include "AudioWorld.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace {
using namespace Velvetine::Audio;

class ButtonClickSoundTest : public AudioTest::AudioWorld {
protected:
    Engine::Button* MakeButton() {
        auto* canvas = runtime->GetScene().CreateGameObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        canvas->AddComponent<Engine::GraphicRaycaster>();
        auto* go = Engine::CreateUiObject(runtime->GetScene(), "Play Button", canvas->GetTransform());
        Engine::RectTransform::Of(go)->SetSizeDelta({300, 120});
        go->AddComponent<Engine::Image>();
        go->AddComponent<ButtonClickSound>();
        return go->AddComponent<Engine::Button>();
    }
    // A press at the centre and a release `to` away from it, one frame each.
    void Tap(Engine::Button* button, Engine::Vector2 to = {}) {
        // The tap aims at the element's screen point, so the layout has to be up to date before
        // that point is read.
        Engine::UiSystem::UpdateLayout();
        auto* rect = Engine::RectTransform::Of(button->GetGameObject());
        Engine::Input::SetPointer(true, rect->ScreenPoint());
        Frame();
        Engine::Input::SetPointer(false, rect->ScreenPoint() + to);
        Frame();
    }
    static bool Clicking() { return AudioController::IsSoundPlaying("button_click", StreamGroup::FX); }
};

TEST_F(ButtonClickSoundTest, APointerClickOnItsElementPlaysTheClickSound) {
    Engine::Button* button = MakeButton();
    int clicks = 0;
    button->OnClick().Subscribe([&] { ++clicks; });
    Frame();
    Tap(button);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Clicking());
    // The clip lasts 0.05 s, so 0.2 s leaves the group silent before the next tap is judged.
    Run(0.2f);
    EXPECT_FALSE(Clicking());

    Tap(button, {0, 2000}); // released far away: no click, no sound
    EXPECT_FALSE(Clicking());

    button->SetInteractable(false);
    Tap(button);
    EXPECT_FALSE(Clicking()) << "a refused click is silent";

    button->GetComponent<ButtonClickSound>()->Play();
    EXPECT_TRUE(Clicking());
    // Silences the sound just started by Play; otherwise the last check could hear it and blame
    // the disabled component.
    AudioControllerBase::Release();

    button->GetComponent<ButtonClickSound>()->SetEnabled(false);
    button->SetInteractable(true);
    Tap(button);
    // Only the first and last taps count: the far release and the refused press added nothing.
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(Clicking()) << "a disabled component is silent";
}

} // namespace
