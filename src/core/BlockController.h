#pragma once
// Keeps only the blocks near the claw's depth active, so a deep shaft costs no more per step than a
// shallow one: the window test touches the enabled list and at most 2 x step blocks. A block is made
// only when it is first asked for (the factory scene/ hands over), so the blocks no dive has reached
// yet cost neither start-up nor memory. Block i stands at depth i.
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Plushko {

class BackgroundBlock;

class BlockController : public Engine::Component {
public:
    // Makes the block of that index (inactive, under the shaft).
    using BlockFactory = std::function<BackgroundBlock*(int index)>;

    // A block made on demand, after the factory and before it is used.
    Engine::Event<BackgroundBlock*> BlockBuilt;

    // One entry per block of the shaft, in depth order; null for a block not made yet.
    const std::vector<BackgroundBlock*>& Blocks() const { return _blocks; }
    int BlockCount() const { return static_cast<int>(_blocks.size()); }
    // The block of that index, made now if it was not yet; null out of range.
    BackgroundBlock* Block(int index);
    // Every block made.
    void SetBlocks(std::vector<BackgroundBlock*> blocks) {
        _blocks = std::move(blocks);
        _levelBlockCount = BlockCount();
    }
    // `count` blocks, the first built.size() of them made; the rest come from `factory` when asked for.
    void SetBlocks(std::vector<BackgroundBlock*> built, int count, BlockFactory factory);
    // The blocks that belong to the level from the start, made or not (those not made yet keep the ids
    // set aside for them); the ones past it are extras, numbered when made. Unset: the made ones.
    int LevelBlockCount() const { return _levelBlockCount; }
    void SetLevelBlockCount(int count) { _levelBlockCount = count; }
    // Each block's spawn points, so what a block not made yet would hold is known without it.
    int SpawnPointsPerBlock() const { return _spawnPointsPerBlock; }
    void SetSpawnPointsPerBlock(int points) { _spawnPointsPerBlock = points; }
    int BlockEnableStep() const { return _blockEnableStep; }
    void SetBlockEnableStep(int step) { _blockEnableStep = step; }
    const std::vector<BackgroundBlock*>& EnabledBlocks() const { return _enabledBlocks; }

    void Init();
    // Every physics step, with the claw's depth as Core has just worked it out.
    void CustomUpdate(float depth);
    void EnableVisibleBlocks(float depth);

    bool ReceivesUpdates() const override { return false; }

private:
    std::vector<BackgroundBlock*> _blocks;
    BlockFactory _factory;
    int _levelBlockCount = 0;
    int _spawnPointsPerBlock = 0;
    int _blockEnableStep = 0;
    std::vector<BackgroundBlock*> _enabledBlocks;
};

} // namespace Plushko
