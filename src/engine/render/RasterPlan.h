#pragma once
// What drawing one command takes that is the same for every row: where it lands, how its texture
// maps onto the pixels, and the columns of a separable quad. Each command is planned once a frame
// (the bands share the work, then every band draws its rows from the same plans).
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/RasterPixel.h"

namespace Engine::Raster {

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

// Where a quad lands: its rows and columns after clipping, and its (u, v) per pixel.
struct QuadRows {
    int colBegin = 0, colEnd = 0, rBegin = 0, rEnd = 0;
    Setup s{};
    double uLo = 0, uHi = 1, vLo = 0, vHi = 1;
    bool radial = false;
    // Where u does not change down the rows (no rotation), its narrowing is the same in every row.
    bool uFixed = false;
    int uBegin = 0, uEnd = 0;

    // Settles what every row shares; call once the fields above are set.
    void Prepare() {
        uFixed = s.duy == 0;
        if (!uFixed) return;
        uBegin = colBegin;
        uEnd = colEnd;
        Narrow(s.u0, s.dux, uLo, uHi, uBegin, uEnd);
    }
    // Narrows [colBegin, colEnd) to the pixels of row r inside the quad (and its fill).
    void Columns(int r, int& begin, int& end) const {
        if (uFixed) {
            begin = uBegin;
            end = uEnd;
        } else {
            begin = colBegin;
            end = colEnd;
            Narrow(s.u0 + s.duy * r, s.dux, uLo, uHi, begin, end);
        }
        Narrow(s.v0 + s.dvy * r, s.dvx, vLo, vHi, begin, end);
    }
};

// Where a command's texture lies under the pixels: the sampler and the texel position (in the padded
// image, one texel of border, rows from the top) of pixel (0, row 0) with its steps per pixel and row.
struct TextureMap {
    TexSampler sampler{};
    double u0 = 0, v0 = 0, dux = 0, dvx = 0, duy = 0, dvy = 0;
    bool opaque = false, oneToOne = false;
};

// A growing array of plain values that a frame fills and clears again: appending leaves the new
// values unset (the planner writes every one) and clearing keeps the memory.
template <typename T> class PlainBuffer {
public:
    size_t Size() const { return _size; }
    const T* Data() const { return _data.get(); }
    T* Data() { return _data.get(); }
    // Room for n more values; returns the index of the first. Earlier pointers may move.
    size_t Append(size_t n) {
        if (_size + n > _capacity) {
            const size_t capacity = std::max(_size + n, _capacity * 2);
            std::unique_ptr<T[]> grown(new T[capacity]);
            std::copy(_data.get(), _data.get() + _size, grown.get());
            _data = std::move(grown);
            _capacity = capacity;
        }
        const size_t at = _size;
        _size += n;
        return at;
    }
    void Resize(size_t n) { _size = std::min(n, _size); }
    void Clear() { _size = 0; }

private:
    std::unique_ptr<T[]> _data;
    size_t _size = 0, _capacity = 0;
};

// What a separable quad's columns follow from: quads that agree on it (the shaft's blocks, one
// above the other) share one column plan.
struct ColumnKey {
    double u0 = 0, dux = 0;
    int colBegin = 0, colEnd = 0, stride = 0;
    int32_t maxU = 0;
    bool operator==(const ColumnKey&) const = default;
};

struct ColumnPlan;

// Where the column plans of a frame live: each band appends those of the commands it plans, and
// every band reads them once all are planned. Cleared each frame, keeping its memory.
struct ColumnArena {
    PlainBuffer<ColumnTap> taps;
    PlainBuffer<TapRun> runs;
    PlainBuffer<TapGroup> groups;
    // The last column plan made here and what it was made from.
    bool hasLast = false;
    ColumnKey lastKey;
    const ColumnPlan* last = nullptr;
    void Clear() {
        taps.Clear();
        runs.Clear();
        groups.Clear();
        hasLast = false;
    }
};

// The columns of a separable quad, shared by all its rows: each column's tap, the texels a blended
// row needs, the runs of columns that share a tap and the groups of eight for lane permutations.
struct ColumnPlan {
    const ColumnArena* arena = nullptr;
    size_t tapsAt = 0, runsAt = 0, runCount = 0, groupsAt = 0;
    int lineStart = 0, lineCount = 0;
    bool useRuns = false, useGroups = false;

    const ColumnTap* Taps() const { return arena->taps.Data() + tapsAt; }
    const TapRun* Runs() const { return arena->runs.Data() + runsAt; }
    const TapGroup* Groups() const { return arena->groups.Data() + groupsAt; }
};

struct CommandPlan {
    bool draws = false; // false: nothing of it lands on the target
    bool full = false;  // false: only `q` (every row it draws comes from kept colours)
    QuadRows q;
    Tint tint;
    uint32_t solid = 0; // the colour of an untextured quad
    TextureMap m;
    bool separable = false;
    bool opaqueRuns = false; // every texel opaque and alpha kept whole
    ColumnPlan columns;
};

} // namespace Engine::Raster
