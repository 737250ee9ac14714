/*
 * Turns the pointer's hold on a widget and its usable state into a tint, a picture and a draw
 * scale. The pointer events only set two flags; ApplyVisualState reads them when the widget is
 * drawn, so a change of state shows at the next draw. The press motion is worked out from real
 * time since the last change, and nothing is written to the Transform.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void Selectable::SetInteractable(bool interactable) {
    _interactable = interactable;
    // Forgetting the press here keeps a widget switched off while held from coming back pressed
    // when it is switched on again.
    if (!interactable) _pointerDown = _pointerInside = false;
}

bool Selectable::IsInteractable() const {
    return _interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetGameObject());
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // The old graphic gets its plain colour back now, because ApplyVisualState only tints the
    // current target.
    if (Graphic* old = _targetGraphic.Get(); old && old != graphic) old->SetTransitionTint(Color::White());
    _targetGraphic = graphic;
    _targetSet = true;
}

Graphic* Selectable::TargetGraphic() const {
    // A null that was set on purpose stays null and nothing is tinted; the search runs only while
    // no target was ever set.
    if (_targetSet) return _targetGraphic.Get();
    return GetGameObject() ? GetComponent<Graphic>() : nullptr;
}

float Selectable::ApplyVisualState(bool groupsAllow) {
    bool usable = _interactable && groupsAllow;
    bool pressed = usable && IsPressed();
    bool tint = _transition == SelectionTransition::ColorTint ||
                _transition == SelectionTransition::ColorTintAndScale;
    bool scale =
        _transition == SelectionTransition::Scale || _transition == SelectionTransition::ColorTintAndScale;
    if (Graphic* target = TargetGraphic()) {
        Color c = !usable ? _colors.disabledColor : (pressed ? _colors.pressedColor : _colors.normalColor);
        Color m = c * _colors.colorMultiplier;
        // An alpha of 0.5 with a multiplier of 3 would give 1.5, so it is held at 1.
        m.a = std::min(1.f, c.a * _colors.colorMultiplier);
        target->SetTransitionTint(tint ? m : Color::White());
        // A picture set by its owner while disabled becomes the one to give back; one set after the
        // widget came back is left alone.
        if (_disabledSprite && (!usable || _showingDisabled))
            if (auto* image = dynamic_cast<Image*>(target)) {
                if (!usable) {
                    if (image->GetSprite() != _disabledSprite) {
                        _enabledSprite = image->GetSprite();
                        image->SetSprite(_disabledSprite);
                    }
                } else if (image->GetSprite() == _disabledSprite) {
                    image->SetSprite(std::move(_enabledSprite));
                }
                if (usable) _enabledSprite.reset();
                _showingDisabled = !usable;
            }
    }
    if (!scale) return 1.f;
    const double now = Time::UnscaledTimeSinceStart();
    // Each change of direction starts from the scale last shown, so the size does not jump:
    // released when a press towards 0.95 has reached 0.975, the widget grows back from 0.975.
    if (pressed != _shownPressed) {
        _shownPressed = pressed;
        _fromScale = _shownScale;
        _since = now;
    }
    const float t = static_cast<float>(now - _since);
    if (pressed)
        _shownScale = _fromScale + (_pressedScale - _fromScale) * std::clamp(t / PressTime, 0.f, 1.f);
    else
        _shownScale =
            _fromScale + (1 - _fromScale) * Evaluate(Ease::OutBack, std::clamp(t / ReleaseTime, 0.f, 1.f));
    return _shownScale;
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    _pointerDown = true;
    _pointerInside = true;
}

void Selectable::OnPointerUp(const PointerEventData&) {
    _pointerDown = false;
    _pointerInside = false;
}

void Selectable::OnPointerInside(bool inside) {
    _pointerInside = inside;
}

void Selectable::Awake() {
    RectTransform::Of(GetGameObject());
}

void Selectable::OnDisable() {
    _pointerDown = _pointerInside = false;
    if (Graphic* target = TargetGraphic()) target->SetTransitionTint(Color::White());
}

} // namespace Engine
