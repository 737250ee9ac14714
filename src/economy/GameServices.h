#pragma once
// The screens' and progression's one door to the platform services: ads, analytics, connectivity
// and sound. Each call tolerates a missing provider (tests, start-up order) by doing nothing.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Event.h"

namespace Plushko::GameServices {

bool RewardedVideoAvailable();
bool InternetAvailable();
// Asks for a rewarded video; the reward arrives later through `SubscribeReward`.
void ShowRewardedVideo(const std::string& placement);
void ShowInterstitial(const std::string& placement);

// A subscription that is dropped again by `Release`, also when the provider has gone meanwhile.
struct Subscription {
    std::function<void()> release;
    void Release() {
        if (release) release();
        release = nullptr;
    }
};
Subscription SubscribeReward(std::function<void(const std::string& placement)> listener);
Subscription SubscribeRewardedClosed(std::function<void()> listener);
Subscription SubscribeRewardedAvailability(std::function<void(bool)> listener);
Subscription SubscribeInternet(std::function<void(bool)> listener);

void SendEvent(const std::string& name, bool sendToAttribution = false);
void SendEvent(const std::string& name, const std::string& payloadKey, int32_t payloadValue,
               bool sendToAttribution = false);
void SendEvent(const std::string& name, const std::string& payloadKey, const std::string& payloadValue,
               bool sendToAttribution = false);

// Effects-group sound at volume 1, not looped.
void PlaySound(const std::string& name);
bool IsEnabledSounds();
void MuteAllStreams(bool mute, bool saveSettings);

} // namespace Plushko::GameServices
