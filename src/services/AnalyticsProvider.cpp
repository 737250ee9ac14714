/*
 * Sends events to two analytics back ends and optionally to the attribution SDK. Both SendEvent
 * overloads turn their values into text and meet in Dispatch, which cleans the name, logs it and
 * forwards it. The attribution pointer stays null until ActivateAttribution first runs with
 * internet available; until then flagged events reach just the two back ends and are not kept for
 * later. Init, connectivity changes and resuming all lead to that activation, while pausing and
 * quitting flush.
 */
#include "services/AnalyticsProvider.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "engine/core/Log.h"
#include "sdk/analytics/AnalyticsService.h"
#include "services/InternetChecker.h"

namespace VelvetineCore {
namespace {
using Sdk::Analytics::AnalyticsService;
using Sdk::Analytics::EngineAnalytics;

} // namespace

// May be called again: the subscription is made once, while activation is tried on every call. The
// listener holds a weak reference, so a late notification after this object is gone does nothing.
void AnalyticsProvider::Init() {
    if (!_subscribed) {
        Engine::Weak<AnalyticsProvider> self(this);
        _internetToken = InternetChecker::InternetAvailabilityChanged().Subscribe([self](bool available) {
            if (AnalyticsProvider* live = self.Get()) live->ActivateAttribution(available);
        });
        _subscribed = true;
    }
    ActivateAttribution(InternetChecker::InternetAvailable());
}

void AnalyticsProvider::ActivateAttribution(bool hasInternet) {
    // Losing the connection leaves an attribution instance obtained earlier in place, so flagged
    // events still go to it.
    if (!hasInternet) return;
    _attribution = Sdk::Attribution::AttributionSdk::GetInstance(_settings.AttributionApiKey());
    _attribution->StartSession();
    Engine::Weak<AnalyticsProvider> self(this);
    // The answer may come after this component is gone, hence the weak reference.
    _attribution->RequestDeferredDeepLink([self](const Sdk::Attribution::DeepLinkData& data) {
        if (AnalyticsProvider* live = self.Get()) live->HandleAttributionDeepLink(data);
    });
}

// Copies three known entries into user properties, named by the SDK's short name plus a suffix.
// Entries absent from the data are skipped, so a property set earlier is not overwritten with
// nothing.
void AnalyticsProvider::HandleAttributionDeepLink(const Sdk::Attribution::DeepLinkData& data) {
    static constexpr std::array<std::pair<const char*, const char*>, 3> Properties = {{
        {AdNetworkKey, "_ad_network"},
        {CampaignIdKey, "_campaign_id"},
        {IsFirstSessionKey, "_is_first_session"},
    }};
    for (const auto& [key, suffix] : Properties)
        if (auto it = data.find(key); it != data.end())
            SetUserProperty(std::string(Sdk::Attribution::AttributionSdk::ShortName) + suffix, it->second);
}

void AnalyticsProvider::SetUserProperty(const std::string& key, const std::string& value) {
    AnalyticsService::SetUserProperty(key, value);
}

void AnalyticsProvider::SendEvent(const std::string& name, const std::string& payloadKey,
                                  const std::optional<AnalyticsValue>& payloadValue, bool sendToAttribution) {
    // The one-entry map the other overload would be handed, without building it: same event, same
    // parameter, no allocation on the way.
    if (payloadValue && !payloadKey.empty()) {
        // The text needs its own variable because the parameter refers to it until Dispatch
        // returns.
        std::string text = AnalyticsValueText(*payloadValue);
        const Sdk::Analytics::Parameter parameter{payloadKey, text};
        Dispatch(name, std::span<const Sdk::Analytics::Parameter>(&parameter, 1), true, sendToAttribution);
    } else {
        // A missing value or empty key still counts as an event with a payload, just an empty one,
        // unlike the other overload called without a payload.
        Dispatch(name, {}, true, sendToAttribution);
    }
}

void AnalyticsProvider::SendEvent(const std::string& name, const std::optional<AnalyticsPayload>& payload,
                                  bool sendToAttribution) {
    if (!payload) {
        Dispatch(name, {}, false, sendToAttribution);
        return;
    }
    // Texts first, then views of them: the back ends copy what they keep.
    const size_t count = payload->size();
    std::vector<std::string> texts;
    texts.reserve(count);
    std::vector<Sdk::Analytics::Parameter> parameters;
    parameters.reserve(count);
    for (const auto& [key, value] : *payload)
        texts.push_back(AnalyticsValueText(value));
    // The map is walked twice in the same key order, so the running index pairs each key with its
    // own text. Views are taken only after the list of texts is complete and no longer moves.
    size_t i = 0;
    for (const auto& [key, value] : *payload)
        parameters.push_back({key, texts[i++]});
    Dispatch(name, parameters, true, sendToAttribution);
}

// Removes space characters from the event name, so "Level 5 Done" is sent as "Level5Done";
// parameter keys are passed on unchanged. The name and log line are members reused by every call,
// so overlapping calls would overwrite each other's text.
void AnalyticsProvider::Dispatch(const std::string& name,
                                 std::span<const Sdk::Analytics::Parameter> parameters, bool withPayload,
                                 bool sendToAttribution) {
    // Reused buffers: after the first events neither the cleaned name nor the log line allocates.
    _name.assign(name);
    _name.erase(std::remove(_name.begin(), _name.end(), ' '), _name.end());
    _logLine.assign(LogPrefix);
    _logLine += _name;
    Engine::Debug::Log(_logLine);
    if (withPayload) {
        AnalyticsService::LogEvent(_name, parameters);
        EngineAnalytics::CustomEvent(_name, parameters);
    } else {
        AnalyticsService::LogEvent(_name);
        EngineAnalytics::CustomEvent(_name);
    }
    if (sendToAttribution && _attribution) _attribution->SendEvent(_name);
}

void AnalyticsProvider::FlushBackends() {
    AnalyticsService::Flush();
    EngineAnalytics::Flush();
    Sdk::Attribution::AttributionSdk::Flush();
}

// A paused app can be ended by the system without a quit call, so the flush happens here too.
// Resuming starts the attribution session again if there is internet.
void AnalyticsProvider::OnApplicationPause(bool paused) {
    if (paused)
        FlushBackends();
    else
        ActivateAttribution(InternetChecker::InternetAvailable());
}

void AnalyticsProvider::OnApplicationQuit() {
    FlushBackends();
}

void AnalyticsProvider::OnDestroy() {
    // The token means something only after Init has subscribed. Resetting the flag lets a later
    // Init subscribe anew.
    if (_subscribed) InternetChecker::InternetAvailabilityChanged().Unsubscribe(_internetToken);
    _subscribed = false;
}

} // namespace VelvetineCore
