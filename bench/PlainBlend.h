#pragma once
// The floor a rasterised frame is measured against: a plain loop that blends premultiplied pixels
// "over" a frame-sized buffer, as the compiler makes of it, with no sampling, no tint and no setup.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

namespace PlushkoBench {

// One pass of "over" (the rasteriser's packed formula), left for the compiler to vectorise; inlined
// into a caller built for AVX2 where the CPU has it, so the floor is the machine's and not the
// baseline instruction set's.
__attribute__((always_inline)) inline void OverLoop(uint32_t* __restrict d, const uint32_t* __restrict s,
                                                    size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint32_t ia = 255 - (s[i] >> 24);
        const uint32_t f = ia + (ia >> 7);
        const uint32_t rb = (((d[i] & 0x00ff00ffu) * f) >> 8) & 0x00ff00ffu;
        const uint32_t ag = (((d[i] >> 8) & 0x00ff00ffu) * f) & ~0x00ff00ffu;
        d[i] = s[i] + (rb | ag);
    }
}
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx2"))) inline void OverLoopAvx2(uint32_t* __restrict d, const uint32_t* __restrict s,
                                                         size_t n) {
    OverLoop(d, s, n);
}
#endif
inline void PlainOver(uint32_t* __restrict d, const uint32_t* __restrict s, size_t n, bool widest) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (widest && __builtin_cpu_supports("avx2")) return OverLoopAvx2(d, s, n);
#endif
    OverLoop(d, s, n);
}

// Seconds one thread takes to blend `pixels` pixels (the best of a few tries): with the widest
// vectors the CPU has, or (`widest` false) as the loop compiles at the project's baseline flags.
inline double PlainBlendSeconds(int64_t pixels, bool widest = true) {
    constexpr size_t FramePixels = 1080 * 1920;
    std::vector<uint32_t> src(FramePixels), dst(FramePixels);
    for (size_t i = 0; i < FramePixels; ++i) {
        // Translucent, premultiplied colours that change from pixel to pixel.
        const uint32_t a = 64 + static_cast<uint32_t>(i * 7 % 128);
        const uint32_t c = a * static_cast<uint32_t>(i % 5 + 1) / 6;
        src[i] = (a << 24) | (c << 16) | (c / 2 << 8) | (a - c / 3);
        dst[i] = 0xff000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    }
    double best = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const auto start = std::chrono::steady_clock::now();
        for (int64_t left = pixels; left > 0; left -= static_cast<int64_t>(FramePixels)) {
            const size_t n = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(FramePixels)));
            PlainOver(dst.data(), src.data(), n, widest);
            benchmark::DoNotOptimize(dst.data());
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = attempt == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

} // namespace PlushkoBench
