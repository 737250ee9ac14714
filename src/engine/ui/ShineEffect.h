#pragma once
// A glint that sweeps over a widget again and again while it plays: a soft light band that runs
// from the left edge to the right one, clipped to the widget by a mask.
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace Engine {

class Image;
class RectTransform;

class ShineEffect : public Component {
public:
    static constexpr float SweepTime = 0.6f;
    static constexpr float Pause = 1.2f;

    // Set by the scene builder: the band image, a child of a masked child of the widget.
    Image* _band = nullptr;

    void Play();
    void Stop();
    // Puts the band back to where a sweep starts (out of sight at the left).
    void ResetToStart();
    bool IsPlaying() const { return _playing; }

    void OnEnable() override;
    void OnDisable() override;
    bool ReceivesUpdates() const override { return false; }

private:
    void Sweep();
    bool _playing = false;
    Tween _sweep;
};

} // namespace Engine
