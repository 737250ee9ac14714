#pragma once
// The scene-independent runner for frame routines (on the persistent service container), a
// scene-bound runner that goes with its scene, and a wait-then-call routine.
#include <functional>
#include <memory>

#include "audio/AgentObject.h"
#include "audio/AudioTypes.h"
#include "engine/core/Coroutine.h"

namespace Velvetine::Audio {

// What a `CoroutineHandler::Wait` waits on: frames, scaled or real seconds, a predicate, a wait
// condition, or another routine (made afresh each time, so a repeating wait can run it again).
class Instruction {
public:
    enum class Kind { NextFrame, Seconds, SecondsRealtime, Until, Condition, Routine };

    static Instruction NextFrame() { return Instruction(Kind::NextFrame); }
    static Instruction Seconds(double seconds);
    static Instruction SecondsRealtime(double seconds);
    static Instruction Until(std::function<bool()> predicate);
    static Instruction While(std::function<bool()> predicate);
    static Instruction Condition(std::shared_ptr<WaitCondition> condition);
    static Instruction Routine(std::function<Engine::Coroutine()> routine);

    Kind GetKind() const { return _kind; }
    // Waits once on the instruction.
    Engine::Coroutine Await() const;

private:
    explicit Instruction(Kind kind) : _kind(kind) {}
    Kind _kind;
    double _seconds = 0;
    std::function<bool()> _predicate;
    std::shared_ptr<WaitCondition> _condition;
    std::function<Engine::Coroutine()> _routine;
};

class CoroutineHandler : public AgentObject<CoroutineHandler> {
public:
    static constexpr const char* SceneRunnerName = "CoroutineOnScene";
    static constexpr const char* WaitLogPrefix = "CoroutineHandler.Wait";

    // The scene-bound runner's component; it forgets itself when its scene goes.
    class ForThisScene : public Engine::Component {
    public:
        void OnDestroy() override;
        bool ReceivesUpdates() const override { return false; }
    };

    // Waits on `instruction`, then calls `callback`; when repeating, waits and calls again until stopped.
    class Wait {
    public:
        Wait(Instruction instruction, Action callback, bool repeating)
            : instruction(std::move(instruction)), callback(std::move(callback)), repeating(repeating) {}
        // The routine to run; it keeps this Wait alive while it runs.
        static Engine::Coroutine Run(std::shared_ptr<Wait> wait);
        void Reset() { callAction = false; }

        Instruction instruction;
        Action callback;
        bool repeating;
        bool callAction = false; // the first wait has been entered
    };

    static Engine::CoroutineHandle Start(Engine::Coroutine routine);
    static Engine::CoroutineHandle Start(Instruction instruction, Action callback, bool bindOnScene = true,
                                         bool repeating = false);
    static Engine::CoroutineHandle StartOnScene(Engine::Coroutine routine);
    static void Stop(const Engine::CoroutineHandle& routine);
    static void StopAllOnScene();
    // Stops a routine the framework started itself, on whichever runner it runs, without asking for
    // the runners (safe while they are being torn down).
    static void Kill(const Engine::CoroutineHandle& routine);
    static std::shared_ptr<Wait> InstructionCallback(Instruction instruction, Action callback,
                                                     bool repeating);

    // The scene-bound runner, when one exists.
    static ForThisScene* SceneRunner() { return _sceneRunner.Get(); }

    bool ReceivesUpdates() const override { return false; }

private:
    static inline Engine::Weak<ForThisScene> _sceneRunner;
};

} // namespace Velvetine::Audio
