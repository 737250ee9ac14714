/*
 * Turns typed event values into text and provides SendEvent stubs that log the event name and drop
 * the payload.
 */
#include "services/BaseAnalyticsProvider.h"

#include "engine/core/Compat.h"
#include "engine/core/Log.h"

namespace VelvetineCore {

std::string AnalyticsValueText(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            // Strings and bools are picked out at compile time, leaving only numbers for ToChars.
            if constexpr (std::is_same_v<V, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<V, bool>) {
                return v ? "True" : "False";
            } else {
                // The longest 64-bit integer takes 20 characters, sign included. The end comes
                // from result.ptr, since the buffer is not treated as zero-terminated.
                char buffer[64];
                auto result = Engine::Chars::ToChars(buffer, buffer + sizeof buffer, v);
                return std::string(buffer, result.ptr);
            }
        },
        value);
}

void BaseAnalyticsProvider::SendEvent(const std::string& name, const std::string&,
                                      const std::optional<AnalyticsValue>&, bool) {
    Engine::Debug::Log(std::string(SendEventStubText) + name);
}

void BaseAnalyticsProvider::SendEvent(const std::string& name, const std::optional<AnalyticsPayload>&, bool) {
    Engine::Debug::Log(std::string(SendEventStubText) + name);
}

} // namespace VelvetineCore
