/*
 * Wraps dlopen and dlsym for libraries loaded at run time; in a browser build both functions just
 * give null.
 */
#include "engine/core/SharedLibrary.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace Engine::SharedLibrary {

void* Open(const char* name, const char* what, std::string& error) {
#ifdef __EMSCRIPTEN__
    error = std::string("the ") + what + " library cannot be loaded in the browser: " + name;
    return nullptr;
#else
    // RTLD_NOW resolves the library's undefined symbols here, so an incomplete one fails at open
    // rather than at a later call.
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = std::string("the ") + what + " library cannot be loaded: " + (why ? why : name);
    }
    return handle;
#endif
}

void* Find(void* handle, const char* symbol) {
#ifdef __EMSCRIPTEN__
    static_cast<void>(handle);
    static_cast<void>(symbol);
    return nullptr;
#else
    return handle ? dlsym(handle, symbol) : nullptr;
#endif
}

} // namespace Engine::SharedLibrary
