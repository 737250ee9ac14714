#pragma once
// Keeps only the blocks near the claw's depth active, so a deep shaft costs no more per step than a
// shallow one: the window test touches the enabled list and at most 2 x step blocks.
#include <vector>

#include "engine/core/Object.h"

namespace Plushko {

class BackgroundBlock;

class BlockController : public Engine::Component {
public:
    std::vector<BackgroundBlock*>& Blocks() { return _blocks; }
    void SetBlocks(std::vector<BackgroundBlock*> blocks) { _blocks = std::move(blocks); }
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
    int _blockEnableStep = 0;
    std::vector<BackgroundBlock*> _enabledBlocks;
};

} // namespace Plushko
