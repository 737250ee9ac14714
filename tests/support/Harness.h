#pragma once
// Drives a scene headless for integration tests: frames or seconds of simulated time, a finger at a
// screen point, and restarts of "the program" on the same data folder with process state reset.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Boot.h"
#include "engine/core/Clock.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

namespace PlushkoTest {

using Plushko::App::SceneBuilder;

class Harness {
public:
    struct Config {
        std::string dataDir; // required: the program's data folder
        float dt = 1.f / 60.f;
        std::optional<uint64_t> seed;
        std::optional<Engine::Clock::TimePoint> clock;
        SceneBuilder build;            // empty: the game's default scene
        std::optional<bool> network;   // as --network; unset: off, like any headless run
        std::string content;           // as --content; empty: the shipped content file
        std::string probe;             // as --probe; empty: the content file's address
        Plushko::GameSceneHooks hooks; // what a test puts in the default scene (providers, screens)
    };

    explicit Harness(Config config);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Engine::Runtime& Runtime() { return *_runtime; }
    Engine::Scene& Scene() { return _runtime->GetScene(); }
    bool Started() const { return _started; }
    // The default scene's main parts (all null under a builder of the test's own).
    const Plushko::GameSceneObjects& Objects() const { return _objects; }

    void RunFrames(int count);
    void RunSeconds(double seconds);
    // Runs frames until the predicate holds or `maxSeconds` of simulated time passed; answers the predicate.
    bool RunUntil(const std::function<bool()>& predicate, double maxSeconds);

    void FingerDown(Engine::Vector2 screen);
    void FingerMove(Engine::Vector2 screen);
    void FingerUp(Engine::Vector2 screen);
    // Down, one frame, up, one frame.
    void Tap(Engine::Vector2 screen);

    // Quits (running quit handlers when graceful), resets every process-wide value, and starts the
    // program again on the same data folder; `clock` moves the UTC clock's start if given.
    void Restart(bool graceful = true, std::optional<Engine::Clock::TimePoint> clock = std::nullopt);
    void Quit();

private:
    void Start();
    Config _config;
    std::unique_ptr<Engine::Runtime> _runtime;
    bool _started = false;
    Plushko::GameSceneObjects _objects;
};

} // namespace PlushkoTest
