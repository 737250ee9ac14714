// A small software rasteriser for textured parallelograms with premultiplied alpha. Each row is
// reduced to the exact span inside the quad, so the inner loops neither test edges nor bounds; the
// spans themselves are RasterSpans' kernels and the bands RasterBands'.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/RasterPlan.h"
#include "engine/render/RasterRows.h"
#include "engine/render/RasterSpans.h"
#include "engine/render/Texture.h"

namespace Engine {
namespace Raster {
namespace {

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

// The kernels in use, chosen once from what the CPU offers.
const SpanKernels* gKernels = Avx2Kernels() ? Avx2Kernels() : &BaselineKernels();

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
    q.Prepare();
    return true;
}

} // namespace

bool QuadExtent(const Surface& target, const DrawCommand& cmd, int& rBegin, int& rEnd, int64_t& area) {
    QuadRows q;
    if (!MakeQuadRows(target, cmd, cmd.blend == BlendMode::Additive, 0, target.Height(), q)) return false;
    rBegin = q.rBegin;
    rEnd = q.rEnd;
    area = static_cast<int64_t>(q.rEnd - q.rBegin) * (q.colEnd - q.colBegin);
    return true;
}

// Marks the rows of the band that the command repaints whole with opaque pixels, whatever was there:
// every path stores an opaque result without reading the row. Gives whether it marked any. In the
// other rows it keeps the widest span that an opaque command repaints so.
bool MarkCoveredRows(const Surface& target, const DrawCommand& cmd, const CommandPlan& plan, int index,
                     const BandRows& rows, int* lastCover, int* spanBegin, int* spanEnd) {
    if (!plan.draws || plan.q.radial || cmd.blend != BlendMode::Alpha || plan.tint.a != 256) return false;
    if (cmd.texture && !cmd.texture->IsOpaque()) return false;
    const QuadRows& q = plan.q;
    const int width = target.Width();
    bool any = false;
    for (int r = rows.FirstOwned(q.rBegin); r < q.rEnd; r = rows.FirstOwned(r + 1)) {
        int begin, end;
        q.Columns(r, begin, end);
        if (begin == 0 && end == width) {
            lastCover[r] = index;
            any = true;
        } else if (end - begin > spanEnd[r] - spanBegin[r]) {
            spanBegin[r] = begin;
            spanEnd[r] = end;
        }
    }
    return any;
}

namespace {

TextureMap MapTexture(const DrawCommand& cmd, const Texture& tex, const Setup& s, const Tint& tint,
                      bool additive) {
    TextureMap m;
    const auto& pm = tex.Premultiplied();
    const int tw = tex.Width(), th = tex.Height();
    m.sampler.pixels = pm.data();
    m.sampler.stride = tw + 2;
    m.sampler.maxU = static_cast<int32_t>((tw + 1) * 65536 - 1);
    m.sampler.maxV = static_cast<int32_t>((th + 1) * 65536 - 1);
    double sx = cmd.uv.width * tw, sy = cmd.uv.height * th;
    m.u0 = (cmd.uv.x * tw + 1.0) + s.u0 * sx;
    m.dux = s.dux * sx;
    m.duy = s.duy * sx;
    double top = (1.0 - cmd.uv.y - cmd.uv.height) * th; // texel row of v = 1
    m.v0 = top + 1.0 + (1.0 - s.v0) * sy;
    m.dvx = -s.dvx * sy;
    m.dvy = -s.dvy * sy;
    m.opaque = tex.IsOpaque() && tint.identity && !additive;
    m.oneToOne = std::fabs(m.dux - 1) < 1e-6 && std::fabs(m.dvx) < 1e-9 && std::fabs(m.duy) < 1e-9 &&
                 std::fabs(m.dvy - 1) < 1e-6;
    return m;
}

// Groups of eight columns for kernels that permute lanes (the `count` taps from `taps`); false when
// too few of them qualify.
bool PlanGroups(const ColumnTap* taps, int count, TapGroup* groups) {
    const size_t groupCount = static_cast<size_t>(count + 7) / 8;
    size_t spread = 0;
    for (size_t g = 0; g < groupCount; ++g) {
        // The last group repeats its last column into the lanes past the quad.
        ColumnTap t[8];
        for (int k = 0; k < 8; ++k)
            t[k] = taps[std::min(8 * g + static_cast<size_t>(k), static_cast<size_t>(count) - 1)];
        int32_t lo = t[0].index, hi = t[0].index;
        for (int k = 1; k < 8; ++k) {
            lo = std::min(lo, t[k].index);
            hi = std::max(hi, t[k].index);
        }
        TapGroup& group = groups[g];
        // Both taps of every column within the eight (or sixteen) texels loaded from lo.
        group.first = hi - lo <= 14 ? lo : -1;
        group.wide = hi - lo > 6;
        spread += group.first < 0;
        for (int k = 0; k < 8; ++k) {
            group.lane[k] = t[k].index - lo;
            const auto w = static_cast<uint16_t>(t[k].weight);
            // Pixels 0, 1 | 4, 5 in weightLo and 2, 3 | 6, 7 in weightHi, four lanes each.
            uint16_t* lanes = (k & 2) ? group.weightHi : group.weightLo;
            const int slot = (k & 1) + (k >= 4 ? 2 : 0);
            std::fill(lanes + 4 * slot, lanes + 4 * slot + 4, w);
        }
    }
    return spread * 4 <= groupCount;
}

void PlanColumns(const TextureMap& m, int colBegin, int colEnd, ColumnArena& arena, ColumnPlan& plan) {
    const int count = colEnd - colBegin;
    plan.arena = &arena;
    // The run kernels read a group of taps past the last column.
    plan.tapsAt = arena.taps.Append(static_cast<size_t>(count) + 8);
    ColumnTap* taps = arena.taps.Data() + plan.tapsAt;
    std::fill(taps + count, taps + count + 8, ColumnTap{0, 0});
    double tu = m.u0 + m.dux * colBegin - 0.5;
    int lo = m.sampler.stride, hi = 0;
    for (int i = 0; i < count; ++i, tu += m.dux) {
        auto U = static_cast<int32_t>(std::clamp<int64_t>(Fixed(tu), 0, m.sampler.maxU));
        ColumnTap& tap = taps[i];
        tap.index = U >> 16;
        tap.weight = (U >> 8) & 0xff;
        lo = std::min(lo, tap.index);
        hi = std::max(hi, tap.index + 1);
    }
    plan.lineStart = lo;
    plan.lineCount = std::max(0, hi - lo + 1);
    // Groups of lanes beat runs and single columns where the kernels have them.
    plan.useGroups = false;
    plan.groupsAt = arena.groups.Size();
    if (gKernels->groupSpan[0]) {
        arena.groups.Append(static_cast<size_t>(count + 7) / 8);
        plan.useGroups = PlanGroups(taps, count, arena.groups.Data() + plan.groupsAt);
        if (!plan.useGroups) arena.groups.Resize(plan.groupsAt);
    }
    plan.useRuns = false;
    plan.runCount = 0;
    plan.runsAt = arena.runs.Size();
    if (plan.useGroups) return;
    // One run per texel index: at most one per column.
    arena.runs.Append(static_cast<size_t>(count));
    TapRun* runs = arena.runs.Data() + plan.runsAt;
    for (int i = 0; i < count; ++i) {
        if (plan.runCount == 0 || runs[plan.runCount - 1].index != taps[i].index)
            runs[plan.runCount++] = {taps[i].index, colBegin + i, colBegin + i + 1};
        else
            runs[plan.runCount - 1].end = colBegin + i + 1;
    }
    arena.runs.Resize(plan.runsAt + plan.runCount);
    // Runs pay off once they are a few pixels long; minified quads keep the per-pixel loop.
    plan.useRuns = plan.runCount * 4 <= static_cast<size_t>(count);
}

// Rare (progress rings): tests each pixel of row r, then draws it as a one-pixel span.
template <bool kAdditive>
void DrawRadialRow(uint32_t* row, int r, int begin, int end, const Setup& s, const QuadFill& fill,
                   const TextureMap* m, uint32_t solid, const Tint& tint) {
    const double ur = s.u0 + s.duy * r, vr = s.v0 + s.dvy * r;
    for (int i = begin; i < end; ++i) {
        double u = ur + s.dux * i, v = vr + s.dvx * i;
        if (!InsideRadial(u, v, fill)) continue;
        if (!m) {
            FillSpan<kAdditive>(row, i, i + 1, solid);
            continue;
        }
        double tu = m->u0 + m->dux * i + m->duy * r, tv = m->v0 + m->dvx * i + m->dvy * r;
        int64_t U = Fixed(tu - 0.5), V = Fixed(tv - 0.5);
        if (tint.uniform)
            TextureSpan<kAdditive, true, false>(row, i, i + 1, m->sampler, U, V, 0, 0, tint);
        else
            TextureSpan<kAdditive, false, false>(row, i, i + 1, m->sampler, U, V, 0, 0, tint);
    }
}

// A 1:1 row whose texels sit exactly on the pixels: copied, not filtered. False when it is not one.
template <bool kAdditive>
bool CopyRow(uint32_t* row, int begin, int end, double tu, double tv, const TextureMap& m, int texHeight,
             const Tint& tint) {
    if (!(tu > -1 && tv > -1 && tu < m.sampler.stride && tv < texHeight + 2)) return false;
    double fu = tu - std::floor(tu + 1e-4), fv = tv - std::floor(tv + 1e-4);
    if (fu >= 1e-3 || fv >= 1e-3) return false;
    int ix = static_cast<int>(std::floor(tu + 1e-4)), iy = static_cast<int>(std::floor(tv + 1e-4));
    int maxX = m.sampler.stride - 1, maxY = texHeight + 1;
    if (ix < 0 || iy < 0 || iy > maxY || ix + (end - begin) - 1 > maxX) return false;
    const uint32_t* src = m.sampler.pixels + static_cast<size_t>(iy) * m.sampler.stride + ix;
    if (tint.uniform)
        CopySpan<kAdditive, true>(row, begin, end, src, tint);
    else
        CopySpan<kAdditive, false>(row, begin, end, src, tint);
    return true;
}

// Any other textured row: the general filter (SSE2 where there is SSE2).
template <bool kAdditive>
void FilterRow(const SpanKernels& kernels, uint32_t* row, int begin, int end, double tu, double tv,
               const TextureMap& m, const Tint& tint) {
    int64_t U = Fixed(tu), V = Fixed(tv), dU = Fixed(m.dux), dV = Fixed(m.dvx);
#if defined(__SSE2__)
    (void)kernels;
    if (dV == 0 && (kAdditive || tint.bounded) &&
        FlatRowSpan<kAdditive>(kernels, row, begin, end, m.sampler, U, V, dU, tint))
        return;
    TextureSpanSse<kAdditive>(row, begin, end, m.sampler, U, V, dU, dV, tint);
#else
    (void)kernels;
    if (m.opaque)
        TextureSpan<kAdditive, true, true>(row, begin, end, m.sampler, U, V, dU, dV, tint);
    else if (tint.uniform)
        TextureSpan<kAdditive, true, false>(row, begin, end, m.sampler, U, V, dU, dV, tint);
    else
        TextureSpan<kAdditive, false, false>(row, begin, end, m.sampler, U, V, dU, dV, tint);
#endif
}

// The fixed-point texel row of a separable quad's pixel row, and the texels of the upper one.
inline int32_t LineV(double tv, const TextureMap& m) {
    return static_cast<int32_t>(std::clamp<int64_t>(Fixed(tv), 0, m.sampler.maxV));
}
inline const uint32_t* LineTexels(int32_t V, const TextureMap& m, const ColumnPlan& columns) {
    return m.sampler.pixels + static_cast<size_t>(V >> 16) * m.sampler.stride + columns.lineStart;
}

// Columns narrower than this between equal texels are left to the filter: a fill costs a call.
constexpr int kMinStretch = 16;

// A row of an opaque magnified quad under a tint that keeps colour within alpha: a column whose two
// texels are equal shows that texel tinted, so the columns between runs of equal texels are filled
// with one colour, and only those near where the texels change are filtered. The taps must go left
// to right.
void StretchRow(const SpanKernels& kernels, uint32_t* row, int begin, int end, int colBegin,
                const ColumnTap* taps, const uint32_t* line, int lineStart, const Tint& tint) {
    const ColumnTap* first = taps + (begin - colBegin);
    const ColumnTap* last = taps + (end - colBegin);
    // The first column in [begin, end) whose left texel is at or past `index` (relative to the line).
    auto columnOf = [&](int index) {
        const ColumnTap* t = std::lower_bound(first, last, index + lineStart,
                                              [](const ColumnTap& tap, int i) { return tap.index < i; });
        return colBegin + static_cast<int>(t - taps);
    };
    int x = begin; // the columns before x are drawn
    const int jEnd = (last - 1)->index - lineStart;
    for (int j = first->index - lineStart; j <= jEnd;) {
        if (line[j] != line[j + 1]) {
            ++j;
            continue;
        }
        int k = j + 1; // line[j...k] are equal; a column whose left texel is in [j, k) reads two of them
        while (k <= jEnd && line[k] == line[k + 1])
            ++k;
        const int c0 = std::max(x, columnOf(j)), c1 = columnOf(k);
        if (c1 - c0 >= kMinStretch) {
            if (c0 > x) kernels.separableSpan[0](row, x, c0, colBegin, taps, line, lineStart, tint);
            std::fill(row + c0, row + c1, TintPixel(line[j], tint));
            x = c1;
        }
        j = k;
    }
    if (x < end) kernels.separableSpan[0](row, x, end, colBegin, taps, line, lineStart, tint);
}

} // namespace

void PlanCommand(const Surface& target, const DrawCommand& cmd, bool full, ColumnArena& arena,
                 CommandPlan& plan) {
    const bool additive = cmd.blend == BlendMode::Additive;
    plan.q = QuadRows{}; // the plan is reused: only a fill sets some of its fields
    plan.draws = MakeQuadRows(target, cmd, additive, 0, target.Height(), plan.q);
    plan.full = full;
    if (!plan.draws) return;
    plan.tint = MakeTint(cmd.color);
    const Texture* tex = cmd.texture.get();
    plan.opaqueRuns = tex && !additive && tex->IsOpaque() && plan.tint.a == 256;
    plan.separable = false;
    if (!full) return;
    const Tint& tint = plan.tint;
    if (!tex) {
        plan.solid = (std::min<uint32_t>(tint.a, 255) << 24) | (std::min<uint32_t>(tint.r, 255) << 16) |
                     (std::min<uint32_t>(tint.g, 255) << 8) | std::min<uint32_t>(tint.b, 255);
        return;
    }
    const QuadRows& q = plan.q;
    const TextureMap& m = plan.m = MapTexture(cmd, *tex, q.s, tint, additive);
    // Two-pass filtering for axis-aligned, magnified (or 1:1) textured quads, the common sprite case.
    plan.separable = !q.radial && !m.oneToOne && std::fabs(m.duy) < 1e-9 && std::fabs(m.dvx) < 1e-9 &&
                     std::fabs(m.dux) <= 2.0;
    if (!plan.separable) return;
    const ColumnKey key{m.u0, m.dux, q.colBegin, q.colEnd, m.sampler.stride, m.sampler.maxU};
    if (arena.hasLast && arena.lastKey == key) {
        plan.columns = *arena.last;
        return;
    }
    PlanColumns(m, q.colBegin, q.colEnd, arena, plan.columns);
    arena.hasLast = true;
    arena.lastKey = key;
    arena.last = &plan.columns;
}

template <bool kAdditive>
void DrawRows(Surface& target, const DrawCommand& cmd, const CommandPlan& plan, int rowBegin, int rowEnd,
              const BandRows& rows, StillColours* still) {
    if (!plan.draws) return;
    const QuadRows& q = plan.q;
    const Tint& tint = plan.tint;
    const TextureMap& m = plan.m;
    const ColumnPlan& columns = plan.columns;
    const Texture* tex = cmd.texture.get();
    const SpanKernels& kernels = *gKernels;
    // The blended texel row of a separable quad, with the room the group kernels read past it.
    thread_local std::vector<uint32_t> line;
    if (plan.separable) line.resize(static_cast<size_t>(columns.lineCount) + 8);

    // The lane-permuting group kernels draw such rows as fast as the fills (measured): only the
    // kernels without them take the stretches.
    const bool stretches = !kernels.groupSpan[0] && !kAdditive && plan.separable && plan.opaqueRuns &&
                           tint.bounded && m.dux > 0 && m.dux <= 0.25;
    auto drawRow = [&](uint32_t* row, int r, int begin, int end) {
        if (q.radial) {
            DrawRadialRow<kAdditive>(row, r, begin, end, q.s, cmd.fill, tex ? &m : nullptr, plan.solid, tint);
            return;
        }
        if (!tex) {
            FillSpan<kAdditive>(row, begin, end, plan.solid);
            return;
        }
        // Filter taps sit at texel centres: the fixed-point coordinate is the texel position - 0.5.
        double tu = m.u0 + m.dux * begin + m.duy * r - 0.5;
        double tv = m.v0 + m.dvx * begin + m.dvy * r - 0.5;
        if (plan.separable && columns.lineCount > 0) {
            const int32_t V = LineV(tv, m);
            const uint32_t* a = LineTexels(V, m, columns);
            kernels.blendRows(a, a + m.sampler.stride, line.data(), columns.lineCount, (V >> 8) & 0xff);
            if (stretches) {
                StretchRow(kernels, row, begin, end, q.colBegin, columns.Taps(), line.data(),
                           columns.lineStart, tint);
                return;
            }
            if (columns.useGroups)
                kernels.groupSpan[kAdditive](row, begin, end, q.colBegin, columns.Groups(), columns.Taps(),
                                             line.data(), columns.lineStart, columns.lineCount, tint,
                                             plan.opaqueRuns);
            else if (columns.useRuns)
                kernels.runSpan[kAdditive](row, begin, end, q.colBegin, columns.Taps(), columns.Runs(),
                                           columns.runCount, line.data(), columns.lineStart, tint,
                                           plan.opaqueRuns);
            else
                kernels.separableSpan[kAdditive](row, begin, end, q.colBegin, columns.Taps(), line.data(),
                                                 columns.lineStart, tint);
            return;
        }
        if (m.oneToOne && CopyRow<kAdditive>(row, begin, end, tu, tv, m, tex->Height(), tint)) return;
        FilterRow<kAdditive>(kernels, row, begin, end, tu, tv, m, tint);
    };

    // An opaque separable quad's row is made from its blended texel row alone: nothing under it shows.
    // Where the two texel rows a pixel row falls between are equal, that blend is the upper row
    // whatever the weight, so every pixel row between them comes out as the first one drawn: copied.
    const bool copyRows =
        !kAdditive && !still && plan.separable && plan.opaqueRuns && !q.radial && columns.lineCount > 0;
    const uint32_t* lastTexels = nullptr;  // the texel row of the last row drawn, where flat
    const uint32_t* flatChecked = nullptr; // the texel row last checked, and whether it was flat
    bool flat = false;
    const uint32_t* lastRow = nullptr;
    int lastBegin = 0, lastEnd = 0;

    thread_local std::vector<uint32_t> clearRow;
    if (still) clearRow.resize(static_cast<size_t>(target.Width()));
    const int rEnd = std::min(rowEnd, q.rEnd);
    for (int r = rows.FirstOwned(std::max(rowBegin, q.rBegin)); r < rEnd; r = rows.FirstOwned(r + 1)) {
        if (rows.Hidden(r)) continue;
        int begin, end;
        q.Columns(r, begin, end);
        if (begin >= end) continue;
        uint32_t* row = target.Row(r);
        if (copyRows) {
            const int32_t V = LineV(m.v0 + m.dvx * begin + m.dvy * r - 0.5, m);
            const uint32_t* texels = LineTexels(V, m, columns);
            if (texels != flatChecked) {
                flatChecked = texels;
                flat = std::equal(texels, texels + columns.lineCount, texels + m.sampler.stride);
            }
            const bool rowFlat = flat || ((V >> 8) & 0xff) == 0;
            if (rowFlat && texels == lastTexels && begin == lastBegin && end == lastEnd) {
                std::copy(lastRow + begin, lastRow + end, row + begin);
                continue;
            }
            drawRow(row, r, begin, end);
            lastTexels = rowFlat ? texels : nullptr;
            lastRow = row;
            lastBegin = begin;
            lastEnd = end;
            continue;
        }
        if (!still) {
            drawRow(row, r, begin, end);
            continue;
        }
        // Every path puts each pixel's colour as Put does, so drawn onto clear pixels it leaves the
        // colour itself, and blending that onto the frame gives what drawing there would.
        StillRow& kept = still->rows[static_cast<size_t>(r - still->rBegin)];
        if (!kept.built) {
            std::fill(clearRow.begin() + begin, clearRow.begin() + end, 0u);
            drawRow(clearRow.data(), r, begin, end);
            kept.Keep(clearRow.data(), begin, end);
        }
        for (const StillRow::Segment& segment : kept.segments)
            kernels.putRow[kAdditive](row + segment.begin, kept.colours.data() + segment.offset,
                                      segment.end - segment.begin);
    }
}

template void DrawRows<false>(Surface&, const DrawCommand&, const CommandPlan&, int, int, const BandRows&,
                              StillColours*);
template void DrawRows<true>(Surface&, const DrawCommand&, const CommandPlan&, int, int, const BandRows&,
                             StillColours*);

} // namespace Raster

void Rasterizer::DrawCommandRows(Surface& target, const DrawCommand& command, int rowBegin, int rowEnd) {
    rowBegin = std::max(0, rowBegin);
    rowEnd = std::min(target.Height(), rowEnd);
    if (rowBegin >= rowEnd) return;
    const Raster::BandRows all;
    thread_local Raster::CommandPlan plan;
    thread_local Raster::ColumnArena arena;
    arena.Clear();
    Raster::PlanCommand(target, command, true, arena, plan);
    if (command.blend == BlendMode::Additive)
        Raster::DrawRows<true>(target, command, plan, rowBegin, rowEnd, all, nullptr);
    else
        Raster::DrawRows<false>(target, command, plan, rowBegin, rowEnd, all, nullptr);
}

int64_t Rasterizer::CoveredPixels(const Surface& target, const DrawList& list) {
    int64_t covered = 0;
    for (const DrawCommand& command : list.Commands()) {
        Raster::QuadRows q;
        if (!Raster::MakeQuadRows(target, command, command.blend == BlendMode::Additive, 0, target.Height(),
                                  q))
            continue;
        for (int r = q.rBegin; r < q.rEnd; ++r) {
            int begin, end;
            q.Columns(r, begin, end);
            covered += std::max(0, end - begin);
        }
    }
    return covered;
}

bool Rasterizer::SetKernels(Kernels kernels) {
    const Raster::SpanKernels* chosen =
        kernels == Kernels::Avx2 ? Raster::Avx2Kernels() : &Raster::BaselineKernels();
    if (!chosen) return false;
    Raster::gKernels = chosen;
    return true;
}

Rasterizer::Kernels Rasterizer::ActiveKernels() {
    return Raster::gKernels == &Raster::BaselineKernels() ? Kernels::Baseline : Kernels::Avx2;
}

} // namespace Engine
