#pragma once
// The run's report: what the game did, counted from the game's own events and read from its state,
// written as JSON at exit once the quit handlers have run.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"

namespace Engine {
class Scene;
} // namespace Engine

namespace VelvetineCore {
class BaseAdsProvider;
class BaseRemoteConfigProvider;
class CrossPromoDownloader;
} // namespace VelvetineCore

namespace Plushko {
class Core;
class SessionController;
class Toy;
class ToyController;
class UIController;
class UpgradeController;
} // namespace Plushko

namespace Plushko::App {

// Watches the game: session events, rewarded-video rewards, every screen shown and the toys' states.
// It keeps weak handles to what it watches, so the report can still be read after the quit handlers
// have let go of the game's singletons.
class RunRecorder : public Engine::Component {
public:
    struct Counters {
        int dives = 0;          // dives started
        int divesFinished = 0;  // dives that reached the finish screen
        int toysCaught = 0;     // toys hung on the claw (bad toys are never caught)
        int toysDropped = 0;    // caught toys that fell off again
        int revives = 0;        // dives revived after a bad toy
        int reviveFails = 0;    // bad toys that ended the climb
        int rewardedVideos = 0; // rewards the ads provider paid
    };

    const Counters& Count() const { return _count; }

    // The type name of the current screen ("MainUI", ...), empty when there is none yet.
    std::string CurrentScreenName() const;
    // The game's figures as they stand, with the counters.
    nlohmann::json Figures() const;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Hook();
    void HookScreens();
    void WatchToys();
    void OfflineRewarded(const std::string& placement);
    std::string ScreenName(const void* group) const;
    // Interstitials, rewarded videos and banners, and the remote values in force.
    void AdsFigures(nlohmann::json& j) const;
    // Whether this run's promo videos are in place, the promoted Ids and the cached videos.
    nlohmann::json PromoFigures() const;

    Counters _count;
    std::map<std::string, int> _videos;
    std::map<std::string, int> _screens;
    std::vector<int64_t> _offlineOffers;
    std::vector<int> _dailyOffers;
    bool _dailyPending = false;
    // What the player took: offline money (after any video's multiplier) and daily bonus entries.
    int64_t _offlineTaken = 0;
    nlohmann::json _dailyTaken = nlohmann::json::array();
    // Each finished dive's deepest point (metres) and the run time at its finish.
    float _diveDepth = 0;
    float _deepest = 0;
    std::vector<std::pair<double, int>> _diveDepths;

    Engine::Weak<Core> _core;
    Engine::Weak<SessionController> _session;
    Engine::Weak<VelvetineCore::BaseAdsProvider> _ads;
    Engine::Weak<VelvetineCore::BaseRemoteConfigProvider> _remoteConfig;
    Engine::Weak<UIController> _ui;
    Engine::Weak<UpgradeController> _upgrades;
    Engine::Weak<VelvetineCore::CrossPromoDownloader> _promo;
    std::vector<std::function<void()>> _unhook;
    bool _screensHooked = false;

    // Toys whose status changed since the last look, each with the status it had then (the first
    // change of the frame tells it), so a look touches only those and not every toy of the shaft.
    struct Changed {
        Engine::Weak<Toy> toy;
        const Toy* key = nullptr;
        int before = 0;
        uint64_t order = 0;
    };
    void ToyChanged(Toy* toy, int before);
    Engine::Weak<ToyController> _toyController;
    std::vector<Changed> _changed;
    uint64_t _changes = 0;
    bool _toysGathered = false;
};

// Adds the recorder to the scene on an object of its own; attach it right after building the scene.
RunRecorder* AttachRecorder(Engine::Scene& scene);

// Facts of the run that only the caller knows.
struct RunFacts {
    uint64_t frames = 0;
    double simulatedSeconds = 0;
    std::optional<uint64_t> seed;
    std::string clock;       // the --clock start, ISO-8601, empty when the system clock ran
    nlohmann::json autoplay; // the bot's summary, null without one
};

nlohmann::json BuildReport(const RunRecorder& recorder, const RunFacts& facts);
// Written whole to a temporary file and renamed over `path`; false with `error` set on failure.
bool WriteReport(const std::string& path, const nlohmann::json& report, std::string& error);

} // namespace Plushko::App
