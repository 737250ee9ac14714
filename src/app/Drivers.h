#pragma once
// The two drivers of the same frame: headless (fixed step, no window, no audio device) and windowed.
#include <functional>

#include "app/Options.h"
#include "engine/core/Runtime.h"

namespace Plushko::App {

// Asked after every frame; true ends the run (quit handlers run afterwards).
using StopCondition = std::function<bool()>;

void RunHeadless(Engine::Runtime& runtime, const Options& options, const StopCondition& stop);
// Answers false when no window could be opened (the caller may fall back to headless).
bool RunWindowed(Engine::Runtime& runtime, const Options& options, const StopCondition& stop);

// SIGINT and SIGTERM end the run gracefully.
void InstallSignalHandlers();
bool SignalReceived();

} // namespace Plushko::App
