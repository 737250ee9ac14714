#pragma once
// Small shared types of the audio framework: clips, callback lists, clip arrays, wait conditions.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Coroutine.h"

namespace Velvetine::Audio {

using ClipPtr = std::shared_ptr<Engine::AudioClip>;
using Action = std::function<void()>;

// Handlers and handles come and go with every sound started: their blocks are kept for reuse (the
// routine frame pool) instead of going back to the heap. Ownership stays shared, so an object is
// only reused once nobody holds it any more.
template <typename T, typename... Args> std::shared_ptr<T> MakePooled(Args&&... args) {
    return std::allocate_shared<T>(Engine::FramePool::Allocator<T>(), std::forward<Args>(args)...);
}

// A multicast callback without arguments: callbacks run in the order added.
class ActionList {
public:
    void Add(Action action) {
        if (action) _actions.push_back(std::move(action));
    }
    bool Empty() const { return _actions.empty(); }
    void Clear() { _actions.clear(); }
    const std::vector<Action>& Items() const { return _actions; }

private:
    std::vector<Action> _actions;
};

// The clips of a request. One clip, the common case, is kept inline so a request by name allocates
// nothing for it. Absent (null) elements are allowed.
class ClipArray {
public:
    ClipArray() = default;
    ClipArray(std::span<const ClipPtr> clips) { Assign(clips); }
    ClipArray(std::initializer_list<ClipPtr> clips) {
        Assign(std::span<const ClipPtr>(clips.begin(), clips.size()));
    }
    explicit ClipArray(ClipPtr clip) : _first(std::move(clip)), _count(1) {}

    size_t Size() const { return _count; }
    bool Empty() const { return _count == 0; }
    const ClipPtr& operator[](size_t i) const { return i == 0 ? _first : _rest[i - 1]; }
    void PushBack(ClipPtr clip) {
        if (_count == 0)
            _first = std::move(clip);
        else
            _rest.push_back(std::move(clip));
        ++_count;
    }
    std::vector<ClipPtr> ToVector() const {
        std::vector<ClipPtr> out;
        out.reserve(_count);
        for (size_t i = 0; i < _count; ++i)
            out.push_back((*this)[i]);
        return out;
    }

private:
    void Assign(std::span<const ClipPtr> clips) {
        for (const ClipPtr& c : clips)
            PushBack(c);
    }
    ClipPtr _first;
    std::vector<ClipPtr> _rest;
    size_t _count = 0;
};

// A condition a routine can wait on: it keeps waiting while `KeepWaiting()` is true.
class WaitCondition {
public:
    virtual ~WaitCondition() = default;
    virtual bool KeepWaiting() = 0;
    virtual void Reset() {}
};

} // namespace Velvetine::Audio
