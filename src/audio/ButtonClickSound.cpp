#include "audio/ButtonClickSound.h"

#include "audio/AudioController.h"
#include "engine/ui/Button.h"

namespace Velvetine::Audio {

void ButtonClickSound::Play() {
    AudioController::PlaySound(ClickSound, StreamGroup::FX, 1, false);
}

void ButtonClickSound::OnPointerClick(const Engine::PointerEventData& /*data*/) {
    // A button that refuses the click stays silent, so a greyed-out button does not sound pressed.
    if (auto* button = GetComponent<Engine::Button>(); button && !button->IsInteractable()) return;
    Play();
}

} // namespace Velvetine::Audio
