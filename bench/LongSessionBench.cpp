// The game as a player meets it after a long session: a climbing frame after the bot has played many
// dives, next to the same frame on a fresh start.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "core/BackgroundBlock.h"
#include "core/BlockController.h"
#include "core/Claw.h"
#include "core/SessionController.h"
#include "core/ToyController.h"
#include "economy/UpgradeController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/CoroutineScheduler.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenSystem.h"
#include "services/StorageModule.h"
#include "support/Harness.h"

extern "C" uint64_t PlushkoBenchAllocationCount();

namespace {
using namespace Plushko;

std::unique_ptr<PlushkoTest::Harness> PlayedGame(int dives) {
    const std::string dir = (std::filesystem::temp_directory_path() / "plushko-bench-long").string();
    std::filesystem::remove_all(dir);
    PlushkoTest::Harness::Config config;
    config.dataDir = dir;
    config.seed = 5;
    auto game = std::make_unique<PlushkoTest::Harness>(config);
    if (dives > 0) {
        App::Autoplay* bot = App::AttachAutoplay(game->Scene(), {dives, 0, ""});
        game->RunUntil([] { return Engine::Application::QuitRequested(); }, 40.0 * dives + 600);
        game->Scene().DestroyImmediate(bot->GetGameObject());
    }
    game->RunUntil(
        [&] {
            auto* s = game->Scene().FindObjectOfType<SessionController>();
            return s && s->CurrentSessionState() == SessionController::SessionState::Idle;
        },
        60);
    // A fresh game is idle on its first frame, before start-up has shown its screens (and returned
    // to idle once more): let it settle, as a player looking at the main screen would.
    game->RunSeconds(3);
    return game;
}

// Blocks from here down are filled by the benchmark itself; the return to idle fills the few at
// the top (one more in a played game than in a fresh one: the window is not quite the same).
constexpr size_t kFirstBenchFilledBlock = 50;

// Past the tutorial in both cases, the shaft placed afresh from one seed, so the climb meets the
// same toys and effects after 0 dives as after 200 and only what a long session left behind
// differs. The claw catches nothing: the climb lasts the whole measurement and takes the same path.
void StartClimb(PlushkoTest::Harness& game) {
    Engine::Scene& scene = game.Scene();
    VelvetineCore::StorageModule::SetValue<bool>("tutorial_time", false);
    scene.FindObjectOfType<SessionController>(true)->IdleSession();
    Engine::Random::InitState(79);
    auto* toys = scene.FindObjectOfType<ToyController>(true);
    std::vector<BackgroundBlock*> blocks = scene.FindObjectOfType<BlockController>(true)->Blocks();
    std::sort(blocks.begin(), blocks.end(),
              [](const BackgroundBlock* a, const BackgroundBlock* b) { return a->Depth() < b->Depth(); });
    for (size_t i = kFirstBenchFilledBlock; i < blocks.size(); ++i)
        toys->PlaceToys(*blocks[i]);
    auto* upgrades = scene.FindObjectOfType<UpgradeController>(true);
    upgrades->DepthUpgrade().Level = 49; // value 500: the climb outlasts the measurement
    upgrades->ToyCountUpgrade().Level = 99;
    auto* claw = scene.FindObjectOfType<Claw>(true);
    claw->GoDown();
    game.RunFrames(200); // past the descent, a little way up
    claw->EnableCollider(false);
}

// For a profile of the measured frames only: `perf record -D -1 --control fifo:CTL,ACK` with
// PLUSHKO_PERF_CTL=CTL and PLUSHKO_PERF_ACK=ACK (two fifos) in the environment.
void PerfControl(const char* command) {
    const char* ctl = std::getenv("PLUSHKO_PERF_CTL");
    const char* ack = std::getenv("PLUSHKO_PERF_ACK");
    if (!ctl || !ack) return;
    if (FILE* f = std::fopen(ctl, "w")) {
        std::fprintf(f, "%s\n", command);
        std::fclose(f);
    }
    if (FILE* f = std::fopen(ack, "r")) {
        char answer[16];
        if (!std::fgets(answer, sizeof answer, f)) answer[0] = 0;
        std::fclose(f);
    }
}

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

constexpr int kClimbFrames = 3000;
constexpr int kBatchFrames = 100;
// The first dive's climb, batch by batch (thread CPU seconds), for the later arguments' ratio.
std::vector<double> gFirstDiveBatches;

// Arg: dives played before the measured climb (0: the first dive of a fresh game).
// `vs_first_dive` (on a later argument, when 0 ran before it in the same run): the median over the
// climb's batches of this batch's CPU time over the same batch of the first dive's climb. Batch by
// batch, because both climbs meet the same toys at the same frames; the median, so a batch that
// another process interrupted does not move it.
void BM_ClimbFrameAfterDives(benchmark::State& state) {
    const int dives = static_cast<int>(state.range(0));
    auto game = PlayedGame(dives);
    StartClimb(*game);
    Engine::Scene& scene = game->Scene();
    std::vector<double> batches;
    batches.reserve(kClimbFrames / kBatchFrames + 1);
    PerfControl("enable");
    const uint64_t before = PlushkoBenchAllocationCount();
    int frame = 0;
    double batchStart = ThreadSeconds();
    for (auto _ : state) {
        game->Runtime().Frame(0.02f); // one physics step per frame
        if (++frame % kBatchFrames == 0) {
            const double now = ThreadSeconds();
            batches.push_back(now - batchStart);
            batchStart = now;
        }
    }
    const uint64_t allocations = PlushkoBenchAllocationCount() - before;
    PerfControl("disable");
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["live_renderers"] = static_cast<double>(Engine::Renderer::Live().Size());
    state.counters["live_particles"] = static_cast<double>(Engine::ParticleSystem::Live().Size());
    state.counters["objects"] = static_cast<double>(scene.ObjectCount());
    state.counters["voices"] = static_cast<double>(Engine::AudioSystem::Get().Mixer()->VoiceCount());
    state.counters["updating"] = static_cast<double>(scene.UpdateListSize());
    state.counters["routines"] = static_cast<double>(game->Runtime().Coroutines().RunningCount());
    state.counters["tweens"] = static_cast<double>(Engine::TweenSystem::Current()->ActiveCount());
    if (dives == 0) {
        gFirstDiveBatches = batches;
    } else if (!batches.empty() && gFirstDiveBatches.size() == batches.size()) {
        std::vector<double> ratios;
        for (size_t i = 0; i < batches.size(); ++i)
            ratios.push_back(batches[i] / gFirstDiveBatches[i]);
        std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2),
                         ratios.end());
        state.counters["vs_first_dive"] = ratios[ratios.size() / 2];
    }
}
BENCHMARK(BM_ClimbFrameAfterDives)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond)->Iterations(kClimbFrames);

// A frame of the main screen with nothing happening, after start-up.
void BM_IdleFrame(benchmark::State& state) {
    auto game = PlayedGame(0);
    game->RunFrames(120);
    const uint64_t before = PlushkoBenchAllocationCount();
    for (auto _ : state)
        game->Runtime().Frame(1.f / 60);
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(PlushkoBenchAllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace
