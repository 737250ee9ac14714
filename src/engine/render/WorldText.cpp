/*
 * Draws a label as one textured quad: font size and camera scale at the label's depth give a
 * raster size, the rasteriser returns a texture for it, and the texture's size times world units
 * per raster pixel gives the quad.
 */
#include "engine/render/WorldText.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

namespace Engine {

int WorldText::RasterSize(float pixels) {
    // The negated test also turns NaN away, which a plain pixels <= 0 would let through to lround.
    if (!(pixels > 0)) return 0;
    int p = static_cast<int>(std::lround(pixels));
    int step = p < 24 ? 2 : (p < 64 ? 4 : (p < 160 ? 8 : 16));
    // Nearest multiple of the step: 50 has step 4 and gives (50 + 2) / 4 * 4 = 52. The max lifts
    // 0.3, which rounds to 0, to 2.
    p = std::max(step, (p + step / 2) / step * step);
    return std::min(p, 256);
}

Vector2 WorldText::WorldSize() const {
    return _lastWorldSize;
}

void WorldText::Submit(const Camera& camera, DrawList& out) {
    if (_text.empty() || _fontSize <= 0 || _color.a <= 0) return;
    Transform* t = GetTransform();
    Vector3 pos = t->Position();
    float depth = pos.z - camera.GetTransform()->Position().z;
    float ppu = camera.PixelsPerUnitAt(depth);
    if (ppu <= 0) return;
    float emWorld = _fontSize * WorldUnitsPerFontSize;
    int raster = RasterSize(emWorld * ppu);
    if (raster <= 0) return;
    TextStyle style;
    style.text = _text;
    style.pixelSize = raster;
    style.font = _font;
    style.align = _align;
    style.wrapWidth = _wrapWidth > 0 ? static_cast<int>(std::lround(_wrapWidth * raster / emWorld)) : 0;
    std::shared_ptr<Texture> tex = TextRasterizer::Render(style);
    // World units per raster pixel.
    float k = emWorld / raster;
    float w = tex->Width() * k, h = tex->Height() * k;
    _lastWorldSize = {w, h};
    float x0 = _align == TextAlign::Left ? 0.f : (_align == TextAlign::Right ? -w : -w * 0.5f);
    DrawCommand cmd;
    Vector3 origin;
    Vector2 ax, ay;
    WorldQuad(x0, -h * 0.5f, w, h, origin, ax, ay);
    if (!Project(camera, origin, ax, ay, cmd)) return;
    cmd.texture = std::move(tex);
    cmd.color = _color;
    out.Add(std::move(cmd));
}

} // namespace Engine
