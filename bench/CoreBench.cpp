// Frame cost of the engine core with a game-sized load, and allocations per frame in steady state.
// Allocations are counted by replacing the global allocation functions in this program
// (support/CountedNew.h).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "support/CountedNew.h"

// Other benchmarks of this program read the same count.
extern "C" uint64_t PlushkoBenchAllocationCount() {
    // The analytics and audio benchmarks declare this symbol weak and test its address before
    // calling, so the name and C linkage must match theirs. The value is a running total: callers
    // subtract an earlier reading.
    return PlushkoTest::CountedAllocations();
}

namespace {
using namespace Engine;
constexpr float FrameDt = 1.f / 60.f;

// Takes part in all three update phases with almost no work of its own, so the frame time is
// mostly the engine's dispatch. The halving keeps the sum bounded: adding c every frame settles at
// c.
struct Worker : Component {
    void FixedUpdate() override { acc += 1.f; }
    void Update() override { acc += Time::DeltaTime(); }
    void LateUpdate() override { acc *= 0.5f; }
    float acc = 0;
};

// Never finishes: 1e9 seconds is over 31 years, and the predicate is always false. Kinds 0, 1 and
// 2 wait on scaled time, real time and a condition.
Coroutine WaitLong(int kind) {
    for (;;) {
        if (kind == 0)
            co_await WaitForSeconds(1e9);
        else if (kind == 1)
            co_await WaitForSecondsRealtime(1e9);
        else
            co_await WaitUntil([] { return false; });
    }
}

struct World {
    Runtime runtime;
    std::vector<float> values;
    std::vector<Worker*> active;

    void AddInactive(int count) {
        for (int i = 0; i < count; ++i) {
            GameObject* go = runtime.GetScene().CreateGameObject("idle");
            // Deactivated before the component is added, so the Worker never sits on an active
            // object.
            go->SetActive(false);
            go->AddComponent<Worker>();
        }
    }
    void AddActive(int count) {
        for (int i = 0; i < count; ++i)
            active.push_back(runtime.GetScene().CreateGameObject("busy")->AddComponent<Worker>());
    }
    // Call after AddActive: with no active workers every tween takes the plain float branch. With
    // 200 workers and 1,000 tweens, each fifth tween moves a transform, and i / 5 runs from 0 to
    // 199, one tween per worker.
    void AddTweens(int count) {
        // Sized once up front because the setters below keep raw pointers into it; resizing while
        // tweens run would leave them dangling.
        values.assign(static_cast<size_t>(count), 0.f);
        for (int i = 0; i < count; ++i) {
            if (!active.empty() && i % 5 == 0) {
                Transform* t = active[static_cast<size_t>(i / 5) % active.size()]->GetTransform();
                Tweens::LocalMoveX(t, 3.f, 1.f + 0.001f * i).SetLoops(-1, LoopType::Yoyo);
            } else {
                float* v = &values[static_cast<size_t>(i)];
                // Durations differ by a millisecond per tween, so the loops do not all turn round
                // in the same frame.
                Tweens::Float(0, 1, 0.5f + 0.001f * i, [v](float x) { *v = x; })
                    .SetEase(static_cast<Ease>(i % 31))
                    .SetLoops(-1, LoopType::Yoyo);
            }
        }
    }
    void AddWaiting(int count) {
        GameObject* host = runtime.GetScene().CreateGameObject("waiters");
        auto* owner = host->AddComponent<Worker>();
        for (int i = 0; i < count; ++i)
            owner->StartCoroutine(WaitLong(i % 3));
    }
    // 120 steps of 1/60 s make about 2 s, just over the longest tween leg of BM_GameFrame (i =
    // 995: 1.995 s), so first-time work at a loop's turn falls before the counting.
    void Warm() {
        for (int i = 0; i < 120; ++i)
            runtime.Frame(FrameDt);
    }
};

// `setup_allocs` shows the counter is live: building the world allocates plenty.
void Measure(benchmark::State& state, World& world, uint64_t setupStart) {
    // Must precede the first reading below: what the warm-up allocates goes into `setup_allocs`,
    // not into the frame figures.
    world.Warm();
    // Counted over plain frames too: the benchmark loop itself may allocate once when it starts.
    const uint64_t plainStart = PlushkoTest::CountedAllocations();
    for (int i = 0; i < 1000; ++i)
        world.runtime.Frame(FrameDt);
    state.counters["allocs_per_1000_plain_frames"] =
        static_cast<double>(PlushkoTest::CountedAllocations() - plainStart);
    const uint64_t before = PlushkoTest::CountedAllocations();
    state.counters["setup_allocs"] = static_cast<double>(plainStart - setupStart);
    for (auto _ : state)
        world.runtime.Frame(FrameDt);
    const double allocations = static_cast<double>(PlushkoTest::CountedAllocations() - before);
    // Divided by the iteration count when reported: 500 allocations over 1,000 frames show as 0.5.
    state.counters["allocs_per_frame"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
}

// 5,000 inactive and 200 active components, 1,000 running tweens and 100 waiting coroutines.
void BM_GameFrame(benchmark::State& state) {
    // Read before the World exists, so that its construction counts as setup.
    const uint64_t setupStart = PlushkoTest::CountedAllocations();
    World world;
    world.AddInactive(5000);
    world.AddActive(200);
    world.AddTweens(1000);
    world.AddWaiting(100);
    Measure(state, world, setupStart);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

void BM_RunningTweens(benchmark::State& state) {
    const uint64_t setupStart = PlushkoTest::CountedAllocations();
    World world;
    world.AddTweens(static_cast<int>(state.range(0)));
    Measure(state, world, setupStart);
}
BENCHMARK(BM_RunningTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_WaitingCoroutines(benchmark::State& state) {
    const uint64_t setupStart = PlushkoTest::CountedAllocations();
    World world;
    world.AddWaiting(static_cast<int>(state.range(0)));
    Measure(state, world, setupStart);
}
BENCHMARK(BM_WaitingCoroutines)->Arg(100)->Unit(benchmark::kMicrosecond);

// The fixed cost of a frame with nothing added to the scene, a base for reading the other figures.
void BM_EmptyFrame(benchmark::State& state) {
    const uint64_t setupStart = PlushkoTest::CountedAllocations();
    World world;
    Measure(state, world, setupStart);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
} // namespace
