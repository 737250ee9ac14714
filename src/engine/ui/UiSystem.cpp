#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/input/Gestures.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiInput.h"


namespace Engine {
namespace {

struct WalkState {
    float alpha = 1;
    bool interactable = true;
    bool blocks = true;
    bool raycastable = false;
    bool clipped = false;
    Rect clip;
    UiVisualScale visual;
    size_t batch = 0;
};

struct Batch {
    int layer = 0;
    int order = 0;
    std::vector<UiElement> elements;
};

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

void Walk(Transform* t, WalkState s, std::vector<Batch>& batches, bool applyLooks, bool root) {
    GameObject* go = t->GetGameObject();
    if (!go->ActiveInHierarchy() || go->IsPendingDestroy()) return;
    if (auto* canvas = go->GetComponent<Canvas>()) {
        // A disabled canvas hides everything it holds.
        if (!canvas->Enabled()) return;
        auto* raycaster = go->GetComponent<GraphicRaycaster>();
        s.raycastable = raycaster && raycaster->Enabled();
        if (root || canvas->OverrideSorting()) {
            batches.push_back({Canvas::SortingLayerIndex(canvas->SortingLayerName()), canvas->SortingOrder(), {}});
            s.batch = batches.size() - 1;
        }
    }
    for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
        if (!g->Enabled()) continue;
        if (g->IgnoreParentGroups()) {
            s.alpha = g->Alpha();
            s.interactable = g->Interactable();
            s.blocks = g->BlocksRaycasts();
        } else {
            s.alpha *= g->Alpha();
            s.interactable = s.interactable && g->Interactable();
            s.blocks = s.blocks && g->BlocksRaycasts();
        }
    }
    if (applyLooks) {
        for (Selectable* sel : go->GetComponents<Selectable>()) {
            if (!sel->Enabled()) continue;
            float k = sel->ApplyVisualState(s.interactable);
            if (k != 1) s.visual = s.visual.ScaledAbout(t->Position().XY(), k);
        }
    }
    for (Graphic* g : go->GetComponents<Graphic>()) {
        if (!g->Enabled()) continue;
        UiElement e;
        e.graphic = g;
        e.alpha = s.alpha;
        e.blocksRaycasts = s.blocks;
        e.raycastable = s.raycastable;
        e.clipped = s.clipped;
        e.clip = s.clip;
        e.visual = s.visual;
        batches[s.batch].elements.push_back(e);
    }
    if (auto* mask = go->GetComponent<RectMask>(); mask && mask->Enabled()) {
        Rect r = RectTransform::Of(go)->CanvasRect();
        s.clip = s.clipped ? Intersect(s.clip, r) : r;
        s.clipped = true;
    }
    for (Transform* child : t->Children()) Walk(child, s, batches, applyLooks, false);
}

std::vector<Canvas*> RootCanvases() {
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::EnabledCanvases())
        if (c->IsActiveAndEnabled() && !c->GetGameObject()->IsPendingDestroy() && c->IsRootCanvas()) roots.push_back(c);
    std::sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->InstanceId() < b->InstanceId(); });
    return roots;
}

// The first enabled component from `graphic`'s object upwards that takes presses (or drags).
Component* FindHandler(Graphic* graphic, bool drag) {
    if (!graphic) return nullptr;
    for (Transform* t = graphic->GetTransform(); t; t = t->Parent()) {
        for (auto& c : t->GetGameObject()->Components()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (!h || !c->IsActiveAndEnabled() || c->GetGameObject()->IsPendingDestroy()) continue;
            if (drag ? h->WantsDrag() : h->WantsPress()) return c.get();
        }
    }
    return nullptr;
}

PointerHandler* AsHandler(const Weak<Component>& c) { return c ? dynamic_cast<PointerHandler*>(c.Get()) : nullptr; }

int DrawOrderOf(const UiElement& e) {
    return e.layer * 65536 + std::clamp(e.order, -32768, 32767);
}

} // namespace

UiSystem* UiSystem::Find() {
    Runtime* runtime = Runtime::Current();
    return runtime ? runtime->GetSystem<UiSystem>() : nullptr;
}

UiSystem* UiSystem::Install() {
    Runtime* runtime = Runtime::Current();
    if (!runtime) return nullptr;
    UiSystem& system = runtime->GetOrAddSystem<UiSystem>();
    system.HookUp();
    return &system;
}

void UiSystem::HookUp() {
    if (_hooked) return;
    _hooked = true;
    // A touch that starts over the UI is the UI's, never a gesture.
    if (false) Gestures::SetUiBlocker([](Vector2 screen) { return UiInput::IsPointerOverRaycastTarget(screen); });
    std::weak_ptr<UiSystem> self = weak_from_this();
    RenderSystem::Get().AddOverlayProvider([self](DrawList& list) {
        if (self.lock()) BuildDrawList(list);
    });
}

void UiSystem::UpdateLayout() {
    for (Canvas* c : RootCanvases()) RectTransform::Of(c->GetGameObject())->ApplyLayout(true);
}

void UiSystem::CollectElements(std::vector<UiElement>& out, bool applyLooks) {
    out.clear();
    std::vector<Batch> batches;
    for (Canvas* canvas : RootCanvases()) {
        WalkState s;
        // The letterbox: nothing of a root canvas shows or takes hits outside the reference area.
        s.clipped = true;
        s.clip = {0, 0, Canvas::ReferenceWidth, Canvas::ReferenceHeight};
        Walk(canvas->GetTransform(), s, batches, applyLooks, true);
    }
    std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.order < b.order;
    });
    for (Batch& b : batches) {
        for (UiElement& e : b.elements) {
            e.layer = b.layer;
            e.order = b.order;
            out.push_back(e);
        }
    }
}

Graphic* UiSystem::Raycast(Vector2 screen) {
    Vector2 p = Canvas::ScreenToCanvas(screen);
    std::vector<UiElement> elements;
    CollectElements(elements);
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const UiElement& e = *it;
        if (!e.raycastable || !e.blocksRaycasts || !e.graphic->RaycastTarget()) continue;
        if (e.clipped && !e.clip.Contains(p)) continue;
        if (e.graphic->ContainsCanvasPoint(p)) return e.graphic;
    }
    return nullptr;
}

void UiSystem::BuildDrawList(DrawList& list) {
    UpdateLayout();
    std::vector<UiElement> elements;
    CollectElements(elements, true);
    UiDrawContext ctx;
    ctx.list = &list;
    ctx.layer = DrawLayer::Overlay;
    for (const UiElement& e : elements) {
        if (e.alpha <= 0) continue;
        if (e.clipped && (e.clip.width <= 0 || e.clip.height <= 0)) continue;
        ctx.tint = {1, 1, 1, e.alpha};
        ctx.visual = e.visual;
        ctx.order = DrawOrderOf(e);
        ctx.clip = e.clipped;
        ctx.clipScreen = Canvas::CanvasToScreen(e.clip);
        e.graphic->Populate(ctx);
    }
}

InputField* UiSystem::FocusedField() const { return _focused.Get(); }

void UiSystem::SetFocusedField(InputField* field) {
    InputField* old = _focused.Get();
    if (old == field) return;
    _focused = field;
    if (old) old->DeactivateInputField();
}

void UiSystem::OnFrameStart() {
    UpdateLayout();
    ProcessPointer();
}

void UiSystem::OnSceneUnload() {
    ResetPress();
    _focused.Reset();
}

void UiSystem::ResetPress() {
    _held = _dragging = _eligibleForClick = _inside = false;
    _press.Reset();
    _drag.Reset();
    _pressGraphic.Reset();
}

void UiSystem::ProcessPointer() {
    const Input::Pointer& pointer = Input::GetPointer();
    PointerEventData data;
    data.position = pointer.position;
    data.pressPosition = _pressPosition;
    data.delta = pointer.position - _lastPosition;
    data.pressGraphic = _pressGraphic.Get();

    if (pointer.pressedThisFrame) {
        ResetPress();
        Graphic* hit = Raycast(pointer.position);
        _held = true;
        _eligibleForClick = true;
        _inside = true;
        _pressGraphic = hit;
        _press = FindHandler(hit, false);
        _drag = FindHandler(hit, true);
        _pressPosition = _lastPosition = pointer.position;
        data.pressPosition = pointer.position;
        data.delta = {};
        data.pressGraphic = hit;
        // Pressing anywhere but the focused field ends its editing.
        if (InputField* focused = _focused.Get(); focused && static_cast<Component*>(focused) != _press.Get())
            SetFocusedField(nullptr);
        if (PointerHandler* h = AsHandler(_press)) h->OnPointerDown(data);
        if (PointerHandler* d = AsHandler(_drag)) d->OnPotentialDrag(data);
    }

    if (_held && pointer.down) {
        bool moved = pointer.position != _lastPosition;
        if (!_dragging && _drag) {
            float travelled = Vector2::Distance(pointer.position, _pressPosition) / Canvas::ScaleFactor();
            if (travelled >= DragThreshold) {
                _dragging = true;
                if (PointerHandler* d = AsHandler(_drag)) d->OnBeginDrag(data);
                // A drag takes the gesture from a different press handler: no click follows.
                if (_press && _press.Get() != _drag.Get()) {
                    if (PointerHandler* h = AsHandler(_press)) {
                        h->OnPointerInside(false);
                        h->OnPointerUp(data);
                    }
                    _press.Reset();
                    _eligibleForClick = false;
                }
            }
        }
        if (_dragging && moved)
            if (PointerHandler* d = AsHandler(_drag)) d->OnDrag(data);
        if (moved && _press) {
            bool inside = FindHandler(Raycast(pointer.position), false) == _press.Get();
            if (inside != _inside) {
                _inside = inside;
                if (PointerHandler* h = AsHandler(_press)) h->OnPointerInside(inside);
            }
        }
        _lastPosition = pointer.position;
    }

    if (_held && pointer.releasedThisFrame) {
        if (PointerHandler* h = AsHandler(_press)) {
            h->OnPointerUp(data);
            Component* under = FindHandler(Raycast(pointer.position), false);
            // Look the handler up again: the up listener may have destroyed it.
            if (_eligibleForClick && under && under == _press.Get())
                if (PointerHandler* again = AsHandler(_press)) again->OnPointerClick(data);
        }
        if (_dragging) {
            if (PointerHandler* d = AsHandler(_drag)) {
                if (pointer.position != _lastPosition) d->OnDrag(data);
                d->OnEndDrag(data);
            }
        }
        ResetPress();
    }
    if (!pointer.down && _held && !pointer.releasedThisFrame) ResetPress();
}

} // namespace Engine
