/*
 * Computes a UI rect's size and local position from its parent's rect and keeps them in step with
 * the object's Transform, which other code may also move. Sizes are worked out on demand by
 * walking up the parent rects; positions are written down the tree by ApplyLayout or, one rect at
 * a time, by LayoutIn. The shared state is _written, the local position stored last: a difference
 * from it counts as an outside move and is folded into _anchoredPosition. Setters therefore bind
 * and pull before they change a field, and lay out afterwards.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

namespace Engine {
namespace {
Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
} // namespace

RectTransform* RectTransform::Of(GameObject* object) {
    if (!object) return nullptr;
    if (auto* rt = object->GetComponent<RectTransform>()) return rt;
    return object->AddComponent<RectTransform>();
}

GameObject* CreateUiObject(Scene& scene, std::string name, Transform* parent) {
    GameObject* go = scene.CreateGameObject(std::move(name), parent);
    RectTransform::Of(go)->ApplyLayout();
    return go;
}

RectTransform* RectTransform::ParentRect() const {
    Transform* t = GetTransform();
    Transform* p = t ? t->Parent() : nullptr;
    return p ? p->GetGameObject()->GetComponent<RectTransform>() : nullptr;
}

bool RectTransform::DrivenByRootCanvas() const {
    auto* canvas = GetComponent<Canvas>();
    return canvas && canvas->IsRootCanvas();
}

// A root canvas uses its centre whatever pivot is stored, to match ApplyLayout, which places it at
// half its size. At 1080 wide the position is 540 and the rect runs from -540 to 540, so it covers
// canvas x 0 to 1080.
Vector2 RectTransform::EffectivePivot() const {
    return DrivenByRootCanvas() ? Vector2{0.5f, 0.5f} : _pivot;
}

// Recurses up to the root canvas on each call. Without a parent rect the anchors' span counts as
// zero and the size delta alone remains. With anchors 0 to 1 in a 400-wide parent and a delta of
// -30, the width is 370.
Vector2 RectTransform::Size() const {
    if (DrivenByRootCanvas()) return Canvas::Size();
    RectTransform* parent = ParentRect();
    Vector2 parentSize = parent ? parent->Size() : Vector2{};
    return Mul(_anchorMax - _anchorMin, parentSize) + _sizeDelta;
}

Vector2 RectTransform::SizeIn(const Rect& parentRect) const {
    return Mul(_anchorMax - _anchorMin, Vector2{parentRect.width, parentRect.height}) + _sizeDelta;
}

Rect RectTransform::GetRect() const {
    Vector2 size = Size();
    Vector2 pivot = EffectivePivot();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::ParentLocalRect() const {
    RectTransform* parent = ParentRect();
    return parent ? parent->GetRect() : Rect{};
}

Vector2 RectTransform::ComputedLocalPosition() const {
    return ComputedLocalPosition(ParentLocalRect());
}

// The reference point lies between the two anchors, at the fraction the pivot gives. For a parent
// rect from x -200 to 200 with anchors 0.25 and 0.75, pivot 0 gives -100, pivot 0.5 gives 0 and
// pivot 1 gives 100.
Vector2 RectTransform::ComputedLocalPosition(const Rect& pr) const {
    Vector2 reference{pr.x + pr.width * (_anchorMin.x + (_anchorMax.x - _anchorMin.x) * _pivot.x),
                      pr.y + pr.height * (_anchorMin.y + (_anchorMax.y - _anchorMin.y) * _pivot.y)};
    return reference + _anchoredPosition;
}

// Runs once, until a root canvas layout clears the flag. Starting _written at the position the
// layout would give lets the pull turn the gap into anchored position: an object at x 30 whose
// layout says 0 gains 30 and stays where it is.
void RectTransform::Bind() const {
    if (_bound || !GetTransform()) return;
    _bound = true;
    // Adopt whatever local position the object had before it became a UI object.
    _written = ComputedLocalPosition();
    PullTransform();
}

void RectTransform::PullTransform() const {
    if (!_bound) return;
    Vector3 lp = GetTransform()->LocalPosition();
    // Compared with the last written value, not with a freshly computed one, so that a resized
    // parent, which changes the computed position, is not mistaken for an outside move. Depth is
    // left out, as the layout does not own z.
    if (lp.x != _written.x || lp.y != _written.y) {
        _anchoredPosition += Vector2{lp.x - _written.x, lp.y - _written.y};
        _written = {lp.x, lp.y};
    }
}

void RectTransform::ApplyLayout(bool recursive) {
    Transform* t = GetTransform();
    if (!t) return;
    if (DrivenByRootCanvas()) {
        // The root canvas's own space is canvas space: its centre sits at the middle of the canvas.
        const Vector2 size = Canvas::Size();
        Vector3 centre{size.x / 2, size.y / 2, 0};
        if (Transform* parent = t->Parent()) {
            // Under a parent the canvas is set in world terms, so that the parent's own placement
            // does not shift canvas space.
            if (t->Position() != centre) t->SetPosition(centre);
            if (t->EulerAngles().z != 0) t->SetEulerAngles({});
            Vector3 ps = parent->LossyScale();
            // Cancels the parent's scale: a parent at 2 gives a local scale of 0.5. A zero scale
            // has no inverse, so 1 is used.
            Vector3 want{ps.x != 0 ? 1 / ps.x : 1, ps.y != 0 ? 1 / ps.y : 1, 1};
            if (t->LocalScale() != want) t->SetLocalScale(want);
        } else {
            if (t->LocalPosition() != centre) t->SetLocalPosition(centre);
            if (t->LocalEulerAngles() != Vector3{}) t->SetLocalEulerAngles({});
            if (t->LocalScale() != Vector3::One()) t->SetLocalScale(Vector3::One());
        }
        // The position just written did not come from the anchors. If this stops being a root
        // canvas, the next Bind must start afresh instead of comparing with an old _written.
        _bound = false;
    } else {
        Bind();
        PullTransform();
        Vector2 target = ComputedLocalPosition();
        Vector3 lp = t->LocalPosition();
        // Keeps the z set by others and skips the write when nothing moved.
        if (lp.x != target.x || lp.y != target.y) t->SetLocalPosition({target.x, target.y, lp.z});
        _written = target;
    }
    if (!recursive) return;
    for (Transform* child : t->Children()) {
        GameObject* go = child->GetGameObject();
        // Skipped children keep their old positions until a later layout reaches them.
        if (!go->ActiveSelf() || go->IsPendingDestroy()) continue;
        if (auto* rt = go->GetComponent<RectTransform>()) {
            rt->ApplyLayout(true);
        } else {
            // A plain transform in between: its own children still lay out (against an empty rect).
            for (Transform* grandChild : child->Children())
                if (auto* grt = grandChild->GetGameObject()->GetComponent<RectTransform>())
                    grt->ApplyLayout(true);
        }
    }
}

// Gives the same result as ApplyLayout for a rect below the root, but without the walk up for the
// parent's size. It does not descend: the returned rect is what the caller passes on as parentRect
// for the children.
Rect RectTransform::LayoutIn(const Rect& parentRect) {
    Transform* t = GetTransform();
    Bind();
    PullTransform();
    Vector2 target = ComputedLocalPosition(parentRect);
    Vector3 lp = t->LocalPosition();
    if (lp.x != target.x || lp.y != target.y) t->SetLocalPosition({target.x, target.y, lp.z});
    _written = target;
    Vector2 size = SizeIn(parentRect);
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchoredPosition() const {
    Bind();
    PullTransform();
    return _anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    Bind();
    PullTransform();
    // The pull has to come first. Otherwise an outside move still pending would be found by the
    // layout below and added on top of the new position.
    _anchoredPosition = position;
    // Not recursive: children are placed against this rect's local space, which a move leaves
    // unchanged.
    ApplyLayout();
}
void RectTransform::SetAnchoredPositionIn(Vector2 position, const Rect& parentRect) {
    Bind();
    PullTransform();
    _anchoredPosition = position;
    LayoutIn(parentRect);
}
void RectTransform::SetAnchoredPositionX(float x) {
    SetAnchoredPosition({x, AnchoredPosition().y});
}
void RectTransform::SetAnchoredPositionY(float y) {
    SetAnchoredPosition({AnchoredPosition().x, y});
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    SetAnchors(anchor, _anchorMax);
}
void RectTransform::SetAnchorMax(Vector2 anchor) {
    SetAnchors(_anchorMin, anchor);
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    // Binding after the anchors change would compute _written from the new anchors, and the shift
    // would be taken for an outside move and cancelled.
    Bind();
    PullTransform();
    _anchorMin = min;
    _anchorMax = max;
    ApplyLayout(true);
}

void RectTransform::SetPivot(Vector2 pivot) {
    Bind();
    PullTransform();
    _pivot = pivot;
    ApplyLayout(true);
}

void RectTransform::SetSizeDelta(Vector2 sizeDelta) {
    Bind();
    PullTransform();
    _sizeDelta = sizeDelta;
    ApplyLayout(true);
}

void RectTransform::SetSize(Vector2 size) {
    RectTransform* parent = ParentRect();
    Vector2 parentSize = parent ? parent->Size() : Vector2{};
    // Subtracts what the anchors already contribute: a size of 300 under full-width anchors in a
    // 400-wide parent needs a delta of -100.
    SetSizeDelta(size - Mul(_anchorMax - _anchorMin, parentSize));
}

Vector2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - Mul(_sizeDelta, _pivot);
}
Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + Mul(_sizeDelta, Vector2::One() - _pivot);
}

void RectTransform::SetOffsets(Vector2 offsetMin, Vector2 offsetMax) {
    Bind();
    PullTransform();
    _sizeDelta = offsetMax - offsetMin;
    _anchoredPosition = offsetMin + Mul(_sizeDelta, _pivot);
    ApplyLayout(true);
}

void RectTransform::Stretch(Vector2 marginMin, Vector2 marginMax) {
    // SetOffsets pulls too, but by then the anchors have changed, so a first Bind there would use
    // the wrong ones.
    Bind();
    PullTransform();
    _anchorMin = {0, 0};
    _anchorMax = {1, 1};
    // The upper margin is negated because it points inwards. Margins 10 and 20 in a 400-wide
    // parent give a delta of -30 and, with pivot 0.5, an anchored x of -5: the rect runs from 10
    // to 380.
    SetOffsets(marginMin, -marginMax);
}

void RectTransform::GetCanvasCorners(Vector2 corners[4]) const {
    Rect r = GetRect();
    const Transform* t = GetTransform();
    Vector2 local[4] = {{r.x, r.y}, {r.XMax(), r.y}, {r.XMax(), r.YMax()}, {r.x, r.YMax()}};
    for (int i = 0; i < 4; ++i)
        corners[i] = t->TransformPoint(local[i]).XY();
}

Rect RectTransform::CanvasRect() const {
    Vector2 c[4];
    GetCanvasCorners(c);
    // Rotation or a negative scale can make any corner the lowest or highest, so all four are
    // compared.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect RectTransform::ScreenRect() const {
    return Canvas::CanvasToScreen(CanvasRect());
}

bool RectTransform::ContainsCanvasPoint(Vector2 canvasPoint) const {
    const Transform* t = GetTransform();
    Vector3 s = t->LossyScale();
    // A collapsed rect (scaled to zero, as a pop-in starts) covers nothing.
    if (s.x == 0 || s.y == 0) return false;
    Vector2 local = t->InverseTransformPoint(canvasPoint).XY();
    return GetRect().Contains(local);
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    return ContainsCanvasPoint(Canvas::ScreenToCanvas(screen));
}

Vector2 RectTransform::ScreenPoint(Vector2 normalized) const {
    Rect r = GetRect();
    Vector2 local{r.x + r.width * normalized.x, r.y + r.height * normalized.y};
    return Canvas::CanvasToScreen(GetTransform()->TransformPoint(local).XY());
}

} // namespace Engine
