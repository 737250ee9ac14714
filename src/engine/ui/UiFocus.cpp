/*
 * Moves a focus between the pressable widgets on screen and turns key presses into pointer events
 * on the focused one, with a ring drawn around it. Targets lists the selectables that a tap at
 * their centre would reach, in reading order, and CanTakeFocus puts the same tests to a single
 * one. FocusNavigator holds the focused widget, the one pressed and whether the ring shows. Step
 * and Move change the focus through Focus, which drops a press held elsewhere; PressUp clicks only
 * what PressDown pressed.
 */
#include "engine/ui/UiFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/DrawList.h"
#include "engine/render/ShapePainter.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace Engine {
namespace {
FocusRingStyle gStyle;

// A backdrop covers most of the screen; a ring around it would only trace the window's edge.
constexpr float BackdropShare = 0.8f;

Rect ScreenRectOf(const Selectable* s) {
    return RectTransform::Of(const_cast<Selectable*>(s)->GetGameObject())->ScreenRect();
}

bool IsBackdrop(const Rect& screen) {
    const float area = static_cast<float>(Screen::Width()) * static_cast<float>(Screen::Height());
    // In a 1920 x 1080 window the limit is 1,658,880 square pixels, so a rect of 1800 x 1000
    // counts as a backdrop. In a window of no size nothing does.
    return area > 0 && screen.width * screen.height >= BackdropShare * area;
}

// What a tap at the selectable's centre would press.
bool TapReaches(const Selectable* s, const Rect& screen) {
    if (screen.width <= 0 || screen.height <= 0) return false;
    Graphic* hit = UiSystem::Raycast(screen.Center());
    // Selectable has two bases, so it is cast to Component to compare like with like.
    return hit && UiSystem::PressHandlerOf(hit) == static_cast<const Component*>(s);
}

// A role's button may lie under a card that lets taps through to it (a backdrop that declines): a
// tap anywhere on it that would press it will do.
bool TapReachesSomewhere(const Selectable* s, const Rect& r) {
    if (TapReaches(s, r)) return true;
    // Shares of the rect's width and height: the corners and the middles of the edges, drawn in by
    // 5% so that they fall inside it.
    static constexpr float Spots[][2] = {{0.05f, 0.05f}, {0.95f, 0.05f}, {0.05f, 0.95f}, {0.95f, 0.95f},
                                         {0.5f, 0.05f},  {0.5f, 0.95f},  {0.05f, 0.5f},  {0.95f, 0.5f}};
    for (const auto& spot : Spots) {
        const Vector2 p{r.x + r.width * spot[0], r.y + r.height * spot[1]};
        Graphic* hit = UiSystem::Raycast(p);
        if (hit && UiSystem::PressHandlerOf(hit) == static_cast<const Component*>(s)) return true;
    }
    return false;
}

// Rows top to bottom (centres within half the smaller height share a row), then left to right.
bool ReadsBefore(const UiFocus::Target& a, const UiFocus::Target& b) {
    const Vector2 ca = a.screen.Center(), cb = b.screen.Center();
    // Screen y grows upwards, so the higher centre comes first. With heights of 40 and 60 the
    // tolerance is 20: centres 15 apart share a row and x decides.
    const float tolerance = 0.5f * std::min(a.screen.height, b.screen.height);
    if (std::fabs(ca.y - cb.y) > tolerance) return ca.y > cb.y;
    return ca.x < cb.x;
}

PointerEventData DataAt(const Rect& screen) {
    PointerEventData data;
    data.position = data.pressPosition = screen.Center();
    return data;
}

ScrollRect* ScrollViewAbove(Selectable* s) {
    for (Transform* t = s ? s->GetTransform() : nullptr; t; t = t->Parent())
        if (auto* scroll = t->GetGameObject()->GetComponent<ScrollRect>();
            scroll && scroll->IsActiveAndEnabled())
            return scroll;
    return nullptr;
}

// A scroll view a tap in the middle of would reach (nothing lies over it), for lists of pictures
// that hold no button to focus.
ScrollRect* ReachableScrollView() {
    Runtime* runtime = Runtime::Current();
    if (!runtime) return nullptr;
    for (ScrollRect* scroll : runtime->GetScene().FindObjectsOfType<ScrollRect>()) {
        if (!scroll->IsActiveAndEnabled() || !scroll->Viewport()) continue;
        Graphic* hit = UiSystem::Raycast(scroll->Viewport()->ScreenRect().Center());
        // The hit must lie in the scroll view's own subtree; a panel covering the list would give
        // a graphic from elsewhere.
        if (hit && hit->GetTransform()->IsChildOf(scroll->GetTransform())) return scroll;
    }
    return nullptr;
}
} // namespace

void UiFocus::SetRingStyle(const FocusRingStyle& style) {
    gStyle = style;
}

const FocusRingStyle& UiFocus::RingStyle() {
    return gStyle;
}

std::vector<UiFocus::Target> UiFocus::Targets() {
    std::vector<UiElement> elements;
    UiSystem::CollectElements(elements);
    std::vector<Target> targets;
    std::vector<const Component*> seen;
    for (const UiElement& e : elements) {
        if (!e.raycastable || !e.blocksRaycasts || !e.graphic->RaycastTarget()) continue;
        auto* selectable = dynamic_cast<Selectable*>(UiSystem::PressHandlerOf(e.graphic));
        if (!selectable || std::find(seen.begin(), seen.end(), selectable) != seen.end()) continue;
        // Several graphics can lead to one selectable, so it is noted before the costlier tests
        // and tried once, whether it passes or not.
        seen.push_back(selectable);
        if (!selectable->IsInteractable()) continue;
        const Rect screen = ScreenRectOf(selectable);
        if (IsBackdrop(screen) || !TapReaches(selectable, screen)) continue;
        targets.push_back({selectable, screen});
    }
    std::stable_sort(targets.begin(), targets.end(), ReadsBefore);
    return targets;
}

// Asks of one selectable what Targets asks of its candidates, without gathering the screen's
// elements. Null is refused, so an empty focus can be passed straight in.
bool UiFocus::CanTakeFocus(const Selectable* s) {
    if (!s || !s->IsInteractable()) return false;
    const Rect screen = ScreenRectOf(s);
    return !IsBackdrop(screen) && TapReaches(s, screen);
}

Button* UiFocus::FindRole(KeyRole role) {
    std::vector<UiElement> elements;
    UiSystem::CollectElements(elements);
    // The last drawn first: a panel's close before the screen's back under it.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!it->raycastable || !it->blocksRaycasts || !it->graphic->RaycastTarget()) continue;
        auto* button = dynamic_cast<Button*>(UiSystem::PressHandlerOf(it->graphic));
        if (!button || button->Role() != role || !button->IsInteractable()) continue;
        // There is no backdrop test here: unlike in Targets, a button that covers the screen can
        // be found for a role.
        if (TapReachesSomewhere(button, ScreenRectOf(button))) return button;
    }
    return nullptr;
}

FocusNavigator::FocusNavigator() = default;
FocusNavigator::~FocusNavigator() = default;

// Keeps a focus that is still usable, else takes the first target in reading order. The ring stays
// switched on even when there is no target, so a later Validate looks again.
void FocusNavigator::Show() {
    _visible = true;
    if (UiFocus::CanTakeFocus(_focused.Get())) return;
    std::vector<UiFocus::Target> targets = UiFocus::Targets();
    _focused = targets.empty() ? nullptr : targets.front().selectable;
}

void FocusNavigator::Hide() {
    _visible = false;
    CancelPress();
}

void FocusNavigator::CancelPress() {
    Selectable* s = _pressed.Get();
    // Emptied before the call below, so a handler that leads back here finds no press to release
    // twice.
    _pressed = nullptr;
    if (s) s->OnPointerUp(DataAt(ScreenRectOf(s)));
}

void FocusNavigator::Focus(Selectable* selectable) {
    // A key still holding the old button down lets go of it without a click.
    if (_focused.Get() != selectable) CancelPress();
    _focused = selectable;
    _visible = true;
}

void FocusNavigator::Step(int direction) {
    // With the ring hidden or the focus unusable, the first key only brings up a focus; it does
    // not move it on.
    if (!_visible || !UiFocus::CanTakeFocus(_focused.Get())) {
        Show();
        return;
    }
    std::vector<UiFocus::Target> targets = UiFocus::Targets();
    if (targets.empty()) return;
    auto at = std::find_if(targets.begin(), targets.end(),
                           [&](const UiFocus::Target& t) { return t.selectable == _focused.Get(); });
    const int n = static_cast<int>(targets.size());
    const int index = at == targets.end() ? 0 : static_cast<int>(at - targets.begin());
    // Adding n keeps the index from going negative: with 3 targets, a step of -1 from index 0
    // gives -1, then 2, the last one.
    Focus(targets[static_cast<size_t>(((index + direction) % n + n) % n)].selectable);
}

void FocusNavigator::Move(Vector2 direction) {
    if (!_visible || !UiFocus::CanTakeFocus(_focused.Get())) {
        Show();
        return;
    }
    // The second pass runs only after ScrollTowards has moved a list, and it measures the focused
    // rect and the targets afresh. One call scrolls once at most.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Rect from = ScreenRectOf(_focused.Get());
        const Vector2 origin = from.Center();
        Selectable* best = nullptr;
        float bestScore = 0;
        for (const UiFocus::Target& t : UiFocus::Targets()) {
            if (t.selectable == _focused.Get()) continue;
            const Vector2 d = t.screen.Center() - origin;
            const float along = d.x * direction.x + d.y * direction.y;
            const float across = std::fabs(d.x * direction.y - d.y * direction.x);
            // Within 60 degrees either side of the direction; what lies straight ahead wins.
            if (along <= 1 || across > along * 1.8f) continue;
            // Distance to the side costs double: moving right, a target 100 ahead and 50 aside
            // scores 200 and loses to one 180 straight ahead.
            const float score = along + 2 * across;
            if (!best || score < bestScore) {
                best = t.selectable;
                bestScore = score;
            }
        }
        if (best) {
            Focus(best);
            return;
        }
        if (attempt == 0 && !ScrollTowards(direction)) return;
    }
}

bool FocusNavigator::ScrollTowards(Vector2 direction) {
    ScrollRect* scroll = ScrollViewAbove(_focused.Get());
    if (!scroll) scroll = ReachableScrollView();
    if (!scroll || !scroll->Content() || std::fabs(direction.y) < 0.5f || !scroll->Vertical()) return false;
    const float content = scroll->Content()->Size().y, view = scroll->Viewport()->Size().y;
    if (content <= view) return false;
    // Half a view at a time; down shows what lies below (the position falls towards 0).
    const float step = 0.5f * view / (content - view);
    // Content of 1000 in a view of 400 has 600 to travel, so half a view is a step of 1/3: from 1,
    // a move down gives about 0.67.
    const float before = scroll->VerticalNormalizedPosition();
    const float after = std::clamp(before + (direction.y > 0 ? step : -step), 0.f, 1.f);
    // Already at that end: false tells Move to give up instead of searching the same layout again.
    if (std::fabs(after - before) < 1e-4f) return false;
    // A glide still under way would carry the content on from the position set next.
    scroll->StopMovement();
    scroll->SetVerticalNormalizedPosition(after);
    // Move measures the targets again right after this, so the layout is brought up to date first.
    UiSystem::UpdateLayout();
    return true;
}

void FocusNavigator::Validate() {
    // A held widget that was disabled or covered is let go without a click, before the focus
    // itself is looked at.
    if (Selectable* pressed = _pressed.Get(); pressed && !UiFocus::CanTakeFocus(pressed)) CancelPress();
    if (!_visible || UiFocus::CanTakeFocus(_focused.Get())) return;
    _focused = nullptr;
    Show();
}

void FocusNavigator::PressDown() {
    CancelPress();
    Selectable* s = _focused.Get();
    if (!s || !UiFocus::CanTakeFocus(s)) return;
    _pressed = s;
    const PointerEventData data = DataAt(ScreenRectOf(s));
    s->OnPointerDown(data);
}

void FocusNavigator::PressUp() {
    Selectable* s = _pressed.Get();
    _pressed = nullptr;
    if (!s) return;
    const Rect screen = ScreenRectOf(s);
    const PointerEventData data = DataAt(screen);
    s->OnPointerUp(data);
    // OnPointerUp may have changed things, so the widget is tested again; if it lost the focus or
    // can no longer be reached, the press ends without a click.
    if (s == _focused.Get() && _visible && UiFocus::CanTakeFocus(s)) UiSystem::DeliverClick(s, data);
}

void FocusNavigator::Draw(DrawList& list, double time) {
    Selectable* s = _focused.Get();
    if (!_visible || !s || !s->IsInteractable()) return;
    const Rect r = ScreenRectOf(s);
    if (r.width <= 0 || r.height <= 0) return;
    const FocusRingStyle& st = gStyle;
    const float k = Canvas::ScaleFactor();
    const float gap = st.gap * k, edge = std::max(1.f, st.edgeWidth * k),
                band = std::max(2.f, st.bandWidth * k);
    const float thick = 2 * edge + band;
    // Room for the gap and the ring on both sides, plus one spare pixel each: a width of 200 with
    // gap 4, edge 1 and band 3 makes thick 5 and w 200 + 18 + 2 = 220.
    const int w = static_cast<int>(std::ceil(r.width + 2 * (gap + thick))) + 2;
    const int h = static_cast<int>(std::ceil(r.height + 2 * (gap + thick))) + 2;
    if (w > Texture::MaxSize || h > Texture::MaxSize) return;
    if (!_ring || w != _ringWidth || h != _ringHeight) {
        ShapePainter painter(w, h);
        const Vector2 half{w * 0.5f - 1, h * 0.5f - 1};
        // Rounded like the game's buttons: a pill's ends, a card's soft corners.
        const float radius = std::min(half.x, half.y) * 0.35f + gap + thick;
        const Sdf outer =
            Shapes::RoundBox(painter.Center(), half, std::min(radius, std::min(half.x, half.y)));
        painter.Fill(Shapes::Border(outer, thick), st.edge);
        // The edge colour has filled the ring's whole thickness; the band covers its middle and
        // leaves an edge line on either side.
        painter.Fill(Shapes::Border(Shapes::Grow(outer, -edge), band), st.band);
        _ring = painter.ToTexture();
        _ringWidth = w;
        _ringHeight = h;
    }
    // A slow swell and a soft pulse of its strength, so the eye finds it without it flickering.
    const double phase = st.period > 0 ? std::fmod(time, static_cast<double>(st.period)) / st.period : 0;
    // Runs from 0 to 1 and back once a period: halfway through, the ring has its full swell and an
    // alpha of 0.75. A period of 0 keeps it at 0, a steady ring.
    const float wave = 0.5f - 0.5f * static_cast<float>(std::cos(phase * 2 * Mathf::PI));
    const float grow = wave * st.breathe * k;
    DrawCommand c = DrawCommand::FromRect(
        {r.Center().x - w * 0.5f - grow, r.Center().y - h * 0.5f - grow, w + 2 * grow, h + 2 * grow});
    c.texture = _ring;
    c.color = Color{1, 1, 1, 1.f - 0.25f * wave};
    // Above every canvas: the ring is only shown on what is top-most at its centre anyway.
    c.layer = DrawLayer::Overlay + 1;
    c.order = 0;
    list.Add(std::move(c));
}

} // namespace Engine
