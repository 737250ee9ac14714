#pragma once
// Stand-in for the install-attribution SDK. It writes what it receives to
// "attribution.jsonl" in the data folder:
//   {"time":"…Z","session_start":true,"api_key_set":true|false}
//   {"time":"…Z","event":"name","parameters":{}}
// The API key itself is never written. The deferred deep link is the one a test or a tester gives
// with --deep-link; it is delivered once per run, on the frame after the first request.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Sdk::Attribution {

using DeepLinkData = std::map<std::string, std::string>;

class AttributionSdk {
public:
    static constexpr const char* FileName = "attribution.jsonl";
    // Our attribution service's short name; the analytics user properties of a deep link start
    // with it.
    static constexpr const char* ShortName = "tally";

    // The one instance of this process, keyed as the real SDK would be.
    static AttributionSdk* GetInstance(const std::string& apiKey);

    void StartSession();
    void RequestDeferredDeepLink(std::function<void(const DeepLinkData&)> callback);
    void SendEvent(std::string_view name);
    bool SessionStarted() const { return _sessions > 0; }

    // The deep link this run's install came from (--deep-link); nothing clears it.
    static void SetDeferredDeepLink(std::optional<DeepLinkData> data);
    // "key=value&key=value" with percent-escapes and '+' for space. Nothing, with `error` set,
    // for anything else: an empty text, a pair without '=', an empty key, a bad escape, a repeated
    // key or text that is not UTF-8.
    static std::optional<DeepLinkData> ParseQuery(std::string_view query, std::string& error);

    static void Flush();
    static void SetCapBytes(size_t cap);
    static std::string FilePath();
    static uint64_t EventsSent();
    static uint64_t SessionsStarted();

private:
    std::string _apiKey;
    uint64_t _sessions = 0;
};

} // namespace Sdk::Attribution
