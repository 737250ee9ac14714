#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {
TextAlign HorizontalOf(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
        return TextAlign::Center;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
        return TextAlign::Right;
    default:
        return TextAlign::Left;
    }
}
// 0 bottom, 0.5 middle, 1 top.
float VerticalOf(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight:
        return 1;
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
        return 0.5f;
    default:
        return 0;
    }
}
// Whole pixels of at least 1; odd inputs (NaN, a collapsed or huge rect) land inside the range.
int ToPixels(float value, int max) {
    if (!(value >= 1)) return 1;
    return value >= static_cast<float>(max) ? max : static_cast<int>(value);
}
// A 40 unit font at scale 1.5 becomes 60 pixels; results are held between 1 and 1024.
int PixelSize(float fontSize, float scale) {
    return ToPixels(std::round(fontSize * scale), 1024);
}
} // namespace

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    _textChanged = true;
}

void Text::SetFontSize(float size) {
    _fontSize = std::max(1.f, size);
}

void Text::SetBestFit(bool bestFit, float minSize) {
    _bestFit = bestFit;
    _fitSteps.clear();
    _minFontSize = std::max(1.f, minSize);
}

void Text::SetFitSteps(std::vector<float> steps, float minSize) {
    // A handful of steps: sorted by insertion, largest first.
    for (size_t i = 1; i < steps.size(); ++i)
        for (size_t j = i; j > 0 && steps[j - 1] < steps[j]; --j)
            std::swap(steps[j - 1], steps[j]);
    _fitSteps = std::move(steps);
    _bestFit = !_fitSteps.empty();
    _minFontSize = std::max(1.f, minSize);
    _textChanged = true; // fit again
}

void Text::SetOutline(bool enabled, Color color, float distance) {
    _outline = enabled;
    _outlineColor = color;
    _outlineDistance = distance;
}

void Text::SetShadow(bool enabled, Color color, Vector2 offset) {
    _shadow = enabled;
    _shadowColor = color;
    _shadowOffset = offset;
}

TextStyle Text::StyleFor(float fontSize, float scale, float rectWidth) const {
    TextStyle style;
    style.text = _text;
    style.pixelSize = PixelSize(fontSize, scale);
    style.font = _bold ? FontStyle::Bold : FontStyle::Regular;
    style.wrapWidth = _wrap ? ToPixels(std::floor(rectWidth * scale), 16384) : 0;
    style.align = HorizontalOf(_alignment);
    style.outline = _outline ? std::clamp(static_cast<int>(std::lround(_outlineDistance * scale)), 1,
                                          TextRasterizer::MaxOutline)
                             : 0;
    return style;
}

Vector2 Text::PreferredSize() const {
    if (_text.empty()) return {};
    float scale = Canvas::ScaleFactor();
    TextStyle style = StyleFor(_fontSize, scale, 0);
    style.wrapWidth = 0;
    style.outline = 0;
    return TextRasterizer::Measure(style) / scale;
}

float Text::FittedFontSize(float scale, Vector2 rectSize) const {
    // On a fixed scale one line only has to fit across: a face's line box is taller than its
    // letters, and a tight rect should not push a title down a step.
    const bool acrossOnly = !_fitSteps.empty() && !_wrap;
    auto fits = [&](float size) {
        TextStyle style = StyleFor(size, scale, rectSize.x);
        style.outline = 0; // the outline may spill past the rect, like the shadow
        Vector2 px = TextRasterizer::Measure(style);
        return px.x <= rectSize.x * scale + 0.5f && (acrossOnly || px.y <= rectSize.y * scale + 0.5f);
    };
    if (fits(_fontSize)) return _fontSize;
    if (!_fitSteps.empty()) {
        // The largest step below the set size that fits, else the smallest one allowed.
        float chosen = _fontSize;
        for (float step : _fitSteps) {
            if (step >= _fontSize || step < _minFontSize) continue;
            chosen = step;
            if (fits(step)) return step;
        }
        return chosen;
    }
    // Binary search over whole pixel sizes: the largest that fits, never below the minimum.
    int lo = PixelSize(_minFontSize, scale), hi = PixelSize(_fontSize, scale);
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (fits(mid / scale))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo / scale;
}

void Text::EnsureTexture(float scale, Vector2 rectSize) {
    bool unchanged = _texture && !_textChanged && _styleScale == scale && _styleFontSize == _fontSize &&
                     _styleBestFit == _bestFit && _styleOutline == (_outline ? _outlineDistance : 0.f) &&
                     _style.font == (_bold ? FontStyle::Bold : FontStyle::Regular) &&
                     _style.align == HorizontalOf(_alignment) && (_style.wrapWidth != 0) == _wrap;
    // The rect's size matters only to wrapping and fitting.
    if (unchanged && (_wrap || _bestFit) && _styleRectSize != rectSize) unchanged = false;
    if (unchanged) return;
    float size = _bestFit ? FittedFontSize(scale, rectSize) : _fontSize;
    TextStyle style = StyleFor(size, scale, rectSize.x);
    _drawnFontSize = size;
    _styleScale = scale;
    _styleRectSize = rectSize;
    _styleFontSize = _fontSize;
    _styleBestFit = _bestFit;
    _styleOutline = _outline ? _outlineDistance : 0.f;
    _textChanged = false;
    if (_texture && style == _style) return;
    _style = std::move(style);
    _texture = TextRasterizer::Render(_style);
    _halo.reset();
    _shadowTexture.reset();
    if (_style.outline > 0) {
        TextStyle layer = _style;
        layer.layer = TextLayer::Outline;
        _halo = TextRasterizer::Render(layer);
        if (_shadow) {
            layer.layer = TextLayer::Shadow;
            _shadowTexture = TextRasterizer::Render(layer);
        }
    }
    ++_rasterizeCount;
}

void Text::Populate(const UiDrawContext& context) {
    if (_text.empty()) return;
    Color color = DrawColor(context);
    if (color.a <= 0) return;
    float scale = context.screenScale;
    const Rect& rect = context.rect;
    EnsureTexture(scale, {rect.width, rect.height});
    if (!_texture) return;
    if (_shadow && _halo && !_shadowTexture) {
        TextStyle layer = _style;
        layer.layer = TextLayer::Shadow;
        _shadowTexture = TextRasterizer::Render(layer);
    }

    // An outlined label's pictures carry the outline's room on every side; the text sits as without.
    const float pad = static_cast<float>(_style.outline) / scale;
    Vector2 size{_texture->Width() / scale - 2 * pad, _texture->Height() / scale - 2 * pad};
    float x = rect.x;
    switch (HorizontalOf(_alignment)) {
    case TextAlign::Center:
        x = rect.x + (rect.width - size.x) * 0.5f;
        break;
    case TextAlign::Right:
        x = rect.XMax() - size.x;
        break;
    default:
        break;
    }
    float y = rect.y + (rect.height - size.y) * VerticalOf(_alignment);
    Rect placed{x - pad, y - pad, size.x + 2 * pad, size.y + 2 * pad};

    auto draw = [&](const std::shared_ptr<Texture>& texture, Vector2 offset, Color c) {
        DrawCommand cmd =
            context.Quad({placed.x + offset.x, placed.y + offset.y, placed.width, placed.height});
        cmd.texture = texture;
        cmd.color = c;
        context.Submit(std::move(cmd));
    };
    // Three quads at most: the outline is one picture, and the shadow the outline blurred (or the
    // glyphs again, without an outline), moved and darkened.
    const std::shared_ptr<Texture>& shade = _shadowTexture ? _shadowTexture : _texture;
    if (_shadow) draw(shade, _shadowOffset, _shadowColor * Color{1, 1, 1, color.a});
    if (_halo) draw(_halo, {}, _outlineColor * Color{1, 1, 1, color.a});
    draw(_texture, {}, color);
}

} // namespace Engine
