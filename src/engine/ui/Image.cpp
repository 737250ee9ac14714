/*
 * Builds an image's draw commands from its sprite, colour and type. Populate drops invisible
 * images first, then either hands a sliced sprite to the nine-cell path or submits a single quad,
 * with fill settings when it is partly filled. Setters only store state, so changes show the next
 * time the image is populated.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void Image::SetFillMethod(FillMethod method) {
    _fillMethod = method;
    // Choosing None leaves the type alone, so an image already Filled stays so and draws whole.
    if (method != FillMethod::None) _type = ImageType::Filled;
}

void Image::SetFillAmount(float amount) {
    _fillAmount = Mathf::Clamp01(amount);
}

void Image::SetSliceBorder(float left, float bottom, float right, float top) {
    _border[0] = std::max(0.f, left);
    _border[1] = std::max(0.f, bottom);
    _border[2] = std::max(0.f, right);
    _border[3] = std::max(0.f, top);
}

void Image::SetNativeSize() {
    if (!_sprite) return;
    Rect r = _sprite->GetRect();
    GetRectTransform()->SetSize({r.width, r.height});
}

Rect Image::DrawRect(const Rect& rect) const {
    if (!_preserveAspect || !_sprite) return rect;
    Rect sr = _sprite->GetRect();
    // An empty sprite or rect has no usable aspect, and the divisions below need non-zero sizes.
    if (sr.width <= 0 || sr.height <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
    float spriteAspect = sr.width / sr.height;
    float rectAspect = rect.width / rect.height;
    // The wider shape keeps the full width and is centred vertically: a 200x100 sprite in a
    // 100x100 rect gets a height of 50, starting 25 up.
    if (spriteAspect > rectAspect) {
        float h = rect.width / spriteAspect;
        return {rect.x, rect.y + (rect.height - h) * 0.5f, rect.width, h};
    }
    float w = rect.height * spriteAspect;
    return {rect.x + (rect.width - w) * 0.5f, rect.y, w, rect.height};
}

void Image::Populate(const UiDrawContext& context) {
    Color color = DrawColor(context);
    if (color.a <= 0) return;
    if (_type == ImageType::Filled && _fillMethod != FillMethod::None && _fillAmount <= 0) return;
    // This path uses the whole rect, so preserving the aspect has no effect on it. A sliced image
    // without a sprite falls through to a flat quad.
    if (_type == ImageType::Sliced && _sprite) {
        PopulateSliced(context, color);
        return;
    }
    DrawCommand cmd = context.Quad(DrawRect(context.rect));
    cmd.color = color;
    if (_sprite) {
        cmd.texture = _sprite->GetTexture();
        cmd.uv = _sprite->UV();
    }
    // A full amount needs no fill settings and goes out as a plain quad.
    if (_type == ImageType::Filled && _fillMethod != FillMethod::None && _fillAmount < 1) {
        cmd.fill.method = _fillMethod;
        cmd.fill.amount = _fillAmount;
        cmd.fill.clockwise = _fillClockwise;
        cmd.fill.fromEnd = _fillFromEnd;
    }
    context.Submit(std::move(cmd));
}

void Image::PopulateSliced(const UiDrawContext& context, Color color) {
    const Rect& rect = context.rect;
    Rect sr = _sprite->GetRect();
    Rect uv = _sprite->UV();
    if (sr.width <= 0 || sr.height <= 0) return;
    // Borders in canvas units, shrunk together when the rect is too small to hold both of a pair.
    float l = _border[0] * _sliceScale, b = _border[1] * _sliceScale;
    float r = _border[2] * _sliceScale, t = _border[3] * _sliceScale;
    // Borders of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each, which leaves no centre
    // column.
    if (l + r > rect.width && l + r > 0) {
        float k = rect.width / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > rect.height && b + t > 0) {
        float k = rect.height / (b + t);
        b *= k;
        t *= k;
    }
    const float xs[4] = {rect.x, rect.x + l, rect.XMax() - r, rect.XMax()};
    const float ys[4] = {rect.y, rect.y + b, rect.YMax() - t, rect.YMax()};
    // Texture cuts use the unscaled borders, since they are in sprite pixels: a border of 10 on a
    // sprite 40 wide takes a quarter of the uv width, whatever the slice scale.
    const float us[4] = {uv.x, uv.x + uv.width * (_border[0] / sr.width),
                         uv.x + uv.width * (1 - _border[2] / sr.width), uv.XMax()};
    const float vs[4] = {uv.y, uv.y + uv.height * (_border[1] / sr.height),
                         uv.y + uv.height * (1 - _border[3] / sr.height), uv.YMax()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float w = xs[col + 1] - xs[col], h = ys[row + 1] - ys[row];
            // A zero border or squeezed-out centre gives an empty cell. With no borders at all,
            // only the centre cell is drawn.
            if (w <= 0 || h <= 0) continue;
            DrawCommand cmd = context.Quad({xs[col], ys[row], w, h});
            cmd.color = color;
            cmd.texture = _sprite->GetTexture();
            cmd.uv = {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]};
            context.Submit(std::move(cmd));
        }
    }
}

} // namespace Engine
