/*
 * Dresses one block of the shaft and fills it with toys drawn from its own hidden copies.
 * SpawnAssignedToys must run before toys can be placed, since resetting and activating work only
 * on the copies it made. Start sets the label, decorations and tints, while each enabling hands
 * the block to the toy controller, if it has one.
 */
#include "core/BackgroundBlock.h"

#include <cmath>

#include "core/CollectionExtension.h"
#include "core/GetScreenBorder.h"
#include "core/ToyController.h"
#include "engine/core/Compat.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"

namespace Plushko {

std::string BackgroundBlock::DepthLabel(float depth) {
    char digits[32];
    auto [end, ec] = Engine::Chars::ToChars(digits, digits + sizeof digits, depth);
    // The digits are not null-terminated, so the string is built from the range.
    std::string text = ec == std::errc() ? std::string(digits, end) : std::to_string(depth);
    return text + DepthLabelSuffix;
}

bool BackgroundBlock::ShowsDepthLabel(float depth) {
    // Depth 15 leaves 0 and shows its label, 12 leaves 2 and does not; depth 0 shows one too.
    return std::fmod(depth, 5.f) == 0.f;
}

void BackgroundBlock::Start() {
    // IsDressed reports true once this is set.
    _blockSpriteRenderer = GetComponent<Engine::SpriteRenderer>();
    if (_depthText) {
        _depthText->SetText(DepthLabel(_depth));
        if (!ShowsDepthLabel(_depth)) _depthText->GetGameObject()->SetActive(false);
    }
    auto decorate = [](Engine::SpriteRenderer* renderer, const std::vector<SpriteRef>& choices,
                       float threshold) {
        // A higher threshold means fewer changes; a renderer that fails the draw keeps the sprite
        // it has.
        if (renderer && Engine::Random::Value() > threshold && !choices.empty())
            renderer->SetSprite(CollectionExtension::RandomElement(choices));
    };
    decorate(_leftBorder, _sideSprites, 0.3f);
    decorate(_rightBorder, _sideSprites, 0.3f);
    decorate(_middleBorder, _middleSprites, 0.6f);
    if (_blockSpriteRenderer) {
        // The borders take their tint from the block's own colour, so they follow whatever it was
        // given.
        Engine::Color base = _blockSpriteRenderer->GetColor();
        if (_middleBorder) _middleBorder->SetColor(base * 1.2f);
        if (_leftBorder) _leftBorder->SetColor(base * 0.9f);
        if (_rightBorder) _rightBorder->SetColor(base * 0.9f);
    }
}

void BackgroundBlock::OnEnable() {
    if (_toys) _toys->PlaceToys(*this);
}

void BackgroundBlock::SpawnAssignedToys() {
    Engine::Scene& scene = GetGameObject()->GetScene();
    // Each call appends a further set of copies to the list, and null prefabs or blueprints are
    // skipped.
    for (const ToyPrefabRef& prefab : _toysList) {
        if (!prefab || !prefab->Blueprint) continue;
        Engine::GameObject* copy = scene.Instantiate(prefab->Blueprint, _toyHolder);
        if (!copy) continue;
        copy->GetTransform()->SetLocalPosition({0, 0, 0});
        if (Toy* toy = copy->GetComponent<Toy>()) _spawnedToysList.push_back(toy);
        copy->SetActive(false);
    }
    // Room for every copy now means the later draws need not grow the pool.
    _pool.reserve(_spawnedToysList.size());
}

void BackgroundBlock::ResetAllToys() {
    for (Toy* toy : _spawnedToysList) {
        // A caught toy hangs under the claw's parent until now.
        toy->GetTransform()->SetParent(_toyHolder);
        toy->Reset();
    }
}

void BackgroundBlock::ActivateRandomToys() {
    // The draw pool lives with the block, so filling it again allocates nothing.
    std::vector<Toy*>& pool = _pool;
    pool.assign(_spawnedToysList.begin(), _spawnedToysList.end());
    const float border = _playHalfWidth > 0 ? _playHalfWidth : GetScreenBorder::GetScreenBorderAt(0);
    for (Engine::Transform* point : _spawnPoints) {
        if (pool.empty()) break;
        // Each point has its own draw, and one that fails it stays empty without using up a toy.
        if (Engine::Random::Value() <= 0.5f) continue;
        size_t index = CollectionExtension::RandomIndex(pool.size());
        Toy* toy = pool[index];
        // Removing the drawn toy keeps it from being put at a second point in the same round.
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
        toy->GetTransform()->SetPosition(point->Position());
        toy->InitToy(-border);
        // Shown last, once its position and starting state are set.
        toy->GetGameObject()->SetActive(true);
    }
}

} // namespace Plushko
