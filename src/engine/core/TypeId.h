#pragma once
// Small per-type numbers for lookups that would otherwise ask the run-time type information on every
// call: one number per concrete component or system type, handed out on first use (never 0).
#include <cstdint>

namespace Engine {

namespace TypeIds {
uint32_t Next();
} // namespace TypeIds

template <typename T> uint32_t TypeIdOf() {
    static const uint32_t id = TypeIds::Next();
    return id;
}

} // namespace Engine
