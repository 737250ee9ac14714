#pragma once
// One run of the program, from the command line to the written report, in two halves so that a
// driver which does not own the loop (the browser's) can run the frames in between.
#include <memory>
#include <optional>

#include "app/Drivers.h"
#include "app/Options.h"
#include "engine/core/Runtime.h"

namespace Plushko::App {

class Autoplay;
class RunRecorder;

class GameRun {
public:
    GameRun();
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Parses and applies the options and builds the scene; an exit status when the program must end
    // at once (after --help, a bad value or broken content).
    std::optional<int> Start(int argc, const char* const* argv);
    // Screenshot, quit handlers and report, once; the exit status.
    int Finish();
    // After Finish, in a headless run that has no network and so no thread that could still be
    // writing: the world is left to the end of the process instead of being freed object by object.
    // True when it was (it is kept whenever that could lose or hide anything).
    bool LeaveWorldToExit();

    Engine::Runtime& Runtime() { return *_runtime; }
    const Options& GetOptions() const { return _options; }
    // The end of --frames, --seconds or the bot's dives (ShouldEnd adds quit requests and signals).
    const StopCondition& Stop() const { return _stop; }
    RunRecorder* Recorder() const { return _recorder; }

private:
    Options _options;
    std::unique_ptr<Engine::Runtime> _runtime;
    RunRecorder* _recorder = nullptr;
    Autoplay* _bot = nullptr;
    uint64_t _startFrame = 0;
    StopCondition _stop;
    bool _finished = false;
};

} // namespace Plushko::App
