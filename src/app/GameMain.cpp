#include "app/GameMain.h"

#include <malloc.h>

#include "app/Drivers.h"
#include "app/GameRun.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace Plushko::App {

int GameMain(int argc, const char* const* argv) {
#ifdef M_MXFAST
    // No fast lists of freed small blocks: each goes straight back to its neighbours. The start
    // builds and the exit frees some 14 k small objects, and merging the lists in one go later
    // (malloc_consolidate) cost more than the lists saved (--frames 1: ~8 % less CPU, same peak).
    mallopt(M_MXFAST, 0);
#endif
    InstallSignalHandlers();
    GameRun run;
    if (auto code = run.Start(argc, argv)) return *code;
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
