#pragma once
// The ads provider's authored settings: the ad network's app keys and the banner switch.
#include <string>

namespace VelvetineCore {

class AdsSettings {
public:
    AdsSettings() = default;
    AdsSettings(std::string iosAppKey, std::string androidAppKey, bool bannerDisabled)
        : _iosAppKey(std::move(iosAppKey)), _androidAppKey(std::move(androidAppKey)),
          _bannerDisabled(bannerDisabled) {}

    // The Android key is the one the network is started with; the iOS key is held for that build.
    const std::string& appKey() const { return _androidAppKey; }
    bool BannerDisabled() const { return _bannerDisabled; }

private:
    std::string _iosAppKey;
    std::string _androidAppKey;
    bool _bannerDisabled = false;
};

} // namespace VelvetineCore
