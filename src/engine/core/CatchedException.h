#pragma once
// An exception caught by a framework, wrapped with the place it was caught at, and the one way to
// write such a catch to the exception log (every layer above logs its catches through it).
#include <exception>
#include <map>
#include <string>
#include <string_view>

namespace Engine {

class CatchedException : public std::exception {
public:
    CatchedException(std::string_view prefix, const std::exception& e);

    const char* what() const noexcept override { return _message.c_str(); }
    const std::string& Message() const { return _message; }
    // C++ exceptions carry no trace of their own; a wrapped CatchedException passes its trace on.
    const std::string& StackTrace() const { return _stackTrace; }
    const std::string& Source() const { return _source; }
    void SetSource(std::string source) { _source = std::move(source); }
    const std::map<std::string, std::string>& Data() const { return _data; }
    std::map<std::string, std::string>& Data() { return _data; }

    // The type name of `e` without namespaces, as a reader of the log expects it.
    static std::string ShortTypeName(const std::exception& e);

    // Writes a CatchedException(prefix, e) to the exception log.
    static void Log(const std::exception& e, std::string_view prefix);
    // The same for whatever is in flight; call it inside a catch block (non-standard exceptions too).
    static void LogCurrent(std::string_view prefix);

private:
    std::string _message;
    std::string _stackTrace;
    std::string _source;
    std::map<std::string, std::string> _data;
};

} // namespace Engine
