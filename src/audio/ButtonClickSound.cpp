#include "audio/ButtonClickSound.h"

#include "audio/AudioController.h"
#include "engine/ui/Button.h"

namespace Velvetine::Audio {

void ButtonClickSound::Play() {
    AudioController::PlaySound(ClickSound, StreamGroup::FX, 1, false);
}

void ButtonClickSound::Hook() {
    if (_button) return;
    Engine::Button* button = GetComponent<Engine::Button>();
    if (!button) button = GetComponentInParent<Engine::Button>();
    if (!button) return;
    _button = button;
    _token = button->OnClick().Subscribe([this] { Play(); });
}

// The button may be added after this component, so its first frame (Start) tries again.
void ButtonClickSound::Awake() {
    Hook();
}
void ButtonClickSound::Start() {
    Hook();
}

void ButtonClickSound::OnDestroy() {
    if (Engine::Button* button = _button.Get()) button->OnClick().Unsubscribe(_token);
    _button.Reset();
}

} // namespace Velvetine::Audio
