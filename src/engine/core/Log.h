#pragma once
// The engine's log: every subsystem writes here; sinks decide where lines go (console, file, tests).
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class GameObject;

enum class LogLevel { Info, Warning, Error, Exception };

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string text;
    std::string context; // name of the scene object attached to the entry, if any
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

class ConsoleSink : public LogSink {
public:
    // Info lines go to stdout only when verbose; warnings and errors always reach stderr.
    explicit ConsoleSink(bool verbose = true) : _verbose(verbose) {}
    void Write(const LogEntry& entry) override;

private:
    bool _verbose;
};

class FileSink : public LogSink {
public:
    explicit FileSink(const std::string& path);
    ~FileSink() override;
    void Write(const LogEntry& entry) override;
    bool IsOpen() const { return _file != nullptr; }

private:
    std::FILE* _file = nullptr;
};

// Keeps every entry in memory so a test can assert on what was logged.
class CaptureSink : public LogSink {
public:
    void Write(const LogEntry& entry) override;
    std::vector<LogEntry> Entries() const;
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    size_t Count(std::string_view fragment) const;
    size_t CountLevel(LogLevel level) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<LogEntry> _entries;
};

class Debug {
public:
    static void Log(std::string_view text, const GameObject* context = nullptr);
    static void LogWarning(std::string_view text, const GameObject* context = nullptr);
    static void LogError(std::string_view text, const GameObject* context = nullptr);
    // Writes "<prefix> <type> - <what>" at exception level.
    static void LogException(const std::exception& e, std::string_view prefix = {});
    static void LogExceptionText(std::string_view text);
    // The type name of `e` without namespaces, as a reader of the log expects it.
    static std::string ShortTypeName(const std::exception& e);
    // Lines that only a development build prints.
    static void DevLog(std::string_view text);
    static void SetDevelopmentBuild(bool on);
    static bool IsDevelopmentBuild();

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void ClearSinks();
    static std::string_view LevelName(LogLevel level);

private:
    static void Write(LogLevel level, std::string_view text, const GameObject* context);
};

// Installs a capturing sink for the lifetime of a test scope.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    CaptureSink& Sink() { return *_sink; }
    CaptureSink* operator->() { return _sink.get(); }

private:
    std::shared_ptr<CaptureSink> _sink;
};

} // namespace Engine
