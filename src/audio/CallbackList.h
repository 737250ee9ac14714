#pragma once
// The completion and stop callbacks of a voice: an ordered list with removable entries, emptied as a
// whole before it runs so that no callback can run twice, and reused so playing allocates nothing.
#include <cstdint>
#include <string_view>
#include <vector>

#include "audio/AudioTypes.h"

namespace Velvetine::Audio {

class CallbackList {
public:
    using Token = uint64_t;

    CallbackList() { _entries.reserve(4); }

    // `handle` marks the entries of playing handles, which a process reset still lets go.
    Token Add(Action action, bool handle = false);
    bool Remove(Token token);
    bool Empty() const { return _entries.empty(); }
    void Clear() { _entries.clear(); }
    void Assign(const ActionList& actions);

    // Moves every entry into `out` (emptied first) and leaves this list empty.
    void TakeInto(CallbackList& out);
    // Lets the handles go first, so every callback already sees its sound as over; then runs the
    // other entries in order. An exception is logged with `prefix` and the rest still run.
    void Run(std::string_view prefix) const;
    // Runs the handle entries only.
    void RunHandles() const;

private:
    struct Entry {
        Token token;
        Action action;
        bool handle;
    };
    std::vector<Entry> _entries;
    // One counter for all lists, so a token never names an entry of another list.
    static inline Token _next = 0;
};

} // namespace Velvetine::Audio
