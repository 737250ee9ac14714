#pragma once
// One seedable random source for the whole program, so a seed gives one run. The generator is the
// current runtime's; the seed, once given, is the program's, and every later runtime starts from it.
#include <cstdint>

namespace Engine {

class Random {
public:
    static void InitState(uint64_t seed);
    static bool IsSeeded();
    // Uniform in [0, 1].
    static float Value();
    // Uniform in [min, max] for floats; [min, max) for integers.
    static float Range(float min, float max);
    static int Range(int min, int maxExclusive);
    static uint64_t NextU64();
    // The seed given to InitState, or one drawn from the device at first use.
    static uint64_t Seed();
};

} // namespace Engine
