/*
 * Checks the two list operations that come before rasterising: DropHidden, which removes commands
 * buried under a full opaque cover, and Sort, which fixes the drawing order. Culling is judged by
 * the number of commands left and by comparing the pictures drawn before and after it. Sorting is
 * compared with std::stable_sort on the same pseudo-random commands. Each cull runs on a list that
 * has just been sorted, so what lies under a cover is what comes earlier in the order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Surface.h"

using namespace Engine;

namespace {
DrawCommand Quad(Rect rect, Color color, int layer = DrawLayer::World) {
    DrawCommand c = DrawCommand::FromRect(rect);
    c.color = color;
    c.layer = layer;
    return c;
}
} // namespace

TEST(DrawListCull, OnlyAnOpaqueCoverOfTheWholeTargetHidesWhatIsUnderIt) {
    const Rect full{0, 0, 100, 80};
    struct Case {
        const char* name;
        DrawCommand cover;
        size_t kept;
    };
    // Large enough and opaque, but its clip rectangle leaves columns 50 to 99 open, so the quads
    // below must stay.
    DrawCommand clipped = Quad({-10, -10, 120, 100}, Color::Black(), DrawLayer::Overlay);
    clipped.clip = true;
    clipped.clipRect = {0, 0, 50, 80};
    // Even turned by 10 degrees this 200x180 rectangle spans the 100x80 target, yet all three
    // commands are expected to remain: a rotated quad does not count as a cover.
    DrawCommand rotated = DrawCommand::FromRect({-50, -50, 200, 180}, 10);
    rotated.layer = DrawLayer::Overlay;
    const Case cases[] = {
        {"opaque, larger than the target", Quad({-10, -10, 120, 100}, Color::Black(), DrawLayer::Overlay), 1},
        {"exactly the target", Quad(full, Color::White(), DrawLayer::Overlay), 1},
        {"translucent", Quad(full, Color::Black().WithAlpha(0.9f), DrawLayer::Overlay), 3},
        {"one pixel short", Quad({0, 0, 100, 79}, Color::Black(), DrawLayer::Overlay), 3},
        {"clipped to half", clipped, 3},
        {"rotated", rotated, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        list.Add(Quad({10, 10, 20, 20}, Color::FromHex(0xff0000)));
        list.Add(Quad({30, 30, 20, 20}, Color::FromHex(0x00ff00)));
        list.Add(c.cover);
        list.Sort();
        list.DropHidden(100, 80);
        // An ASSERT, because back() on an empty list would be undefined. The layer check then
        // shows that the survivor is the cover and not one of the world quads.
        ASSERT_EQ(list.Size(), c.kept);
        EXPECT_EQ(list.Commands().back().layer, DrawLayer::Overlay);
    }

    // What is drawn on top of the cover stays, and the picture is the one the whole list makes.
    DrawList whole;
    whole.Add(Quad({10, 10, 20, 20}, Color::FromHex(0xff0000)));
    whole.Add(Quad(full, Color::FromHex(0x102030), DrawLayer::Overlay));
    whole.Add(Quad({40, 40, 10, 10}, Color::FromHex(0xffffff), DrawLayer::Overlay + 1));
    whole.Sort();
    Surface a(100, 80), b(100, 80);
    // Drawn before culling changes the list, to give the reference picture for the second surface.
    // Only the red quad goes, leaving the cover and the white quad above it.
    Rasterizer::Draw(a, whole, Color::Black());
    whole.DropHidden(100, 80);
    EXPECT_EQ(whole.Size(), 2u);
    Rasterizer::Draw(b, whole, Color::Black());
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(a.Row(y)[x], b.Row(y)[x]) << x << "," << y;
}

TEST(DrawListSort, OrdersByLayerOrderAndDepthAndKeepsTheAddingOrderOfEqualKeysLikeAStableSort) {
    DrawList list;
    std::vector<DrawCommand> model;
    uint32_t random = 12345;
    auto next = [&](uint32_t n) {
        // Unsigned arithmetic wraps by definition, so the fixed seed gives the same sequence
        // everywhere. The upper bits are used because the low bits of such a generator repeat
        // after short periods.
        random = random * 1103515245u + 12345u;
        return (random >> 16) % n;
    };
    // 3 layers, 4 orders and 3 depths allow only 36 different keys for 600 commands, so ties are
    // plentiful and an unstable sort would show. The index in uv.x takes no part in the comparison
    // and is exact as a float.
    for (int i = 0; i < 600; ++i) {
        DrawCommand c = Quad({0, 0, 1, 1}, Color::White(), static_cast<int>(next(3)));
        c.order = static_cast<int>(next(4)) - 1;
        c.depth = static_cast<float>(next(3));
        c.uv.x = static_cast<float>(i); // who it is
        list.Add(c);
        model.push_back(c);
    }
    std::stable_sort(model.begin(), model.end(), [](const DrawCommand& a, const DrawCommand& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        // Reversed on purpose: within a layer and order the farther command is drawn first.
        return a.depth > b.depth;
    });
    list.Sort();
    ASSERT_EQ(list.Size(), model.size());
    for (size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(list.Commands()[i].uv.x, model[i].uv.x) << "at " << i;
    list.Sort(); // sorting again changes nothing
    for (size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(list.Commands()[i].uv.x, model[i].uv.x) << "again at " << i;
}
