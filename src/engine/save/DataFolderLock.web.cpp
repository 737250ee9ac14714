#include "engine/save/DataFolderLock.h"

// The browser's data folder belongs to the page (one tab's memory copy of its storage); there is no
// other process to keep out.
namespace Engine::DataFolderLock {
namespace {
std::string gFolder;
} // namespace

Result Acquire(const std::string& dir, std::string&) {
    gFolder = dir;
    return Result::Held;
}

void Release() {
    gFolder.clear();
}

const std::string& HeldFolder() {
    return gFolder;
}

} // namespace Engine::DataFolderLock
