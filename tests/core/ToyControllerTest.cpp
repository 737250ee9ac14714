/*
 * Checks three separate duties of the toy controller: choosing templates by depth, counting down
 * the toys still to be caught, and giving default spawn chances. Each test makes its own runtime
 * and controller, so no count or subscription passes from one to the next.
 */
#include <gtest/gtest.h>

#include "core/ToyController.h"
#include "economy/BindingValue.h"
#include "engine/core/Runtime.h"

using namespace Plushko;

namespace {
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
    // The ranges overlap on purpose: at depth 3 template 1 joins template 2, and at depth 7
    // template 1 has just dropped out, leaving 3. Matches are expected in the order they were
    // registered.
    toys->SetToysPrefabs({Prefab(1, 3, 7), Prefab(2, 0, 4), Prefab(3, 6, 100)});
    auto ids = [&](int depth) {
        std::vector<int> out;
        for (auto& p : toys->GetToysWithDepth(depth))
            out.push_back(p->Id);
        return out;
    };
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
    // Subscribing does not replay the current value, so the list starts with the 2 set below.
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
    // The last 0 comes from a decrease at zero: the value is unchanged, yet subscribers are still
    // notified.
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0, 0}));
}

TEST(ToyController, SpawnChancesDefaultToTheRemoteDefaults) {
    Engine::Runtime runtime;
    auto* toys = runtime.GetScene().CreateGameObject("Toys")->AddComponent<ToyController>();
    toys->Init(); // no remote provider: the built-in defaults stand
    EXPECT_FLOAT_EQ(toys->SpecialToySpawnChance(), 20);
    EXPECT_FLOAT_EQ(toys->BadToySpawnChance(), 30);
}
