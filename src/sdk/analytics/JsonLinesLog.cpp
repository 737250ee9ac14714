/*
 * Queues finished text lines under one mutex and appends them in batches to a size-capped file.
 * Append fills the queue; the writer thread in Run, or WriteQueued on the caller's thread where
 * there are no threads, swaps it out, writes it through WriteBatch with the mutex released, and
 * hands the outcome to Settle. Flush and the writer meet through two counters, one for flushes
 * asked for and one for flushes completed. Failures are only recorded on the writing side, and
 * ReportErrors logs them from the caller's side. JsonLinesSlot builds such a log on first use and
 * takes no lock itself, so calls on it must not overlap.
 */
#include "sdk/analytics/JsonLinesLog.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Compat.h"
#include "engine/core/Log.h"

namespace Sdk {
namespace {
constexpr auto BatchPeriod = std::chrono::milliseconds(500);
constexpr size_t BatchLines = 256;
} // namespace

JsonLinesLog::JsonLinesLog(std::string path, std::string owner, size_t capBytes)
    : _path(std::move(path)), _owner(std::move(owner)), _cap(capBytes) {
    _pending.reserve(BatchLines * 2);
    // Started in the body, when the mutex, conditions and flags that Run uses are all built.
    if (Engine::PlatformHasThreads) _thread = std::thread([this] { Run(); });
}

JsonLinesLog::~JsonLinesLog() {
    {
        std::lock_guard lock(_mutex);
        // Set under the mutex so that the writer cannot test its condition, miss the change and
        // then sleep through the notify.
        _stop = true;
    }
    _wake.notify_all();
    if (_thread.joinable())
        _thread.join();
    else
        WriteQueued();
}

void JsonLinesLog::Append(std::string line) {
    bool wake = false;
    bool report = false;
    {
        std::lock_guard lock(_mutex);
        // At the bound the oldest line makes room. It still counts in _appended, which tells lines
        // accepted, not lines written.
        if (_pending.size() >= MaxPendingLines) _pending.erase(_pending.begin());
        _pending.push_back(std::move(line));
        ++_appended;
        // Equality signals once, as the queue reaches 256 lines, instead of on every append beyond
        // that.
        wake = _pending.size() == BatchLines;
        report = _failing && !_errorReported;
    }
    if (wake && _thread.joinable())
        _wake.notify_one();
    else if (wake)
        WriteQueued();
    // Logged after the lock is released, since ReportErrors takes the same non-recursive mutex.
    if (report) ReportErrors();
}

void JsonLinesLog::Flush() {
    if (!_thread.joinable()) {
        WriteQueued();
        return;
    }
    std::unique_lock lock(_mutex);
    // Each flush takes its own number. If the writer is busy with an older batch, that batch
    // completes only the older number, so this call waits for the pass that takes its lines. A
    // failed pass completes the number too, so returning does not prove that the lines are on
    // disk.
    const uint64_t generation = ++_requested;
    _wake.notify_one();
    _drained.wait(lock, [&] { return _done >= generation || _stop; });
}

void JsonLinesLog::SetCapBytes(size_t cap) {
    std::lock_guard lock(_mutex);
    _cap = cap;
}

size_t JsonLinesLog::CapBytes() const {
    std::lock_guard lock(_mutex);
    return _cap;
}

uint64_t JsonLinesLog::LinesAppended() const {
    std::lock_guard lock(_mutex);
    return _appended;
}

void JsonLinesLog::ReportErrors() {
    std::string error;
    {
        std::lock_guard lock(_mutex);
        if (!_failing || _errorReported) return;
        // Marked in the same locked section as the test, so two callers cannot both log one
        // failure.
        _errorReported = true;
        error = _error;
    }
    Engine::Debug::LogError(_owner + ": cannot write " + _path + " (" + error +
                            "); events are kept in memory and written when the folder can be written again");
}

// Needs `batch` to hold only the lines not written; WriteBatch removes the written ones first.
void JsonLinesLog::Settle(std::vector<std::string>& batch, bool ok, const std::string& error) {
    if (!ok) {
        // Put what was not written back in front, within the bound.
        batch.insert(batch.end(), std::make_move_iterator(_pending.begin()),
                     std::make_move_iterator(_pending.end()));
        // The batch is older than the queue, so the excess is cut from its front: 256 failed lines
        // before 20000 queued ones make 20256, and the oldest 256 go.
        if (batch.size() > MaxPendingLines)
            batch.erase(batch.begin(), batch.begin() + (batch.size() - MaxPendingLines));
        _pending.swap(batch);
        // Only the step from working to failing allows a new report; repeated failures in a row
        // stay at one log line.
        if (!_failing) _errorReported = false;
        _failing = true;
        _error = error;
    } else if (_failing) {
        _failing = false;
    }
    batch.clear();
}

void JsonLinesLog::WriteQueued() {
    std::vector<std::string> batch;
    std::unique_lock lock(_mutex);
    batch.swap(_pending);
    // WriteBatch locks the mutex to read the cap, so holding it here would deadlock.
    lock.unlock();
    std::string error;
    const bool ok = batch.empty() || WriteBatch(batch, error);
    lock.lock();
    Settle(batch, ok, error);
    _done = _requested;
}

void JsonLinesLog::Run() {
    std::vector<std::string> batch;
    batch.reserve(BatchLines * 2);
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait_for(lock, BatchPeriod,
                       [&] { return _stop || _requested > _done || _pending.size() >= BatchLines; });
        // The flush number, the lines and the stop flag are taken under one lock, so the number
        // completed below covers just the flushes whose lines are in this batch. A stop that
        // arrives during the write is seen on the next pass, which takes the remaining lines
        // before the thread ends.
        const uint64_t generation = _requested;
        batch.swap(_pending);
        const bool stopping = _stop;
        lock.unlock();

        std::string error;
        const bool ok = batch.empty() || WriteBatch(batch, error);

        lock.lock();
        Settle(batch, ok, error);
        _done = generation;
        _drained.notify_all();
        if (stopping) return;
    }
}

namespace {
// Opens the log for appending without ever blocking (a FIFO in its place) or following a link out
// of the data folder; `size` is what it holds already.
std::FILE* OpenForAppend(const std::string& path, size_t& size, std::string& error) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == ELOOP)
            error = "it is a symbolic link, which is not written through";
        else if (errno == ENXIO)
            error = "it is not a regular file";
        else
            error = std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    // Opening can succeed on a FIFO that has a reader or on a device, so the type is checked on
    // the open descriptor, not on the path.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "it is not a regular file";
        ::close(fd);
        return nullptr;
    }
    size = static_cast<size_t>(st.st_size);
    std::FILE* file = ::fdopen(fd, "ab");
    if (!file) {
        // errno is read before close, which may overwrite it. Once fdopen succeeds, fclose closes
        // the descriptor as well.
        error = std::strerror(errno);
        ::close(fd);
    }
    return file;
}
} // namespace

bool JsonLinesLog::WriteBatch(std::vector<std::string>& batch, std::string& error) {
    size_t cap;
    {
        std::lock_guard lock(_mutex);
        cap = _cap;
    }
    const std::string& path = _path;
    size_t size = 0;
    std::FILE* file = OpenForAppend(path, size, error);
    if (!file) return false;
    size_t written = 0;
    for (; written < batch.size(); ++written) {
        const std::string& line = batch[written];
        // The 1 is the newline. With a cap of 100 and 90 bytes present, a 9-byte line fits exactly
        // and a 10-byte line rotates. An empty file takes a line of any length; otherwise one
        // longer than the cap would rotate again and again.
        if (size > 0 && size + line.size() + 1 > cap) {
            // One rotation: the previous file becomes <name>.1, replacing an older one.
            std::fclose(file);
            const std::string rotated = path + ".1";
            if (std::rename(path.c_str(), rotated.c_str()) != 0) {
                error = std::string("rotation failed: ") + std::strerror(errno);
                // Drops the lines already handed to the file, so that Settle queues only the rest
                // again.
                batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(written));
                return false;
            }
            file = OpenForAppend(path, size, error);
            if (!file) {
                batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(written));
                return false;
            }
            size = 0;
        }
        if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fputc('\n', file) == EOF) {
            error = std::strerror(errno);
            std::fclose(file);
            batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(written));
            return false;
        }
        size += line.size() + 1;
    }
    if (std::fclose(file) != 0) {
        error = std::strerror(errno);
        // After a failed close it is unknown which buffered lines reached the disk. With the batch
        // emptied, Settle puts none of them back, so none is written twice.
        batch.clear();
        return false;
    }
    return true;
}

void AppendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fall under the
    // control-character test; they are copied unchanged.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    out.push_back('"');
}

void AppendJsonTime(std::string& out) {
    using namespace std::chrono;
    const auto now = Engine::Clock::UtcNow();
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    long millis = static_cast<long>(ms % 1000);
    // Division truncates toward zero, so times before 1970 need a borrow: -1 ms gives second 0 and
    // -1 ms, corrected to second -1 and 999 ms.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "\"%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ\"", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    out += buffer;
}

} // namespace Sdk

namespace Sdk {

// Only the pointers are kept, so both texts must outlive the slot.
JsonLinesSlot::JsonLinesSlot(const char* fileName, const char* owner) : _fileName(fileName), _owner(owner) {}

std::string JsonLinesSlot::FilePath() const {
    // An open log keeps its path even if the data folder has changed since.
    if (_log) return _log->FilePath();
    return (std::filesystem::path(Engine::Application::PersistentDataPath()) / _fileName).string();
}

JsonLinesLog& JsonLinesSlot::Get() {
    // The reference stays valid until Close destroys the log.
    if (!_log) _log = std::make_unique<JsonLinesLog>(FilePath(), _owner, _cap);
    return *_log;
}

void JsonLinesSlot::Flush() {
    if (!_log) return;
    // Flush waits for the write attempt, so a failure of that very write can be reported next.
    _log->Flush();
    _log->ReportErrors();
}

void JsonLinesSlot::Close() {
    // The log's destructor makes a last attempt to write what is queued. The cap then returns to
    // the default, so a custom one must be set again for the next log.
    _log.reset();
    _cap = JsonLinesLog::DefaultCapBytes;
}

void JsonLinesSlot::SetCapBytes(size_t cap) {
    _cap = cap;
    if (_log) _log->SetCapBytes(cap);
}

} // namespace Sdk
