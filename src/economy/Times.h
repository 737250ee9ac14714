#pragma once
// UTC clock operations of the offline earnings and the daily counters. Instants are stored as
// 64-bit ticks of 100 ns since 0001-01-01T00:00:00Z (Engine::Clock's unit).
#include <chrono>
#include <cstdint>

#include "engine/core/Clock.h"

namespace Plushko {

class Times {
public:
    using Instant = Engine::Clock::TimePoint;
    using Span = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

    // The current UTC instant.
    static Instant current();
    // 00:00:00 of the current UTC date, whatever the device's time zone.
    static Instant startOfDay();
    static Span timeSince(Instant instant);
    static Span timeSince(int64_t ticks);

    // Whether stored ticks are an instant the game can work with (1700 to 2200); others read as absent.
    static bool IsInstant(int64_t ticks) { return Engine::Clock::InRange(ticks); }
    static int64_t ToTicks(Instant instant) { return Engine::Clock::ToTicks(instant); }
    static Instant FromTicks(int64_t ticks) { return Engine::Clock::FromTicks(ticks); }
    static double Seconds(Span span) { return std::chrono::duration<double>(span).count(); }
    // Whole days in a span, truncated toward zero.
    static int64_t WholeDays(Span span) {
        return std::chrono::duration_cast<std::chrono::days>(span).count();
    }
};

} // namespace Plushko
