/*
 * Turns a folder under the assets root into a list of audio clips and remembers the result in the
 * current runtime's state. The first request for a folder lists, sorts and decodes its sound
 * files; later ones are answered from the map until it is cleared.
 */
#include "engine/audio/Resources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine::Resources {
namespace {
namespace fs = std::filesystem;

// The clips the runtime has loaded, by folder.
struct LoadedClips : RuntimeState {
    std::map<std::string, std::vector<std::shared_ptr<AudioClip>>> byFolder;
};
std::map<std::string, std::vector<std::shared_ptr<AudioClip>>>& Cache() {
    return Runtime::State<LoadedClips>().byFolder;
}

std::string Extension(const fs::path& path) {
    std::string ext = path.extension().string();
    // Taking the character as unsigned matters, since tolower is undefined for negative values,
    // which bytes of non-ASCII names can be.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}
bool IsSoundFile(const fs::path& path) {
    const std::string ext = Extension(path);
    return ext == ".wav" || ext == ".opus" || ext == ".ogg";
}
} // namespace

std::vector<std::shared_ptr<AudioClip>> LoadAllClips(const std::string& folder) {
    const fs::path dir = fs::path(Application::AssetsPath()) / folder;
    // Normalising lets "Sounds/./Music" and "Sounds/Music" share one entry. The assets root is
    // part of the key, so changing it leads to other entries.
    const std::string key = dir.lexically_normal().string();
    if (auto it = Cache().find(key); it != Cache().end()) return it->second;

    std::vector<fs::path> files;
    std::error_code ec;
    if (fs::is_directory(dir, ec)) {
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec) && IsSoundFile(it->path())) files.push_back(it->path());
    }
    // Directory iteration has no specified order, so sorting makes the result repeatable.
    std::sort(files.begin(), files.end());

    std::vector<std::shared_ptr<AudioClip>> clips;
    clips.reserve(files.size());
    for (const fs::path& file : files) {
        std::string error;
        auto clip = Extension(file) == ".wav" ? AudioClip::LoadWav(file.string(), &error)
                                              : AudioClip::LoadCompressed(file.string(), &error);
        if (clip)
            clips.push_back(std::move(clip));
        else
            Debug::LogError("Resources: skipped sound '" + (fs::path(folder) / file.filename()).string() +
                            "': " + error);
    }
    // An empty result is kept too, so a folder that appears later is not noticed until
    // UnloadAllClips.
    Cache()[key] = clips;
    return clips;
}

void UnloadAllClips() {
    Cache().clear();
}

} // namespace Engine::Resources
