// A small software rasteriser for textured parallelograms with premultiplied alpha. Each row is
// reduced to the exact span inside the quad, so the inner loops neither test edges nor bounds.
#include <algorithm>
#include <cmath>
#include <thread>

#include <sched.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Compat.h"
#include "engine/render/BandPool.h"
#include "engine/render/DrawList.h"
#include "engine/render/Surface.h"
#include "engine/render/Texture.h"

namespace Engine {
namespace {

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

Tint MakeTint(Color c) {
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

// Solves lo <= a + b*i < hi for whole i and narrows [begin, end) to it.
inline void Narrow(double a, double b, double lo, double hi, int& begin, int& end) {
    // The bounding rows and columns already settle which pixel centres on an edge belong to the quad;
    // without this slack a rounding error in u or v drops them too, and two quads sharing an edge (a
    // sliced panel) leave a line of pixels that neither draws.
    constexpr double Slack = 1e-7;
    lo -= Slack;
    hi += Slack;
    if (std::fabs(b) < 1e-12) {
        if (a < lo || a >= hi) end = begin;
        return;
    }
    double s0 = (lo - a) / b, s1 = (hi - a) / b;
    double first, last; // i in [first, last) after rounding
    if (b > 0) {
        first = std::ceil(s0);
        last = std::ceil(s1);
    } else {
        first = std::floor(s1) + 1;
        last = std::floor(s0) + 1;
    }
    first = std::max(first, static_cast<double>(begin));
    last = std::min(last, static_cast<double>(end));
    begin = static_cast<int>(first);
    end = std::max(begin, static_cast<int>(last));
}

struct Setup {
    // u, v of the centre of pixel (0, row 0) and their steps per pixel and per row (rows go down).
    double u0, v0, dux, dvx, duy, dvy;
};

bool MakeSetup(const DrawCommand& c, int height, Setup& s) {
    double det = static_cast<double>(c.axisX.x) * c.axisY.y - static_cast<double>(c.axisX.y) * c.axisY.x;
    if (std::fabs(det) < 1e-9) return false;
    // Screen y grows upwards; row r has its centre at y = height - r - 0.5.
    auto uv = [&](double sx, double sy, double& u, double& v) {
        double px = sx - c.origin.x, py = sy - c.origin.y;
        u = (px * c.axisY.y - py * c.axisY.x) / det;
        v = (c.axisX.x * py - c.axisX.y * px) / det;
    };
    uv(0.5, height - 0.5, s.u0, s.v0);
    s.dux = c.axisY.y / det;
    s.dvx = -c.axisX.y / det;
    s.duy = c.axisY.x / det; // one row down is screen y - 1
    s.dvy = -c.axisX.x / det;
    return true;
}

// Whether (u, v) is inside the shown part of a radial fill (clockwise from the top centre).
inline bool InsideRadial(double u, double v, const QuadFill& fill) {
    double dx = u - 0.5, dy = v - 0.5;
    double angle = std::atan2(dx, dy); // 0 at the top, positive clockwise
    if (!fill.clockwise) angle = -angle;
    if (angle < 0) angle += 2 * Mathf::PI;
    return angle <= fill.amount * 2 * Mathf::PI;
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

template <bool kAdditive> void FillSpan(uint32_t* row, int begin, int end, uint32_t color) {
    if (!kAdditive && (color >> 24) == 255) {
        std::fill(row + begin, row + end, color);
        return;
    }
    for (int i = begin; i < end; ++i)
        Put<kAdditive>(row + i, color);
}

// Texel positions in 16.16 fixed point, kept in 64 bits so uv regions far outside [0, 1] cannot
// overflow; the sampler clamps them into the image.
inline int64_t Fixed(double texels) {
    return std::llround(std::clamp(texels, -1e12, 1e12) * 65536.0);
}

struct TexSampler {
    const uint32_t* pixels;
    int stride;
    int32_t maxU, maxV; // fixed 16.16 limits keeping both filter taps inside the padded image
};

template <bool kAdditive, bool kUniformTint, bool kOpaque>
void TextureSpan(uint32_t* row, int begin, int end, const TexSampler& t, int64_t U, int64_t V, int64_t dU,
                 int64_t dV, const Tint& tint) {
    for (int i = begin; i < end; ++i, U += dU, V += dV) {
        auto cu = static_cast<int32_t>(std::clamp<int64_t>(U, 0, t.maxU));
        auto cv = static_cast<int32_t>(std::clamp<int64_t>(V, 0, t.maxV));
        const uint32_t* p = t.pixels + static_cast<size_t>(cv >> 16) * t.stride + (cu >> 16);
        uint32_t fx = (cu >> 8) & 0xff, fy = (cv >> 8) & 0xff;
        uint32_t top = Lerp(p[0], p[1], fx);
        uint32_t bottom = Lerp(p[t.stride], p[t.stride + 1], fx);
        uint32_t c = Lerp(top, bottom, fy);
        if constexpr (kOpaque) {
            row[i] = c | 0xff000000u;
            continue;
        }
        if (c == 0) continue;
        if constexpr (kUniformTint) {
            if (tint.a != 256) c = Scale(c, tint.a);
        } else {
            c = ApplyTint(c, tint);
        }
        Put<kAdditive>(row + i, c);
    }
}

#if defined(__SSE2__)
// The same filter on 16-bit lanes, two pixels per step. Pixels whose four taps are clear, or whose
// result has no alpha, keep what is there.
inline __m128i FilterTaps(const uint32_t* p, int stride, int fx, int fy, __m128i zero) {
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    const __m128i bot =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)), zero);
    const __m128i v =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(256 - fy))),
                                     _mm_mullo_epi16(bot, _mm_set1_epi16(static_cast<short>(fy)))),
                       8);
    const __m128i wx = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - fx)),
                                          _mm_set1_epi16(static_cast<short>(fx)));
    const __m128i m = _mm_mullo_epi16(v, wx);
    return _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_si128(m, 8)), 8); // lanes 0..3
}

template <bool kAdditive>
void TextureSpanSse(uint32_t* row, int begin, int end, const TexSampler& t, int64_t U, int64_t V, int64_t dU,
                    int64_t dV, const Tint& tint) {
    const __m128i zero = _mm_setzero_si128();
    // Lanes in memory order of 0xAARRGGBB: b, g, r, a (twice: two pixels).
    const __m128i tintv =
        _mm_set_epi16(static_cast<short>(tint.a), static_cast<short>(tint.r), static_cast<short>(tint.g),
                      static_cast<short>(tint.b), static_cast<short>(tint.a), static_cast<short>(tint.r),
                      static_cast<short>(tint.g), static_cast<short>(tint.b));
    const bool tinted = !tint.identity;
    const __m128i c255 = _mm_set1_epi16(255);
    auto taps = [&](int64_t u, int64_t v, int& fx, int& fy) {
        const auto cu = static_cast<int32_t>(std::clamp<int64_t>(u, 0, t.maxU));
        const auto cv = static_cast<int32_t>(std::clamp<int64_t>(v, 0, t.maxV));
        fx = (cu >> 8) & 0xff;
        fy = (cv >> 8) & 0xff;
        return t.pixels + static_cast<size_t>(cv >> 16) * t.stride + (cu >> 16);
    };
    int i = begin;
    for (; i + 2 <= end; i += 2, U += 2 * dU, V += 2 * dV) {
        int fxa, fya, fxb, fyb;
        const uint32_t* pa = taps(U, V, fxa, fya);
        const uint32_t* pb = taps(U + dU, V + dV, fxb, fyb);
        if ((pa[0] | pa[1] | pa[t.stride] | pa[t.stride + 1] | pb[0] | pb[1] | pb[t.stride] |
             pb[t.stride + 1]) == 0)
            continue;
        __m128i c = _mm_unpacklo_epi64(FilterTaps(pa, t.stride, fxa, fya, zero),
                                       FilterTaps(pb, t.stride, fxb, fyb, zero));
        if (tinted) c = _mm_srli_epi16(_mm_mullo_epi16(c, tintv), 8);
        __m128i* out = reinterpret_cast<__m128i*>(row + i);
        const __m128i dst8 = _mm_loadl_epi64(out);
        if constexpr (kAdditive) {
            _mm_storel_epi64(out, _mm_adds_epu8(_mm_packus_epi16(c, zero), dst8));
        } else {
            const __m128i alpha =
                _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
            __m128i ia = _mm_sub_epi16(c255, alpha);
            ia = _mm_add_epi16(ia, _mm_srli_epi16(ia, 7));
            const __m128i dst = _mm_unpacklo_epi8(dst8, zero);
            __m128i blended = _mm_add_epi16(c, _mm_srli_epi16(_mm_mullo_epi16(dst, ia), 8));
            // An opaque result is c itself (its factor is 0); one without alpha leaves the pixel.
            const __m128i keep = _mm_cmpeq_epi16(alpha, zero);
            blended = _mm_or_si128(_mm_and_si128(keep, dst), _mm_andnot_si128(keep, blended));
            _mm_storel_epi64(out, _mm_packus_epi16(blended, zero));
        }
    }
    for (; i < end; ++i, U += dU, V += dV) {
        int fx, fy;
        const uint32_t* p = taps(U, V, fx, fy);
        if ((p[0] | p[1] | p[t.stride] | p[t.stride + 1]) == 0) continue;
        __m128i c = FilterTaps(p, t.stride, fx, fy, zero);
        if (tinted) c = _mm_srli_epi16(_mm_mullo_epi16(c, tintv), 8);
        if constexpr (kAdditive) {
            __m128i src8 = _mm_packus_epi16(c, zero);
            row[i] = static_cast<uint32_t>(
                _mm_cvtsi128_si32(_mm_adds_epu8(src8, _mm_cvtsi32_si128(static_cast<int>(row[i])))));
        } else {
            const int alpha = _mm_extract_epi16(c, 3);
            if (alpha >= 255) {
                row[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(c, zero)));
                continue;
            }
            if (alpha == 0) continue;
            __m128i ia = _mm_sub_epi16(c255, _mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3)));
            ia = _mm_add_epi16(ia, _mm_srli_epi16(ia, 7));
            __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row[i])), zero);
            __m128i out = _mm_add_epi16(c, _mm_srli_epi16(_mm_mullo_epi16(dst, ia), 8));
            row[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, zero)));
        }
    }
}
#endif

// Texels map one to one onto pixels: no filtering needed.
template <bool kAdditive, bool kUniformTint>
void CopySpan(uint32_t* row, int begin, int end, const uint32_t* src, const Tint& tint) {
    for (int i = begin; i < end; ++i) {
        uint32_t c = src[i - begin];
        if (c == 0) continue;
        if constexpr (kUniformTint) {
            if (tint.a != 256) c = Scale(c, tint.a);
        } else {
            c = ApplyTint(c, tint);
        }
        if (!kAdditive && (c >> 24) == 255)
            row[i] = c;
        else
            Put<kAdditive>(row + i, c);
    }
}

// Axis-aligned magnified quads filter in two passes: each output row first blends the two texel rows
// it falls between (once per texel), then each pixel blends two neighbours of that row. Per-column
// tap positions are shared by every row of the quad.
struct ColumnTap {
    int32_t index;   // texel index in the padded row
    uint32_t weight; // 0..255 of the right neighbour
};

inline void BlendRows(const uint32_t* a, const uint32_t* b, uint32_t* out, int count, uint32_t fy) {
    if (fy == 0) {
        std::copy(a, a + count, out);
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i w1 = _mm_set1_epi16(static_cast<short>(fy)),
                  w0 = _mm_set1_epi16(static_cast<short>(256 - fy));
    for (; i + 4 <= count; i += 4) {
        __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(va, zero), w0),
                                                  _mm_mullo_epi16(_mm_unpacklo_epi8(vb, zero), w1)),
                                    8);
        __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(va, zero), w0),
                                                  _mm_mullo_epi16(_mm_unpackhi_epi8(vb, zero), w1)),
                                    8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i)
        out[i] = Lerp(a[i], b[i], fy);
}

// Magnified quads cover many pixels with the same pair of texels: a run of such columns is one
// colour when the two texels are equal and one blend of two colours when not, which the kernels
// below draw without a texel read per pixel. Every result is the per-pixel one to the bit.
struct TapRun {
    int32_t index; // texel index in the padded row, shared by the columns [begin, end)
    int begin, end;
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

// Blends four colours (two registers of two) into row[0..3].
template <bool kAdditive> inline void Blend4(uint32_t* row, __m128i lo, __m128i hi) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i src = _mm_packus_epi16(lo, hi);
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
        _mm_storeu_si128(p, _mm_packus_epi16(Over16(lo, _mm_unpacklo_epi8(d, zero)),
                                             Over16(hi, _mm_unpackhi_epi8(d, zero))));
    }
}
#endif

// One colour over the columns [begin, end).
template <bool kAdditive> void ColorSpan(uint32_t* row, int begin, int end, uint32_t c) {
    if constexpr (!kAdditive) {
        if ((c >> 24) == 255) {
            std::fill(row + begin, row + end, c);
            return;
        }
        if ((c >> 24) == 0) return; // no alpha leaves the row, as in the per-pixel loop
    }
    int i = begin;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(c)), zero);
    const __m128i c8 = _mm_set1_epi32(static_cast<int>(c));
    const __m128i f = OverFactor(c16);
    const int simdEnd = kAdditive || Bounded(c) ? end : begin;
    for (; i + 4 <= simdEnd; i += 4) {
        __m128i* p = reinterpret_cast<__m128i*>(row + i);
        const __m128i d = _mm_loadu_si128(p);
        if constexpr (kAdditive) {
            _mm_storeu_si128(p, _mm_adds_epu8(c8, d));
        } else {
            const __m128i lo =
                _mm_add_epi16(c16, _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), f), 8));
            const __m128i hi =
                _mm_add_epi16(c16, _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), f), 8));
            _mm_storeu_si128(p, _mm_packus_epi16(lo, hi));
        }
    }
#endif
    for (; i < end; ++i)
        Put<kAdditive>(row + i, c);
}

// Columns [begin, end) between texels a and b, each at its own weight; taps[k] is column begin + k.
template <bool kAdditive>
void LerpSpan(uint32_t* row, int begin, int end, uint32_t a, uint32_t b, const ColumnTap* taps,
              const Tint& tint) {
    int i = begin;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i a16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(a)), zero);
    const __m128i b16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(b)), zero);
    const __m128i tintv =
        _mm_set_epi16(static_cast<short>(tint.a), static_cast<short>(tint.r), static_cast<short>(tint.g),
                      static_cast<short>(tint.b), static_cast<short>(tint.a), static_cast<short>(tint.r),
                      static_cast<short>(tint.g), static_cast<short>(tint.b));
    const __m128i k256 = _mm_set1_epi16(256);
    auto two = [&](const ColumnTap* t) {
        const __m128i w = TapWeights(t);
        __m128i c = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(a16, _mm_sub_epi16(k256, w)), _mm_mullo_epi16(b16, w)), 8);
        if (!tint.identity) c = _mm_srli_epi16(_mm_mullo_epi16(c, tintv), 8);
        return c;
    };
    const int simdEnd = kAdditive || tint.bounded ? end : begin;
    for (; i + 4 <= simdEnd; i += 4) {
        const ColumnTap* t = taps + (i - begin);
        Blend4<kAdditive>(row + i, two(t), two(t + 2));
    }
#endif
    for (; i < end; ++i) {
        const uint32_t c = TintPixel(Lerp(a, b, taps[i - begin].weight), tint);
        PutFiltered<kAdditive>(row + i, c);
    }
}

template <bool kAdditive>
void SeparableSpan(uint32_t* row, int begin, int end, int colBegin, const ColumnTap* taps,
                   const uint32_t* line, int lineStart, const Tint& tint) {
    int i = begin;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i tintv =
        _mm_set_epi16(static_cast<short>(tint.a), static_cast<short>(tint.r), static_cast<short>(tint.g),
                      static_cast<short>(tint.b), static_cast<short>(tint.a), static_cast<short>(tint.r),
                      static_cast<short>(tint.g), static_cast<short>(tint.b));
    const __m128i k256 = _mm_set1_epi16(256);
    auto texels = [&](const ColumnTap& t) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + (t.index - lineStart)));
    };
    // Two columns: their texel pairs side by side, weighted, tinted.
    auto two = [&](const ColumnTap* t) {
        const __m128i pairs = _mm_unpacklo_epi32(texels(t[0]), texels(t[1])); // a0 a1 b0 b1
        const __m128i w = TapWeights(t);
        __m128i c = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pairs, zero), _mm_sub_epi16(k256, w)),
                          _mm_mullo_epi16(_mm_unpackhi_epi8(pairs, zero), w)),
            8);
        if (!tint.identity) c = _mm_srli_epi16(_mm_mullo_epi16(c, tintv), 8);
        return c;
    };
    const int simdEnd = kAdditive || tint.bounded ? end : begin;
    for (; i + 4 <= simdEnd; i += 4) {
        const ColumnTap* t = taps + (i - colBegin);
        Blend4<kAdditive>(row + i, two(t), two(t + 2));
    }
#endif
    for (; i < end; ++i) {
        const ColumnTap& tap = taps[i - colBegin];
        const uint32_t* p = line + (tap.index - lineStart);
        uint32_t a = p[0], b = p[1];
        if ((a | b) == 0) continue;
        uint32_t c = tap.weight ? Lerp(a, b, tap.weight) : a;
        if (!tint.identity) c = tint.uniform ? Scale(c, tint.a) : ApplyTint(c, tint);
        PutFiltered<kAdditive>(row + i, c);
    }
}

#if defined(__SSE2__)
// Texels under the pixels step one by one at a fixed weight (1:1 at a fractional offset, as labels
// and panels that move draw): two neighbouring loads give four pixels' taps.
template <bool kAdditive>
void UnitStepSpan(uint32_t* row, int begin, int end, const uint32_t* line, uint32_t weight,
                  const Tint& tint) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i tintv =
        _mm_set_epi16(static_cast<short>(tint.a), static_cast<short>(tint.r), static_cast<short>(tint.g),
                      static_cast<short>(tint.b), static_cast<short>(tint.a), static_cast<short>(tint.r),
                      static_cast<short>(tint.g), static_cast<short>(tint.b));
    const __m128i w1 = _mm_set1_epi16(static_cast<short>(weight)),
                  w0 = _mm_set1_epi16(static_cast<short>(256 - weight));
    int i = begin;
    for (; i + 4 <= end; i += 4) {
        const uint32_t* p = line + (i - begin);
        const __m128i l0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i l1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(l0, l1), zero)) == 0xffff) continue;
        __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(l0, zero), w0),
                                                  _mm_mullo_epi16(_mm_unpacklo_epi8(l1, zero), w1)),
                                    8);
        __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(l0, zero), w0),
                                                  _mm_mullo_epi16(_mm_unpackhi_epi8(l1, zero), w1)),
                                    8);
        if (!tint.identity) {
            lo = _mm_srli_epi16(_mm_mullo_epi16(lo, tintv), 8);
            hi = _mm_srli_epi16(_mm_mullo_epi16(hi, tintv), 8);
        }
        Blend4<kAdditive>(row + i, lo, hi);
    }
    for (; i < end; ++i) {
        const uint32_t* p = line + (i - begin);
        if ((p[0] | p[1]) == 0) continue;
        const uint32_t c = TintPixel(Lerp(p[0], p[1], weight), tint);
        PutFiltered<kAdditive>(row + i, c);
    }
}

// A row of the general filter whose texel row does not change along it (dV = 0) and whose taps stay
// inside the image: the two texel rows are blended once per texel, then each pixel blends two
// neighbours, as the per-pixel filter does. Needs a bounded tint (or additive blending), where the
// lane-wise and the per-pixel blends agree. False when the row does not qualify.
template <bool kAdditive>
bool FlatRowSpan(uint32_t* row, int begin, int end, const TexSampler& t, int64_t U, int64_t V, int64_t dU,
                 const Tint& tint) {
    const int64_t last = U + dU * (end - begin - 1);
    if (V < 0 || V > t.maxV || std::min(U, last) < 0 || std::max(U, last) > t.maxU) return false;
    const auto v = static_cast<int32_t>(V);
    const int first = static_cast<int>(std::min(U, last) >> 16);
    const int count = static_cast<int>(std::max(U, last) >> 16) - first + 2;
    thread_local std::vector<uint32_t> line;
    thread_local std::vector<ColumnTap> taps;
    line.resize(static_cast<size_t>(count));
    const uint32_t* a = t.pixels + static_cast<size_t>(v >> 16) * t.stride + first;
    BlendRows(a, a + t.stride, line.data(), count, (v >> 8) & 0xff);
    if (dU == 65536) {
        UnitStepSpan<kAdditive>(row, begin, end, line.data() + ((U >> 16) - first),
                                static_cast<uint32_t>((U >> 8) & 0xff), tint);
        return true;
    }
    taps.resize(static_cast<size_t>(end - begin));
    for (int i = begin; i < end; ++i, U += dU)
        taps[static_cast<size_t>(i - begin)] = {static_cast<int32_t>(U >> 16),
                                                static_cast<uint32_t>((U >> 8) & 0xff)};
    SeparableSpan<kAdditive>(row, begin, end, begin, taps.data(), line.data(), first, tint);
    return true;
}
#endif

// A row of a separable quad as runs of columns sharing a texel pair.
template <bool kAdditive>
void RunSpan(uint32_t* row, int begin, int end, int colBegin, const ColumnTap* taps, const TapRun* runs,
             size_t runCount, const uint32_t* line, int lineStart, const Tint& tint) {
    const TapRun* first =
        std::partition_point(runs, runs + runCount, [&](const TapRun& r) { return r.end <= begin; });
    for (const TapRun* run = first; run != runs + runCount && run->begin < end; ++run) {
        const int b0 = std::max(run->begin, begin), b1 = std::min(run->end, end);
        const uint32_t* p = line + (run->index - lineStart);
        const uint32_t a = p[0], b = p[1];
        if ((a | b) == 0) continue;
        if (a == b)
            ColorSpan<kAdditive>(row, b0, b1, TintPixel(a, tint));
        else
            LerpSpan<kAdditive>(row, b0, b1, a, b, taps + (b0 - colBegin), tint);
    }
}

// Rows are dealt to the bands in chunks, round robin: the costly parts of a frame (a panel, a row of
// labels) then fall on every band, where equal slices of the frame would leave one band most of it.
constexpr int kChunkRows = 16;

// The rows one band draws of one command.
struct BandRows {
    int band = 0, bands = 1;
    // Per row, the index of the last command that repaints the whole row opaquely (-1: none): the
    // commands before it do not show there. Null when no row of the band is hidden for this command.
    const int* lastCover = nullptr;
    int command = 0;

    // The first row at or after r that this band draws.
    int FirstOwned(int r) const {
        if (bands == 1) return r;
        const int chunk = r / kChunkRows;
        const int next = chunk + (band - chunk % bands + bands) % bands;
        return next == chunk ? r : next * kChunkRows;
    }
    bool Hidden(int r) const { return lastCover && lastCover[r] > command; }
};

// Where a quad lands: its rows and columns after clipping, and its (u, v) per pixel.
struct QuadRows {
    int colBegin = 0, colEnd = 0, rBegin = 0, rEnd = 0;
    Setup s{};
    double uLo = 0, uHi = 1, vLo = 0, vHi = 1;
    bool radial = false;

    // Narrows [colBegin, colEnd) to the pixels of row r inside the quad (and its fill).
    void Columns(int r, int& begin, int& end) const {
        begin = colBegin;
        end = colEnd;
        Narrow(s.u0 + s.duy * r, s.dux, uLo, uHi, begin, end);
        Narrow(s.v0 + s.dvy * r, s.dvx, vLo, vHi, begin, end);
    }
};

// False when the command draws nothing in the rows [rowBegin, rowEnd).
bool MakeQuadRows(const Surface& target, const DrawCommand& cmd, bool additive, int rowBegin, int rowEnd,
                  QuadRows& q) {
    const int width = target.Width(), height = target.Height();
    if (cmd.color.a <= 0.f && !additive) return false;
    if (cmd.fill.method != FillMethod::None && cmd.fill.amount <= 0.f) return false;

    // Bounding rows and columns, narrowed by the clip rect.
    Rect b = cmd.Bounds();
    if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(b.width) || !std::isfinite(b.height))
        return false;
    double x0 = b.x, x1 = b.x + b.width, y0 = b.y, y1 = b.y + b.height;
    if (cmd.clip) {
        x0 = std::max<double>(x0, cmd.clipRect.x);
        x1 = std::min<double>(x1, cmd.clipRect.x + cmd.clipRect.width);
        y0 = std::max<double>(y0, cmd.clipRect.y);
        y1 = std::min<double>(y1, cmd.clipRect.y + cmd.clipRect.height);
    }
    // Keeps the casts below in range for quads far off screen.
    x0 = std::clamp(x0, -2.0, width + 2.0);
    x1 = std::clamp(x1, -2.0, width + 2.0);
    y0 = std::clamp(y0, -2.0, height + 2.0);
    y1 = std::clamp(y1, -2.0, height + 2.0);
    // Pixel i is drawn when its centre i + 0.5 lies in [x0, x1).
    q.colBegin = std::max(0, static_cast<int>(std::ceil(x0 - 0.5)));
    q.colEnd = std::min(width, static_cast<int>(std::ceil(x1 - 0.5)));
    // Screen y of row r's centre is height - r - 0.5; it must lie in [y0, y1).
    q.rBegin = std::max(rowBegin, static_cast<int>(std::floor(height - y1 - 0.5)) + 1);
    q.rEnd = std::min(rowEnd, static_cast<int>(std::floor(height - y0 - 0.5)) + 1);
    if (q.colBegin >= q.colEnd || q.rBegin >= q.rEnd) return false;

    if (!MakeSetup(cmd, height, q.s)) return false;

    const QuadFill& fill = cmd.fill;
    if (fill.method == FillMethod::Horizontal && fill.amount < 1) {
        (fill.fromEnd ? q.uLo : q.uHi) = fill.fromEnd ? 1 - fill.amount : fill.amount;
    } else if (fill.method == FillMethod::Vertical && fill.amount < 1) {
        (fill.fromEnd ? q.vLo : q.vHi) = fill.fromEnd ? 1 - fill.amount : fill.amount;
    } else if (fill.method == FillMethod::Radial360 && fill.amount < 1) {
        q.radial = true;
    }
    return true;
}

// Marks the rows of the band that the command repaints whole with opaque pixels, whatever was there:
// every path stores an opaque result without reading the row. Gives whether it marked any.
bool MarkCoveredRows(const Surface& target, const DrawCommand& cmd, int index, const BandRows& rows,
                     int* lastCover) {
    if (cmd.blend != BlendMode::Alpha || MakeTint(cmd.color).a != 256) return false;
    if (cmd.texture && !cmd.texture->IsOpaque()) return false;
    QuadRows q;
    if (!MakeQuadRows(target, cmd, false, 0, target.Height(), q) || q.radial) return false;
    if (q.colBegin != 0 || q.colEnd != target.Width()) return false;
    bool any = false;
    for (int r = rows.FirstOwned(q.rBegin); r < q.rEnd; r = rows.FirstOwned(r + 1)) {
        int begin, end;
        q.Columns(r, begin, end);
        if (begin == 0 && end == target.Width()) {
            lastCover[r] = index;
            any = true;
        }
    }
    return any;
}

template <bool kAdditive>
void DrawRows(Surface& target, const DrawCommand& cmd, int rowBegin, int rowEnd, const BandRows& rows) {
    QuadRows q;
    if (!MakeQuadRows(target, cmd, kAdditive, rowBegin, rowEnd, q)) return;
    const int colBegin = q.colBegin, colEnd = q.colEnd;
    const Setup& s = q.s;
    const QuadFill& fill = cmd.fill;
    const bool radial = q.radial;

    const Tint tint = MakeTint(cmd.color);
    const Texture* tex = cmd.texture.get();

    uint32_t solid = 0;
    if (!tex) {
        solid = (std::min<uint32_t>(tint.a, 255) << 24) | (std::min<uint32_t>(tint.r, 255) << 16) |
                (std::min<uint32_t>(tint.g, 255) << 8) | std::min<uint32_t>(tint.b, 255);
    }

    TexSampler sampler{};
    double texU0 = 0, texV0 = 0, texDux = 0, texDvx = 0, texDuy = 0, texDvy = 0;
    bool opaque = false, oneToOne = false;
    if (tex) {
        const auto& pm = tex->Premultiplied();
        const int tw = tex->Width(), th = tex->Height();
        sampler.pixels = pm.data();
        sampler.stride = tw + 2;
        sampler.maxU = static_cast<int32_t>((tw + 1) * 65536 - 1);
        sampler.maxV = static_cast<int32_t>((th + 1) * 65536 - 1);
        // Positions in the padded image (one texel of border), rows from the top.
        double sx = cmd.uv.width * tw, sy = cmd.uv.height * th;
        texU0 = (cmd.uv.x * tw + 1.0) + s.u0 * sx;
        texDux = s.dux * sx;
        texDuy = s.duy * sx;
        double top = (1.0 - cmd.uv.y - cmd.uv.height) * th; // texel row of v = 1
        texV0 = top + 1.0 + (1.0 - s.v0) * sy;
        texDvx = -s.dvx * sy;
        texDvy = -s.dvy * sy;
        opaque = tex->IsOpaque() && tint.identity && !kAdditive;
        oneToOne = std::fabs(texDux - 1) < 1e-6 && std::fabs(texDvx) < 1e-9 && std::fabs(texDuy) < 1e-9 &&
                   std::fabs(texDvy - 1) < 1e-6;
    }

    // Two-pass filtering for axis-aligned, magnified (or 1:1) textured quads, the common sprite case.
    const bool separable = tex && !radial && !oneToOne && std::fabs(texDuy) < 1e-9 &&
                           std::fabs(texDvx) < 1e-9 && std::fabs(texDux) <= 2.0;
    thread_local std::vector<ColumnTap> taps;
    thread_local std::vector<uint32_t> line;
    thread_local std::vector<TapRun> runs;
    int lineStart = 0, lineCount = 0;
    bool useRuns = false;
    if (separable) {
        taps.resize(static_cast<size_t>(colEnd - colBegin));
        double tu = texU0 + texDux * colBegin - 0.5;
        int lo = sampler.stride, hi = 0;
        for (int i = colBegin; i < colEnd; ++i, tu += texDux) {
            auto U = static_cast<int32_t>(std::clamp<int64_t>(Fixed(tu), 0, sampler.maxU));
            ColumnTap& tap = taps[static_cast<size_t>(i - colBegin)];
            tap.index = U >> 16;
            tap.weight = (U >> 8) & 0xff;
            lo = std::min(lo, tap.index);
            hi = std::max(hi, tap.index + 1);
        }
        lineStart = lo;
        lineCount = std::max(0, hi - lo + 1);
        line.resize(static_cast<size_t>(lineCount));
        runs.clear();
        for (int i = colBegin; i < colEnd; ++i) {
            const int32_t index = taps[static_cast<size_t>(i - colBegin)].index;
            if (runs.empty() || runs.back().index != index)
                runs.push_back({index, i, i + 1});
            else
                runs.back().end = i + 1;
        }
        // Runs pay off once they are a few pixels long; minified quads keep the per-pixel loop.
        useRuns = runs.size() * 4 <= static_cast<size_t>(colEnd - colBegin);
    }

    for (int r = rows.FirstOwned(q.rBegin); r < q.rEnd; r = rows.FirstOwned(r + 1)) {
        if (rows.Hidden(r)) continue;
        const double ur = s.u0 + s.duy * r, vr = s.v0 + s.dvy * r;
        int begin, end;
        q.Columns(r, begin, end);
        if (begin >= end) continue;
        uint32_t* row = target.Row(r);

        if (radial) {
            // Rare (progress rings): test each pixel, then draw it as a one-pixel span.
            for (int i = begin; i < end; ++i) {
                double u = ur + s.dux * i, v = vr + s.dvx * i;
                if (!InsideRadial(u, v, fill)) continue;
                if (!tex) {
                    FillSpan<kAdditive>(row, i, i + 1, solid);
                } else {
                    double tu = texU0 + texDux * i + texDuy * r, tv = texV0 + texDvx * i + texDvy * r;
                    int64_t U = Fixed(tu - 0.5), V = Fixed(tv - 0.5);
                    if (tint.uniform)
                        TextureSpan<kAdditive, true, false>(row, i, i + 1, sampler, U, V, 0, 0, tint);
                    else
                        TextureSpan<kAdditive, false, false>(row, i, i + 1, sampler, U, V, 0, 0, tint);
                }
            }
            continue;
        }

        if (!tex) {
            FillSpan<kAdditive>(row, begin, end, solid);
            continue;
        }
        // Filter taps sit at texel centres: the fixed-point coordinate is the texel position - 0.5.
        double tu = texU0 + texDux * begin + texDuy * r - 0.5;
        double tv = texV0 + texDvx * begin + texDvy * r - 0.5;
        if (separable && lineCount > 0) {
            auto V = static_cast<int32_t>(std::clamp<int64_t>(Fixed(tv), 0, sampler.maxV));
            const uint32_t* a = sampler.pixels + static_cast<size_t>(V >> 16) * sampler.stride + lineStart;
            BlendRows(a, a + sampler.stride, line.data(), lineCount, (V >> 8) & 0xff);
            if (useRuns)
                RunSpan<kAdditive>(row, begin, end, colBegin, taps.data(), runs.data(), runs.size(),
                                   line.data(), lineStart, tint);
            else
                SeparableSpan<kAdditive>(row, begin, end, colBegin, taps.data(), line.data(), lineStart,
                                         tint);
            continue;
        }
        if (oneToOne && tu > -1 && tv > -1 && tu < sampler.stride && tv < tex->Height() + 2) {
            double fu = tu - std::floor(tu + 1e-4), fv = tv - std::floor(tv + 1e-4);
            if (fu < 1e-3 && fv < 1e-3) {
                int ix = static_cast<int>(std::floor(tu + 1e-4)),
                    iy = static_cast<int>(std::floor(tv + 1e-4));
                int maxX = sampler.stride - 1, maxY = tex->Height() + 1;
                if (ix >= 0 && iy >= 0 && iy <= maxY && ix + (end - begin) - 1 <= maxX) {
                    const uint32_t* src = sampler.pixels + static_cast<size_t>(iy) * sampler.stride + ix;
                    if (tint.uniform)
                        CopySpan<kAdditive, true>(row, begin, end, src, tint);
                    else
                        CopySpan<kAdditive, false>(row, begin, end, src, tint);
                    continue;
                }
            }
        }
        int64_t U = Fixed(tu), V = Fixed(tv), dU = Fixed(texDux), dV = Fixed(texDvx);
#if defined(__SSE2__)
        if (dV == 0 && (kAdditive || tint.bounded) &&
            FlatRowSpan<kAdditive>(row, begin, end, sampler, U, V, dU, tint))
            continue;
        TextureSpanSse<kAdditive>(row, begin, end, sampler, U, V, dU, dV, tint);
        continue;
#endif
        if (opaque)
            TextureSpan<kAdditive, true, true>(row, begin, end, sampler, U, V, dU, dV, tint);
        else if (tint.uniform)
            TextureSpan<kAdditive, true, false>(row, begin, end, sampler, U, V, dU, dV, tint);
        else
            TextureSpan<kAdditive, false, false>(row, begin, end, sampler, U, V, dU, dV, tint);
    }
}

// Follows the CPUs the process may use (taskset, cpusets): more bands than CPUs only adds hand-offs.
int gThreads = PlatformHasThreads ? std::clamp(Rasterizer::UsableCpus(), 1, 16) : 1;

BandPool& Pool() {
    static BandPool pool;
    return pool;
}

} // namespace

void Rasterizer::DrawCommandRows(Surface& target, const DrawCommand& command, int rowBegin, int rowEnd) {
    rowBegin = std::max(0, rowBegin);
    rowEnd = std::min(target.Height(), rowEnd);
    if (rowBegin >= rowEnd) return;
    const BandRows all;
    if (command.blend == BlendMode::Additive)
        DrawRows<true>(target, command, rowBegin, rowEnd, all);
    else
        DrawRows<false>(target, command, rowBegin, rowEnd, all);
}

namespace {

// What every band of one frame needs.
struct FrameJob {
    Surface& target;
    const std::vector<DrawCommand>& commands;
    int bands;
    uint32_t clear;
};

void DrawBand(const FrameJob& job, int band) {
    Surface& target = job.target;
    const auto& commands = job.commands;
    const int width = target.Width(), height = target.Height();
    BandRows rows;
    rows.band = band;
    rows.bands = job.bands;
    // Rows that an opaque quad repaints whole need neither the clear nor what was drawn before.
    thread_local std::vector<int> lastCover;
    lastCover.assign(static_cast<size_t>(height), -1);
    int lastHiding = -1; // the last command that hides anything
    for (size_t k = 0; k < commands.size(); ++k)
        if (MarkCoveredRows(target, commands[k], static_cast<int>(k), rows, lastCover.data()))
            lastHiding = static_cast<int>(k);
    for (int r = rows.FirstOwned(0); r < height; r = rows.FirstOwned(r + 1))
        if (lastCover[static_cast<size_t>(r)] < 0) std::fill(target.Row(r), target.Row(r) + width, job.clear);
    for (size_t k = 0; k < commands.size(); ++k) {
        rows.command = static_cast<int>(k);
        rows.lastCover = rows.command < lastHiding ? lastCover.data() : nullptr;
        if (commands[k].blend == BlendMode::Additive)
            DrawRows<true>(target, commands[k], 0, height, rows);
        else
            DrawRows<false>(target, commands[k], 0, height, rows);
    }
}

} // namespace

void Rasterizer::Draw(Surface& target, const DrawList& list, Color clearColor) {
    // Lazy per-texture copies must exist before any worker reads them.
    for (const auto& cmd : list.Commands())
        if (cmd.texture) cmd.texture->Premultiplied();

    const bool parallel = gThreads > 1 && static_cast<long>(target.Width()) * target.Height() >= 256L * 256L;
    Color clear = clearColor.WithAlpha(1);
    const uint32_t packed = 0xff000000u |
                            (static_cast<uint32_t>(std::lround(Mathf::Clamp01(clear.r) * 255)) << 16) |
                            (static_cast<uint32_t>(std::lround(Mathf::Clamp01(clear.g) * 255)) << 8) |
                            static_cast<uint32_t>(std::lround(Mathf::Clamp01(clear.b) * 255));
    const FrameJob job{target, list.Commands(), parallel ? gThreads : 1, packed};
    if (!parallel) {
        DrawBand(job, 0);
        return;
    }
    BandPool& pool = Pool();
    if (pool.Workers() != gThreads - 1) pool.Resize(gThreads - 1);
    // One reference: small enough for std::function to hold without a heap block each frame.
    const std::function<void(int)> run = [&job](int band) { DrawBand(job, band); };
    pool.Run(run);
}

int Rasterizer::UsableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void Rasterizer::SetThreadCount(int threads) {
    gThreads = std::clamp(threads, 1, 64);
}
int Rasterizer::ThreadCount() {
    return gThreads;
}

} // namespace Engine
