#pragma once
// Frame routines on C++20 coroutines. A routine is a function returning `Coroutine`; it suspends on
// the awaitables below and is resumed by the runtime's scheduler in the coroutine phase of a frame.
// Take parameters by value: the body outlives the caller's frame.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Compat.h"

namespace Engine {

class Component;
struct LifeToken;
struct CoroutineState;

// Coroutine frames and their schedule entries come and go every few frames: they are kept for reuse
// (per thread, by size) instead of going back to the heap.
namespace FramePool {
void* Take(std::size_t size);
void Give(void* block, std::size_t size) noexcept;

template <typename T> struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <typename U> Allocator(const Allocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Give(p, n * sizeof(T)); }
    template <typename U> bool operator==(const Allocator<U>&) const { return true; }
};
} // namespace FramePool

class Coroutine {
public:
    struct promise_type {
        static void* operator new(std::size_t size) { return FramePool::Take(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { FramePool::Give(frame, size); }

        CoroutineState* state = nullptr;
        std::exception_ptr exception;
        Coroutine get_return_object() {
            return Coroutine(Coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        Coro::suspend_always initial_suspend() noexcept { return {}; }
        Coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = Coro::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : _handle(h) {}
    Coroutine(Coroutine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            Reset();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    Handle Release() { return std::exchange(_handle, {}); }

    // `co_await otherRoutine()` runs the other routine (same owner) and resumes when it ends.
    struct Awaiter {
        Coroutine* child;
        bool await_ready() const noexcept { return !child->Valid(); }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{this}; }
    Awaiter operator co_await() & { return Awaiter{this}; }

private:
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, SecondsRealtime, Until, Child };

struct CoroutineState {
    Coroutine::Handle handle;
    Component* owner = nullptr;
    std::shared_ptr<LifeToken> ownerToken;
    WaitKind kind = WaitKind::None;
    double until = 0;
    uint64_t frame = 0;
    std::function<bool()> predicate;
    CoroutineState* parent = nullptr;
    CoroutineState* child = nullptr;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

// A handle to a started routine; it stays safe to use after the routine has ended.
class CoroutineHandle {
public:
    CoroutineHandle() = default;
    explicit CoroutineHandle(std::weak_ptr<CoroutineState> state) : _state(std::move(state)) {}
    bool IsRunning() const {
        auto s = _state.lock();
        return s && !s->finished;
    }
    bool Empty() const { return _state.expired(); }
    explicit operator bool() const { return !_state.expired(); }
    std::shared_ptr<CoroutineState> State() const { return _state.lock(); }
    bool operator==(const CoroutineHandle& o) const { return State() == o.State(); }

private:
    std::weak_ptr<CoroutineState> _state;
};

// Base for awaitables: records what the suspended routine waits on.
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

struct WaitForNextFrame : WaitBase {
    void await_suspend(Coroutine::Handle h);
};
struct WaitForEndOfFrame : WaitBase {
    void await_suspend(Coroutine::Handle h);
};
// Scaled game seconds: does not advance while the time scale is 0.
struct WaitForSeconds : WaitBase {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
    void await_suspend(Coroutine::Handle h);
};
struct WaitForSecondsRealtime : WaitBase {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
    void await_suspend(Coroutine::Handle h);
};
// Checked once per frame in the coroutine phase; resumes as soon as it holds (also at once).
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Coroutine::Handle h);
    void await_resume() const noexcept {}
};
struct WaitWhile : WaitUntil {
    explicit WaitWhile(std::function<bool()> p) : WaitUntil([p = std::move(p)] { return !p(); }) {}
};

} // namespace Engine
