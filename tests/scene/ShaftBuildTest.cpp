// The shaft makes most of its blocks only when they are first asked for. A block made late must be
// the block the whole level made at start would have held: the same objects with the same ids (they
// order draws and physics contacts and seed particles), the same toys, the same places.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/BackgroundBlock.h"
#include "core/BlockController.h"
#include "core/ToyController.h"
#include "engine/core/Runtime.h"
#include "scene/ContentLoader.h"
#include "scene/GameArt.h"
#include "scene/SceneParts.h"

using namespace Plushko;

namespace {

struct ObjectShape {
    std::string name;
    std::vector<uint64_t> ids; // the object's, then its components'
    Engine::Vector3 localPosition;
    bool activeSelf;
    bool operator==(const ObjectShape&) const = default;
};

struct BlockShape {
    std::vector<ObjectShape> objects; // the block's tree, depth first
    std::vector<int> toyKinds;
    float depth;
    bool operator==(const BlockShape&) const = default;
};

void Describe(Engine::Transform* t, uint64_t base, std::vector<ObjectShape>& out) {
    Engine::GameObject* go = t->GetGameObject();
    ObjectShape shape{go->Name(), {go->InstanceId() - base}, t->LocalPosition(), go->ActiveSelf()};
    for (const auto& component : go->Components())
        shape.ids.push_back(component->InstanceId() - base);
    out.push_back(std::move(shape));
    for (Engine::Transform* child : t->Children())
        Describe(child, base, out);
}

struct Level {
    std::vector<BlockShape> blocks;
    uint64_t nextAfterLevel = 0; // the id of the first object made after the level, from the shaft's
    size_t objectsAtStart = 0;
};

// The shaft and its toy copies as the game scene builds them, `startBlocks` of them made at once; the
// rest are then asked for in `order`.
Level Build(const ContentConfig& content, const GameArt& art, int startBlocks,
            const std::vector<int>& order) {
    Engine::Runtime runtime;
    Engine::Scene& scene = runtime.GetScene();
    const uint64_t base = Engine::Object::PeekNextInstanceId();
    BlockController* blocks = BuildShaft(scene, content, art, startBlocks);
    ToyTemplates templates = MakeToyTemplates(content, art);
    auto* toys = scene.CreateGameObject("ToyController")->AddComponent<ToyController>();
    toys->SetToysPrefabs(templates.prefabs);
    toys->AssignToysToBlock(*blocks);
    Level level;
    level.nextAfterLevel = scene.CreateGameObject("After")->InstanceId() - base;
    level.objectsAtStart = scene.ObjectCount();
    for (int index : order)
        EXPECT_NE(blocks->Block(index), nullptr) << index;
    for (int i = 0; i < blocks->LevelBlockCount(); ++i) {
        BackgroundBlock* block = blocks->Blocks()[static_cast<size_t>(i)];
        EXPECT_NE(block, nullptr) << i;
        if (!block) return level;
        BlockShape shape;
        Describe(block->GetTransform(), base, shape.objects);
        for (Toy* toy : block->SpawnedToysList())
            shape.toyKinds.push_back(toy->Id());
        shape.depth = block->Depth();
        level.blocks.push_back(std::move(shape));
    }
    return level;
}

} // namespace

TEST(ShaftBuildTest, ABlockMadeWhenFirstAskedForIsTheBlockTheWholeLevelMadeAtStartHeld) {
    const ContentConfig content = *ContentLoader::LoadDefault().config;
    const GameArt art = PaintGameArt(content);
    const int level = LevelBlockCount(content);
    ASSERT_GT(level, StartBlockCount(content) + 100);

    const Level eager = Build(content, art, level, {});
    // Out of order, as a dive's chosen depth asks for its deepest block before the window gets there.
    std::vector<int> order{level - 1, level / 2, StartBlockCount(content)};
    for (int i = level - 2; i >= 0; --i)
        order.push_back(i);
    const Level lazy = Build(content, art, StartBlockCount(content), order);

    EXPECT_LT(lazy.objectsAtStart * 20, eager.objectsAtStart) << "the start makes only the first blocks";
    EXPECT_EQ(lazy.nextAfterLevel, eager.nextAfterLevel) << "the objects made after the level keep their ids";
    ASSERT_EQ(lazy.blocks.size(), eager.blocks.size());
    size_t toys = 0;
    for (size_t i = 0; i < eager.blocks.size(); ++i) {
        ASSERT_EQ(lazy.blocks[i], eager.blocks[i]) << "block " << i;
        toys += eager.blocks[i].toyKinds.size();
    }
    EXPECT_GT(toys, eager.blocks.size()) << "the blocks hold toys";
}
