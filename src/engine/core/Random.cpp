/*
 * Supplies the program's random numbers from one lazily seeded 64-bit Mersenne Twister. The float
 * and integer helpers all draw through NextU64, so each draw shifts the results of later ones.
 */
#include "engine/core/Random.h"

#include <random>

#include "engine/core/Application.h"

namespace Engine {
namespace {
struct RandomState {
    std::mt19937_64 engine;
    uint64_t seed = 0;
    bool seeded = false;
    bool initialised = false;
};
RandomState& S() {
    static RandomState state;
    if (!state.initialised) {
        state.initialised = true;
        state.seed = std::random_device{}();
        state.engine.seed(state.seed);
    }
    return state;
}
ProcessReset gReset([] {
    RandomState& s = S();
    // Without an explicit seed the sequence simply continues.
    if (s.seeded) s.engine.seed(s.seed); // a restarted program with a seed replays the same draws
});
} // namespace

void Random::InitState(uint64_t seed) {
    S().seed = seed;
    S().seeded = true;
    S().engine.seed(seed);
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
    // An empty or reversed range returns min without using up a draw.
    if (maxExclusive <= min) return min;
    // Widened first because the span of two ints can exceed an int. For -3 and 4 the span is 7,
    // and a draw of 10 gives -3 + 3 = 0.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<int64_t>(NextU64() % span));
}

} // namespace Engine
