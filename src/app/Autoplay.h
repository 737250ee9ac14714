#pragma once
// A bot that plays the game as a person would, through the same finger a person uses: it holds the
// play field to dive, steers toward the next toy on the climb, answers every screen and prompt, buys
// upgrades at idle, and quits gracefully after a number of dives. It looks at the game only through
// the game's public accessors and draws no random numbers, so a seed and a clock give one run.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "economy/GameParts.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {
class Button;
class Scene;
} // namespace Engine

namespace Sdk {
class AdNetwork;
} // namespace Sdk

namespace Plushko {
class SessionController;
class UIController;
class Toy;
} // namespace Plushko

namespace Plushko::App {

struct AutoplaySettings {
    int dives = 1;
    // Simulated seconds after which the bot gives up and quits; 0 picks one from the number of dives.
    double safetyCapSeconds = 0;
    // A PNG of each situation the bot meets for the first time goes here; empty for none.
    std::string screenshotDir;
    // The percentage of video offers (finish, offline, revive, free upgrade) the bot accepts, each
    // offer decided by a draw of its own from `drawSeed`; unset, it takes every offer it can but
    // every third finish plainly.
    std::optional<double> videoAcceptPercent;
    uint64_t drawSeed = 0;
};

class Autoplay : public Engine::Component {
public:
    // How long a person looks at something that stopped moving before pressing it.
    static constexpr double ReactionSeconds = 0.3;
    // How long the bot keeps trying to open the settings panel before it gives up for the run.
    static constexpr double SettingsLookSeconds = 3;
    // How far above the claw a toy is worth chasing, in world units.
    static constexpr float LookAhead = 9;
    // Every this many finishes the money is taken plainly, even with a video on offer.
    static constexpr int PlainClaimEvery = 3;
    // With an accept percentage: how long a wanted offline video may take to become available.
    static constexpr double VideoWaitSeconds = 4;
    static constexpr double CapBaseSeconds = 300;
    static constexpr double CapPerDiveSeconds = 1200;

    void Configure(AutoplaySettings settings);
    const AutoplaySettings& Settings() const { return _settings; }

    bool SafetyCapHit() const { return _capHit; }
    // The bot asked the application to quit (its dives are done, or the cap was hit).
    bool QuitRequested() const { return _quit; }
    double CapSeconds() const;
    // What the bot did, for the report.
    nlohmann::json Summary() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    enum class Step { Idle, TapDown, TapUp };

    void Hook();
    void Decide();
    // The screen registry of the scene, found once, and the game's parts it was wired with.
    UIController* Ui() const;
    GameParts Parts() const;
    bool HandleOverlays();
    // A full-screen ad: watched to its end, then closed with its close button.
    bool HandleAd();
    bool HandleScreen();
    bool HandleMain();
    bool HandleDive();
    bool HandleTrophy();
    void Quit(bool capHit);
    // Whether the player takes the video of offer `index` of a kind (only with an accept percentage).
    enum class Offer { Finish = 1, Offline, Revive, FreeUpgrade };
    bool Accepts(Offer kind, int index) const;
    bool Declines(Offer kind, int index) const {
        return _settings.videoAcceptPercent && !Accepts(kind, index);
    }
    // A player who wants the offline money's video gives it a moment: the run's first video is still
    // loading when the offer opens. (A later offer finds it loaded, or the network has no fill.)
    bool WaitsForVideo(Offer kind, int index);

    // Presses a button once it has stood still, uncovered and usable for the reaction time.
    bool TryTap(Engine::Button* button, const std::string& action);
    bool Ready(Engine::Button* button, Engine::Vector2& point);
    void StartTap(Engine::Vector2 point, const std::string& action);
    // Whether a finger put down there would land on the UI.
    static bool OverUi(Engine::Vector2 point);
    std::optional<Engine::Vector2> PlayFieldPoint() const;
    void FingerDown(Engine::Vector2 point);
    void FingerUp();
    void Steer();
    std::optional<float> TargetX() const;
    bool Drag(Engine::Vector2 from, Engine::Vector2 to);
    void Shoot(const std::string& situation);
    void Note(const std::string& action);

    AutoplaySettings _settings;
    Engine::Weak<SessionController> _session;
    Engine::Weak<Sdk::AdNetwork> _ads;
    mutable Engine::Weak<UIController> _ui;
    uint64_t _finishedToken = 0;
    int _divesFinished = 0;
    bool _quit = false;
    bool _capHit = false;

    // One tap at a time: down on one frame, up on the next.
    Step _step = Step::Idle;
    Engine::Vector2 _tapPoint;
    double _busyUntil = 0;

    // The candidate of the reaction time: the same button at the same point since `_seenSince`.
    Engine::Button* _candidate = nullptr;
    Engine::Vector2 _candidatePoint;
    double _seenSince = 0;
    uint64_t _candidateFrame = 0;

    // The finger held on the play field during a dive.
    bool _holding = false;
    Engine::Vector2 _holdStart;
    Engine::Vector2 _holdPoint;
    float _clawAtHold = 0;
    double _pressedAt = 0;
    std::map<Engine::Button*, double> _lastTapped;

    // A drag on the collection's list, step by step.
    int _dragFrames = 0;
    Engine::Vector2 _dragFrom, _dragTo;
    int _dragsThisVisit = 0;

    int _idleVisits = 0;
    int _boughtThisIdle = 0;
    bool _wasIdle = false;
    bool _openedCollectionThisIdle = false;
    bool _settingsVisited = false; // once per run, for the screenshot of the panel
    int _finishesSeen = 0;
    int _offlineSeen = 0;
    std::pair<int, int> _videoWait{0, -1};
    double _videoWaitSince = 0;
    int _revivesSeen = 0;
    bool _reviveOpen = false;
    bool _spedUpThisDive = false;
    double _idleSince = -1;

    std::map<std::string, int> _actions;
    std::set<std::string> _shot;
    int _shotCount = 0;
};

// Adds the bot to the scene on an object of its own.
Autoplay* AttachAutoplay(Engine::Scene& scene, AutoplaySettings settings);

} // namespace Plushko::App
