#include "engine/render/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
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
        mix(static_cast<size_t>(k.style.outline) * 4 + static_cast<size_t>(k.style.layer));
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

// The font library and the faces opened from it belong to the process: a face is a function of its
// file and size alone, so a new runtime reuses it, and a failure is remembered (and logged) once.
struct FontFiles {
    bool ttfReady = false;
    bool ttfFailed = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    std::set<std::string> reportedMissing;

    ~FontFiles() {
        if (!ttfReady) return;
        for (auto& [key, font] : fonts)
            if (font) TTF_CloseFont(font);
    }
};

FontFiles& Fonts() {
    static FontFiles files;
    return files;
}

// The runtime's labels and font choices: a new runtime starts with the default faces and renders its
// labels afresh, as a new start would.
struct State : RuntimeState {
    std::string paths[2];
    std::string assetsBase; // the assets path the defaults below were made from
    std::string defaults[2];
    std::unordered_map<Key, Entry, KeyHash> cache;
    std::unordered_map<Key, SizeEntry, KeyHash> sizes;
    Measured measured;
    Key probe; // the key of a lookup, filled in place so that a cache hit copies into kept room
    size_t hits = 0, misses = 0;
    // Counts EndFrame calls; the lastUsed stamps are taken from it.
    uint64_t frame = 0;
};

State& S() {
    return Runtime::State<State>();
}

[[gnu::cold]] void JoinDefaults(State& s, const std::string& base) {
    s.assetsBase = base;
    const char* files[2] = {TextRasterizer::RegularFontFile, TextRasterizer::BoldFontFile};
    for (int i = 0; i < 2; ++i) {
        s.defaults[i] = base;
        if (!base.empty()) s.defaults[i] += '/';
        s.defaults[i] += files[i];
    }
}

// Asked on every label lookup: the joined defaults are kept until the assets path changes.
const std::string& PathOf(FontStyle f) {
    State& s = S();
    const int i = f == FontStyle::Bold ? 1 : 0;
    if (!s.paths[i].empty()) return s.paths[i];
    const std::string& base = Application::AssetsPath();
    if (s.defaults[0].empty() || s.assetsBase != base) JoinDefaults(s, base);
    return s.defaults[i];
}

// Null (logged once per path) when the font cannot be opened.
TTF_Font* OpenFont(const std::string& path, int pixelSize) {
    FontFiles& s = Fonts();
    if (!s.ttfReady && !s.ttfFailed) {
        if (TTF_WasInit() || TTF_Init() == 0) {
            s.ttfReady = true;
        } else {
            s.ttfFailed = true;
            Debug::LogError(std::string("TextRasterizer: cannot start the font library: ") + TTF_GetError());
        }
    }
    if (!s.ttfReady) return nullptr;
    auto key = std::make_pair(path, pixelSize);
    if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second;
    // Only a regular file is opened: a pipe or a device in the font's place would block or never end.
    std::error_code error;
    const bool regular = std::filesystem::is_regular_file(path, error);
    TTF_Font* font = regular ? TTF_OpenFont(path.c_str(), pixelSize) : nullptr;
    if (!font && s.reportedMissing.insert(path).second)
        Debug::LogError(std::string(TextRasterizer::MissingFontLog) + path + ": " +
                        (regular ? TTF_GetError() : "not a regular file"));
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
[[gnu::cold]] std::shared_ptr<Texture> RenderBoxes(const TextStyle& style) {
    const int size = std::clamp(style.pixelSize, kMinPixelSize, kMaxPixelSize);
    const int advance = std::max(2, size * 6 / 10), lineH = std::max(2, size * 12 / 10);
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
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

// The outline's passes run once per label, never per frame: built small, not fast (cold).
// Moves the glyphs `pad` pixels in from every side.
[[gnu::cold]] void Pad(int pad, int& width, int& height, std::vector<uint32_t>& pixels) {
    if (pad <= 0) return;
    const int w = std::min(width + 2 * pad, Texture::MaxSize),
              h = std::min(height + 2 * pad, Texture::MaxSize);
    std::vector<uint32_t> out(static_cast<size_t>(w) * h, 0u);
    for (int y = 0; y < height && y + pad < h; ++y)
        for (int x = 0; x < width && x + pad < w; ++x)
            out[static_cast<size_t>(y + pad) * w + x + pad] = pixels[static_cast<size_t>(y) * width + x];
    width = w;
    height = h;
    pixels = std::move(out);
}

// The coverage grown by a disc of radius r: each pixel takes the most coverage within r of it. Rows
// are max-filtered once per half-width up to r, then each pixel looks at 2r + 1 of those rows,
// so a big label costs a few milliseconds once, not a blur every frame.
[[gnu::cold]] void Grow(int r, int width, int height, std::vector<uint32_t>& pixels) {
    if (r <= 0) return;
    const size_t n = static_cast<size_t>(width) * height;
    std::vector<uint8_t> alpha(n);
    for (size_t i = 0; i < n; ++i)
        alpha[i] = static_cast<uint8_t>(pixels[i] >> 24);
    std::vector<int> half(static_cast<size_t>(r) + 1);
    for (int dy = 0; dy <= r; ++dy)
        half[static_cast<size_t>(dy)] =
            static_cast<int>(std::floor(std::sqrt(static_cast<float>(r * r - dy * dy)) + 0.25f));
    // rows[k]: every row max-filtered over [x - k, x + k]; each is the last one widened by a pixel.
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(r) + 1);
    rows[0] = alpha;
    for (int k = 1; k <= r; ++k) {
        const auto& last = rows[static_cast<size_t>(k) - 1];
        auto& row = rows[static_cast<size_t>(k)];
        row.resize(n);
        for (int y = 0; y < height; ++y) {
            const uint8_t* in = last.data() + static_cast<size_t>(y) * width;
            uint8_t* out = row.data() + static_cast<size_t>(y) * width;
            for (int x = 0; x < width; ++x)
                out[x] = std::max({in[x], in[std::max(0, x - 1)], in[std::min(width - 1, x + 1)]});
        }
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t m = 0;
            for (int dy = -r; dy <= r && m < 255; ++dy) {
                const int yy = y + dy;
                if (yy < 0 || yy >= height) continue;
                const auto& row = rows[static_cast<size_t>(half[static_cast<size_t>(std::abs(dy))])];
                m = std::max(m, row[static_cast<size_t>(yy) * width + x]);
            }
            pixels[static_cast<size_t>(y) * width + x] =
                m ? (static_cast<uint32_t>(m) << 24) | 0xffffffu : 0u;
        }
}

// Three passes of a running box average, across then down: near enough a Gaussian for a shadow.
[[gnu::cold]] void Blur(int r, int width, int height, std::vector<uint32_t>& pixels) {
    if (r <= 0) return;
    std::vector<uint16_t> a(pixels.size()), tmp(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        a[i] = static_cast<uint16_t>(pixels[i] >> 24);
    auto pass = [r](const uint16_t* in, uint16_t* out, int count, int stride) {
        int sum = 0;
        const int win = 2 * r + 1;
        for (int i = -r; i <= r; ++i)
            sum += (i >= 0 && i < count) ? in[static_cast<size_t>(i) * stride] : 0;
        for (int i = 0; i < count; ++i) {
            out[static_cast<size_t>(i) * stride] = static_cast<uint16_t>(sum / win);
            const int add = i + r + 1, drop = i - r;
            if (add < count) sum += in[static_cast<size_t>(add) * stride];
            if (drop >= 0) sum -= in[static_cast<size_t>(drop) * stride];
        }
    };
    for (int k = 0; k < 3; ++k) {
        for (int y = 0; y < height; ++y)
            pass(a.data() + static_cast<size_t>(y) * width, tmp.data() + static_cast<size_t>(y) * width,
                 width, 1);
        for (int x = 0; x < width; ++x)
            pass(tmp.data() + x, a.data() + x, height, width);
    }
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = a[i] ? (static_cast<uint32_t>(std::min<uint16_t>(a[i], 255)) << 24) | 0xffffffu : 0u;
}

// The picture a style asks for: its glyphs, padded for an outline, that outline or its shadow.
bool RenderStyle(TTF_Font* font, const TextStyle& style, int& width, int& height,
                 std::vector<uint32_t>& out) {
    if (!RenderPixels(font, style, width, height, out)) return false;
    const int outline = std::clamp(style.outline, 0, TextRasterizer::MaxOutline);
    Pad(outline, width, height, out);
    if (style.layer != TextLayer::Glyphs) Grow(outline, width, height, out);
    if (style.layer == TextLayer::Shadow) Blur(std::max(1, outline / 3), width, height, out);
    return true;
}

// A label is drawn far more often than read back, so it keeps only the rasteriser's copy once drawn
// and renders its straight pixels again on a read.
std::shared_ptr<Texture> RenderWithFont(TTF_Font* font, const TextStyle& style, const std::string& fontPath) {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    if (!RenderStyle(font, style, width, height, pixels)) return RenderBoxes(style);
    return Texture::Repaintable(
        width, height, std::move(pixels), [style, fontPath](std::vector<uint32_t>& out) {
            TTF_Font* again = OpenFont(fontPath, style.pixelSize);
            int w = 0, h = 0;
            std::vector<uint32_t> fresh;
            if (again && RenderStyle(again, style, w, h, fresh) && fresh.size() == out.size())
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
    if (input.text.empty()) {
        static const auto empty = std::make_shared<Texture>(1, 1);
        return empty;
    }
    // Labels ask for their picture every frame: a hit must not copy the text.
    s.probe.style = input;
    s.probe.style.pixelSize = std::clamp(input.pixelSize, kMinPixelSize, kMaxPixelSize);
    s.probe.fontPath = PathOf(input.font);
    if (auto it = s.cache.find(s.probe); it != s.cache.end()) {
        ++s.hits;
        it->second.lastUsed = s.frame;
        return it->second.texture;
    }
    const Key key = s.probe;
    std::shared_ptr<Texture> tex;
    if (s.measured.texture && s.measured.key == key) {
        ++s.hits; // the size a fitted label settled on, rendered while measuring
        tex = std::move(s.measured.texture);
    } else {
        ++s.misses;
        tex = RenderKey(key);
    }
    s.measured = {};
    s.cache[key] = Entry{tex, s.frame};
    return tex;
}

Vector2 TextRasterizer::Measure(const TextStyle& input) {
    if (input.text.empty()) return {0, static_cast<float>(LineHeight(input.pixelSize, input.font))};
    State& s = S();
    TextStyle style = input;
    style.pixelSize = std::clamp(style.pixelSize, kMinPixelSize, kMaxPixelSize);
    Key key{style, PathOf(style.font)};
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
    auto tex = RenderKey(key);
    Vector2 size{static_cast<float>(tex->Width()), static_cast<float>(tex->Height())};
    s.sizes[key] = SizeEntry{size, s.frame};
    s.measured = {key, std::move(tex)};
    return size;
}

int TextRasterizer::LineHeight(int pixelSize, FontStyle font) {
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    if (TTF_Font* f = OpenFont(PathOf(font), pixelSize)) return TTF_FontLineSkip(f);
    return std::max(2, pixelSize * 12 / 10);
}

std::string TextRasterizer::FontPath(FontStyle font) {
    return PathOf(font);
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
