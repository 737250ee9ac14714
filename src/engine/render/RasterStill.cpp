// Colours kept for big quads that stay put (the machine's glass, the side walls of the view): such a
// quad filters the same texels onto the same pixels every frame, so only its blend onto what lies
// under it is left to do.
#include <algorithm>
#include <memory>

#include "engine/render/RasterPixel.h"
#include "engine/render/RasterRows.h"
#include "engine/render/Texture.h"

namespace Engine::Raster {
namespace {

// Smaller quads cost little to draw afresh. The kept colours hold at most a frame's worth of pixels,
// counting a quad by its bounds until every row of it has its colours, and by what it keeps after
// (a dive keeps about half a frame: the glass's stripes, the frame's sides, the marquee).
constexpr int64_t kMinArea = 32 * 1024;
// A clear stretch this long splits a row's colours in two.
constexpr int kClearGap = 32;

// Everything that decides which colour lands on which pixel.
struct StillKey {
    const Texture* texture = nullptr;
    uint64_t version = 0;
    int width = 0, height = 0;
    Vector2 origin, axisX, axisY;
    Rect uv, clipRect;
    Color color;
    BlendMode blend = BlendMode::Alpha;
    QuadFill fill;
    bool clip = false;

    static StillKey Of(const Surface& target, const DrawCommand& c) {
        StillKey k;
        k.texture = c.texture.get();
        k.version = c.texture->Version();
        k.width = target.Width();
        k.height = target.Height();
        k.origin = c.origin;
        k.axisX = c.axisX;
        k.axisY = c.axisY;
        k.uv = c.uv;
        k.color = c.color;
        k.blend = c.blend;
        k.fill = c.fill;
        k.clip = c.clip;
        if (c.clip) k.clipRect = c.clipRect;
        return k;
    }
    bool operator==(const StillKey& o) const {
        auto same = [](Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; };
        auto sameRect = [](const Rect& a, const Rect& b) {
            return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
        };
        return texture == o.texture && version == o.version && width == o.width && height == o.height &&
               same(origin, o.origin) && same(axisX, o.axisX) && same(axisY, o.axisY) && sameRect(uv, o.uv) &&
               sameRect(clipRect, o.clipRect) && color.r == o.color.r && color.g == o.color.g &&
               color.b == o.color.b && color.a == o.color.a && blend == o.blend &&
               fill.method == o.fill.method && fill.amount == o.fill.amount &&
               fill.clockwise == o.fill.clockwise && fill.fromEnd == o.fill.fromEnd && clip == o.clip;
    }
};

struct StillEntry {
    StillKey key;
    // Holds the texture, so that no other one takes its address while the key names it.
    std::shared_ptr<Texture> texture;
    int64_t area = 0; // the colours it may keep; what it does keep once every row has them
    bool used = false;
    StillColours colours;
};

struct StillState {
    std::vector<std::unique_ptr<StillEntry>> entries;
    std::vector<StillKey> seen, seenNow; // big quads of the last frame and of this one
};

StillState& State() {
    static StillState state;
    return state;
}

} // namespace

void StillRow::Keep(const uint32_t* row, int begin, int end) {
    built = true;
    segments.clear();
    colours.clear();
    int i = begin;
    while (i < end) {
        while (i < end && row[i] == 0)
            ++i;
        if (i == end) break;
        // Up to the next clear stretch of kClearGap pixels, or the end.
        int last = i, j = i;
        while (j < end && j - last <= kClearGap) {
            if (row[j] != 0) last = j;
            ++j;
        }
        segments.push_back({i, last + 1, static_cast<int>(colours.size())});
        colours.insert(colours.end(), row + i, row + last + 1);
        i = last + 1;
    }
    colours.shrink_to_fit();
}

void ChooseStill(const Surface& target, const std::vector<DrawCommand>& commands,
                 std::vector<StillColours*>& still) {
    StillState& state = State();
    still.assign(commands.size(), nullptr);
    for (auto& entry : state.entries)
        entry->used = false;
    state.seenNow.clear();
    int64_t budget = static_cast<int64_t>(target.Width()) * target.Height();
    for (size_t k = 0; k < commands.size(); ++k) {
        const DrawCommand& cmd = commands[k];
        // Kept colours blend lane by lane, as the bounded tints and additive blending do.
        if (!cmd.texture || (cmd.blend != BlendMode::Additive && !MakeTint(cmd.color).bounded)) continue;
        const Rect bounds = cmd.Bounds();
        if (!(static_cast<double>(bounds.width) * bounds.height >= static_cast<double>(kMinArea))) continue;
        int rBegin, rEnd;
        int64_t area;
        if (!QuadExtent(target, cmd, rBegin, rEnd, area) || area < kMinArea) continue;
        const StillKey key = StillKey::Of(target, cmd);
        auto found = std::find_if(state.entries.begin(), state.entries.end(),
                                  [&](const auto& e) { return !e->used && e->key == key; });
        StillEntry* entry = found != state.entries.end() ? found->get() : nullptr;
        if ((entry ? entry->area : area) > budget) continue;
        if (!entry) {
            state.seenNow.push_back(key);
            if (std::find(state.seen.begin(), state.seen.end(), key) == state.seen.end()) continue;
            auto made = std::make_unique<StillEntry>();
            made->key = key;
            made->texture = cmd.texture;
            made->area = area;
            made->colours.rBegin = rBegin;
            made->colours.rows.resize(static_cast<size_t>(rEnd - rBegin));
            entry = made.get();
            state.entries.push_back(std::move(made));
        }
        entry->used = true;
        if (!entry->colours.complete) {
            auto& rows = entry->colours.rows;
            entry->colours.complete =
                std::all_of(rows.begin(), rows.end(), [](const StillRow& row) { return row.built; });
            if (entry->colours.complete) {
                entry->area = 0;
                for (const StillRow& row : rows)
                    entry->area += static_cast<int64_t>(row.colours.size());
            }
        }
        budget -= entry->area;
        still[k] = &entry->colours;
    }
    // What this frame did not draw the same way is let go at once.
    std::erase_if(state.entries, [](const auto& e) { return !e->used; });
    std::swap(state.seen, state.seenNow);
}

} // namespace Engine::Raster
