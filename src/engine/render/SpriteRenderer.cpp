/*
 * Turns a sprite into one textured draw command, sized by SetSize or by the sprite itself. A
 * missing sprite, zero alpha or a zero side adds nothing.
 */
#include "engine/render/SpriteRenderer.h"

namespace Engine {

Vector2 SpriteRenderer::Size() const {
    if (_hasSize) return _size;
    return _sprite ? _sprite->WorldSize() : Vector2{};
}

void SpriteRenderer::Submit(const Camera& camera, DrawList& out) {
    if (!_sprite || _color.a <= 0) return;
    Vector2 size = Size();
    if (size.x == 0 || size.y == 0) return;
    Vector2 pivot = _sprite->Pivot();
    // The pivot is a fraction of the size: (0.5, 0.5) on 4 x 2 starts at (-2, -1). Flipping x then
    // gives x0 = 2 and w = -4.
    float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y, w = size.x, h = size.y;
    // Mirroring negates the local axis, so the picture flips about the object's origin.
    if (_flipX) {
        x0 = -x0;
        w = -w;
    }
    if (_flipY) {
        y0 = -y0;
        h = -h;
    }
    DrawCommand cmd;
    Vector3 origin;
    Vector2 ax, ay;
    WorldQuad(x0, y0, w, h, origin, ax, ay);
    if (!Project(camera, origin, ax, ay, cmd)) return;
    cmd.texture = _sprite->GetTexture();
    cmd.uv = _sprite->UV();
    cmd.color = _color;
    cmd.blend = _blend;
    out.Add(std::move(cmd));
}

} // namespace Engine
