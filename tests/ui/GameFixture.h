#pragma once
// A headless game world for the screens and progression tests: storage on a temporary data folder,
// the service locator with recording providers, the session controller, Core and every screen as
// BuildScreens makes them. Start() runs the start-up sequence; Restart() starts the program again
// on the same data folder.
#include <gtest/gtest.h>

#include "support/Harness.h"
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/Core.h"
#include "core/SessionController.h"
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

    void SetUp() override {
        Engine::ProcessState::ResetAll();
        _dir = std::filesystem::temp_directory_path() /
               (std::string("plushko-screens-") + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_suite()->name() + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        Engine::Application::SetPersistentDataPath(_dir.string());
        Engine::Application::SetHeadless(true);
        SetClock(StartInstant);
        Engine::Random::InitState(Seed);
        // No free-upgrade offers unless a test asks for them: they enable buttons whatever the balance.
        Config.freeUpgradeChance = 100;
    }
    void TearDown() override {
        Stop();
        Engine::Clock::ClearStart();
        Engine::ProcessState::ResetAll();
        std::filesystem::remove_all(_dir);
    }

    static void SetClock(const char* iso) { Engine::Clock::SetStart(*Engine::Clock::ParseIso8601(iso)); }

    // The partial program the screens need: services, session, screens and Core, no world.
    void Build(Engine::Scene& scene, bool internet) {
        auto* services = scene.CreateGameObject("Services");
        Analytics = services->AddComponent<RecordingAnalytics>();
        Ads = services->AddComponent<TestAds>();
        auto* remote = services->AddComponent<VelvetineCore::BaseRemoteConfigProvider>();
        auto* games = services->AddComponent<VelvetineCore::BaseGameServicesProvider>();
        services->AddComponent<VelvetineCore::ServiceProvider>(Analytics, Ads, remote, games);
        if (internet) {
            if (!_server) _server = std::make_unique<LocalHttpServer>();
            scene.CreateGameObject("InternetChecker")
                ->AddComponent<VelvetineCore::InternetChecker>()
                ->SetURL(_server->Url());
        }
        Session = scene.CreateGameObject("SessionController")->AddComponent<Plushko::SessionController>();
        auto* canvas = Engine::CreateUiObject(scene, "Canvas");
        canvas->AddComponent<Engine::Canvas>();
        canvas->AddComponent<Engine::GraphicRaycaster>();
        Built = Plushko::BuildScreens(scene, canvas->GetTransform(), Config);
        // Screens are found from the column they live in, the launch cover from the canvas.
        Canvas = Built.column->GetTransform();
        CanvasRoot = canvas->GetTransform();
        CoreObject = scene.CreateGameObject("Core")->AddComponent<Plushko::Core>();
        CoreObject->SetUI(Built.ui);
        CoreObject->SetUpgrades(Built.upgrades);
        CoreObject->SetDailyBonus(Built.dailyBonus);
        CoreObject->SetNotification(Built.notifications);
        Plushko::WireGameParts(scene, {Session, nullptr, nullptr, nullptr, Built.upgrades, Built.ui});
        UI = Built.ui;
        Upgrades = Built.upgrades;
    }

    // Starts the program through the common harness (the first time, or again on the same data
    // folder); with `startUp` Core's start-up routine runs to its end.
    void Start(bool startUp = true, bool internet = false) {
        _internet = internet;
        if (!_harness) {
            Harness::Config config;
            config.dataDir = _dir.string();
            config.seed = Seed;
            config.clock = Engine::Clock::ParseIso8601(StartInstant);
            // The probe's address is this test's own loopback server (with `internet`), as naming it
            // on the command line would; without it nothing asks the network.
            config.network = true;
            config.build = [this](Engine::Scene& scene) {
                Build(scene, _internet);
                return true;
            };
            _harness = std::make_unique<Harness>(std::move(config));
        } else {
            _harness->Restart(true, _nextClock);
        }
        _nextClock.reset();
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
        if (clock) _nextClock = Engine::Clock::ParseIso8601(clock);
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

    // Runs Core's own start-up routine instead of the same steps done here.
    Plushko::ScreensConfig Config;
    Plushko::BuiltScreens Built;
    Plushko::UIController* UI = nullptr;
    Plushko::UpgradeController* Upgrades = nullptr;
    Plushko::SessionController* Session = nullptr;
    Plushko::Core* CoreObject = nullptr;
    RecordingAnalytics* Analytics = nullptr;
    TestAds* Ads = nullptr;
    Engine::Transform* Canvas = nullptr;
    Engine::Transform* CanvasRoot = nullptr;

private:
    std::filesystem::path _dir;
    static constexpr uint64_t Seed = 11;
    std::unique_ptr<Harness> _harness;
    std::optional<Engine::Clock::TimePoint> _nextClock;
    bool _internet = false;
    std::unique_ptr<LocalHttpServer> _server;
};

} // namespace PlushkoTest
