// The promotion in the whole game: the real scene fetches the sample promotion from a loopback
// server and the main screen plays it. With PLUSHKO_PROMO_SHOT set, writes a PNG of that screen there.
#include "PromoFixture.h"

#include <cstdlib>

#include "app/Boot.h"
#include "core/SessionController.h"
#include "engine/core/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/video/VideoPlayer.h"
#include "promo/CrossPromo.h"
#include "services/RemoteConfigSettings.h"
#include "support/Harness.h"
#include "ui/MainUI.h"

using namespace PromoTest;

namespace {

TEST(PromoScene, TheMainScreenPlaysThePromotionAndATapPingsWithoutStartingADive) {
    RouteServer server;
    const std::vector<std::pair<std::string, std::string>> apps = {{"bubble_garden", "Bubble Garden"},
                                                                   {"pancake_tower", "Pancake Tower"},
                                                                   {"rocket_socks", "Rocket Socks"}};
    std::vector<std::string> records;
    for (const auto& [id, name] : apps) {
        server.Set("/v/" + id + ".mp4", {200, SampleVideo(id)});
        records.push_back(Record(server, id, 1, name));
    }
    server.Set("/config.json", {200, "bubble_garden;pancake_tower;rocket_socks@" + Items(records)});

    std::string pattern = (fs::temp_directory_path() / "plushko-promo-scene-XXXXXX").string();
    const fs::path dir = mkdtemp(pattern.data());
    {
        PlushkoTest::Harness::Config config;
        config.dataDir = dir.string();
        config.seed = 7;
        config.network = true; // the promotion is served on this machine
        config.build = [&](Engine::Scene& scene) {
            VelvetineCore::RemoteConfigSettings::SetPromoConfigURL(server.Url("/config.json"));
            return Plushko::App::BuildGame(scene);
        };
        PlushkoTest::Harness game(config);
        ASSERT_TRUE(game.Started());
        auto* downloader = VelvetineCore::CrossPromoDownloader::Instance();
        ASSERT_NE(downloader, nullptr);
        ASSERT_TRUE(game.RunUntil([&] { return downloader->DownloadCompleted(); }, 60));
        auto* main = game.Scene().FindObjectOfType<Plushko::MainUI>(true);
        ASSERT_NE(main, nullptr);
        game.RunSeconds(2);

        // The next showing of the main screen brings the panel.
        main->Show();
        game.RunSeconds(1.5);
        Engine::GameObject* panel = game.Scene().Find("Canvas/MachineColumn/MainUI/CrossPromo");
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->ActiveInHierarchy());
        EXPECT_EQ(
            panel->GetTransform()->Find("Name")->GetGameObject()->GetComponent<Engine::Text>()->GetText(),
            "Bubble Garden");
        auto* player = panel->GetComponent<Engine::VideoPlayer>();
        EXPECT_TRUE(player->IsPlaying());

        Engine::Screenshot::WritePng((dir / "main.png").string());
        EXPECT_GT(player->FramesShown(), 0u);
        // Drawn at 60 frames a second, the 24-frame video changes the texture 24 times, not 60.
        const uint64_t shown = player->FramesShown();
        for (int i = 0; i < 60; ++i) {
            game.RunFrames(1);
            Engine::RenderSystem::Get().RenderNow();
        }
        EXPECT_NEAR(static_cast<double>(player->FramesShown() - shown), 24, 1);
        // Hidden, it neither decodes nor converts.
        main->_crossPromo->Hide();
        const double at = player->Time();
        game.RunSeconds(1);
        EXPECT_EQ(player->Time(), at);
        main->Show();
        game.RunSeconds(0.5);
        ASSERT_TRUE(panel->ActiveInHierarchy());
        if (const char* shot = std::getenv("PLUSHKO_PROMO_SHOT"))
            fs::copy_file(dir / "main.png", shot, fs::copy_options::overwrite_existing);

        // A tap on the panel: the ping and the store page, and no dive.
        const size_t opened = Engine::Application::OpenedURLs().size();
        Engine::UiSystem::UpdateLayout();
        const Engine::Vector2 p = Engine::RectTransform::Of(panel)->ScreenPoint({0.5f, 0.6f});
        Engine::Input::SetPointer(true, p);
        game.RunFrames(1);
        Engine::Input::SetPointer(false, p);
        game.RunFrames(1);
        game.RunUntil([&] { return server.Count("/track/bubble_garden?redirect=false") == 1; }, 5);
        EXPECT_EQ(server.Count("/track/bubble_garden?redirect=false"), 1u);
        ASSERT_EQ(Engine::Application::OpenedURLs().size(), opened + 1);
        EXPECT_EQ(Engine::Application::OpenedURLs().back(), "https://store.example/bubble_garden");
        auto* session = game.Scene().FindObjectOfType<Plushko::SessionController>();
        EXPECT_NE(session->CurrentSessionState(), Plushko::SessionController::SessionState::Running);

        // The main screen takes the panel with it when it goes.
        main->Hide();
        game.RunSeconds(0.5);
        EXPECT_FALSE(panel->ActiveInHierarchy());
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace
