#include "engine/core/ExternalOpener.h"

#include <spawn.h>
#include <sys/types.h>

extern char** environ;

namespace Engine::ExternalOpener {

bool Open(const std::string& url) {
    // An argument vector, not a shell line: the link cannot become a command.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    return posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0;
}

} // namespace Engine::ExternalOpener
