#pragma once
// The runtime owns the scene, the clocks and the engine systems, and runs one frame in a fixed order:
// input; fixed steps (FixedUpdate, physics, triggers); Start then Update; coroutines; tweens and
// animation; LateUpdate; render; end of frame (end-of-frame waits, deferred destroys).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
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
    static Runtime* Current();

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
    // current runtime, so every runtime starts fresh. What is set while no runtime runs (a driver's
    // options, a test's set-up) is kept for the next runtime, which takes it over when it starts.
    template <typename T> static T& State() {
        if (Runtime* runtime = Current()) return runtime->GetOrAddSystem<T>();
        static std::shared_ptr<T> next;
        if (!next) {
            next = std::make_shared<T>();
            KeepForNext([]() -> std::shared_ptr<EngineSystem> { return std::move(next); });
        }
        return *next;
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
    static void KeepForNext(std::shared_ptr<EngineSystem> (*take)());

    std::unique_ptr<Scene> _scene;
    std::unique_ptr<CoroutineScheduler> _coroutines;
    std::vector<std::shared_ptr<EngineSystem>> _systems;
    mutable std::vector<EngineSystem*> _systemOfType; // by TypeIdOf the type asked for
    TimeState _time;
    bool _quitNotified = false;
    Event<bool> _paused;
    Event<bool> _focused;
    Event<> _quitting;
};

} // namespace Engine
