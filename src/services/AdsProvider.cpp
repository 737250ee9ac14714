/*
 * Connects an ad network to the game: it forwards the network's events, stops the clock and sound
 * around full-screen ads, and decides when an interstitial may show. Init must run first, since it
 * subscribes to the network, the internet checker and the remote configuration and sets the
 * starting pace. ShowInter then spends a count of requests to skip, and ResetInterAvailability
 * refills it when a full-screen ad closes. OnDestroy undoes the subscriptions.
 */
#include "services/AdsProvider.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/core/Compat.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "sdk/ads/AdNetwork.h"
#include "services/GlobalConstants.h"
#include "services/InternetChecker.h"
#include "services/ServiceProvider.h"

namespace VelvetineCore {
namespace {
std::string_view Trim(std::string_view text) {
    const char* space = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

// Whole text as one 32-bit integer, surrounding white space allowed (as the number parser the
// remote values were written for accepts it).
bool ParseInt32(std::string_view text, int32_t& out) {
    // from_chars takes neither leading white space nor a plus sign, so both are removed first. The
    // end check refuses "12a", and a value outside 32 bits such as 2147483648 comes back as an
    // error.
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

bool ParseFloat(std::string_view text, float& out) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    float value = 0;
    auto [end, error] = Engine::Chars::FromChars(text.data(), text.data() + text.size(), value);
    // A NaN delay would compare false forever and silently stop every interstitial.
    if (error != std::errc() || end != text.data() + text.size() || std::isnan(value)) return false;
    out = value;
    return true;
}
} // namespace

float AdsProvider::GameTime() {
    return static_cast<float>(Engine::Time::TimeSinceStart());
}

void AdsProvider::SetNetwork(Sdk::AdNetwork* network) {
    _network = network;
}

Sdk::AdNetwork* AdsProvider::Network() const {
    return _network.Get();
}

// Needs both the internet and a loaded video. A true answer also means the network pointer is set,
// which both ShowRV overloads rely on when they use it unchecked.
bool AdsProvider::RVAvailable() const {
    Sdk::AdNetwork* network = _network.Get();
    return InternetChecker::InternetAvailable() && network && network->IsRewardedVideoAvailable();
}

void AdsProvider::Init() {
    Sdk::AdNetwork* network = _network.Get();
    if (!network)
        Engine::Debug::LogError("AdsProvider: no ad network is set; no ad will be shown", GetGameObject());
    // Subscribes and records the matching undo step. The event is a member of the network and is
    // held by reference, so the undo first checks through the weak pointer that the network still
    // exists.
    auto listen = [this](auto& event, auto listener) {
        Engine::EventToken token = event.Subscribe(std::move(listener));
        _unsubscribe.push_back([&event, token, weak = _network] {
            if (weak) event.Unsubscribe(token);
        });
    };
    if (network) {
        network->Init(_settings.appKey());

        if (!_settings.BannerDisabled()) {
            // The listeners are in place before LoadBanner, so an answer raised during that call
            // is heard as well.
            listen(network->BannerLoaded, [this] { _isShowLoaded = true; });
            listen(network->BannerLoadFailed, [this](const std::string& description) {
                _isShowLoaded = false;
                Engine::Debug::LogError(BannerLoadFailedText + description, GetGameObject());
            });
            network->LoadBanner(Sdk::BannerSize::SmartAdaptive, Sdk::BannerPosition::Bottom);
        }

        listen(network->InterstitialOpened, [this](const std::string&) { AdOpened(); });
        // The sound, the clock and the pacing are restored before the game's own events are
        // raised, so their listeners see a running game and may ask for the next ad against the
        // new count.
        listen(network->InterstitialClosed, [this](const std::string&) {
            if (Sdk::AdNetwork* live = _network.Get()) live->LoadInterstitial();
            MuteSounds(false);
            Engine::Time::SetTimeScale(1);
            ResetInterAvailability();
            InvokeInterClosed();
            InvokeAdsClosed();
        });
        listen(network->InterstitialLoadFailed, [this](const std::string& description) {
            Engine::Debug::LogError(InterstitialLoadFailedText + description, GetGameObject());
        });
        network->LoadInterstitial();

        // The reward is passed on from this event alone; closing the video pays nothing by itself.
        listen(network->RewardedVideoRewarded, [this](const std::string& placement) {
            ++_count.rewardedRewarded;
            InvokeRVRewardReceived(placement);
        });
        listen(network->RewardedVideoAvailabilityChanged, [this](bool) { RVAvailabilityChangedHandler(); });
        listen(network->RewardedVideoOpened, [this](const std::string&) {
            ++_count.rewardedShown;
            AdOpened();
        });
        listen(network->RewardedVideoClosed, [this](const std::string&) {
            ResetInterAvailability();
            MuteSounds(false);
            Engine::Time::SetTimeScale(1);
            InvokeRVClosed();
            InvokeAdsClosed();
        });
    }
    // Done even without a network, so the availability event is still raised when the connection
    // changes.
    auto& internet = InternetChecker::InternetAvailabilityChanged();
    Engine::EventToken internetToken = internet.Subscribe([this](bool) { RVAvailabilityChangedHandler(); });
    _unsubscribe.push_back(
        [internetToken] { InternetChecker::InternetAvailabilityChanged().Unsubscribe(internetToken); });

    // Must come before the next two lines, which read the pattern and delay it sets. Dating the
    // last show back by the full delay lets the first interstitial through without waiting.
    InitFromRemoteConfig();
    _interSkipsLeft = _frequencies[0];
    _lastShowTime = GameTime() - _minInterDelay;
    if (BaseRemoteConfigProvider* remote = ServiceProvider::RemoteConfig()) {
        // A later fetch replaces the pattern and the delay, but the skips already being counted
        // down stay until the next reset.
        Engine::EventToken token = remote->FetchComplete.Subscribe([this] { InitFromRemoteConfig(); });
        Engine::Weak<BaseRemoteConfigProvider> weak(remote);
        _unsubscribe.push_back([weak, token] {
            if (auto* live = weak.Get()) live->FetchComplete.Unsubscribe(token);
        });
    }
}

// The listeners capture this object, so they have to be gone before it is.
void AdsProvider::OnDestroy() {
    for (auto& undo : _unsubscribe)
        undo();
    _unsubscribe.clear();
}

void AdsProvider::AdOpened() {
    MuteSounds(true);
    Engine::Time::SetTimeScale(0);
    InvokeAdsOpened();
}

// Works only as a pair: _mutedForAd records that this class did the muting, and without it the
// closing call does nothing. If the player mutes during the ad, the flag is cleared but the sound
// stays off.
void AdsProvider::MuteSounds(bool mute) {
    if (!_sound.muteAll) return;
    const bool playerMuted = _sound.playerMutedSound && _sound.playerMutedSound();
    if (mute) {
        // Sound the player silenced in an earlier run reads as on in the settings until the panel
        // is opened; it must not be switched back on after the ad, so only what was audible is muted.
        const bool audible = !_sound.soundsEnabled || _sound.soundsEnabled();
        if (_mutedForAd || playerMuted || !audible) return;
        _sound.muteAll(true);
        _mutedForAd = true;
    } else {
        if (!_mutedForAd) return;
        _mutedForAd = false;
        if (!playerMuted) _sound.muteAll(false);
    }
}

// Recomputes the answer instead of passing on the event's own flag, because either source tells
// only half: a loaded video is no use offline.
void AdsProvider::RVAvailabilityChangedHandler() {
    InvokeRVAvailabilityChanged(RVAvailable());
}

void AdsProvider::ShowRV() {
    if (!RVAvailable()) return;
    _network->ShowRewardedVideo();
}

void AdsProvider::ShowRV(const std::string& placement) {
    if (!RVAvailable()) return;
    _network->ShowRewardedVideo(placement);
}

// Shows an interstitial if one is ready, the delay has passed and no skips are left. Each refusal
// takes one off the count, whatever its reason, so the count can go below zero. With 3 skips,
// three requests are refused and the fourth may show.
bool AdsProvider::ShowInter(const std::string& placement) {
    const int request = ++_count.interstitialRequests;
    Sdk::AdNetwork* network = _network.Get();
    // One information line per request, so a run's pacing can be read back from its log.
    auto note = [this, request](const std::string& outcome) {
        Engine::Debug::Log("AdsProvider: interstitial request " + std::to_string(request) + ": " + outcome,
                           GetGameObject());
    };
    if (network && network->IsInterstitialReady()) {
        // The last show time is set when a full-screen ad closes, rewarded videos included, so the
        // delay runs from the end of that ad.
        if (GameTime() > _lastShowTime + _minInterDelay && _interSkipsLeft <= 0) {
            ++_count.interstitialsShown;
            _count.interstitialShows.emplace_back(request, GameTime());
            note("shown");
            network->ShowInterstitial(placement);
            return true;
        }
        note(_interSkipsLeft > 0 ? "refused, " + std::to_string(_interSkipsLeft) + " to skip"
                                 : "refused, too soon after the last ad");
        --_interSkipsLeft;
        return false;
    }
    note("refused, none ready");
    --_interSkipsLeft;
    if (network) network->LoadInterstitial();
    return false;
}

void AdsProvider::ShowBanner() {
    if (_settings.BannerDisabled()) return;
    Sdk::AdNetwork* network = _network.Get();
    if (!network) return;
    // Asks again when the last load failed or has not finished; DisplayBanner is called either
    // way.
    if (!_isShowLoaded) network->LoadBanner(Sdk::BannerSize::SmartAdaptive, Sdk::BannerPosition::Bottom);
    network->DisplayBanner();
}

void AdsProvider::HideBanner() {
    if (Sdk::AdNetwork* network = _network.Get()) network->HideBanner();
}

void AdsProvider::InitFromRemoteConfig() {
    BaseRemoteConfigProvider* remote = ServiceProvider::RemoteConfig();
    // A missing provider or key becomes empty text, which fails both parsers: the pattern in force
    // is then kept, while the delay becomes 0 and not its initial 30.
    auto value = [remote](const char* key) {
        std::optional<std::string> v = remote ? remote->GetParameter(key) : std::nullopt;
        return v.value_or(std::string());
    };
    ParseInterPattern(value(GlobalConstants::RemoteConfigInterstitialPattern));
    float delay = 0;
    if (!ParseFloat(value(GlobalConstants::RemoteConfigMinInterDelay), delay)) {
        Engine::Debug::LogError(DelayParseErrorText, GetGameObject());
        delay = 0;
    }
    _minInterDelay = delay;
}

// Reads numbers separated by semicolons. A bad piece is logged and left out, so "0;x;3" gives 0
// and 3.
void AdsProvider::ParseInterPattern(const std::string& pattern) {
    std::vector<int32_t> parsed;
    size_t start = 0;
    while (true) {
        size_t end = pattern.find(';', start);
        std::string_view piece(pattern.data() + start,
                               (end == std::string::npos ? pattern.size() : end) - start);
        int32_t number = 0;
        if (ParseInt32(piece, number))
            parsed.push_back(number);
        else
            Engine::Debug::LogError(PatternParseErrorText, GetGameObject());
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // The pattern needs two entries because the index wraps to 1. A shorter result leaves the old
    // pattern in force.
    if (parsed.size() >= 2) _frequencies = std::move(parsed);
}

// Restarts the delay and refills the skips. The first entry is used once and the rest repeat:
// "2;4;5" gives 2, 4, 5, 4, 5. If skips were still left, as when a rewarded video closes in
// between, the index stays and the same entry is counted from its start again.
void AdsProvider::ResetInterAvailability() {
    _lastShowTime = GameTime();
    if (_interSkipsLeft <= 0) {
        ++_frequenciesIndex;
        if (_frequenciesIndex >= static_cast<int32_t>(_frequencies.size())) _frequenciesIndex = 1;
    }
    // A fetched pattern may be shorter than the position reached in the old one.
    if (_frequenciesIndex >= static_cast<int32_t>(_frequencies.size())) _frequenciesIndex = 1;
    _interSkipsLeft = _frequencies[_frequenciesIndex];
}

} // namespace VelvetineCore
