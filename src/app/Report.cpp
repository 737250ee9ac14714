/*
 * Gathers the figures of a run from inside the scene and writes them as a JSON report. RunRecorder
 * is a component that subscribes to the session, ads, core, toys and screens as they come into
 * being, leaving an undo in _unhook for each subscription, and samples depth, daily offers and toy
 * changes in LateUpdate. Figures joins these counts with the live state of the controllers, so it
 * has to run while the scene still exists. BuildReport adds the facts of the run and WriteReport
 * puts the result on disk.
 */
#include "app/Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/Core.h"
#include "core/EnumExtension.h"
#include "core/SessionController.h"
#include "core/Toy.h"
#include "core/ToyController.h"
#include "economy/DailyBonusButton.h"
#include "economy/MoneyController.h"
#include "economy/UpgradeController.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/save/JsonReader.h"
#include "engine/ui/Button.h"
#include "promo/CrossPromoDownloader.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/analytics/AnalyticsService.h"
#include "sdk/attribution/Attribution.h"
#include "sdk/gameservices/GamePlatform.h"
#include "sdk/gameservices/SavedGames.h"
#include "services/AdsProvider.h"
#include "services/BaseAdsProvider.h"
#include "services/GlobalConstants.h"
#include "services/RemoteConfigProvider.h"
#include "services/ServiceProvider.h"
#include "services/StorageModule.h"
#include "ui/DailyBonusUI.h"
#include "ui/FinishUI.h"
#include "ui/MainUI.h"
#include "ui/OfflineUI.h"
#include "ui/ReviveUI.h"
#include "ui/ScoreUI.h"
#include "ui/TrophyUI.h"
#include "ui/UIController.h"

namespace Plushko::App {
namespace {
using State = SessionController::SessionState;

// The switch has no default, so a compiler can warn when a new state lacks a name; a value outside
// the enum falls through to "Unknown".
const char* StateName(State state) {
    switch (state) {
    case State::NotStarted:
        return "NotStarted";
    case State::Running:
        return "Running";
    case State::Finished:
        return "Finished";
    case State::Paused:
        return "Paused";
    case State::Idle:
        return "Idle";
    }
    return "Unknown";
}

// Subscribes to an event of a component; the returned undo does nothing once the component has gone.
template <typename Owner, typename Holder, typename... Args, typename Listener>
std::function<void()> Listen(Owner* owner, Engine::Event<Args...> Holder::*event, Listener listener) {
    // The token identifies this one subscription, and the pointer to member lets the undo find the
    // same event again on the owner. Holding the owner weakly means that undo and owner may go in
    // either order.
    Engine::EventToken token = (owner->*event).Subscribe(std::move(listener));
    Engine::Weak<Owner> weak(owner);
    return [weak, event, token] {
        if (Owner* live = weak.Get()) (live->*event).Unsubscribe(token);
    };
}
// The game's one instance of a kind: the registered one, or (in a scene that registers none) a search.
template <typename T> T* Registered(Engine::Scene& scene) {
    if (T::HasInstance()) return T::Instance();
    return scene.FindObjectOfType<T>(true);
}
// What the platform stand-ins received: events per back end, the sign-in, the cloud slot's traffic.
nlohmann::json ServicesFigures() {
    using Sdk::GameServices::SavedGameClient;
    // These counters are reached through static calls, so this part of the report does not depend
    // on a component being alive.
    const auto& cloud = SavedGameClient::Count();
    const auto& platform = Sdk::GameServices::Platform::Count();
    // nlohmann::json turns a list of pairs that each begin with a text into an object, so the
    // nested braces here become nested objects and not arrays.
    return {
        {"analytics",
         {{"analyticsServiceEvents", Sdk::Analytics::AnalyticsService::EventsLogged()},
          {"userProperties", Sdk::Analytics::AnalyticsService::UserPropertiesSet()},
          {"engineAnalyticsEvents", Sdk::Analytics::EngineAnalytics::EventsLogged()},
          {"attributionEvents", Sdk::Attribution::AttributionSdk::EventsSent()},
          {"attributionSessions", Sdk::Attribution::AttributionSdk::SessionsStarted()}}},
        {"gameServices",
         {{"signedIn", Sdk::GameServices::Platform::IsAuthenticated()},
          {"signInsRequested", platform.signInsRequested},
          {"signInsSucceeded", platform.signInsSucceeded},
          {"scoresReported", platform.scoresReported},
          {"cloud",
           {{"opens", cloud.opens},
            {"openFailures", cloud.openFailures},
            {"reads", cloud.reads},
            {"readFailures", cloud.readFailures},
            {"writes", cloud.writes},
            {"writeFailures", cloud.writeFailures}}}}},
    };
}
} // namespace

// A first try; LateUpdate repeats it while the session, the ads or the screens are not hooked yet.
void RunRecorder::Awake() {
    Hook();
}

// Can be called again and again: each block is guarded by the member it fills, so a part found
// earlier is not subscribed twice, which would double its counts, and a part still missing gets
// another look.
void RunRecorder::Hook() {
    Engine::Scene& scene = GetGameObject()->GetScene();
    if (!_session) {
        if (auto* session = Registered<SessionController>(scene)) {
            _session = session;
            _unhook.push_back(Listen(session, &SessionController::SessionStarted, [this] {
                ++_count.dives;
                _diveDepth = 0;
            }));
            // _diveDepth is the largest depth LateUpdate saw since the dive began, and is rounded
            // to the nearest whole number here: 12.4 is stored as 12, 12.5 as 13. The start of the
            // next dive resets it to 0.
            _unhook.push_back(Listen(session, &SessionController::SessionFinished, [this] {
                ++_count.divesFinished;
                _diveDepths.emplace_back(Engine::Time::UnscaledTimeSinceStart(),
                                         static_cast<int>(std::lround(_diveDepth)));
            }));
            _unhook.push_back(
                Listen(session, &SessionController::SessionRevived, [this] { ++_count.revives; }));
            _unhook.push_back(
                Listen(session, &SessionController::SessionReviveFail, [this] { ++_count.reviveFails; }));
        }
    }
    // Kept for AdsFigures to read at the end; no event of it is followed.
    if (!_remoteConfig) _remoteConfig = VelvetineCore::ServiceProvider::RemoteConfig();
    if (!_ads) {
        if (auto* ads = VelvetineCore::ServiceProvider::Ads()) {
            _ads = ads;
            _unhook.push_back(Listen(ads, &VelvetineCore::BaseAdsProvider::RVRewardReceived,
                                     [this](const std::string& placement) {
                                         // Counted in total and per placement; OfflineRewarded
                                         // then decides whether the video also paid out offline
                                         // money.
                                         ++_count.rewardedVideos;
                                         ++_videos[placement];
                                         OfflineRewarded(placement);
                                     }));
        }
    }
    if (!_core) {
        if (auto* core = Registered<Core>(scene)) {
            _core = core;
            // The screens exist from step 6 on, and the first idle (step 8) already shows some.
            _unhook.push_back(Listen(core, &Core::StartupStepDone, [this](int step) {
                if (step == 6) HookScreens();
            }));
        }
    }
    // When the recorder finds a core that is already past step 6, the event for that step will not
    // come any more, so the screens are hooked directly. Doing both is harmless, as HookScreens
    // returns at once after it has succeeded.
    if (Core* core = _core.Get(); core && core->StartupStepsDone() > 6) HookScreens();
    if (!_promo)
        if (auto* promo = Registered<VelvetineCore::CrossPromoDownloader>(scene)) _promo = promo;
    if (!_toyController) {
        // Core's toys are preferred; the search serves a scene that has no core or whose core has
        // no toy controller yet.
        ToyController* toys = _core ? Core::Toys() : nullptr;
        if (!toys) toys = scene.FindObjectOfType<ToyController>(true);
        if (toys) {
            _toyController = toys;
            // The event brings the status before the change; the status after it is read later, in
            // WatchToys.
            _unhook.push_back(
                Listen(toys, &ToyController::ToyStatusChanged,
                       [this](Toy* toy, ToyStatus before) { ToyChanged(toy, static_cast<int>(before)); }));
        }
    }
}

// Leaves _screensHooked unset while there is no UI controller, so that a later call can try again;
// once set, it keeps the groups and buttons from being subscribed twice.
void RunRecorder::HookScreens() {
    if (_screensHooked) return;
    UIController* ui = _core ? dynamic_cast<UIController*>(Core::UI()) : nullptr;
    if (!ui) ui = GetGameObject()->GetScene().FindObjectOfType<UIController>(true);
    if (!ui) return;
    _screensHooked = true;
    _ui = ui;
    _upgrades = ui->Parts().upgrades;
    for (UIGroup* group : ui->Groups()) {
        if (!group) continue;
        Engine::EventToken token = group->ShowGroup().Subscribe([this](UIGroup* shown) {
            UIController* controller = _ui.Get();
            if (!controller || !shown) return;
            ++_screens[ScreenName(shown)];
            // The amount is read while the screen is being shown, so the list holds what was
            // offered. The claim button and the rewarded video both refer to its last entry.
            if (shown == controller->OfflineScreen())
                _offlineOffers.push_back(MoneyController::OfflineMoney());
            // The screen picks its entry right after announcing itself.
            if (shown == controller->DailyBonusUI()) _dailyPending = true;
        });
        // ShowGroup is reached through a function, which the pointer to a data member that Listen
        // takes cannot express, so the undo is written out here, and likewise for OnClick below.
        Engine::Weak<UIGroup> weak(group);
        _unhook.push_back([weak, token] {
            if (UIGroup* live = weak.Get()) live->ShowGroup().Unsubscribe(token);
        });
    }
    auto onClick = [this](Engine::Button* button, std::function<void()> listener) {
        if (!button) return;
        Engine::EventToken token = button->OnClick().Subscribe(std::move(listener));
        Engine::Weak<Engine::Button> weak(button);
        _unhook.push_back([weak, token] {
            if (Engine::Button* live = weak.Get()) live->OnClick().Unsubscribe(token);
        });
    };
    // Taken plainly: the amount the screen offered.
    if (OfflineUI* offline = ui->OfflineScreen())
        onClick(offline->_claimCoins, [this] {
            // After offers of 100 and then 250, a click adds 250: the latest offer is the one on
            // the screen.
            if (!_offlineOffers.empty()) _offlineTaken += _offlineOffers.back();
        });
    if (Plushko::DailyBonusUI* daily = ui->DailyBonusUI())
        onClick(daily->_collectButton, [this, daily] {
            // Looked up at the moment of the click, since the entry can differ from one showing to
            // the next; without a current entry nothing is recorded.
            const DailyBonusButton* entry = daily->CurrentBonus();
            if (!entry) return;
            // Money and upgrade amounts sit in separate fields of the entry, and the type decides
            // which one is reported.
            const bool money = entry->BonusType() == DailyBonusType::money;
            _dailyTaken.push_back({{"day", entry->Day()},
                                   {"type", EnumExtension::ToTypeString(entry->BonusType())},
                                   {"amount", money ? entry->_moneyBonus : entry->_upgradeBonus}});
        });
}

// Counts offline money taken through a video. Other placements are ignored. An offer of 250 with a
// multiplier of 3 adds 750, and the cast makes that product 64 bits wide.
void RunRecorder::OfflineRewarded(const std::string& placement) {
    if (placement != VelvetineCore::GlobalConstants::RVDoubleOfflineCoins &&
        placement != VelvetineCore::GlobalConstants::RVTripleOfflineCoins)
        return;
    UIController* ui = _ui.Get();
    if (ui && ui->OfflineScreen() && !_offlineOffers.empty())
        _offlineTaken += static_cast<int64_t>(ui->OfflineScreen()->Multiplier()) * _offlineOffers.back();
}

void RunRecorder::LateUpdate() {
    // Searching goes on frame by frame until these three are hooked, then stops, which spares
    // later frames the scene searches.
    if (!_session || !_ads || !_screensHooked) Hook();
    if (_dailyPending) {
        _dailyPending = false;
        // The stored day count is the fallback, with -1 when none is stored; the entry on the
        // screen replaces it when there is one.
        int day = VelvetineCore::StorageModule::GetValue<int32_t>(
            VelvetineCore::GlobalConstants::ExConsecutiveDays, -1);
        if (UIController* ui = _ui.Get())
            if (DailyBonusButton* entry = ui->DailyBonusUI()->CurrentBonus()) day = entry->Day();
        _dailyOffers.push_back(day);
    }
    if (Core* core = _core.Get()) {
        if (SessionController* session = _session.Get();
            session && session->CurrentSessionState() != SessionController::SessionState::Idle) {
            // Both are running maxima, sampled once per LateUpdate outside the Idle state: depths
            // of 10, 25 and 18 leave 25. _diveDepth starts again with each dive, while _deepest
            // spans the run.
            _diveDepth = std::max(_diveDepth, core->Depth());
            _deepest = std::max(_deepest, core->Depth());
        }
    }
    WatchToys();
}

// Just notes the change; WatchToys judges it later, so several changes of a toy between two looks
// can be taken together. The raw pointer is a key for sorting and grouping, the weak reference is
// what gets read, and the running number keeps the order of events.
void RunRecorder::ToyChanged(Toy* toy, int before) {
    if (!toy) return;
    _changed.push_back({Engine::Weak<Toy>(toy), toy, before, _changes++});
}

// Compares, for each changed toy, the status before its first change with its status now, and
// counts catches and drops from that difference.
void RunRecorder::WatchToys() {
    Core* core = _core.Get();
    if (!_toysGathered) {
        // Counting starts once every toy is made with the level, before the first idle places any.
        _changed.clear();
        if (!core || core->StartupStepsDone() < 5) return;
        // The changes cleared just above belonged to the setup; counting begins with the next
        // call.
        _toysGathered = true;
        return;
    }
    if (_changed.empty()) return;
    // A toy that changed more than once since the last look counts from its first change's status.
    if (_changed.size() > 1)
        std::sort(_changed.begin(), _changed.end(), [](const Changed& a, const Changed& b) {
            // std::less gives a total order even for pointers to unrelated objects, which a plain
            // < does not promise. The order number breaks ties, so each toy's earliest change
            // leads its group.
            return a.key != b.key ? std::less<const Toy*>()(a.key, b.key) : a.order < b.order;
        });
    const Toy* previous = nullptr;
    for (const Changed& c : _changed) {
        // Records of one toy lie side by side after the sort, so comparing with the previous key
        // is enough to skip all but the first.
        if (c.key == previous) continue;
        previous = c.key;
        Toy* toy = c.toy.Get();
        if (!toy) continue;
        const int now = static_cast<int>(toy->Status());
        // A toy that is back where it started counts as nothing: catched, dropping and catched
        // again between two looks adds neither a drop nor a catch.
        if (now == c.before) continue;
        // Seen in separate looks, a change to catched adds one catch, and the later change from
        // catched to dropping adds one drop without a second catch.
        const bool wasOnClaw = c.before == static_cast<int>(ToyStatus::catched);
        if (now == static_cast<int>(ToyStatus::catched)) ++_count.toysCaught;
        if (now == static_cast<int>(ToyStatus::dropping)) {
            // Caught and shaken off again between two looks: both happened.
            if (!wasOnClaw) ++_count.toysCaught;
            ++_count.toysDropped;
        }
    }
    _changed.clear();
}

// The listeners capture this recorder, so they must be removed before it goes; a component that
// outlives it would otherwise call into a destroyed object.
void RunRecorder::OnDestroy() {
    for (auto& unhook : _unhook)
        unhook();
    _unhook.clear();
}

// Gives an empty text when the UI is gone or there is no group, which Figures turns into null, and
// "UIGroup" for a group that is none of the named screens.
std::string RunRecorder::ScreenName(const void* group) const {
    UIController* ui = _ui.Get();
    if (!ui || !group) return {};
    if (group == ui->MainScreen()) return "MainUI";
    if (group == ui->FinishScreen()) return "FinishUI";
    if (group == ui->ScoreScreen()) return "ScoreUI";
    if (group == ui->OfflineScreen()) return "OfflineUI";
    if (group == ui->TrophyScreen()) return "TrophyUI";
    if (group == ui->ReviveScreen()) return "ReviveUI";
    if (group == ui->DailyBonusUI()) return "DailyBonusUI";
    return "UIGroup";
}

std::string RunRecorder::CurrentScreenName() const {
    UIController* ui = _ui.Get();
    return ui ? ScreenName(ui->CurrentGroup()) : std::string();
}

// Writes the same top-level keys in every run: where a source is missing, the value is null, 0 or
// an empty list, so a reader of the report need not test for absent keys.
nlohmann::json RunRecorder::Figures() const {
    nlohmann::json j;
    j["dives"] = _count.dives;
    j["divesFinished"] = _count.divesFinished;
    j["money"] = MoneyController::Money() ? MoneyController::Money()->Value() : 0;
    const MoneyController::Ledger& ledger = MoneyController::GetLedger();
    j["ledger"] = {{"start", ledger.start}, {"earned", ledger.earned}, {"spent", ledger.spent}};
    j["sessionMoney"] = MoneyController::SessionMoney();
    j["offlineMoney"] = MoneyController::OfflineMoney();
    if (UpgradeController* upgrades = _upgrades.Get())
        j["upgrades"] = {{"depth", upgrades->DepthUpgrade().Level},
                         {"toys", upgrades->ToyCountUpgrade().Level},
                         {"offline", upgrades->OfflineEarningUpgrade().Level}};
    else
        j["upgrades"] = nullptr;
    std::string screen = CurrentScreenName();
    j["screen"] = screen.empty() ? nlohmann::json() : nlohmann::json(screen);
    if (SessionController* session = _session.Get()) {
        j["sessionState"] = StateName(session->CurrentSessionState());
        j["sessionCounter"] = session->SessionCounter();
    } else {
        j["sessionState"] = nullptr;
        j["sessionCounter"] = nullptr;
    }
    j["toysCaught"] = _count.toysCaught;
    j["toysDropped"] = _count.toysDropped;
    j["revives"] = _count.revives;
    j["reviveFails"] = _count.reviveFails;
    j["rewardedVideos"] = _count.rewardedVideos;
    j["rewardedVideosByPlacement"] = _videos;
    j["timeScale"] = Engine::Time::TimeScale();
    AdsFigures(j);
    j["offlineOffers"] = _offlineOffers;
    j["offlineTaken"] = _offlineTaken;
    j["dailyBonusTaken"] = _dailyTaken;
    // Rounded like the depths of the single dives, so the two can be compared as whole numbers.
    j["deepestDive"] = static_cast<int>(std::lround(_deepest));
    // Made an array explicitly: a default json value is null, and a run without a finished dive
    // should still report an empty list.
    nlohmann::json depths = nlohmann::json::array();
    for (const auto& [seconds, depth] : _diveDepths)
        depths.push_back({{"seconds", seconds}, {"depth", depth}});
    j["diveDepths"] = depths;
    j["dailyBonusOffers"] = _dailyOffers;
    j["screensShown"] = _screens;
    j["services"] = ServicesFigures();
    j["promo"] = PromoFigures();
    return j;
}

void RunRecorder::AdsFigures(nlohmann::json& j) const {
    // The counts belong to AdsProvider, not to the base class whose event is followed. The cast
    // gives null for another provider or for none, and the figures below then read 0.
    auto* ads = dynamic_cast<VelvetineCore::AdsProvider*>(_ads.Get());
    const Sdk::AdNetwork* network = ads ? ads->Network() : nullptr;
    j["interstitialRequests"] = ads ? ads->Count().interstitialRequests : 0;
    j["interstitialsShown"] = ads ? ads->Count().interstitialsShown : 0;
    nlohmann::json shows = nlohmann::json::array();
    if (ads)
        for (const auto& [request, time] : ads->Count().interstitialShows)
            shows.push_back({{"request", request}, {"gameTime", time}});
    j["interstitialShows"] = shows;
    // Counted by the provider, whereas rewardedVideos in Figures counts the reward events that
    // reached this recorder.
    j["rewardedVideosShown"] = ads ? ads->Count().rewardedShown : 0;
    j["rewardedVideosRewarded"] = ads ? ads->Count().rewardedRewarded : 0;
    j["bannersShown"] = network ? network->Count().bannersShown : 0;
    auto* remote = dynamic_cast<VelvetineCore::RemoteConfigProvider*>(_remoteConfig.Get());
    if (remote) {
        j["remoteConfigFetch"] = remote->FetchStatusText();
        j["remoteConfig"] = remote->ValuesInForce();
    } else {
        j["remoteConfigFetch"] = nullptr;
        j["remoteConfig"] = nullptr;
    }
}

nlohmann::json RunRecorder::PromoFigures() const {
    using VelvetineCore::CrossPromoDownloader;
    CrossPromoDownloader* promo = _promo.Get();
    if (!promo) return nullptr;
    nlohmann::json cached = nlohmann::json::array();
    for (const auto& [id, record] : promo->LocalConfig()) {
        std::error_code ec;
        // A record alone does not count as cached: its file has to be on disk now. The error_code
        // overload makes a failed look-up read as false instead of throwing, and the bare file
        // name keeps the report independent of the data folder.
        const std::string path = CrossPromoDownloader::VideoPath(id);
        if (!path.empty() && std::filesystem::is_regular_file(path, ec))
            cached.push_back(std::filesystem::path(path).filename().string());
    }
    return {{"downloadCompleted", promo->DownloadCompleted()},
            {"promoted", promo->PromotedGames()},
            {"cachedFiles", cached}};
}

// The recorder lives on an object of the scene, so the returned pointer is valid as long as that
// object is. GameRun uses it in Finish, while it still holds the runtime.
RunRecorder* AttachRecorder(Engine::Scene& scene) {
    return scene.CreateGameObject("RunRecorder")->AddComponent<RunRecorder>();
}

// Adds what the recorder cannot know by itself. A seed or clock that was not given is written as
// null, which keeps a seed of 0 apart from no seed.
nlohmann::json BuildReport(const RunRecorder& recorder, const RunFacts& facts) {
    nlohmann::json j = recorder.Figures();
    j["frames"] = facts.frames;
    j["seconds"] = facts.simulatedSeconds;
    j["seed"] = facts.seed ? nlohmann::json(*facts.seed) : nlohmann::json();
    j["clock"] = facts.clock.empty() ? nlohmann::json() : nlohmann::json(facts.clock);
    j["autoplay"] = facts.autoplay;
    return j;
}

bool WriteReport(const std::string& path, const nlohmann::json& report, std::string& error) {
    std::string why;
    // Indented by two spaces and ended with a newline, for reading as text. On success error is
    // left untouched; on failure it names the path and the cause, and GameRun turns that into
    // status 1.
    if (Engine::JsonReader::WriteFile(path, report.dump(2) + "\n", why)) return true;
    error = "cannot write the report '" + path + "': " + why;
    return false;
}

} // namespace Plushko::App
