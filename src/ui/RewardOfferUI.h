#pragma once
// The base of the two screens that offer money three ways (the finish and offline screens): take it
// once, or doubled or tripled for a rewarded video, one of the two video offers drawn per showing.
// Each screen keeps its own payment rules; this holds the buttons, the offer drawn, the fades and
// the coins that fly into the balance once the money is paid.
#include <cstdint>
#include <functional>
#include <string>

#include "economy/GameServices.h"
#include "engine/tween/Tween.h"
#include "ui/UIGroup.h"

namespace Engine {
class Button;
class CanvasGroup;
class GameObject;
class Text;
} // namespace Engine

namespace Plushko {

class RewardFlight;

class RewardOfferUI : public UIGroup {
public:
    // Set by the scene builder.
    Engine::Button* _claimCoins = nullptr;
    Engine::Button* _doubleCoins = nullptr;
    Engine::Button* _tripleCoins = nullptr;
    // Despite its name, the percent chance that the double offer shows rather than the triple one.
    float _tripleShowChance = 30;
    Engine::Text* _moneyText = nullptr;
    // Looks only: the rays turning behind a triple offer, and the coins' flight to the balance.
    Engine::GameObject* _bigRewardRays = nullptr;
    RewardFlight* _flight = nullptr;

    ShowGroupEvent& ShowGroup() override { return _showGroup; }
    int Multiplier() const { return _multiplier; }
    void OnDestroy() override;

protected:
    explicit RewardOfferUI(int multiplier) : _multiplier(multiplier) {}
    // Initialize's common part: the reward subscription, then the buttons with multipliers 1, 2, 3.
    void WireOffer(std::function<void(int)> claim, std::function<void(const std::string&)> reward);
    // Show's common part, after the screen's own Reset: raise ShowGroup, activate, draw the offer,
    // write the amount in plain digits and fade `group` in.
    void OpenOffer(Engine::CanvasGroup* group, int64_t amount);
    void CloseOffer(Engine::CanvasGroup* group);
    // Reset's common part: the pending fade-out dropped, both video offers hidden.
    void ClearOffer();
    // After a payment that raised the balance from `before`: coins fly from the amount into the main
    // screen's balance. Looks only.
    void CelebratePayment(int64_t before);

    int _multiplier;
    Engine::Tween _hide;

private:
    ShowGroupEvent _showGroup;
    GameServices::Subscription _reward;
};

} // namespace Plushko
