#include "core/GameSounds.h"

#include <string>

#include "engine/core/Log.h"

namespace Plushko {

void GameSounds::Initialize() { Engine::Debug::Log("GameSounds: initialize"); }

void GameSounds::PlayFx(std::string_view name) { Engine::Debug::Log("GameSounds: play " + std::string(name)); }

void GameSounds::PlayMusic(std::string_view name, float volume, bool loop) {
    Engine::Debug::Log("GameSounds: music " + std::string(name) + " volume " + std::to_string(volume) +
                       (loop ? " looped" : ""));
}

} // namespace Plushko
