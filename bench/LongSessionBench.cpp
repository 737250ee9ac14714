// The game as a player meets it after a long session: a climbing frame after the bot has played many
// dives, next to the same frame on a fresh start.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Autoplay.h"
#include "core/Claw.h"
#include "core/SessionController.h"
#include "economy/UpgradeController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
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
    return game;
}

// Arg: dives played before the measured climb (0: the first dive of a fresh game).
void BM_ClimbFrameAfterDives(benchmark::State& state) {
    auto game = PlayedGame(static_cast<int>(state.range(0)));
    Engine::Scene& scene = game->Scene();
    // Past the tutorial in both cases, placed afresh: special toys and their effects in the shaft.
    VelvetineCore::StorageModule::SetValue<bool>("tutorial_time", false);
    scene.FindObjectOfType<SessionController>(true)->IdleSession();
    auto* upgrades = scene.FindObjectOfType<UpgradeController>(true);
    upgrades->DepthUpgrade().Level = 49; // value 500: the climb outlasts the measurement
    upgrades->ToyCountUpgrade().Level = 99;
    scene.FindObjectOfType<Claw>(true)->GoDown();
    game->RunFrames(200); // past the descent
    const uint64_t before = PlushkoBenchAllocationCount();
    for (auto _ : state)
        game->Runtime().Frame(0.02f); // one physics step per frame
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(PlushkoBenchAllocationCount() - before), benchmark::Counter::kAvgIterations);
    state.counters["live_renderers"] = static_cast<double>(Engine::Renderer::Live().Size());
    state.counters["live_particles"] = static_cast<double>(Engine::ParticleSystem::Live().Size());
    state.counters["objects"] = static_cast<double>(scene.ObjectCount());
    state.counters["voices"] = static_cast<double>(Engine::AudioSystem::Get().Mixer()->VoiceCount());
    state.counters["updating"] = static_cast<double>(scene.UpdateListSize());
}
BENCHMARK(BM_ClimbFrameAfterDives)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond)->Iterations(3000);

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
