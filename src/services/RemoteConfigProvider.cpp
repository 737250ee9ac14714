#include "services/RemoteConfigProvider.h"

#include <chrono>
#include <exception>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "sdk/remoteconfig/RemoteConfigService.h"

namespace VelvetineCore {

RemoteConfigProvider::RemoteConfigProvider() = default;

RemoteConfigProvider::~RemoteConfigProvider() {
    // The worker's continuation writes into this object; it must end before the fields go.
    _service.reset();
}

void RemoteConfigProvider::OnDestroy() {
    _service.reset();
}

std::optional<std::string> RemoteConfigProvider::GetParameter(const std::string& key) {
    try {
        if (!_service) return BaseRemoteConfigProvider::GetParameter(key);
        return _service->GetValue(key);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string(LogPrefix) + "could not read \"" + key + "\": " + e.what(),
                                GetGameObject());
        return std::nullopt;
    }
}

void RemoteConfigProvider::Init() {
    _settings = std::make_unique<RemoteConfigSettings>();
    _service = std::make_unique<Sdk::RemoteConfigService>(_address);
    _service->SetDefaults(_settings->Parameters());
    _fetchOperationFinished = false;
    // The service itself, not `_service`: that pointer is already empty while a reset joins the worker.
    Sdk::RemoteConfigService* service = _service.get();
    _service->FetchAsync(std::chrono::seconds(0), [this, service] { CompleteFetch(*service); });
    StartCoroutine(FetchStatusMonitor());
}

void RemoteConfigProvider::CompleteFetch(Sdk::RemoteConfigService& service) {
    const Sdk::ConfigInfo info = service.Info();
    const std::string prefix = std::string(LogPrefix) + Sdk::RemoteConfigService::ServiceName + ": ";
    switch (info.Status) {
    case Sdk::LastFetchStatus::Success:
        service.ActivateFetched();
        break;
    case Sdk::LastFetchStatus::Pending:
        Engine::Debug::Log(prefix + PendingText);
        break;
    case Sdk::LastFetchStatus::Failure:
        if (info.FailureReason == Sdk::FetchFailureReason::Throttled)
            Engine::Debug::Log(prefix + ThrottledText);
        else if (info.FailureReason == Sdk::FetchFailureReason::Error)
            Engine::Debug::Log(prefix + ErrorText);
        break;
    }
    _fetchOperationFinished = true;
}

Engine::Coroutine RemoteConfigProvider::FetchStatusMonitor() {
    // Never inside Init, even when the fetch ends at once: listeners subscribe after Init.
    co_await Engine::WaitForNextFrame();
    // Headless time runs far ahead of the network; waiting here (at most the fetch's timeout) makes
    // the frame of the event, and so the whole run, the same every time.
    if (Engine::Application::IsHeadless() && _service) _service->WaitForFetch();
    while (!_fetchOperationFinished)
        co_await Engine::WaitForNextFrame();
    InvokeFetchComplete();
}

std::string RemoteConfigProvider::FetchStatusText() const {
    if (!_service) return "not started";
    if (!_fetchOperationFinished) return "pending";
    const Sdk::ConfigInfo info = _service->Info();
    switch (info.Status) {
    case Sdk::LastFetchStatus::Success:
        return "success";
    case Sdk::LastFetchStatus::Pending:
        return "pending";
    case Sdk::LastFetchStatus::Failure:
        return info.FailureReason == Sdk::FetchFailureReason::Throttled ? "failure: throttled"
                                                                        : "failure: error";
    }
    return "unknown";
}

std::map<std::string, std::string> RemoteConfigProvider::ValuesInForce() const {
    if (_service) return _service->AllValues();
    std::map<std::string, std::string> all;
    RemoteConfigSettings defaults;
    for (const auto& [key, value] : defaults.Parameters())
        all[key] = value;
    return all;
}

} // namespace VelvetineCore
