#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace Engine {
namespace {
// Every canvas lists itself while enabled and leaves the list when it goes, so the list needs no owner.
std::vector<Canvas*> gEnabled;

// The runtime's sorting layers, in the order they were first named.
struct SortingLayers : RuntimeState {
    std::vector<std::string> names{Canvas::DefaultSortingLayer, Canvas::UiSortingLayer};
};
} // namespace

float Canvas::ScaleFactor() {
    float sx = static_cast<float>(Screen::Width()) / ReferenceWidth;
    float sy = static_cast<float>(Screen::Height()) / ReferenceHeight;
    // The smaller ratio makes the whole reference fit. A 1080x2400 window gives 1 and 1.25, so the
    // scale is 1 and Size() returns 1080x2400: the spare height becomes extra canvas units.
    const float s = std::min(sx, sy);
    return s > 0 ? s : 1.f;
}

Vector2 Canvas::Size() {
    const float s = ScaleFactor();
    const float w = static_cast<float>(Screen::Width()) / s, h = static_cast<float>(Screen::Height()) / s;
    // A window of no size keeps the reference, so layouts never divide by zero.
    return {w > 0 ? w : ReferenceWidth, h > 0 ? h : ReferenceHeight};
}

Rect Canvas::ScreenArea() {
    const float s = ScaleFactor();
    const Vector2 size = Size();
    return {0, 0, size.x * s, size.y * s};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) {
    Rect area = ScreenArea();
    float s = ScaleFactor();
    return {(screen.x - area.x) / s, (screen.y - area.y) / s};
}

Vector2 Canvas::CanvasToScreen(Vector2 canvas) {
    Rect area = ScreenArea();
    float s = ScaleFactor();
    return {area.x + canvas.x * s, area.y + canvas.y * s};
}

Rect Canvas::CanvasToScreen(const Rect& r) {
    Vector2 a = CanvasToScreen(Vector2{r.x, r.y});
    float s = ScaleFactor();
    return {a.x, a.y, r.width * s, r.height * s};
}

int Canvas::SortingLayerIndex(std::string_view name) {
    std::vector<std::string>& layers = Runtime::State<SortingLayers>().names;
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return static_cast<int>(i);
    layers.emplace_back(name);
    return static_cast<int>(layers.size() - 1);
}

bool Canvas::IsRootCanvas() const {
    Transform* t = GetTransform();
    for (Transform* p = t ? t->Parent() : nullptr; p; p = p->Parent())
        if (p->GetGameObject()->GetComponent<Canvas>()) return false;
    return true;
}

const Canvas* Canvas::SortingCanvas() const {
    const Canvas* c = this;
    // Each pass moves to the nearest canvas above, so a chain of nested canvases without an
    // override ends at the root or at the first one that overrides.
    while (!c->_overrideSorting && !c->IsRootCanvas()) {
        const Canvas* above = nullptr;
        for (Transform* p = c->GetTransform()->Parent(); p && !above; p = p->Parent())
            above = p->GetGameObject()->GetComponent<Canvas>();
        if (!above) break;
        c = above;
    }
    return c;
}

int Canvas::EffectiveSortingLayer() const {
    return SortingLayerIndex(SortingCanvas()->_sortingLayer);
}
int Canvas::EffectiveSortingOrder() const {
    return SortingCanvas()->_sortingOrder;
}

const std::vector<Canvas*>& Canvas::EnabledCanvases() {
    return gEnabled;
}

void Canvas::Awake() {
    RectTransform::Of(GetGameObject());
}

void Canvas::OnEnable() {
    // The search keeps one entry per canvas if enabling repeats.
    if (std::find(gEnabled.begin(), gEnabled.end(), this) == gEnabled.end()) gEnabled.push_back(this);
    // A root canvas's space is in place at once, before the first frame lays anything out.
    if (IsRootCanvas()) RectTransform::Of(GetGameObject())->ApplyLayout();
    UiSystem::Install();
}

void Canvas::OnDisable() {
    std::erase(gEnabled, this);
}

Canvas::~Canvas() {
    std::erase(gEnabled, this);
}

} // namespace Engine
