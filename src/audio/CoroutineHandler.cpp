/*
 * Runs frame routines on one of two components: the persistent agent, or a scene runner that is
 * created on first use and forgotten once destroyed. An Instruction describes one wait and Await
 * carries it out. Starting with an instruction puts it and its callback in a shared Wait, whose
 * Run loop awaits, calls back and, when repeating, goes round again. Stop acts through the runner
 * that owns the routine, while Kill goes straight to the scheduler.
 */
#include "audio/CoroutineHandler.h"

#include "audio/Utils.h"
#include "engine/core/CoroutineScheduler.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Velvetine::Audio {

Instruction Instruction::Seconds(double seconds) {
    Instruction i(Kind::Seconds);
    i._seconds = seconds;
    return i;
}
Instruction Instruction::SecondsRealtime(double seconds) {
    Instruction i(Kind::SecondsRealtime);
    i._seconds = seconds;
    return i;
}
Instruction Instruction::Until(std::function<bool()> predicate) {
    Instruction i(Kind::Until);
    i._predicate = std::move(predicate);
    return i;
}
Instruction Instruction::While(std::function<bool()> predicate) {
    // Built on Until by negating the predicate. An empty predicate counts as false, so the wait
    // ends instead of calling an empty function.
    return Until([p = std::move(predicate)] { return !p || !p(); });
}
Instruction Instruction::Condition(std::shared_ptr<WaitCondition> condition) {
    Instruction i(Kind::Condition);
    i._condition = std::move(condition);
    return i;
}
Instruction Instruction::Routine(std::function<Engine::Coroutine()> routine) {
    Instruction i(Kind::Routine);
    i._routine = std::move(routine);
    return i;
}

Engine::Coroutine Instruction::Await() const {
    // Copies at function scope (no locals in switch cases across a suspension), so the wait does not
    // depend on this Instruction outliving it.
    const Kind kind = _kind;
    const double seconds = _seconds;
    const std::function<bool()> predicate = _predicate;
    const std::shared_ptr<WaitCondition> condition = _condition;
    const std::function<Engine::Coroutine()> routine = _routine;
    if (kind == Kind::NextFrame) {
        co_await Engine::WaitForNextFrame{};
    } else if (kind == Kind::Seconds) {
        co_await Engine::WaitForSeconds(seconds);
    } else if (kind == Kind::SecondsRealtime) {
        co_await Engine::WaitForSecondsRealtime(seconds);
    } else if (kind == Kind::Until) {
        if (predicate) co_await Engine::WaitUntil(predicate);
    } else if (kind == Kind::Condition) {
        if (condition) {
            // Reset comes before each wait, so a repeating wait can use the same condition object
            // again.
            condition->Reset();
            WaitCondition* raw = condition.get(); // kept alive by `condition` while this waits
            co_await Engine::WaitUntil([raw] { return !raw->KeepWaiting(); });
        }
    } else if (kind == Kind::Routine) {
        // The factory is called on every Await, because a finished coroutine cannot be run a
        // second time. An empty factory ends the wait at once.
        if (routine) co_await routine();
    }
}

// Taking the pointer by value keeps the Wait, and so its instruction and callback, alive in the
// coroutine frame across every suspension.
Engine::Coroutine CoroutineHandler::Wait::Run(std::shared_ptr<Wait> wait) {
    wait->callAction = true;
    bool calledBefore = false;
    uint64_t lastCall = 0;
    for (;;) {
        co_await wait->instruction.Await();
        // A condition that keeps holding would call back without end inside one frame: once a frame.
        if (calledBefore && Engine::Time::FrameCount() == lastCall) co_await Engine::WaitForNextFrame{};
        calledBefore = true;
        // Read after the possible extra wait, so it is the frame of the call itself. If a
        // condition already holds in frame 10, the first call comes in frame 10 and the next in
        // frame 11.
        lastCall = Engine::Time::FrameCount();
        // A throwing callback is logged and does not end the loop, so a repeating wait carries on.
        try {
            if (wait->callback) wait->callback();
        } catch (...) {
            Utils::LogCurrentException(WaitLogPrefix);
        }
        // Tested after the callback, so a callback that clears the flag makes this call the last.
        if (!wait->repeating) co_return;
    }
}

void CoroutineHandler::ForThisScene::OnDestroy() {
    // Only the registered runner clears the reference; a different one being destroyed must not
    // drop it.
    if (_sceneRunner.Get() == this) _sceneRunner.Reset();
}

Engine::CoroutineHandle CoroutineHandler::Start(Engine::Coroutine routine) {
    CheckAgent();
    CoroutineHandler* runner = Agent();
    // Without an agent the routine is not started and the caller gets an empty handle.
    if (!runner) return {};
    return runner->StartCoroutine(std::move(routine));
}

Engine::CoroutineHandle CoroutineHandler::Start(Instruction instruction, Action callback, bool bindOnScene,
                                                bool repeating) {
    auto wait = InstructionCallback(std::move(instruction), std::move(callback), repeating);
    return bindOnScene ? StartOnScene(Wait::Run(std::move(wait))) : Start(Wait::Run(std::move(wait)));
}

Engine::CoroutineHandle CoroutineHandler::StartOnScene(Engine::Coroutine routine) {
    // The holder belongs to the current scene, so a new one is made when the earlier runner has
    // gone.
    if (!_sceneRunner) {
        Engine::Runtime* runtime = Engine::Runtime::Current();
        if (!runtime) return {};
        Engine::GameObject* holder = runtime->GetScene().CreateGameObject(SceneRunnerName);
        _sceneRunner = holder->AddComponent<ForThisScene>();
    }
    return _sceneRunner->StartCoroutine(std::move(routine));
}

namespace {
void StopOn(Engine::Component* runner, const Engine::CoroutineHandle& routine) {
    if (!runner) return;
    // Only a routine this runner owns; the engine would stop any routine by its handle.
    auto state = routine.State();
    if (state && state->owner == runner) runner->StopCoroutine(routine);
}
} // namespace

void CoroutineHandler::Stop(const Engine::CoroutineHandle& routine) {
    if (routine.Empty()) return;
    // The handle does not say which runner it belongs to, so both are asked; the owner check lets
    // at most one of them act.
    StopOn(Agent(), routine);
    StopOn(_sceneRunner.Get(), routine);
}

void CoroutineHandler::Kill(const Engine::CoroutineHandle& routine) {
    auto state = routine.State();
    Engine::Runtime* runtime = Engine::Runtime::Current();
    // No owner check here, so this also reaches routines that belong to neither runner.
    if (state && runtime) runtime->Coroutines().Stop(state.get());
}

void CoroutineHandler::StopAllOnScene() {
    // Does not create a runner just to stop it, and leaves the agent's routines running.
    if (ForThisScene* runner = _sceneRunner.Get()) runner->StopAllCoroutines();
}

std::shared_ptr<CoroutineHandler::Wait>
CoroutineHandler::InstructionCallback(Instruction instruction, Action callback, bool repeating) {
    return std::make_shared<Wait>(std::move(instruction), std::move(callback), repeating);
}

} // namespace Velvetine::Audio
