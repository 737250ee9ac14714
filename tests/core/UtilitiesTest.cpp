/*
 * Exercises the small shared helpers for numbers, enum names, random picks and transforms. The
 * random tests either draw often enough that a wrong range or bias would show, or replay a
 * sequence after a reset. The transform test is one chain in which each step starts from the
 * result of the one before, so its steps cannot be reordered.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/CollectionExtension.h"
#include "core/EnumExtension.h"
#include "core/MathHelpers.h"
#include "core/TransformExtension.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

using namespace Plushko;

namespace {
// The gap between 1 and 5 leaves values such as 3 without a name, which the naming test uses.
enum class Sample { first, second, rigt = 5 };
enum Plain { alpha, beta };
} // namespace

TEST(MathHelpers, NormalizeAndRescale) {
    EXPECT_FLOAT_EQ(MathHelpers::NormalizeValue(15, 0, 10), 1.f);
    EXPECT_FLOAT_EQ(MathHelpers::NormalizeValue(-5, 0, 10), 0.f);
    EXPECT_FLOAT_EQ(MathHelpers::NormalizeValue(2.5f, 0, 10), 0.25f);
    // 5 lies halfway through 0 to 10, so it maps to 150; 50 is first clamped to the top of the
    // input range and gives 200, not 600.
    EXPECT_FLOAT_EQ(MathHelpers::RescaleValue(5, 0, 10, 100, 200), 150.f);
    EXPECT_FLOAT_EQ(MathHelpers::RescaleValue(50, 0, 10, 100, 200), 200.f);
}

TEST(MathHelpers, RandomWithExclusionNeverYieldsTheExcludedValueAndReachesAllOthers) {
    std::set<int> seen;
    // The upper bound is exclusive, so 0 to 5 without 2 leaves four values. With 2000 draws,
    // missing one of them by chance is practically impossible.
    for (int i = 0; i < 2000; ++i)
        seen.insert(MathHelpers::RandomWithExclusion(0, 5, 2));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 3, 4}));
}

TEST(EnumExtension, NamesValuesAsWritten) {
    EXPECT_EQ(EnumExtension::ToTypeString(Sample::first), "first");
    EXPECT_EQ(EnumExtension::ToTypeString(Sample::rigt), "rigt");
    EXPECT_EQ(EnumExtension::ToTypeString(beta), "beta");
    // A value with no enumerator is written as its number, negative ones included.
    EXPECT_EQ(EnumExtension::ToTypeString(static_cast<Sample>(3)), "3");
    EXPECT_EQ(EnumExtension::ToTypeString(static_cast<Sample>(-1)), "-1");
}

TEST(CollectionExtension, OneElementListAlwaysGivesItAndPicksAreUniform) {
    std::vector<int> one{42};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(CollectionExtension::RandomElement(one), 42);
    std::vector<int> four{0, 1, 2, 3};
    std::map<int, int> counts;
    for (int i = 0; i < 4000; ++i)
        counts[CollectionExtension::RandomElement(four)]++;
    // The map holds only values that were drawn, but a missing one is still caught: 4000 picks
    // over three values average 1333, outside the tolerance. For fair picks the standard deviation
    // is about 27, so 150 leaves wide room.
    for (auto& [value, n] : counts)
        EXPECT_NEAR(n, 1000, 150) << value;
    const int array[3] = {7, 8, 9};
    EXPECT_GE(CollectionExtension::RandomElement(array), 7);
}

TEST(CollectionExtension, SeededProgramRepeatsItsPicks) {
    std::vector<int> list{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto draw = [&] {
        std::vector<int> out;
        for (int i = 0; i < 16; ++i)
            out.push_back(CollectionExtension::RandomElement(list));
        return out;
    };
    // The seed is set once, before the first reset. The second draw therefore repeats the first
    // only if ResetAll alone takes the picks back to their start.
    Engine::Random::InitState(1234);
    Engine::ProcessState::ResetAll();
    auto first = draw();
    Engine::ProcessState::ResetAll();
    EXPECT_EQ(draw(), first);
}

TEST(TransformExtension, OneAxisOperationsLeaveTheOtherAxes) {
    Engine::Runtime runtime;
    auto* t = runtime.GetScene().CreateGameObject("t")->GetTransform();
    auto* parent = runtime.GetScene().CreateGameObject("p")->GetTransform();
    parent->SetLocalPosition({10, 0, 0});
    t->SetParent(parent, false);
    t->SetLocalPosition({1, 2, 3});

    TransformExtension::SetLocalPositionY(t, 3);
    EXPECT_EQ(t->LocalPosition(), Engine::Vector3(1, 3, 3));
    TransformExtension::SetPositionX(t, 0); // world x 0 under a parent at x 10
    EXPECT_EQ(t->LocalPosition(), Engine::Vector3(-10, 3, 3));
    // Adds in world space: x was just set to world 0, so (0, 3, 3) becomes (1, 4, 4).
    TransformExtension::AddPosition(t, 1, 1, 1);
    EXPECT_EQ(t->Position(), Engine::Vector3(1, 4, 4));

    TransformExtension::AddLocalScaleX(t, 0.5f);
    EXPECT_EQ(t->LocalScale(), Engine::Vector3(1.5f, 1, 1));
    TransformExtension::SetLocalScale(t, 2, 2, 2);
    EXPECT_EQ(t->LocalScale(), Engine::Vector3(2, 2, 2));

    TransformExtension::SetLocalEulerAnglesZ(t, 30);
    TransformExtension::AddEulerAnglesZ(t, 15);
    EXPECT_FLOAT_EQ(t->LocalEulerAngles().z, 45);
    // Turning the parent separates world from local angles: world 90 under a parent at 10 must be
    // stored as local 80.
    parent->SetLocalEulerAngles({0, 0, 10});
    TransformExtension::SetEulerAnglesZ(t, 90);
    EXPECT_FLOAT_EQ(t->LocalEulerAngles().z, 80);
}
