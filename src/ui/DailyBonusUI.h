#pragma once
// The row of streak days with today's entry highlighted; collect pays it and opens the claim panel.
#include <string>
#include <vector>

#include "ui/UIGroup.h"

namespace Engine {
class Button;
class Image;
class RectTransform;
class Text;
} // namespace Engine

namespace Plushko {

class RewardFlight;

class DailyBonusButton;

class DailyBonusUI : public UIGroup {
public:
    static constexpr const char* BonusSound = "bonus";

    // Set by the scene builder.
    std::vector<Engine::RectTransform*> _allElements;
    float _allElementsOffset = 0;
    std::vector<DailyBonusButton*> _dailyBonusButton;
    Engine::GameObject* _claimScreen = nullptr;
    Engine::Image* _claimIcon = nullptr;
    Engine::Text* _claimValue = nullptr;
    Engine::Button* _continueButton = nullptr;
    Engine::Button* _collectButton = nullptr;
    Engine::Text* _winText = nullptr;
    // Looks only: the balance on the screen's top plate and the coins that fly into it.
    Engine::Text* _balance = nullptr;
    RewardFlight* _flight = nullptr;
    static constexpr float BigRewardHold = 0.45f;

    const std::vector<std::string>& WinTexts() const { return _winTexts; }
    DailyBonusButton* CurrentBonus() const { return _currentBonus; }

    ShowGroupEvent& ShowGroup() override { return _showGroup; }
    void Show() override;
    void Hide() override;
    void Reset() override;
    void Initialize() override;

    void Claim();

private:
    void SelectEntry();

    int _dayCount = -1;
    DailyBonusButton* _currentBonus = nullptr;
    std::vector<std::string> _winTexts{"SWEET!", "OH MY", "OOH YEAH!", "YAY!"};
    ShowGroupEvent _showGroup;
};

} // namespace Plushko
