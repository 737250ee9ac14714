#pragma once
// Stand-in for a remote-configuration service: defaults registered by the app, a fetch of one JSON
// document (an object whose values are all strings) over HTTPS on a worker thread, and activation
// of what was fetched. Activated values are kept in the data folder, so a later run that cannot
// fetch serves them. Every operation may be called from any thread.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace Engine {
class WebRequest;
}

namespace Sdk {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Unknown, Error, Throttled };

struct ConfigInfo {
    LastFetchStatus Status = LastFetchStatus::Pending;
    FetchFailureReason FailureReason = FetchFailureReason::Unknown;
    // Why the last fetch failed, for people (never shown to players).
    std::string FailureDetail;
    bool FetchedOnce = false;
};

class RemoteConfigService {
public:
    static constexpr const char* ServiceName = "RemoteConfigService";
    static constexpr const char* FileName = "remote_config.json";
    static constexpr size_t MaxDocumentBytes = 1024 * 1024;
    static constexpr double DefaultTimeoutSeconds = 10;

    // Reads the values activated by an earlier run from the data folder.
    explicit RemoteConfigService(std::string address, double timeoutSeconds = DefaultTimeoutSeconds);
    // Stops a fetch still running; its continuation is not called then.
    ~RemoteConfigService();
    RemoteConfigService(const RemoteConfigService&) = delete;
    RemoteConfigService& operator=(const RemoteConfigService&) = delete;

    const std::string& Address() const { return _address; }

    void SetDefaults(const std::vector<std::pair<std::string, std::string>>& defaults);
    // Fetches on a worker thread unless the last successful fetch is younger than `cacheExpiration`
    // (zero always asks the server). `continuation` runs on the worker once the fetch has ended.
    // Refused (false) while another fetch runs.
    bool FetchAsync(std::chrono::seconds cacheExpiration, std::function<void()> continuation);
    bool IsFetching() const { return _running; }
    // Blocks until a running fetch has ended and its continuation has returned.
    void WaitForFetch();

    ConfigInfo Info() const;
    // Makes the last fetched document the values in force, and keeps them in the data folder.
    // False when nothing new was fetched.
    bool ActivateFetched();

    // The activated value of `key`, else its default, else nothing.
    std::optional<std::string> GetValue(std::string_view key) const;
    // Every key with its value in force (defaults overlaid with activated values).
    std::map<std::string, std::string> AllValues() const;

    // The one accepted shape: a JSON object of at most MaxDocumentBytes whose values are strings.
    static bool ParseDocument(std::string_view text, std::map<std::string, std::string>& values,
                              std::string& why);
    static std::string FilePath();

private:
    struct Outcome {
        bool ok = false;
        FetchFailureReason reason = FetchFailureReason::Unknown;
        std::string detail;
        std::map<std::string, std::string> values;
    };
    Outcome Download() const;
    // What a whole answer with `status` and `body` means for the fetch.
    static Outcome FromAnswer(long status, const std::string& body);
    // Without worker threads (the browser): the engine's asynchronous request, answered on the main
    // thread.
    void FetchOnMainThread(bool cached, bool networkOn, std::function<void()> continuation);
    void Finish(Outcome outcome);
    void LoadActivated();
    void SaveActivated(const std::map<std::string, std::string>& values) const;

    std::string _address;
    double _timeoutSeconds;
    mutable std::mutex _mutex;
    std::vector<std::pair<std::string, std::string>> _defaults;
    std::map<std::string, std::string> _activated;
    std::optional<std::map<std::string, std::string>> _fetched;
    ConfigInfo _info;
    std::optional<std::chrono::system_clock::time_point> _lastSuccess;

    std::thread _worker;
    std::shared_ptr<Engine::WebRequest> _request;
    std::atomic<bool> _running{false};
    std::atomic<bool> _cancel{false};
};

} // namespace Sdk
