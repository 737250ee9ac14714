#pragma once
// Fans every event out to the two analytics back ends and, when flagged, to the attribution SDK,
// which it connects whenever the internet is (again) available and on every resume.
#include <span>
#include <string>

#include "engine/core/Event.h"
#include "sdk/analytics/AnalyticsService.h"
#include "sdk/attribution/Attribution.h"
#include "services/AnalyticsSettings.h"
#include "services/BaseAnalyticsProvider.h"

namespace VelvetineCore {

class AnalyticsProvider : public BaseAnalyticsProvider {
public:
    using BaseAnalyticsProvider::SendEvent;
    // The braces are part of the text: the line is not formatted.
    static constexpr const char* LogPrefix = "Analytics: Log: {0} ";
    static constexpr const char* AdNetworkKey = "ad_network";
    static constexpr const char* CampaignIdKey = "campaign_id";
    static constexpr const char* IsFirstSessionKey = "is_first_session";

    void SendEvent(const std::string& name, const std::string& payloadKey,
                   const std::optional<AnalyticsValue>& payloadValue,
                   bool sendToAttribution = false) override;
    void SendEvent(const std::string& name, const std::optional<AnalyticsPayload>& payload = std::nullopt,
                   bool sendToAttribution = false) override;
    void Init() override;

    const AnalyticsSettings& Settings() const { return _settings; }
    void SetSettings(AnalyticsSettings settings) { _settings = std::move(settings); }
    bool AttributionConnected() const { return _attribution != nullptr; }
    // Writes what the back ends hold in memory; pause and quit do it too.
    static void FlushBackends();

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
    bool ReceivesUpdates() const override { return false; }

private:
    void ActivateAttribution(bool hasInternet);
    void HandleAttributionDeepLink(const Sdk::Attribution::DeepLinkData& data);
    static void SetUserProperty(const std::string& key, const std::string& value);
    // Both overloads end here: spaces out of the name, the log line, the back ends.
    void Dispatch(const std::string& name, std::span<const Sdk::Analytics::Parameter> parameters,
                  bool withPayload, bool sendToAttribution);

    AnalyticsSettings _settings;
    Sdk::Attribution::AttributionSdk* _attribution = nullptr;
    Engine::EventToken _internetToken{};
    bool _subscribed = false;
    std::string _name;
    std::string _logLine;
};

} // namespace VelvetineCore
