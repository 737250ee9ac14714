#pragma once
// The base of everything the UI draws (images, raw images, text): a colour, whether it takes pointer
// hits, and the draw commands it appends each frame.
#include "engine/render/DrawList.h"
#include "engine/ui/UiComponent.h"

namespace Engine {

class Canvas;
class RectTransform;

// A uniform scale about a point applied at draw time only (a pressed button's shrink): p -> p*k + b.
struct UiVisualScale {
    float k = 1;
    Vector2 b;
    Vector2 Apply(Vector2 p) const { return p * k + b; }
    // This scale after a scale by `factor` about `pivot` (canvas units).
    UiVisualScale ScaledAbout(Vector2 pivot, float factor) const {
        return {k * factor, pivot * (k * (1 - factor)) + b};
    }
};

// Where and how a graphic draws this frame, as the UI walk found it.
struct UiDrawContext {
    DrawList* list = nullptr;
    Color tint = Color::White(); // canvas-group alpha folded in
    UiMatrix matrix;             // the graphic's local space to canvas space
    Rect rect;                   // the graphic's rect in its local space
    UiVisualScale visual;
    float screenScale = 1; // screen pixels per canvas unit
    Vector2 screenOrigin;  // screen point of the canvas origin
    int layer = DrawLayer::Overlay;
    int order = 0;
    bool clip = false;
    Rect clipScreen; // screen pixels

    Vector2 ToScreen(Vector2 local) const {
        return screenOrigin + visual.Apply(matrix.Apply(local)) * screenScale;
    }
    // The quad covering `local` (a rect in the graphic's local space) in screen pixels.
    DrawCommand Quad(const Rect& local) const;
    // Stamps layer, order and clip, then appends.
    void Submit(DrawCommand&& command) const;
};

class Graphic : public UiComponent {
public:
    Color GetColor() const { return _color; }
    virtual void SetColor(Color color) { _color = color; }
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    // Added when missing, so a graphic is always laid out.
    RectTransform* GetRectTransform() const;
    // The nearest canvas at or above this object; null when the graphic is on no canvas.
    Canvas* GetCanvas() const;

    // The multiplier a selectable puts on its target for pressed and disabled looks.
    Color TransitionTint() const { return _transitionTint; }
    void SetTransitionTint(Color tint) { _transitionTint = tint; }

    // Hit test of a point in the graphic's local space against its rect there.
    virtual bool ContainsLocalPoint(Vector2 local, const Rect& rect) const { return rect.Contains(local); }
    virtual void Populate(const UiDrawContext& context) = 0;
    // Own colour, transition tint and the context's tint (group alpha) together.
    Color DrawColor(const UiDrawContext& context) const { return _color * _transitionTint * context.tint; }

    void Awake() override;
    UiKind Kind() const override { return UiKind::Graphic; }

protected:
    Color _color = Color::White();
    Color _transitionTint = Color::White();
    bool _raycastTarget = true;
};

} // namespace Engine
