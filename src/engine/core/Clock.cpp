/*
 * Gives the current UTC instant and converts instants between the system clock's type, 100 ns
 * ticks and ISO 8601 text. Ticks are the common ground: UtcNow adds the elapsed run time in them,
 * and ParseIso8601 checks the range in them before it builds a TimePoint. The optional start
 * instant is the shared state; while it is set, UtcNow counts from it instead of reading the
 * system clock.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
std::optional<Clock::TimePoint> gStart;

// Days from 1970-01-01 to a Gregorian date, negative before it. Years are counted from March, so
// the leap day falls last and needs no special case. 1970-01-01 becomes year 1969 with doy 306 and
// doe 135080, and 4 * 146097 + 135080 - 719468 gives 0.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
} // namespace

Clock::TimePoint Clock::UtcNow() {
    if (gStart) {
        // In ticks, stopping at the end of the range: however long a run lasts, now never overflows.
        const int64_t start = ToTicks(*gStart);
        const double elapsed = Time::UnscaledTimeSinceStart() * static_cast<double>(TicksPerSecond);
        const double room = static_cast<double>(MaxTicks - start);
        return FromTicks(elapsed >= room ? MaxTicks : start + static_cast<int64_t>(std::max(0.0, elapsed)));
    }
    return std::chrono::system_clock::now();
}
int64_t Clock::ToTicks(TimePoint t) {
    // Anything finer than a microsecond is cut off here, so the result is a multiple of 10.
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
    return UnixEpochTicks + us * 10;
}
Clock::TimePoint Clock::FromTicks(int64_t ticks) {
    ticks = std::clamp(ticks, MinTicks, MaxTicks);
    return TimePoint(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::microseconds((ticks - UnixEpochTicks) / 10)));
}
bool Clock::InRange(TimePoint t) {
    return t >= MinTime() && t <= MaxTime();
}
int64_t Clock::UtcNowTicks() {
    return ToTicks(UtcNow());
}
// The instant stands for run time zero, not for the moment of this call: set 5 s into a run,
// UtcNow answers start plus 5 s.
void Clock::SetStart(TimePoint start) {
    gStart = start;
}
void Clock::ClearStart() {
    gStart.reset();
}
bool Clock::HasStart() {
    return gStart.has_value();
}

std::optional<Clock::TimePoint> Clock::ParseIso8601(std::string_view text) {
    auto digits = [&](size_t pos, size_t count, int& out) {
        if (pos + count > text.size()) return false;
        out = 0;
        for (size_t i = pos; i < pos + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int y, mo, d, h, mi, s;
    // The length test must come before the fixed positions are read: 19 characters of date and
    // time, then at least one of zone.
    if (!digits(0, 4, y) || text.size() < 20 || text[4] != '-' || !digits(5, 2, mo) || text[7] != '-' ||
        !digits(8, 2, d) || (text[10] != 'T' && text[10] != 't') || !digits(11, 2, h) || text[13] != ':' ||
        !digits(14, 2, mi) || text[16] != ':' || !digits(17, 2, s))
        return std::nullopt;
    size_t pos = 19;
    int64_t micros = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int64_t scale = 100000;
        size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // Six digits count and later ones are read but dropped: ".1234567" gives 123456, as
            // scale is 0 by the seventh.
            if (scale > 0) micros += (text[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == start) return std::nullopt;
    }
    std::string_view zone = text.substr(pos);
    if (zone != "Z" && zone != "z" && zone != "+00:00" && zone != "-00:00") return std::nullopt;
    static const int monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // February passes the table with 29 and is then held to the leap rule: 2000-02-29 passes,
    // 1900-02-29 does not.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > monthDays[mo - 1] || (mo == 2 && d == 29 && !leap) ||
        h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    int64_t days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
    // Years 1 to 9999 fit in ticks but not in the clock's own type: check before converting.
    const int64_t seconds = days * 86400 + h * 3600 + mi * 60 + s;
    if (!InRange(UnixEpochTicks + seconds * TicksPerSecond + micros * 10)) return std::nullopt;
    auto since = std::chrono::seconds(seconds) + std::chrono::microseconds(micros);
    return TimePoint(std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
}

std::string Clock::FormatIso8601(TimePoint t) {
    // Whole seconds only: parsing the text again does not bring a fraction back.
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

} // namespace Engine
