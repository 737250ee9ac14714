/*
 * Pins down the holders that keep single values: they start at their type's default, store a write
 * before telling subscribers, and print and convert as the plain value.
 */
#include <gtest/gtest.h>

#include "economy/BindingValue.h"

namespace {
using namespace Plushko;

TEST(BindingValueTest, NewHoldersReadTheTypesDefault) {
    EXPECT_EQ(BindingInt().Value(), 0);
    EXPECT_EQ(BindingLong().Value(), 0);
    EXPECT_EQ(BindingFloat().Value(), 0.f);
    EXPECT_EQ(BindingString().Value(), "");
}

TEST(BindingValueTest, EveryWriteNotifiesInSubscriptionOrderWithTheStoredValue) {
    BindingLong money;
    money.SetValue(5); // nobody listens yet: only stored
    EXPECT_EQ(money.Value(), 5);
    std::vector<std::string> calls;
    money.ValueChanged.Subscribe(
        // Appended, not literal + string: GCC 12 misreads that in Release (-Wrestrict).
        [&](int64_t v) {
            // Reading the holder inside the callback shows that the new value is stored before the
            // call: A7/7, where an older value would give A7/5.
            calls.push_back(std::string("A").append(std::to_string(v)).append("/").append(money.ToString()));
        });
    money.ValueChanged.Subscribe(
        [&](int64_t v) { calls.push_back(std::string("B").append(std::to_string(v))); });
    money.SetValue(7);
    money.SetValue(7); // the same value notifies again
    EXPECT_EQ(calls, (std::vector<std::string>{"A7/7", "B7", "A7/7", "B7"}));
}

TEST(BindingValueTest, ConvertsToItsValueAndPrintsIt) {
    BindingInt toysLeft;
    toysLeft.SetValue(3);
    EXPECT_TRUE(toysLeft > 0);
    toysLeft.SetValue(-2);
    EXPECT_EQ(toysLeft.ToString(), "-2");
    BindingFloat ratio;
    ratio.SetValue(0.1f);
    // 0.1f is slightly more than a tenth, yet it prints in short form and not as 0.100000.
    EXPECT_EQ(ratio.ToString(), "0.1");
    BindingString text;
    text.SetValue("hi");
    EXPECT_EQ(text.ToString(), "hi");
}

} // namespace
