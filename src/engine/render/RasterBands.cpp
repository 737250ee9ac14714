// The frame's bands: rows dealt to worker threads in chunks, the clear of what no opaque quad
// repaints, and the thread count.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include <sched.h>

#include "engine/core/Compat.h"
#include "engine/render/BandPool.h"
#include "engine/render/RasterPlan.h"
#include "engine/render/RasterRows.h"
#include "engine/render/Texture.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PLUSHKO_CPU_RELAX() _mm_pause()
#else
#define PLUSHKO_CPU_RELAX() ((void)0)
#endif

namespace Engine {
namespace {

using Raster::BandRows;

// Follows the CPUs the process may use (taskset, cpusets): more bands than CPUs only adds hand-offs.
int gThreads = PlatformHasThreads ? std::clamp(Rasterizer::UsableCpus(), 1, 16) : 1;

BandPool& Pool() {
    static BandPool pool;
    return pool;
}

// What every band of one frame needs.
struct FrameJob {
    Surface& target;
    const std::vector<DrawCommand>& commands;
    const std::vector<Raster::StillColours*>& still;
    std::vector<Raster::CommandPlan>& plans;
    std::vector<Raster::ColumnArena>& arenas; // one per band
    int bands;
    uint32_t clear;
    std::atomic<int> planned{0}; // bands done with their share of the plans
};

// Each band plans every bands-th command; all bands draw from all the plans once they are done.
void PlanShare(FrameJob& job, int band) {
    Raster::ColumnArena& arena = job.arenas[static_cast<size_t>(band)];
    arena.Clear();
    for (size_t k = static_cast<size_t>(band); k < job.commands.size(); k += static_cast<size_t>(job.bands))
        Raster::PlanCommand(job.target, job.commands[k], !job.still[k] || !job.still[k]->complete, arena,
                            job.plans[k]);
    job.planned.fetch_add(1, std::memory_order_acq_rel);
    for (int spins = 0; job.planned.load(std::memory_order_acquire) < job.bands; ++spins) {
        if (spins < 64)
            PLUSHKO_CPU_RELAX();
        else
            std::this_thread::yield();
    }
}

void DrawBand(FrameJob& job, int band) {
    PlanShare(job, band);
    Surface& target = job.target;
    const auto& commands = job.commands;
    const int width = target.Width(), height = target.Height();
    BandRows rows;
    rows.band = band;
    rows.bands = job.bands;
    // Rows that an opaque quad repaints whole need neither the clear nor what was drawn before.
    thread_local std::vector<int> lastCover, spanBegin, spanEnd;
    lastCover.assign(static_cast<size_t>(height), -1);
    spanBegin.assign(static_cast<size_t>(height), 0);
    spanEnd.assign(static_cast<size_t>(height), 0);
    int lastHiding = -1; // the last command that hides anything
    for (size_t k = 0; k < commands.size(); ++k)
        if (Raster::MarkCoveredRows(target, commands[k], job.plans[k], static_cast<int>(k), rows,
                                    lastCover.data(), spanBegin.data(), spanEnd.data()))
            lastHiding = static_cast<int>(k);
    // Nor do the pixels an opaque quad repaints need the clear: whatever lands on them before it
    // goes, and it reads none of them.
    for (int r = rows.FirstOwned(0); r < height; r = rows.FirstOwned(r + 1)) {
        if (lastCover[static_cast<size_t>(r)] >= 0) continue;
        uint32_t* row = target.Row(r);
        std::fill(row, row + spanBegin[static_cast<size_t>(r)], job.clear);
        std::fill(row + std::max(spanBegin[static_cast<size_t>(r)], spanEnd[static_cast<size_t>(r)]),
                  row + width, job.clear);
    }
    for (size_t k = 0; k < commands.size(); ++k) {
        rows.command = static_cast<int>(k);
        rows.lastCover = rows.command < lastHiding ? lastCover.data() : nullptr;
        if (commands[k].blend == BlendMode::Additive)
            Raster::DrawRows<true>(target, commands[k], job.plans[k], 0, height, rows, job.still[k]);
        else
            Raster::DrawRows<false>(target, commands[k], job.plans[k], 0, height, rows, job.still[k]);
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
    static std::vector<Raster::StillColours*> still;
    Raster::ChooseStill(target, list.Commands(), still);
    // Plans keep their buffers from frame to frame.
    static std::vector<Raster::CommandPlan> plans;
    if (plans.size() < list.Commands().size()) plans.resize(list.Commands().size());
    const int bands = parallel ? gThreads : 1;
    static std::vector<Raster::ColumnArena> arenas;
    if (arenas.size() < static_cast<size_t>(bands)) arenas.resize(static_cast<size_t>(bands));
    FrameJob job{target, list.Commands(), still, plans, arenas, bands, packed};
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
