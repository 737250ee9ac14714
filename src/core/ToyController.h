#pragma once
// Everything about toys that is not one toy: the templates and their depth ranges, the spawn
// chances, the per-dive count of toys still to catch, the caught list and the collection at the top.
#include <memory>
#include <vector>

#include "core/Toy.h"
#include "economy/GameParts.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Plushko {

class BackgroundBlock;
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
    // A toy's status changed, with the status it had before; lets a watcher look at only the toys
    // that changed instead of every toy of the shaft.
    Engine::Event<Toy*, ToyStatus> ToyStatusChanged;
    void NotifyToyStatusChanged(Toy& toy, ToyStatus before) {
        if (ToyStatusChanged.HasSubscribers()) ToyStatusChanged.Invoke(&toy, before);
    }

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
    // Level building: every block gets its own hidden copies of the toys that suit its depth. A block
    // of the level not made yet gets its copies' ids set aside now, in the same order, and the copies
    // when it is made.
    void AssignToysToBlock();
    void AssignToysToBlock(BlockController& blocks);
    // One block's copies (also for a block made after the level was built).
    void AssignToys(BackgroundBlock& block);
    void InitNeedToCaught();
    void DecreaseCaughtToys();
    void ResetAllAssignedToys();
    void ActivateRandomToys();

    // The return to idle fills only the blocks active at that moment; every other block is filled
    // when the shaft's window next reaches it (PlaceToys from its OnEnable), with the type chances
    // and tutorial state of that return to idle. A long shaft thus costs nothing per dive for the
    // blocks a dive never reaches. ResetAllAssignedToys ends the round.
    struct Placement {
        bool tutorial = true;
        float specialChance = DefaultSpecialToySpawnChance;
        float badChance = DefaultBadToySpawnChance;
    };
    void PlaceToys(BackgroundBlock& block);
    // While a block is being filled: the values the toys roll their type with.
    const Placement* PlacementInProgress() const { return _placingBlock ? &_placement : nullptr; }

    // Coins and smoke objects given back by reset toys, handed to the next toy of that type, so a
    // long session does not grow a new object per toy copy.
    Engine::GameObject* TakeCoins(ToyType type);
    void ReturnCoins(ToyType type, Engine::GameObject* coins);
    // Fills the pools, hidden, up to what the shaft's window can show at once (every toy it holds
    // special, and the first good toy caught keeping its coins), so a dive takes and never makes them.
    void WarmCoins();
    size_t FreeCoins(ToyType type) const;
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
    Engine::Transform* CoinsHolder();

    std::vector<ToyPrefabRef> _toysPrefabs;
    std::vector<Toy*> _caughtToys;
    std::unique_ptr<BindingInt> _needToCaught;
    bool _haveGoodCaughtToy = false;
    float _collectingSpeedUp = 1;
    float _specialToySpawnChance = DefaultSpecialToySpawnChance;
    float _badToySpawnChance = DefaultBadToySpawnChance;

    uint64_t _placementRound = 0; // 0: no round open
    uint64_t _roundsStarted = 0;
    Placement _placement;
    bool _placingBlock = false;
    std::vector<Engine::Weak<BackgroundBlock>> _placedBlocks;
    // Per block of the level not made yet: its copies' ids and how many copies it gets.
    struct PlannedCopies {
        uint64_t firstId = 0;
        uint64_t ids = 0;
        size_t toys = 0;
        bool planned = false;
    };
    std::vector<PlannedCopies> _plannedCopies;
    void AssignBuiltBlock(BackgroundBlock& block);
    GameParts _parts;
    bool _wired = false;
    uint64_t _blockBuiltToken = 0;
    std::vector<Engine::Weak<Engine::GameObject>> _freeGoodCoins;
    std::vector<Engine::Weak<Engine::GameObject>> _freeBadCoins;
    Engine::Weak<Engine::GameObject> _coinsHolder; // inactive parent of the effects made ahead
    size_t _toysInView = 0;                        // 0: not counted yet
};

} // namespace Plushko
