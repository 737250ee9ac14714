/*
 * Turns log calls into entries and hands each one to every registered sink. The public calls
 * differ in the level and text they build and then meet in one private write function, which
 * copies the sink list under a lock and calls the sinks after releasing it. Sinks are shared
 * objects compared by identity, so the same pointer that was added must be given back to remove
 * one. The capturing sink has a lock of its own, since it may be written and queried from
 * different threads.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

#include "engine/core/Object.h"

namespace Engine {
namespace {
// Guards the sink list alone; the development flag below is read and written without it.
std::mutex gSinkMutex;
std::vector<std::shared_ptr<LogSink>>& Sinks() {
    // Built on first use, so code that logs during static initialisation finds a constructed list.
    static std::vector<std::shared_ptr<LogSink>> sinks;
    return sinks;
}
bool gDevelopmentBuild = false;

} // namespace

void ConsoleSink::Write(const LogEntry& entry) {
    if (entry.level == LogLevel::Info) {
        if (_verbose) std::fprintf(stdout, "%s\n", entry.text.c_str());
        return;
    }
    // A string_view need not end in a null character, which %s requires, hence the temporary
    // std::string; it lives until the call returns.
    std::fprintf(stderr, "[%s] %s\n", std::string(Debug::LevelName(entry.level)).c_str(), entry.text.c_str());
}

FileSink::FileSink(const std::string& path) {
    // Append mode keeps the lines of earlier runs. If opening fails the handle stays null and
    // writes are dropped.
    _file = std::fopen(path.c_str(), "a");
}
FileSink::~FileSink() {
    if (_file) std::fclose(_file);
}
void FileSink::Write(const LogEntry& entry) {
    if (!_file) return;
    std::fprintf(_file, "[%s] %s\n", std::string(Debug::LevelName(entry.level)).c_str(), entry.text.c_str());
    // Flushed after each entry, so lines already written are not lost in the stdio buffer if the
    // process dies.
    std::fflush(_file);
}

void CaptureSink::Write(const LogEntry& entry) {
    std::lock_guard lock(_mutex);
    _entries.push_back(entry);
}
std::vector<LogEntry> CaptureSink::Entries() const {
    std::lock_guard lock(_mutex);
    return _entries;
}
bool CaptureSink::Contains(std::string_view fragment) const {
    // Takes no lock here because Count takes it, and a std::mutex must not be locked twice by one
    // thread.
    return Count(fragment) > 0;
}
bool CaptureSink::Contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_entries.begin(), _entries.end(), [&](const LogEntry& e) {
        return e.level == level && e.text.find(fragment) != std::string::npos;
    });
}
size_t CaptureSink::Count(std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    return std::count_if(_entries.begin(), _entries.end(),
                         [&](const LogEntry& e) { return e.text.find(fragment) != std::string::npos; });
}
size_t CaptureSink::CountLevel(LogLevel level) const {
    std::lock_guard lock(_mutex);
    return std::count_if(_entries.begin(), _entries.end(),
                         [&](const LogEntry& e) { return e.level == level; });
}
void CaptureSink::Clear() {
    std::lock_guard lock(_mutex);
    _entries.clear();
}

void Debug::Write(LogLevel level, std::string_view text, const GameObject* context) {
    LogEntry entry{level, std::string(text), context ? context->Name() : std::string()};
    std::vector<std::shared_ptr<LogSink>> sinks;
    {
        std::lock_guard lock(gSinkMutex);
        // Working on a copy lets a sink log or change the sink list from its Write without
        // deadlocking. The copied pointers also keep a sink alive if it is removed meanwhile,
        // though it may still receive this entry.
        sinks = Sinks();
    }
    for (auto& sink : sinks)
        sink->Write(entry);
}

void Debug::Log(std::string_view text, const GameObject* context) {
    Write(LogLevel::Info, text, context);
}
void Debug::LogWarning(std::string_view text, const GameObject* context) {
    Write(LogLevel::Warning, text, context);
}
void Debug::LogError(std::string_view text, const GameObject* context) {
    Write(LogLevel::Error, text, context);
}
void Debug::LogException(const std::exception& e, std::string_view prefix) {
    std::string text(prefix);
    if (!text.empty()) text += " ";
    text += ShortTypeName(e) + " - " + e.what();
    Write(LogLevel::Exception, text, nullptr);
}
std::string Debug::ShortTypeName(const std::exception& e) {
    int status = 0;
    char* raw = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && raw) ? raw : typeid(e).name();
    // The demangled name is allocated with malloc, so it is released with free, which accepts the
    // null of a failed call.
    std::free(raw);
    // Keeps what follows the last "::", so "std::runtime_error" is logged as "runtime_error".
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}
void Debug::LogExceptionText(std::string_view text) {
    Write(LogLevel::Exception, text, nullptr);
}
void Debug::DevLog(std::string_view text) {
    if (gDevelopmentBuild) Write(LogLevel::Info, text, nullptr);
}
void Debug::SetDevelopmentBuild(bool on) {
    gDevelopmentBuild = on;
}
bool Debug::IsDevelopmentBuild() {
    return gDevelopmentBuild;
}

void Debug::AddSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(gSinkMutex);
    Sinks().push_back(std::move(sink));
}
void Debug::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(gSinkMutex);
    auto& s = Sinks();
    // Removes every registration of this pointer, even if it was added more than once.
    s.erase(std::remove(s.begin(), s.end(), sink), s.end());
}
void Debug::ClearSinks() {
    std::lock_guard lock(gSinkMutex);
    Sinks().clear();
}
std::string_view Debug::LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    case LogLevel::Exception:
        return "exception";
    }
    return "info";
}

ScopedLogCapture::ScopedLogCapture() : _sink(std::make_shared<CaptureSink>()) {
    // The sink joins those already installed, so they go on receiving entries during the scope.
    Debug::AddSink(_sink);
}
ScopedLogCapture::~ScopedLogCapture() {
    Debug::RemoveSink(_sink);
}

} // namespace Engine
