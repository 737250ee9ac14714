#include "app/GameMain.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "app/Drivers.h"
#include "app/GameRun.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace Plushko::App {
namespace {
// The start builds some 20 MB of small objects. The heap is grown once by more than that and the new
// part offered to the kernel for 2 MiB pages, so building costs a few hundred page faults rather than
// thousands (the kernel decides; in its common "madvise" mode it takes the offer).
constexpr size_t DefaultTopPad = 128u << 10;

void OfferHugePagesToTheHeap() {
#if defined(M_TOP_PAD) && defined(MADV_HUGEPAGE)
    constexpr size_t Grow = 32u << 20, Huge = 2u << 20, Step = 64u << 10;
    mallopt(M_TOP_PAD, Grow);
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    void* blocks[16];
    int taken = 0;
    while (taken < 16 && reinterpret_cast<uintptr_t>(sbrk(0)) == before)
        blocks[taken++] = std::malloc(Step);
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    for (int i = 0; i < taken; ++i)
        std::free(blocks[i]);
    const uintptr_t begin = (before + Huge - 1) & ~(Huge - 1), end = after & ~(Huge - 1);
    if (after > before && end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}
} // namespace

int GameMain(int argc, const char* const* argv) {
#ifdef M_MXFAST
    // No fast lists of freed small blocks: each goes straight back to its neighbours. The start
    // builds and the exit frees some 14 k small objects, and merging the lists in one go later
    // (malloc_consolidate) cost more than the lists saved (--frames 1: ~8 % less CPU, same peak).
    mallopt(M_MXFAST, 0);
#endif
    OfferHugePagesToTheHeap();
    InstallSignalHandlers();
    GameRun run;
    if (auto code = run.Start(argc, argv)) return *code;
#ifdef M_TOP_PAD
    // Built: from here on the heap gives back what it frees at its top, as it always did. Setting
    // the pad also fixes malloc's mmap threshold at its 128 KiB start: 100- and 200-dive autoplays
    // measured within 2 % CPU of before.
    mallopt(M_TOP_PAD, DefaultTopPad);
#endif
    const Options& options = run.GetOptions();
    bool ran = false;
    // A stop asked for while the world was being built ends the run before its first frame.
    if (SignalReceived()) ran = true;
    if (!ran && !options.headless) ran = RunWindowed(run.Runtime(), options, run.Stop());
    if (!ran) {
        if (!options.headless) Engine::Debug::LogWarning("Running headless: no display is available.");
        Engine::Application::SetHeadless(true);
        RunHeadless(run.Runtime(), options, run.Stop());
    }
    const int status = run.Finish();
    run.LeaveWorldToExit();
    return status;
}

} // namespace Plushko::App
