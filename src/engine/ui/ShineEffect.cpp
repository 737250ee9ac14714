/*
 * Runs a looping tween that slides a band across its parent, each completed sweep starting the
 * next. Play sets a flag that outlives disabling, so OnEnable can resume what OnDisable killed,
 * while Stop clears it.
 */
#include "engine/ui/ShineEffect.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
RectTransform* BandRect(Image* band) {
    return band ? band->GetRectTransform() : nullptr;
}
// Distance from the centre to each end of the sweep: a parent 200 wide and a band 40 wide give
// 140, so x runs from -140 to 140.
float Travel(Image* band) {
    auto* rect = BandRect(band);
    auto* parent = rect ? rect->ParentRect() : nullptr;
    float width = parent ? parent->Size().x : 300.f;
    return width * 0.5f + rect->Size().x;
}
} // namespace

void ShineEffect::Play() {
    _playing = true;
    Sweep();
}

void ShineEffect::Sweep() {
    // Killing first keeps a repeated Play from running two loops on one band.
    _sweep.Kill();
    if (!_band || !_playing || !IsActiveAndEnabled()) return;
    // The tween waits out its delay first, so the band has to be parked at the start before it is
    // shown.
    ResetToStart();
    _band->GetGameObject()->SetActive(true);
    auto* rect = BandRect(_band);
    const float travel = Travel(_band);
    _sweep = Tweens::Float(-travel, travel, SweepTime, [rect](float x) { rect->SetAnchoredPositionX(x); })
                 .SetEase(Ease::InOutSine)
                 .SetDelay(Pause)
                 .SetLink(_band->GetGameObject())
                 .OnComplete([this] { Sweep(); });
}

void ShineEffect::Stop() {
    _playing = false;
    _sweep.Kill();
    if (_band) _band->GetGameObject()->SetActive(false);
}

void ShineEffect::ResetToStart() {
    if (!_band) return;
    BandRect(_band)->SetAnchoredPositionX(-Travel(_band));
}

// Hiding the widget pauses the glint; it sweeps again when the widget comes back.
void ShineEffect::OnDisable() {
    _sweep.Kill();
}

void ShineEffect::OnEnable() {
    if (_playing) Sweep();
}

} // namespace Engine
