#pragma once
// Ads over the ad network: rewarded videos by placement (available only with the internet),
// interstitials paced by the remote pattern and minimum delay, and the bottom banner. While a
// full-screen ad is open the game's clock stands still and, unless the player muted sound, the
// sound is muted without saving.
#include <functional>
#include <string>
#include <vector>

#include "services/AdsSettings.h"
#include "services/BaseAdsProvider.h"

namespace Sdk {
class AdNetwork;
} // namespace Sdk

namespace VelvetineCore {

class AdsProvider : public BaseAdsProvider {
public:
    static constexpr const char* BannerLoadFailedText = "Banner Failed to load: ";
    static constexpr const char* InterstitialLoadFailedText = "Interstitial: Load Fail: ";
    static constexpr const char* PatternParseErrorText = "Was not able to parse InterstitialPattern value";
    static constexpr const char* DelayParseErrorText = "Was not able to parse _minInterDelay parameter";

    // The sound switch lives above this layer; the scene hands over both halves of it.
    struct SoundHooks {
        std::function<bool()> playerMutedSound;  // the player's own choice in the settings
        std::function<bool()> soundsEnabled;     // whether any group is audible now
        std::function<void(bool muted)> muteAll; // every group, not saved
    };

    struct Counters {
        int interstitialRequests = 0;
        int interstitialsShown = 0;
        int rewardedShown = 0;
        int rewardedRewarded = 0;
        // For each interstitial shown: the number of the request (from 1) and the game time.
        std::vector<std::pair<int, float>> interstitialShows;
    };

    void SetSettings(AdsSettings settings) { _settings = std::move(settings); }
    const AdsSettings& Settings() const { return _settings; }
    void SetNetwork(Sdk::AdNetwork* network);
    Sdk::AdNetwork* Network() const;
    void SetSoundHooks(SoundHooks hooks) { _sound = std::move(hooks); }

    using BaseAdsProvider::ShowRV;
    bool RVAvailable() const override;
    void Init() override;
    void ShowRV() override;
    void ShowRV(const std::string& placement) override;
    bool ShowInter(const std::string& placement) override;
    void ShowBanner() override;
    void HideBanner() override;

    void InitFromRemoteConfig();
    void ParseInterPattern(const std::string& pattern);
    void ResetInterAvailability();

    const std::vector<int32_t>& Frequencies() const { return _frequencies; }
    int FrequenciesIndex() const { return _frequenciesIndex; }
    int InterSkipsLeft() const { return _interSkipsLeft; }
    float MinInterDelay() const { return _minInterDelay; }
    float LastShowTime() const { return _lastShowTime; }
    const Counters& Count() const { return _count; }

    void OnDestroy() override;

private:
    void RVAvailabilityChangedHandler();
    void MuteSounds(bool mute);
    void AdOpened();
    static float GameTime();

    AdsSettings _settings;
    bool _isShowLoaded = false;
    float _minInterDelay = 30;
    float _lastShowTime = 0;
    std::vector<int32_t> _frequencies{0, 3};
    int32_t _frequenciesIndex = 0;
    int32_t _interSkipsLeft = 0;

    Engine::Weak<Sdk::AdNetwork> _network;
    SoundHooks _sound;
    bool _mutedForAd = false;
    Counters _count;
    std::vector<std::function<void()>> _unsubscribe;
};

} // namespace VelvetineCore
