/*
 * Runs frame routines: keeps an entry for each, resumes it when its wait is over and frees its
 * frame when it ends. A routine runs at once up to its first wait; there the awaitable writes the
 * wait into the CoroutineState, and a later Tick or TickEndOfFrame tests it and calls Resume.
 * Apart from the scheduler's destructor, every end goes through Finish, which destroys the frame
 * and wakes a waiting parent. Finished entries stay in _states until Compact drops them at the end
 * of an outermost tick.
 */
#include <algorithm>

#include "engine/core/CoroutineScheduler.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Engine {

namespace {
CoroutineState* StateOf(Coroutine::Handle h) {
    return h.promise().state;
}

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32; // blocks up to 2 KiB are kept; larger ones go to the heap

struct Pool {
    struct Block {
        Block* next;
    };
    Block* free[kClasses] = {};
    ~Pool();
};
thread_local Pool tPool;
// Trivially destructible, so still readable while the thread's other objects are torn down.
thread_local bool tPoolGone = false;

Pool::~Pool() {
    // From here on Take and Give use the heap, so a frame freed later in the thread's shutdown
    // does not touch the dead lists.
    tPoolGone = true;
    for (Block*& list : free)
        while (list) {
            Block* next = list->next;
            ::operator delete(list);
            list = next;
        }
}

// Sizes 65 to 128 share class 1, so a 120-byte request can reuse the block of a 70-byte one. That
// works because Take allocates the full class size, and it needs Give to be told the size Take
// was.
std::size_t ClassOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / kGrain;
}
} // namespace

void* FramePool::Take(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    if (!tPoolGone)
        if (Pool::Block* block = tPool.free[c]) {
            tPool.free[c] = block->next;
            return block;
        }
    return ::operator new((c + 1) * kGrain);
}

void FramePool::Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = ClassOf(size);
    if (c >= kClasses || tPoolGone) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<Pool::Block*>(block);
    b->next = tPool.free[c];
    tPool.free[c] = b;
}

bool Coroutine::Awaiter::await_suspend(Handle parent) {
    Runtime* runtime = Runtime::Current();
    CoroutineState* state = StateOf(parent);
    if (!runtime || !state) return false;
    // Release hands the frame to the scheduler; otherwise the Coroutine would destroy it as well.
    // An answer of false lets the parent go on without suspending.
    return runtime->Coroutines().StartChild(state, child->Release());
}

void WaitForNextFrame::await_suspend(Coroutine::Handle h) {
    if (auto* s = StateOf(h)) {
        s->kind = WaitKind::NextFrame;
        // Tick asks for a greater count, so a wait begun before this frame's Tick is not ended by
        // it.
        s->frame = Time::FrameCount();
    }
}
void WaitForEndOfFrame::await_suspend(Coroutine::Handle h) {
    if (auto* s = StateOf(h)) s->kind = WaitKind::EndOfFrame;
}
void WaitForSeconds::await_suspend(Coroutine::Handle h) {
    if (auto* s = StateOf(h)) {
        s->kind = WaitKind::Seconds;
        s->until = Time::TimeSinceStart() + seconds;
    }
}
void WaitForSecondsRealtime::await_suspend(Coroutine::Handle h) {
    if (auto* s = StateOf(h)) {
        s->kind = WaitKind::SecondsRealtime;
        s->until = Time::UnscaledTimeSinceStart() + seconds;
    }
}
void WaitUntil::await_suspend(Coroutine::Handle h) {
    if (auto* s = StateOf(h)) {
        s->kind = WaitKind::Until;
        s->predicate = std::move(predicate);
    }
}

CoroutineScheduler::~CoroutineScheduler() {
    for (auto& s : _states)
        if (s->handle) {
            s->handle.destroy();
            s->handle = {};
            s->finished = true;
        }
}

std::shared_ptr<CoroutineState> CoroutineScheduler::Create(Component* owner, Coroutine::Handle handle) {
    auto state = std::allocate_shared<CoroutineState>(FramePool::Allocator<CoroutineState>());
    state->handle = handle;
    state->owner = owner;
    // Without an owner there is no token, and the first tick to reach the entry stops it.
    state->ownerToken = owner ? owner->Token() : nullptr;
    handle.promise().state = state.get();
    _states.push_back(state);
    return state;
}

CoroutineHandle CoroutineScheduler::Start(Component* owner, Coroutine routine) {
    if (!routine.Valid()) return {};
    auto state = Create(owner, routine.Release());
    CoroutineHandle handle{state};
    Resume(state.get());
    return handle;
}

bool CoroutineScheduler::StartChild(CoroutineState* parent, Coroutine::Handle child) {
    if (!child) return false;
    auto state = Create(parent->owner, child);
    state->parent = parent;
    // The link is set before the child first runs, because Finish uses it to recognise a waiting
    // parent.
    parent->kind = WaitKind::Child;
    parent->child = state.get();
    Resume(state.get());
    if (state->finished) {
        parent->kind = WaitKind::None;
        parent->child = nullptr;
        return false; // the parent goes on without suspending
    }
    return true;
}

void CoroutineScheduler::Resume(CoroutineState* s) {
    if (s->finished || !s->handle) return;
    // Cleared before resuming: the body records its next wait during resume(), and clearing
    // afterwards would wipe it.
    s->kind = WaitKind::None;
    s->predicate = nullptr;
    s->running = true;
    ++_depth;
    s->handle.resume();
    --_depth;
    s->running = false;
    auto& promise = s->handle.promise();
    // An exception ends only the routine that threw it: it is logged here, and a waiting parent
    // goes on as after a normal end.
    if (promise.exception) {
        try {
            std::rethrow_exception(promise.exception);
        } catch (const std::exception& e) {
            Debug::LogException(e,
                                "Coroutine of '" +
                                    (s->owner && s->ownerToken && s->ownerToken->alive ? s->owner->Name()
                                                                                       : std::string("?")) +
                                    "'");
        } catch (...) {
            Debug::LogExceptionText("Coroutine threw a non-standard exception");
        }
        promise.exception = nullptr;
        Finish(s);
        return;
    }
    // final_suspend keeps the frame alive, so a routine that ran to its end must be destroyed
    // here, as must one asked to stop while it ran.
    if (s->handle.done() || s->stopRequested) Finish(s);
}

void CoroutineScheduler::Finish(CoroutineState* s) {
    if (s->finished) return;
    // Set first, so that a Stop of this routine from the destructors of its frame's locals returns
    // at once.
    s->finished = true;
    if (s->handle) {
        s->handle.destroy();
        s->handle = {};
    }
    s->predicate = nullptr;
    _dirty = true;
    if (s->child && !s->child->finished) Stop(s->child);
    CoroutineState* parent = s->parent;
    s->parent = nullptr;
    // The parent may already be finished: a running child can stop it, and the child itself ends
    // only at its next suspension.
    if (parent && !parent->finished && parent->kind == WaitKind::Child && parent->child == s) {
        parent->kind = WaitKind::None;
        parent->child = nullptr;
        // A parent inside its own await_suspend continues by itself; otherwise resume it now.
        if (!parent->running) Resume(parent);
    }
}

void CoroutineScheduler::Stop(CoroutineState* s) {
    if (!s || s->finished) return;
    // A frame must not be destroyed while its body runs, so Resume finishes it once it suspends.
    if (s->running) {
        s->stopRequested = true;
        return;
    }
    // The child goes first and loses its parent link in Stop, so its end does not resume the
    // routine being stopped.
    if (s->child && !s->child->finished) Stop(s->child);
    s->parent = nullptr; // a stopped routine does not resume whoever waited on it
    Finish(s);
}

void CoroutineScheduler::StopAll(Component* owner) {
    // Goes by index and rereads the size: destroying a frame runs its locals' destructors, and a
    // routine started there would grow the vector.
    for (size_t i = 0; i < _states.size(); ++i) {
        CoroutineState* s = _states[i].get();
        if (s->owner == owner && !s->finished) Stop(s);
    }
}

void CoroutineScheduler::Tick() {
    const double now = Time::TimeSinceStart();
    const double realNow = Time::UnscaledTimeSinceStart();
    const uint64_t frame = Time::FrameCount();
    ++_depth;
    // Routines started during the pass land beyond count and are first tested in the next Tick.
    const size_t count = _states.size();
    for (size_t i = 0; i < count; ++i) {
        CoroutineState* s = _states[i].get();
        if (s->finished) continue;
        if (!s->ownerToken || !s->ownerToken->alive) {
            Stop(s);
            continue;
        }
        bool ready = false;
        switch (s->kind) {
        case WaitKind::NextFrame:
            ready = frame > s->frame;
            break;
        case WaitKind::Seconds:
            ready = now >= s->until;
            break;
        case WaitKind::SecondsRealtime:
            ready = realNow >= s->until;
            break;
        case WaitKind::Until:
            try {
                ready = !s->predicate || s->predicate();
            } catch (const std::exception& e) {
                Debug::LogException(e, "Coroutine wait condition");
                // Stop rather than Finish, so a parent waiting on this routine is not resumed.
                Stop(s);
                continue;
            }
            break;
        case WaitKind::None:
            ready = false;
            break;
        // Woken elsewhere: EndOfFrame by TickEndOfFrame, Child by the child's Finish.
        case WaitKind::EndOfFrame:
        case WaitKind::Child:
            break;
        }
        if (ready) Resume(s);
    }
    --_depth;
    Compact();
}

void CoroutineScheduler::TickEndOfFrame() {
    ++_depth;
    const size_t count = _states.size();
    // Each entry gets one visit, so a routine that waits for the end of the frame again goes on in
    // the next call.
    for (size_t i = 0; i < count; ++i) {
        CoroutineState* s = _states[i].get();
        if (s->finished || s->kind != WaitKind::EndOfFrame) continue;
        if (!s->ownerToken || !s->ownerToken->alive) {
            Stop(s);
            continue;
        }
        Resume(s);
    }
    --_depth;
    Compact();
}

size_t CoroutineScheduler::RunningCount() const {
    return static_cast<size_t>(
        std::count_if(_states.begin(), _states.end(), [](auto& s) { return !s->finished; }));
}

void CoroutineScheduler::Compact() {
    // While _depth is above 0, a tick or Resume further up still holds raw pointers to entries,
    // and erasing could free one in use.
    if (_depth > 0 || !_dirty) return;
    std::erase_if(_states, [](const std::shared_ptr<CoroutineState>& s) { return s->finished; });
    _dirty = false;
}

} // namespace Engine
