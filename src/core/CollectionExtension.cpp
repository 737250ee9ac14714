/*
 * Creates the generator on first use and keeps it until the reset hook empties it, after which the
 * next draw seeds a new one.
 */
#include "core/CollectionExtension.h"

#include <chrono>
#include <optional>

#include "engine/core/Application.h"
#include "engine/core/Random.h"

namespace Plushko {
namespace {
std::optional<std::mt19937> gRng;
Engine::ProcessReset gReset([] { gRng.reset(); });
} // namespace

std::mt19937& CollectionExtension::Rng() {
    if (!gRng) {
        uint64_t seed =
            Engine::Random::IsSeeded()
                ? Engine::Random::Seed() ^ 0x9E3779B97F4A7C15ull
                : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        // Both halves are passed because seed_seq keeps only 32 bits of each value.
        std::seed_seq sequence{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
        gRng.emplace(sequence);
    }
    return *gRng;
}

size_t CollectionExtension::RandomIndex(size_t count) {
    // The bounds are inclusive: a count of 3 gives 0 to 2.
    std::uniform_int_distribution<size_t> pick(0, count - 1);
    return pick(Rng());
}

} // namespace Plushko
