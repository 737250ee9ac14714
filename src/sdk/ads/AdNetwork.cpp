/*
 * Runs the life of simulated ads from request to closing. StartLoad sends a request, Update moves
 * it on through Advance each frame, and the outcome goes to Loaded or LoadFailed, which raise the
 * events. Each format has a Load of its own, while the two full-screen formats share the single
 * _open slot, so only one of them can be on the screen. Showing an ad uses up its load and fills
 * that slot; Update marks the ad completed when its time is up, and only then does CloseAd accept.
 * Init must come before loads, which otherwise fail at once.
 */
#include "sdk/ads/AdNetwork.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/net/Network.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebSystem.h"
#include "sdk/ads/AdOverlayView.h"

namespace Sdk {

// One format's load. It goes from Idle to Loading to Ready, and assigning Load{} returns it to
// Idle and drops its request.
struct AdNetwork::Load {
    enum class State { Idle, Loading, Ready };
    State state = State::Idle;
    double startedAt = 0;
    std::shared_ptr<Engine::WebRequest> request;
    bool offline = false; // wanted while the network is switched off: starts once it is on
};

namespace {
// All times kept here come from this unscaled clock, so they can be compared with each other and
// go on while the game is paused.
double Now() {
    return Engine::Time::UnscaledTimeSinceStart();
}

const char* FormatName(AdFormat format) {
    switch (format) {
    case AdFormat::RewardedVideo:
        return "rewarded video";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Banner:
        break;
    }
    return "banner";
}

// Without subscribers the event is not invoked at all.
template <typename... Args, typename... Values>
void Raise(Engine::Event<Args...>& event, Values&&... values) {
    if (event.HasSubscribers()) event.Invoke(std::forward<Values>(values)...);
}

} // namespace

AdNetwork::AdNetwork()
    : _rewarded(std::make_unique<Load>()), _interstitial(std::make_unique<Load>()),
      _banner(std::make_unique<Load>()) {}

// Defined here because unique_ptr needs the complete Load type to destroy it, and the header only
// declares it.
AdNetwork::~AdNetwork() = default;

void AdNetwork::Configure(AdNetworkSettings settings) {
    _settings = std::move(settings);
}

// A source, once set, wins over the settings even when it returns an empty address.
const std::string& AdNetwork::ServerUrl() const {
    return _serverUrlSource ? _serverUrlSource() : _settings.serverUrl;
}

// Until this has run _view is null, which is why each use of it is checked.
void AdNetwork::Awake() {
    _view = AdOverlayView::Build(*this);
}

void AdNetwork::OnDestroy() {
    for (Load* load : {_rewarded.get(), _interstitial.get(), _banner.get()})
        if (load->request) load->request->Abort();
}

// A repeated call with a key returns true and changes nothing; an empty key returns false even
// after a successful start.
bool AdNetwork::Init(const std::string& appKey) {
    if (appKey.empty()) {
        Engine::Debug::LogError("AdNetwork: initialisation refused: the app key is empty", GetGameObject());
        return false;
    }
    if (_initialized) return true;
    // Set before the load below, which StartLoad would otherwise refuse as not initialised.
    _initialized = true;
    Engine::Debug::Log("AdNetwork: initialised", GetGameObject());
    // Only rewarded videos load unasked; interstitials and banners wait for their own load calls.
    StartLoad(*_rewarded, AdFormat::RewardedVideo);
    return true;
}

const AdFormatSettings& AdNetwork::FormatSettings(AdFormat format) const {
    switch (format) {
    case AdFormat::RewardedVideo:
        return _settings.rewardedVideo;
    case AdFormat::Interstitial:
        return _settings.interstitial;
    case AdFormat::Banner:
        break;
    }
    return _settings.banner;
}

float AdNetwork::FillRate(AdFormat format) const {
    return std::clamp(FormatSettings(format).fillRate, 0.f, 1.f);
}

// Does nothing unless the load is Idle, so a running or finished load is never restarted. A
// missing initialisation or address is reported during the call itself, not on a later frame.
void AdNetwork::StartLoad(Load& load, AdFormat format) {
    if (load.state != Load::State::Idle) return;
    if (!_initialized) {
        LoadFailed(format, NotInitializedError);
        return;
    }
    const std::string& url = ServerUrl();
    if (url.empty()) {
        LoadFailed(format, NoServerError);
        return;
    }
    // With the network switched off a load is known to fail: it is not started (nothing to report,
    // nothing allocated) and waits for the switch instead.
    load.offline = !Engine::Network::Enabled() && Engine::WebRequest::IsWebAddress(url);
    // The state stays Idle; Advance sees the flag and calls StartLoad again once the network is
    // on.
    if (load.offline) return;
    load.state = Load::State::Loading;
    load.startedAt = Now();
    // The wait has a floor: a load time of 0.1 s still gives the server 0.25 s, while 2 s stays 2
    // s.
    load.request =
        Engine::WebRequest::Get(url, std::max(FormatSettings(format).loadSeconds, MinServerWaitSeconds));
}

// One frame's step for one format. It returns early while there is nothing to decide, and
// otherwise ends in exactly one of Loaded or LoadFailed.
void AdNetwork::Advance(Load& load, AdFormat format, double now) {
    if (load.offline && load.state == Load::State::Idle && Engine::Network::Enabled())
        StartLoad(load, format);
    if (load.state != Load::State::Loading) return;
    if (!load.request) return;
    if (Engine::Application::IsHeadless()) {
        // Simulated time outruns the network: the answer is read when the load time is up, so the
        // same run sees the same ads whatever the machine's load.
        if (now < load.startedAt + FormatSettings(format).loadSeconds) return;
        Engine::WebSystem::SettleInHeadless(load.request);
    }
    if (!load.request->IsDone()) return;
    // A failed connection is known at once; an answer still takes the network's load time.
    if (!load.request->Succeeded()) {
        // Copied before the reset below lets go of the request that holds the text.
        std::string why = load.request->Error();
        // Back to Idle before the failure is raised, so a handler can ask for a new load straight
        // away.
        load = Load{};
        // The network switch already words its refusal as a missing connection.
        if (why.rfind("No connection", 0) != 0) why = "No connection: " + why;
        LoadFailed(format, why);
        return;
    }
    // A quick answer is held back: with a start at 10 s and a load time of 2 s, one that came at
    // 10.3 s counts from 12 s on.
    if (now < load.startedAt + FormatSettings(format).loadSeconds) return;
    load.request.reset();
    const float fill = FillRate(format);
    // Only a partial fill draws from the random source, so a network that always (or never) fills
    // leaves the game's random sequence as it is.
    const bool filled = fill >= 1 || (fill > 0 && Engine::Random::Value() < fill);
    if (!filled) {
        load = Load{};
        LoadFailed(format, NoFillError);
        return;
    }
    // Set before the event, so a handler of InterstitialReady may show the ad at once.
    load.state = Load::State::Ready;
    Loaded(format);
}

void AdNetwork::Loaded(AdFormat format) {
    switch (format) {
    case AdFormat::RewardedVideo:
        SetRewardedAvailable(true);
        break;
    case AdFormat::Interstitial:
        Raise(InterstitialReady);
        break;
    case AdFormat::Banner:
        // Set before the event, so a handler may call DisplayBanner itself; the call below then
        // finds the strip showing and does nothing.
        _bannerLoaded = true;
        Raise(BannerLoaded);
        if (!_bannerHidden) DisplayBanner();
        break;
    }
}

// Only a rewarded video is tried again by itself, and its failure shows only as a change of
// availability. The other formats pass on the description and wait for the next request.
void AdNetwork::LoadFailed(AdFormat format, const std::string& description) {
    ++_count.loadsFailed;
    switch (format) {
    case AdFormat::RewardedVideo:
        SetRewardedAvailable(false);
        // A failure at 20 s with the default 10 s wait is retried on the first frame from 30 s on,
        // if no ad is open then.
        _rewardedRetryAt = Now() + _settings.rewardedRetrySeconds;
        break;
    case AdFormat::Interstitial:
        Raise(InterstitialLoadFailed, description);
        break;
    case AdFormat::Banner:
        Raise(BannerLoadFailed, description);
        break;
    }
}

// Raises the event on a change only, so repeated failures do not repeat it.
void AdNetwork::SetRewardedAvailable(bool available) {
    if (_rewardedAvailable == available) return;
    _rewardedAvailable = available;
    Raise(RewardedVideoAvailabilityChanged, available);
}

bool AdNetwork::IsRewardedVideoAvailable() const {
    // An open ad makes this false without touching the stored flag or raising the availability
    // event.
    return _rewardedAvailable && !_open;
}

void AdNetwork::ShowRewardedVideo() {
    ShowRewardedVideo(DefaultRewardedPlacement);
}

// Refusals arrive through RewardedVideoShowFailed, since nothing is returned. A video that is
// shown is used up, and the next load starts when it is closed.
void AdNetwork::ShowRewardedVideo(const std::string& placement) {
    if (_open) {
        Raise(RewardedVideoShowFailed, std::string(AdOpenError));
        return;
    }
    if (_rewarded->state != Load::State::Ready) {
        Raise(RewardedVideoShowFailed, std::string(NotReadyError));
        return;
    }
    *_rewarded = Load{};
    SetRewardedAvailable(false);
    Open(AdFormat::RewardedVideo, placement);
}

void AdNetwork::LoadInterstitial() {
    StartLoad(*_interstitial, AdFormat::Interstitial);
}

bool AdNetwork::IsInterstitialReady() const {
    return _interstitial->state == Load::State::Ready;
}

void AdNetwork::ShowInterstitial(const std::string& placement) {
    if (_open) {
        Raise(InterstitialShowFailed, std::string(AdOpenError));
        return;
    }
    if (!IsInterstitialReady()) {
        Raise(InterstitialShowFailed, std::string(NotReadyError));
        return;
    }
    *_interstitial = Load{};
    Open(AdFormat::Interstitial, placement);
}

void AdNetwork::Open(AdFormat format, const std::string& placement) {
    // Filled before the view and the events, so handlers already see the ad as open. The creative
    // counter is shared with the banner, so each ad shown takes the next number.
    _open = OpenAd{format, placement, Now(), false, _creatives++};
    Engine::Debug::Log(std::string("AdNetwork: showing ") + FormatName(format) + " \"" + placement + "\"",
                       GetGameObject());
    if (format == AdFormat::RewardedVideo) {
        ++_count.rewardedShown;
        if (_view) _view->ShowAd(format, _open->creative);
        Raise(RewardedVideoOpened, placement);
    } else {
        ++_count.interstitialsShown;
        if (_view) _view->ShowAd(format, _open->creative);
        Raise(InterstitialOpened, placement);
    }
}

AdFormat AdNetwork::OpenFormat() const {
    // With no ad open this still answers Interstitial; check IsAdOpen first.
    return _open ? _open->format : AdFormat::Interstitial;
}

double AdNetwork::AdSeconds() const {
    return _open ? FormatSettings(_open->format).adSeconds : 0;
}

double AdNetwork::SecondsLeft() const {
    if (!_open) return 0;
    // An ad opened at 100 s that runs 15 s has 11 s left at 104 s, and never less than 0 after
    // that.
    return std::max(0.0, _open->openedAt + AdSeconds() - Now());
}

bool AdNetwork::CanCloseAd() const {
    // Goes by the flag Update sets, not by the clock, so an ad cannot be closed before its
    // completion has been handled.
    return _open && _open->completed;
}

Engine::Button* AdNetwork::CloseButton() const {
    return CanCloseAd() && _view ? _view->CloseButton() : nullptr;
}

bool AdNetwork::CloseAd() {
    if (!CanCloseAd()) return false;
    // Copied out and cleared before the events, so a handler of the closed event finds no ad open
    // and may show another.
    OpenAd closed = *_open;
    _open.reset();
    Engine::Debug::Log(std::string("AdNetwork: closed ") + FormatName(closed.format) + " \"" +
                           closed.placement + "\"",
                       GetGameObject());
    if (_view) _view->HideAd();
    if (closed.format == AdFormat::RewardedVideo) {
        Raise(RewardedVideoClosed, closed.placement);
        // The next video loads by itself, as mediation SDKs do.
        StartLoad(*_rewarded, AdFormat::RewardedVideo);
    } else {
        Raise(InterstitialClosed, closed.placement);
    }
    return true;
}

void AdNetwork::LoadBanner(BannerSize, BannerPosition) {
    // StartLoad accepts only an Idle load, so a finished banner is dropped first. One still
    // loading is left to finish.
    if (_banner->state == Load::State::Ready) *_banner = Load{};
    StartLoad(*_banner, AdFormat::Banner);
}

void AdNetwork::DisplayBanner() {
    // Cleared even when no banner is loaded yet, so that one appears as soon as its load succeeds.
    _bannerHidden = false;
    if (!_bannerLoaded || IsBannerShowing()) return;
    ++_count.bannersShown;
    _bannerShownAt = Now();
    if (_view) _view->ShowBanner(_creatives++);
    Raise(BannerVisibilityChanged, true);
}

void AdNetwork::HideBanner() {
    // Set even when no strip is showing, so a banner that finishes loading later stays hidden.
    _bannerHidden = true;
    if (!IsBannerShowing()) return;
    if (_view) _view->HideBanner();
    Raise(BannerVisibilityChanged, false);
}

bool AdNetwork::IsBannerShowing() const {
    return _view && _view->BannerShowing();
}

void AdNetwork::Update() {
    const double now = Now();
    Advance(*_rewarded, AdFormat::RewardedVideo, now);
    Advance(*_interstitial, AdFormat::Interstitial, now);
    Advance(*_banner, AdFormat::Banner, now);
    // A retry time of -1 means none is pending. The retry also waits until no ad is open.
    if (_initialized && _rewarded->state == Load::State::Idle && !_open && _rewardedRetryAt >= 0 &&
        now >= _rewardedRetryAt) {
        // Cleared before the load: StartLoad may fail at once and set a new time, which clearing
        // afterwards would wipe out.
        _rewardedRetryAt = -1;
        StartLoad(*_rewarded, AdFormat::RewardedVideo);
    }
    if (_open) {
        const double left = SecondsLeft();
        // The flag lets this branch run once per ad, so a video is rewarded once, and before it
        // can be closed.
        if (!_open->completed && left <= 0) {
            _open->completed = true;
            if (_open->format == AdFormat::RewardedVideo) {
                ++_count.rewardedCompleted;
                // A copy, because a handler of the reward may close the ad and destroy the
                // original.
                const std::string placement = _open->placement;
                Engine::Debug::Log("AdNetwork: rewarded video \"" + placement + "\" watched to the end",
                                   GetGameObject());
                Raise(RewardedVideoRewarded, placement);
            }
        }
        // Checked again because a handler above may have closed the ad.
        if (_view && _open) _view->UpdateAd(left, _open && _open->completed);
    }
    // For a banner adSeconds is the time between ads: with the default 30 s, one shown at 60 s
    // gives way at 90 s. The strip stays up, so no visibility event is raised.
    if (IsBannerShowing() && now - _bannerShownAt >= _settings.banner.adSeconds) {
        // The strip moves on to the next ad: one more impression.
        ++_count.bannersShown;
        _bannerShownAt = now;
        if (_view) _view->ShowBanner(_creatives++);
    }
}

} // namespace Sdk
