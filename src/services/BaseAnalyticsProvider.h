#pragma once
// Named events with optional parameters. The base only logs that an event would be sent.
// Derived classes that override one overload of SendEvent add `using BaseAnalyticsProvider::SendEvent;`.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/Object.h"

namespace VelvetineCore {

using AnalyticsValue = std::variant<bool, int32_t, int64_t, float, double, std::string>;
using AnalyticsPayload = std::map<std::string, AnalyticsValue>;

// The text form of a parameter value as the back ends receive it ("5", "0.5", "True", the text).
std::string AnalyticsValueText(const AnalyticsValue& value);

class BaseAnalyticsProvider : public Engine::Component {
public:
    static constexpr const char* SendEventStubText = "<color=yellow>SendEvent Stub</color>";

    virtual void SendEvent(const std::string& name, const std::string& payloadKey,
                           const std::optional<AnalyticsValue>& payloadValue, bool sendToAttribution = false);
    virtual void SendEvent(const std::string& name,
                           const std::optional<AnalyticsPayload>& payload = std::nullopt,
                           bool sendToAttribution = false);
    virtual void Init() {}
};

} // namespace VelvetineCore
