#pragma once
// Plays the click sound when the button on its object is clicked.
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Engine {
class Button;
}

namespace Velvetine::Audio {

class ButtonClickSound : public Engine::Component {
public:
    static constexpr const char* ClickSound = "button_click";

    // Plays the click; can also be bound to any other interface event.
    void Play();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Hook();
    Engine::Weak<Engine::Button> _button;
    Engine::EventToken _token = 0;
};

} // namespace Velvetine::Audio
