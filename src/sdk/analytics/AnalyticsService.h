#pragma once
// Stand-ins for the two analytics back ends. Each writes what it receives to its own JSON Lines
// file in the data folder, one object a line:
//   {"time":"…Z","event":"name","parameters":{"key":"text",…}}
//   {"time":"…Z","user_property":"name","value":"text"}      (analytics service only)
// Lines are queued on the main thread and written in batches by a writer thread; `Flush` (pause,
// quit) waits for them. Files are capped with one rotation (see JsonLinesLog).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace Sdk::Analytics {

struct Parameter {
    std::string_view name;
    std::string_view value;
};

class AnalyticsService {
public:
    static constexpr const char* FileName = "analytics_service.jsonl";

    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, std::span<const Parameter> parameters);
    static void SetUserProperty(std::string_view name, std::string_view value);

    static void Flush();
    static void SetCapBytes(size_t cap);
    static std::string FilePath();
    static uint64_t EventsLogged();
    static uint64_t UserPropertiesSet();
};

// The engine's own analytics: custom events with an optional map of values.
class EngineAnalytics {
public:
    static constexpr const char* FileName = "engine_analytics.jsonl";

    static void CustomEvent(std::string_view name);
    static void CustomEvent(std::string_view name, std::span<const Parameter> data);

    static void Flush();
    static void SetCapBytes(size_t cap);
    static std::string FilePath();
    static uint64_t EventsLogged();
};

// Builds one event line; shared with the attribution stand-in.
std::string EventLine(std::string_view name, std::span<const Parameter> parameters);

} // namespace Sdk::Analytics
