/*
 * Records sessions and events as JSON lines and hands a deferred deep link to the first caller
 * that asks for it. The log, the link, the process counters and the single instance share one
 * state object, which a process reset clears. ParseQuery is separate from that state: it turns
 * query text into the map that SetDeferredDeepLink accepts. The link must be set before
 * RequestDeferredDeepLink, since a request that finds none drops its callback instead of keeping
 * it for later.
 */
#include "sdk/attribution/Attribution.h"

#include <memory>

#include "engine/core/Application.h"
#include "engine/save/Utf8.h"
#include "sdk/MainThread.h"
#include "sdk/analytics/AnalyticsService.h"
#include "sdk/analytics/JsonLinesLog.h"

namespace Sdk::Attribution {
namespace {

struct State {
    JsonLinesSlot log{AttributionSdk::FileName, "Attribution"};
    std::unique_ptr<AttributionSdk> instance;
    std::optional<DeepLinkData> deepLink;
    bool deepLinkDelivered = false;
    uint64_t events = 0;
    uint64_t sessions = 0;
};

State& S() {
    static State state;
    return state;
}

Engine::ProcessReset gReset([] {
    S().log.Close();
    // Pointers from GetInstance dangle after this, so callers must fetch the instance again
    // following a reset.
    S().instance.reset();
    S().deepLink.reset();
    S().deepLinkDelivered = false;
    S().events = S().sessions = 0;
});

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('\'');
    out.append(text);
    out.push_back('\'');
    return out;
}

// Decodes one key or value: "%41" gives 4 * 16 + 1 = 65, the letter A. An escape cut short, such
// as "%4" at the end, fails. UTF-8 is checked on the decoded bytes, since escapes can form any
// byte sequence.
bool Decode(std::string_view in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '+') {
            out.push_back(' ');
        } else if (in[i] == '%') {
            if (i + 2 >= in.size()) return false;
            const int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(in[i]);
        }
    }
    return Engine::IsValidUtf8(out);
}

} // namespace

AttributionSdk* AttributionSdk::GetInstance(const std::string& apiKey) {
    if (!S().instance) S().instance = std::make_unique<AttributionSdk>();
    // A later call with another key replaces the key of the same instance. The state keeps
    // ownership of the returned pointer.
    S().instance->_apiKey = apiKey;
    return S().instance.get();
}

void AttributionSdk::StartSession() {
    std::string line = "{\"time\":";
    AppendJsonTime(line);
    line += ",\"session_start\":true,\"api_key_set\":";
    line += _apiKey.empty() ? "false" : "true";
    line += "}";
    S().log.Get().Append(std::move(line));
    ++_sessions;
    ++S().sessions;
}

void AttributionSdk::RequestDeferredDeepLink(std::function<void(const DeepLinkData&)> callback) {
    if (!callback || !S().deepLink || S().deepLinkDelivered) return;
    // Marked when requested, not when the callback runs, so a second request made before then gets
    // nothing. The posted task carries its own copy of the link.
    S().deepLinkDelivered = true;
    DeepLinkData data = *S().deepLink;
    MainThread::Post([callback = std::move(callback), data = std::move(data)] { callback(data); });
}

void AttributionSdk::SendEvent(std::string_view name) {
    S().log.Get().Append(Analytics::EventLine(name, {}));
    ++S().events;
}

void AttributionSdk::SetDeferredDeepLink(std::optional<DeepLinkData> data) {
    S().deepLink = std::move(data);
    // Setting a link makes it deliverable again, even if an earlier one was already handed out.
    S().deepLinkDelivered = false;
}

std::optional<DeepLinkData> AttributionSdk::ParseQuery(std::string_view query, std::string& error) {
    if (query.empty()) {
        error = "the deep link is empty";
        return std::nullopt;
    }
    DeepLinkData data;
    size_t start = 0;
    // `<=` lets a trailing '&' be seen: in "a=1&" the second round starts at 4, the size, finds an
    // empty pair and rejects the text. "a=1" moves start to 4, past its size of 3, and ends.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        std::string_view pair = query.substr(start, end - start);
        // The first '=' splits the pair, so "a=b=c" gives the value "b=c", and "a=" is accepted
        // with an empty value.
        const size_t eq = pair.find('=');
        if (pair.empty() || eq == std::string_view::npos || eq == 0) {
            error = Quoted(pair) + " is not a key=value pair";
            return std::nullopt;
        }
        std::string key, value;
        if (!Decode(pair.substr(0, eq), key) || !Decode(pair.substr(eq + 1), value)) {
            error = Quoted(pair) + " has a bad %-escape or is not UTF-8 text";
            return std::nullopt;
        }
        // Keys are compared after decoding, so "a=1&%61=2" counts as a repeat.
        if (!data.emplace(std::move(key), std::move(value)).second) {
            error = "the key of " + Quoted(pair) + " appears twice";
            return std::nullopt;
        }
        start = end + 1;
    }
    return data;
}

void AttributionSdk::Flush() {
    S().log.Flush();
}
void AttributionSdk::SetCapBytes(size_t cap) {
    S().log.SetCapBytes(cap);
}
std::string AttributionSdk::FilePath() {
    return S().log.FilePath();
}
uint64_t AttributionSdk::EventsSent() {
    return S().events;
}
uint64_t AttributionSdk::SessionsStarted() {
    return S().sessions;
}

} // namespace Sdk::Attribution
