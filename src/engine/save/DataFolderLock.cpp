#include "engine/save/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Application.h"

namespace Engine::DataFolderLock {
namespace {
// The lock is the process's, not a runtime's: the driver takes it before any runtime starts and a
// second copy must be kept out for as long as this one lives. A test that restarts the program in
// process lets it go, as the end of the process would.
int gFd = -1;
std::string gFolder;
ProcessReset gReset([] { Release(); });

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// The holder's process id as it wrote it; empty when the file says nothing usable.
std::string HolderOf(int fd) {
    char buffer[32] = {};
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return {};
    std::string text(buffer, static_cast<size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
    return text;
}
} // namespace

Result Acquire(const std::string& dir, std::string& error) {
    if (gFd >= 0 && gFolder == dir) return Result::Held;
    Release();
    const std::string path = (std::filesystem::path(dir) / FileName).string();
    // Never blocks (a FIFO in its place) and never follows a link out of the folder.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open the lock file " + Quoted(path) + ": " +
                (errno == ELOOP ? std::string("it is a symbolic link") : std::string(std::strerror(errno)));
        return Result::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "the lock file " + Quoted(path) + " is not a regular file";
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        const std::string holder = HolderOf(fd);
        ::close(fd);
        if (why == EWOULDBLOCK) {
            error = "the data folder " + Quoted(dir) + " is in use by another copy of the game" +
                    (holder.empty() ? std::string() : " (process " + holder + ")");
            return Result::InUse;
        }
        error = "cannot lock the data folder " + Quoted(dir) + ": " + std::strerror(why);
        return Result::Failed;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // The lock holds all the same; only the message of a second copy loses the process id.
    }
    gFd = fd;
    gFolder = dir;
    return Result::Held;
}

void Release() {
    if (gFd < 0) return;
    // The id is left in the file: a reader only trusts it while the lock is held.
    ::close(gFd);
    gFd = -1;
    gFolder.clear();
}

const std::string& HeldFolder() {
    return gFolder;
}

} // namespace Engine::DataFolderLock
