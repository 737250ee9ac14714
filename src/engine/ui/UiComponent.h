#pragma once
// The common base of the UI's components, so that one walk over an object's components can sort
// them by what they are with a single cast each.
#include "engine/core/Object.h"

namespace Engine {

enum class UiKind { Rect, Canvas, Group, Graphic, Selectable, Mask, Raycaster, Other };

class UiComponent : public Component {
public:
    virtual UiKind Kind() const = 0;
    bool ReceivesUpdates() const override { return false; }
};

// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty. The UI walk folds each Transform's
// position, rotation about z and scale into one of these on the way down the tree.
struct UiMatrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This map after `inner` (inner is applied first).
    UiMatrix operator*(const UiMatrix& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    // False for a collapsed map (a zero scale), which covers nothing.
    bool Invert(UiMatrix& out) const {
        float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f) return false;
        float inv = 1 / det;
        out = {d * inv, -b * inv, -c * inv, a * inv, 0, 0};
        out.tx = -(out.a * tx + out.c * ty);
        out.ty = -(out.b * tx + out.d * ty);
        return true;
    }
    // A transform's own part: position, rotation about z, scale.
    static UiMatrix Local(const Transform& t) {
        Vector3 s = t.LocalScale();
        Vector3 p = t.LocalPosition();
        float angle = t.LocalEulerAngles().z;
        float cs = 1, sn = 0;
        if (angle != 0) {
            cs = std::cos(angle * Mathf::Deg2Rad);
            sn = std::sin(angle * Mathf::Deg2Rad);
        }
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
    }
    // The whole chain from the root down to `t`.
    static UiMatrix World(const Transform& t) {
        UiMatrix m = Local(t);
        for (const Transform* p = t.Parent(); p; p = p->Parent())
            m = Local(*p) * m;
        return m;
    }
};

} // namespace Engine
