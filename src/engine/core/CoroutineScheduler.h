#pragma once
// Runs the frame routines of every component: resumes each when what it waits on has happened.
#include <memory>
#include <vector>

#include "engine/core/Coroutine.h"

namespace Engine {

class CoroutineScheduler {
public:
    CoroutineScheduler() = default;
    ~CoroutineScheduler();
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    CoroutineHandle Start(Component* owner, Coroutine routine);
    // Starts `child` for `parent`, which waits on it. Answers false when the child ended at once.
    bool StartChild(CoroutineState* parent, Coroutine::Handle child);
    void Stop(CoroutineState* state);
    void StopAll(Component* owner);

    // The coroutine phase of a frame, and the end-of-frame phase.
    void Tick();
    void TickEndOfFrame();
    size_t RunningCount() const;

private:
    std::shared_ptr<CoroutineState> Create(Component* owner, Coroutine::Handle handle);
    void Resume(CoroutineState* state);
    void Finish(CoroutineState* state);
    void Compact();

    std::vector<std::shared_ptr<CoroutineState>> _states;
    int _depth = 0;
    bool _dirty = false;
};

} // namespace Engine
