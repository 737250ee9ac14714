#include "engine/core/Random.h"

#include <optional>
#include <random>

#include "engine/core/Runtime.h"

namespace Engine {
namespace {
// The program's seed (--seed), once given: like the data folder, an option of the whole program, so
// every runtime after it starts from it and a restarted program replays the same draws.
std::optional<uint64_t> gProgramSeed;

// The runtime's draws: from the program's seed, else from a seed drawn from the device.
struct RandomState : RuntimeState {
    std::mt19937_64 engine;
    uint64_t seed = 0;
    bool seeded = false;
    bool initialised = false;
};
RandomState& S() {
    RandomState& state = Runtime::State<RandomState>();
    if (!state.initialised) {
        state.initialised = true;
        state.seeded = gProgramSeed.has_value();
        state.seed = gProgramSeed ? *gProgramSeed : std::random_device{}();
        state.engine.seed(state.seed);
    }
    return state;
}
} // namespace

void Random::InitState(uint64_t seed) {
    gProgramSeed = seed;
    RandomState& s = S();
    s.seed = seed;
    s.seeded = true;
    s.engine.seed(seed);
}
bool Random::IsSeeded() {
    return S().seeded;
}
uint64_t Random::Seed() {
    return S().seed;
}
uint64_t Random::NextU64() {
    return S().engine();
}
float Random::Value() {
    // 24 random bits over 2^24 - 1: both ends of [0, 1] are reachable.
    return static_cast<float>(NextU64() >> 40) / 16777215.f;
}
float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}
int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<int64_t>(NextU64() % span));
}

} // namespace Engine
