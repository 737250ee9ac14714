#pragma once
// The runtime owns the scene, the clocks and the engine systems, and runs one frame in a fixed order:
// input; fixed steps (FixedUpdate, physics, triggers); Start then Update; coroutines; tweens and
// animation; LateUpdate; render; end of frame (end-of-frame waits, deferred destroys).
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeId.h"

namespace Engine {

class CoroutineScheduler;

// A module of the engine that hooks into the frame (physics, input, rendering, tweens, audio).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnFrameStart() {}
    virtual void OnFixedStep(float /*fixedDeltaTime*/) {}
    virtual void OnAnimate(float /*deltaTime*/, float /*unscaledDeltaTime*/) {}
    virtual void OnRender() {}
    virtual void OnEndOfFrame() {}
    // The audio mixer and other real-time consumers advance here, once per frame.
    virtual void OnRealTime(float /*unscaledDeltaTime*/) {}
    virtual void OnSceneUnload() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
};

// State a static facade keeps for the current runtime (see Runtime::State).
class RuntimeState {
public:
    virtual ~RuntimeState() = default;
    uint32_t slot = 0;
};

struct TimeState {
    double time = 0;         // scaled seconds since start
    double unscaledTime = 0; // real seconds since start (simulated when headless)
    double fixedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.f / 3.f;
    uint64_t frameCount = 0;
    int targetFrameRate = -1;
    bool inFixedStep = false;
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The live runtime of the process (the one most recently created and not yet destroyed).
    static Runtime* Current() { return _current; }

    Scene& GetScene() { return *_scene; }
    CoroutineScheduler& Coroutines() { return *_coroutines; }
    TimeState& TimeData() { return _time; }

    // Runs one whole frame; `realDeltaSeconds` is the real time since the previous frame.
    void Frame(float realDeltaSeconds);

    void AddSystem(std::shared_ptr<EngineSystem> system);
    template <typename T> T* GetSystem() const {
        const uint32_t id = TypeIdOf<T>();
        if (id < _systemOfType.size() && _systemOfType[id]) return static_cast<T*>(_systemOfType[id]);
        for (auto& s : _systems)
            if (auto* t = dynamic_cast<T*>(s.get())) {
                // Systems stay until the runtime ends, so a found one is kept for the next ask.
                if (_systemOfType.size() <= id) _systemOfType.resize(id + 1, nullptr);
                _systemOfType[id] = t;
                return t;
            }
        return nullptr;
    }
    // Systems install themselves on first use, so the core needs to know none of them.
    template <typename T> T& GetOrAddSystem() {
        if (T* existing = GetSystem<T>()) return *existing;
        auto created = std::make_shared<T>();
        T& ref = *created;
        AddSystem(std::move(created));
        return ref;
    }

    // The state behind a static facade (pointer, screen size, random source...), owned by the
    // current runtime, so every runtime starts fresh; no part of the frame. What is set while no
    // runtime runs (a driver's options, a test's set-up) is kept for the next runtime, which takes it
    // over when it starts. `T` derives from RuntimeState. Main thread only.
    template <typename T> static T& State() {
        // Read on hot paths (the screen size by every layout): a slot per state type.
        if (RuntimeState* found = _currentSlots[StateSlot<T>::index]) return *static_cast<T*>(found);
        return FirstState<T>();
    }
    // Forgets the state kept for the next runtime (a test that "restarts the program").
    static void DropKeptState();

    // Application notifications, delivered to every enabled component of an active object.
    void NotifyPause(bool paused);
    void NotifyFocus(bool focused);
    // Runs the quit handlers once; later calls do nothing.
    void NotifyQuit();
    bool HasQuit() const { return _quitNotified; }
    Event<bool>& ApplicationPaused() { return _paused; }
    Event<bool>& ApplicationFocused() { return _focused; }
    Event<>& ApplicationQuitting() { return _quitting; }

    void UnloadScene();

private:
    static constexpr uint32_t StateSlots = 32;
    template <typename T> struct StateSlot {
        static inline uint32_t index = 0; // 0: none handed out yet
    };
    static uint32_t NextStateSlot();
    static void KeepForNext(std::unique_ptr<RuntimeState> (*take)());
    void AdoptState(uint32_t slot, std::unique_ptr<RuntimeState> state);

    template <typename T> [[gnu::noinline]] static T& FirstState() {
        static_assert(std::is_base_of_v<RuntimeState, T>);
        if (StateSlot<T>::index == 0) StateSlot<T>::index = NextStateSlot();
        const uint32_t slot = StateSlot<T>::index;
        if (Runtime* runtime = _current) {
            auto state = std::make_unique<T>();
            T& ref = *state;
            runtime->AdoptState(slot, std::move(state));
            return ref;
        }
        static std::unique_ptr<T> next;
        if (!next) {
            next = std::make_unique<T>();
            next->slot = slot;
            KeepForNext([]() -> std::unique_ptr<RuntimeState> { return std::move(next); });
        }
        return *next;
    }

    static inline Runtime* _current = nullptr;
    // The current runtime's state slots; without a runtime, a table of none.
    static inline RuntimeState* const NoStateSlots[StateSlots] = {};
    static inline RuntimeState* const* _currentSlots = NoStateSlots;

    std::unique_ptr<Scene> _scene;
    std::unique_ptr<CoroutineScheduler> _coroutines;
    std::vector<std::shared_ptr<EngineSystem>> _systems;
    mutable std::vector<EngineSystem*> _systemOfType;   // by TypeIdOf the type asked for
    std::vector<std::unique_ptr<RuntimeState>> _states; // in the order they were first asked for
    RuntimeState* _stateSlots[StateSlots] = {};
    TimeState _time;
    bool _quitNotified = false;
    Event<bool> _paused;
    Event<bool> _focused;
    Event<> _quitting;
};

} // namespace Engine
