/*
 * Stands in for a real ad provider: rewarded videos pay out at once, while interstitial and banner
 * calls just write a log line. The protected Invoke helpers raise the public events and are shared
 * with derived classes.
 */
#include "services/BaseAdsProvider.h"

#include "engine/core/Log.h"

namespace VelvetineCore {

// Pays the default placement without logging or raising RVClosed, unlike the overload that takes a
// placement.
void BaseAdsProvider::ShowRV() {
    InvokeRVRewardReceived(DefaultRVPlacement);
}

void BaseAdsProvider::ShowRV(const std::string& placement) {
    // The text is logged as it is; a placement with braces must not be read as a format.
    Engine::Debug::Log(ShowRVStubText(placement) + Name());
    // Closing is announced before the reward, so a subscriber must not take RVClosed to mean that
    // no reward will follow.
    InvokeRVClosed();
    InvokeRVRewardReceived(placement);
}

// Returns false because nothing was shown; InterClosed is not raised, so callers should not wait
// for it.
bool BaseAdsProvider::ShowInter(const std::string& placement) {
    Engine::Debug::Log(ShowInterStubText(placement) + Name());
    return false;
}

void BaseAdsProvider::ShowBanner() {
    Engine::Debug::Log(std::string(ShowBannerStubText) + Name());
}
void BaseAdsProvider::HideBanner() {
    Engine::Debug::Log(std::string(HideBannerStubText) + Name());
}

void BaseAdsProvider::InvokeRVRewardReceived(const std::string& placement) {
    if (RVRewardReceived.HasSubscribers()) RVRewardReceived.Invoke(placement);
}
void BaseAdsProvider::InvokeRVAvailabilityChanged(bool available) {
    if (RVAvailabilityChanged.HasSubscribers()) RVAvailabilityChanged.Invoke(available);
}
void BaseAdsProvider::InvokeRVClosed() {
    if (RVClosed.HasSubscribers()) RVClosed.Invoke();
}
void BaseAdsProvider::InvokeInterClosed() {
    if (InterClosed.HasSubscribers()) InterClosed.Invoke();
}
void BaseAdsProvider::InvokeAdsOpened() {
    if (AdsOpened.HasSubscribers()) AdsOpened.Invoke();
}
void BaseAdsProvider::InvokeAdsClosed() {
    if (AdsClosed.HasSubscribers()) AdsClosed.Invoke();
}

} // namespace VelvetineCore
