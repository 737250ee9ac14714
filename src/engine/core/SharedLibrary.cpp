/*
 * Opens the first library in a list that both loads and binds completely, and gathers the reason
 * for each failure on the way. In the browser build opening and lookup yield null.
 */
#include "engine/core/SharedLibrary.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace Engine::SharedLibrary {
namespace {
// The handle, or null with the loader's reason.
void* OpenHandle(const char* name, std::string& why) {
#ifdef __EMSCRIPTEN__
    why = std::string("not in the browser: ") + name;
    return nullptr;
#else
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Reading dlerror also clears it, so the text is fetched once and kept.
        const char* error = dlerror();
        why = error ? error : name;
    }
    return handle;
#endif
}
} // namespace

void* Find(void* handle, const char* symbol) {
#ifdef __EMSCRIPTEN__
    static_cast<void>(handle);
    static_cast<void>(symbol);
    return nullptr;
#else
    // Some loaders take a null handle as a search of the whole process, hence the check.
    return handle ? dlsym(handle, symbol) : nullptr;
#endif
}

void* OpenFirst(const std::vector<std::string>& paths, const char* what,
                bool (*bind)(void* handle, void* table), void* table, std::string& error) {
    std::string reasons;
    for (const std::string& path : paths) {
        std::string why;
        void* handle = OpenHandle(path.c_str(), why);
        // A failed bind may leave the table partly filled, so callers should use it only when a
        // handle comes back.
        if (handle && bind(handle, table)) {
            error.clear();
            return handle;
        }
        if (handle) {
#ifndef __EMSCRIPTEN__
            dlclose(handle);
#endif
            why = path + " lacks an entry point it needs";
        }
        reasons += (reasons.empty() ? "" : "; ") + why;
    }
    error = std::string("the ") + what + " library cannot be loaded: " +
            (reasons.empty() ? std::string("there is no place to look for it") : reasons);
    return nullptr;
}

} // namespace Engine::SharedLibrary
