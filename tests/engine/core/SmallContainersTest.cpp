#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "engine/core/KeySet.h"
#include "engine/core/SmallVector.h"
#include "engine/core/Snapshot.h"

namespace {

// Few distinct keys keep the table small and nearly full, so runs of entries wrap around its end and
// deletions shift entries back across the wrap: the cases a backward-shift delete gets wrong first.
TEST(KeySet, AgreesWithAStandardSetThroughInsertsAndErasesThatCrowdTheTable) {
    for (uint64_t spread : {uint64_t{24}, uint64_t{5000}, uint64_t{1} << 40}) {
        Engine::KeySet set;
        std::set<uint64_t> model;
        std::mt19937_64 random(spread);
        for (int step = 0; step < 20000; ++step) {
            const uint64_t key = random() % spread;
            if (random() % 3 == 0) {
                ASSERT_EQ(set.Erase(key), model.erase(key) == 1) << "step " << step;
            } else {
                ASSERT_EQ(set.Insert(key), model.insert(key).second) << "step " << step;
            }
            ASSERT_EQ(set.Size(), model.size());
            if (step % 97 == 0) {
                for (uint64_t probe = 0; probe < 64; ++probe) {
                    ASSERT_EQ(set.Contains(probe % spread), model.count(probe % spread) == 1);
                }
            }
        }
        for (uint64_t key : model)
            EXPECT_TRUE(set.Contains(key));
        set.Clear();
        EXPECT_EQ(set.Size(), 0u);
        EXPECT_FALSE(set.Contains(*model.begin()));
        EXPECT_FALSE(set.Erase(*model.begin()));
    }
}

TEST(SmallVector, KeepsOrderAcrossTheMoveToTheHeapAndErasesEveryCopyOfAValue) {
    Engine::SmallVector<int, 2> list;
    std::vector<int> model;
    for (int v : {1, 2, 1, 3, 4, 1}) {
        list.push_back(v);
        model.push_back(v);
        ASSERT_EQ(std::vector<int>(list.begin(), list.end()), model);
    }
    list.erase(1);
    std::erase(model, 1);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), model);
    Engine::SmallVector<int, 2> copy = list;
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(std::vector<int>(copy.begin(), copy.end()), model);

    Engine::SmallVector<int, 2> inside;
    inside.push_back(7);
    inside.push_back(8);
    inside.erase(7);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0], 8);
    // A snapshot copies it like a vector.
    std::vector<int> seen;
    for (int v : Engine::Snapshot(inside))
        seen.push_back(v);
    EXPECT_EQ(seen, std::vector<int>{8});
}

TEST(Snapshot, ALongListIsCopiedWholeAndStaysAsTakenWhileTheListChangesAlsoWhenNested) {
    std::vector<int> outer(100), inner(40);
    for (int i = 0; i < 100; ++i)
        outer[static_cast<size_t>(i)] = i;
    for (int round = 0; round < 2; ++round) { // the second round runs on the buffers the first gave back
        std::vector<int> seen;
        for (int v : Engine::Snapshot(outer)) {
            if (v == 0) outer.push_back(-1); // the walk does not see it
            if (v == 1)
                for (int w : Engine::Snapshot(inner))
                    seen.push_back(w + 1000);
            seen.push_back(v);
        }
        ASSERT_EQ(seen.size(), 100u + 40u) << "round " << round;
        EXPECT_EQ(seen.front(), 0);
        EXPECT_EQ(seen[2], 1000);
        EXPECT_EQ(seen.back(), 99);
        outer.resize(100);
    }
}

} // namespace
