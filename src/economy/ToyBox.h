#pragma once
// One entry of the toy collection: closed until its first toy is collected, then new with a coin
// that pays twice its price once, then opened for good. Shows how many of its toys were collected.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Button;
class Canvas;
class GraphicRaycaster;
class Image;
class Text;
} // namespace Engine

namespace Plushko {

class FloatingMoney;

enum class ToyBoxStatus : int32_t { closed = 0, newOne = 1, opened = 2 };

class ToyBox : public Engine::Component {
public:
    static constexpr const char* ToyStatusPrefix = "toy_status";
    static constexpr const char* ToyCountPrefix = "toy_count";
    static constexpr const char* CoinCollectedKey = "coin_collected";
    static constexpr const char* UniqueCollectedPrefix = "unique_collected_";
    static constexpr const char* BonusForToySound = "bonus_for_toy";
    static constexpr const char* CollectMoneySound = "collect_money";
    static constexpr const char* ClosedText = "???";
    static constexpr float FloatingMoneyTime = 2;
    static constexpr float BurstScale = 300;
    static constexpr float BurstLifetime = 5;

    static std::string StatusKey(int id) { return ToyStatusPrefix + std::to_string(id); }
    static std::string CountKey(int id) { return ToyCountPrefix + std::to_string(id); }
    // Reward counts that are reported to analytics.
    static bool IsRewardMilestone(int count);

    // Set by the scene builder.
    int _id = 0;
    int _price = 0;
    std::string _name;
    int _count = 0;
    Engine::Button* _boxButton = nullptr;
    Engine::Image* _toyIcon = nullptr;
    Engine::Image* _toyShine = nullptr;
    Engine::GameObject* _coin = nullptr;
    Engine::Template _conffety;
    Engine::Template _floatingMoneyTemplate;
    Engine::Text* _toyName = nullptr;
    Engine::Text* _toyPrice = nullptr;
    Engine::Text* _toyCount = nullptr;

    int Id() const { return _id; }
    void SetId(int id) { _id = id; }
    int Price() const { return _price; }
    void SetPrice(int price) { _price = price; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Engine::Image* ToyIcon() const { return _toyIcon; }
    void SetToyIcon(Engine::Image* icon) { _toyIcon = icon; }
    ToyBoxStatus Status() const { return _toyBoxStatus; }

    // The tap on a new entry's coin.
    void TakeReward();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool ReceivesUpdates() const override { return false; }

private:
    void WireButton();
    void ApplyLook();
    void ChangeTutorialCount(int amount);

    ToyBoxStatus _toyBoxStatus = ToyBoxStatus::closed;
    bool _wired = false;
    Engine::Weak<FloatingMoney> _floatingMoney;
    Engine::Weak<Engine::GameObject> _spawnedConffety;
    Engine::Tween _coinScale, _shineScale, _shineFade;
    Engine::Weak<Engine::Canvas> _canvas;
    Engine::Weak<Engine::GraphicRaycaster> _graphicRaycaster;
};

} // namespace Plushko
