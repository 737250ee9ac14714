/*
 * Keeps callbacks in the order added, each under a token for its removal, and lets a whole list be
 * moved out before it runs, so that callbacks added meanwhile land in the emptied one.
 */
#include "audio/CallbackList.h"

#include <algorithm>

#include "audio/Utils.h"

namespace Velvetine::Audio {

CallbackList::Token CallbackList::Add(Action action, bool handle) {
    // Real tokens start at 1, so Remove(0) finds nothing.
    if (!action) return 0;
    const Token token = ++_next;
    _entries.push_back({token, std::move(action), handle});
    return token;
}

bool CallbackList::Remove(Token token) {
    auto it =
        std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.token == token; });
    if (it == _entries.end()) return false;
    _entries.erase(it);
    return true;
}

void CallbackList::Assign(const ActionList& actions) {
    _entries.clear();
    for (const Action& a : actions.Items())
        Add(a);
}

void CallbackList::TakeInto(CallbackList& out) {
    // After the swap this list holds the emptied buffer of `out`, so both keep their memory.
    out._entries.clear();
    std::swap(out._entries, _entries);
}

void CallbackList::Run(std::string_view prefix) const {
    RunHandles();
    for (const Entry& e : _entries) {
        if (e.handle) continue;
        try {
            e.action();
        } catch (...) {
            Utils::LogCurrentException(prefix);
        }
    }
}

void CallbackList::RunHandles() const {
    for (const Entry& e : _entries)
        if (e.handle) e.action();
}

} // namespace Velvetine::Audio
