// The bot and the recorder on the real authored scene, in process: with a connection (a probe
// address served on this machine) rewarded videos and revives become possible, so the bot's answers
// to those offers are exercised too.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "app/Autoplay.h"
#include "app/Report.h"
#include "engine/core/Application.h"
#include "services/InternetChecker.h"
#include "services/StorageModule.h"
#include "support/Harness.h"
#include "support/LocalHttpServer.h"

namespace {
using namespace Plushko::App;
using PlushkoTest::Harness;

std::string Dir(const std::string& name) {
    auto d =
        std::filesystem::temp_directory_path() / ("plushko-bot-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    return d.string();
}
} // namespace

TEST(AutoplayInProcess, WithAConnectionTakesVideosAndRevivesAndQuitsWhenDone) {
    PlushkoTest::LocalHttpServer server;
    ASSERT_TRUE(server.Listening());
    Harness::Config config;
    config.dataDir = Dir("online");
    config.dt = 1.f / 30;
    config.seed = 11;
    config.clock = Engine::Clock::ParseIso8601("2026-03-02T10:00:00Z");
    config.network = true; // the probe is pointed at the local server below
    Harness h(config);
    ASSERT_TRUE(h.Started());
    auto* internet = h.Scene().FindObjectOfType<VelvetineCore::InternetChecker>(true);
    ASSERT_NE(internet, nullptr);
    internet->SetURL(server.Url());
    RunRecorder* recorder = AttachRecorder(h.Scene());
    Autoplay* bot = AttachAutoplay(h.Scene(), {8, 0, "", {}, 0});

    ASSERT_TRUE(h.RunUntil([] { return Engine::Application::QuitRequested(); }, 1200));
    h.Quit();
    nlohmann::json r = BuildReport(*recorder, {});
    SCOPED_TRACE(r.dump(2));
    EXPECT_FALSE(bot->SafetyCapHit());
    EXPECT_EQ(r["divesFinished"], 8);
    EXPECT_EQ(r["screen"], "MainUI");
    EXPECT_EQ(r["money"], VelvetineCore::StorageModule::GetValue<int64_t>("Money", -1));

    // With a video on offer the bot takes the money through it, except every third time.
    const auto& videos = r["rewardedVideosByPlacement"];
    int sessionVideos =
        videos.value("RV_Double_Session_Coins", 0) + videos.value("RV_Tripple_Session_Coins", 0);
    EXPECT_GE(sessionVideos, 4);
    EXPECT_LE(sessionVideos, 6);
    // Every revive offer shown was accepted and paid.
    const int offers = r["screensShown"].value("ReviveUI", 0);
    EXPECT_GE(offers, 1) << "choose a seed whose dives meet a bad toy";
    EXPECT_EQ(r["revives"], offers);
    EXPECT_EQ(videos.value("RV_Revive", 0), offers);
}
