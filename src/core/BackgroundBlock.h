#pragma once
// One metre of the shaft: its background, random side decorations, an optional depth label, spawn
// points and its own hidden copies of the toys that suit its depth.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Toy.h"
#include "engine/core/Object.h"

namespace Engine {
class Sprite;
class SpriteRenderer;
class WorldText;
} // namespace Engine

namespace Plushko {

class ToyController;

class BackgroundBlock : public Engine::Component {
public:
    using SpriteRef = std::shared_ptr<Engine::Sprite>;
    static constexpr const char* DepthLabelSuffix = "m\u2014";

    void SetMiddleSprites(std::vector<SpriteRef> s) { _middleSprites = std::move(s); }
    void SetSideSprites(std::vector<SpriteRef> s) { _sideSprites = std::move(s); }
    std::vector<ToyPrefabRef>& ToysList() { return _toysList; }
    void SetToysList(std::vector<ToyPrefabRef> list) { _toysList = std::move(list); }
    const std::vector<Toy*>& SpawnedToysList() const { return _spawnedToysList; }
    void SetSpawnPoints(std::vector<Engine::Transform*> points) { _spawnPoints = std::move(points); }
    const std::vector<Engine::Transform*>& SpawnPoints() const { return _spawnPoints; }
    void SetToyHolder(Engine::Transform* holder) { _toyHolder = holder; }
    Engine::Transform* ToyHolder() const { return _toyHolder; }
    void SetBorders(Engine::SpriteRenderer* left, Engine::SpriteRenderer* right,
                    Engine::SpriteRenderer* middle) {
        _leftBorder = left;
        _rightBorder = right;
        _middleBorder = middle;
    }
    void SetDepthText(Engine::WorldText* text) { _depthText = text; }
    Engine::WorldText* DepthText() const { return _depthText; }
    float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    // Toys drift between the machine's walls: this half-width of the middle. Unset (0), the view's.
    void SetPlayHalfWidth(float halfWidth) { _playHalfWidth = halfWidth; }
    bool IsDressed() const { return _blockSpriteRenderer != nullptr; }

    void SpawnAssignedToys();
    void ResetAllToys();
    void ActivateRandomToys();
    // Which return to idle last filled this block (see ToyController::PlaceToys).
    void SetToyController(ToyController* toys) { _toys = toys; }
    uint64_t PlacedRound() const { return _placedRound; }
    void SetPlacedRound(uint64_t round) { _placedRound = round; }

    // The text a block of this depth shows ("15m—"), and whether it shows one at all.
    static std::string DepthLabel(float depth);
    static bool ShowsDepthLabel(float depth);

    // Dresses the block on its first active frame.
    void Start() override;
    // Fills the block with toys when a return to idle happened since it was last filled.
    void OnEnable() override;

private:
    std::vector<SpriteRef> _middleSprites;
    std::vector<SpriteRef> _sideSprites;
    std::vector<ToyPrefabRef> _toysList;
    std::vector<Toy*> _spawnedToysList;
    std::vector<Engine::Transform*> _spawnPoints;
    Engine::Transform* _toyHolder = nullptr;
    Engine::SpriteRenderer* _leftBorder = nullptr;
    Engine::SpriteRenderer* _rightBorder = nullptr;
    Engine::SpriteRenderer* _middleBorder = nullptr;
    Engine::WorldText* _depthText = nullptr;
    float _depth = 0;
    float _playHalfWidth = 0;
    Engine::SpriteRenderer* _blockSpriteRenderer = nullptr;
    ToyController* _toys = nullptr;
    uint64_t _placedRound = 0;
    std::vector<Toy*> _pool;
};

} // namespace Plushko
