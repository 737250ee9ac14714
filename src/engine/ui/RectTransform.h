#pragma once
// The rectangle of a UI object, laid out from its parent's rectangle: anchors (normalised points of
// the parent rectangle), a pivot (normalised point of its own), the anchored position (pivot relative
// to the anchors' reference point) and the size delta (size beyond the anchors' span). Units are
// canvas units (the 1080x1920 reference). It drives the object's Transform local position, so parent
// transforms, local scale and rotation apply as for any object; moving the Transform (a tween, a
// re-parent) moves the anchored position by the same amount.
#include <string>

#include "engine/ui/UiComponent.h"

namespace Engine {

class Scene;

class RectTransform final : public UiComponent {
public:
    // The rect transform of `object`, added when it has none.
    static RectTransform* Of(GameObject* object);

    Vector2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 anchor);
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 anchor);
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 pivot);
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    void SetAnchoredPositionX(float x);
    void SetAnchoredPositionY(float y);
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 sizeDelta);

    // Edges relative to the anchors: offsetMin is the bottom-left corner's offset from the lower-left
    // anchor, offsetMax the top-right corner's from the upper-right one (margins of a stretched rect).
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsets(Vector2 offsetMin, Vector2 offsetMax);
    // Fills the parent with the given margins (left/bottom in `min`, right/top in `max`).
    void Stretch(Vector2 marginMin = {}, Vector2 marginMax = {});
    // Sets the size delta so the rect ends up this size under the current anchors.
    void SetSize(Vector2 size);

    // Size in canvas units, and the rect in local space (its pivot at the origin).
    Vector2 Size() const;
    Rect GetRect() const;
    // Corners in canvas space, counter-clockwise from the bottom left: BL, BR, TR, TL.
    void GetCanvasCorners(Vector2 corners[4]) const;
    // Axis-aligned bounds of the corners in canvas space, and in screen pixels.
    Rect CanvasRect() const;
    Rect ScreenRect() const;
    // Whether a canvas point lies inside the rect (rotation and scale of the hierarchy included).
    bool ContainsCanvasPoint(Vector2 canvasPoint) const;
    bool ContainsScreenPoint(Vector2 screen) const;
    // A normalised point of the rect ((0.5, 0.5) is the centre) in screen pixels.
    Vector2 ScreenPoint(Vector2 normalized = {0.5f, 0.5f}) const;

    RectTransform* ParentRect() const;
    // Writes the Transform's local position from the layout; `recursive` does the whole subtree
    // (active objects only), as a parent's size or pivot change moves children.
    void ApplyLayout(bool recursive = false);
    // The UI walk's step: lays this rect out in a parent rect it already knows (not a root canvas)
    // and answers the rect in local space.
    Rect LayoutIn(const Rect& parentRect);
    // SetAnchoredPosition for a caller that already knows the parent's local rect (a pool of pieces
    // moving inside one rect): no walk up to the canvas.
    void SetAnchoredPositionIn(Vector2 position, const Rect& parentRect);

    UiKind Kind() const override { return UiKind::Rect; }

private:
    bool DrivenByRootCanvas() const;
    Vector2 EffectivePivot() const;
    Rect ParentLocalRect() const;
    Vector2 SizeIn(const Rect& parentRect) const;
    Vector2 ComputedLocalPosition() const;
    Vector2 ComputedLocalPosition(const Rect& parentRect) const;
    // Folds an outside change of the Transform's local position into the anchored position.
    void PullTransform() const;
    void Bind() const;

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100, 100};
    mutable Vector2 _anchoredPosition;
    mutable Vector2 _written; // the local position we wrote last
    mutable bool _bound = false;
};

// A new object with a rect transform, under `parent` (keeping its anchored position at 0).
GameObject* CreateUiObject(Scene& scene, std::string name, Transform* parent = nullptr);

} // namespace Engine
