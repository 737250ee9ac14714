/*
 * Reads whole files under a size limit, replaces files through a temporary one, and moves damaged
 * files to a free name. A write goes in a fixed order: new data flushed under a temporary name,
 * the current file kept as backup if one is asked for, the rename over the target, then a flush of
 * the folder. PersistentStorage::Changed is called only after a write or a set-aside has
 * succeeded, so that the browser build knows there is something to copy. Failures are returned
 * with a text naming the path.
 */
#include "engine/save/SaveIo.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Clock.h"
#include "engine/save/PersistentStorage.h"
#include "engine/save/SaveFile.h"

namespace Engine::SaveIo {
namespace fs = std::filesystem;
namespace {

std::string Named(const fs::path& path) {
    std::string text(1, '\'');
    text.append(path.native()).push_back('\'');
    return text;
}

// Reads errno, so it has to run straight after the failed call, before a close or unlink can
// change it.
std::string Errno(std::string_view what, const fs::path& path) {
    return std::string(what) + " " + Named(path) + ": " + std::strerror(errno);
}

// One write may take only part of the data or be interrupted by a signal, so the loop resumes from
// the bytes already written.
bool WriteAll(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A new or renamed entry belongs to the folder, not the file, so flushing the file alone may not
// keep its name through a power loss. This is best effort: errors are not reported.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A new file with exactly `data`, flushed to the device; fails if the name is taken.
bool CreateDurable(const fs::path& path, std::string_view data, std::string& error,
                   bool* nameTaken = nullptr) {
    // O_EXCL makes creation fail when the name exists, even as a dangling link, so nothing already
    // there is opened or cut short.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (nameTaken) *nameTaken = errno == EEXIST;
        error = Errno("cannot create", path);
        return false;
    }
    bool ok = WriteAll(fd, data);
    if (!ok) error = Errno("cannot write", path);
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = Errno("cannot flush", path);
    }
    // The descriptor is closed whatever happened before, but a close error is reported only if no
    // earlier one was, so the first cause survives.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = Errno("cannot close", path);
    }
    // Removing the name is right only because O_EXCL proved that this call created the file.
    if (!ok) ::unlink(path.c_str());
    return ok;
}

// Errors meaning that a hard link cannot be made here although a rename may still work. Others,
// such as a missing file, are left for the caller to treat as real failures.
bool LinkUnsupported(int err) {
    return err == EPERM || err == ENOTSUP || err == EOPNOTSUPP || err == EMLINK || err == EXDEV;
}

// Resolves to one second, so two files set aside within the same second get the same stamp;
// SetAside tells them apart with a number.
std::string UtcStamp() {
    std::time_t t = std::chrono::system_clock::to_time_t(Clock::UtcNow());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
    return buffer;
}
} // namespace

ReadStatus ReadAll(const fs::path& path, std::string& out, std::string& error, size_t maxBytes) {
    // Non-blocking open: a FIFO in place of the file must not stall start-up.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Only a name that does not exist counts as missing. A file that is there but cannot be
        // opened must not look absent, or a caller would take it for a first start.
        if (errno == ENOENT) return ReadStatus::Missing;
        error = Errno("cannot open", path);
        return ReadStatus::Failed;
    }
    struct stat st {};
    // Asks the open descriptor rather than the path, so the file checked is the one that is read
    // even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::string text(1, '\'');
        text.append(path.native()).append("' is not a regular file");
        error = std::move(text);
        ::close(fd);
        return ReadStatus::NotRegular;
    }
    auto tooLarge = [&] {
        error = Named(path) + " is larger than " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        out.clear();
        return ReadStatus::TooLarge;
    };
    // Refuses by the reported size before reserving memory for it.
    if (static_cast<uint64_t>(st.st_size) > maxBytes) return tooLarge();
    out.clear();
    out.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Errno("cannot read", path);
            ::close(fd);
            // The output may hold the part read so far, so it is meaningful only with Ok.
            return ReadStatus::Failed;
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (out.size() + static_cast<size_t>(n) > maxBytes) return tooLarge();
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadStatus::Ok;
}

namespace {
// Temporary files of `target` that no writer is still busy with: the fixed name of older builds,
// and names of this scheme untouched for a minute (a write holds its file for milliseconds).
void RemoveStaleTemporaries(const fs::path& target) {
    const std::string prefix = target.filename().native() + SaveFile::TempSuffix;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().native();
        if (name.rfind(prefix, 0) != 0) continue;
        const bool legacy = name.size() == prefix.size();
        // For a target a.json, "a.json.tmp" is the fixed name and goes at any age,
        // "a.json.tmp-12-0" belongs to the current scheme, and "a.json.tmpl" is someone else's
        // file and is skipped.
        if (!legacy && name[prefix.size()] != '-') continue;
        std::error_code timeError;
        const auto modified = fs::symlink_status(it->path(), timeError).type() == fs::file_type::symlink
                                  ? fs::file_time_type::min()
                                  : fs::last_write_time(it->path(), timeError);
        if (legacy || timeError || now - modified > std::chrono::minutes(1)) ::unlink(it->path().c_str());
    }
}

// A name no other writer uses: two games or two devices may write the same file at once.
bool CreateTemporary(const fs::path& target, std::string_view data, fs::path& temp, std::string& error) {
    static std::atomic<uint64_t> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target;
        // The process id separates processes and the counter separates calls within one. Another
        // device can still have the same id; exclusive creation catches that, and the next attempt
        // takes a new counter value.
        temp += std::string(SaveFile::TempSuffix) + "-" + std::to_string(::getpid()) + "-" +
                std::to_string(counter.fetch_add(1));
        bool taken = false;
        if (CreateDurable(temp, data, error, &taken)) return true;
        // Any failure other than a taken name, such as a full disk, would not be cured by another
        // name.
        if (!taken) return false;
    }
    return false;
}
} // namespace

bool WriteAtomically(const fs::path& target, std::string_view data, const fs::path& backup,
                     std::string& error) {
    RemoveStaleTemporaries(target);
    fs::path temp;
    if (!CreateTemporary(target, data, temp, error)) return false;

    struct stat st {};
    // No backup is made on the first write, when there is no target yet, or for callers that pass
    // an empty path, as JsonReader::WriteFile does. lstat looks at the name itself, so a symbolic
    // link is not taken for the current file.
    if (!backup.empty() && ::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        // The current file is a good one (only complete files are ever renamed into place), so it
        // becomes the backup. A hard link keeps `target` present throughout.
        if (::unlink(backup.c_str()) != 0 && errno != ENOENT) {
            // An old backup that cannot be removed stays; the new file is still written.
        } else if (::link(target.c_str(), backup.c_str()) != 0 && LinkUnsupported(errno)) {
            ::rename(target.c_str(), backup.c_str());
        }
    }
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system and swaps the name in a single step.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = Errno("cannot rename the new file over", target);
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(target.parent_path());
    PersistentStorage::Changed();
    return true;
}

// With `move` the file itself gets the new name and `content` is ignored; without it `content` is
// written under the new name and `file` stays where it is.
std::optional<fs::path> SetAside(const fs::path& file, std::string_view content, bool move,
                                 std::string& error) {
    const std::string stamp = UtcStamp();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string name = file.native();
        name.append(SaveFile::DamagedInfix).append(stamp);
        // The stamp is taken once, so attempts differ only in their ending: the bare stamp first,
        // then "-1", "-2" and so on.
        if (attempt) name.append("-").append(std::to_string(attempt));
        const fs::path aside = name;
        if (!move) {
            bool taken = false;
            if (CreateDurable(aside, content, error, &taken)) {
                SyncFolder(file.parent_path());
                PersistentStorage::Changed();
                return aside;
            }
            if (taken) continue;
            return std::nullopt;
        }
        // A link fails when the new name exists, whereas a rename would silently replace it.
        // Linking and then unlinking the old name therefore moves the file without losing one set
        // aside earlier.
        if (::link(file.c_str(), aside.c_str()) == 0) {
            ::unlink(file.c_str());
            SyncFolder(file.parent_path());
            PersistentStorage::Changed();
            return aside;
        }
        if (errno == EEXIST) continue;
        if (LinkUnsupported(errno)) {
            std::error_code ec;
            // Without hard links only rename is left, and it overwrites, so a name already in use
            // is passed over first.
            if (fs::exists(aside, ec)) continue;
            if (::rename(file.c_str(), aside.c_str()) == 0) {
                SyncFolder(file.parent_path());
                PersistentStorage::Changed();
                return aside;
            }
        }
        error = Errno("cannot set aside", file);
        return std::nullopt;
    }
    // Reached only when every attempt found its name taken.
    error = "no free name to set aside '" + file.string() + "'";
    return std::nullopt;
}

} // namespace Engine::SaveIo
