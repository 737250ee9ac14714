#include "engine/save/PersistentStorage.h"

namespace Engine::PersistentStorage {

// The desktop's files are durable once written.
void Changed() {}
void FlushChanged() {}
bool HasChanges() {
    return false;
}

} // namespace Engine::PersistentStorage
