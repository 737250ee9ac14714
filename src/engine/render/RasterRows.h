#pragma once
// How the rows of a frame are shared: which rows one band draws, and the row drawing of one command
// that every band runs (Rasterizer.cpp) over its own rows.
#include <cstdint>
#include <vector>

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

// The colours a big quad that stays where it is puts on its pixels, kept from one frame to the next:
// each row is drawn once onto clear pixels, then its colours are blended straight onto the frame.
struct StillRow {
    struct Segment {
        int begin, end, offset; // columns [begin, end) take colours[offset...]
    };
    bool built = false;
    std::vector<Segment> segments;
    std::vector<uint32_t> colours;
    // Keeps the colours of row[begin, end) (drawn onto clear pixels), without its long clear stretches.
    void Keep(const uint32_t* row, int begin, int end);
};
struct StillColours {
    bool complete = false; // every row has its colours (as of the frame before)
    int rBegin = 0;
    std::vector<StillRow> rows; // rows rBegin...
};
struct CommandPlan;
struct ColumnArena;

// Per command, the kept colours to draw it with, or null to draw it afresh: a big textured quad gets
// them once it is drawn the same way two frames running, and loses them in the first frame that does
// not draw it so. Runs on the calling thread before the bands, which then fill the rows they own.
void ChooseStill(const Surface& target, const std::vector<DrawCommand>& commands,
                 std::vector<StillColours*>& still);
// The rows [rBegin, rEnd) a command covers on the target and its bounding area in pixels; false
// when it draws nothing.
bool QuadExtent(const Surface& target, const DrawCommand& cmd, int& rBegin, int& rEnd, int64_t& area);

// Marks, in lastCover, the rows of the band that `cmd` (the index-th command) repaints whole and
// opaquely; gives whether it marked any. Where it repaints only part of a row so, it widens that
// row's [spanBegin, spanEnd) to its own span when that is wider.
bool MarkCoveredRows(const Surface& target, const DrawCommand& cmd, const CommandPlan& plan, int index,
                     const BandRows& rows, int* lastCover, int* spanBegin, int* spanEnd);
// Plans `cmd` on the target; `full` false plans only where it lands (for kept colours that every
// row it draws already has).
void PlanCommand(const Surface& target, const DrawCommand& cmd, bool full, ColumnArena& arena,
                 CommandPlan& plan);
// Draws the rows of [rowBegin, rowEnd) that the band owns and nothing later hides.
template <bool kAdditive>
void DrawRows(Surface& target, const DrawCommand& cmd, const CommandPlan& plan, int rowBegin, int rowEnd,
              const BandRows& rows, StillColours* still);

} // namespace Engine::Raster
