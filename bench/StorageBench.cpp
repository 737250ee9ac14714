// Storage on a 1,000-key store: GetValue and SetValue touch only memory; a flush writes the whole
// store crash-safely, fsync included.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "services/StorageModule.h"

namespace {
using VelvetineCore::StorageModule;

// A multiple of four, so a walk in steps of four from key 0 wraps from 996 back to 0 and stays on
// the entries filled by case 0.
constexpr int KeyCount = 1000;

// Gives each benchmark a filled store in a temporary directory of its own, which the destructor
// removes.
struct Store {
    std::filesystem::path dir;
    std::unique_ptr<Engine::Runtime> runtime;
    std::vector<std::string> keys;

    Store() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string rather
        // than a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "plushko-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        Engine::ProcessState::ResetAll();
        // The data path has to point at the new directory before StorageModule starts, or the
        // store would not be tied to it.
        Engine::Application::SetPersistentDataPath(dir.string());
        runtime = std::make_unique<Engine::Runtime>();
        StorageModule::Initialize();
        for (int i = 0; i < KeyCount; ++i) {
            keys.push_back("toy_status" + std::to_string(i));
            // A mix of the stored kinds, as the game's keys are.
            switch (i % 4) {
            case 0:
                StorageModule::SetValue<int32_t>(keys.back(), i);
                break;
            case 1:
                StorageModule::SetValue<int64_t>(keys.back(), 638'000'000'000'000'000 + i);
                break;
            case 2:
                StorageModule::SetValue<float>(keys.back(), 0.5f * i);
                break;
            default:
                // Alternates between true and false: keys 3 and 11 store true, 7 and 15 false.
                StorageModule::SetValue<bool>(keys.back(), i % 8 == 3);
                break;
            }
        }
        // Flushes the fill now, so that the first timed flush does not carry it.
        runtime->NotifyPause(true);
    }
    ~Store() {
        // The runtime goes first, while its directory still exists.
        runtime.reset();
        Engine::ProcessState::ResetAll();
        std::filesystem::remove_all(dir);
    }
};

void BM_GetValue(benchmark::State& state) {
    Store store;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StorageModule::GetValue<int32_t>(store.keys[i], 0));
        i = (i + 4) % KeyCount; // the 32-bit entries
    }
}
BENCHMARK(BM_GetValue);

void BM_SetValue(benchmark::State& state) {
    Store store;
    size_t i = 0;
    int32_t value = 0;
    for (auto _ : state) {
        // A new number each time, so no call stores the value already there.
        StorageModule::SetValue<int32_t>(store.keys[i], ++value);
        i = (i + 4) % KeyCount;
    }
}
BENCHMARK(BM_SetValue);

void BM_Flush1000Keys(benchmark::State& state) {
    Store store;
    int32_t value = 0;
    for (auto _ : state) {
        StorageModule::SetValue<int32_t>(store.keys[0], ++value); // something to write
        store.runtime->NotifyPause(true);
    }
}
BENCHMARK(BM_Flush1000Keys)->Unit(benchmark::kMillisecond);

} // namespace
