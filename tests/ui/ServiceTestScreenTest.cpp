/*
 * Builds the service test scene without a window and checks that its controls reach the services
 * behind them: analytics, remote values, rewarded video, saved games and cloud keys. Each test
 * gets fresh process state, its own temporary data folder and a new runtime. Input goes in through
 * taps or direct calls, frames are run so the handlers can react, and the outcome is read from the
 * screen's fields, the captured log or the services' static queries. A derived fixture changes one
 * hook to keep the scene's own ads provider.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/net/Network.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiSystem.h"
#include "scene/ContentLoader.h"
#include "scene/GameScene.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/analytics/AnalyticsService.h"
#include "sdk/gameservices/PlatformViews.h"
#include "services/BaseAdsProvider.h"
#include "services/InternetChecker.h"
#include "services/ServiceProvider.h"
#include "services/StorageModule.h"
#include "support/LocalHttpServer.h"
#include "support/RunFrames.h"
#include "ui/IntegrationTest.h"

namespace {
using Plushko::IntegrationTest;
using VelvetineCore::StorageModule;
namespace Views = Sdk::GameServices::PlatformViews;

class ServiceTestScreen : public ::testing::Test {
protected:
    std::filesystem::path dir;
    Engine::ScopedLogCapture log;
    std::unique_ptr<Engine::Runtime> runtime;
    // Points into the runtime's scene and is not owned here, so it must not be used once TearDown
    // has reset the runtime.
    IntegrationTest* screen = nullptr;

    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "plushko-servicetest-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        // Comes before the settings below, which it could otherwise undo.
        Engine::ProcessState::ResetAll();
        Engine::Application::SetHeadless(true);
        // As any headless run: the content's probe address must not reach out and log its failures.
        Engine::Network::SetEnabled(false);
        Engine::Application::SetPersistentDataPath(dir.string());
        runtime = std::make_unique<Engine::Runtime>();
        auto content = Plushko::ContentLoader::LoadDefault();
        // A fatal failure here skips the test body, but TearDown still runs, possibly with a null
        // runtime, which reset() accepts.
        ASSERT_TRUE(content.Ok());
        Plushko::BuildServiceTestScene(runtime->GetScene(), *content.config);
        // Stub ads pay every video at once, whatever ad network the scene has: the screen subscribes
        // on its first frame to the provider the locator hands out then.
        if (StubAds()) {
            auto* ads = runtime->GetScene()
                            .CreateGameObject("StubAds")
                            ->AddComponent<VelvetineCore::BaseAdsProvider>();
            VelvetineCore::ServiceProvider::Instance()->SetAds(ads);
        }
        Frames();
        screen = runtime->GetScene().FindObjectOfType<IntegrationTest>();
        ASSERT_NE(screen, nullptr);
    }
    // SetUp runs after construction is complete, so a derived fixture's override is the one it
    // calls.
    virtual bool StubAds() const { return true; }
    void TearDown() override {
        // The runtime goes first, while the process state and the folder it worked with still
        // exist.
        runtime.reset();
        Engine::ProcessState::ResetAll();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // The default three frames advance the game by 3/60 = 0.05 seconds.
    void Frames(int n = 3) {
        for (int i = 0; i < n; ++i)
            runtime->Frame(1.f / 60);
    }
    // "Remote/SendEvent" becomes "Canvas/ServiceTest/Remote/SendEvent"; controls outside that
    // branch need their full path.
    static std::string Path(const std::string& control) { return "Canvas/ServiceTest/" + control; }
    void Tap(const std::string& control) {
        // A failed ASSERT leaves only this helper, and the calling test carries on with its next
        // line.
        ASSERT_TRUE(Engine::UiInput::TapButton(Path(control))) << control;
        Frames();
    }
    // A finger on a control that is not a button (toggles, fields), as a player taps it.
    void TapAt(const std::string& path) {
        auto* object = runtime->GetScene().Find(Path(path));
        ASSERT_NE(object, nullptr) << path;
        Engine::UiSystem::UpdateLayout();
        const Engine::Vector2 at = Engine::RectTransform::Of(object)->ScreenPoint();
        Engine::Input::SetPointer(true, at);
        // The press needs a frame of its own; released at once, it would be overwritten before any
        // frame saw it.
        Frames(1);
        Engine::Input::SetPointer(false, at);
        Frames();
    }
    // Matches an entry's whole text, not a part of it, and earlier entries of the same test count
    // too.
    bool Logged(const std::string& text) {
        for (const auto& e : log->Entries())
            if (e.text == text) return true;
        return false;
    }
};

// One long scenario whose steps depend on their order.
TEST_F(ServiceTestScreen, EveryControlReachesItsProvider) {
    EXPECT_FALSE(screen->RV->Interactable()) << "the video button starts disabled";

    Tap("Remote/SendEvent");
    Sdk::Analytics::AnalyticsService::Flush();
    std::ifstream events(Sdk::Analytics::AnalyticsService::FilePath());
    std::string line;
    // Only the first line is read, so no other event may be written before the button's.
    ASSERT_TRUE(std::getline(events, line));
    EXPECT_NE(line.find("\"event\":\"LuckyTestEvent,weee!\""), std::string::npos) << line;

    // The tap gives the field focus, so the typed text lands in it.
    TapAt("Remote/RemoteKey");
    Engine::UiInput::TypeText("NoSuchKey");
    Tap("Remote/GetValue");
    EXPECT_EQ(screen->RemoteValue->GetText(), "NULL");
    EXPECT_EQ(screen->RemoteValue->TextComponent()->GetColor(), screen->nullColor);
    screen->RemoteKey->SetText("InterstitialPattern");
    Tap("Remote/GetValue");
    EXPECT_EQ(screen->RemoteValue->GetText(), "2;2");
    EXPECT_EQ(screen->RemoteValue->TextComponent()->GetColor(), screen->valueColor);

    screen->ShowRV();
    Frames();
    EXPECT_TRUE(Logged("GET RW DefaultRVPlacement"));
    // Counted after the reward was logged, so the two taps below must add no entry at all.
    const size_t before = log->Entries().size();
    Tap("GameServices/ShowLeaderboard");
    EXPECT_EQ(Views::Showing(), "") << "signed out and offline: nothing";
    Tap("GameServices/RestoreFromCloud");
    EXPECT_EQ(log->Entries().size(), before);

    Tap("GameServices/SavedGames");
    EXPECT_EQ(Views::Showing(), "saved_games");
    // The views have their own root, so Tap, which adds the screen's prefix, cannot reach this
    // button.
    ASSERT_TRUE(Engine::UiInput::TapButton(std::string(Views::RootName) + "/Panel/Header/Close"));
    Frames();
    EXPECT_EQ(Views::Showing(), "");
}

// The scene's own ads provider over the ad network.
class ServiceTestScreenWithNetwork : public ServiceTestScreen {
protected:
    bool StubAds() const override { return false; }
};

TEST_F(ServiceTestScreenWithNetwork, OfflineTheVideoButtonDoesNothing) {
    EXPECT_FALSE(screen->RV->IsInteractable());
    // Calling the method directly bypasses the disabled button, so the request itself must have no
    // effect while offline.
    screen->ShowRV();
    Frames();
    EXPECT_FALSE(Logged("GET RW " + std::string(Sdk::AdNetwork::DefaultRewardedPlacement)));
    EXPECT_FALSE(runtime->GetScene().FindObjectOfType<Sdk::AdNetwork>(true)->IsAdOpen());
}

TEST_F(ServiceTestScreenWithNetwork, WithAConnectionTheVideoButtonPlaysAVideoAndItsRewardIsLogged) {
    PlushkoTest::LocalHttpServer server;
    // SetUp switched networking off; it has to be on again, and the checker pointed at the local
    // server, before frames run.
    Engine::Network::SetEnabled(true); // as naming the probe's address would
    runtime->GetScene().FindObjectOfType<VelvetineCore::InternetChecker>(true)->SetURL(server.Url());
    auto* network = runtime->GetScene().FindObjectOfType<Sdk::AdNetwork>(true);
    ASSERT_NE(network, nullptr);
    // The first load went to the content file's address; the retry asks the local server.
    ASSERT_TRUE(PlushkoTest::RunFramesUntil(
        *runtime, [&] { return screen->RV->IsInteractable(); }, 0.05f, 4000));
    Tap("Ads/ShowRV");
    ASSERT_TRUE(network->IsAdOpen());
    // The close button appears only some frames into the ad. The reward is checked before it is
    // clicked, so it must not depend on closing.
    ASSERT_TRUE(PlushkoTest::RunFramesUntil(*runtime, [&] { return network->CloseButton() != nullptr; }));
    EXPECT_TRUE(Logged("GET RW " + std::string(Sdk::AdNetwork::DefaultRewardedPlacement)));
    EXPECT_TRUE(network->CloseButton()->Click());
    // No frame runs after the click, so closing has to take effect within Click itself.
    EXPECT_FALSE(network->IsAdOpen());
}

TEST_F(ServiceTestScreen, AToggleMarksItsKeyAndCannotUnmarkIt) {
    EXPECT_FALSE(screen->Toggles[1]->IsOn());
    TapAt("CloudKeys/Toggle_1/Box");
    EXPECT_TRUE(StorageModule::HasSynchronizableKey("Toggle_1"));
    EXPECT_FALSE(StorageModule::SyncedToCloud()) << "a cloud write is asked for";
    EXPECT_TRUE(screen->Toggles[1]->IsOn());
    // The second tap switches the toggle off; it must come back on with its key still marked.
    TapAt("CloudKeys/Toggle_1/Box");
    EXPECT_TRUE(screen->Toggles[1]->IsOn()) << "switched off, it turns itself on again";
    EXPECT_TRUE(StorageModule::HasSynchronizableKey("Toggle_1"));
    EXPECT_FALSE(screen->Toggles[0]->IsOn());
    // Exactly one entry: the second tap added no duplicate, and no other toggle's key was marked.
    EXPECT_EQ(*StorageModule::GetSynchronizableHashSet(), std::vector<std::string>{"Toggle_1"});
}

} // namespace
