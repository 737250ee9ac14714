#pragma once
// The screen during a dive: toys still to catch; at the top, confetti and tap-to-speed-up.
#include "engine/tween/Tween.h"
#include "ui/UIGroup.h"

namespace Engine {
class CanvasGroup;
class Text;
} // namespace Engine

namespace Plushko {

class ToyController;
class UiConfetti;

class ScoreUI : public UIGroup {
public:
    static constexpr float SpeedUpFactor = 4;

    // Set by the scene builder.
    Engine::CanvasGroup* _scoreGroup = nullptr;
    Engine::Text* _toysLeftCount = nullptr;
    Engine::GameObject* _tapToSpeedUp = nullptr;
    UiConfetti* _confetti = nullptr;

    Engine::GameObject* TapToSpeedUp() const { return _tapToSpeedUp; }
    void SetTapToSpeedUp(Engine::GameObject* button) { _tapToSpeedUp = button; }
    UiConfetti* Confetti() const { return _confetti; }
    void SetConfetti(UiConfetti* confetti) { _confetti = confetti; }

    ShowGroupEvent& ShowGroup() override { return _showGroup; }
    void Show() override;
    void Hide() override;
    void Reset() override;
    void Initialize() override;

    void OnToysUpdate(int value);
    void SpeedUpAnim();
    void EnableCollectingStage();
    void DisableCollectingStage();

private:
    ToyController* Toys() const;

    Engine::Tween _hide;
    ShowGroupEvent _showGroup;
};

} // namespace Plushko
