#include <string>

#include "core/BackgroundBlock.h"
#include "core/BlockController.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "scene/SceneParts.h"

namespace Plushko {

namespace {
constexpr float SideX = 5.05f;
constexpr Engine::Vector2 SideSize{0.95f, SceneLayout::BlockHeight + 0.02f};
constexpr Engine::Vector2 MiddleSize{2.4f, 2.4f};
} // namespace

BlockController* BuildShaft(Engine::Scene& scene, const ContentConfig& content, const GameArt& art) {
    auto* shaft = scene.CreateGameObject("Shaft");
    auto* controller = shaft->AddComponent<BlockController>();
    controller->SetBlockEnableStep(content.shaft.blockEnableStep);

    std::vector<BackgroundBlock*> blocks;
    blocks.reserve(static_cast<size_t>(content.shaft.blockCount));
    const int points = content.shaft.spawnPointsPerBlock;
    for (int i = 0; i < content.shaft.blockCount; ++i) {
        const float depth = static_cast<float>(i);
        auto* go = scene.CreateGameObject("Block " + std::to_string(i), shaft->GetTransform());
        // Inactive from the start: the window of active blocks brings each in when the claw is near.
        go->SetActive(false);
        go->GetTransform()->SetLocalPosition({0, -SceneLayout::BlockHeight * depth, 0});
        auto* background = go->AddComponent<Engine::SpriteRenderer>();
        background->SetSprite(art.block);
        background->SetSize({SceneLayout::ShaftWidth, SceneLayout::BlockHeight + 0.04f});
        background->SetColor(content.ShaftColorAt(depth));
        background->SetSortingOrder(SortingOrder::Block);

        auto decoration = [&](const char* name, float x, Engine::Vector2 size, const SpriteRef& sprite,
                              int order, bool flip) {
            auto* d = scene.CreateGameObject(name, go->GetTransform());
            d->GetTransform()->SetLocalPosition({x, 0, 0});
            auto* r = d->AddComponent<Engine::SpriteRenderer>();
            r->SetSprite(sprite);
            r->SetSize(size);
            r->SetFlipX(flip);
            r->SetSortingOrder(order);
            return r;
        };
        auto* left = decoration("Left", -SideX, SideSize, art.sideWall, SortingOrder::SideDecoration, false);
        auto* right = decoration("Right", SideX, SideSize, art.sideWall, SortingOrder::SideDecoration, true);
        // Middle decorations wander a little from block to block so the shaft does not look tiled.
        const float middleX = static_cast<float>((i * 7919) % 5 - 2) * 0.9f;
        auto* middle = decoration("Middle", middleX, MiddleSize, art.middleDefault,
                                  SortingOrder::MiddleDecoration, i % 2 == 1);

        auto* labelObject = scene.CreateGameObject("DepthText", go->GetTransform());
        labelObject->GetTransform()->SetLocalPosition({-3.2f, 1.25f, 0});
        auto* label = labelObject->AddComponent<Engine::WorldText>();
        label->SetFontSize(5.5f);
        label->SetBold(true);
        label->SetColor({1, 1, 1, 0.8f});
        label->SetSortingOrder(SortingOrder::DepthLabel);

        auto* holder = scene.CreateGameObject("ToyHolder", go->GetTransform());
        std::vector<Engine::Transform*> spawnPoints;
        for (int p = 0; p < points; ++p) {
            auto* point = scene.CreateGameObject("SpawnPoint " + std::to_string(p), go->GetTransform());
            // Spread over the block's height; the toy's x is drawn when it is placed.
            const float y =
                points > 1 ? 0.75f - 1.6f * static_cast<float>(p) / static_cast<float>(points - 1) : 0.f;
            point->GetTransform()->SetLocalPosition({0, y, 0});
            spawnPoints.push_back(point->GetTransform());
        }

        auto* block = go->AddComponent<BackgroundBlock>();
        block->SetDepth(depth);
        block->SetSideSprites(art.sideSprites);
        block->SetMiddleSprites(art.middleSprites);
        block->SetBorders(left, right, middle);
        block->SetDepthText(label);
        block->SetToyHolder(holder->GetTransform());
        block->SetSpawnPoints(std::move(spawnPoints));
        blocks.push_back(block);
    }
    controller->SetBlocks(std::move(blocks));
    return controller;
}

} // namespace Plushko
