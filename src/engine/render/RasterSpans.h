#pragma once
// One row of one command: the span kernels the rasteriser's rows call. The hottest ones sit in a
// table chosen once at run time (AVX2 where the CPU has it, SSE2 otherwise); both give the same
// pixels to the bit.
#include <cstddef>
#include <cstdint>

#include "engine/render/RasterPixel.h"

namespace Engine::Raster {

struct SpanKernels {
    // out[i] = the blend of a[i] and b[i] at fy / 256: the two texel rows a pixel row falls between.
    // May read and write up to seven texels past count (the texture copies and the lines have room).
    void (*blendRows)(const uint32_t* a, const uint32_t* b, uint32_t* out, int count, uint32_t fy);
    // Indexed by additive: [0] "over", [1] additive.
    // A row of a separable quad as runs of columns that share a texel pair; `opaque` says every
    // texel is opaque and the tint keeps alpha whole. Reads up to eight taps past the last column.
    void (*runSpan[2])(uint32_t* row, int begin, int end, int colBegin, const ColumnTap* taps,
                       const TapRun* runs, size_t runCount, const uint32_t* line, int lineStart,
                       const Tint& tint, bool opaque);
    // A row of a separable quad, each column at its own tap of the blended texel row `line`.
    void (*separableSpan[2])(uint32_t* row, int begin, int end, int colBegin, const ColumnTap* taps,
                             const uint32_t* line, int lineStart, const Tint& tint);
    // A row of a separable quad by groups of eight columns (groups[g] holds the columns
    // colBegin + 8g...); null where the kernels have no lane permutations. `line` has eight texels
    // of room past the blended ones.
    void (*groupSpan[2])(uint32_t* row, int begin, int end, int colBegin, const TapGroup* groups,
                         const ColumnTap* taps, const uint32_t* line, int lineStart, int lineCount,
                         const Tint& tint, bool opaque);
    // Colours src[0, n) blended onto row[0, n) as Put does; the colours must be bounded.
    void (*putRow[2])(uint32_t* row, const uint32_t* src, int n);
    // Texels one per pixel at a fixed weight (null without SIMD).
    void (*unitStepSpan[2])(uint32_t* row, int begin, int end, const uint32_t* line, uint32_t weight,
                            const Tint& tint);
};

// SSE2 (scalar without it).
const SpanKernels& BaselineKernels();
// The AVX2 twins; null where they are not built or the CPU lacks AVX2.
const SpanKernels* Avx2Kernels();

// The baseline kernels; the AVX2 ones finish a row's last few pixels with them.
void BlendRows(const uint32_t* a, const uint32_t* b, uint32_t* out, int count, uint32_t fy);
// One colour over the columns [begin, end).
template <bool kAdditive> void ColorSpan(uint32_t* row, int begin, int end, uint32_t c);
// Columns [begin, end) between texels a and b, each at its own weight; taps[k] is column begin + k.
template <bool kAdditive>
void LerpSpan(uint32_t* row, int begin, int end, uint32_t a, uint32_t b, const ColumnTap* taps,
              const Tint& tint);
// The runs as the per-run kernels draw them, each pixel straight into the row.
template <bool kAdditive>
void RunSpan(uint32_t* row, int begin, int end, int colBegin, const ColumnTap* taps, const TapRun* runs,
             size_t runCount, const uint32_t* line, int lineStart, const Tint& tint);
// The first of `runs` (in column order) that ends after `begin`.
inline const TapRun* FirstRun(const TapRun* runs, size_t runCount, int begin) {
    size_t lo = 0, hi = runCount;
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (runs[mid].end <= begin)
            lo = mid + 1;
        else
            hi = mid;
    }
    return runs + lo;
}
template <bool kAdditive> void PutRow(uint32_t* row, const uint32_t* src, int n);
template <bool kAdditive>
void SeparableSpan(uint32_t* row, int begin, int end, int colBegin, const ColumnTap* taps,
                   const uint32_t* line, int lineStart, const Tint& tint);
template <bool kAdditive> void FillSpan(uint32_t* row, int begin, int end, uint32_t color);
template <bool kAdditive, bool kUniformTint, bool kOpaque>
void TextureSpan(uint32_t* row, int begin, int end, const TexSampler& t, int64_t U, int64_t V, int64_t dU,
                 int64_t dV, const Tint& tint);
// Texels map one to one onto pixels: no filtering needed.
template <bool kAdditive, bool kUniformTint>
void CopySpan(uint32_t* row, int begin, int end, const uint32_t* src, const Tint& tint);
#if defined(__SSE2__)
template <bool kAdditive>
void UnitStepSpan(uint32_t* row, int begin, int end, const uint32_t* line, uint32_t weight, const Tint& tint);
template <bool kAdditive>
void TextureSpanSse(uint32_t* row, int begin, int end, const TexSampler& t, int64_t U, int64_t V, int64_t dU,
                    int64_t dV, const Tint& tint);
// A row whose texel row does not change along it; false when the row does not qualify.
template <bool kAdditive>
bool FlatRowSpan(const SpanKernels& k, uint32_t* row, int begin, int end, const TexSampler& t, int64_t U,
                 int64_t V, int64_t dU, const Tint& tint);
#endif

} // namespace Engine::Raster
