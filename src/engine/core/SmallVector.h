#pragma once
// A list of plain values that keeps its first N entries inside itself and moves to the heap only past
// them: for the short lists that many small objects carry (a body's colliders), so that filling one
// on a frame allocates nothing.
#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace Engine {

template <typename T, std::size_t N> class SmallVector {
    static_assert(std::is_trivially_copyable_v<T>, "SmallVector holds plain values");

public:
    using value_type = T;

    SmallVector() = default;
    SmallVector(const SmallVector& other) { *this = other; }
    SmallVector& operator=(const SmallVector& other) {
        if (this == &other) return *this;
        clear();
        for (const T& value : other)
            push_back(value);
        return *this;
    }

    T* begin() { return Data(); }
    T* end() { return Data() + size(); }
    const T* begin() const { return Data(); }
    const T* end() const { return Data() + size(); }
    std::size_t size() const { return _onHeap ? _heap.size() : _count; }
    bool empty() const { return size() == 0; }
    T& operator[](std::size_t i) { return Data()[i]; }
    const T& operator[](std::size_t i) const { return Data()[i]; }

    void push_back(const T& value) {
        if (!_onHeap && _count < N) {
            _local[_count++] = value;
            return;
        }
        if (!_onHeap) {
            // Once spilled the list stays on the heap: it has shown that it grows that long.
            _heap.reserve(2 * N + 1);
            _heap.assign(_local, _local + _count);
            _onHeap = true;
        }
        _heap.push_back(value);
    }
    // Removes every entry equal to the value, keeping the order of the rest.
    void erase(const T& value) {
        if (_onHeap) {
            std::erase(_heap, value);
            return;
        }
        _count = static_cast<std::size_t>(std::remove(_local, _local + _count, value) - _local);
    }
    void clear() {
        _heap.clear();
        _count = 0;
    }

private:
    T* Data() { return _onHeap ? _heap.data() : _local; }
    const T* Data() const { return _onHeap ? _heap.data() : _local; }

    T _local[N] = {};
    std::size_t _count = 0;
    bool _onHeap = false;
    std::vector<T> _heap;
};

} // namespace Engine
