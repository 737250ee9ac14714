/*
 * Moves a content rect behind a viewport by dragging, gliding and springing back at the edges.
 * Pointer events set the content position directly while a drag lasts; LateUpdate measures the
 * drag's velocity and, once it ends, uses that velocity to glide or to return the content. Both
 * rely on CalculateOffset, which gives the correction that closes a gap between content and view.
 * Bounds, pointer and anchored position are all handled in the space of the content's parent, so
 * their differences can be added to one another.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {
float& At(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// How far the content follows a finger pulling it past an edge: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    float sign = overStretching < 0 ? -1.f : 1.f;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

// A critically damped spring towards `target`; `velocity` carries over between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps the division below finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0) == (output > target)) {
        output = target;
        // Without this the leftover speed would carry the value past the target on the next call.
        velocity = 0;
    }
    return output;
}
// The box round a rect's corners in `space` (the content's parent; none: canvas space).
void CornerBounds(const RectTransform& rect, Transform* space, Vector2& min, Vector2& max) {
    Vector2 corners[4];
    rect.GetCanvasCorners(corners);
    for (int i = 0; i < 4; ++i) {
        Vector2 p = space ? space->InverseTransformPoint(corners[i]).XY() : corners[i];
        min = i == 0 ? p : Vector2{std::min(min.x, p.x), std::min(min.y, p.y)};
        max = i == 0 ? p : Vector2{std::max(max.x, p.x), std::max(max.y, p.y)};
    }
}
} // namespace

void ScrollRect::Awake() {
    RectTransform::Of(GetGameObject());
}

void ScrollRect::SetContent(RectTransform* content) {
    _content = content;
    // The next velocity sample would otherwise measure the jump from the old content's position to
    // the new one's.
    _hasPrevious = false;
}

void ScrollRect::SetViewport(RectTransform* viewport) {
    _viewport = viewport;
}

// Falls back to this object's own rect when no viewport is set or the one set is gone.
RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = _viewport.Get()) return v;
    return GetGameObject() ? RectTransform::Of(GetGameObject()) : nullptr;
}

void ScrollRect::SetVertical(bool vertical) {
    _vertical = vertical;
    if (!vertical) _velocity.y = 0;
}

void ScrollRect::SetHorizontal(bool horizontal) {
    _horizontal = horizontal;
    if (!horizontal) _velocity.x = 0;
}

// Must use the same space as CornerBounds, the content's parent or else canvas space, so that a
// finger's movement equals the content's movement under any scale above it.
Vector2 ScrollRect::LocalPointer(Vector2 screen) const {
    Vector2 canvas = Canvas::ScreenToCanvas(screen);
    RectTransform* content = _content.Get();
    Transform* space = content ? content->GetTransform()->Parent() : nullptr;
    return space ? space->InverseTransformPoint(canvas).XY() : canvas;
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    RectTransform* content = _content.Get();
    RectTransform* viewport = Viewport();
    Bounds b;
    if (!content || !viewport) return b;
    Transform* space = content->GetTransform()->Parent();
    CornerBounds(*viewport, space, b.min, b.max);
    return b;
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* content = _content.Get();
    Bounds b;
    if (!content) return b;
    Transform* space = content->GetTransform()->Parent();
    CornerBounds(*content, space, b.min, b.max);
    // Content smaller than the view is treated as view-sized, keeping its pivot's place.
    Bounds view = ViewBounds();
    Vector2 pivot = content->Pivot();
    for (int a = 0; a < 2; ++a) {
        // For a view 500 high and content 300 high the excess is 200. Pivot y 1 puts all of it
        // below, so the content's top edge is what lines up with the view; pivot 0.5 puts 100 on
        // each side.
        float excess = At(view.Size(), a) - At(b.Size(), a);
        if (excess > 0) {
            At(b.min, a) -= excess * At(pivot, a);
            At(b.max, a) += excess * (1 - At(pivot, a));
        }
    }
    return b;
}

Vector2 ScrollRect::ContentPosition() const {
    RectTransform* content = _content.Get();
    return content ? content->AnchoredPosition() : Vector2{};
}

// Answers the move that would bring the content back if it were first shifted by `delta`; zero
// means no gap. With a view starting at 0 and content starting at 20, the x offset is -20. As
// ContentBounds is at least view-sized, a gap can open at one end of an axis but not at both, and
// the small tolerance hides rounding noise.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (_movementType == MovementType::Unrestricted || !_content) return offset;
    Bounds view = ViewBounds();
    Bounds content = ContentBounds();
    content.min += delta;
    content.max += delta;
    if (_horizontal) {
        float minOffset = view.min.x - content.min.x;
        float maxOffset = view.max.x - content.max.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (_vertical) {
        float maxOffset = view.max.y - content.max.y;
        float minOffset = view.min.y - content.min.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* content = _content.Get();
    if (!content) return;
    Vector2 current = content->AnchoredPosition();
    // A locked axis keeps its current value, so callers may pass a position that moves on both.
    if (!_horizontal) position.x = current.x;
    if (!_vertical) position.y = current.y;
    // Listeners hear of real changes only, not of every frame of a drag held still.
    if (position == current) return;
    content->SetAnchoredPosition(position);
    RaiseValueChanged();
}

void ScrollRect::RaiseValueChanged() {
    if (_onValueChanged.HasSubscribers())
        InvokeGuarded(_onValueChanged, "ScrollRect " + Name(),
                      Vector2{HorizontalNormalizedPosition(), VerticalNormalizedPosition()});
}

void ScrollRect::OnPotentialDrag(const PointerEventData&) {
    _velocity = {};
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
    if (!_content || (!_vertical && !_horizontal) || !IsActiveAndEnabled()) return;
    _dragging = true;
    // From where the finger went down, so the list stays under it across the drag threshold.
    _pointerStart = LocalPointer(data.pressPosition);
    // Drags are computed from this fixed start rather than by adding up deltas, so rounding does
    // not build up and the content returns exactly when the finger does.
    _contentStart = ContentPosition();
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    // A drag that OnBeginDrag refused, or that OnDisable ended, is ignored for the rest of the
    // gesture.
    if (!_dragging || !_content) return;
    if (!_vertical && !_horizontal) return;
    Vector2 position = _contentStart + (LocalPointer(data.position) - _pointerStart);
    Vector2 offset = CalculateOffset(position - ContentPosition());
    // Puts the content at the edge first; the elastic case then lets part of the pull back in.
    // Pulled 100 past the edge of a 1000 view, the offset is -100 and RubberDelta about -52, so
    // the content ends about 52 past it. Clamped movement stays at the edge.
    position += offset;
    if (_movementType == MovementType::Elastic) {
        Vector2 viewSize = ViewBounds().Size();
        for (int a = 0; a < 2; ++a)
            if (At(offset, a) != 0) At(position, a) -= RubberDelta(At(offset, a), At(viewSize, a));
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    _dragging = false;
}

void ScrollRect::OnDisable() {
    // The drag's end may arrive after the component is disabled, or not at all, so the state is
    // cleared here and enabling it again starts at rest.
    _dragging = false;
    _velocity = {};
    _hasPrevious = false;
}

void ScrollRect::LateUpdate() {
    if (!_content) return;
    float dt = Time::UnscaledDeltaTime();
    // The velocity sample divides by dt, and a frame without time moves nothing.
    if (dt <= 0) return;
    Vector2 offset = CalculateOffset({});
    if (!_dragging && (offset != Vector2{} || _velocity != Vector2{})) {
        Vector2 position = ContentPosition();
        for (int a = 0; a < 2; ++a) {
            float& v = At(_velocity, a);
            if (!Scrolls(a)) {
                v = 0;
                continue;
            }
            // The spring works even with inertia off, and starts from the glide's velocity, so
            // content flung past an edge slows down and returns in one motion.
            if (_movementType == MovementType::Elastic && At(offset, a) != 0) {
                float p = At(position, a);
                At(position, a) = SmoothDamp(p, p + At(offset, a), v, _elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (_inertia) {
                // The rate is the share of speed kept per second, which makes the glide
                // independent of frame rate: at 0.25, half the speed is left after 0.5 seconds.
                v *= std::pow(_decelerationRate, dt);
                // Ends the exponential decay, which would otherwise creep on with tiny moves and
                // change events.
                if (std::fabs(v) < 1) v = 0;
                At(position, a) += v * dt;
            } else {
                v = 0;
            }
        }
        if (_movementType == MovementType::Clamped) {
            // Checks the position after this frame's glide, as the offset taken at the top knows
            // nothing of it. An axis that hit the edge loses its velocity.
            Vector2 clampOffset = CalculateOffset(position - ContentPosition());
            position += clampOffset;
            if (clampOffset.x != 0) _velocity.x = 0;
            if (clampOffset.y != 0) _velocity.y = 0;
        }
        SetContentPosition(position);
    }
    if (_dragging && _inertia && _hasPrevious) {
        Vector2 fresh = (ContentPosition() - _previousPosition) / dt;
        // Blends in a share of the newest speed, 20% at a dt of 0.02, so that one uneven frame
        // before the release does not decide the fling. From 0.1 seconds on, the new sample
        // replaces the old value.
        _velocity = Vector2::Lerp(_velocity, fresh, std::min(1.f, dt * 10));
    }
    // Recorded after the moves above, so the next sample covers just what the drag changes in
    // between.
    _previousPosition = ContentPosition();
    _hasPrevious = true;
}

// 0 means the lower or left edges meet, 1 the upper or right ones. With content 800 and a view of
// 500, 300 is hidden; content starting 150 below the view gives 0.5. When nothing is hidden there
// is no range to divide by, so the answer is 0 or 1.
float ScrollRect::NormalizedPosition(int axis) const {
    if (!_content) return 0;
    Bounds view = ViewBounds();
    Bounds content = ContentBounds();
    float hidden = At(content.Size(), axis) - At(view.Size(), axis);
    if (hidden <= 0) return At(view.min, axis) > At(content.min, axis) ? 1.f : 0.f;
    return (At(view.min, axis) - At(content.min, axis)) / hidden;
}

// Solves NormalizedPosition for the content's lower edge: with 300 hidden, a value of 0.5 puts it
// 150 below the view's. The value is not clamped, and the axis is moved even when scrolling along
// it is turned off.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* content = _content.Get();
    if (!content) return;
    Bounds view = ViewBounds();
    Bounds bounds = ContentBounds();
    float hidden = At(bounds.Size(), axis) - At(view.Size(), axis);
    float wantedMin = At(view.min, axis) - value * hidden;
    Vector2 position = content->AnchoredPosition();
    float delta = wantedMin - At(bounds.min, axis);
    if (std::fabs(delta) < 0.001f) return;
    At(position, axis) += delta;
    content->SetAnchoredPosition(position);
    // A glide still running would carry the content away from the position just set.
    At(_velocity, axis) = 0;
    RaiseValueChanged();
}

float ScrollRect::VerticalNormalizedPosition() const {
    return NormalizedPosition(1);
}
void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalizedPosition(value, 1);
}
float ScrollRect::HorizontalNormalizedPosition() const {
    return NormalizedPosition(0);
}
void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalizedPosition(value, 0);
}

} // namespace Engine
