#pragma once
// A copy of a short list of pointers (a std::vector or a SmallVector), taken before a walk that may change
// the list. It stays on the stack while the list is short, so walks on steady frames allocate nothing.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace Engine {

template <typename T, std::size_t N = 32> class Snapshot {
public:
    template <typename List> explicit Snapshot(const List& list) : _count(list.size()) {
        if (_count > N) {
            _spilled.assign(list.begin(), list.end());
            _data = _spilled.data();
        } else {
            std::copy(list.begin(), list.end(), _local);
        }
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    const T* begin() const { return _data; }
    const T* end() const { return _data + _count; }

private:
    T _local[N];
    std::vector<T> _spilled;
    T* _data = _local;
    std::size_t _count;
};

template <typename List> Snapshot(const List&) -> Snapshot<typename List::value_type>;

} // namespace Engine
