#pragma once
// Loading packaged assets by folder, relative to the assets root (Application::AssetsPath()).
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Engine::Resources {

// Every WAV, Ogg or Opus clip directly inside `folder` (for example "Sounds/" or
// "Sounds/MultiLanguage/English/"), in file-name order, each named after its file without the extension.
// Subfolders are not listed. A file that is not a readable sound is skipped with one logged error naming it;
// a missing folder gives no clips. Loaded clips are kept by the runtime, so asking again gives the same
// clips without reading the disk. Main thread only.
std::vector<std::shared_ptr<AudioClip>> LoadAllClips(const std::string& folder);

// Forgets the kept clips (sounds still playing keep theirs).
void UnloadAllClips();

} // namespace Engine::Resources
