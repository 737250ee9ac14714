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

std::string WithoutSpaces(const std::string& name) {
    std::string clean = name;
    clean.erase(std::remove(clean.begin(), clean.end(), ' '), clean.end());
    return clean;
}
} // namespace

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
    if (!hasInternet) return;
    _attribution = Sdk::Attribution::AttributionSdk::GetInstance(_settings.AttributionApiKey());
    _attribution->StartSession();
    Engine::Weak<AnalyticsProvider> self(this);
    _attribution->RequestDeferredDeepLink([self](const Sdk::Attribution::DeepLinkData& data) {
        if (AnalyticsProvider* live = self.Get()) live->HandleAttributionDeepLink(data);
    });
}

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
    AnalyticsPayload payload;
    if (payloadValue && !payloadKey.empty()) payload.emplace(payloadKey, *payloadValue);
    SendEvent(WithoutSpaces(name), std::optional<AnalyticsPayload>(std::move(payload)), sendToAttribution);
}

void AnalyticsProvider::SendEvent(const std::string& name, const std::optional<AnalyticsPayload>& payload,
                                  bool sendToAttribution) {
    const std::string clean = WithoutSpaces(name);
    Engine::Debug::Log(LogPrefix + clean);
    if (!payload) {
        AnalyticsService::LogEvent(clean);
        EngineAnalytics::CustomEvent(clean);
        if (sendToAttribution && _attribution) _attribution->SendEvent(clean);
        return;
    }
    // Texts first, then views of them: the back ends copy what they keep. The game's events carry
    // one parameter, so a few live on the stack and short texts allocate nothing.
    constexpr size_t Inline = 4;
    std::array<std::string, Inline> inlineTexts;
    std::array<Sdk::Analytics::Parameter, Inline> inlineParameters;
    std::vector<std::string> moreTexts;
    std::vector<Sdk::Analytics::Parameter> moreParameters;
    const size_t count = payload->size();
    if (count > Inline) {
        moreTexts.resize(count);
        moreParameters.resize(count);
    }
    std::string* texts = count > Inline ? moreTexts.data() : inlineTexts.data();
    Sdk::Analytics::Parameter* slots = count > Inline ? moreParameters.data() : inlineParameters.data();
    size_t i = 0;
    for (const auto& [key, value] : *payload) {
        texts[i] = AnalyticsValueText(value);
        slots[i] = {key, texts[i]};
        ++i;
    }
    const std::span<const Sdk::Analytics::Parameter> parameters(slots, count);
    AnalyticsService::LogEvent(clean, parameters);
    EngineAnalytics::CustomEvent(clean, parameters);
    if (sendToAttribution && _attribution) _attribution->SendEvent(clean);
}

void AnalyticsProvider::FlushBackends() {
    AnalyticsService::Flush();
    EngineAnalytics::Flush();
    Sdk::Attribution::AttributionSdk::Flush();
}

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
    if (_subscribed) InternetChecker::InternetAvailabilityChanged().Unsubscribe(_internetToken);
    _subscribed = false;
}

} // namespace VelvetineCore
