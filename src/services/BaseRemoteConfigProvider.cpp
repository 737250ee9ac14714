/*
 * Looks keys up in a settings object created on first use; Init puts a fresh one in place, then
 * sets the completed flag before raising the event, so subscribers already see it set.
 */
#include "services/BaseRemoteConfigProvider.h"

namespace VelvetineCore {

std::optional<std::string> BaseRemoteConfigProvider::GetParameter(const std::string& key) {
    return Settings().Find(key);
}

void BaseRemoteConfigProvider::Init() {
    _settings = std::make_unique<RemoteConfigSettings>();
    InvokeFetchComplete();
}

void BaseRemoteConfigProvider::InvokeFetchComplete() {
    _fetchCompleted = true;
    if (FetchComplete.HasSubscribers()) FetchComplete.Invoke();
}

RemoteConfigSettings& BaseRemoteConfigProvider::Settings() {
    if (!_settings) _settings = std::make_unique<RemoteConfigSettings>();
    return *_settings;
}

} // namespace VelvetineCore
