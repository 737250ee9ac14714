#pragma once
// An append-only JSON Lines file in the data folder, written off the frame: the main thread only
// queues finished lines; a writer thread appends them in batches (where there are no threads, the
// caller's thread writes each full batch and every flush). Each file is capped in size with
// one rotation (<name> -> <name>.1), so the two together never exceed twice the cap.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Sdk {

class JsonLinesLog {
public:
    static constexpr size_t DefaultCapBytes = 2 * 1024 * 1024;
    // Lines queued while the folder cannot be written; the oldest go first beyond this.
    static constexpr size_t MaxPendingLines = 20000;

    // `path` is fixed for the log's life (a test's next data folder gets a new log). `owner`
    // prefixes the one error line an unwritable folder gives.
    JsonLinesLog(std::string path, std::string owner, size_t capBytes = DefaultCapBytes);
    ~JsonLinesLog();
    JsonLinesLog(const JsonLinesLog&) = delete;
    JsonLinesLog& operator=(const JsonLinesLog&) = delete;

    // Takes a finished line without its newline. Cheap: a lock and a move.
    void Append(std::string line);
    // Writes everything queued before returning (pause, quit, tests).
    void Flush();
    void SetCapBytes(size_t cap);
    size_t CapBytes() const;
    const std::string& FilePath() const { return _path; }
    uint64_t LinesAppended() const;
    // Logs the last write failure once, on the caller's (main) thread.
    void ReportErrors();

private:
    void Run();
    // Without a writer thread: writes what is queued now, on the caller's thread.
    void WriteQueued();
    bool WriteBatch(std::vector<std::string>& batch, std::string& error);
    // After a batch was written (or not): failed lines go back in front. Called with the lock held.
    void Settle(std::vector<std::string>& batch, bool ok, const std::string& error);

    const std::string _path;
    const std::string _owner;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _drained;
    std::vector<std::string> _pending;
    size_t _cap;
    uint64_t _appended = 0;
    uint64_t _requested = 0; // flush generation asked for
    uint64_t _done = 0;      // flush generation completed
    bool _stop = false;
    bool _failing = false;
    std::string _error;
    bool _errorReported = false;
    std::thread _thread;
};

// Appends `text` as a JSON string literal (quotes included) to `out`.
void AppendJsonString(std::string& out, std::string_view text);
// Appends the game clock's "now" as "YYYY-MM-DDTHH:MM:SS.mmmZ" (quoted).
void AppendJsonTime(std::string& out);

} // namespace Sdk

namespace Sdk {

// One back end's log, made on first use in the data folder of that moment and closed (flushed) by
// a process reset, so an in-process restart on another folder starts a new file there.
class JsonLinesSlot {
public:
    JsonLinesSlot(const char* fileName, const char* owner);
    JsonLinesLog& Get();
    bool Exists() const { return _log != nullptr; }
    void Flush();
    void Close();
    // Applies to the open log and to the next one.
    void SetCapBytes(size_t cap);
    std::string FilePath() const;

private:
    const char* _fileName;
    const char* _owner;
    size_t _cap = JsonLinesLog::DefaultCapBytes;
    std::unique_ptr<JsonLinesLog> _log;
};

} // namespace Sdk
