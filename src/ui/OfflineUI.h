#pragma once
// Money earned while away: take it once, or doubled or tripled for a rewarded video.
#include <string>

#include "ui/RewardOfferUI.h"

namespace Engine {
class CanvasGroup;
}

namespace Plushko {

class OfflineUI : public RewardOfferUI {
public:
    static constexpr const char* OfflineAmountKey = "offline_amount";

    OfflineUI() : RewardOfferUI(2) {}

    // Set by the scene builder.
    Engine::CanvasGroup* _offlineGroup = nullptr;

    void Show() override;
    void Hide() override;
    void Reset() override;
    void Initialize() override;

    void Claim(int multiplier);
    void OnRVRewardReceived(const std::string& placement);
};

} // namespace Plushko
