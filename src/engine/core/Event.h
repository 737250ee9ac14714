#pragma once
// A multicast event: listeners run synchronously, in the order they subscribed.
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace Engine {

using EventToken = uint64_t;

template <typename... Args> class Event {
public:
    using Listener = std::function<void(Args...)>;

    EventToken Subscribe(Listener listener) {
        EventToken token = ++_nextToken;
        _listeners.push_back({token, std::move(listener), true});
        return token;
    }
    // Same as Subscribe; reads like the `+=` of the event's owners.
    EventToken operator+=(Listener listener) { return Subscribe(std::move(listener)); }

    bool Unsubscribe(EventToken token) {
        for (auto& entry : _listeners) {
            if (entry.token == token && entry.alive) {
                entry.alive = false;
                _dirty = true;
                if (_depth == 0) Compact();
                return true;
            }
        }
        return false;
    }

    bool HasSubscribers() const {
        for (auto& entry : _listeners)
            if (entry.alive) return true;
        return false;
    }
    size_t SubscriberCount() const {
        size_t n = 0;
        for (auto& entry : _listeners)
            n += entry.alive ? 1 : 0;
        return n;
    }

    // Listeners added during an invoke wait for the next one; removed ones are skipped at once.
    void Invoke(Args... args) { InvokeLogged("Event listener", args...); }
    // The same, naming the owner in the log line of a listener that throws.
    void InvokeLogged(std::string_view logPrefix, Args... args) {
        const size_t count = _listeners.size();
        ++_depth;
        struct DepthGuard {
            Event* self;
            ~DepthGuard() {
                if (--self->_depth == 0 && self->_dirty) self->Compact();
            }
        } guard{this};
        for (size_t i = 0; i < count && i < _listeners.size(); ++i) {
            // Entries live in a deque and are only erased outside an invoke, so a listener may
            // subscribe or unsubscribe (even itself) while it runs.
            if (!_listeners[i].alive) continue;
            // One listener's failure must not silence the ones after it.
            try {
                _listeners[i].listener(args...);
            } catch (const std::exception& e) {
                Debug::LogException(e, logPrefix);
            } catch (...) {
                Debug::LogExceptionText(std::string(logPrefix) + " threw a non-standard exception");
            }
        }
    }
    void operator()(Args... args) { Invoke(args...); }

    void Clear() {
        if (_depth > 0) {
            for (auto& entry : _listeners)
                entry.alive = false;
            _dirty = true;
        } else {
            _listeners.clear();
        }
    }

private:
    struct Entry {
        EventToken token;
        Listener listener;
        bool alive;
    };
    void Compact() {
        std::erase_if(_listeners, [](const Entry& e) { return !e.alive; });
        _dirty = false;
    }
    std::deque<Entry> _listeners;
    EventToken _nextToken = 0;
    int _depth = 0;
    bool _dirty = false;
};

} // namespace Engine
