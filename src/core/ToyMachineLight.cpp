/*
 * Lowers the top bar for the score screen, raises it for the main one, and runs an endless chase
 * along the side lights. Wire must come before Init, which subscribes to the screens it was given.
 */
#include "core/ToyMachineLight.h"

#include <algorithm>

#include "economy/GameScreens.h"
#include "engine/render/Animator.h"
#include "engine/tween/Tween.h"

namespace Plushko {

void ToyMachineLight::Wire(const GameParts& parts) {
    _screens = parts.screens;
}

void ToyMachineLight::Init() {
    if (_topBar) _yPos = _topBar->LocalPosition().y;
    if (_screens)
        _screens->ScreenShown.Subscribe([this](GameScreens::Screen shown) {
            if (shown == GameScreens::Screen::Score) ShowBar();
            if (shown == GameScreens::Screen::Main) HideBar();
        });
}

void ToyMachineLight::ShowBar() {
    // Worked from the resting height, not the present one, so repeated calls do not add up.
    if (_topBar) Engine::Tweens::LocalMoveY(_topBar, _yPos - BarDrop, 1);
}

void ToyMachineLight::HideBar() {
    if (_topBar) Engine::Tweens::LocalMoveY(_topBar, _yPos, 0.3f);
}

void ToyMachineLight::Start() {
    StartCoroutine(LightChase());
}

Engine::Coroutine ToyMachineLight::LightChase() {
    while (true) {
        // The shorter list decides: 5 left and 4 right lights give 4 pairs, lit from index 3 down
        // to 0.
        const int count = static_cast<int>(std::min(_leftLights.size(), _rightLights.size()));
        for (int i = count - 1; i >= 0; --i) {
            _exLeft = _leftLights[static_cast<size_t>(i)];
            _exRight = _rightLights[static_cast<size_t>(i)];
            if (_exLeft) _exLeft->SetActive(true);
            if (_exRight) _exRight->SetActive(true);
            co_await Engine::WaitForSeconds(0.1);
            if (_exLeft) _exLeft->SetActive(false);
            if (_exRight) _exRight->SetActive(false);
        }
        if (_topLights) _topLights->SetTrigger(LightTrigger);
        // With no pairs, this wait alone keeps the loop from spinning.
        co_await Engine::WaitForSeconds(2);
    }
}

} // namespace Plushko
