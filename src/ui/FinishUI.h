#pragma once
// The end of a dive: take the session money once, or doubled or tripled for a rewarded video.
#include <string>

#include "ui/RewardOfferUI.h"

namespace Engine {
class CanvasGroup;
}

namespace Plushko {

class UiConfetti;

class FinishUI : public RewardOfferUI {
public:
    static constexpr const char* InterstitialPlacement = "DefaultInterstitial";
    static constexpr const char* EndGameSound = "end_game";
    static constexpr const char* WatchedRvEvent = "watched_rv";
    static constexpr const char* RvNameParameter = "rv_name";

    FinishUI() : RewardOfferUI(1) {}

    // Set by the scene builder.
    Engine::CanvasGroup* _finishGroup = nullptr;
    UiConfetti* _particleLeft = nullptr;
    UiConfetti* _particleRight = nullptr;

    void Show() override;
    void Hide() override;
    void Reset() override;
    void Initialize() override;

    void ClaimMoney(int multiplier);
    void OnRVRewardReceived(const std::string& placement);
};

} // namespace Plushko
