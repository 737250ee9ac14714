#pragma once
// How the rows of a frame are shared: which rows one band draws, and the row drawing of one command
// that every band runs (Rasterizer.cpp) over its own rows.
#include "engine/render/DrawList.h"
#include "engine/render/Surface.h"

namespace Engine::Raster {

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

// Marks, in lastCover, the rows of the band that `cmd` (the index-th command) repaints whole and
// opaquely; gives whether it marked any.
bool MarkCoveredRows(const Surface& target, const DrawCommand& cmd, int index, const BandRows& rows,
                     int* lastCover);
// Draws the rows of [rowBegin, rowEnd) that the band owns and nothing later hides.
template <bool kAdditive>
void DrawRows(Surface& target, const DrawCommand& cmd, int rowBegin, int rowEnd, const BandRows& rows);

} // namespace Engine::Raster
