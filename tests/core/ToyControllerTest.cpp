#include <gtest/gtest.h>

#include "core/ToyController.h"
#include "economy/BindingValue.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "services/BaseRemoteConfigProvider.h"
#include "services/ServiceProvider.h"

#include <cstdlib>
#include <filesystem>
#include <map>

using namespace Plushko;

namespace {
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
    std::string pattern = (std::filesystem::temp_directory_path() / "plushko-toys-XXXXXX").string();
    const std::filesystem::path dir = mkdtemp(pattern.data());
    Engine::Application::SetPersistentDataPath(dir.string());
    {
        Engine::Runtime runtime;
        auto& scene = runtime.GetScene();
        auto* remote = scene.CreateGameObject("RemoteConfigProvider")->AddComponent<FakeRemoteConfig>();
        remote->values = {{"SpecialToySpawnChance", "55"}, {"BadToySpawnChance", "100"}};
        scene.CreateGameObject("ServiceProvider")
            ->AddComponent<VelvetineCore::ServiceProvider>(nullptr, nullptr, remote, nullptr);
        auto* toys = scene.CreateGameObject("Toys")->AddComponent<ToyController>();
        toys->Init();
        EXPECT_FLOAT_EQ(toys->SpecialToySpawnChance(), 55);
        EXPECT_FLOAT_EQ(toys->BadToySpawnChance(), 100);
        remote->values = {{"SpecialToySpawnChance", "7"}, {"BadToySpawnChance", "0"}};
        remote->Complete();
        EXPECT_FLOAT_EQ(toys->SpecialToySpawnChance(), 7);
        EXPECT_FLOAT_EQ(toys->BadToySpawnChance(), 0);
    }
    Engine::ProcessState::ResetAll();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
