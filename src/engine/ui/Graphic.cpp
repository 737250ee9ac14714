/*
 * Turns local rects into screen-space draw commands and stamps them with the sorting and clip
 * found by the UI walk.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

DrawCommand UiDrawContext::Quad(const Rect& local) const {
    Vector2 bl = ToScreen({local.x, local.y});
    Vector2 br = ToScreen({local.XMax(), local.y});
    Vector2 tl = ToScreen({local.x, local.YMax()});
    // A corner and two edge vectors, not a width and height, so a rotated rect stays rotated.
    DrawCommand cmd;
    cmd.origin = bl;
    cmd.axisX = br - bl;
    cmd.axisY = tl - bl;
    return cmd;
}

void UiDrawContext::Submit(DrawCommand&& command) const {
    // Without a list the command is dropped.
    if (!list) return;
    command.layer = layer;
    command.order = order;
    command.clip = clip;
    command.clipRect = clipScreen;
    list->Add(std::move(command));
}

RectTransform* Graphic::GetRectTransform() const {
    return RectTransform::Of(GetGameObject());
}

Canvas* Graphic::GetCanvas() const {
    // Starts at the graphic's own object, so a canvas there wins.
    for (Transform* t = GetTransform(); t; t = t->Parent())
        if (auto* c = t->GetGameObject()->GetComponent<Canvas>()) return c;
    return nullptr;
}

void Graphic::Awake() {
    RectTransform::Of(GetGameObject());
}

} // namespace Engine
