/*
 * Builds the shaft as a column of blocks under one object, making a few at once and giving the
 * controller a callback that makes the others on request. BuildShaft copies the pictures, the
 * shaft settings and the spawn point count into a BlockMaker, and both the first loop and the
 * callback go through its Make. Level blocks made later take ids from a range reserved after the
 * first ones, so ids follow depth whatever the order of the requests. This rests on each Make call
 * using the same number of ids. The scene is held by reference and must outlive the callback.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/BackgroundBlock.h"
#include "core/BlockController.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "scene/SceneParts.h"

namespace Plushko {

namespace {
// 6.5 - 0.4 = 6.1. With a width of 0.95 a side wall covers 5.625 to 6.575, so it starts just
// outside PlayHalfWidth (5.61) and ends within the background's half-width of 6.6.
constexpr float SideX = SceneLayout::InnerHalfWidth - 0.4f;
constexpr Engine::Vector2 SideSize{0.95f, SceneLayout::BlockHeight + 0.02f};
constexpr Engine::Vector2 MiddleSize{2.4f, 2.4f};

// What a block is made of, kept by the shaft for the blocks it makes later.
struct BlockMaker {
    Engine::Scene& scene;
    Engine::Transform* shaft;
    ContentConfig colors; // only the shaft's part is filled
    int points = 0;
    SpriteRef block, sideWall, middleDefault;
    std::vector<SpriteRef> sideSprites, middleSprites;

    BackgroundBlock* Make(int i) const;
};

// What gets created here must not depend on `i`. BuildShaft measures the ids one block takes and
// reserves that many for each later one, so an extra object on some blocks would break the count.
BackgroundBlock* BlockMaker::Make(int i) const {
    const float depth = static_cast<float>(i);
    auto* go = scene.CreateGameObject("Block " + std::to_string(i), shaft);
    // Inactive from the start: the window of active blocks brings each in when the claw is near.
    go->SetActive(false);
    // Block 0 sits at the shaft's origin and the others hang below it: block 2 is at y = -6.84.
    go->GetTransform()->SetLocalPosition({0, -SceneLayout::BlockHeight * depth, 0});
    auto* background = go->AddComponent<Engine::SpriteRenderer>();
    background->SetSprite(block);
    // The height is 0.04 more than the step between blocks, so neighbours overlap and no gap shows
    // at the seam.
    background->SetSize({SceneLayout::ShaftWidth, SceneLayout::BlockHeight + 0.04f});
    background->SetColor(colors.ShaftColorAt(depth));
    background->SetSortingOrder(SortingOrder::Block);

    auto decoration = [&](const char* name, float x, Engine::Vector2 size, const SpriteRef& sprite, int order,
                          bool flip) {
        auto* d = scene.CreateGameObject(name, go->GetTransform());
        d->GetTransform()->SetLocalPosition({x, 0, 0});
        auto* r = d->AddComponent<Engine::SpriteRenderer>();
        r->SetSprite(sprite);
        r->SetSize(size);
        r->SetFlipX(flip);
        r->SetSortingOrder(order);
        return r;
    };
    auto* left = decoration("Left", -SideX, SideSize, sideWall, SortingOrder::SideDecoration, false);
    auto* right = decoration("Right", SideX, SideSize, sideWall, SortingOrder::SideDecoration, true);
    // Middle decorations wander a little from block to block so the shaft does not look tiled.
    const float middleX = static_cast<float>((i * 7919) % 5 - 2) * 0.9f;
    // 7919 leaves 4 when divided by 5, so blocks 0 to 4 get x = -1.8, 1.8, 0.9, 0 and -0.9, then
    // the row repeats. With odd blocks flipped, the whole pattern repeats after ten.
    auto* middle =
        decoration("Middle", middleX, MiddleSize, middleDefault, SortingOrder::MiddleDecoration, i % 2 == 1);

    auto* labelObject = scene.CreateGameObject("DepthText", go->GetTransform());
    labelObject->GetTransform()->SetLocalPosition({-3.2f, 1.25f, 0});
    auto* label = labelObject->AddComponent<Engine::WorldText>();
    label->SetFontSize(5.5f);
    label->SetBold(true);
    label->SetColor({1, 1, 1, 0.8f});
    label->SetSortingOrder(SortingOrder::DepthLabel);

    auto* holder = scene.CreateGameObject("ToyHolder", go->GetTransform());
    std::vector<Engine::Transform*> spawnPoints;
    // Three points land at y = 0.75, -0.05 and -0.85. A single point takes 0, which also avoids
    // dividing by zero.
    for (int p = 0; p < points; ++p) {
        auto* point = scene.CreateGameObject("SpawnPoint " + std::to_string(p), go->GetTransform());
        // Spread over the block's height; the toy's x is drawn when it is placed.
        const float y =
            points > 1 ? 0.75f - 1.6f * static_cast<float>(p) / static_cast<float>(points - 1) : 0.f;
        point->GetTransform()->SetLocalPosition({0, y, 0});
        spawnPoints.push_back(point->GetTransform());
    }

    auto* made = go->AddComponent<BackgroundBlock>();
    made->SetDepth(depth);
    made->SetPlayHalfWidth(SceneLayout::PlayHalfWidth);
    made->SetSideSprites(sideSprites);
    made->SetMiddleSprites(middleSprites);
    made->SetBorders(left, right, middle);
    made->SetDepthText(label);
    made->SetToyHolder(holder->GetTransform());
    made->SetSpawnPoints(std::move(spawnPoints));
    return made;
}
} // namespace

// The + 1 counts block 0: with a step of 3 the level is blocks 0 to DeepestDiveDepth + 3. The
// block count must not be negative, as clamp needs ordered bounds.
int LevelBlockCount(const ContentConfig& content) {
    // The deepest dive's window reaches `step` blocks past its target; what lies below is an extra,
    // made only if something ever asks for it.
    return std::clamp(DeepestDiveDepth + content.shaft.blockEnableStep + 1, 0, content.shaft.blockCount);
}

int StartBlockCount(const ContentConfig& content) {
    // The first idle's window; at least one, whose ids tell what every block takes.
    return std::min(LevelBlockCount(content), std::max(1, content.shaft.blockEnableStep));
}

BlockController* BuildShaft(Engine::Scene& scene, const ContentConfig& content, const GameArt& art) {
    return BuildShaft(scene, content, art, StartBlockCount(content));
}

BlockController* BuildShaft(Engine::Scene& scene, const ContentConfig& content, const GameArt& art,
                            int startBlocks) {
    auto* shaft = scene.CreateGameObject("Shaft");
    auto* controller = shaft->AddComponent<BlockController>();
    controller->SetBlockEnableStep(content.shaft.blockEnableStep);

    // Shared because the callback below outlives this call and keeps the maker alive. The values
    // go in by position, so swapping two fields of the same type in BlockMaker would still compile
    // and mix up the pictures.
    auto maker = std::make_shared<BlockMaker>(BlockMaker{scene,
                                                         shaft->GetTransform(),
                                                         {},
                                                         content.shaft.spawnPointsPerBlock,
                                                         art.block,
                                                         art.sideWall,
                                                         art.middleDefault,
                                                         art.sideSprites,
                                                         art.middleSprites});
    maker->colors.shaft = content.shaft;
    const int level = LevelBlockCount(content);
    // The lower bound is min(1, level) so that the bounds stay ordered when the level is empty;
    // then nothing is made. Otherwise at least one block is needed to measure idsPerBlock.
    const int now = std::clamp(startBlocks, std::min(1, level), level);
    std::vector<BackgroundBlock*> blocks;
    blocks.reserve(static_cast<size_t>(content.shaft.blockCount));
    uint64_t idsPerBlock = 0;
    for (int i = 0; i < now; ++i) {
        const uint64_t before = Engine::Object::PeekNextInstanceId();
        blocks.push_back(maker->Make(i));
        idsPerBlock = Engine::Object::PeekNextInstanceId() - before;
    }
    // The rest of the level is numbered now, as if made now: ids order draws and contacts.
    const int later = std::max(0, level - now);
    // Must come after the loop, which sets idsPerBlock. With 3 blocks made, a level of 10 and 20
    // ids a block, this reserves 140, and block 5 starts at firstId + 40.
    const uint64_t firstId = Engine::Object::ReserveInstanceIds(idsPerBlock * static_cast<uint64_t>(later));
    controller->SetBlocks(std::move(blocks), content.shaft.blockCount,
                          [maker, now, level, firstId, idsPerBlock](int index) {
                              // Blocks below the level have no ids set aside, so they take
                              // whatever comes next when they are made.
                              if (index < now || index >= level) return maker->Make(index);
                              Engine::InstanceIdRange ids(
                                  firstId + idsPerBlock * static_cast<uint64_t>(index - now), idsPerBlock);
                              BackgroundBlock* made = maker->Make(index);
                              // A mismatch means Make no longer creates the same set of objects
                              // for each block. It is only logged, and the block is still
                              // returned.
                              if (ids.Used() != idsPerBlock)
                                  Engine::Debug::LogError("BuildShaft: block " + std::to_string(index) +
                                                          " took " + std::to_string(ids.Used()) +
                                                          " object ids, not " + std::to_string(idsPerBlock));
                              return made;
                          });
    controller->SetLevelBlockCount(level);
    controller->SetSpawnPointsPerBlock(content.shaft.spawnPointsPerBlock);
    return controller;
}

} // namespace Plushko
