/*
 * Starts the services in sequence and gives static access to the providers through the singleton
 * instance. Wire and the setters only store pointers, so they have to run before Init, which looks
 * at each slot once.
 */
#include "services/ServiceProvider.h"

#include "engine/core/Log.h"
#include "services/StorageModule.h"

namespace VelvetineCore {
namespace {
void MissingProvider(const char* which) {
    Engine::Debug::LogError(std::string("ServiceProvider: no ") + which +
                            " provider is set; it is not started");
}
} // namespace

// A null result has two causes: no locator instance exists, or its slot is empty. Callers must
// check for it, as StorageModule::SetSyncedToCloud does.
BaseAnalyticsProvider* ServiceProvider::Analytics() {
    return HasInstance() ? Instance()->_analytics.Get() : nullptr;
}
BaseAdsProvider* ServiceProvider::Ads() {
    return HasInstance() ? Instance()->_ads.Get() : nullptr;
}
BaseRemoteConfigProvider* ServiceProvider::RemoteConfig() {
    return HasInstance() ? Instance()->_remoteConfig.Get() : nullptr;
}
BaseGameServicesProvider* ServiceProvider::GameServices() {
    return HasInstance() ? Instance()->_gameServices.Get() : nullptr;
}

void ServiceProvider::Wire(BaseAnalyticsProvider* analytics, BaseAdsProvider* ads,
                           BaseRemoteConfigProvider* remoteConfig, BaseGameServicesProvider* gameServices) {
    _analytics = analytics;
    _ads = ads;
    _remoteConfig = remoteConfig;
    _gameServices = gameServices;
}

// An empty slot is logged and skipped, so the providers after it still start.
// RemoteConfigProvider::Init does not wait for its fetch, so analytics and ads may start before
// fetched values are active.
void ServiceProvider::Init() {
    StorageModule::Initialize();
    if (auto* provider = _gameServices.Get())
        provider->Init();
    else
        MissingProvider("game-services");
    if (auto* provider = _remoteConfig.Get())
        provider->Init();
    else
        MissingProvider("remote-config");
    if (auto* provider = _analytics.Get())
        provider->Init();
    else
        MissingProvider("analytics");
    if (auto* provider = _ads.Get())
        provider->Init();
    else
        MissingProvider("ads");
}

} // namespace VelvetineCore
