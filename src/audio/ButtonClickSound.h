#pragma once
// Plays the click sound when its interface element is clicked by the pointer.
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace Velvetine::Audio {

class ButtonClickSound : public Engine::Component, public Engine::PointerHandler {
public:
    static constexpr const char* ClickSound = "button_click";

    // Plays the click; can also be bound to any other interface event.
    void Play();

    bool WantsClick() const override { return true; }
    void OnPointerClick(const Engine::PointerEventData& data) override;
    bool ReceivesUpdates() const override { return false; }
};

} // namespace Velvetine::Audio
