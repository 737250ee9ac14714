#pragma once
// A scroll view: dragging moves its content inside the viewport; released, the content glides on
// and slows down (inertia), and past an edge it springs back (elastic) or stops at it (clamped).
// Scrolling can be switched off per axis, as a tutorial that pins the list does. Runs on real time,
// so it keeps working while the game's time scale is 0.
#include <algorithm>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

class RectTransform;

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component, public PointerHandler {
public:
    void SetContent(RectTransform* content);
    RectTransform* Content() const { return _content.Get(); }
    // The visible window; the scroll view's own rect when none is set.
    void SetViewport(RectTransform* viewport);
    RectTransform* Viewport() const;

    void SetVertical(bool vertical);
    bool Vertical() const { return _vertical; }
    void SetHorizontal(bool horizontal);
    bool Horizontal() const { return _horizontal; }

    void SetMovementType(MovementType type) { _movementType = type; }
    MovementType GetMovementType() const { return _movementType; }
    // Seconds the elastic spring takes to settle back (roughly).
    void SetElasticity(float seconds) { _elasticity = std::max(0.001f, seconds); }
    void SetInertia(bool inertia) { _inertia = inertia; }
    bool Inertia() const { return _inertia; }
    // Share of the velocity kept after one second.
    void SetDecelerationRate(float rate) { _decelerationRate = Mathf::Clamp01(rate); }

    // Content units per second.
    Vector2 Velocity() const { return _velocity; }
    void SetVelocity(Vector2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = {}; }
    bool IsDragging() const { return _dragging; }

    // 0 with the content's bottom edge at the viewport's bottom, 1 with the top edges together.
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    float HorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);

    // Raised with the normalised position whenever the content moves.
    Event<Vector2>& OnValueChanged() { return _onValueChanged; }

    bool WantsDrag() const override { return true; }
    void OnPotentialDrag(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Bounds {
        Vector2 min, max;
        Vector2 Size() const { return max - min; }
    };
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    Vector2 ContentPosition() const;
    Vector2 LocalPointer(Vector2 screen) const;
    // How far the content must move (in content units) to sit within the view after a move of `delta`.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 position);
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float value, int axis);
    void RaiseValueChanged();
    bool Scrolls(int axis) const { return axis == 0 ? _horizontal : _vertical; }

    Weak<RectTransform> _content;
    Weak<RectTransform> _viewport;
    bool _vertical = true;
    bool _horizontal = false;
    MovementType _movementType = MovementType::Elastic;
    float _elasticity = 0.1f;
    bool _inertia = true;
    float _decelerationRate = 0.135f;

    bool _dragging = false;
    Vector2 _pointerStart;
    Vector2 _contentStart;
    Vector2 _velocity;
    Vector2 _previousPosition;
    bool _hasPrevious = false;
    Event<Vector2> _onValueChanged;
};

} // namespace Engine
