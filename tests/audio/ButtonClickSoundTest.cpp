#include "audio/ButtonClickSound.h"
#include "AudioWorld.h"
#include "engine/ui/Button.h"

namespace {
using namespace Velvetine::Audio;

class ButtonClickSoundTest : public AudioTest::AudioWorld {};

TEST_F(ButtonClickSoundTest, AClickOnItsButtonPlaysTheClickSound) {
    auto* go = runtime->GetScene().CreateGameObject("Play Button");
    // Added before the button: it finds the button on its first frame.
    go->AddComponent<ButtonClickSound>();
    auto* button = go->AddComponent<Engine::Button>();
    Frame();
    ASSERT_TRUE(button->Click());
    EXPECT_TRUE(AudioController::IsSoundPlaying("button_click", StreamGroup::FX));
    Run(0.1f);
    EXPECT_FALSE(AudioControllerBase::IsSoundPlaying("button_click"));

    button->SetInteractable(false);
    button->Click();
    EXPECT_FALSE(AudioControllerBase::IsSoundPlaying("button_click")) << "a refused click is silent";

    go->GetComponent<ButtonClickSound>()->Play();
    EXPECT_TRUE(AudioControllerBase::IsSoundPlaying("button_click"));
    AudioControllerBase::Release();

    runtime->GetScene().DestroyImmediate(go->GetComponent<ButtonClickSound>());
    button->SetInteractable(true);
    button->Click();
    EXPECT_FALSE(AudioControllerBase::IsSoundPlaying("button_click")) << "unhooked when removed";
}

} // namespace
