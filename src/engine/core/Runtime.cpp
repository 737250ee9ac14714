#include "engine/core/Runtime.h"

#include "engine/core/Application.h"
#include "engine/core/CoroutineScheduler.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdlib>

namespace Engine {
namespace {
// Live runtimes, oldest first; the newest is the current one. A list rather than a "previous"
// pointer, so runtimes may end in any order.
std::vector<Runtime*> gLive;
// Takers of the facade state set while no runtime ran, for the next runtime to own.
std::vector<std::unique_ptr<RuntimeState> (*)()> gKeptForNext;
uint32_t gStateSlots = 0;

// A system that throws is logged and skipped for that call, so the other systems and the rest of
// the frame still run.
template <typename F> void GuardedSystem(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e, std::string("Engine system ") + what);
    } catch (...) {
        Debug::LogExceptionText(std::string("Engine system ") + what + " threw a non-standard exception");
    }
}
} // namespace

Runtime::Runtime() : _scene(std::make_unique<Scene>()), _coroutines(std::make_unique<CoroutineScheduler>()) {
    for (auto take : std::exchange(gKeptForNext, {}))
        if (auto state = take()) {
            const uint32_t slot = state->slot;
            AdoptState(slot, std::move(state));
        }
    gLive.push_back(this);
    _current = this;
    _currentSlots = _stateSlots;
}

Runtime::~Runtime() {
    // Components may still ask for the runtime while the scene is torn down.
    _scene.reset();
    _coroutines.reset();
    _systemOfType.clear();
    _systems.clear();
    // A state's teardown may still ask for another; it finds fresh state, gone with the runtime.
    auto states = std::move(_states);
    std::fill(std::begin(_stateSlots), std::end(_stateSlots), nullptr);
    while (!states.empty())
        states.pop_back(); // the newest first, as they were made
    _states.clear();
    std::fill(std::begin(_stateSlots), std::end(_stateSlots), nullptr);
    std::erase(gLive, this);
    _current = gLive.empty() ? nullptr : gLive.back();
    _currentSlots = _current ? _current->_stateSlots : NoStateSlots;
}

uint32_t Runtime::NextStateSlot() {
    // Slot 0 means "none yet"; a fixed table keeps the lookup to one load.
    if (gStateSlots + 1 >= StateSlots) {
        Debug::LogError("Runtime: more kinds of facade state than slots");
        std::abort();
    }
    return ++gStateSlots;
}

void Runtime::KeepForNext(std::unique_ptr<RuntimeState> (*take)()) {
    gKeptForNext.push_back(take);
}

void Runtime::AdoptState(uint32_t slot, std::unique_ptr<RuntimeState> state) {
    state->slot = slot;
    _stateSlots[slot] = state.get();
    _states.push_back(std::move(state));
}

void Runtime::DropKeptState() {
    for (auto take : std::exchange(gKeptForNext, {}))
        take();
}

void Runtime::AddSystem(std::shared_ptr<EngineSystem> system) {
    _systems.push_back(std::move(system));
}

void Runtime::Frame(float realDeltaSeconds) {
    if (realDeltaSeconds < 0) realDeltaSeconds = 0;
    _time.frameCount++;
    _time.unscaledDeltaTime = realDeltaSeconds;
    _time.unscaledTime += realDeltaSeconds;
    // The cap applies before scaling and only to scaled time. After a 2 second stall at scale 0.5,
    // deltaTime is about 0.167 while the unscaled clock advances the full 2 seconds.
    _time.deltaTime = std::min(realDeltaSeconds, _time.maximumDeltaTime) * _time.timeScale;
    _time.time += _time.deltaTime;

    Input::BeginFrame();
    // Systems are walked by index here and below because a hook may install another one, which can
    // reallocate the vector. A system added that way is reached in the same pass.
    for (size_t i = 0; i < _systems.size(); ++i)
        GuardedSystem("frame start", [&] { _systems[i]->OnFrameStart(); });

    // Fixed steps catch up with scaled time; none run while the time scale is 0.
    int steps = 0;
    // At time 0.05 with 0.02 steps two steps run, and the remaining 0.01 carries over to the next
    // frame. The small tolerance keeps rounding from delaying a step that is due exactly now.
    while (_time.fixedTime + _time.fixedDeltaTime <= _time.time + 1e-7 && steps < 64) {
        _time.fixedTime += _time.fixedDeltaTime;
        // While this is set, Time::DeltaTime and Time::TimeSinceStart answer with the fixed clock,
        // so the same code works in either kind of update.
        _time.inFixedStep = true;
        _scene->RunFixedUpdates();
        for (size_t i = 0; i < _systems.size(); ++i)
            GuardedSystem("fixed step", [&] { _systems[i]->OnFixedStep(_time.fixedDeltaTime); });
        _time.inFixedStep = false;
        ++steps;
    }
    // Reaching the cap drops the remaining backlog instead of carrying it into later frames. At
    // time scale 5 a capped frame adds about 1.67 seconds, or 83 steps, of which 64 run.
    if (steps == 64) _time.fixedTime = _time.time;

    _scene->RunStarts();
    _scene->RunUpdates();
    _coroutines->Tick();
    for (size_t i = 0; i < _systems.size(); ++i)
        GuardedSystem("animate", [&] { _systems[i]->OnAnimate(_time.deltaTime, _time.unscaledDeltaTime); });
    _scene->RunLateUpdates();
    for (size_t i = 0; i < _systems.size(); ++i)
        GuardedSystem("render", [&] { _systems[i]->OnRender(); });
    for (size_t i = 0; i < _systems.size(); ++i)
        GuardedSystem("real time", [&] { _systems[i]->OnRealTime(_time.unscaledDeltaTime); });
    // End-of-frame waits resume before the deferred destroys, so they can still use objects marked
    // during this frame.
    _coroutines->TickEndOfFrame();
    _scene->FlushDestroys();
    for (size_t i = 0; i < _systems.size(); ++i)
        GuardedSystem("end of frame", [&] { _systems[i]->OnEndOfFrame(); });
}

void Runtime::NotifyPause(bool paused) {
    _scene->BroadcastPause(paused);
    for (size_t i = 0; i < _systems.size(); ++i)
        GuardedSystem("pause", [&] { _systems[i]->OnApplicationPause(paused); });
    _paused.Invoke(paused);
}
void Runtime::NotifyFocus(bool focused) {
    _scene->BroadcastFocus(focused);
    _focused.Invoke(focused);
}
void Runtime::NotifyQuit() {
    if (_quitNotified) return;
    // Set first, so a quit handler that asks to quit again does not start a second round.
    _quitNotified = true;
    _scene->BroadcastQuit();
    _quitting.Invoke();
}

void Runtime::UnloadScene() {
    // Systems are told while the scene's objects still exist, so they can let go of them.
    for (size_t i = 0; i < _systems.size(); ++i)
        GuardedSystem("scene unload", [&] { _systems[i]->OnSceneUnload(); });
    _scene->Unload();
}

} // namespace Engine
