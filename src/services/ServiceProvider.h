#pragma once
// The static locator of the four platform providers. It starts local storage and then the
// providers, in a fixed order, when its creation step runs. The providers are components of the
// same scene; the scene builder hands them over (constructor or Wire) before the object is active.
#include "engine/core/Object.h"
#include "services/BaseAdsProvider.h"
#include "services/BaseAnalyticsProvider.h"
#include "services/BaseGameServicesProvider.h"
#include "services/BaseRemoteConfigProvider.h"
#include "services/MonoSingleton.h"

namespace VelvetineCore {

class ServiceProvider : public MonoSingleton<ServiceProvider> {
public:
    static constexpr const char* TypeName = "VelvetineCore::ServiceProvider";

    ServiceProvider() = default;
    ServiceProvider(BaseAnalyticsProvider* analytics, BaseAdsProvider* ads,
                    BaseRemoteConfigProvider* remoteConfig, BaseGameServicesProvider* gameServices) {
        Wire(analytics, ads, remoteConfig, gameServices);
    }

    // Nothing until the locator is registered; no search, no log.
    static BaseAnalyticsProvider* Analytics();
    static BaseAdsProvider* Ads();
    static BaseRemoteConfigProvider* RemoteConfig();
    static BaseGameServicesProvider* GameServices();

    void Wire(BaseAnalyticsProvider* analytics, BaseAdsProvider* ads, BaseRemoteConfigProvider* remoteConfig,
              BaseGameServicesProvider* gameServices);
    void SetAnalytics(BaseAnalyticsProvider* provider) { _analytics = provider; }
    void SetAds(BaseAdsProvider* provider) { _ads = provider; }
    void SetRemoteConfig(BaseRemoteConfigProvider* provider) { _remoteConfig = provider; }
    void SetGameServices(BaseGameServicesProvider* provider) { _gameServices = provider; }

protected:
    // Storage first, then game services, remote config, analytics and ads, which reads the remote
    // values while starting.
    void Init() override;

private:
    Engine::Weak<BaseAnalyticsProvider> _analytics;
    Engine::Weak<BaseAdsProvider> _ads;
    Engine::Weak<BaseRemoteConfigProvider> _remoteConfig;
    Engine::Weak<BaseGameServicesProvider> _gameServices;
};

} // namespace VelvetineCore
