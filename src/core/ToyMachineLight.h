/*
 * Declares a component that flashes two lists of side lights in pairs, triggers the top lights and
 * moves a bar between two heights. Set the bar before Init, which records its height.
 */
#pragma once
// The machine's chasing lights and its top bar, which lowers while a dive is on.
#include <vector>

#include "economy/GameParts.h"
#include "engine/core/Object.h"

namespace Engine {
class Animator;
}

namespace Plushko {

class ToyMachineLight : public Engine::Component {
public:
    static constexpr const char* LightTrigger = "light";
    // Taken off the resting height: a bar resting at 4 goes down to 2.5.
    static constexpr float BarDrop = 1.5f;

    void SetLights(std::vector<Engine::GameObject*> left, std::vector<Engine::GameObject*> right) {
        _leftLights = std::move(left);
        _rightLights = std::move(right);
    }
    void SetTopBar(Engine::Transform* bar) { _topBar = bar; }
    void SetTopLights(Engine::Animator* animator) { _topLights = animator; }
    // Stays 0 until Init has read the bar.
    float RestingY() const { return _yPos; }

    void Wire(const GameParts& parts);
    void Init();
    void ShowBar();
    void HideBar();
    void Start() override;

private:
    GameScreens* _screens = nullptr;
    Engine::Coroutine LightChase();

    std::vector<Engine::GameObject*> _leftLights;
    std::vector<Engine::GameObject*> _rightLights;
    Engine::Transform* _topBar = nullptr;
    Engine::Animator* _topLights = nullptr;
    // The pair LightChase lit last, still set after it goes dark.
    Engine::GameObject* _exLeft = nullptr;
    Engine::GameObject* _exRight = nullptr;
    float _yPos = 0;
};

} // namespace Plushko
