#pragma once
// Counts the program's heap allocations by replacing the global allocation functions: include it in
// exactly one source file of a test or benchmark program. The other code of the program only pays
// an atomic increment per allocation.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace PlushkoTest {
inline std::atomic<uint64_t> gCountedAllocations{0};

inline uint64_t CountedAllocations() {
    return gCountedAllocations.load();
}

inline void* CountedAlloc(std::size_t size) {
    gCountedAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
} // namespace PlushkoTest

void* operator new(std::size_t size) {
    return PlushkoTest::CountedAlloc(size);
}
void* operator new[](std::size_t size) {
    return PlushkoTest::CountedAlloc(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    PlushkoTest::gCountedAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    PlushkoTest::gCountedAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
