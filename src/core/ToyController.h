#pragma once
// Everything about toys that is not one toy: the templates and their depth ranges, the spawn
// chances, the per-dive count of toys still to catch, the caught list and the collection at the top.
#include <memory>
#include <vector>

#include "core/GameParts.h"
#include "core/Toy.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Plushko {

class BindingInt;

class ToyController : public Engine::Component {
public:
    static constexpr float DefaultSpecialToySpawnChance = 20;
    static constexpr float DefaultBadToySpawnChance = 30;
    // The largest count of toys to catch the score keeps.
    static constexpr int MaxNeedToCaught = 1001;

    ToyController();
    ~ToyController() override;

    Engine::Event<bool> AllToysCaught;

    void SetToysPrefabs(std::vector<ToyPrefabRef> prefabs) { _toysPrefabs = std::move(prefabs); }
    const std::vector<ToyPrefabRef>& ToysPrefabs() const { return _toysPrefabs; }
    std::vector<Toy*>& CaughtToys() { return _caughtToys; }
    // Null until Init.
    BindingInt* NeedToCaught() const { return _needToCaught.get(); }
    bool HaveGoodCaughtToy() const { return _haveGoodCaughtToy; }
    void SetHaveGoodCaughtToy(bool v) { _haveGoodCaughtToy = v; }
    float CollectingSpeedUp() const { return _collectingSpeedUp; }
    void SetCollectingSpeedUp(float v) { _collectingSpeedUp = v; }
    float SpecialToySpawnChance() const { return _specialToySpawnChance; }
    void SetSpecialToySpawnChance(float v) { _specialToySpawnChance = v; }
    float BadToySpawnChance() const { return _badToySpawnChance; }
    void SetBadToySpawnChance(float v) { _badToySpawnChance = v; }

    // Also hands the parts to every toy the blocks hold.
    void Wire(const GameParts& parts);
    void Init();
    void InitializeSpawnChances();
    void UpdateSpawnChances();
    std::vector<ToyPrefabRef> GetToysWithDepth(int depth) const;
    // Level building: every block gets its own hidden copies of the toys that suit its depth.
    void AssignToysToBlock();
    void AssignToysToBlock(BlockController& blocks);
    void InitNeedToCaught();
    void DecreaseCaughtToys();
    void ResetAllAssignedToys();
    void ActivateRandomToys();
    void CollectToys();
    int DropToysCount() const;
    // How many of n caught toys fall off on a failed revive.
    static int DropToysCountFor(int n);

    bool ReceivesUpdates() const override { return true; }

private:
    SessionController* _session = nullptr;
    Claw* _claw = nullptr;
    BlockController* _blocks = nullptr;
    UpgradeController* _upgrades = nullptr;
    GameScreens* _screens = nullptr;
    Engine::Coroutine CollectAllToysCr();

    std::vector<ToyPrefabRef> _toysPrefabs;
    std::vector<Toy*> _caughtToys;
    std::unique_ptr<BindingInt> _needToCaught;
    bool _haveGoodCaughtToy = false;
    float _collectingSpeedUp = 1;
    float _specialToySpawnChance = DefaultSpecialToySpawnChance;
    float _badToySpawnChance = DefaultBadToySpawnChance;
};

} // namespace Plushko
