#pragma once
// The game's own world, headless, for the screens and progression tests: storage on a temporary
// data folder, recording providers in the service locator and the screens' values of the test.
// Start() runs the start-up sequence; Restart() starts the program again on the same data folder.
#include <gtest/gtest.h>

#include "support/Harness.h"
#include "support/LocalHttpServer.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/SessionController.h"
#include "core/ToyController.h"
#include "economy/DailyBonus.h"
#include "economy/MoneyController.h"
#include "economy/UpgradeController.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "scene/GameScene.h"
#include "services/BaseAdsProvider.h"
#include "services/BaseAnalyticsProvider.h"
#include "services/BaseGameServicesProvider.h"
#include "services/BaseRemoteConfigProvider.h"
#include "services/InternetChecker.h"
#include "services/ServiceProvider.h"
#include "services/StorageModule.h"
#include "ui/MachineColumn.h"
#include "ui/NotificationController.h"
#include "ui/ScreensBuilder.h"
#include "ui/UIController.h"

namespace PlushkoTest {

struct SentEvent {
    std::string name;
    std::string key;
    std::string value;
    bool attribution = false;
};

class RecordingAnalytics : public VelvetineCore::BaseAnalyticsProvider {
public:
    using BaseAnalyticsProvider::SendEvent;
    void SendEvent(const std::string& name, const std::string& key,
                   const std::optional<VelvetineCore::AnalyticsValue>& value, bool attribution) override {
        Sent.push_back({name, key, value ? VelvetineCore::AnalyticsValueText(*value) : "", attribution});
    }
    void SendEvent(const std::string& name, const std::optional<VelvetineCore::AnalyticsPayload>& payload,
                   bool attribution) override {
        SentEvent e{name, "", "", attribution};
        if (payload && !payload->empty()) {
            e.key = payload->begin()->first;
            e.value = VelvetineCore::AnalyticsValueText(payload->begin()->second);
        }
        Sent.push_back(e);
    }
    size_t Count(const std::string& name) const {
        size_t n = 0;
        for (auto& e : Sent)
            n += e.name == name ? 1 : 0;
        return n;
    }
    std::vector<SentEvent> Sent;
};

// The base provider pays at once; this one can also be unavailable or hold a video open.
class TestAds : public VelvetineCore::BaseAdsProvider {
public:
    using BaseAdsProvider::ShowRV;
    bool Available = true;
    bool PayAtOnce = true;
    std::vector<std::string> Shown;
    std::vector<std::string> Inters;
    std::string Open;

    bool RVAvailable() const override { return Available; }
    void ShowRV(const std::string& placement) override {
        Shown.push_back(placement);
        if (PayAtOnce)
            BaseAdsProvider::ShowRV(placement);
        else
            Open = placement;
    }
    bool ShowInter(const std::string& placement) override {
        Inters.push_back(placement);
        return false;
    }
    // Closes the open video; the close is reported before the reward, as some networks do.
    void Close(bool rewarded) {
        std::string placement = std::exchange(Open, {});
        InvokeRVClosed();
        if (rewarded) InvokeRVRewardReceived(placement);
    }
    void SetAvailable(bool available) {
        Available = available;
        InvokeRVAvailabilityChanged(available);
    }
};

using LocalHttpServer = PlushkoTest::LocalHttpServer;

class GameFixture : public ::testing::Test {
protected:
    static constexpr const char* StartInstant = "2024-06-10T09:00:00Z";

    // The harness sets and resets every process-wide value (data folder, clock, seed) on each start
    // and at its end, so the fixture keeps none of its own.
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() /
               (std::string("plushko-screens-") + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_suite()->name() + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        // No free-upgrade offers unless a test asks for them: they enable buttons whatever the balance.
        Config.freeUpgradeChance = 100;
    }
    void TearDown() override {
        Stop();
        std::filesystem::remove_all(_dir);
    }

    // Starts the game's own scene through the common harness (the first time, or again on the same
    // data folder) with the recording analytics and ads in place of the game's and the screens' values of
    // `Config` in place of the content file's; with `startUp` Core's start-up routine runs to its
    // end. Without `internet` the network is off, so nothing asks it; with it, the connection probe
    // asks this test's own loopback server.
    void Start(bool startUp = true, bool internet = false) {
        Harness::Config config;
        config.dataDir = _dir.string();
        config.seed = Seed;
        config.clock = _clock;
        config.network = internet;
        if (internet) {
            if (!_server) _server = std::make_unique<LocalHttpServer>();
            config.probe = _server->Url();
        }
        config.hooks.analytics = [this](Engine::Scene& scene) {
            return Analytics =
                       scene.CreateGameObject("AnalyticsProvider")->AddComponent<RecordingAnalytics>();
        };
        config.hooks.ads = [this](Engine::Scene& scene) {
            return Ads = scene.CreateGameObject("AdsProvider")->AddComponent<TestAds>();
        };
        // The configuration's server is no loopback one: the provider that asks it keeps its defaults.
        config.hooks.remoteConfig = [](Engine::Scene& scene) {
            return scene.CreateGameObject("RemoteConfigProvider")
                ->AddComponent<VelvetineCore::BaseRemoteConfigProvider>();
        };
        config.hooks.screens = [this](Plushko::ScreensConfig& screens) { screens = Config; };
        // Quitting the one before (storage written) comes first: the same as the harness's restart.
        _harness.reset();
        _harness = std::make_unique<Harness>(std::move(config));
        const Plushko::GameSceneObjects& built = _harness->Objects();
        ASSERT_NE(built.core, nullptr) << "the game scene was not built";
        Built = built.screens;
        UI = built.ui;
        Upgrades = built.upgrades;
        Session = built.session;
        CoreObject = built.core;
        Toys = built.toys;
        // Screens are found from the column they live in, the launch cover from the canvas.
        Canvas = Built.column->GetTransform();
        CanvasRoot = Canvas->Root();
        if (!startUp) {
            CoreObject->SetEnabled(false);
            return;
        }
        // The real start-up routine of Core, step by step; headless, its sounds go to the virtual
        // output that only keeps time.
        for (int i = 0; i < 30 && !CoreObject->IsStarted(); ++i)
            Frame();
        ASSERT_TRUE(CoreObject->IsStarted());
        Seconds(0.5f);
        if (internet) {
            Seconds(2.2f);
            ASSERT_TRUE(VelvetineCore::InternetChecker::InternetAvailable());
        }
    }
    // Started, the day-1 bonus left, idle on the main screen.
    void StartIdle(bool internet = false) {
        Start(true, internet);
        Click("DailyBonusUI/Continue");
        Seconds(0.3f);
        ASSERT_TRUE(Active("MainUI"));
    }
    // Quits the program (storage is written), then starts it again on the same data folder.
    void Restart(const char* clock = nullptr, bool internet = false) {
        if (clock) _clock = Engine::Clock::ParseIso8601(clock);
        Start(true, internet);
    }
    void Stop() { _harness.reset(); }

    void Frame() { _harness->RunFrames(1); }
    void Seconds(float seconds) {
        for (float t = 0; t < seconds; t += 1.f / 60.f)
            Frame();
    }

    Engine::Transform* Locate(const std::string& path) const {
        Engine::Transform* t = Canvas ? Canvas->Find(path) : nullptr;
        return t || !CanvasRoot ? t : CanvasRoot->Find(path);
    }
    // Clicks a button by its path under the canvas, as a tap would.
    bool Click(const std::string& path) {
        auto* t = Locate(path);
        EXPECT_NE(t, nullptr) << path;
        if (!t) return false;
        auto* button = t->GetGameObject()->GetComponent<Engine::Button>();
        EXPECT_NE(button, nullptr) << path;
        return button && button->GetGameObject()->ActiveInHierarchy() && button->Click();
    }
    // A finger down and up at a point of a node (0..1 across it), through the real hit tests.
    void Tap(const std::string& path, Engine::Vector2 at = {0.5f, 0.5f}) {
        auto* t = Locate(path);
        ASSERT_NE(t, nullptr) << path;
        Engine::UiSystem::UpdateLayout();
        const Engine::Vector2 p = Engine::RectTransform::Of(t->GetGameObject())->ScreenPoint(at);
        Engine::Input::SetPointer(true, p);
        Frame();
        Engine::Input::SetPointer(false, p);
        Frame();
    }
    Engine::GameObject* Find(const std::string& path) {
        auto* t = Locate(path);
        return t ? t->GetGameObject() : nullptr;
    }
    bool Active(const std::string& path) {
        auto* go = Find(path);
        return go && go->ActiveInHierarchy();
    }

    template <typename T> static T Get(const char* key, T fallback) {
        return VelvetineCore::StorageModule::GetValue<T>(key, fallback);
    }
    template <typename T> static void Set(const char* key, T value) {
        VelvetineCore::StorageModule::SetValue<T>(key, value);
    }
    static int64_t Balance() { return Plushko::MoneyController::Money()->Value(); }

    // The screens' values; a test changes them before Start.
    Plushko::ScreensConfig Config;
    Plushko::BuiltScreens Built;
    Plushko::UIController* UI = nullptr;
    Plushko::UpgradeController* Upgrades = nullptr;
    Plushko::SessionController* Session = nullptr;
    Plushko::Core* CoreObject = nullptr;
    Plushko::ToyController* Toys = nullptr;
    RecordingAnalytics* Analytics = nullptr;
    TestAds* Ads = nullptr;
    Engine::Transform* Canvas = nullptr;
    Engine::Transform* CanvasRoot = nullptr;

private:
    std::filesystem::path _dir;
    static constexpr uint64_t Seed = 11;
    std::unique_ptr<Harness> _harness;
    std::optional<Engine::Clock::TimePoint> _clock = Engine::Clock::ParseIso8601(StartInstant);
    std::unique_ptr<LocalHttpServer> _server;
};

} // namespace PlushkoTest
