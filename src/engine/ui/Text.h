#pragma once
// A text label in the game's display face (bold) or plain face. The label is rasterised white at the window's
// pixel size and tinted when drawn, so colour changes and fades cost nothing; it is rasterised again only
// when its text, size, boldness, wrap width or alignment change (or the window's scale does).
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/TextRasterizer.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Texture;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    void SetText(std::string text);
    const std::string& GetText() const { return _text; }
    // Height of the font in canvas units.
    void SetFontSize(float size);
    float FontSize() const { return _fontSize; }
    void SetAlignment(TextAnchor alignment) { _alignment = alignment; }
    TextAnchor Alignment() const { return _alignment; }
    void SetBold(bool bold) { _bold = bold; }
    bool Bold() const { return _bold; }
    // Lines wrap at the rect's width (default); off lets them run past it.
    void SetWrap(bool wrap) { _wrap = wrap; }
    bool Wrap() const { return _wrap; }
    // Shrinks the font, down to `minSize`, until the text fits the rect.
    void SetBestFit(bool bestFit, float minSize = 10);
    bool BestFit() const { return _bestFit; }
    // Best fit over a fixed scale: a text too big for its rect takes the largest of `steps` below its
    // font size that fits, never one below `minSize` (then the smallest allowed, overflowing).
    void SetFitSteps(std::vector<float> steps, float minSize = 1);

    // An outline of `distance` canvas units around the glyphs (painted into its own picture once), and
    // a drop shadow of the outlined shape.
    void SetOutline(bool enabled, Color color = Color::Black(), float distance = 2);
    bool HasOutline() const { return _outline; }
    void SetShadow(bool enabled, Color color = {0, 0, 0, 0.5f}, Vector2 offset = {3, -3});
    bool HasShadow() const { return _shadow; }

    // Size of the text on one line per written line, in canvas units, at the set font size.
    Vector2 PreferredSize() const;
    // The font size used by the last draw (smaller than FontSize under best fit).
    float DrawnFontSize() const { return _drawnFontSize; }

    // The texture of the last draw, and how many times this label has been rasterised.
    const std::shared_ptr<Texture>& LabelTexture() const { return _texture; }
    size_t RasterizeCount() const { return _rasterizeCount; }

    void Populate(const UiDrawContext& context) override;

private:
    TextStyle StyleFor(float fontSize, float scale, float rectWidth) const;
    float FittedFontSize(float scale, Vector2 rectSize) const;
    void EnsureTexture(float scale, Vector2 rectSize);

    std::string _text;
    float _fontSize = 40;
    float _minFontSize = 10;
    std::vector<float> _fitSteps; // descending; empty for a free fit
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _bold = false;
    bool _wrap = true;
    bool _bestFit = false;
    bool _outline = false;
    Color _outlineColor = Color::Black();
    float _outlineDistance = 2;
    bool _shadow = false;
    Color _shadowColor{0, 0, 0, 0.5f};
    Vector2 _shadowOffset{3, -3};

    // What the current texture was made from; a change of any of these rebuilds it.
    bool _textChanged = true;
    TextStyle _style;
    float _styleScale = 0;
    Vector2 _styleRectSize;
    float _styleFontSize = 0;
    bool _styleBestFit = false;
    float _styleOutline = 0;
    std::shared_ptr<Texture> _texture;
    std::shared_ptr<Texture> _halo;          // the outline's picture, when there is one
    std::shared_ptr<Texture> _shadowTexture; // the outline blurred, when a shadow is on too
    float _drawnFontSize = 0;
    size_t _rasterizeCount = 0;
};

} // namespace Engine
