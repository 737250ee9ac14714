#pragma once
// The end of a dive: take the session money once, or doubled or tripled for a rewarded video.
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

class UiConfetti;

class FinishUI : public UIGroup {
public:
    static constexpr const char* InterstitialPlacement = "DefaultInterstitial";
    static constexpr const char* EndGameSound = "end_game";
    static constexpr const char* WatchedRvEvent = "watched_rv";
    static constexpr const char* RvNameParameter = "rv_name";

    // Set by the scene builder.
    Engine::CanvasGroup* _finishGroup = nullptr;
    Engine::Button* _claimCoins = nullptr;
    Engine::Button* _doubleCoins = nullptr;
    Engine::Button* _tripleCoins = nullptr;
    UiConfetti* _particleLeft = nullptr;
    UiConfetti* _particleRight = nullptr;
    // Despite its name, the percent chance that the double offer shows rather than the triple one.
    float _tripleShowChance = 30;
    Engine::Text* _moneyText = nullptr;

    ShowGroupEvent& ShowGroup() override { return _showGroup; }
    void Show() override;
    void Hide() override;
    void Reset() override;
    void Initialize() override;

    void ClaimMoney(int multiplier);
    void OnRVRewardReceived(const std::string& placement);
    int Multiplier() const { return _multiplier; }

    void OnDestroy() override;

private:
    int _multiplier = 1;
    Engine::Tween _hide;
    ShowGroupEvent _showGroup;
    GameServices::Subscription _reward;
};

} // namespace Plushko
