#pragma once
// The base of widgets the player presses (buttons, toggles, input fields): whether it can be used,
// and its look while pressed or disabled, a tint on its target graphic and/or a shrink drawn about
// its pivot. The look is applied at draw time only; it never writes the Transform, so it does not
// fight tweens on the widget's scale.
#include <memory>

#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiComponent.h"

namespace Engine {

class Graphic;
class Sprite;

enum class SelectionTransition { None, ColorTint, Scale, ColorTintAndScale };

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
};

class Selectable : public UiComponent, public PointerHandler {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Interactable, enabled on an active object, and allowed by every canvas group above.
    bool IsInteractable() const;

    void SetTransition(SelectionTransition transition) { _transition = transition; }
    SelectionTransition Transition() const { return _transition; }
    void SetColors(const ColorBlock& colors) { _colors = colors; }
    const ColorBlock& Colors() const { return _colors; }
    // Drawn size while pressed, relative to the resting size (the Scale transitions).
    void SetPressedScale(float scale) { _pressedScale = scale; }
    float PressedScale() const { return _pressedScale; }

    // The graphic that takes the tint; by default the first graphic on the same object.
    void SetTargetGraphic(Graphic* graphic);
    Graphic* TargetGraphic() const;

    // A picture the target image shows in place of its own while the widget cannot be used, so a
    // greyed button stays opaque; null (the default) leaves the tint alone to show it.
    void SetDisabledSprite(std::shared_ptr<Sprite> sprite) { _disabledSprite = std::move(sprite); }

    // Held down by the pointer, which is still over it.
    bool IsPressed() const { return _pointerDown && _pointerInside; }

    // Called by the UI while it draws: sets the target's tint; answers the draw scale. The pressed
    // size is reached in PressTime and left with a small overshoot over ReleaseTime (real time).
    float ApplyVisualState(bool groupsAllow);
    static constexpr float PressTime = 0.06f;
    static constexpr float ReleaseTime = 0.12f;

    bool WantsPress() const override { return true; }
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerInside(bool inside) override;

    void Awake() override;
    void OnDisable() override;
    UiKind Kind() const override { return UiKind::Selectable; }

private:
    bool _interactable = true;
    SelectionTransition _transition = SelectionTransition::ColorTint;
    ColorBlock _colors;
    float _pressedScale = 0.95f;
    Weak<Graphic> _targetGraphic;
    std::shared_ptr<Sprite> _disabledSprite;
    std::shared_ptr<Sprite> _enabledSprite; // the image's own picture while the disabled one shows
    bool _showingDisabled = false;
    // The press's motion: what it showed last, and since when it heads for its present target.
    bool _shownPressed = false;
    float _shownScale = 1;
    float _fromScale = 1;
    double _since = 0;
    bool _targetSet = false;
    bool _pointerDown = false;
    bool _pointerInside = false;
};

} // namespace Engine
