/*
 * Turns styled text into white textures and caches them, so a label that does not change is
 * rendered once. Render and Measure build the same key from the clamped style and the font path,
 * and look it up before rendering. Measure keeps sizes plus the one texture it rendered last,
 * which a following Render can take over. OpenFont starts the font library on first use and keeps
 * its handles; when a font cannot be had, hollow boxes stand in for the glyphs. EndFrame supplies
 * the clock for eviction and must be called once per frame for unused entries to go.
 */
#include "engine/render/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace Engine {
namespace {

constexpr int kMinPixelSize = 1;
constexpr int kMaxPixelSize = 512;

// The path is part of the key, so after SetFontPath old entries simply stop matching and age out;
// the caches need no clearing.
struct Key {
    TextStyle style;
    std::string fontPath;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    size_t operator()(const Key& k) const {
        size_t h = std::hash<std::string>()(k.style.text);
        auto mix = [&](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
        mix(static_cast<size_t>(k.style.pixelSize));
        mix(static_cast<size_t>(k.style.font));
        mix(static_cast<size_t>(k.style.wrapWidth));
        mix(static_cast<size_t>(k.style.align));
        mix(std::hash<std::string>()(k.fontPath));
        return h;
    }
};

struct Entry {
    std::shared_ptr<Texture> texture;
    uint64_t lastUsed = 0;
};

struct SizeEntry {
    Vector2 size;
    uint64_t lastUsed = 0;
};

// The last text rendered by Measure, held until Render takes it, another measurement replaces it
// or a sweep drops it.
struct Measured {
    Key key;
    std::shared_ptr<Texture> texture;
};

struct State {
    bool ttfReady = false;
    bool ttfFailed = false;
    std::string paths[2];
    // One owned handle per path and pixel size, null where opening failed. CloseFonts closes them.
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    std::set<std::string> reportedMissing;
    std::unordered_map<Key, Entry, KeyHash> cache;
    std::unordered_map<Key, SizeEntry, KeyHash> sizes;
    Measured measured;
    size_t hits = 0, misses = 0;
    // Counts EndFrame calls; the lastUsed stamps are taken from it.
    uint64_t frame = 0;

    ~State() { CloseFonts(); }
    void CloseFonts() {
        if (!ttfReady) return;
        for (auto& [key, font] : fonts)
            if (font) TTF_CloseFont(font);
        fonts.clear();
    }
};

State& S() {
    static State state;
    return state;
}

// Open fonts and the library flags are kept, since they do not depend on what was drawn.
ProcessReset gReset([] {
    State& s = S();
    s.cache.clear();
    s.sizes.clear();
    s.measured = {};
    s.hits = s.misses = 0;
    s.frame = 0;
    s.paths[0].clear();
    s.paths[1].clear();
    s.reportedMissing.clear();
});

const std::string& FontPath(FontStyle f) {
    static const std::string regular = TextRasterizer::RegularFontPath, bold = TextRasterizer::BoldFontPath;
    // A path from SetFontPath wins; setting an empty one brings back the default.
    const std::string& set = S().paths[f == FontStyle::Bold ? 1 : 0];
    if (!set.empty()) return set;
    return f == FontStyle::Bold ? bold : regular;
}

// Null (logged once per path) when the font cannot be opened.
TTF_Font* OpenFont(const std::string& path, int pixelSize) {
    State& s = S();
    // Starting the library is tried once. A failure is remembered, so later calls return null
    // without logging again, and a library already started elsewhere is used as it is.
    if (!s.ttfReady && !s.ttfFailed) {
        if (TTF_WasInit() || TTF_Init() == 0) {
            s.ttfReady = true;
        } else {
            s.ttfFailed = true;
            Debug::LogError(std::string("TextRasterizer: cannot start the font library: ") + TTF_GetError());
        }
    }
    if (!s.ttfReady) return nullptr;
    // A handle is opened at one pixel size, so the same file at 20 and 24 pixels takes two
    // entries.
    auto key = std::make_pair(path, pixelSize);
    if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font && s.reportedMissing.insert(path).second)
        Debug::LogError(std::string(TextRasterizer::MissingFontLog) + path + ": " + TTF_GetError());
    // Failures are remembered too, so a missing file is not retried every frame.
    s.fonts[key] = font;
    return font;
}

int Utf8Length(const std::string& text, size_t begin, size_t end) {
    int n = 0;
    for (size_t i = begin; i < end; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80) ++n;
    return n;
}

// Without a font every glyph becomes a hollow box, so the label's place and length stay visible.
std::shared_ptr<Texture> RenderBoxes(const TextStyle& style) {
    const int size = std::clamp(style.pixelSize, kMinPixelSize, kMaxPixelSize);
    // A size of 20 gives cells 12 wide and 24 high, with boxes of 10 x 16 set 4 pixels down. The
    // lower limits keep tiny sizes from producing empty boxes.
    const int advance = std::max(2, size * 6 / 10), lineH = std::max(2, size * 12 / 10);
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    // Runs one step past the text so that the last line is closed too; text ending in a newline
    // gets an empty final line. Only newlines break lines here, as the wrap width is not used.
    for (size_t i = 0; i <= style.text.size(); ++i)
        if (i == style.text.size() || style.text[i] == '\n') {
            lines.emplace_back(start, i);
            start = i + 1;
        }
    int maxChars = 0;
    for (auto& [b, e] : lines)
        maxChars = std::max(maxChars, Utf8Length(style.text, b, e));
    auto tex = std::make_shared<Texture>(std::max(1, maxChars * advance),
                                         std::max(1, lineH * static_cast<int>(lines.size())));
    auto& px = tex->MutablePixels();
    const uint32_t white = 0xffffffffu;
    int boxW = std::max(1, advance - std::max(1, advance / 5)), boxH = std::max(1, size * 8 / 10);
    for (size_t li = 0; li < lines.size(); ++li) {
        int col = 0;
        for (size_t i = lines[li].first; i < lines[li].second; ++i) {
            unsigned char ch = static_cast<unsigned char>(style.text[i]);
            // Continuation bytes add no column, which matches the count that set the texture's
            // width.
            if ((ch & 0xc0) == 0x80) continue;
            if (ch != ' ') {
                int x0 = col * advance, y0 = static_cast<int>(li) * lineH + (lineH - boxH) / 2;
                for (int y = y0; y < y0 + boxH && y < tex->Height(); ++y)
                    for (int x = x0; x < x0 + boxW && x < tex->Width(); ++x)
                        if (y == y0 || y == y0 + boxH - 1 || x == x0 || x == x0 + boxW - 1)
                            px[static_cast<size_t>(y) * tex->Width() + x] = white;
            }
            ++col;
        }
    }
    tex->MarkDirty();
    return tex;
}

// White glyphs with their coverage as alpha, or false when the font library cannot render them.
bool RenderPixels(TTF_Font* font, const TextStyle& style, int& width, int& height,
                  std::vector<uint32_t>& out) {
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    // The plain call draws a single line, so a newline also needs the wrapped one. There a width
    // of 0 breaks only at newlines.
    bool multiline = style.wrapWidth > 0 || style.text.find('\n') != std::string::npos;
    if (multiline) {
        // Alignment is stored in the font, and labels share the handle, so it is set before each
        // wrapped render or the previous label's setting would remain.
        TTF_SetFontWrappedAlign(font, style.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                      : style.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                        : TTF_WRAPPED_ALIGN_LEFT);
        surface = TTF_RenderUTF8_Blended_Wrapped(font, style.text.c_str(), white,
                                                 static_cast<Uint32>(std::max(0, style.wrapWidth)));
    } else {
        surface = TTF_RenderUTF8_Blended(font, style.text.c_str(), white);
    }
    if (!surface) {
        Debug::LogError(std::string("TextRasterizer: cannot render text: ") + TTF_GetError());
        return false;
    }
    // Gives a fixed order of red, green, blue and alpha bytes, whatever format the font library
    // returned.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return false;
    // Text larger than a texture may be is cropped at the right and bottom.
    width = std::clamp(rgba->w, 1, Texture::MaxSize);
    height = std::clamp(rgba->h, 1, Texture::MaxSize);
    out.assign(static_cast<size_t>(width) * height, 0u);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's rows may be padded, so its pitch can exceed width * 4.
    for (int y = 0; y < std::min(rgba->h, height); ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * width,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(std::min(rgba->w, width)) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

// A label is drawn far more often than read back, so it keeps only the rasteriser's copy once drawn
// and renders its straight pixels again on a read.
std::shared_ptr<Texture> RenderWithFont(TTF_Font* font, const TextStyle& style, const std::string& fontPath) {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    if (!RenderPixels(font, style, width, height, pixels)) return RenderBoxes(style);
    // The callback keeps copies of the style and path rather than the font pointer, and looks the
    // font up again when it runs. If the font is gone or the new size differs, `out` is left as it
    // was, so the pixel count still matches the texture.
    return Texture::Repaintable(
        width, height, std::move(pixels), [style, fontPath](std::vector<uint32_t>& out) {
            TTF_Font* again = OpenFont(fontPath, style.pixelSize);
            int w = 0, h = 0;
            std::vector<uint32_t> fresh;
            if (again && RenderPixels(again, style, w, h, fresh) && fresh.size() == out.size())
                out = std::move(fresh);
        });
}

std::shared_ptr<Texture> RenderKey(const Key& key) {
    TTF_Font* font = OpenFont(key.fontPath, key.style.pixelSize);
    return font ? RenderWithFont(font, key.style, key.fontPath) : RenderBoxes(key.style);
}

} // namespace

std::shared_ptr<Texture> TextRasterizer::Render(const TextStyle& input) {
    State& s = S();
    TextStyle style = input;
    // Clamped before the key is built, so sizes 0 and 1 share one entry.
    style.pixelSize = std::clamp(style.pixelSize, kMinPixelSize, kMaxPixelSize);
    if (style.text.empty()) {
        // Empty text shares one tiny texture and touches neither the cache nor the counters.
        static const auto empty = std::make_shared<Texture>(1, 1);
        return empty;
    }
    Key key{style, FontPath(style.font)};
    if (auto it = s.cache.find(key); it != s.cache.end()) {
        ++s.hits;
        it->second.lastUsed = s.frame;
        return it->second.texture;
    }
    std::shared_ptr<Texture> tex;
    if (s.measured.texture && s.measured.key == key) {
        ++s.hits; // the size a fitted label settled on, rendered while measuring
        tex = std::move(s.measured.texture);
    } else {
        ++s.misses;
        tex = RenderKey(key);
    }
    // Cleared on both paths: the texture has either moved into the cache or belongs to a different
    // text or size.
    s.measured = {};
    s.cache[key] = Entry{tex, s.frame};
    return tex;
}

Vector2 TextRasterizer::Measure(const TextStyle& input) {
    // Empty text has no width but still takes one line of height, so a blank label keeps its row.
    if (input.text.empty()) return {0, static_cast<float>(LineHeight(input.pixelSize, input.font))};
    State& s = S();
    TextStyle style = input;
    style.pixelSize = std::clamp(style.pixelSize, kMinPixelSize, kMaxPixelSize);
    Key key{style, FontPath(style.font)};
    // Fitting a label tries many sizes; only their sizes are kept, and the last texture in case it is
    // the one drawn, so a fit does not fill the cache with pictures nobody shows.
    if (auto it = s.cache.find(key); it != s.cache.end()) {
        ++s.hits;
        it->second.lastUsed = s.frame;
        return {static_cast<float>(it->second.texture->Width()),
                static_cast<float>(it->second.texture->Height())};
    }
    if (auto it = s.sizes.find(key); it != s.sizes.end()) {
        ++s.hits;
        it->second.lastUsed = s.frame;
        return it->second.size;
    }
    ++s.misses;
    // Measuring renders the text in full, so the size is exactly that of the texture Render would
    // return.
    auto tex = RenderKey(key);
    Vector2 size{static_cast<float>(tex->Width()), static_cast<float>(tex->Height())};
    s.sizes[key] = SizeEntry{size, s.frame};
    // Replaces the previous texture. A fit that tries 40, 36 and 32 keeps three sizes but only the
    // picture at 32, and a Render at 32 then counts as a hit.
    s.measured = {key, std::move(tex)};
    return size;
}

int TextRasterizer::LineHeight(int pixelSize, FontStyle font) {
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    if (TTF_Font* f = OpenFont(FontPath(font), pixelSize)) return TTF_FontLineSkip(f);
    // The same formula as the box fallback, so 20 pixels gives 24 in both and a line measured
    // without a font fits its boxes.
    return std::max(2, pixelSize * 12 / 10);
}

void TextRasterizer::SetFontPath(FontStyle font, const std::string& path) {
    S().paths[font == FontStyle::Bold ? 1 : 0] = path;
}

size_t TextRasterizer::CacheSize() {
    return S().cache.size();
}
size_t TextRasterizer::CacheHits() {
    return S().hits;
}
size_t TextRasterizer::CacheMisses() {
    return S().misses;
}
// Fonts, paths and the frame count stay; only rendered results and the counters go.
void TextRasterizer::ClearCache() {
    S().cache.clear();
    S().sizes.clear();
    S().measured = {};
    S().hits = S().misses = 0;
}

void TextRasterizer::EndFrame() {
    State& s = S();
    ++s.frame;
    // Sweeping every 60th frame spares the walk over both maps on the others, so an entry may
    // outlive its limit by up to 59 frames.
    if (s.frame % 60 != 0) return;
    // A stamp is never ahead of the frame count, so the unsigned subtraction cannot wrap. Eviction
    // drops only the cache's reference; a texture still held elsewhere lives on.
    std::erase_if(s.cache, [&](const auto& kv) { return s.frame - kv.second.lastUsed > EvictAfterFrames; });
    std::erase_if(s.sizes, [&](const auto& kv) { return s.frame - kv.second.lastUsed > EvictAfterFrames; });
    s.measured = {};
}

} // namespace Engine
