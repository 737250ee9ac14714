#pragma once
// The first-dive overlay: freezes the game until the player closes it, then the climb goes on.
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Button;
class CanvasGroup;
} // namespace Engine

namespace Plushko {

class Claw;

class TutorialUI : public Engine::Component {
public:
    // Set by the scene builder.
    Engine::CanvasGroup* _tutorialGroup = nullptr;
    Engine::Button* _exitButton = nullptr;

    void SetClaw(Claw* claw) { _claw = claw; }
    void Init();
    void Show();
    void Hide();

    bool ReceivesUpdates() const override { return false; }

private:
    Claw* _claw = nullptr;
    Engine::Tween _fade;
};

} // namespace Plushko
