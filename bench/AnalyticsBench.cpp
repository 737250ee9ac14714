// What one analytics event costs the main thread: the provider's cleaning and logging, the two back
// ends' line building and the queueing (the writes happen on the writer thread). Counter
// `allocs_per_event`: allocations per event through the counter exported by the core benchmark.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "services/AnalyticsProvider.h"

extern "C" {
uint64_t PlushkoBenchAllocationCount() __attribute__((weak));
}

namespace {

struct AnalyticsWorld {
    std::filesystem::path data;
    std::unique_ptr<Engine::Runtime> runtime;
    VelvetineCore::AnalyticsProvider* analytics = nullptr;
    AnalyticsWorld() {
        Engine::ProcessState::ResetAll();
        Engine::Debug::ClearSinks();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "plushko-analytics-bench-XXXXXX").string();
        data = mkdtemp(pattern.data());
        Engine::Application::SetHeadless(true);
        Engine::Application::SetPersistentDataPath(data.string());
        runtime = std::make_unique<Engine::Runtime>();
        analytics = runtime->GetScene()
                        .CreateGameObject("AnalyticsProvider")
                        ->AddComponent<VelvetineCore::AnalyticsProvider>();
        analytics->Init();
    }
    ~AnalyticsWorld() {
        VelvetineCore::AnalyticsProvider::FlushBackends();
        runtime.reset();
        Engine::ProcessState::ResetAll();
        std::filesystem::remove_all(data);
    }
};

// The game's usual event: one integer parameter ("reached_upgrade", "unique_collected_toys").
void BM_SendEventOneParameter(benchmark::State& state) {
    AnalyticsWorld world;
    const VelvetineCore::AnalyticsValue value(int32_t{42});
    const uint64_t before = PlushkoBenchAllocationCount ? PlushkoBenchAllocationCount() : 0;
    for (auto _ : state)
        world.analytics->SendEvent("reached_upgrade", "depth", value);
    if (PlushkoBenchAllocationCount)
        state.counters["allocs_per_event"] = benchmark::Counter(
            static_cast<double>(PlushkoBenchAllocationCount() - before), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendEventOneParameter)->Unit(benchmark::kNanosecond);

void BM_SendEventNoParameter(benchmark::State& state) {
    AnalyticsWorld world;
    for (auto _ : state)
        world.analytics->SendEvent("reached_depth_100");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendEventNoParameter)->Unit(benchmark::kNanosecond);

} // namespace
