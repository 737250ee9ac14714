#pragma once
// A set of 64-bit keys in one open-addressed table (linear probing, deletion by backward shift).
// It keeps its room when keys leave, so a set whose size goes up and down allocates only when it
// grows past its largest size so far; a node-based set allocates on every insert. One key value
// (`Empty`) marks a free slot and cannot be stored.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

class KeySet {
public:
    static constexpr uint64_t Empty = ~uint64_t{0};

    // False when the key was there already.
    bool Insert(uint64_t key) {
        if ((_count + 1) * 4 > _slots.size() * 3) Grow();
        size_t i = Home(key);
        while (_slots[i] != Empty) {
            if (_slots[i] == key) return false;
            i = (i + 1) & Mask();
        }
        _slots[i] = key;
        ++_count;
        return true;
    }
    bool Contains(uint64_t key) const {
        if (_slots.empty()) return false;
        for (size_t i = Home(key); _slots[i] != Empty; i = (i + 1) & Mask())
            if (_slots[i] == key) return true;
        return false;
    }
    // False when the key was not there.
    bool Erase(uint64_t key) {
        if (_slots.empty()) return false;
        size_t i = Home(key);
        while (_slots[i] != key) {
            if (_slots[i] == Empty) return false;
            i = (i + 1) & Mask();
        }
        // Pull later entries of the run back over the hole, so probes never meet a gap early.
        for (size_t j = (i + 1) & Mask(); _slots[j] != Empty; j = (j + 1) & Mask()) {
            const size_t home = Home(_slots[j]);
            // The entry at j may fill the hole at i when its home is not cyclically within (i, j].
            const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (stays) continue;
            _slots[i] = _slots[j];
            i = j;
        }
        _slots[i] = Empty;
        --_count;
        return true;
    }
    size_t Size() const { return _count; }
    void Clear() {
        std::fill(_slots.begin(), _slots.end(), Empty);
        _count = 0;
    }

private:
    size_t Mask() const { return _slots.size() - 1; }
    size_t Home(uint64_t key) const {
        // Fibonacci hashing spreads keys that differ only in their low bits.
        return static_cast<size_t>((key * 0x9e3779b97f4a7c15ull) >> 32) & Mask();
    }
    void Grow() {
        std::vector<uint64_t> old = std::move(_slots);
        _slots.assign(old.empty() ? 16 : old.size() * 2, Empty);
        _count = 0;
        for (uint64_t key : old)
            if (key != Empty) Insert(key);
    }

    std::vector<uint64_t> _slots;
    size_t _count = 0;
};

} // namespace Engine
