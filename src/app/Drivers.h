#pragma once
// The two drivers of the same frame: headless (fixed step, no window, no audio device) and windowed.
#include <functional>

#include "app/Options.h"
#include "engine/core/Runtime.h"

union SDL_Event;
struct SDL_Window;

namespace Plushko::App {

// Asked after every frame; true ends the run (quit handlers run afterwards).
using StopCondition = std::function<bool()>;

void RunHeadless(Engine::Runtime& runtime, const Options& options, const StopCondition& stop);
// Answers false when no window could be opened (the caller may fall back to headless).
bool RunWindowed(Engine::Runtime& runtime, const Options& options, const StopCondition& stop);

// One window event into the runtime: pointer and touch as one finger, focus, minimise as pause, text
// keys for input fields. `minimized` carries the pause state between events.
void DispatchEvent(const SDL_Event& event, Engine::Runtime& runtime, SDL_Window* window, bool& minimized);

// SIGINT and SIGTERM end the run gracefully.
void InstallSignalHandlers();
bool SignalReceived();

} // namespace Plushko::App
