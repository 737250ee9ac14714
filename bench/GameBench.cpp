// Speed of the game core on the real scene, headless: start-up to the first idle frame, a whole dive
// at the deepest depth, the cost of one physics step for shafts of different lengths, and a whole
// frame with a full-screen ad open against one without.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "PlainBlend.h"
#include "core/BlockController.h"
#include "core/Claw.h"
#include "core/Core.h"
#include "core/SessionController.h"
#include "core/ToyController.h"
#include "economy/UpgradeController.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Surface.h"
#include "promo/CrossPromoDownloader.h"
#include "scene/ContentLoader.h"
#include "scene/GameArt.h"
#include "scene/GameScene.h"
#include "scene/SceneParts.h"
#include "sdk/ads/AdNetwork.h"
#include "services/InternetChecker.h"
#include "services/StorageModule.h"
#include "ui/MainUI.h"

namespace {
using namespace Plushko;
using Clock = std::chrono::steady_clock;
constexpr float Dt = 1.f / 60.f;

struct Game {
    std::unique_ptr<Engine::Runtime> runtime;
    GameSceneObjects objects;

    explicit Game(int blockCount = 0) {
        static const std::string dir = (std::filesystem::temp_directory_path() / "plushko-bench").string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Engine::ProcessState::ResetAll();
        Engine::Application::SetPersistentDataPath(dir);
        Engine::Application::SetHeadless(true);
        Engine::Random::InitState(11);
        runtime = std::make_unique<Engine::Runtime>();
        auto loaded = ContentLoader::LoadDefault();
        if (!loaded.Ok()) throw std::runtime_error(loaded.errors.front().ToString());
        ContentConfig content = *loaded.config;
        if (blockCount > 0) content.shaft.blockCount = blockCount;
        // Requests wait for the network in real time; a refused local port answers at once, so the
        // figures are the game's and not the resolver's (a lost name lookup stalls a frame for
        // seconds). Every address the content names points there, from the first probe on.
        const std::string refused = "http://127.0.0.1:9";
        content.internetProbeUrl = refused + "/";
        content.remoteConfig.url = refused + "/remote-config.json";
        content.remoteConfig.promoConfigHost = refused;
        objects = BuildGameScene(runtime->GetScene(), content);
        while (!objects.core->IsStarted())
            runtime->Frame(Dt);
    }
    ~Game() {
        runtime->NotifyQuit();
        runtime.reset();
    }
};

// Scene built and started until its first idle frame (the teardown is not counted).
void BM_StartToFirstIdle(benchmark::State& state) {
    for (auto _ : state) {
        auto game = std::make_unique<Game>();
        benchmark::DoNotOptimize(game->objects.core);
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstIdle)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The parts of the start-up that are the scene's own: painting the art, and building the shaft with
// its toy copies. Arg 1 then asks for every block of the level, deepest first, as the deepest dive
// would: what the start no longer makes, paid when first needed. Arg 2 makes the whole level at once.
void BM_PaintGameArt(benchmark::State& state) {
    auto content = *ContentLoader::LoadDefault().config;
    for (auto _ : state)
        benchmark::DoNotOptimize(PaintGameArt(content));
}
BENCHMARK(BM_PaintGameArt)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildShaft(benchmark::State& state) {
    auto content = *ContentLoader::LoadDefault().config;
    const GameArt art = PaintGameArt(content);
    for (auto _ : state) {
        auto runtime = std::make_unique<Engine::Runtime>();
        auto* blocks = state.range(0) == 2
                           ? BuildShaft(runtime->GetScene(), content, art, LevelBlockCount(content))
                           : BuildShaft(runtime->GetScene(), content, art);
        ToyTemplates templates = MakeToyTemplates(content, art);
        auto* toys = runtime->GetScene().CreateGameObject("Toys")->AddComponent<ToyController>();
        toys->SetToysPrefabs(templates.prefabs);
        toys->AssignToysToBlock(*blocks);
        if (state.range(0) == 1)
            for (int i = blocks->LevelBlockCount(); i-- > 0;)
                benchmark::DoNotOptimize(blocks->Block(i));
        state.counters["objects"] = static_cast<double>(runtime->GetScene().ObjectCount());
        state.PauseTiming();
        runtime.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildShaft)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole dive to depth value 1000 (level 99) with the toy count at its top, from the touch to the
// finish screen. Reports how many times faster than real time it ran. Arg 1 empties the shaft first,
// so the climb runs its whole 1000 m instead of ending at the hundredth toy.
void BM_DeepestDive(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto owned = std::make_unique<Game>();
        Game& game = *owned;
        VelvetineCore::StorageModule::SetValue<bool>("tutorial_time", false);
        game.objects.upgrades->DepthUpgrade().Level = 99;
        game.objects.upgrades->ToyCountUpgrade().Level = 99;
        auto* session = game.objects.session;
        if (state.range(0) == 1) game.objects.toys->ResetAllAssignedToys();
        state.ResumeTiming();

        const auto start = Clock::now();
        const double simStart = Engine::Time::TimeSinceStart();
        game.objects.claw->GoDown();
        while (session->CurrentSessionState() != SessionController::SessionState::Finished &&
               Engine::Time::TimeSinceStart() - simStart < 3000)
            game.runtime->Frame(Dt);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double simulated = Engine::Time::TimeSinceStart() - simStart;
        state.counters["simulated_s"] = simulated;
        state.counters["times_real_time"] = simulated / wall;

        state.PauseTiming();
        owned.reset(); // torn down outside the measured time
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeepestDive)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

// Frames of the climb at depth 500 on shafts of 1,100 and 11,000 blocks: the cost per physics step
// must not grow with the shaft.
void BM_ClimbFrame(benchmark::State& state) {
    Game game(static_cast<int>(state.range(0)));
    VelvetineCore::StorageModule::SetValue<bool>("tutorial_time", false);
    game.objects.upgrades->DepthUpgrade().Level = 49; // value 500
    game.objects.upgrades->ToyCountUpgrade().Level = 99;
    game.objects.claw->GoDown();
    for (int i = 0; i < 200; ++i)
        game.runtime->Frame(Dt); // past the descent
    for (auto _ : state)
        game.runtime->Frame(0.02f); // one physics step per frame
    state.counters["update_list"] = static_cast<double>(game.runtime->GetScene().UpdateListSize());
}
BENCHMARK(BM_ClimbFrame)->Arg(1100)->Arg(11000)->Unit(benchmark::kMicrosecond);

// One frame of a dive in progress rasterised at 1080x1920 into the off-screen surface, on the
// default number of bands (threads 0) or one, with the baseline (SSE2) or the AVX2 kernels.
// `vs_blend_floor`: the frame's time over the time a plain loop takes to blend, on one thread, as
// many pixels as the frame's commands cover (bench/README).
void BM_RenderDiveFrame(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    const auto kernels =
        state.range(1) ? Engine::Rasterizer::Kernels::Avx2 : Engine::Rasterizer::Kernels::Baseline;
    const Engine::Rasterizer::Kernels before = Engine::Rasterizer::ActiveKernels();
    if (!Engine::Rasterizer::SetKernels(kernels)) {
        state.SkipWithError("this CPU or build has no AVX2 kernels");
        return;
    }
    Game game;
    VelvetineCore::StorageModule::SetValue<bool>("tutorial_time", false);
    game.objects.upgrades->DepthUpgrade().Level = 9;
    game.objects.claw->GoDown();
    for (int i = 0; i < 240; ++i)
        game.runtime->Frame(Dt); // down and climbing among the toys
    Engine::Screen::SetSize(1080, 1920);
    const int threadsBefore = Engine::Rasterizer::ThreadCount();
    if (threads > 0) Engine::Rasterizer::SetThreadCount(threads);
    auto& render = Engine::RenderSystem::Get();
    render.RenderNow();
    // The camera climbs between frames, as it does in a dive: the shaft and the toys move on screen
    // while what rides with the camera (the machine's glass and frame) stays put. It steps up and
    // back by turns, so no quad of the world lies where it lay the frame before.
    Engine::Transform* camera = Engine::Camera::Main()->GetGameObject()->GetTransform();
    const Engine::Vector3 cameraAt = camera->Position();
    double frameSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        camera->SetPosition(cameraAt + Engine::Vector3(0, (frames % 2) ? 0.f : 0.01f, 0));
        const auto start = Clock::now();
        render.RenderNow();
        frameSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++frames;
    }
    const int64_t covered = Engine::Rasterizer::CoveredPixels(render.LastFrame(), render.LastDrawList());
    const double floorSeconds = PlushkoBench::PlainBlendSeconds(covered);
    const double plainSeconds = PlushkoBench::PlainBlendSeconds(covered, false);
    state.counters["commands"] = static_cast<double>(render.LastDrawList().Size());
    state.counters["covered_frames"] =
        static_cast<double>(covered) /
        (static_cast<double>(render.LastFrame().Width()) * render.LastFrame().Height());
    state.counters["blend_floor_ms"] = floorSeconds * 1000;
    state.counters["vs_blend_floor"] = frames ? frameSeconds / static_cast<double>(frames) / floorSeconds : 0;
    state.counters["vs_plain_floor"] = frames ? frameSeconds / static_cast<double>(frames) / plainSeconds : 0;
    state.counters["threads"] = Engine::Rasterizer::ThreadCount();
    Engine::Rasterizer::SetThreadCount(threadsBefore);
    Engine::Rasterizer::SetKernels(before);
}
BENCHMARK(BM_RenderDiveFrame)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"threads", "avx2"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A whole frame of the idle main screen (update and 1080x1920 render), with the promo panel hidden
// (arg 0) and playing a sample promotion video (arg 1).
void BM_MainScreenFrameWithPromo(benchmark::State& state) {
    Game game;
    auto* main = game.runtime->GetScene().FindObjectOfType<MainUI>(true);
    if (state.range(0) == 1) {
        VelvetineCore::CrossPromoDownloader::AppMap apps;
        for (const char* id : {"bubble_garden", "rocket_socks", "pancake_tower"}) {
            std::filesystem::copy_file(std::string(PLUSHKO_ASSETS_DIR) + "/promo/" + id + ".mp4",
                                       VelvetineCore::CrossPromoDownloader::VideoPath(id),
                                       std::filesystem::copy_options::overwrite_existing);
            apps[id] = {id, 1, id, "", "", "", "", ""};
        }
        auto* promo = VelvetineCore::CrossPromoDownloader::Instance();
        promo->SetLocalConfig(apps);
        promo->SetDownloadCompleted(true);
    }
    main->Show();
    Engine::Screen::SetSize(1080, 1920);
    auto& render = Engine::RenderSystem::Get();
    for (int i = 0; i < 60; ++i)
        game.runtime->Frame(Dt); // past the screen's fade
    auto* panel = game.runtime->GetScene().Find("Canvas/MachineColumn/MainUI/CrossPromo");
    if (state.range(0) == 1 && !(panel && panel->ActiveInHierarchy())) {
        state.SkipWithError("the promo panel is not showing");
        return;
    }
    for (auto _ : state) {
        game.runtime->Frame(Dt);
        render.RenderNow();
    }
}
BENCHMARK(BM_MainScreenFrameWithPromo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

namespace {
// A loopback server that answers every request with 200, for the ad network's loads.
class LoopbackOk {
public:
    LoopbackOk() {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(_fd, 8);
        socklen_t n = sizeof a;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &n);
        _port = ntohs(a.sin_port);
        _thread = std::thread([this] {
            while (!_stop) {
                pollfd p{_fd, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0) continue;
                int c = ::accept(_fd, nullptr, nullptr);
                if (c < 0) continue;
                char buffer[2048];
                (void)::recv(c, buffer, sizeof buffer, 0);
                const char reply[] = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok";
                (void)::send(c, reply, sizeof reply - 1, MSG_NOSIGNAL);
                ::close(c);
            }
        });
    }
    ~LoopbackOk() {
        _stop = true;
        _thread.join();
        ::close(_fd);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

private:
    int _fd = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// A whole frame (update and 1080x1920 raster) at start-up's first screen, without (0) and with (1) a
// full-screen interstitial over it.
void BM_FrameWithAdOpen(benchmark::State& state) {
    LoopbackOk server;
    Game game;
    game.objects.internet->SetURL(server.Url());
    Engine::Screen::SetSize(1080, 1920);
    auto* network = game.runtime->GetScene().FindObjectOfType<Sdk::AdNetwork>(true);
    if (state.range(0) == 1) {
        for (int i = 0; i < 5000 && !network->IsInterstitialReady(); ++i) {
            network->LoadInterstitial();
            game.runtime->Frame(Dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        network->ShowInterstitial("DefaultInterstitial");
        if (!network->IsAdOpen()) state.SkipWithError("no interstitial loaded");
    }
    for (int i = 0; i < 120; ++i)
        game.runtime->Frame(Dt);
    auto& render = Engine::RenderSystem::Get();
    for (auto _ : state) {
        game.runtime->Frame(Dt);
        render.RenderNow();
    }
    state.counters["commands"] = static_cast<double>(render.LastDrawList().Size());
}
BENCHMARK(BM_FrameWithAdOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
