#pragma once
// The rasteriser's pixel arithmetic: packed premultiplied ARGB, the tint of a command, the filter's
// tap positions, and the SSE2 lane forms of "over" that every span kernel shares. Results are the
// same to the bit on every path; the golden frames test holds them there.
#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Math.h"

namespace Engine::Raster {

constexpr uint32_t kMaskRB = 0x00ff00ffu;

// Multiplies all four channels by f / 256 (f in 0..256).
inline uint32_t Scale(uint32_t p, uint32_t f) {
    uint32_t rb = (((p & kMaskRB) * f) >> 8) & kMaskRB;
    uint32_t ag = (((p >> 8) & kMaskRB) * f) & ~kMaskRB;
    return rb | ag;
}

inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t g = 256 - f;
    uint32_t rb = (((a & kMaskRB) * g + (b & kMaskRB) * f) >> 8) & kMaskRB;
    uint32_t ag = (((a >> 8) & kMaskRB) * g + ((b >> 8) & kMaskRB) * f) & ~kMaskRB;
    return rb | ag;
}

// Premultiplied "over".
inline uint32_t Over(uint32_t src, uint32_t dst) {
    uint32_t ia = 255 - (src >> 24);
    return src + Scale(dst, ia + (ia >> 7));
}

inline uint32_t AddSaturate(uint32_t src, uint32_t dst) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t c = ((src >> shift) & 0xff) + ((dst >> shift) & 0xff);
        out |= std::min<uint32_t>(c, 255) << shift;
    }
    return out;
}

struct Tint {
    uint32_t a = 256, r = 256, g = 256, b = 256;
    bool uniform = true; // r = g = b = a: one packed multiply
    bool identity = true;
    // No colour channel above alpha, as premultiplied colours are: a brightening tint (colour above 1
    // with alpha below 1) breaks that, and then "over" carries from one channel into the next.
    bool bounded = true;
};

inline Tint MakeTint(Color c) {
    auto q = [](float v) { return static_cast<uint32_t>(std::lround(Mathf::Clamp01(v) * 256.f)); };
    float a = Mathf::Clamp01(c.a);
    Tint t;
    t.a = q(a);
    t.r = q(c.r * a);
    t.g = q(c.g * a);
    t.b = q(c.b * a);
    t.uniform = t.r == t.a && t.g == t.a && t.b == t.a;
    t.identity = t.uniform && t.a == 256;
    t.bounded = t.r <= t.a && t.g <= t.a && t.b <= t.a;
    return t;
}

inline uint32_t ApplyTint(uint32_t p, const Tint& t) {
    return (((p >> 24) * t.a >> 8) << 24) | ((((p >> 16) & 0xff) * t.r >> 8) << 16) |
           ((((p >> 8) & 0xff) * t.g >> 8) << 8) | ((p & 0xff) * t.b >> 8);
}

template <bool kAdditive> inline void Put(uint32_t* dst, uint32_t src) {
    if constexpr (kAdditive)
        *dst = AddSaturate(src, *dst);
    else
        *dst = Over(src, *dst);
}

// As Put, but an opaque colour replaces and a clear one leaves the pixel as it is (a brightening
// tint can leave colour at alpha 0, which Over would add).
template <bool kAdditive> inline void PutFiltered(uint32_t* dst, uint32_t c) {
    if constexpr (kAdditive) {
        *dst = AddSaturate(c, *dst);
    } else {
        const uint32_t alpha = c >> 24;
        if (alpha == 255)
            *dst = c;
        else if (alpha)
            *dst = Over(c, *dst);
    }
}

// Texel positions in 16.16 fixed point, kept in 64 bits so uv regions far outside [0, 1] cannot
// overflow; the sampler clamps them into the image. Rounds half away from zero as llround does,
// without its library call (a few per row and one per column of every quad): the truncation and
// the remainder are both exact in double.
inline int64_t Fixed(double texels) {
    const double y = std::clamp(texels, -1e12, 1e12) * 65536.0;
    if (!(std::fabs(y) < 9e18)) return std::llround(y); // NaN
    const auto whole = static_cast<int64_t>(y);
    const double rest = y - static_cast<double>(whole);
    return whole + (rest >= 0.5) - (rest <= -0.5);
}

struct TexSampler {
    const uint32_t* pixels;
    int stride;
    int32_t maxU, maxV; // fixed 16.16 limits keeping both filter taps inside the padded image
};

// Axis-aligned magnified quads filter in two passes: each output row first blends the two texel rows
// it falls between (once per texel), then each pixel blends two neighbours of that row. Per-column
// tap positions are shared by every row of the quad.
struct ColumnTap {
    int32_t index;   // texel index in the padded row
    uint32_t weight; // 0..255 of the right neighbour
};

// Magnified quads cover many pixels with the same pair of texels: a run of such columns is one
// colour when the two texels are equal and one blend of two colours when not, which the kernels
// below draw without a texel read per pixel. Every result is the per-pixel one to the bit.
struct TapRun {
    int32_t index; // texel index in the padded row, shared by the columns [begin, end)
    int begin, end;
};

// Eight neighbouring columns of a magnified quad whose taps fall within eight texels of the blended
// row (sixteen, two loads, for a minified one): lane permutations give all their texel pairs. The weights sit
// in the lanes of the pixels they weigh, in the order the per-lane unpacks give (pixels 0, 1 | 4, 5 and 2, 3
// | 6, 7).
struct alignas(32) TapGroup {
    int32_t lane[8]; // each column's left texel, counted from `first`
    uint16_t weightLo[16], weightHi[16];
    int32_t first; // texel index in the padded row; -1 when the taps spread too far
    int32_t wide;  // the taps spread past eight texels (up to sixteen: a minified quad)
};

inline uint32_t TintPixel(uint32_t c, const Tint& tint) {
    if (tint.identity) return c;
    return tint.uniform ? Scale(c, tint.a) : ApplyTint(c, tint);
}

#if defined(__SSE2__)
// Whether no colour channel of c exceeds its alpha (the lane-wise blends below need it).
inline bool Bounded(uint32_t c) {
    const uint32_t a = c >> 24;
    return ((c >> 16) & 0xff) <= a && ((c >> 8) & 0xff) <= a && (c & 0xff) <= a;
}

// Two pixels in 16-bit lanes (b, g, r, a, b, g, r, a). The products stay below 2^16 and the sums
// below 256 because a premultiplied channel never exceeds its alpha, so these are the scalar
// packed forms lane by lane.
inline __m128i OverFactor(__m128i c) {
    const __m128i a =
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(ia, _mm_srli_epi16(ia, 7));
}
inline __m128i Over16(__m128i c, __m128i d) {
    return _mm_add_epi16(c, _mm_srli_epi16(_mm_mullo_epi16(d, OverFactor(c)), 8));
}
// The weights of two neighbouring taps, each in the four lanes of its pixel: the 32-bit words of
// the taps are (index, weight, index, weight) and a weight fits in the low 16 bits.
static_assert(sizeof(ColumnTap) == 8);
inline __m128i TapWeights(const ColumnTap* t) {
    const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(words, _MM_SHUFFLE(2, 2, 2, 2)), _MM_SHUFFLE(2, 2, 2, 2));
}

// Blends four packed colours into row[0..3]. Four opaque ones are stored and four clear ones leave
// the row, which the blend itself would give too.
template <bool kAdditive> inline void Put4(uint32_t* row, __m128i src) {
    const __m128i zero = _mm_setzero_si128();
    __m128i* p = reinterpret_cast<__m128i*>(row);
    if constexpr (kAdditive) {
        _mm_storeu_si128(p, _mm_adds_epu8(src, _mm_loadu_si128(p)));
    } else {
        const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi8(src, _mm_set1_epi8(-1))) & 0x8888;
        if (opaque == 0x8888) {
            _mm_storeu_si128(p, src);
            return;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(src, zero)) == 0xffff) return;
        const __m128i d = _mm_loadu_si128(p);
        _mm_storeu_si128(p,
                         _mm_packus_epi16(Over16(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(d, zero)),
                                          Over16(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(d, zero))));
    }
}
// Blends four colours (two registers of two) into row[0..3].
template <bool kAdditive> inline void Blend4(uint32_t* row, __m128i lo, __m128i hi) {
    Put4<kAdditive>(row, _mm_packus_epi16(lo, hi));
}
// Lanes in memory order of 0xAARRGGBB: b, g, r, a (twice: two pixels).
inline __m128i TintLanes(const Tint& tint) {
    return _mm_set_epi16(static_cast<short>(tint.a), static_cast<short>(tint.r), static_cast<short>(tint.g),
                         static_cast<short>(tint.b), static_cast<short>(tint.a), static_cast<short>(tint.r),
                         static_cast<short>(tint.g), static_cast<short>(tint.b));
}
#endif

} // namespace Engine::Raster
