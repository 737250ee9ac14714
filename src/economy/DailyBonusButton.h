#pragma once
// One day of the daily bonus row: its reward and its look when selected.
#include <memory>

#include "core/GameParts.h"
#include "economy/DailyBonus.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Image;
class RectTransform;
class Sprite;
class Text;
} // namespace Engine

namespace Plushko {

class DailyBonusButton : public Engine::Component {
public:
    static constexpr float SelectedScale = 0.55f;
    static constexpr float RestingScale = 0.5f;
    static constexpr float SelectTime = 0.35f;

    // Set by the scene builder.
    int _day = 1;
    DailyBonusType _bonusType = DailyBonusType::money;
    int _moneyBonus = 0;
    int _upgradeBonus = 0;
    Engine::Image* _imageIcon = nullptr;
    Engine::Text* _text = nullptr;
    Engine::Image* _image = nullptr;
    std::shared_ptr<Engine::Sprite> _commonSprite;
    std::shared_ptr<Engine::Sprite> _selectedSprite;

    int Day() const { return _day; }
    void SetDay(int day) { _day = day; }
    Engine::Image* ImageIcon() const { return _imageIcon; }
    void SetImageIcon(Engine::Image* icon) { _imageIcon = icon; }
    Engine::Text* TextValue() const { return _text; }
    void SetTextValue(Engine::Text* text) { _text = text; }
    DailyBonusType BonusType() const { return _bonusType; }

    void Wire(const GameParts& parts) { _upgrades = parts.upgrades; }
    void SelectBonus();
    void GetReward();

    void Awake() override;
    void OnDisable() override;
    bool ReceivesUpdates() const override { return false; }

private:
    UpgradeController* _upgrades = nullptr;
    Engine::Tween _scale;
    Engine::RectTransform* _rect = nullptr;
};

} // namespace Plushko
