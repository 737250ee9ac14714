#pragma once
// Money earned while away: take it once, or doubled or tripled for a rewarded video.
#include <string>

#include "economy/GameServices.h"
#include "engine/tween/Tween.h"
#include "ui/UIGroup.h"

namespace Engine {
class Button;
class CanvasGroup;
class Text;
} // namespace Engine

namespace Plushko {

class OfflineUI : public UIGroup {
public:
    static constexpr const char* OfflineAmountKey = "offline_amount";

    // Set by the scene builder.
    Engine::CanvasGroup* _offlineGroup = nullptr;
    Engine::Button* _claimCoins = nullptr;
    Engine::Button* _doubleCoins = nullptr;
    Engine::Button* _tripleCoins = nullptr;
    // Despite its name, the percent chance that the double offer shows rather than the triple one.
    float _tripleShowChance = 30;
    Engine::Text* _moneyText = nullptr;

    ShowGroupEvent& ShowGroup() override { return _showGroup; }
    void Show() override;
    void Hide() override;
    void Reset() override;
    void Initialize() override;

    void Claim(int multiplier);
    void OnRVRewardReceived(const std::string& placement);
    int Multiplier() const { return _multiplier; }

    void OnDestroy() override;

private:
    int _multiplier = 2;
    Engine::Tween _hide;
    ShowGroupEvent _showGroup;
    GameServices::Subscription _reward;
};

} // namespace Plushko
