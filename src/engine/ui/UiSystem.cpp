#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/core/Input.h"
#include "engine/input/Gestures.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KeyControls.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiInput.h"

namespace Engine {
namespace {

// What a node inherits from its ancestors. Walk takes it by value, so a change made for one
// subtree does not reach its siblings.
struct WalkState {
    float alpha = 1;
    bool interactable = true;
    bool blocks = true;
    bool raycastable = false;
    bool clipped = false;
    Rect clip;
    UiVisualScale visual;
    UiMatrix matrix; // this node's local space to canvas space
    Rect rect;       // this node's rect in its local space (empty for plain transforms)
    // An index into Scratch::batches rather than a pointer, as the vector may grow during the
    // walk.
    int batch = -1;
};

// Graphics that sort as one block, kept in walk order. A root canvas opens one, and so does a
// nested canvas that overrides sorting.
struct Batch {
    int layer = 0;
    int order = 0;
    std::vector<UiElement> elements;
};

// Reused between walks; the walk calls no outside code, so it is never re-entered.
struct Scratch {
    std::vector<Batch> batches;
    size_t used = 0;
    std::vector<size_t> sorted;
    // Hit tests may come between two draws, so each keeps its own list.
    std::vector<UiElement> hitElements;
    std::vector<UiElement> drawElements;

    int Push(int layer, int order) {
        // Batches from earlier walks are taken over before new ones are added; clearing their
        // element lists keeps the memory already allocated.
        if (used == batches.size()) batches.emplace_back();
        Batch& b = batches[used];
        b.layer = layer;
        b.order = order;
        b.elements.clear();
        return static_cast<int>(used++);
    }
};
Scratch& S() {
    static Scratch scratch;
    return scratch;
}

// Rects that do not meet give a width or height of 0, never a negative one, and BuildDrawList
// skips elements with such a clip.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

Rect Bounds(const UiMatrix& m, const Rect& r) {
    const Vector2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.XMax(), r.y}), m.Apply({r.XMax(), r.YMax()}),
                          m.Apply({r.x, r.YMax()})};
    return Rect::Around(p);
}

bool Shown(const Transform* t) {
    const GameObject* go = t->GetGameObject();
    return go->ActiveInHierarchy() && !go->IsPendingDestroy();
}

// The parts that shape the walk itself: where the node sits, and what it starts or cuts off.
struct NodeRoles {
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    bool raycaster = false;
    bool mask = false;
};

NodeRoles RolesOf(std::span<UiComponent* const> parts) {
    NodeRoles roles;
    for (UiComponent* ui : parts) {
        switch (ui->Kind()) {
        case UiKind::Rect:
            roles.rect = static_cast<RectTransform*>(ui);
            break;
        case UiKind::Canvas:
            roles.canvas = static_cast<Canvas*>(ui);
            break;
        case UiKind::Raycaster:
            roles.raycaster = roles.raycaster || ui->Enabled();
            break;
        case UiKind::Mask:
            roles.mask = roles.mask || ui->Enabled();
            break;
        default:
            break;
        }
    }
    return roles;
}

// Where the node sits: a root canvas lays itself out in the world; the rest within their parent.
void Place(Transform* t, RectTransform* rect, bool root, WalkState& s) {
    if (root) {
        rect->ApplyLayout();
        s.matrix = UiMatrix::World(*t);
        s.rect = rect->GetRect();
    } else {
        s.rect = rect ? rect->LayoutIn(s.rect) : Rect{};
        s.matrix = s.matrix * UiMatrix::Local(*t);
    }
}

// A root canvas, or one that sorts on its own, starts a batch of its own.
void EnterCanvas(const Canvas& canvas, bool raycaster, bool root, Scratch& collect, WalkState& s) {
    s.raycastable = raycaster;
    if (root || canvas.OverrideSorting())
        s.batch = collect.Push(Canvas::SortingLayerIndex(canvas.SortingLayerName()), canvas.SortingOrder());
}

void ApplyGroups(std::span<UiComponent* const> parts, WalkState& s) {
    for (UiComponent* ui : parts) {
        if (ui->Kind() != UiKind::Group || !ui->Enabled()) continue;
        auto* g = static_cast<CanvasGroup*>(ui);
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
}

// Pressed looks come before the graphics: a button's shrink applies to its own graphic too.
void ApplyPressedLooks(std::span<UiComponent* const> parts, WalkState& s) {
    for (UiComponent* ui : parts) {
        if (ui->Kind() != UiKind::Selectable || !ui->Enabled()) continue;
        float k = static_cast<Selectable*>(ui)->ApplyVisualState(s.interactable);
        if (k != 1) s.visual = s.visual.ScaledAbout(s.matrix.Apply({}), k);
    }
}

void CollectGraphics(std::span<UiComponent* const> parts, const WalkState& s, Scratch& collect) {
    for (UiComponent* ui : parts) {
        if (!ui->Enabled()) continue;
        if (ui->Kind() == UiKind::Graphic) {
            UiElement e;
            e.graphic = static_cast<Graphic*>(ui);
            e.alpha = s.alpha;
            e.blocksRaycasts = s.blocks;
            e.raycastable = s.raycastable;
            e.clipped = s.clipped;
            e.clip = s.clip;
            e.visual = s.visual;
            e.matrix = s.matrix;
            e.rect = s.rect;
            collect.batches[static_cast<size_t>(s.batch)].elements.push_back(e);
        }
    }
}

// A mask clips its children to its bounds, within whatever clips it.
void ClipToMask(WalkState& s) {
    Rect r = Bounds(s.matrix, s.rect);
    s.clip = s.clipped ? Intersect(s.clip, r) : r;
    s.clipped = true;
}

// Lays out and collects one object and its subtree. `collect` null only lays out. Hidden children
// are passed over before the call: a pool of hidden pieces (confetti) costs a test each, not a walk.
void Walk(Transform* t, WalkState s, Scratch* collect, bool applyLooks, bool root) {
    GameObject* go = t->GetGameObject();
    if (!Shown(t)) return;
    // A node holds a handful of components: listed on the stack, spilling to the heap only past that,
    // so a steady frame's walk allocates nothing.
    std::array<UiComponent*, 12> local;
    std::vector<UiComponent*> spill;
    size_t count = 0;
    for (const auto& c : go->Components()) {
        if (c->IsPendingDestroy()) continue;
        auto* ui = ComponentAs<UiComponent>(c.get());
        if (!ui) continue;
        if (count < local.size()) {
            local[count++] = ui;
            continue;
        }
        if (spill.empty()) spill.assign(local.begin(), local.end());
        spill.push_back(ui);
    }
    const std::span<UiComponent* const> parts = spill.empty()
                                                    ? std::span<UiComponent* const>(local.data(), count)
                                                    : std::span<UiComponent* const>(spill);
    const NodeRoles roles = RolesOf(parts);
    // A disabled canvas hides everything it holds.
    if (roles.canvas && !roles.canvas->Enabled()) return;

    Place(t, roles.rect, root, s);
    if (!collect) {
        for (Transform* child : t->Children())
            if (Shown(child)) Walk(child, s, nullptr, false, false);
        return;
    }

    if (roles.canvas) EnterCanvas(*roles.canvas, roles.raycaster, root, *collect, s);
    ApplyGroups(parts, s);
    if (applyLooks) ApplyPressedLooks(parts, s);
    CollectGraphics(parts, s, *collect);
    if (roles.mask) ClipToMask(s);
    for (Transform* child : t->Children())
        if (Shown(child)) Walk(child, s, collect, applyLooks, false);
}

// Reused every frame; callers copy it if they may re-enter.
const std::vector<Canvas*>& RootCanvases() {
    static std::vector<Canvas*> roots;
    roots.clear();
    for (Canvas* c : Canvas::EnabledCanvases())
        if (c->IsActiveAndEnabled() && !c->GetGameObject()->IsPendingDestroy() && c->IsRootCanvas())
            roots.push_back(c);
    // Ordering by instance id makes the walk order, which settles ties between equal batches,
    // independent of the order in which canvases were enabled.
    std::sort(roots.begin(), roots.end(),
              [](Canvas* a, Canvas* b) { return a->InstanceId() < b->InstanceId(); });
    return roots;
}

WalkState RootState() {
    WalkState s;
    // Nothing of a root canvas shows or takes hits outside the canvas (the window).
    s.clipped = true;
    const Vector2 size = Canvas::Size();
    s.clip = {0, 0, size.x, size.y};
    return s;
}

// Packs layer and order into one number. The clamp keeps the layers apart: layer 0 ends at 32767
// and layer 1 begins at 65536 - 32768 = 32768.
int DrawOrderOf(const UiElement& e) {
    return e.layer * 65536 + std::clamp(e.order, -32768, 32767);
}

} // namespace

UiSystem* UiSystem::Find() {
    Runtime* runtime = Runtime::Current();
    return runtime ? runtime->GetSystem<UiSystem>() : nullptr;
}

// Safe to repeat: an existing system is reused and HookUp acts only once. Without a running
// Runtime it returns null.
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
    Gestures::SetUiBlocker([](Vector2 screen) { return UiInput::IsPointerOverRaycastTarget(screen); });
    // Keys and pads reach the UI and the field through their own system, after the pointer's.
    KeyControls::Install();
    Input::SetKeyboardReceivers(&UiInput::TypeText, &UiInput::PressKey, [] {
        UiSystem* ui = UiSystem::Find();
        return ui && ui->FocusedField();
    });
    std::weak_ptr<UiSystem> self = weak_from_this();
    RenderSystem::Get().AddOverlayProvider([self](DrawList& list) {
        if (self.lock()) BuildDrawList(list);
    });
}

void UiSystem::UpdateLayout() {
    for (Canvas* c : RootCanvases()) {
        RectTransform::Of(c->GetGameObject());
        Walk(c->GetTransform(), RootState(), nullptr, false, true);
    }
}

void UiSystem::CollectElements(std::vector<UiElement>& out, bool applyLooks) {
    out.clear();
    Scratch& scratch = S();
    // Resetting the count frees all batches for reuse; their contents are cleared one by one in
    // Push.
    scratch.used = 0;
    for (Canvas* canvas : RootCanvases()) {
        RectTransform::Of(canvas->GetGameObject());
        Walk(canvas->GetTransform(), RootState(), &scratch, applyLooks, true);
    }
    // Indices are sorted instead of the batches, which leaves the element lists where they are and
    // lets the index serve as the tie-breaker.
    scratch.sorted.resize(scratch.used);
    for (size_t i = 0; i < scratch.used; ++i)
        scratch.sorted[i] = i;
    // The walk's order breaks ties, as a stable sort would, without the buffer one allocates per call.
    // Batches mostly come in order already: that is checked first, in one pass.
    const auto before = [&](size_t a, size_t b) {
        const Batch &x = scratch.batches[a], &y = scratch.batches[b];
        if (x.layer != y.layer) return x.layer < y.layer;
        if (x.order != y.order) return x.order < y.order;
        return a < b;
    };
    if (!std::is_sorted(scratch.sorted.begin(), scratch.sorted.end(), before))
        std::sort(scratch.sorted.begin(), scratch.sorted.end(), before);
    for (size_t index : scratch.sorted) {
        Batch& b = scratch.batches[index];
        for (UiElement& e : b.elements) {
            // Elements get their layer and order here, as Walk stores them only on the batch.
            e.layer = b.layer;
            e.order = b.order;
            out.push_back(e);
        }
    }
}

// Collects afresh, so the test sees the current layout, then goes through the draw order backwards
// to meet the top-most graphic first. Alpha is not tested here: a fully faded graphic can still
// take the hit unless a group or its own flag stops it.
Graphic* UiSystem::Raycast(Vector2 screen) {
    Vector2 p = Canvas::ScreenToCanvas(screen);
    std::vector<UiElement>& elements = S().hitElements;
    CollectElements(elements);
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const UiElement& e = *it;
        if (!e.raycastable || !e.blocksRaycasts || !e.graphic->RaycastTarget()) continue;
        if (e.clipped && !e.clip.Contains(p)) continue;
        UiMatrix inverse;
        // The point is taken into the graphic's local space, so rotated and scaled graphics are
        // tested against their plain rect. A map with zero scale has no inverse and cannot be hit.
        if (!e.matrix.Invert(inverse)) continue;
        if (e.graphic->ContainsLocalPoint(inverse.Apply(p), e.rect)) return e.graphic;
    }
    return nullptr;
}

// One context is reused for all elements: the list, layer and screen mapping are set once, the
// rest is overwritten for each element before its graphic adds its commands.
void UiSystem::BuildDrawList(DrawList& list) {
    std::vector<UiElement>& elements = S().drawElements;
    CollectElements(elements, true);
    UiDrawContext ctx;
    ctx.list = &list;
    ctx.layer = DrawLayer::Overlay;
    ctx.screenScale = Canvas::ScaleFactor();
    ctx.screenOrigin = Canvas::CanvasToScreen(Vector2{0, 0});
    for (const UiElement& e : elements) {
        if (e.alpha <= 0) continue;
        if (e.clipped && (e.clip.width <= 0 || e.clip.height <= 0)) continue;
        ctx.tint = {1, 1, 1, e.alpha};
        ctx.visual = e.visual;
        ctx.matrix = e.matrix;
        ctx.rect = e.rect;
        ctx.order = DrawOrderOf(e);
        ctx.clip = e.clipped;
        ctx.clipScreen = Canvas::CanvasToScreen(e.clip);
        e.graphic->Populate(ctx);
    }
}

InputField* UiSystem::FocusedField() const {
    return _focused.Get();
}

void UiSystem::SetFocusedField(InputField* field) {
    InputField* old = _focused.Get();
    if (old == field) return;
    // The new focus is stored before the old field is told, so anything that runs during the
    // deactivation already sees it.
    _focused = field;
    if (old) old->DeactivateInputField();
}

void UiSystem::OnFrameStart() {
    UpdateLayout();
    _pointer.Process(*this);
}

void UiSystem::OnSceneUnload() {
    _pointer.Reset();
    _focused.Reset();
}

} // namespace Engine
