#pragma once
// Text placed in the world like a sprite: it moves, scales and sorts with its object. The label is
// rasterised at the pixel size it appears at (in steps, so scale tweens and small camera moves reuse
// the cached texture) and drawn scaled from there.
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/TextRasterizer.h"

namespace Engine {

class Texture;

class WorldText : public Renderer {
public:
    // A font size of 10 makes a line about one world unit tall.
    static constexpr float WorldUnitsPerFontSize = 0.1f;

    void SetText(std::string text) { _text = std::move(text); }
    const std::string& GetText() const { return _text; }
    const std::string& Text() const { return _text; }
    void SetColor(Color c) { _color = c; }
    Color GetColor() const { return _color; }
    void SetFontSize(float size) { _fontSize = std::max(0.f, size); }
    float FontSize() const { return _fontSize; }
    void SetBold(bool bold) { _font = bold ? FontStyle::Bold : FontStyle::Regular; }
    bool Bold() const { return _font == FontStyle::Bold; }
    // Where the object's origin sits on the label: Left puts it at the left end, Center in the middle.
    void SetAlignment(TextAlign align) { _align = align; }
    TextAlign Alignment() const { return _align; }
    // Wrap width in world units (0: no wrapping).
    void SetWrapWidth(float worldUnits) { _wrapWidth = std::max(0.f, worldUnits); }

    // The label's size in world units at scale 1 (as last laid out for the main camera's depth).
    Vector2 WorldSize() const;

    void Submit(const Camera& camera, DrawList& out) override;

    // The raster pixel size for a wanted on-screen size: rounded to steps so nearby sizes share one
    // cached texture.
    static int RasterSize(float pixels);

private:
    std::string _text;
    Color _color = Color::White();
    float _fontSize = 10;
    FontStyle _font = FontStyle::Regular;
    TextAlign _align = TextAlign::Center;
    float _wrapWidth = 0;
    Vector2 _lastWorldSize;
};

} // namespace Engine
