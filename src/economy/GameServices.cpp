/*
 * Forwards calls from game code to the ads, analytics, connectivity and audio services. The ads
 * and analytics providers are looked up again on every call, so one that registers late is used
 * from then on, and a missing one turns the call into a no-op. Ads subscriptions differ: they
 * attach once, to the provider present at that moment, and return a handle whose Release detaches
 * the listener.
 */
#include "economy/GameServices.h"

#include "audio/AudioController.h"
#include "engine/core/Log.h"
#include "services/BaseAdsProvider.h"
#include "services/BaseAnalyticsProvider.h"
#include "services/InternetChecker.h"
#include "services/ServiceProvider.h"

namespace Plushko::GameServices {

using VelvetineCore::BaseAdsProvider;
using VelvetineCore::ServiceProvider;

namespace {
// Subscribes to one event of the ads provider, picked by pointer to member, and returns the
// matching undo. Without a provider the listener is dropped and the handle is empty, so its
// Release does nothing. Subscription has no destructor, so an owner whose listener captures `this`
// must call Release before it dies.
template <typename... Args>
Subscription SubscribeAds(Engine::Event<Args...> BaseAdsProvider::*event,
                          std::function<void(Args...)> listener) {
    BaseAdsProvider* ads = ServiceProvider::Ads();
    if (!ads) return {};
    Engine::EventToken token = (ads->*event).Subscribe(std::move(listener));
    // Held weakly: Release may run after the provider is destroyed, and then there is nothing left
    // to unsubscribe from.
    Engine::Weak<BaseAdsProvider> weak(ads);
    return {[weak, event, token] {
        if (auto* provider = weak.Get()) (provider->*event).Unsubscribe(token);
    }};
}

} // namespace

bool RewardedVideoAvailable() {
    auto* ads = ServiceProvider::Ads();
    return ads && ads->RVAvailable();
}

bool InternetAvailable() {
    return VelvetineCore::InternetChecker::InternetAvailable();
}

void ShowRewardedVideo(const std::string& placement) {
    if (auto* ads = ServiceProvider::Ads()) ads->ShowRV(placement);
}

void ShowInterstitial(const std::string& placement) {
    if (auto* ads = ServiceProvider::Ads()) ads->ShowInter(placement);
}

Subscription SubscribeReward(std::function<void(const std::string&)> listener) {
    return SubscribeAds<const std::string&>(&BaseAdsProvider::RVRewardReceived, std::move(listener));
}

Subscription SubscribeRewardedClosed(std::function<void()> listener) {
    return SubscribeAds<>(&BaseAdsProvider::RVClosed, std::move(listener));
}

Subscription SubscribeRewardedAvailability(std::function<void(bool)> listener) {
    return SubscribeAds<bool>(&BaseAdsProvider::RVAvailabilityChanged, std::move(listener));
}

// Uses the checker's static event, so no provider is needed and the undo only has to keep the
// token.
Subscription SubscribeInternet(std::function<void(bool)> listener) {
    auto& event = VelvetineCore::InternetChecker::InternetAvailabilityChanged();
    Engine::EventToken token = event.Subscribe(std::move(listener));
    return {[token] { VelvetineCore::InternetChecker::InternetAvailabilityChanged().Unsubscribe(token); }};
}

void SendEvent(const std::string& name, bool sendToAttribution) {
    if (auto* analytics = ServiceProvider::Analytics())
        analytics->SendEvent(name, std::nullopt, sendToAttribution);
}

void SendEvent(const std::string& name, const std::string& payloadKey, int32_t payloadValue,
               bool sendToAttribution) {
    if (auto* analytics = ServiceProvider::Analytics())
        analytics->SendEvent(name, payloadKey, VelvetineCore::AnalyticsValue(payloadValue),
                             sendToAttribution);
}

void SendEvent(const std::string& name, const std::string& payloadKey, const std::string& payloadValue,
               bool sendToAttribution) {
    if (auto* analytics = ServiceProvider::Analytics())
        analytics->SendEvent(name, payloadKey, VelvetineCore::AnalyticsValue(payloadValue),
                             sendToAttribution);
}

void PlaySound(const std::string& name) {
    Velvetine::Audio::AudioController::PlaySound(name, Velvetine::Audio::StreamGroup::FX, 1, false);
}
bool IsEnabledSounds() {
    return Velvetine::Audio::AudioControllerBase::IsEnabledSounds();
}
void MuteAllStreams(bool mute, bool saveSettings) {
    Velvetine::Audio::AudioControllerBase::MuteAllStreams(mute, saveSettings);
}

} // namespace Plushko::GameServices
