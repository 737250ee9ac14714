/*
 * Builds tweens that take one property of a UI widget to an end value. Most pass a getter and a
 * setter to one helper, which holds the widget weakly and links the tween to its game object. The
 * curved move instead runs a parameter from 0 to 1 and works out the position itself, with the
 * same weak hold and link. A null widget gives a default-constructed tween.
 */
#include "engine/ui/UiTweens.h"

#include <memory>
#include <optional>

#include "engine/tween/ValueTween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Engine::Tweens {
namespace {
// The widget may be removed before its object goes; the tween then reads a neutral value and writes
// nothing.
template <typename T, typename V, typename Get, typename Set>
Tween Make(T* target, V end, float duration, Get get, Set set) {
    if (!target) return {};
    Weak<T> weak(target);
    // The callables live in the tween itself: a fade starts without the heap.
    Tween tween = Detail::ValueTo<V>([weak, get]() { return weak ? get(*weak.Get()) : V{}; },
                                     [weak, set](V value) {
                                         if (T* t = weak.Get()) set(*t, value);
                                     },
                                     end, duration);
    tween.SetLink(target->GetGameObject());
    return tween;
}
} // namespace

Tween Fade(CanvasGroup* group, float endAlpha, float duration) {
    return Make(
        group, endAlpha, duration, [](CanvasGroup& g) { return g.Alpha(); },
        [](CanvasGroup& g, float a) { g.SetAlpha(a); });
}

Tween Fade(Graphic* graphic, float endAlpha, float duration) {
    // Each write takes the graphic's current colour and replaces its alpha, so red, green and blue
    // changed by other code during the fade are kept.
    return Make(
        graphic, endAlpha, duration, [](Graphic& g) { return g.GetColor().a; },
        [](Graphic& g, float a) { g.SetColor(g.GetColor().WithAlpha(a)); });
}

// The end colour's alpha counts too, so a Fade running on the same graphic competes for that
// channel.
Tween ColorTo(Graphic* graphic, Color end, float duration) {
    return Make(
        graphic, end, duration, [](Graphic& g) { return g.GetColor(); },
        [](Graphic& g, Color c) { g.SetColor(c); });
}

Tween FillAmount(Image* image, float end, float duration) {
    return Make(
        image, end, duration, [](Image& i) { return i.FillAmount(); },
        [](Image& i, float v) { i.SetFillAmount(v); });
}

Tween AnchorPos(RectTransform* rect, Vector2 end, float duration) {
    return Make(
        rect, end, duration, [](RectTransform& r) { return r.AnchoredPosition(); },
        [](RectTransform& r, Vector2 p) { r.SetAnchoredPosition(p); });
}

Tween AnchorPosCurve(RectTransform* rect, Vector2 control, Vector2 end, float duration) {
    if (!rect) return {};
    Weak<RectTransform> weak(rect);
    // The start is read when the tween first runs, like every other tween's (a delay may come first).
    auto start = std::make_shared<std::optional<Vector2>>();
    // The lambda's captures are const, so the start lives behind a pointer, which lets the first
    // call fill it in.
    Tween tween = Float(0.f, 1.f, duration, [weak, start, control, end](float t) {
        RectTransform* r = weak.Get();
        if (!r) return;
        if (!*start) *start = r->AnchoredPosition();
        const Vector2 a = **start;
        const float u = 1 - t;
        // A quadratic Bezier: the path bends towards the control point, generally without touching
        // it, and finishes on the end point. From (0, 0) with control (50, 100) and end (100, 0),
        // t = 0.5 gives weights 0.25, 0.5 and 0.25, so the position is (50, 50).
        r->SetAnchoredPosition(a * (u * u) + control * (2 * u * t) + end * (t * t));
    });
    tween.SetLink(rect->GetGameObject());
    return tween;
}

Tween AnchorPosX(RectTransform* rect, float end, float duration) {
    return Make(
        rect, end, duration, [](RectTransform& r) { return r.AnchoredPosition().x; },
        [](RectTransform& r, float x) { r.SetAnchoredPositionX(x); });
}

Tween AnchorPosY(RectTransform* rect, float end, float duration) {
    return Make(
        rect, end, duration, [](RectTransform& r) { return r.AnchoredPosition().y; },
        [](RectTransform& r, float y) { r.SetAnchoredPositionY(y); });
}

Tween SizeDelta(RectTransform* rect, Vector2 end, float duration) {
    return Make(
        rect, end, duration, [](RectTransform& r) { return r.SizeDelta(); },
        [](RectTransform& r, Vector2 s) { r.SetSizeDelta(s); });
}

} // namespace Engine::Tweens
