#pragma once
// The enabled members of one kind of component, in creation order, walked in place. Members join when
// they become active and enabled and leave when disabled or destroyed, so a walk costs nothing for
// the inactive ones. Joining and leaving during a walk are safe: a leaver is skipped from then on, a
// joiner waits for the next walk.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

template <typename T> class LiveList {
public:
    void Add(T* item) {
        const uint64_t id = item->InstanceId();
        if (Find(_entries, id) != _entries.end() || Find(_joining, id) != _joining.end()) return;
        if (_walking > 0) {
            InsertSorted(_joining, {id, item});
            return;
        }
        InsertSorted(_entries, {id, item});
    }

    void Remove(T* item) {
        const uint64_t id = item->InstanceId();
        if (auto it = Find(_joining, id); it != _joining.end()) _joining.erase(it);
        auto it = Find(_entries, id);
        if (it == _entries.end()) return;
        if (_walking > 0) {
            it->item = nullptr;
            ++_holes;
        } else {
            _entries.erase(it);
        }
    }

    bool Contains(const T* item) const {
        const uint64_t id = item->InstanceId();
        return Find(_entries, id) != _entries.end() || Find(_joining, id) != _joining.end();
    }

    size_t Size() const { return _entries.size() - _holes + _joining.size(); }

    template <typename F> void ForEach(F&& f) {
        ++_walking;
        // Entries only turn to holes while walking; new ones wait in _joining, so the size holds.
        const size_t count = _entries.size();
        for (size_t i = 0; i < count; ++i)
            if (T* item = _entries[i].item) f(item);
        if (--_walking == 0) Settle();
    }

private:
    struct Entry {
        uint64_t id;
        T* item;
    };
    using Entries = std::vector<Entry>;

    // A member's slot, or end(); holes do not count.
    template <typename List> static auto Find(List& list, uint64_t id) {
        auto it = std::lower_bound(list.begin(), list.end(), id,
                                   [](const Entry& e, uint64_t v) { return e.id < v; });
        return it != list.end() && it->id == id && it->item ? it : list.end();
    }
    static void InsertSorted(Entries& list, Entry entry) {
        // Usually the newest object: the search ends at the back.
        if (list.empty() || list.back().id < entry.id) {
            list.push_back(entry);
            return;
        }
        auto it = std::lower_bound(list.begin(), list.end(), entry.id,
                                   [](const Entry& e, uint64_t v) { return e.id < v; });
        list.insert(it, entry);
    }

    void Settle() {
        if (_holes > 0) {
            std::erase_if(_entries, [](const Entry& e) { return e.item == nullptr; });
            _holes = 0;
        }
        for (const Entry& e : _joining)
            InsertSorted(_entries, e);
        _joining.clear();
    }

    Entries _entries;
    Entries _joining;
    size_t _holes = 0;
    int _walking = 0;
};

} // namespace Engine
