#pragma once
// Behaviours for everything that starts a rewarded video: usable only while a video can really be
// shown, pulsing (and optionally shining) while it can.
#include "economy/GameServices.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Button;
class Image;
} // namespace Engine

namespace Plushko {

class RewardButton : public Engine::Component {
public:
    static constexpr float PulseTime = 0.25f;

    // Set by the scene builder.
    float _scaleCoef = 0.5f;
    bool _enableScale = true;
    bool _enableShine = false;

    void Refresh();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool ReceivesUpdates() const override { return false; }

private:
    Engine::Button* _rvButton = nullptr;
    Engine::Vector3 _startScale{1, 1, 1};
    Engine::Tween _buttonScale;
    GameServices::Subscription _availability;
    GameServices::Subscription _internet;
};

class RewardImage : public Engine::Component {
public:
    // Set by the scene builder.
    float _scaleCoef = 0.5f;
    bool _enableScale = true;
    bool _enableShine = false;
    bool _raycastControll = false;

    void Refresh();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool ReceivesUpdates() const override { return false; }

private:
    Engine::Image* _rvImage = nullptr;
    Engine::Vector3 _startScale{1, 1, 1};
    Engine::Tween _imageScale;
    GameServices::Subscription _availability;
    GameServices::Subscription _internet;
};

} // namespace Plushko
