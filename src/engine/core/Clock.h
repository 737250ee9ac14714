#pragma once
// The game's notion of "now" in UTC. Normally the system clock; with a start instant set (--clock)
// it is that instant plus the real time the runtime has run, so runs can be repeated.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint UtcNow();
    // 100 ns ticks since 0001-01-01T00:00:00Z, the unit stored for instants.
    static int64_t UtcNowTicks();
    static int64_t ToTicks(TimePoint t);
    // Ticks outside the range are clamped to it, so no stored value can overflow the clock.
    static TimePoint FromTicks(int64_t ticks);
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
    // The instants the game works with: 1700-01-01T00:00:00Z up to 2200-01-01T00:00:00Z. The clock's
    // own type ends in 1677 and 2262; the margin lets a run started at either end go on for decades.
    static constexpr int64_t MinTicks = 536'152'608'000'000'000;
    static constexpr int64_t MaxTicks = 693'937'152'000'000'000;
    static constexpr bool InRange(int64_t ticks) { return ticks >= MinTicks && ticks <= MaxTicks; }
    static bool InRange(TimePoint t);
    static TimePoint MinTime() { return FromTicks(MinTicks); }
    static TimePoint MaxTime() { return FromTicks(MaxTicks); }

    static void SetStart(TimePoint start);
    static void ClearStart();
    static bool HasStart();

    // Parses "YYYY-MM-DDTHH:MM:SS[.fff]Z" (or "+00:00"); nothing for anything else.
    static std::optional<TimePoint> ParseIso8601(std::string_view text);
    static std::string FormatIso8601(TimePoint t);
};

} // namespace Engine
