// The game as a player meets it after a long session: a climbing frame after the bot has played many
// dives, next to the same frame on a fresh start.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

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

void SettleAtIdle(PlushkoTest::Harness& game) {
    game.RunUntil(
        [&] {
            auto* s = game.Scene().FindObjectOfType<SessionController>();
            return s && s->CurrentSessionState() == SessionController::SessionState::Idle;
        },
        60);
    // A fresh game is idle on its first frame, before start-up has shown its screens (and returned
    // to idle once more): let it settle, as a player looking at the main screen would.
    game.RunSeconds(3);
}

// A fresh game, started and idle on its main screen.
std::unique_ptr<PlushkoTest::Harness> FreshGame() {
    // Per process: other checkouts may run their benchmarks at the same time.
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("plushko-bench-long-" + std::to_string(getpid())))
            .string();
    std::filesystem::remove_all(dir);
    PlushkoTest::Harness::Config config;
    config.dataDir = dir;
    config.seed = 5;
    auto game = std::make_unique<PlushkoTest::Harness>(config);
    SettleAtIdle(*game);
    return game;
}

void PlayDives(PlushkoTest::Harness& game, int dives) {
    App::Autoplay* bot = App::AttachAutoplay(game.Scene(), {dives, 0, "", {}, 0});
    game.RunUntil([] { return Engine::Application::QuitRequested(); }, 40.0 * dives + 600);
    game.Scene().DestroyImmediate(bot->GetGameObject());
    SettleAtIdle(game);
}

std::unique_ptr<PlushkoTest::Harness> PlayedGame(int dives) {
    auto game = FreshGame();
    if (dives > 0) PlayDives(*game, dives);
    return game;
}

// Blocks from here down are filled by the benchmark itself; the return to idle fills the few at
// the top (one more in a played game than in a fresh one: the window is not quite the same).
constexpr size_t kFirstBenchFilledBlock = 50;

// Past the tutorial in both cases, the shaft placed afresh from one seed, so the climb meets the
// same toys and effects after 0 dives as after 200 and only what a long session left behind
// differs. The claw catches nothing: the climb lasts the whole measurement and takes the same path.
// `catching`: the claw keeps its collider and every toy placed is common or good (half of them
// special), so the climb catches all along its way and no bad toy ends it.
void BeginClimb(PlushkoTest::Harness& game, bool catching = false) {
    Engine::Scene& scene = game.Scene();
    auto* claw = scene.FindObjectOfType<Claw>(true);
    auto* toys = scene.FindObjectOfType<ToyController>(true);
    VelvetineCore::StorageModule::SetValue<bool>("tutorial_time", false);
    const float special = toys->SpecialToySpawnChance(), bad = toys->BadToySpawnChance();
    if (catching) {
        toys->SetSpecialToySpawnChance(50);
        toys->SetBadToySpawnChance(0);
    }
    scene.FindObjectOfType<SessionController>(true)->IdleSession(); // takes the chances for this round
    toys->SetSpecialToySpawnChance(special);
    toys->SetBadToySpawnChance(bad);
    auto* upgrades = scene.FindObjectOfType<UpgradeController>(true);
    upgrades->DepthUpgrade().Level = 49; // value 500: the climb outlasts the measurement
    upgrades->ToyCountUpgrade().Level = 99;
    Engine::Random::InitState(79);
    auto* blocks = scene.FindObjectOfType<BlockController>(true);
    // Down to the window around the dive's target: the climb never sees a block past it.
    const int reach =
        std::min(blocks->BlockCount(), upgrades->DepthUpgrade().Value() + 2 * blocks->BlockEnableStep() + 2);
    for (int i = static_cast<int>(kFirstBenchFilledBlock); i < reach; ++i)
        if (BackgroundBlock* block = blocks->Block(i)) toys->PlaceToys(*block);
    claw->GoDown();
    game.RunFrames(200); // past the descent, a little way up
    if (!catching) claw->EnableCollider(false);
}

// What BeginClimb sets, so a game can go on as it was.
struct Progress {
    bool tutorial;
    int depthLevel, toyCountLevel;
    uint64_t seed;
};
Progress ProgressOf(PlushkoTest::Harness& game) {
    auto* upgrades = game.Scene().FindObjectOfType<UpgradeController>(true);
    return {VelvetineCore::StorageModule::GetValue<bool>("tutorial_time", true),
            upgrades->DepthUpgrade().Level, upgrades->ToyCountUpgrade().Level, Engine::Random::NextU64()};
}

// A climb under way ends here and the game goes back to idle, as after a dive, with its progress
// as it was before BeginClimb.
void EndClimb(PlushkoTest::Harness& game, const Progress& progress) {
    Engine::Scene& scene = game.Scene();
    Engine::Tween climbing = scene.FindObjectOfType<Claw>(true)->RollingUp();
    climbing.Kill();
    VelvetineCore::StorageModule::SetValue<bool>("tutorial_time", progress.tutorial);
    auto* upgrades = scene.FindObjectOfType<UpgradeController>(true);
    upgrades->DepthUpgrade().Level = progress.depthLevel;
    upgrades->ToyCountUpgrade().Level = progress.toyCountLevel;
    Engine::Random::InitState(progress.seed);
    scene.FindObjectOfType<ToyController>(true)->CaughtToys().clear(); // as the end of a dive does
    scene.FindObjectOfType<SessionController>(true)->IdleSession();
    SettleAtIdle(game);
}

constexpr int kClimbFrames = 3000;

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

constexpr int kBatchFrames = 100;

// One climb of `game`, begun afresh: thread CPU seconds of each batch of kBatchFrames frames.
std::vector<double> ClimbBatches(PlushkoTest::Harness& game) {
    BeginClimb(game);
    std::vector<double> batches;
    for (int b = 0; b < kClimbFrames / kBatchFrames; ++b) {
        const double start = ThreadSeconds();
        for (int i = 0; i < kBatchFrames; ++i)
            game.Runtime().Frame(0.02f);
        batches.push_back(ThreadSeconds() - start);
    }
    return batches;
}

// Arg: dives played before the measured climb (0: the first dive of a fresh game).
// With dives, `vs_first_dive`: the same game climbed once before the dives, fresh, and the median
// over the climb's batches of each batch's CPU time in the timed climb over the same batch of that
// first one. Batch by batch, because both climbs meet the same toys at the same frames; the median,
// so that a batch another process disturbed does not move it. One run gives the figure; repeat for
// a steadier one (`--benchmark_repetitions=5`, the median row).
void BM_ClimbFrameAfterDives(benchmark::State& state) {
    const int dives = static_cast<int>(state.range(0));
    auto game = FreshGame();
    std::vector<double> firstDive;
    if (dives > 0) {
        const Progress progress = ProgressOf(*game);
        firstDive = ClimbBatches(*game);
        EndClimb(*game, progress);
        PlayDives(*game, dives);
    }
    BeginClimb(*game);
    Engine::Scene& scene = game->Scene();
    std::vector<double> ratios;
    ratios.reserve(firstDive.size());
    PerfControl("enable");
    const uint64_t before = PlushkoBenchAllocationCount();
    int frame = 0;
    double batchStart = ThreadSeconds();
    for (auto _ : state) {
        game->Runtime().Frame(0.02f); // one physics step per frame
        if (++frame % kBatchFrames == 0 && ratios.size() < firstDive.size()) {
            const double now = ThreadSeconds();
            ratios.push_back((now - batchStart) / firstDive[ratios.size()]);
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
    if (ratios.empty()) return;
    const auto middle = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2);
    std::nth_element(ratios.begin(), middle, ratios.end());
    state.counters["vs_first_dive"] = *middle;
}
BENCHMARK(BM_ClimbFrameAfterDives)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond)->Iterations(kClimbFrames);

// A climbing frame that catches toys (sounds, money labels, coins handed over, toys hanging on the
// claw), after one whole catching climb of the same shaft warmed what catches use. Counters: the
// allocations per frame and the toys caught in the measured climb.
void BM_ClimbFrameCatching(benchmark::State& state) {
    auto game = FreshGame();
    const Progress progress = ProgressOf(*game);
    BeginClimb(*game, true);
    game->RunFrames(kClimbFrames);
    EndClimb(*game, progress);
    BeginClimb(*game, true);
    auto* toys = game->Scene().FindObjectOfType<ToyController>(true);
    const size_t caughtBefore = toys->CaughtToys().size();
    const uint64_t before = PlushkoBenchAllocationCount();
    for (auto _ : state)
        game->Runtime().Frame(0.02f);
    const uint64_t allocations = PlushkoBenchAllocationCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["allocs"] = static_cast<double>(allocations);
    state.counters["caught"] = static_cast<double>(toys->CaughtToys().size() - caughtBefore);

    state.counters["catching"] =
        game->Scene().FindObjectOfType<Claw>(true)->State() == Claw::ClawState::catching;
}
BENCHMARK(BM_ClimbFrameCatching)->Unit(benchmark::kMicrosecond)->Iterations(kClimbFrames);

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
