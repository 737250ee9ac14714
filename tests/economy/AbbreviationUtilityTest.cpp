#include <gtest/gtest.h>

#include "economy/AbbreviationUtility.h"

namespace {
using Plushko::AbbreviationUtility;

TEST(AbbreviationUtilityTest, ShortensAmountsAsTheLabelsShowThem) {
    const std::vector<std::pair<float, std::string>> rows = {
        {0.f, "0"},
        {85.f, "85"},
        {999.f, "999"},
        {1000.f, "1K"},
        {1005.f, "1K"},
        {1125.f, "1.12K"}, // a tie goes to the even neighbour
        {1135.f, "1.13K"}, // 1.135 has no exact binary form and lies below the tie
        {1234.f, "1.23K"},
        {1500.f, "1.5K"},
        {999999.f, "1000K"}, // rounds up to 1000 but keeps its suffix
        {1000000.f, "1M"},
        {1234567.f, "1.23M"},
        {2500000000.f, "2.5B"},
        {-2500.f, "-2.5K"},
        {4.2e12f, "4.2T"},
        {1e15f, "1000T"},
        {-0.f, "0"},
        {0.5f, "0.5"},
        {999.99994f, "999.9999"}, // seven significant digits below a thousand
        {0.00001f, "0.00001"},    // never an exponent
    };
    for (const auto& [input, output] : rows)
        EXPECT_EQ(AbbreviationUtility::AbbreviateNumber(input), output) << input;
}

TEST(AbbreviationUtilityTest, TheTableIsSortedByThreshold) {
    std::vector<std::string> suffixes;
    for (const auto& [threshold, suffix] : AbbreviationUtility::Abbreviations())
        suffixes.push_back(suffix);
    EXPECT_EQ(suffixes, (std::vector<std::string>{"K", "M", "B", "T"}));
}

} // namespace
