#pragma once
// Behaviours for everything that starts a rewarded video: usable only while a video can really be
// shown, pulsing (and optionally shining) while it can. `RewardButton` sits on a button,
// `RewardImage` on a picture; they share everything but what "usable" does to their widget.
#include "economy/GameServices.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Button;
class Image;
} // namespace Engine

namespace Plushko {

class RewardWidget : public Engine::Component {
public:
    static constexpr float PulseTime = 0.25f;

    // Set by the scene builder.
    float _scaleCoef = 0.5f;
    bool _enableScale = true;
    bool _enableShine = false;

    // Reads the availability again and shows it.
    void Refresh();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool ReceivesUpdates() const override { return false; }

protected:
    virtual void TakeWidget() = 0;
    // Shows the availability on the widget, calling Pulse where the pulse belongs.
    virtual void Apply(bool available) = 0;
    // Starts the pulse while a video can be shown (and the widget is enabled), or stops it.
    void Pulse(bool available);

private:
    Engine::Vector3 _startScale{1, 1, 1};
    Engine::Tween _scale;
    GameServices::Subscription _availability;
    GameServices::Subscription _internet;
};

class RewardButton : public RewardWidget {
protected:
    void TakeWidget() override;
    void Apply(bool available) override;

private:
    Engine::Button* _rvButton = nullptr;
};

class RewardImage : public RewardWidget {
public:
    // Set by the scene builder.
    bool _raycastControll = false;

protected:
    void TakeWidget() override;
    void Apply(bool available) override;

private:
    Engine::Image* _rvImage = nullptr;
};

} // namespace Plushko
