#pragma once
// The first-dive overlay: freezes the game until the player closes it, then the climb goes on.
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Button;
class CanvasGroup;
} // namespace Engine

namespace Plushko {

class TutorialUI : public Engine::Component {
public:
    // Set by the scene builder.
    Engine::CanvasGroup* _tutorialGroup = nullptr;
    Engine::Button* _exitButton = nullptr;

    void Init();
    void Show();
    void Hide();

    bool ReceivesUpdates() const override { return false; }

private:
    Engine::Tween _fade;
};

} // namespace Plushko
