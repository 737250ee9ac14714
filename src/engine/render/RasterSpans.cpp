// The span kernels: one row of one command, scalar and SSE2 (the baseline every x86-64 and the
// browser's wasm SIMD run). The kernels of the run-time table have AVX2 twins in RasterSpansAvx2.cpp.
#include "engine/render/RasterSpans.h"

#include <vector>

namespace Engine::Raster {

// Draws an untextured colour over the columns [begin, end). The colour has to be premultiplied
// already, since no tint or scaling happens here; an empty range draws nothing.
template <bool kAdditive> void FillSpan(uint32_t* row, int begin, int end, uint32_t color) {
    // For alpha 255 Over keeps none of the row, so a plain store gives the same pixels without
    // reading them. Additive blending still needs the old values.
    if (!kAdditive && (color >> 24) == 255) {
        std::fill(row + begin, row + end, color);
        return;
    }
    for (int i = begin; i < end; ++i)
        Put<kAdditive>(row + i, color);
}

template <bool kAdditive, bool kUniformTint, bool kOpaque>
void TextureSpan(uint32_t* row, int begin, int end, const TexSampler& t, int64_t U, int64_t V, int64_t dU,
                 int64_t dV, const Tint& tint) {
    for (int i = begin; i < end; ++i, U += dU, V += dV) {
        // Clamping happens per pixel while U and V run on unclamped, so a span may start or end
        // outside the image and repeats its border texels there. The limits leave room for the
        // reads at p[1] and p[stride + 1].
        auto cu = static_cast<int32_t>(std::clamp<int64_t>(U, 0, t.maxU));
        auto cv = static_cast<int32_t>(std::clamp<int64_t>(V, 0, t.maxV));
        const uint32_t* p = t.pixels + static_cast<size_t>(cv >> 16) * t.stride + (cu >> 16);
        uint32_t fx = (cu >> 8) & 0xff, fy = (cv >> 8) & 0xff;
        uint32_t top = Lerp(p[0], p[1], fx);
        uint32_t bottom = Lerp(p[t.stride], p[t.stride + 1], fx);
        uint32_t c = Lerp(top, bottom, fy);
        // This path ignores the tint and the old pixel, and overwrites even when kAdditive is set.
        // It therefore suits only texels and tints that leave every pixel opaque.
        if constexpr (kOpaque) {
            row[i] = c | 0xff000000u;
            continue;
        }
        // A clear result changes nothing in either blend mode, so the tint and the read of the row
        // are skipped.
        if (c == 0) continue;
        // With r = g = b = a one packed multiply scales the pixel; a factor of 256 means
        // unchanged. Otherwise each channel has its own factor.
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
    // Eight bytes hold the left and the right texel. Widened to 16 bits, the left one fills lanes
    // 0..3 and the right one lanes 4..7.
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    const __m128i bot =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)), zero);
    // The two texel rows are blended first, for both columns at once. The weights add up to 256,
    // so a lane reaches at most 255 * 256 = 65280, which fits 16 bits unsigned; the shift has to
    // be the logical one.
    const __m128i v =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(256 - fy))),
                                     _mm_mullo_epi16(bot, _mm_set1_epi16(static_cast<short>(fy)))),
                       8);
    // The left texel's lanes get 256 - fx and the right texel's get fx. With fx = 64, channels 100
    // and 200 give (100 * 192 + 200 * 64) >> 8 = 125.
    const __m128i wx = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - fx)),
                                          _mm_set1_epi16(static_cast<short>(fx)));
    const __m128i m = _mm_mullo_epi16(v, wx);
    // Moving the upper half down by eight bytes adds the right texel to the left. Lanes 4..7 are
    // left with a partial product, so callers may use only the lower half.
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
    // An identity tint multiplies by 256 and shifts back by 8, which changes nothing, so it is
    // left out.
    const bool tinted = !tint.identity;
    const __m128i c255 = _mm_set1_epi16(255);
    // Clamps a position as TextureSpan does and returns its top left texel; the 8-bit weights come
    // back through fx and fy.
    auto taps = [&](int64_t u, int64_t v, int& fx, int& fy) {
        const auto cu = static_cast<int32_t>(std::clamp<int64_t>(u, 0, t.maxU));
        const auto cv = static_cast<int32_t>(std::clamp<int64_t>(v, 0, t.maxV));
        fx = (cu >> 8) & 0xff;
        fy = (cv >> 8) & 0xff;
        return t.pixels + static_cast<size_t>(cv >> 16) * t.stride + (cu >> 16);
    };
    int i = begin;
    // U and V advance in the loop header, so the skip of clear pairs below still moves them on. An
    // odd last pixel is left to the loop after this one.
    for (; i + 2 <= end; i += 2, U += 2 * dU, V += 2 * dV) {
        int fxa, fya, fxb, fyb;
        const uint32_t* pa = taps(U, V, fxa, fya);
        const uint32_t* pb = taps(U + dU, V + dV, fxb, fyb);
        // The pair is skipped only when all eight texels are zero; if one pixel has something to
        // draw, both go through the blend.
        if ((pa[0] | pa[1] | pa[t.stride] | pa[t.stride + 1] | pb[0] | pb[1] | pb[t.stride] |
             pb[t.stride + 1]) == 0)
            continue;
        __m128i c = _mm_unpacklo_epi64(FilterTaps(pa, t.stride, fxa, fya, zero),
                                       FilterTaps(pb, t.stride, fxb, fyb, zero));
        if (tinted) c = _mm_srli_epi16(_mm_mullo_epi16(c, tintv), 8);
        __m128i* out = reinterpret_cast<__m128i*>(row + i);
        // Loads and stores exactly two pixels, so nothing at or beyond end is touched.
        const __m128i dst8 = _mm_loadl_epi64(out);
        if constexpr (kAdditive) {
            _mm_storel_epi64(out, _mm_adds_epu8(_mm_packus_epi16(c, zero), dst8));
        } else {
            // Each pixel's alpha is copied into all four of its lanes, so the factor and the mask
            // below apply to whole pixels.
            const __m128i alpha =
                _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
            // The share of the old pixel that stays: alpha 0 gives 255 + 1 = 256, alpha 128 gives
            // 127 and alpha 255 gives 0. The added bit makes the two ends exact under a shift by
            // 8.
            __m128i ia = _mm_sub_epi16(c255, alpha);
            ia = _mm_add_epi16(ia, _mm_srli_epi16(ia, 7));
            const __m128i dst = _mm_unpacklo_epi8(dst8, zero);
            // For example, colour 64 at alpha 128 over 200 gives 64 + (200 * 127 >> 8) = 163. A
            // tint that lifts a colour above its alpha can push the sum past 255; the pack below
            // then clamps it.
            __m128i blended = _mm_add_epi16(c, _mm_srli_epi16(_mm_mullo_epi16(dst, ia), 8));
            // An opaque result is c itself (its factor is 0); one without alpha leaves the pixel.
            const __m128i keep = _mm_cmpeq_epi16(alpha, zero);
            // The mask is needed because a tint can leave colour at alpha 0, which the sum above
            // would add to the pixel.
            blended = _mm_or_si128(_mm_and_si128(keep, dst), _mm_andnot_si128(keep, blended));
            _mm_storel_epi64(out, _mm_packus_epi16(blended, zero));
        }
    }
    // At most one pixel is left here, drawn with the same filter so that the result does not
    // depend on where pairs fall.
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
            // Lane 3 is alpha in the b, g, r, a order. With a single pixel, plain branches replace
            // the mask used for pairs.
            const int alpha = _mm_extract_epi16(c, 3);
            if (alpha >= 255) {
                row[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(c, zero)));
                continue;
            }
            if (alpha == 0) continue;
            // Only the lower four lanes matter, so one shuffle is enough; the store below takes
            // just the lowest 32 bits.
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
    // src points at the texel for column begin, not for column 0, so a caller that clips the left
    // edge has to advance src by the same amount.
    for (int i = begin; i < end; ++i) {
        uint32_t c = src[i - begin];
        if (c == 0) continue;
        if constexpr (kUniformTint) {
            if (tint.a != 256) c = Scale(c, tint.a);
        } else {
            c = ApplyTint(c, tint);
        }
        // Tested after the tint, because a tint can make an opaque texel translucent. Colours that
        // are still opaque replace the pixel without reading it.
        if (!kAdditive && (c >> 24) == 255)
            row[i] = c;
        else
            Put<kAdditive>(row + i, c);
    }
}

// Blends two texel rows into one line, with b weighing fy / 256 and a the rest. This is the
// vertical half of the separable filter; SeparableSpan and RunSpan do the horizontal half on its
// result.
void BlendRows(const uint32_t* a, const uint32_t* b, uint32_t* out, int count, uint32_t fy) {
    // At weight 0 the blend would give a exactly, so b is not read and only count texels are
    // written.
    if (fy == 0) {
        std::copy(a, a + count, out);
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i w1 = _mm_set1_epi16(static_cast<short>(fy)),
                  w0 = _mm_set1_epi16(static_cast<short>(256 - fy));
    // Whole groups, past count into the room that the texture copies and the lines have.
    for (; i < count; i += 4) {
        // With count = 5 the second step reads and writes texels 4..7. Both inputs and out
        // therefore need room up to the next multiple of four.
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
    // After the SSE2 loop i is already at or past count, so this loop does work only in builds
    // without SSE2.
    for (; i < count; ++i)
        out[i] = Lerp(a[i], b[i], fy);
}

// One colour over the columns [begin, end).
template <bool kAdditive> void ColorSpan(uint32_t* row, int begin, int end, uint32_t c) {
    // The alpha shortcuts hold only for "over". Additive blending adds the colour channels
    // whatever the alpha is.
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
    // The colour is the same in every column, so its blend factor is worked out once for the span.
    const __m128i f = OverFactor(c16);
    // A channel above its alpha can overflow: 200 at alpha 100 over 255 gives 200 + 155 = 355.
    // Lanes would clamp that, while the packed form carries into the next channel. Such a colour
    // takes the scalar loop for the whole span, so its result does not change with the position in
    // the span.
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
    // Draws the last one to three columns, or the whole span when the lanes were ruled out above.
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
    // Both texels are fixed for the span, so they are widened once, with two copies of each in a
    // register. Only the weights change per column.
    const __m128i a16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(a)), zero);
    const __m128i b16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(b)), zero);
    const __m128i tintv =
        _mm_set_epi16(static_cast<short>(tint.a), static_cast<short>(tint.r), static_cast<short>(tint.g),
                      static_cast<short>(tint.b), static_cast<short>(tint.a), static_cast<short>(tint.r),
                      static_cast<short>(tint.g), static_cast<short>(tint.b));
    const __m128i k256 = _mm_set1_epi16(256);
    // Gives two finished columns from two taps. Just the weights are used; the tap indices do not
    // matter, as a and b are already chosen.
    auto two = [&](const ColumnTap* t) {
        const __m128i w = TapWeights(t);
        __m128i c = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(a16, _mm_sub_epi16(k256, w)), _mm_mullo_epi16(b16, w)), 8);
        if (!tint.identity) c = _mm_srli_epi16(_mm_mullo_epi16(c, tintv), 8);
        return c;
    };
    // A tint that can lift colour above alpha sends the whole span to the scalar loop, as in
    // ColorSpan. Additive blending saturates per channel on both paths and needs no such check.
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

// Draws columns whose taps may each name a different texel pair of the vertically blended line.
// taps counts from colBegin and line from texel lineStart: with colBegin 10 and begin 14 the first
// tap is taps[4], and index 7 with lineStart 5 reads line[2] and line[3].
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
    // One load of eight bytes takes a tap's texel and its right neighbour, so line must hold one
    // texel beyond the largest index.
    auto texels = [&](const ColumnTap& t) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + (t.index - lineStart)));
    };
    // Two columns: their texel pairs side by side, weighted, tinted.
    auto two = [&](const ColumnTap* t) {
        // Interleaving by 32 bits puts both left texels in the low half and both right ones in the
        // high half, where each widening below picks up one side.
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
        // Two clear texels stay clear at any weight and tint.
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
    // All columns share the same fraction, so one pair of weights serves the whole span and no
    // taps are needed.
    const __m128i w1 = _mm_set1_epi16(static_cast<short>(weight)),
                  w0 = _mm_set1_epi16(static_cast<short>(256 - weight));
    // There is no scalar fallback for an unbounded tint here, unlike in SeparableSpan; whoever
    // calls this has to rule that out for "over" beforehand.
    int i = begin;
    for (; i + 4 <= end; i += 4) {
        const uint32_t* p = line + (i - begin);
        // l0 holds texels p[0..3] and l1 holds p[1..4], so each lane pairs a pixel's left texel
        // with its right one. p[4] is the fourth pixel's own neighbour, not a read beyond what the
        // span needs.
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
bool FlatRowSpan(const SpanKernels& k, uint32_t* row, int begin, int end, const TexSampler& t, int64_t U,
                 int64_t V, int64_t dU, const Tint& tint) {
    // The position of the last column. A mirrored quad has a negative dU and ends on its smallest
    // U, hence the min and max below.
    const int64_t last = U + dU * (end - begin - 1);
    // Positions outside the limits would need clamping per pixel. The row is turned down before
    // anything is drawn, so the caller can still draw all of it another way.
    if (V < 0 || V > t.maxV || std::min(U, last) < 0 || std::max(U, last) > t.maxU) return false;
    const auto v = static_cast<int32_t>(V);
    const int first = static_cast<int>(std::min(U, last) >> 16);
    // One texel is added for the inclusive end and one for the last right neighbour: U from 2.5 to
    // 6.25 gives first = 2 and count = 6, texels 2..7.
    const int count = static_cast<int>(std::max(U, last) >> 16) - first + 2;
    // Bands run on several threads, so each thread has its own scratch buffers; they keep their
    // memory from row to row.
    thread_local std::vector<uint32_t> line;
    thread_local std::vector<ColumnTap> taps;
    // The spare texels take what BlendRows writes past count in its last group of four.
    line.resize(static_cast<size_t>(count) + 8);
    const uint32_t* a = t.pixels + static_cast<size_t>(v >> 16) * t.stride + first;
    k.blendRows(a, a + t.stride, line.data(), count, (v >> 8) & 0xff);
    // A step of exactly one texel leaves the fraction of U unchanged, so the weight of the first
    // column holds for all of them.
    if (dU == 65536) {
        k.unitStepSpan[kAdditive](row, begin, end, line.data() + ((U >> 16) - first),
                                  static_cast<uint32_t>((U >> 8) & 0xff), tint);
        return true;
    }
    taps.resize(static_cast<size_t>(end - begin));
    // Splits each U into a texel index and the top eight bits of its fraction, the same weight the
    // general sampler uses.
    for (int i = begin; i < end; ++i, U += dU)
        taps[static_cast<size_t>(i - begin)] = {static_cast<int32_t>(U >> 16),
                                                static_cast<uint32_t>((U >> 8) & 0xff)};
    // The taps were built from column begin, so begin is also passed as colBegin.
    k.separableSpan[kAdditive](row, begin, end, begin, taps.data(), line.data(), first, tint);
    return true;
}
#endif

// A row of a separable quad as runs of columns sharing a texel pair.
template <bool kAdditive>
void RunSpan(uint32_t* row, int begin, int end, int colBegin, const ColumnTap* taps, const TapRun* runs,
             size_t runCount, const uint32_t* line, int lineStart, const Tint& tint) {
    // Stopping at the first run that starts at or past end relies on the runs being in column
    // order.
    for (const TapRun* run = FirstRun(runs, runCount, begin); run != runs + runCount && run->begin < end;
         ++run) {
        // Runs belong to the whole quad, so those at the ends are cut to the span: a run [8, 20)
        // in a span [12, 18) draws 12..17.
        const int b0 = std::max(run->begin, begin), b1 = std::min(run->end, end);
        const uint32_t* p = line + (run->index - lineStart);
        const uint32_t a = p[0], b = p[1];
        if ((a | b) == 0) continue;
        // Equal texels blend to themselves at any weight, since a * (256 - w) + a * w = a * 256.
        // The taps are then not needed and one tinted colour fills the run.
        if (a == b)
            ColorSpan<kAdditive>(row, b0, b1, TintPixel(a, tint));
        else
            LerpSpan<kAdditive>(row, b0, b1, a, b, taps + (b0 - colBegin), tint);
    }
}

// Blends n finished colours onto the row, with no filter or tint left to apply. The loads are
// unaligned, so row and src may start at any pixel.
template <bool kAdditive> void PutRow(uint32_t* row, const uint32_t* src, int n) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4)
        Put4<kAdditive>(row + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
#endif
    for (; i < n; ++i)
        PutFiltered<kAdditive>(row + i, src[i]);
}

namespace {
// Gives RunSpan the signature its table slot takes. The trailing flag is ignored, as this version
// has a single way to draw runs.
template <bool kAdditive>
void RunSpanEntry(uint32_t* row, int begin, int end, int colBegin, const ColumnTap* taps, const TapRun* runs,
                  size_t runCount, const uint32_t* line, int lineStart, const Tint& tint, bool) {
    RunSpan<kAdditive>(row, begin, end, colBegin, taps, runs, runCount, line, lineStart, tint);
}
} // namespace

// The table is built on the first call and shared from then on; the language makes that safe when
// several threads arrive together. In each pair index 0 is "over" and index 1 additive, so
// kAdditive itself serves as the index.
const SpanKernels& BaselineKernels() {
    // The null pair has no kernel in this table, so a caller must test that slot before using it.
    // The last slot is null without SSE2, where FlatRowSpan, which calls through it, is not
    // compiled either.
    static const SpanKernels kernels {
        &BlendRows, {&RunSpanEntry<false>, &RunSpanEntry<true>},
            {&SeparableSpan<false>, &SeparableSpan<true>}, {nullptr, nullptr},
            {&PutRow<false>, &PutRow<true>},
#if defined(__SSE2__)
            {&UnitStepSpan<false>, &UnitStepSpan<true>},
#else
            {nullptr, nullptr},
#endif
    };
    return kernels;
}

// The template bodies are in this source file, so other files can link only to the combinations
// instantiated from here on. A new combination of flags needs its own line.
template void ColorSpan<false>(uint32_t*, int, int, uint32_t);
template void ColorSpan<true>(uint32_t*, int, int, uint32_t);
template void LerpSpan<false>(uint32_t*, int, int, uint32_t, uint32_t, const ColumnTap*, const Tint&);
template void LerpSpan<true>(uint32_t*, int, int, uint32_t, uint32_t, const ColumnTap*, const Tint&);
template void SeparableSpan<false>(uint32_t*, int, int, int, const ColumnTap*, const uint32_t*, int,
                                   const Tint&);
template void SeparableSpan<true>(uint32_t*, int, int, int, const ColumnTap*, const uint32_t*, int,
                                  const Tint&);
template void FillSpan<false>(uint32_t*, int, int, uint32_t);
template void FillSpan<true>(uint32_t*, int, int, uint32_t);
#define PLUSHKO_TEXTURE_SPAN(a, u, o)                                                                        \
    template void TextureSpan<a, u, o>(uint32_t*, int, int, const TexSampler&, int64_t, int64_t, int64_t,    \
                                       int64_t, const Tint&);
// The opaque form exists only with a uniform tint, as it applies no tint at all.
PLUSHKO_TEXTURE_SPAN(false, false, false)
PLUSHKO_TEXTURE_SPAN(false, true, false)
PLUSHKO_TEXTURE_SPAN(false, true, true)
PLUSHKO_TEXTURE_SPAN(true, false, false)
PLUSHKO_TEXTURE_SPAN(true, true, false)
PLUSHKO_TEXTURE_SPAN(true, true, true)
#undef PLUSHKO_TEXTURE_SPAN
template void CopySpan<false, false>(uint32_t*, int, int, const uint32_t*, const Tint&);
template void CopySpan<false, true>(uint32_t*, int, int, const uint32_t*, const Tint&);
template void CopySpan<true, false>(uint32_t*, int, int, const uint32_t*, const Tint&);
template void CopySpan<true, true>(uint32_t*, int, int, const uint32_t*, const Tint&);
template void RunSpan<false>(uint32_t*, int, int, int, const ColumnTap*, const TapRun*, size_t,
                             const uint32_t*, int, const Tint&);
template void RunSpan<true>(uint32_t*, int, int, int, const ColumnTap*, const TapRun*, size_t,
                            const uint32_t*, int, const Tint&);
template void PutRow<false>(uint32_t*, const uint32_t*, int);
template void PutRow<true>(uint32_t*, const uint32_t*, int);
#if defined(__SSE2__)
// These templates are defined only under SSE2, so their instantiations need the same guard.
template void UnitStepSpan<false>(uint32_t*, int, int, const uint32_t*, uint32_t, const Tint&);
template void UnitStepSpan<true>(uint32_t*, int, int, const uint32_t*, uint32_t, const Tint&);
template void TextureSpanSse<false>(uint32_t*, int, int, const TexSampler&, int64_t, int64_t, int64_t,
                                    int64_t, const Tint&);
template void TextureSpanSse<true>(uint32_t*, int, int, const TexSampler&, int64_t, int64_t, int64_t, int64_t,
                                   const Tint&);
template bool FlatRowSpan<false>(const SpanKernels&, uint32_t*, int, int, const TexSampler&, int64_t, int64_t,
                                 int64_t, const Tint&);
template bool FlatRowSpan<true>(const SpanKernels&, uint32_t*, int, int, const TexSampler&, int64_t, int64_t,
                                int64_t, const Tint&);
#endif

} // namespace Engine::Raster
