/*
 * Tests which toys ToyController offers at a depth, how it counts down the toys still to catch,
 * where its spawn chances come from, and how it hands copies to the blocks of a level. Each test
 * builds its own runtime and reaches the controller through a scene object. Selection needs bare
 * templates, while the block test needs templates that can build real objects. The remote test
 * drives a fake provider by hand, so the moment the fetch completes is under its control.
 */
#include <gtest/gtest.h>

#include "core/BackgroundBlock.h"
#include "core/BlockController.h"
#include "core/ToyController.h"
#include "economy/BindingValue.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "services/BaseRemoteConfigProvider.h"
#include "services/ServiceProvider.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace Plushko;

namespace {
// Keys missing from the map fall through to the base provider, so a test states just the values it
// cares about. Changing the map notifies nobody; Complete raises the fetch event.
class FakeRemoteConfig : public VelvetineCore::BaseRemoteConfigProvider {
public:
    std::map<std::string, std::string> values;
    std::optional<std::string> GetParameter(const std::string& key) override {
        if (auto it = values.find(key); it != values.end()) return it->second;
        return BaseRemoteConfigProvider::GetParameter(key);
    }
    void Init() override {} // the fetch completes when the test says so
    void Complete() { InvokeFetchComplete(); }
};

// Carries an id and a depth range but no Blueprint, which is enough for picking templates by depth
// and not for spawning them.
ToyPrefabRef Prefab(int id, int min, int max) {
    auto p = std::make_shared<ToyPrefab>();
    p->Id = id;
    p->Borders = {min, max};
    return p;
}
} // namespace

TEST(ToyController, TemplatesQualifyFromMinDepthUpToButNotIncludingMaxDepth) {
    Engine::Runtime runtime;
    auto* toys = runtime.GetScene().CreateGameObject("Toys")->AddComponent<ToyController>();
    toys->SetToysPrefabs({Prefab(1, 3, 7), Prefab(2, 0, 4), Prefab(3, 6, 100)});
    auto ids = [&](int depth) {
        std::vector<int> out;
        for (auto& p : toys->GetToysWithDepth(depth))
            out.push_back(p->Id);
        return out;
    };
    // The results keep the order of the template list. At 3 the range 3 to 7 has just opened while
    // 0 to 4 still holds, giving 1 and 2; at 7 the first range has closed, leaving 3.
    EXPECT_EQ(ids(2), (std::vector<int>{2}));
    EXPECT_EQ(ids(3), (std::vector<int>{1, 2}));
    EXPECT_EQ(ids(6), (std::vector<int>{1, 3}));
    EXPECT_EQ(ids(7), (std::vector<int>{3}));
}

TEST(ToyController, CountingDownRaisesAllToysCaughtAtZeroAndAgainBelow) {
    Engine::Runtime runtime;
    auto* toys = runtime.GetScene().CreateGameObject("Toys")->AddComponent<ToyController>();
    toys->Init();
    std::vector<int> seen;
    // Subscribing must not replay the current value, or the list checked at the end would begin
    // with an extra entry.
    toys->NeedToCaught()->ValueChanged.Subscribe([&](int v) { seen.push_back(v); });
    int raised = 0;
    toys->AllToysCaught.Subscribe([&](bool fast) {
        EXPECT_TRUE(fast);
        ++raised;
    });
    toys->NeedToCaught()->SetValue(2);
    toys->DecreaseCaughtToys();
    EXPECT_EQ(raised, 0);
    toys->DecreaseCaughtToys();
    EXPECT_EQ(raised, 1);
    toys->DecreaseCaughtToys(); // stays at 0 and raises again
    EXPECT_EQ(raised, 2);
    // The first 2 comes from SetValue itself. The second 0 shows that the counter notifies on a
    // write that leaves its value unchanged, so listeners must cope with repeats.
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0, 0}));
}

TEST(ToyController, SpawnChancesDefaultToTheRemoteDefaults) {
    Engine::Runtime runtime;
    auto* toys = runtime.GetScene().CreateGameObject("Toys")->AddComponent<ToyController>();
    toys->Init(); // no remote provider: the built-in defaults stand
    EXPECT_FLOAT_EQ(toys->SpecialToySpawnChance(), 20);
    EXPECT_FLOAT_EQ(toys->BadToySpawnChance(), 30);
}

TEST(ToyController, SpawnChancesAreTheRemoteValuesAtStartAndAgainWhenTheFetchCompletes) {
    Engine::ProcessState::ResetAll();
    // mkdtemp writes the unique name over the X characters in place, so it needs a modifiable
    // string.
    std::string pattern = (std::filesystem::temp_directory_path() / "plushko-toys-XXXXXX").string();
    const std::filesystem::path dir = mkdtemp(pattern.data());
    Engine::Application::SetPersistentDataPath(dir.string());
    {
        // The inner scope destroys the runtime before the process state is reset and the data
        // folder removed.
        Engine::Runtime runtime;
        auto& scene = runtime.GetScene();
        auto* remote = scene.CreateGameObject("RemoteConfigProvider")->AddComponent<FakeRemoteConfig>();
        remote->values = {{"SpecialToySpawnChance", "55"}, {"BadToySpawnChance", "100"}};
        // The provider has to be registered before the controller's Init, which reads the chances
        // straight away.
        scene.CreateGameObject("ServiceProvider")
            ->AddComponent<VelvetineCore::ServiceProvider>(nullptr, nullptr, remote, nullptr);
        auto* toys = scene.CreateGameObject("Toys")->AddComponent<ToyController>();
        toys->Init();
        EXPECT_FLOAT_EQ(toys->SpecialToySpawnChance(), 55);
        EXPECT_FLOAT_EQ(toys->BadToySpawnChance(), 100);
        // The 0 is a real value and must not be taken for a missing one, which would bring back
        // the default of 30.
        remote->values = {{"SpecialToySpawnChance", "7"}, {"BadToySpawnChance", "0"}};
        remote->Complete();
        EXPECT_FLOAT_EQ(toys->SpecialToySpawnChance(), 7);
        EXPECT_FLOAT_EQ(toys->BadToySpawnChance(), 0);
    }
    Engine::ProcessState::ResetAll();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// A block of the level not made yet gets its copies' ids set aside at level building; a copy whose
// ids are not known beforehand has its blocks made at once instead.
TEST(ToyController, CopiesOfBlocksMadeLaterTakeTheIdsSetAsideAtLevelBuilding) {
    // Instance ids must not depend on when a block is made. Template 1 covers depths 0 to 11 and
    // declares 3 ids per copy, so its copies can wait; template 2 covers 4 and 5 and declares
    // none, which forces those two blocks into being during assignment.
    Engine::Runtime runtime;
    Engine::Scene& scene = runtime.GetScene();
    auto* blocks = scene.CreateGameObject("Shaft")->AddComponent<BlockController>();
    auto make = [&](int index) {
        auto* go = scene.CreateGameObject("Block " + std::to_string(index), blocks->GetTransform());
        go->SetActive(false);
        auto* block = go->AddComponent<BackgroundBlock>();
        block->SetDepth(static_cast<float>(index));
        block->SetToyHolder(go->GetTransform());
        return block;
    };
    blocks->SetBlocks({make(0)}, 12, make);
    blocks->SetLevelBlockCount(10); // 10 and 11 are extras
    auto copyOf = [](int id, int min, int max, uint64_t declared) {
        auto p = std::make_shared<ToyPrefab>();
        p->Id = id;
        p->Borders = {min, max};
        // The id is captured by value because the blueprint runs long after copyOf has returned.
        // What it creates must match the declared count: another component here would need another
        // id.
        p->Blueprint = [id](Engine::Scene& s, Engine::Transform* parent) {
            auto* go = s.CreateGameObject("Toy " + std::to_string(id), parent);
            go->AddComponent<Toy>()->SetId(id);
            return go;
        };
        p->InstanceIds = declared; // object, transform, toy
        return ToyPrefabRef(p);
    };
    auto* toys = scene.CreateGameObject("Toys")->AddComponent<ToyController>();
    toys->SetToysPrefabs({copyOf(1, 0, 12, 3), copyOf(2, 4, 6, 0)});
    toys->AssignToysToBlock(*blocks);
    // This object marks the end of the numbering: ids set aside for the level lie below it, and
    // ids given out later lie above it.
    const uint64_t afterLevel = scene.CreateGameObject("After")->InstanceId();

    // Blocks() is read here because it shows empty slots as null, whereas Block(i) makes the
    // missing block and would spoil the check.
    std::vector<int> made;
    for (int i = 0; i < blocks->BlockCount(); ++i)
        if (blocks->Blocks()[static_cast<size_t>(i)]) made.push_back(i);
    EXPECT_EQ(made, (std::vector<int>{0, 4, 5}));

    // Made late, in any order: the copies are numbered where the whole level would have put them.
    BackgroundBlock* nine = blocks->Block(9);
    // Block 9 was asked for before block 3, so numbering by order of creation would put its copy
    // first.
    BackgroundBlock* three = blocks->Block(3);
    ASSERT_NE(nine, nullptr);
    ASSERT_NE(three, nullptr);
    ASSERT_EQ(nine->SpawnedToysList().size(), 1u);
    ASSERT_EQ(three->SpawnedToysList().size(), 1u);
    const uint64_t threeCopy = three->SpawnedToysList().front()->GetGameObject()->InstanceId();
    const uint64_t nineCopy = nine->SpawnedToysList().front()->GetGameObject()->InstanceId();
    // Counted from block 3's copy, block 4 starts at +3 and block 5 at +12, the copies for 6, 7
    // and 8 sit at +21, +24 and +27, and block 9's is at +30. The late blocks' own ids are not
    // part of this stretch.
    EXPECT_LT(threeCopy, nineCopy);
    EXPECT_LT(nineCopy, afterLevel);
    // Between them: block 3's copy, blocks 4 and 5 made at once (the block's 3 ids, then two copies
    // of 3), and one copy each for blocks 6 to 8.
    EXPECT_EQ(nineCopy - threeCopy, 3u + 2u * (3 + 2 * 3) + 3u * 3);
    // Depth 4 lies in both templates' ranges, hence two copies.
    EXPECT_EQ(blocks->Block(4)->SpawnedToysList().size(), 2u);

    // An extra is numbered when made, after everything.
    BackgroundBlock* extra = blocks->Block(11);
    ASSERT_NE(extra, nullptr);
    ASSERT_EQ(extra->SpawnedToysList().size(), 1u);
    EXPECT_GT(extra->SpawnedToysList().front()->GetGameObject()->InstanceId(), afterLevel);
}
