#pragma once
// What drawing one command takes that is the same for every row: where it lands, how its texture
// maps onto the pixels, and the columns of a separable quad. Each command is planned once a frame
// (the bands share the work, then every band draws its rows from the same plans).
#include <algorithm>
#include <cmath>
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

// The columns of a separable quad, shared by all its rows: each column's tap, the texels a blended
// row needs, the runs of columns that share a tap and the groups of eight for lane permutations.
struct ColumnPlan {
    std::vector<ColumnTap> taps;
    std::vector<TapRun> runs;
    std::vector<TapGroup> groups;
    int lineStart = 0, lineCount = 0;
    bool useRuns = false, useGroups = false;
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
