/*
 * Gives the engine the media module's function table, either from a linked-in entry point or from
 * a shared object opened on the first Load. In the second case Load asks gModule, which takes its
 * candidate paths from Places and has Module look up and call the entry point.
 */
#include <cstdio>
#include <string>
#include <vector>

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
#include "engine/core/SharedLibrary.h"

namespace Engine::Media {
namespace {
constexpr const char* ModuleName = "libplushko_media.so";

// Beside the program (a build tree), else <prefix>/lib/<name>/ of an installed <prefix>/games/<name>
// or <prefix>/bin/<name>.
std::vector<std::string> Places() {
    std::vector<std::string> places;
    const std::string& self = Application::ProgramPath();
    // The slash must not be the first character, as the next search starts one before it. From
    // /opt/games/demo the places are /opt/games/libplushko_media.so and
    // /opt/lib/demo/libplushko_media.so.
    if (const size_t slash = self.rfind('/'); slash != std::string::npos && slash > 0) {
        const size_t prefix = self.rfind('/', slash - 1);
        char path[4096];
        std::snprintf(path, sizeof path, "%.*s/%s", static_cast<int>(slash), self.c_str(), ModuleName);
        places.emplace_back(path);
        std::snprintf(path, sizeof path, "%.*s/lib/%s/%s", static_cast<int>(prefix), self.c_str(),
                      self.c_str() + slash + 1, ModuleName);
        places.emplace_back(path);
    }
    return places;
}

struct Module {
    const Api* api = nullptr;

    bool BindAll(void* handle) {
        EntryFunction entry = nullptr;
        // The entry point is called only once bound, and a null table from it makes the binding
        // fail too.
        api = SharedLibrary::Bind(handle, entry, EntryPoint) ? entry() : nullptr;
        return api != nullptr;
    }
};

SharedLibrary::OnFirstUse<Module> gModule(&Places, "media");
} // namespace

const Api* Load(std::string* error) {
    const Module* module = gModule.Get();
    if (!module && error) *error = gModule.Error();
    return module ? module->api : nullptr;
}

} // namespace Engine::Media
#endif
