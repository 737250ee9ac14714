#pragma once
// The idle screen between dives: balance, upgrades, the collection button and its badge, the hint.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "ui/UIGroup.h"

namespace Engine {
class Button;
class Canvas;
class CanvasGroup;
class GraphicRaycaster;
class RectTransform;
class Text;
} // namespace Engine

namespace VelvetineCore {
class CrossPromo;
} // namespace VelvetineCore

namespace Plushko {

class BindingLong;
class RateMe;
class UpgradeCard;

class MainUI : public UIGroup {
public:
    static constexpr const char* NewToysKey = "new_toys";
    static constexpr const char* TrophyTutorialKey = "trophy_tutorial";

    // Set by the scene builder.
    Engine::CanvasGroup* _mainGroup = nullptr;
    VelvetineCore::CrossPromo* _crossPromo = nullptr;
    Engine::RectTransform* _topLayer = nullptr;
    Engine::GameObject* _tutorialBackground = nullptr;
    Engine::RectTransform* _tutorialArrow = nullptr;
    Engine::GameObject* _alert = nullptr;
    RateMe* _rateMe = nullptr;
    Engine::Button* _toysButton = nullptr;
    Engine::Text* _moneyText = nullptr;
    Engine::Text* _tutorialText = nullptr;
    // The hint and its hand beside the idle claw; hidden while the collection tutorial points.
    Engine::CanvasGroup* _clawHint = nullptr;
    // The upgrade cards: depth, toy count, offline, in this order.
    std::vector<UpgradeCard*> _upgradeCards;
    float _iphonexTopLayerOffset = -50;

    ShowGroupEvent& ShowGroup() override { return _showGroup; }
    void Show() override;
    void Hide() override;
    void Reset() override;
    void Initialize() override;

    void EnableNewToyAlert(bool enable);
    void ShowRate(bool show);
    void TryShowTutorial();

    void OnDestroy() override;

private:
    void OnMoneyUpdate(int64_t value);

    Engine::Weak<Engine::Canvas> _toysButtonCanvas;
    Engine::Weak<Engine::GraphicRaycaster> _toysButtonRaycaster;
    Engine::Tween _hide;
    Engine::Tween _moneyPunch;
    Engine::Tween _arrowPulse;
    std::weak_ptr<BindingLong> _money;
    Engine::EventToken _moneyToken = 0;
    ShowGroupEvent _showGroup;
};

} // namespace Plushko
