#include <cstdio>
#include <filesystem>
#include <mutex>

#include "engine/core/Application.h"
#include "engine/media/MediaBackend.h"

#ifdef PLUSHKO_MEDIA_STATIC
extern "C" const Engine::Media::Api* PlushkoMediaApi();

namespace Engine::Media {
// Linked in (a browser build): nothing to load.
const Api* Load(std::string*) {
    return PlushkoMediaApi();
}
} // namespace Engine::Media
#else
#include <dlfcn.h>

namespace Engine::Media {
namespace {
constexpr const char* ModuleName = "libplushko_media.so";

struct Loaded {
    const Api* api = nullptr;
    std::string error;
};

Loaded LoadModule() {
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates;
    // Beside the program (a build tree), else <prefix>/lib/<name>/ of an installed <prefix>/games/<name>
    // or <prefix>/bin/<name>.
    std::error_code ec;
    const std::string& self = Application::ProgramPath();
    if (const size_t slash = self.rfind('/'); slash != std::string::npos && slash > 0) {
        const size_t prefix = self.rfind('/', slash - 1);
        char path[4096];
        std::snprintf(path, sizeof path, "%.*s/%s", static_cast<int>(slash), self.c_str(), ModuleName);
        candidates.emplace_back(path);
        std::snprintf(path, sizeof path, "%.*s/lib/%s/%s", static_cast<int>(prefix), self.c_str(),
                      self.c_str() + slash + 1, ModuleName);
        candidates.emplace_back(path);
    }
    std::string reasons;
    for (const fs::path& path : candidates) {
        if (!fs::exists(path, ec)) continue;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            reasons += std::string(reasons.empty() ? "" : "; ") + (why ? why : path.string());
            continue;
        }
        auto entry = reinterpret_cast<EntryFunction>(dlsym(handle, EntryPoint));
        if (const Api* api = entry ? entry() : nullptr) return {api, {}};
        reasons += std::string(reasons.empty() ? "" : "; ") + path.string() + " has no entry point";
        dlclose(handle);
    }
    return {nullptr, "the media module " + std::string(ModuleName) + " cannot be loaded" +
                         (reasons.empty() ? "" : ": " + reasons)};
}
} // namespace

const Api* Load(std::string* error) {
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = LoadModule(); });
    if (!loaded.api && error) *error = loaded.error;
    return loaded.api;
}

} // namespace Engine::Media
#endif
