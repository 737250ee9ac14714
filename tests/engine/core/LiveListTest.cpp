#include <gtest/gtest.h>

#include <vector>

#include "engine/core/LiveList.h"

namespace {

struct Item {
    uint64_t id;
    uint64_t InstanceId() const { return id; }
};

std::vector<uint64_t> Walk(Engine::LiveList<Item>& list) {
    std::vector<uint64_t> seen;
    list.ForEach([&](Item* i) { seen.push_back(i->id); });
    return seen;
}

TEST(LiveList, KeepsCreationOrderWhateverTheJoiningOrder) {
    Item a{1}, b{2}, c{3};
    Engine::LiveList<Item> list;
    list.Add(&c);
    list.Add(&a);
    list.Add(&b);
    list.Add(&a); // joining twice changes nothing
    EXPECT_EQ(Walk(list), (std::vector<uint64_t>{1, 2, 3}));
    list.Remove(&b);
    list.Remove(&b);
    EXPECT_EQ(Walk(list), (std::vector<uint64_t>{1, 3}));
    EXPECT_EQ(list.Size(), 2u);
    EXPECT_FALSE(list.Contains(&b));
}

TEST(LiveList, ChangesDuringAWalkApplyFromTheNextWalkOnAndLeaversAreSkippedAtOnce) {
    Item a{1}, b{2}, c{3}, d{4}, late{0};
    Engine::LiveList<Item> list;
    for (Item* i : {&a, &b, &c})
        list.Add(i);
    std::vector<uint64_t> seen;
    list.ForEach([&](Item* i) {
        seen.push_back(i->id);
        if (i == &a) {
            list.Remove(&b); // not visited any more
            list.Add(&d);    // waits for the next walk
            list.Add(&late); // older than everything: goes first next time
            list.Remove(&c);
            list.Add(&c); // left and came back: walked again from the next walk on
        }
    });
    EXPECT_EQ(seen, (std::vector<uint64_t>{1}));
    EXPECT_EQ(Walk(list), (std::vector<uint64_t>{0, 1, 3, 4}));
    EXPECT_EQ(list.Size(), 4u);
}

} // namespace
