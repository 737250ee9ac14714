#pragma once
// Remote tuning values over the remote-configuration service: the defaults are registered at start,
// one fetch per launch always asks the server, what arrives is activated, and `FetchComplete` is
// raised once, on the main thread, on the first frame after the fetch ended.
#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "services/BaseRemoteConfigProvider.h"

namespace Sdk {
class RemoteConfigService;
enum class LastFetchStatus;
enum class FetchFailureReason;
} // namespace Sdk

namespace VelvetineCore {

class RemoteConfigProvider : public BaseRemoteConfigProvider {
public:
    static constexpr const char* LogPrefix = "RemoteConfigurator: ";
    static constexpr const char* PendingText = "<color=red>LastFetchStatus.Pending</color>";
    static constexpr const char* ThrottledText =
        "Fetch failed <color=red>FetchFailureReason.Throttled</color>";
    static constexpr const char* ErrorText = "Fetch failed <color=red>FetchFailureReason.Error</color>";

    RemoteConfigProvider();
    ~RemoteConfigProvider() override;

    // Where the document is fetched from; set before Init.
    void SetAddress(std::string address) { _address = std::move(address); }
    const std::string& Address() const { return _address; }

    std::optional<std::string> GetParameter(const std::string& key) override;
    void Init() override;

    // For the run report: "success", "failure: throttled", "failure: error", "pending", or
    // "not started".
    std::string FetchStatusText() const;
    std::map<std::string, std::string> ValuesInForce() const;
    // The service, once Init has made it (tests wait on it).
    Sdk::RemoteConfigService* Service() const { return _service.get(); }

    void OnDestroy() override;

private:
    // Runs on the fetch's worker thread.
    void CompleteFetch(Sdk::RemoteConfigService& service);
    Engine::Coroutine FetchStatusMonitor();

    std::string _address;
    // Written by the fetch's continuation on its worker, read by the monitor on the main thread.
    std::atomic<bool> _fetchOperationFinished{false};
    std::unique_ptr<Sdk::RemoteConfigService> _service;
};

} // namespace VelvetineCore
