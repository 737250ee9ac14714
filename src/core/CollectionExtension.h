#pragma once
// Uniform random choice from a list or an array, on one generator shared by every caller.
#include <array>
#include <cstddef>
#include <random>
#include <vector>

namespace Plushko {

class CollectionExtension {
public:
    template <typename T> static const T& RandomElement(const std::vector<T>& list) {
        return list[RandomIndex(list.size())];
    }
    template <typename T> static T& RandomElement(std::vector<T>& list) {
        return list[RandomIndex(list.size())];
    }
    template <typename T, size_t N> static const T& RandomElement(const std::array<T, N>& array) {
        return array[RandomIndex(N)];
    }
    template <typename T, size_t N> static const T& RandomElement(const T (&array)[N]) {
        return array[RandomIndex(N)];
    }

    // Index in [0, count); count must be at least 1.
    static size_t RandomIndex(size_t count);
    // The shared generator: seeded from the program's seed when one was given, otherwise from the time.
    static std::mt19937& Rng();
};

} // namespace Plushko
