/*
 * Runs the program headless from one kept config, advancing it in fixed steps of the configured
 * dt. Construction and restart share one start routine, which resets process state, applies the
 * options and builds a new runtime and scene. Finger calls only set the pointer; frames are run
 * separately.
 */
#include "support/Harness.h"

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace PlushkoTest {

using namespace Plushko::App;

Harness::Harness(Config config) : _config(std::move(config)) {
    Start();
}

Harness::~Harness() {
    Quit();
    _runtime.reset();
    Engine::ProcessState::ResetAll();
}

void Harness::Start() {
    Engine::ProcessState::ResetAll();
    Options options;
    options.headless = true;
    options.dataDir = _config.dataDir;
    options.seed = _config.seed;
    options.clock = _config.clock;
    options.dt = _config.dt;
    options.network = _config.network;
    options.content = _config.content;
    options.probe = _config.probe;
    std::string error;
    if (!ApplyOptions(options, error)) Engine::Debug::LogError("Harness: " + error);
    _runtime = std::make_unique<Engine::Runtime>();
    // Cleared first because a custom builder never fills it, so no pointers into a previous scene
    // survive a restart.
    _objects = {};
    _started = _config.build ? _config.build(_runtime->GetScene())
                             : BuildGameWith(_runtime->GetScene(), _config.hooks, &_objects);
}

void Harness::RunFrames(int count) {
    for (int i = 0; i < count; ++i)
        _runtime->Frame(_config.dt);
}

void Harness::RunSeconds(double seconds) {
    // Rounds to the nearest frame: 0.5 s at 1/60 gives 30.5, cut to 30. Zero seconds still runs
    // one frame.
    int frames = static_cast<int>(seconds / _config.dt + 0.5);
    RunFrames(std::max(frames, 1));
}

bool Harness::RunUntil(const std::function<bool()>& predicate, double maxSeconds) {
    double end = Engine::Time::UnscaledTimeSinceStart() + maxSeconds;
    // The predicate is tested before the deadline, so success on the last frame still counts.
    while (!predicate()) {
        if (Engine::Time::UnscaledTimeSinceStart() >= end) return false;
        _runtime->Frame(_config.dt);
    }
    return true;
}

void Harness::FingerDown(Engine::Vector2 screen) {
    Engine::Input::SetPointer(true, screen);
}
void Harness::FingerMove(Engine::Vector2 screen) {
    Engine::Input::MovePointer(screen);
}
void Harness::FingerUp(Engine::Vector2 screen) {
    Engine::Input::SetPointer(false, screen);
}
void Harness::Tap(Engine::Vector2 screen) {
    FingerDown(screen);
    // Gives the scene a frame with the finger down before it lifts.
    RunFrames(1);
    FingerUp(screen);
    RunFrames(1);
}

void Harness::Quit() {
    if (_runtime) _runtime->NotifyQuit();
}

void Harness::Restart(bool graceful, std::optional<Engine::Clock::TimePoint> clock) {
    if (graceful) Quit();
    _runtime.reset();
    // Kept in the config, so later restarts begin from this clock too.
    if (clock) _config.clock = clock;
    Start();
}

} // namespace PlushkoTest
