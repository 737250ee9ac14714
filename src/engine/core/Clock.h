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
    static TimePoint FromTicks(int64_t ticks);
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

    static void SetStart(TimePoint start);
    static void ClearStart();
    static bool HasStart();

    // Parses "YYYY-MM-DDTHH:MM:SS[.fff]Z" (or "+00:00"); nothing for anything else.
    static std::optional<TimePoint> ParseIso8601(std::string_view text);
    static std::string FormatIso8601(TimePoint t);
};

} // namespace Engine
