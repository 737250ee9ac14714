#include "engine/save/PersistentStorage.h"

#include <emscripten.h>

namespace Engine::PersistentStorage {
namespace {
bool gChanged = false;
} // namespace

void Changed() {
    gChanged = true;
}

void FlushChanged() {
    if (!gChanged) return;
    gChanged = false;
    // The page coalesces flushes (one copy in flight, one more queued) and reports storage that
    // refuses or is full.
    EM_ASM({
        if (Module.plushkoFlushStorage) Module.plushkoFlushStorage();
    });
}

bool HasChanges() {
    return gChanged;
}

} // namespace Engine::PersistentStorage
