/*
 * Draws one textured quad over the rect, tinted by the draw colour, or nothing when that is fully
 * transparent.
 */
#include "engine/ui/RawImage.h"

#include "engine/render/Texture.h"

namespace Engine {

void RawImage::Populate(const UiDrawContext& context) {
    Color color = DrawColor(context);
    if (color.a <= 0) return;
    DrawCommand cmd = context.Quad(context.rect);
    cmd.color = color;
    cmd.texture = _texture;
    cmd.uv = _uvRect;
    context.Submit(std::move(cmd));
}

} // namespace Engine
