#pragma once
// The off-screen frame: 0xAARRGGBB pixels, rows from the top, plus the rasteriser that draws a sorted
// draw list into it. Window output uploads this same frame, so a window and a screenshot agree.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

struct DrawCommand;
class DrawList;

class Surface {
public:
    Surface() = default;
    Surface(int width, int height) { Resize(width, height); }

    // Sizes below 1 are raised to 1, so a minimised or zero-sized window still renders.
    void Resize(int width, int height);
    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Empty() const { return _pixels.empty(); }

    void Clear(Color color);
    std::vector<uint32_t>& Pixels() { return _pixels; }
    const std::vector<uint32_t>& Pixels() const { return _pixels; }
    uint32_t* Row(int yFromTop) { return _pixels.data() + static_cast<size_t>(yFromTop) * _width; }

    // A pixel at a screen point (origin at the bottom left, like every screen point in the engine).
    Color PixelAt(int x, int y) const;

    // Writes a PNG; false (and a logged error) when the file cannot be written.
    bool WritePng(const std::string& path) const;

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint32_t> _pixels;
};

class Rasterizer {
public:
    // Draws the list in its current order (sort it first). Splits the frame into bands of rows drawn
    // on worker threads when the frame is large enough to pay for it.
    static void Draw(Surface& target, const DrawList& list, Color clearColor);
    // Draws one command into the rows [rowBegin, rowEnd) of the target.
    static void DrawCommandRows(Surface& target, const DrawCommand& command, int rowBegin, int rowEnd);
    // How many pixels the list's commands cover on the target, summed over the commands (what is
    // drawn over counts again): the area a frame blends or writes, for the benchmarks.
    static int64_t CoveredPixels(const Surface& target, const DrawList& list);
    // Worker threads used for large frames (1 draws on the calling thread only); by default as many
    // as UsableCpus(), at most 16.
    static void SetThreadCount(int threads);
    // The CPUs the calling thread may run on (its affinity mask), not the machine's count.
    static int UsableCpus();
    static int ThreadCount();

    // The span kernels: AVX2 where this build and the CPU have it (the default then), SSE2 otherwise
    // (scalar where neither is built). Both draw the same pixels. SetKernels answers false, and
    // changes nothing, for kernels that are not there; call it between frames.
    enum class Kernels { Baseline, Avx2 };
    static bool SetKernels(Kernels kernels);
    static Kernels ActiveKernels();
};

} // namespace Engine
