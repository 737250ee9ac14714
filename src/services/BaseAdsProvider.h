#pragma once
// Rewarded videos by placement, interstitials and a banner behind a game-neutral interface. The
// base serves stubs: every rewarded video is available and pays at once; nothing else shows.
// Derived classes that override one overload of ShowRV add `using BaseAdsProvider::ShowRV;`.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace VelvetineCore {

class BaseAdsProvider : public Engine::Component {
public:
    static constexpr const char* DefaultRVPlacement = "DefaultRVPlacement";
    static constexpr const char* ShowBannerStubText = "<color=yellow>Show Banner Stub</color>";
    static constexpr const char* HideBannerStubText = "<color=yellow>Hide Banner Stub</color>";

    Engine::Event<const std::string&> RVRewardReceived;
    Engine::Event<> RVClosed;
    Engine::Event<> InterClosed;
    Engine::Event<> AdsOpened;
    Engine::Event<> AdsClosed;
    Engine::Event<bool> RVAvailabilityChanged;

    virtual bool RVAvailable() const { return true; }
    virtual void Init() {}
    virtual void ShowRV();
    virtual void ShowRV(const std::string& placement);
    virtual bool ShowInter(const std::string& placement);
    virtual void ShowBanner();
    virtual void HideBanner();

    static std::string ShowRVStubText(const std::string& placement) {
        return "<color=yellow>Show" + placement + " RV Stub</color>";
    }
    static std::string ShowInterStubText(const std::string& placement) {
        return "<color=yellow>Show" + placement + " Inter Stub</color>";
    }

protected:
    void InvokeRVRewardReceived(const std::string& placement);
    void InvokeRVAvailabilityChanged(bool available);
    void InvokeRVClosed();
    void InvokeInterClosed();
    void InvokeAdsOpened();
    void InvokeAdsClosed();
};

} // namespace VelvetineCore
