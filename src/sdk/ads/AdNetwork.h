#pragma once
// Stand-in for an ad-mediation SDK: initialise with an app key; rewarded videos that load by
// themselves and report their availability; interstitials loaded on request; a bottom banner. Loads
// need a connection (they ask the network's server first) and are filled at the configured rate.
// A shown ad is a full-screen card drawn by the game with a countdown and a close button that
// appears once the ad may be closed; a rewarded video pays only when watched to its end. Driven by
// real time and the pointer, so it runs the same headless and in a window. Events arrive on the
// main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "sdk/ads/AdNetworkSettings.h"

namespace Engine {
class Button;
class WebRequest;
} // namespace Engine

namespace Sdk {

class AdOverlayView;

enum class BannerSize { SmartAdaptive };
enum class BannerPosition { Bottom, Top };
enum class AdFormat { RewardedVideo, Interstitial, Banner };

class AdNetwork : public Engine::Component {
public:
    // What the network reports as the placement of a rewarded video shown without one.
    static constexpr const char* DefaultRewardedPlacement = "DefaultRewardedVideo";
    static constexpr const char* NotInitializedError = "The ad network is not initialised";
    static constexpr const char* NoFillError = "No fill";
    static constexpr const char* NoServerError = "No connection: no ad server is set";
    static constexpr const char* AdOpenError = "Another ad is on the screen";
    static constexpr const char* NotReadyError = "No ad is ready";
    // The banner strip's height in canvas units (the layout leaves this much room at the bottom).
    static constexpr float BannerHeight = 150;
    // A load waits for the ad server as long as the load takes (at least this long); headless, the
    // frame that reaches that time waits for the answer, so a seed gives the same ads every run.
    static constexpr float MinServerWaitSeconds = 0.25f;

    struct Counters {
        int rewardedShown = 0;
        int rewardedCompleted = 0;
        int interstitialsShown = 0;
        int bannersShown = 0; // banner impressions: each ad that appeared in the strip
        int loadsFailed = 0;
    };

    AdNetwork();
    ~AdNetwork() override;

    void Configure(AdNetworkSettings settings);
    const AdNetworkSettings& Settings() const { return _settings; }
    // Where loads ask first, read at every load; replaces the settings' fixed address.
    void SetServerUrlSource(std::function<const std::string&()> source) {
        _serverUrlSource = std::move(source);
    }
    const std::string& ServerUrl() const;

    // An empty key is refused (logged, nothing initialised). The key itself is never logged.
    bool Init(const std::string& appKey);
    bool IsInitialized() const { return _initialized; }

    bool IsRewardedVideoAvailable() const;
    void ShowRewardedVideo();
    void ShowRewardedVideo(const std::string& placement);
    Engine::Event<bool> RewardedVideoAvailabilityChanged;
    Engine::Event<const std::string&> RewardedVideoOpened;
    Engine::Event<const std::string&> RewardedVideoRewarded; // placement
    Engine::Event<const std::string&> RewardedVideoClosed;
    Engine::Event<const std::string&> RewardedVideoShowFailed; // description

    void LoadInterstitial();
    bool IsInterstitialReady() const;
    void ShowInterstitial(const std::string& placement);
    Engine::Event<> InterstitialReady;
    Engine::Event<const std::string&> InterstitialLoadFailed; // description
    Engine::Event<const std::string&> InterstitialOpened;     // placement
    Engine::Event<const std::string&> InterstitialClosed;
    Engine::Event<const std::string&> InterstitialShowFailed;

    // A loaded banner appears at once unless hidden; a new load replaces the one shown.
    void LoadBanner(BannerSize size, BannerPosition position);
    void DisplayBanner();
    void HideBanner();
    bool IsBannerShowing() const;
    Engine::Event<> BannerLoaded;
    Engine::Event<const std::string&> BannerLoadFailed;
    // The strip appeared (true) or went (false): the game's layout makes or gives back its room.
    Engine::Event<bool> BannerVisibilityChanged;

    // The full-screen ad on the screen, if any.
    bool IsAdOpen() const { return _open.has_value(); }
    AdFormat OpenFormat() const;
    bool CanCloseAd() const;
    double SecondsLeft() const;
    // How long the open ad runs before it may be closed.
    double AdSeconds() const;
    // The close button a finger presses; null while none is on the screen.
    Engine::Button* CloseButton() const;
    // As pressing the close button; refused while it is not shown.
    bool CloseAd();

    const Counters& Count() const { return _count; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Load;
    struct OpenAd {
        AdFormat format;
        std::string placement;
        double openedAt;
        bool completed = false;
        int creative = 0;
    };

    void StartLoad(Load& load, AdFormat format);
    void Advance(Load& load, AdFormat format, double now);
    void Loaded(AdFormat format);
    void LoadFailed(AdFormat format, const std::string& description);
    void Open(AdFormat format, const std::string& placement);
    void SetRewardedAvailable(bool available);
    float FillRate(AdFormat format) const;
    const AdFormatSettings& FormatSettings(AdFormat format) const;

    AdNetworkSettings _settings;
    std::function<const std::string&()> _serverUrlSource;
    bool _initialized = false;
    std::unique_ptr<Load> _rewarded;
    std::unique_ptr<Load> _interstitial;
    std::unique_ptr<Load> _banner;
    bool _rewardedAvailable = false;
    double _rewardedRetryAt = -1;
    std::optional<OpenAd> _open;

    bool _bannerLoaded = false;
    bool _bannerHidden = false;
    double _bannerShownAt = 0;
    int _creatives = 0;

    Counters _count;
    AdOverlayView* _view = nullptr;
};

} // namespace Sdk
