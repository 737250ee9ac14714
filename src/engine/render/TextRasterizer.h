#pragma once
// Text to textures through SDL2_ttf with the game's own two faces, read from the assets (fonts/):
// a rounded heavy display face (Bold) for titles, numbers and buttons, a plain one (Regular) for
// small print. Labels are rendered white with the glyph coverage in alpha and tinted by the draw
// command's colour, so colour changes and fades never rebuild a label; the texture is cached by
// text, font, size, wrap width, alignment and outline.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace Engine {

class Texture;

enum class FontStyle { Regular, Bold };
enum class TextAlign { Left, Center, Right };
// Which picture of an outlined label: the glyphs, the outline behind them, or its soft shadow.
enum class TextLayer { Glyphs, Outline, Shadow };

struct TextStyle {
    std::string text;   // UTF-8; '\n' breaks lines
    int pixelSize = 32; // font size in pixels
    FontStyle font = FontStyle::Regular;
    int wrapWidth = 0;                 // pixels; 0 keeps lines as written
    TextAlign align = TextAlign::Left; // of lines within a multi-line block
    // Pixels of outline around the glyphs. Above 0 every layer has that much room on every side; the
    // outline is the glyphs' coverage grown by a disc of that radius and the shadow that outline
    // blurred, each painted once here so that a label draws its outline and shadow in a quad each.
    int outline = 0;
    TextLayer layer = TextLayer::Glyphs;
    bool operator==(const TextStyle&) const = default;
};

class TextRasterizer {
public:
    // Relative to Application::AssetsPath().
    static constexpr const char* RegularFontFile = "fonts/plain.otf";
    static constexpr const char* BoldFontFile = "fonts/display.otf";
    static constexpr int MaxOutline = 64;
    static constexpr const char* MissingFontLog = "TextRasterizer: cannot open font ";

    // A white label texture; never null. An empty text gives a 1x1 transparent texture. When the font
    // cannot be opened (logged once per path), the label is drawn as hollow boxes, one per glyph.
    static std::shared_ptr<Texture> Render(const TextStyle& style);
    // The size Render would produce, without rasterising.
    static Vector2 Measure(const TextStyle& style);
    // Distance between baselines of consecutive lines.
    static int LineHeight(int pixelSize, FontStyle font = FontStyle::Regular);

    // The file a style reads. Tests point a style at a missing file to exercise the fallback; an empty
    // path restores the default.
    static std::string FontPath(FontStyle font);
    static void SetFontPath(FontStyle font, const std::string& path);

    static size_t CacheSize();
    static size_t CacheHits();
    static size_t CacheMisses();
    static void ClearCache();
    // Labels unused for this many rendered frames are dropped from the cache.
    static constexpr int EvictAfterFrames = 600;
    static void EndFrame();
};

} // namespace Engine
