#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

Vector2 UiDrawContext::ToScreen(Vector2 canvasPoint) const { return Canvas::CanvasToScreen(visual.Apply(canvasPoint)); }

DrawCommand UiDrawContext::Quad(const Transform& t, const Rect& local) const {
    Vector2 bl = ToScreen(t.TransformPoint(Vector2{local.x, local.y}).XY());
    Vector2 br = ToScreen(t.TransformPoint(Vector2{local.XMax(), local.y}).XY());
    Vector2 tl = ToScreen(t.TransformPoint(Vector2{local.x, local.YMax()}).XY());
    DrawCommand cmd;
    cmd.origin = bl;
    cmd.axisX = br - bl;
    cmd.axisY = tl - bl;
    return cmd;
}

void UiDrawContext::Submit(DrawCommand&& command) const {
    if (!list) return;
    command.layer = layer;
    command.order = order;
    command.clip = clip;
    command.clipRect = clipScreen;
    list->Add(std::move(command));
}

RectTransform* Graphic::GetRectTransform() const { return RectTransform::Of(GetGameObject()); }

Canvas* Graphic::GetCanvas() const {
    for (Transform* t = GetTransform(); t; t = t->Parent())
        if (auto* c = t->GetGameObject()->GetComponent<Canvas>()) return c;
    return nullptr;
}

bool Graphic::ContainsCanvasPoint(Vector2 canvasPoint) const {
    return GetRectTransform()->ContainsCanvasPoint(canvasPoint);
}

void Graphic::Awake() { RectTransform::Of(GetGameObject()); }

} // namespace Engine
