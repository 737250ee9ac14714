/*
 * Passes the game's sound requests to the audio controller; effects go to the FX group at volume
 * 1, while music keeps the caller's volume and looping.
 */
#include "core/GameSounds.h"

#include "audio/AudioController.h"

namespace Plushko {
using Velvetine::Audio::AudioController;

void GameSounds::Initialize() {
    AudioController::Initialize();
}

void GameSounds::PlayFx(std::string_view name) {
    AudioController::PlaySound(name, Velvetine::Audio::StreamGroup::FX, 1, false);
}

void GameSounds::PlayMusic(std::string_view name, float volume, bool loop) {
    AudioController::PlayMusic(name, volume, loop);
}

} // namespace Plushko
