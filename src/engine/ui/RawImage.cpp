#include "engine/ui/RawImage.h"

#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void RawImage::Populate(const UiDrawContext& context) {
    Color color = DrawColor(context);
    if (color.a <= 0) return;
    DrawCommand cmd = context.Quad(*GetTransform(), GetRectTransform()->GetRect());
    cmd.color = color;
    cmd.texture = _texture;
    cmd.uv = _uvRect;
    context.Submit(std::move(cmd));
}

} // namespace Engine
