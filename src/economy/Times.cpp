#include "economy/Times.h"

#include <algorithm>

namespace Plushko {

Times::Instant Times::current() {
    return Engine::Clock::UtcNow();
}

Times::Instant Times::startOfDay() {
    return std::chrono::floor<std::chrono::days>(current());
}

Times::Span Times::timeSince(Instant instant) {
    return std::chrono::duration_cast<Span>(current() - instant);
}

// Through ticks on both sides, so instants before 1970 cannot overflow the clock's duration type.
Times::Span Times::timeSince(int64_t ticks) {
    // Clamped first, so no stored value can overflow the subtraction.
    return Span(Engine::Clock::UtcNowTicks() -
                std::clamp(ticks, Engine::Clock::MinTicks, Engine::Clock::MaxTicks));
}

} // namespace Plushko
