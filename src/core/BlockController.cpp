/*
 * Keeps the blocks around the current depth active and builds missing ones on demand. SetBlocks
 * supplies the ready blocks and a factory, Init enables the top ones, and CustomUpdate then moves
 * the active window with the depth. The list of enabled blocks is shared by Init and the updates,
 * and its first entry is treated as permanent, so Init has to come first.
 */
#include "core/BlockController.h"

#include <algorithm>
#include <cmath>

#include "core/BackgroundBlock.h"

namespace Plushko {

void BlockController::SetBlocks(std::vector<BackgroundBlock*> built, int count, BlockFactory factory) {
    // Counted before the move below empties the vector.
    _levelBlockCount = static_cast<int>(built.size());
    _blocks = std::move(built);
    // Never drops a ready block: 10 built with a count of 4 keeps 10 slots, while a count of 100
    // adds 90 empty ones.
    _blocks.resize(static_cast<size_t>(std::max<int>(count, static_cast<int>(_blocks.size()))), nullptr);
    _factory = std::move(factory);
}

BackgroundBlock* BlockController::Block(int index) {
    if (index < 0 || index >= BlockCount()) return nullptr;
    // A reference into the vector, so the factory must not cause the slots to be resized. If it
    // returns null, the slot stays empty and is tried again next time.
    BackgroundBlock*& block = _blocks[static_cast<size_t>(index)];
    if (!block && _factory) {
        block = _factory(index);
        if (block && BlockBuilt.HasSubscribers()) BlockBuilt.Invoke(block);
    }
    return block;
}

void BlockController::Init() {
    const int count = std::min<int>(_blockEnableStep, BlockCount());
    for (int i = 0; i < count; ++i) {
        BackgroundBlock* block = Block(i);
        if (!block) continue;
        block->GetGameObject()->SetActive(true);
        _enabledBlocks.push_back(block);
    }
}

void BlockController::CustomUpdate(float depth) {
    EnableVisibleBlocks(depth);
}

void BlockController::EnableVisibleBlocks(float d) {
    const int n = static_cast<int>(_blocks.size());
    const int s = _blockEnableStep;
    const int whole = static_cast<int>(d); // truncation towards zero: -0.4 is block 0
    const int first = std::clamp(whole - s, 0, n);
    // The end is exclusive: depth 12 with a step of 5 covers blocks 7 to 16, and depth 2 starts at
    // block 0.
    const int end = std::clamp(whole + s, 0, n);
    for (int i = first; i < end; ++i) {
        BackgroundBlock* block = Block(i);
        // Skipping active blocks keeps one from being listed twice.
        if (!block || block->GetGameObject()->ActiveSelf()) continue;
        block->GetGameObject()->SetActive(true);
        _enabledBlocks.push_back(block);
    }
    // The first entry is never tested, so the top block stays once Init has enabled it.
    for (size_t p = _enabledBlocks.size(); p-- > 1;) {
        // Going backwards, an erase shifts only entries that were already tested.
        BackgroundBlock* block = _enabledBlocks[p];
        if (std::fabs(d - block->Depth()) > static_cast<float>(s)) {
            block->GetGameObject()->SetActive(false);
            _enabledBlocks.erase(_enabledBlocks.begin() + static_cast<std::ptrdiff_t>(p));
        }
    }
}

} // namespace Plushko
