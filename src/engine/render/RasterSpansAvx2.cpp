// The AVX2 twins of the table's span kernels: eight pixels a step where the SSE2 ones take four,
// with the same lane arithmetic, so every pixel comes out as the baseline draws it. Only these
// functions are built for AVX2 (a target attribute each, not the whole file), so nothing shared with
// the rest of the program, inline library code included, can pick up an instruction the CPU may lack.
#include "engine/render/RasterSpans.h"

#include <cstring>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__EMSCRIPTEN__)
#include <immintrin.h>
#define PLUSHKO_HAVE_AVX2 1
#endif

namespace Engine::Raster {

#if defined(PLUSHKO_HAVE_AVX2)
namespace {

#define AVX2 __attribute__((target("avx2")))

// Lanes in memory order of 0xAARRGGBB: b, g, r, a, four times (four pixels).
AVX2 inline __m256i TintLanes8(const Tint& tint) {
    return _mm256_set_epi16(
        static_cast<short>(tint.a), static_cast<short>(tint.r), static_cast<short>(tint.g),
        static_cast<short>(tint.b), static_cast<short>(tint.a), static_cast<short>(tint.r),
        static_cast<short>(tint.g), static_cast<short>(tint.b), static_cast<short>(tint.a),
        static_cast<short>(tint.r), static_cast<short>(tint.g), static_cast<short>(tint.b),
        static_cast<short>(tint.a), static_cast<short>(tint.r), static_cast<short>(tint.g),
        static_cast<short>(tint.b));
}

AVX2 inline __m256i OverFactor8(__m256i c) {
    const __m256i a =
        _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return _mm256_add_epi16(ia, _mm256_srli_epi16(ia, 7));
}
AVX2 inline __m256i Over16x8(__m256i c, __m256i d) {
    return _mm256_add_epi16(c, _mm256_srli_epi16(_mm256_mullo_epi16(d, OverFactor8(c)), 8));
}

// Blends eight colours into row[0..7]: `lo` holds pixels 0, 1 | 4, 5 and `hi` 2, 3 | 6, 7 in 16-bit
// lanes (the order the per-lane unpacks give). A group that is all opaque or all clear takes the
// short way, which the blend itself would give too.
template <bool kAdditive> AVX2 inline void Blend8(uint32_t* row, __m256i lo, __m256i hi) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i src = _mm256_packus_epi16(lo, hi);
    __m256i* p = reinterpret_cast<__m256i*>(row);
    if constexpr (kAdditive) {
        _mm256_storeu_si256(p, _mm256_adds_epu8(src, _mm256_loadu_si256(p)));
    } else {
        const auto opaque =
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(src, _mm256_set1_epi8(-1))));
        if ((opaque & 0x88888888u) == 0x88888888u) {
            _mm256_storeu_si256(p, src);
            return;
        }
        if (static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(src, zero))) == 0xffffffffu) return;
        const __m256i d = _mm256_loadu_si256(p);
        _mm256_storeu_si256(p, _mm256_packus_epi16(Over16x8(lo, _mm256_unpacklo_epi8(d, zero)),
                                                   Over16x8(hi, _mm256_unpackhi_epi8(d, zero))));
    }
}

AVX2 void BlendRows8(const uint32_t* a, const uint32_t* b, uint32_t* out, int count, uint32_t fy) {
    if (fy == 0) return BlendRows(a, b, out, count, fy);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i w1 = _mm256_set1_epi16(static_cast<short>(fy)),
                  w0 = _mm256_set1_epi16(static_cast<short>(256 - fy));
    int i = 0;
    for (; i < count; i += 8) { // whole groups, as the baseline
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        const __m256i lo =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(va, zero), w0),
                                               _mm256_mullo_epi16(_mm256_unpacklo_epi8(vb, zero), w1)),
                              8);
        const __m256i hi =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(va, zero), w0),
                                               _mm256_mullo_epi16(_mm256_unpackhi_epi8(vb, zero), w1)),
                              8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
}

// Four columns' weights, one per pixel's four lanes: [w0 w1 | w2 w3].
AVX2 inline __m256i TapWeights4(const ColumnTap* t) {
    return _mm256_set_m128i(TapWeights(t + 2), TapWeights(t));
}

// Four columns between the texel pairs (a0..a3 | b0..b3 as two 8-byte halves per 128-bit lane):
// [c0 c1 | c2 c3], weighted and tinted.
AVX2 inline __m256i Weigh4(__m256i pairs, __m256i w, bool tinted, __m256i tintv) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i k256 = _mm256_set1_epi16(256);
    __m256i c = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(pairs, zero), _mm256_sub_epi16(k256, w)),
                         _mm256_mullo_epi16(_mm256_unpackhi_epi8(pairs, zero), w)),
        8);
    if (tinted) c = _mm256_srli_epi16(_mm256_mullo_epi16(c, tintv), 8);
    return c;
}

// Two groups of four ([c0 c1 | c2 c3] and [c4 c5 | c6 c7]) into Blend8's order.
template <bool kAdditive> AVX2 inline void Blend4x2(uint32_t* row, __m256i first, __m256i second) {
    Blend8<kAdditive>(row, _mm256_permute2x128_si256(first, second, 0x20),
                      _mm256_permute2x128_si256(first, second, 0x31));
}

// The texel pairs of four columns: per 128-bit lane, two columns' left texels then their right ones.
AVX2 inline __m256i Pairs4(const ColumnTap* t, const uint32_t* line, int lineStart) {
    auto texels = [&](const ColumnTap& tap) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + (tap.index - lineStart)));
    };
    return _mm256_set_m128i(_mm_unpacklo_epi32(texels(t[2]), texels(t[3])),
                            _mm_unpacklo_epi32(texels(t[0]), texels(t[1])));
}

template <bool kAdditive>
AVX2 void SeparableSpan8(uint32_t* row, int begin, int end, int colBegin, const ColumnTap* taps,
                         const uint32_t* line, int lineStart, const Tint& tint) {
    int i = begin;
    const __m256i tintv = TintLanes8(tint);
    const bool tinted = !tint.identity;
    const int simdEnd = kAdditive || tint.bounded ? end : begin;
    for (; i + 8 <= simdEnd; i += 8) {
        const ColumnTap* t = taps + (i - colBegin);
        Blend4x2<kAdditive>(row + i, Weigh4(Pairs4(t, line, lineStart), TapWeights4(t), tinted, tintv),
                            Weigh4(Pairs4(t + 4, line, lineStart), TapWeights4(t + 4), tinted, tintv));
    }
    SeparableSpan<kAdditive>(row, i, end, colBegin, taps, line, lineStart, tint);
}

// Eight packed colours into row[0..7], as Put4 blends four.
template <bool kAdditive> AVX2 inline void Put8(uint32_t* row, __m256i src) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i* p = reinterpret_cast<__m256i*>(row);
    if constexpr (kAdditive) {
        _mm256_storeu_si256(p, _mm256_adds_epu8(src, _mm256_loadu_si256(p)));
    } else {
        if (_mm256_testz_si256(src, src)) return;
        const auto opaque =
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(src, _mm256_set1_epi8(-1))));
        if ((opaque & 0x88888888u) == 0x88888888u) {
            _mm256_storeu_si256(p, src);
            return;
        }
        const __m256i d = _mm256_loadu_si256(p);
        _mm256_storeu_si256(
            p, _mm256_packus_epi16(Over16x8(_mm256_unpacklo_epi8(src, zero), _mm256_unpacklo_epi8(d, zero)),
                                   Over16x8(_mm256_unpackhi_epi8(src, zero), _mm256_unpackhi_epi8(d, zero))));
    }
}

// out[i] = line[i] under the tint, in whole groups of eight (both have the room).
AVX2 inline void TintRow8(const uint32_t* line, uint32_t* out, int count, __m256i tintv) {
    const __m256i zero = _mm256_setzero_si256();
    for (int i = 0; i < count; i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + i));
        const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), tintv), 8);
        const __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), tintv), 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
}

// The eight columns of a group, filtered from their texel pairs a, b and tinted, in Blend8's order.
AVX2 inline void GroupPixels(const TapGroup& group, __m256i a, __m256i b, bool tinted, __m256i tintv,
                             __m256i& lo, __m256i& hi) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i k256 = _mm256_set1_epi16(256);
    const __m256i wLo = _mm256_load_si256(reinterpret_cast<const __m256i*>(group.weightLo));
    const __m256i wHi = _mm256_load_si256(reinterpret_cast<const __m256i*>(group.weightHi));
    lo = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_sub_epi16(k256, wLo)),
                         _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), wLo)),
        8);
    hi = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_sub_epi16(k256, wHi)),
                         _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), wHi)),
        8);
    if (tinted) {
        lo = _mm256_srli_epi16(_mm256_mullo_epi16(lo, tintv), 8);
        hi = _mm256_srli_epi16(_mm256_mullo_epi16(hi, tintv), 8);
    }
}

template <bool kAdditive>
AVX2 void GroupSpan8(uint32_t* row, int begin, int end, int colBegin, const TapGroup* groups,
                     const ColumnTap* taps, const uint32_t* line, int lineStart, int lineCount,
                     const Tint& tint, bool opaque) {
    if (!kAdditive && !tint.bounded)
        return SeparableSpan<kAdditive>(row, begin, end, colBegin, taps, line, lineStart, tint);
    int g = (begin - colBegin + 7) / 8;
    int x = colBegin + 8 * g;
    if (x > begin)
        SeparableSpan8<kAdditive>(row, begin, x < end ? x : end, colBegin, taps, line, lineStart, tint);
    const __m256i tintv = TintLanes8(tint);
    const bool tinted = !tint.identity;
    // A group whose every pair is two equal texels shows those texels as they are, tinted (magnified
    // art is mostly flat): one permutation of the tinted row, which is tinted once for the row.
    thread_local std::vector<uint32_t> tintedLine;
    const uint32_t* flat = line;
    if (tinted) {
        tintedLine.resize(static_cast<size_t>(lineCount) + 8);
        TintRow8(line, tintedLine.data(), lineCount, tintv);
        flat = tintedLine.data();
    }
    const __m256i one = _mm256_set1_epi32(1);
    // Opaque whole groups within eight texels, the bulk of a magnified opaque quad, without the
    // general loop's tests: their pixels are stored as they come.
    if (!kAdditive && opaque) {
        for (; x + 8 <= end; x += 8, ++g) {
            const TapGroup& group = groups[g];
            if (group.first < 0 || group.wide) break;
            const int offset = group.first - lineStart;
            const __m256i lane = _mm256_load_si256(reinterpret_cast<const __m256i*>(group.lane));
            const __m256i texels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + offset));
            const __m256i a = _mm256_permutevar8x32_epi32(texels, lane);
            const __m256i b = _mm256_permutevar8x32_epi32(texels, _mm256_add_epi32(lane, one));
            __m256i c;
            if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(a, b))) == 0xff) {
                c = _mm256_permutevar8x32_epi32(
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(flat + offset)), lane);
            } else {
                __m256i lo, hi;
                GroupPixels(group, a, b, tinted, tintv, lo, hi);
                c = _mm256_packus_epi16(lo, hi);
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), c);
        }
    }
    uint32_t rest[8];
    for (; x < end; x += 8, ++g) {
        const TapGroup& group = groups[g];
        const int n = end - x < 8 ? end - x : 8;
        if (group.first < 0) {
            SeparableSpan8<kAdditive>(row, x, x + n, colBegin, taps, line, lineStart, tint);
            continue;
        }
        const int offset = group.first - lineStart;
        const __m256i lane = _mm256_load_si256(reinterpret_cast<const __m256i*>(group.lane));
        const __m256i next = _mm256_add_epi32(lane, one);
        const __m256i texels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + offset));
        __m256i a = _mm256_permutevar8x32_epi32(texels, lane);
        __m256i b = _mm256_permutevar8x32_epi32(texels, next);
        if (group.wide) {
            // Lanes 8 and up come from the next eight texels (a permutation reads an index's low bits).
            const __m256i more = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + offset + 8));
            const __m256i seven = _mm256_set1_epi32(7);
            a = _mm256_blendv_epi8(a, _mm256_permutevar8x32_epi32(more, lane),
                                   _mm256_cmpgt_epi32(lane, seven));
            b = _mm256_blendv_epi8(b, _mm256_permutevar8x32_epi32(more, next),
                                   _mm256_cmpgt_epi32(next, seven));
        }
        uint32_t* out = n == 8 ? row + x : rest; // the row's last few pixels blend onto a copy of them
        if (n < 8) std::memcpy(rest, row + x, static_cast<size_t>(n) * 4);
        if (!group.wide && _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(a, b))) == 0xff) {
            const __m256i c = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(flat + offset)), lane);
            // Opaque texels under a tint that keeps alpha whole give opaque pixels: stored as they are.
            if (!kAdditive && opaque)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), c);
            else
                Put8<kAdditive>(out, c);
        } else {
            __m256i lo, hi;
            GroupPixels(group, a, b, tinted, tintv, lo, hi);
            if (!kAdditive && opaque)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_packus_epi16(lo, hi));
            else
                Blend8<kAdditive>(out, lo, hi);
        }
        if (n < 8) std::memcpy(row + x, rest, static_cast<size_t>(n) * 4);
    }
}

template <bool kAdditive>
AVX2 void UnitStepSpan8(uint32_t* row, int begin, int end, const uint32_t* line, uint32_t weight,
                        const Tint& tint) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i tintv = TintLanes8(tint);
    const __m256i w1 = _mm256_set1_epi16(static_cast<short>(weight)),
                  w0 = _mm256_set1_epi16(static_cast<short>(256 - weight));
    int i = begin;
    for (; i + 8 <= end; i += 8) {
        const uint32_t* p = line + (i - begin);
        const __m256i l0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i l1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
        if (static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_or_si256(l0, l1), zero))) ==
            0xffffffffu)
            continue;
        __m256i lo =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(l0, zero), w0),
                                               _mm256_mullo_epi16(_mm256_unpacklo_epi8(l1, zero), w1)),
                              8);
        __m256i hi =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(l0, zero), w0),
                                               _mm256_mullo_epi16(_mm256_unpackhi_epi8(l1, zero), w1)),
                              8);
        if (!tint.identity) {
            lo = _mm256_srli_epi16(_mm256_mullo_epi16(lo, tintv), 8);
            hi = _mm256_srli_epi16(_mm256_mullo_epi16(hi, tintv), 8);
        }
        Blend8<kAdditive>(row + i, lo, hi);
    }
    UnitStepSpan<kAdditive>(row, i, end, line + (i - begin), weight, tint);
}

template <bool kAdditive> AVX2 void PutRow8(uint32_t* row, const uint32_t* src, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8)
        Put8<kAdditive>(row + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)));
    PutRow<kAdditive>(row + i, src + i, n - i);
}

// The colours of a row of runs, out[x] for column begin + x, eight at a time while out has room for
// a run's last group (a clear run is stored as clear). False, part written, at a colour the lanes
// would blend otherwise than Put does.
template <bool kAdditive>
AVX2 bool ExpandRuns8(uint32_t* out, int room, int begin, int end, int colBegin, const ColumnTap* taps,
                      const TapRun* run, const TapRun* last, const uint32_t* line, int lineStart,
                      const Tint& tint) {
    const __m256i tintv = TintLanes8(tint);
    const bool tinted = !tint.identity;
    const ColumnTap* t = taps + (begin - colBegin);
    for (; run != last && run->begin < end; ++run) {
        const int x1 = (run->end < end ? run->end : end) - begin;
        int x = (run->begin > begin ? run->begin : begin) - begin;
        const uint32_t* p = line + (run->index - lineStart);
        const uint32_t a = p[0], b = p[1];
        if (a == b) {
            const uint32_t c = TintPixel(a, tint);
            if (!kAdditive && !Bounded(c)) return false;
            const __m256i c8 = _mm256_set1_epi32(static_cast<int>(c));
            for (; x < x1 && x + 8 <= room; x += 8)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), c8);
            for (; x < x1; ++x)
                out[x] = c;
            continue;
        }
        const __m128i ab =
            _mm_unpacklo_epi64(_mm_set1_epi32(static_cast<int>(a)), _mm_set1_epi32(static_cast<int>(b)));
        const __m256i pairs = _mm256_set_m128i(ab, ab);
        for (; x < x1 && x + 8 <= room; x += 8) {
            const __m256i first = Weigh4(pairs, TapWeights4(t + x), tinted, tintv);
            const __m256i second = Weigh4(pairs, TapWeights4(t + x + 4), tinted, tintv);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                                _mm256_packus_epi16(_mm256_permute2x128_si256(first, second, 0x20),
                                                    _mm256_permute2x128_si256(first, second, 0x31)));
        }
        for (; x < x1; ++x)
            out[x] = TintPixel(Lerp(a, b, t[x].weight), tint);
    }
    return true;
}

template <bool kAdditive>
AVX2 void RunSpan8(uint32_t* row, int begin, int end, int colBegin, const ColumnTap* taps, const TapRun* runs,
                   size_t runCount, const uint32_t* line, int lineStart, const Tint& tint, bool opaque) {
    // An opaque row stores its colours eight at a time, a run's last group spilling into the next
    // run's pixels (which that run writes again); runs of a few pixels would otherwise spend most of
    // their time in their ragged ends.
    if (opaque && !kAdditive &&
        ExpandRuns8<kAdditive>(row + begin, end - begin, begin, end, colBegin, taps,
                               FirstRun(runs, runCount, begin), runs + runCount, line, lineStart, tint))
        return;
    RunSpan<kAdditive>(row, begin, end, colBegin, taps, runs, runCount, line, lineStart, tint);
}

#undef AVX2

} // namespace

const SpanKernels* Avx2Kernels() {
    static const SpanKernels kernels{
        &BlendRows8,
        {&RunSpan8<false>, &RunSpan8<true>},
        {&SeparableSpan8<false>, &SeparableSpan8<true>},
        {&GroupSpan8<false>, &GroupSpan8<true>},
        {&PutRow8<false>, &PutRow8<true>},
        {&UnitStepSpan8<false>, &UnitStepSpan8<true>},
    };
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported ? &kernels : nullptr;
}

#else

const SpanKernels* Avx2Kernels() {
    return nullptr;
}

#endif

} // namespace Engine::Raster
