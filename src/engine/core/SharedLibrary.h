#pragma once
// System libraries opened on first use, so a run that never needs one does not map it (and the
// libraries it pulls in) at start.
#include <string>

namespace Engine::SharedLibrary {

// The library's handle, or null with `error` saying why ("the <what> library cannot be loaded: ...").
void* Open(const char* name, const char* what, std::string& error);
// The address of one entry point, or null when the library lacks it.
void* Find(void* handle, const char* symbol);

template <typename Function> bool Bind(void* handle, Function& slot, const char* symbol) {
    slot = reinterpret_cast<Function>(Find(handle, symbol));
    return slot != nullptr;
}

} // namespace Engine::SharedLibrary
