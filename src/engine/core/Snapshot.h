#pragma once
// A copy of a list of pointers (a std::vector or a SmallVector), taken before a walk that may change
// the list. A short list is copied onto the stack; a longer one into a buffer borrowed from a
// per-thread stock that keeps its room, so walks on steady frames allocate nothing either way.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace Engine {

template <typename T, std::size_t N = 32> class Snapshot {
public:
    template <typename List> explicit Snapshot(const List& list) : _count(list.size()) {
        if (_count > N) {
            auto& stock = Stock();
            if (stock.empty()) {
                _spilled = new std::vector<T>();
            } else {
                _spilled = stock.back();
                stock.pop_back();
            }
            _spilled->assign(list.begin(), list.end());
            _data = _spilled->data();
        } else {
            std::copy(list.begin(), list.end(), _local);
        }
    }
    ~Snapshot() {
        if (!_spilled) return;
        _spilled->clear();
        Stock().push_back(_spilled);
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    const T* begin() const { return _data; }
    const T* end() const { return _data + _count; }

private:
    // Buffers of the long snapshots that ended; one per nesting level at most ever in use at once.
    struct Buffers {
        std::vector<std::vector<T>*> free;
        ~Buffers() {
            for (auto* buffer : free)
                delete buffer;
        }
    };
    static std::vector<std::vector<T>*>& Stock() {
        thread_local Buffers buffers;
        return buffers.free;
    }

    T _local[N];
    std::vector<T>* _spilled = nullptr;
    T* _data = _local;
    std::size_t _count;
};

template <typename List> Snapshot(const List&) -> Snapshot<typename List::value_type>;

} // namespace Engine
