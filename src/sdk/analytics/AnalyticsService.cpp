/*
 * Turns each event or user property into a finished JSON line and queues it on one of two logs,
 * one for each analytics class. Both logs and the counters sit in a single shared state object,
 * and the static methods only forward to it. The counters go up when a line is queued, so they say
 * nothing about whether it has reached the disk. EventLine touches none of that state, which lets
 * other code build the same line for a log of its own.
 */
#include "sdk/analytics/AnalyticsService.h"

#include "engine/core/Application.h"
#include "sdk/analytics/JsonLinesLog.h"

namespace Sdk::Analytics {
namespace {

struct Backends {
    JsonLinesSlot service{AnalyticsService::FileName, "AnalyticsService"};
    JsonLinesSlot engine{EngineAnalytics::FileName, "EngineAnalytics"};
    uint64_t serviceEvents = 0;
    uint64_t userProperties = 0;
    uint64_t engineEvents = 0;
};

Backends& B() {
    static Backends backends;
    return backends;
}

// Closing a slot destroys its log, which first writes what is still queued. The next event then
// opens a new log in the data folder of that moment.
Engine::ProcessReset gReset([] {
    B().service.Close();
    B().engine.Close();
    B().serviceEvents = B().userProperties = B().engineEvents = 0;
});

// Only a reserve hint. The fixed text, the quoted time and the quotes round the name come to 62
// characters, and a parameter adds 6 for its quotes, colon and comma. Escaped characters can make
// the line longer, and the string then simply grows.
size_t EstimatedSize(std::string_view name, std::span<const Parameter> parameters) {
    size_t size = 64 + name.size();
    for (const auto& p : parameters)
        size += 8 + p.name.size() + p.value.size();
    return size;
}

} // namespace

std::string EventLine(std::string_view name, std::span<const Parameter> parameters) {
    std::string line;
    line.reserve(EstimatedSize(name, parameters));
    line += "{\"time\":";
    AppendJsonTime(line);
    line += ",\"event\":";
    AppendJsonString(line, name);
    line += ",\"parameters\":{";
    bool first = true;
    for (const auto& p : parameters) {
        if (!first) line.push_back(',');
        first = false;
        AppendJsonString(line, p.name);
        line.push_back(':');
        AppendJsonString(line, p.value);
    }
    line += "}}";
    return line;
}

void AnalyticsService::LogEvent(std::string_view name) {
    LogEvent(name, {});
}

void AnalyticsService::LogEvent(std::string_view name, std::span<const Parameter> parameters) {
    B().service.Get().Append(EventLine(name, parameters));
    ++B().serviceEvents;
}

void AnalyticsService::SetUserProperty(std::string_view name, std::string_view value) {
    std::string line;
    line.reserve(64 + name.size() + value.size());
    line += "{\"time\":";
    AppendJsonTime(line);
    line += ",\"user_property\":";
    AppendJsonString(line, name);
    line += ",\"value\":";
    AppendJsonString(line, value);
    line += "}";
    B().service.Get().Append(std::move(line));
    ++B().userProperties;
}

void AnalyticsService::Flush() {
    B().service.Flush();
}
void AnalyticsService::SetCapBytes(size_t cap) {
    B().service.SetCapBytes(cap);
}
std::string AnalyticsService::FilePath() {
    return B().service.FilePath();
}
uint64_t AnalyticsService::EventsLogged() {
    return B().serviceEvents;
}
uint64_t AnalyticsService::UserPropertiesSet() {
    return B().userProperties;
}

void EngineAnalytics::CustomEvent(std::string_view name) {
    CustomEvent(name, {});
}
void EngineAnalytics::CustomEvent(std::string_view name, std::span<const Parameter> data) {
    B().engine.Get().Append(EventLine(name, data));
    ++B().engineEvents;
}
void EngineAnalytics::Flush() {
    B().engine.Flush();
}
void EngineAnalytics::SetCapBytes(size_t cap) {
    B().engine.SetCapBytes(cap);
}
std::string EngineAnalytics::FilePath() {
    return B().engine.FilePath();
}
uint64_t EngineAnalytics::EventsLogged() {
    return B().engineEvents;
}

} // namespace Sdk::Analytics
