/*
 * Gives the shaft's blocks their toy copies, fills blocks with toys round by round, counts down
 * the catches left, pools the coin and smoke effects, and collects the caught toys at the end.
 * AssignToysToBlock comes first: blocks already made get their copies at once, and for the rest it
 * keeps a plan that AssignBuiltBlock uses up when the block appears. ActivateRandomToys then opens
 * a round, in which PlaceToys fills a block at most once, until ResetAllAssignedToys closes it.
 * The catch counter exists from Init on; before that the methods that change it do nothing.
 */
#include "core/ToyController.h"

#include <algorithm>
#include <cmath>

#include "core/BackgroundBlock.h"
#include "core/BlockController.h"
#include "core/Claw.h"
#include "core/SessionController.h"
#include "economy/BindingValue.h"
#include "economy/GameScreens.h"
#include "economy/UpgradeController.h"
#include "engine/core/Compat.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "services/GlobalConstants.h"
#include "services/ServiceProvider.h"
#include "services/StorageModule.h"

namespace Plushko {

ToyController::ToyController() = default;
ToyController::~ToyController() = default;

void ToyController::Wire(const GameParts& parts) {
    _session = parts.session;
    _claw = parts.claw;
    _blocks = parts.blocks;
    _upgrades = parts.upgrades;
    _screens = parts.screens;
    // Kept for blocks made after this call: AssignBuiltBlock hands the stored parts to their toys
    // once _wired is set.
    _parts = parts;
    _wired = true;
    if (_blocks)
        for (BackgroundBlock* block : _blocks->Blocks())
            if (block)
                for (Toy* toy : block->SpawnedToysList())
                    toy->Wire(parts);
}

void ToyController::Init() {
    _needToCaught = std::make_unique<BindingInt>();
    InitializeSpawnChances();
}

void ToyController::InitializeSpawnChances() {
    UpdateSpawnChances();
    auto* remote = VelvetineCore::ServiceProvider::RemoteConfig();
    // The values just read may predate the fetch, so they are read once more when it completes.
    if (remote && !remote->FetchCompleted())
        remote->FetchComplete.Subscribe([this] { UpdateSpawnChances(); });
}

namespace {
// A remote value that does not parse leaves the chance as it was.
void ParseChance(const char* key, float& chance) {
    auto* remote = VelvetineCore::ServiceProvider::RemoteConfig();
    if (!remote) return;
    std::optional<std::string> parameter = remote->GetParameter(key);
    if (!parameter) return;
    const std::string& text = *parameter;
    float value = 0;
    // The number must take up the whole text and be finite: "25" sets 25, while "25%" is logged
    // and leaves the chance alone.
    auto [end, ec] = Engine::Chars::FromChars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        Engine::Debug::LogWarning(std::string("ToyController: remote value of ") + key +
                                  " is not a number: \"" + text + "\"");
        return;
    }
    chance = value;
}
} // namespace

void ToyController::UpdateSpawnChances() {
    ParseChance(VelvetineCore::GlobalConstants::RemoteSpecialToySpawnChance, _specialToySpawnChance);
    ParseChance(VelvetineCore::GlobalConstants::RemoteBadToySpawnChance, _badToySpawnChance);
}

// Keeps the order of _toysPrefabs. A template with borders 3 and 6 is returned for depths 3, 4 and
// 5, not for 6.
std::vector<ToyPrefabRef> ToyController::GetToysWithDepth(int depth) const {
    std::vector<ToyPrefabRef> out;
    for (const auto& prefab : _toysPrefabs)
        if (prefab && prefab->Borders.MinDepth <= depth && depth < prefab->Borders.MaxDepth)
            out.push_back(prefab);
    return out;
}

void ToyController::AssignToysToBlock() {
    if (_blocks) AssignToysToBlock(*_blocks);
}

void ToyController::AssignToysToBlock(BlockController& blocks) {
    const int level = std::min(blocks.LevelBlockCount(), blocks.BlockCount());
    // Drops earlier plans. The index is the block's depth, which is how AssignBuiltBlock finds its
    // plan again.
    _plannedCopies.assign(static_cast<size_t>(std::max(0, level)), {});
    for (int i = 0; i < blocks.BlockCount(); ++i) {
        if (BackgroundBlock* block = blocks.Blocks()[static_cast<size_t>(i)]) {
            AssignToys(*block);
            continue;
        }
        if (i >= level) continue; // an extra: numbered when made
        PlannedCopies plan;
        plan.planned = true;
        for (const ToyPrefabRef& prefab : _toysPrefabs) {
            // The same choice GetToysWithDepth makes, with the index as depth. The two must agree,
            // or the block would later take a different number of ids than is set aside here.
            if (!prefab || !(prefab->Borders.MinDepth <= i && i < prefab->Borders.MaxDepth)) continue;
            if (!prefab->Blueprint) continue; // makes no copy
            // One template with an unknown id count (0) rules out planning for the whole block,
            // whatever the others give.
            plan.planned = plan.planned && prefab->InstanceIds > 0;
            plan.ids += prefab->InstanceIds;
            ++plan.toys;
        }
        if (!plan.planned) {
            // A copy whose ids are not known beforehand: the block is made now.
            if (BackgroundBlock* block = blocks.Block(i)) AssignToys(*block);
            continue;
        }
        // Set aside in block order, so the numbering does not depend on when each block is made. A
        // block that suits no template still gets a plan, with 0 ids and 0 toys.
        plan.firstId = Engine::Object::ReserveInstanceIds(plan.ids);
        _plannedCopies[static_cast<size_t>(i)] = plan;
    }
    // A block made later gets its copies as it is made, wired like the others.
    if (_blockBuiltToken == 0) {
        // The handler stays with the block controller, so it holds a weak reference and does
        // nothing once this object is gone.
        Engine::Weak<ToyController> self(this);
        _blockBuiltToken = blocks.BlockBuilt.Subscribe([self](BackgroundBlock* block) {
            if (ToyController* toys = self.Get(); toys && block) toys->AssignBuiltBlock(*block);
        });
    }
}

void ToyController::AssignBuiltBlock(BackgroundBlock& block) {
    // A negative depth is raised to 0 first, since converting a negative float to an unsigned type
    // is undefined.
    const auto index = static_cast<size_t>(std::max(0.f, block.Depth()));
    if (index < _plannedCopies.size() && _plannedCopies[index].planned) {
        const PlannedCopies plan = _plannedCopies[index];
        // Cleared so the reserved ids are spent once; WarmCoins also reads this flag to tell which
        // missing blocks are still to come with known copies.
        _plannedCopies[index].planned = false;
        // Has to be in scope while AssignToys makes the copies, so that they draw on the reserved
        // ids. A mismatch is logged and the block keeps its toys.
        Engine::InstanceIdRange ids(plan.firstId, plan.ids);
        AssignToys(block);
        if (ids.Used() != plan.ids)
            Engine::Debug::LogError("ToyController: the copies of block " + std::to_string(index) + " took " +
                                    std::to_string(ids.Used()) + " object ids, not " +
                                    std::to_string(plan.ids));
    } else {
        AssignToys(block);
    }
    if (_wired)
        for (Toy* toy : block.SpawnedToysList())
            toy->Wire(_parts);
}

// Run this once per block: the templates are appended to the block's list without clearing it. The
// block ends up inactive, so ActivateRandomToys passes over it until something enables it.
void ToyController::AssignToys(BackgroundBlock& block) {
    for (auto& prefab : GetToysWithDepth(static_cast<int>(block.Depth())))
        block.ToysList().push_back(prefab);
    block.SpawnAssignedToys();
    block.SetToyController(this);
    block.GetGameObject()->SetActive(false);
}

void ToyController::InitNeedToCaught() {
    if (!_needToCaught) return;
    // Without upgrades the count is 0.
    _needToCaught->SetValue(_upgrades ? _upgrades->ToyCountUpgrade().Value() : 0);
    // A dive catches at most this many (the claw lets go of its collider then): room for them now,
    // so a catch grows neither the caught list nor the children of what the toys hang on.
    const auto need = static_cast<size_t>(std::max(0, _needToCaught->Value()));
    _caughtToys.reserve(need);
    // With 5 toys to catch and 3 children already under the claw's parent, this makes room for 8.
    if (Engine::Transform* holder = _claw ? _claw->GetTransform()->Parent() : nullptr)
        holder->ReserveChildren(static_cast<size_t>(holder->ChildCount()) + need);
}

void ToyController::DecreaseCaughtToys() {
    if (!_needToCaught) return;
    // Going from 1 to 0 runs the steps below. A further call stays at 0 and runs them again.
    _needToCaught->SetValue(std::clamp(_needToCaught->Value() - 1, 0, MaxNeedToCaught));
    if (_needToCaught->Value() > 0) return;
    if (_claw) _claw->EnableCollider(false);
    if (AllToysCaught.HasSubscribers()) AllToysCaught.Invoke(true);
}

void ToyController::ResetAllAssignedToys() {
    // Only blocks filled since the last reset hold toys that need it.
    for (auto& block : _placedBlocks)
        if (block) block->ResetAllToys();
    _placedBlocks.clear();
    // With no round open PlaceToys returns at once, so a block enabled before the next
    // ActivateRandomToys is not filled.
    _placementRound = 0;
}

void ToyController::ActivateRandomToys() {
    // Counts from 1, as 0 means no round, and never reuses a number: a block stamped 1 in the
    // first round is due again in round 2.
    _placementRound = ++_roundsStarted;
    // A snapshot for the whole round. A remote fetch that completes in the middle changes the
    // members but not the blocks still to be filled.
    _placement = {VelvetineCore::StorageModule::GetValue<bool>(Toy::TutorialTimeKey, true),
                  _specialToySpawnChance, _badToySpawnChance};
    if (!_blocks) return;
    if (!_placement.tutorial) WarmCoins();
    // The active ones are few (the window), filled now in list order.
    std::vector<BackgroundBlock*> active;
    for (BackgroundBlock* block : _blocks->EnabledBlocks())
        if (block && block->GetGameObject()->ActiveInHierarchy()) active.push_back(block);
    std::sort(active.begin(), active.end(),
              [](const BackgroundBlock* a, const BackgroundBlock* b) { return a->Depth() < b->Depth(); });
    // std::unique drops only neighbours. A repeat kept apart by another block of equal depth is
    // caught by the round check in PlaceToys.
    active.erase(std::unique(active.begin(), active.end()), active.end());
    for (BackgroundBlock* block : active)
        PlaceToys(*block);
}

void ToyController::PlaceToys(BackgroundBlock& block) {
    if (_placementRound == 0 || block.PlacedRound() == _placementRound) return;
    // Stamped before the fill, so a nested call for the same block returns at once.
    block.SetPlacedRound(_placementRound);
    _placedBlocks.emplace_back(&block);
    // Opens PlacementInProgress to the toys for just the length of the fill.
    _placingBlock = true;
    block.ActivateRandomToys();
    _placingBlock = false;
}

// Returns null when the pool has no live object left. What it returns still hangs under the
// inactive holder, so the caller must move it before it can show.
Engine::GameObject* ToyController::TakeCoins(ToyType type) {
    auto& pool = type == ToyType::good ? _freeGoodCoins : _freeBadCoins;
    while (!pool.empty()) {
        Engine::GameObject* coins = pool.back().Get();
        // Popped before the test, so entries whose object is gone leave the pool on the way.
        pool.pop_back();
        if (coins && !coins->IsPendingDestroy()) return coins;
    }
    return nullptr;
}

void ToyController::ReturnCoins(ToyType type, Engine::GameObject* coins) {
    // Hand each object back once: the pool does not look for duplicates, and one held twice would
    // go to two toys.
    if (!coins || type == ToyType::common) return;
    // Kept under the controller, so a toy carries no effect but its own.
    if (IsPendingDestroy() || GetGameObject()->IsPendingDestroy() || coins->IsPendingDestroy()) return;
    if (Engine::Transform* holder = CoinsHolder()) coins->GetTransform()->SetParent(holder, false);
    (type == ToyType::good ? _freeGoodCoins : _freeBadCoins).emplace_back(coins);
}

Engine::Transform* ToyController::CoinsHolder() {
    // Made on first use, and again if the earlier holder was destroyed, as the weak reference is
    // then empty.
    if (!_coinsHolder) {
        Engine::GameObject* holder =
            GetGameObject()->GetScene().CreateGameObject("ToyEffects", GetTransform());
        holder->SetActive(false);
        _coinsHolder = holder;
    }
    return _coinsHolder->GetTransform();
}

// Can be less than the pool's size, because dead entries stay until TakeCoins pops them.
size_t ToyController::FreeCoins(ToyType type) const {
    const auto& pool = type == ToyType::good ? _freeGoodCoins : _freeBadCoins;
    return static_cast<size_t>(std::count_if(
        pool.begin(), pool.end(), [](const auto& coins) { return coins && !coins->IsPendingDestroy(); }));
}

void ToyController::WarmCoins() {
    if (!_blocks) return;
    const Toy* sample = nullptr;
    // Counted once and kept. A result of 0 is not remembered, so the next call counts again.
    if (_toysInView == 0) {
        // What every block of the level holds or will hold, made or not.
        const auto points = static_cast<size_t>(std::max(0, _blocks->SpawnPointsPerBlock()));
        // The largest number of toys one block can show: with 4 spawn points and 9 copies it
        // counts 4.
        size_t perBlock = 0;
        const std::vector<BackgroundBlock*>& all = _blocks->Blocks();
        for (size_t i = 0; i < all.size(); ++i) {
            if (const BackgroundBlock* block = all[i])
                perBlock = std::max(perBlock,
                                    std::min(block->SpawnPoints().size(), block->SpawnedToysList().size()));
            else if (i < _plannedCopies.size() && _plannedCopies[i].planned)
                perBlock = std::max(perBlock, std::min(points, _plannedCopies[i].toys));
        }
        // The window keeps the blocks within the enable step on either side, and the top one.
        const size_t blocks = 2 * static_cast<size_t>(std::max(0, _blocks->BlockEnableStep())) + 2;
        // With an enable step of 2 and 4 toys per block: 2 * 2 + 2 = 6 blocks, so 24 toys.
        _toysInView = blocks * perBlock;
        if (_toysInView == 0) return; // no toy to show
    }
    // Every copy carries the same effects; the shallowest block with copies lends one.
    for (int i = 0; i < _blocks->BlockCount() && !sample; ++i) {
        const auto slot = static_cast<size_t>(i);
        const bool planned = slot < _plannedCopies.size() && _plannedCopies[slot].planned;
        // Skips a missing block that has no planned toys, so the call below does not make a block
        // that could lend nothing.
        if (!_blocks->Blocks()[slot] && !(planned && _plannedCopies[slot].toys > 0)) continue;
        BackgroundBlock* block = _blocks->Block(i);
        if (block && !block->SpawnedToysList().empty()) sample = block->SpawnedToysList().front();
    }
    if (!sample) return;
    Engine::Scene& scene = GetGameObject()->GetScene();
    Engine::Transform* holder = CoinsHolder();
    // For 24 toys in view this is 49: 24 bad effects and 25 good ones.
    holder->ReserveChildren(2 * _toysInView + 1);
    for (ToyType type : {ToyType::good, ToyType::bad}) {
        const Engine::Template& blueprint = sample->ParticlesTemplate(type);
        if (!blueprint) continue;
        auto& pool = type == ToyType::good ? _freeGoodCoins : _freeBadCoins;
        const size_t wanted = _toysInView + (type == ToyType::good ? 1 : 0);
        pool.reserve(wanted);
        // Makes just the shortfall: with 20 of 25 still free, 5 are added.
        for (size_t have = FreeCoins(type); have < wanted; ++have) {
            Engine::GameObject* coins = scene.Instantiate(blueprint, holder);
            if (!coins) break;
            // The argument takes in inactive objects, which these are under the hidden holder.
            for (auto* particles : coins->GetComponentsInChildren<Engine::ParticleSystem>(true))
                particles->ReserveParticles();
            pool.emplace_back(coins);
        }
    }
}

void ToyController::CollectToys() {
    StartCoroutine(CollectAllToysCr());
}

int ToyController::DropToysCount() const {
    return DropToysCountFor(static_cast<int>(_caughtToys.size()));
}

// Steps up slowly with the catch: 1 toy loses none, 2 to 5 lose 1, 12 lose 2. Above 60 it is a
// tenth rounded down, so 61 still gives 6 and 75 gives 7.
int ToyController::DropToysCountFor(int n) {
    if (n <= 1) return 0;
    if (n <= 5) return 1;
    if (n <= 15) return 2;
    if (n <= 20) return 3;
    if (n <= 30) return 4;
    if (n <= 40) return 5;
    if (n <= 60) return 6;
    return static_cast<int>(static_cast<float>(n) * 0.1f);
}

Engine::Coroutine ToyController::CollectAllToysCr() {
    if (_screens) _screens->SetCollectingStage(true);
    for (Toy* toy : _caughtToys)
        toy->GetGameObject()->SetActive(false);
    // A copy: the list is only cleared by FinishSession, but a toy's effect must not see it shift.
    std::vector<Engine::Weak<Toy>> toys(_caughtToys.begin(), _caughtToys.end());
    for (auto& toy : toys) {
        // The speed is read anew for each toy, so a change takes effect from the next wait: 0.12 s
        // at 1, 0.04 s at 3. It must not be 0.
        co_await Engine::WaitForSeconds(0.12f / _collectingSpeedUp);
        // A toy destroyed during the waits is skipped.
        if (toy) toy->CollectToyEffect();
    }
    if (_screens) _screens->SetCollectingStage(false);
    // Back to normal for the next collection. With nothing caught, the loop is skipped and the
    // session still finishes after the half second.
    _collectingSpeedUp = 1;
    co_await Engine::WaitForSeconds(0.5);
    if (_session) _session->FinishSession();
}

} // namespace Plushko
