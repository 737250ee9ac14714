// The hand-written conversions the browser build uses must give exactly the standard's text.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Compat.h"

namespace {
using namespace Engine::Chars;

// Covers signed zeros, infinities, NaN, the smallest subnormal (5e-324) and magnitudes around the
// switch between plain and exponent text. 9007199254740993 is 2^53 + 1, which no double can hold,
// so the stored value is 9007199254740992.
const double kDoubles[] = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           0.1,
                           0.3,
                           100.0,
                           1e15,
                           1e16,
                           1e17,
                           1e23,
                           3e20,
                           2.5e25,
                           4.35e19,
                           1e21,
                           1e22,
                           123456.0,
                           1.5e-7,
                           0.001,
                           1e-5,
                           1e-300,
                           5e-324,
                           1.7e308,
                           3.14159,
                           2.0 / 3.0,
                           1234567.0,
                           12345678.9,
                           9007199254740993.0,
                           123456789012345680.0,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
// The same kinds of edge at float precision: 1e-45f is the smallest subnormal, and 16777217 (2^24
// + 1) is stored as 16777216.
const float kFloats[] = {0.f,     -0.f,   1.f,   0.1f,  0.2f,  3.42f,
                         100.f,   1e7f,   1e8f,  1e10f, 1e-7f, 16777217.f,
                         3.4e38f, 1e-45f, 0.15f, 12.f,  -7.5f, std::numeric_limits<float>::infinity()};

template <typename F> std::string Text(F convert) {
    // Fixed text is the longest: 5e-324 needs 326 characters and 1.7e308 has 309 digits.
    char buffer[512];
    auto result = convert(buffer, buffer + sizeof buffer);
    EXPECT_EQ(result.ec, std::errc());
    // The conversions write no terminating zero, so the text ends at the returned pointer.
    return std::string(buffer, result.ptr);
}

TEST(Compat, ShortestFixedAndScientificTextMatchTheStandardLibrary) {
    for (double v : kDoubles) {
        SCOPED_TRACE(v);
        // With no format given, the standard takes the shorter of plain and exponent text, and
        // plain on a tie: 100 stays "100", but 1e15 becomes "1e+15".
        EXPECT_EQ(Text([&](char* a, char* b) { return Portable::ToChars(a, b, v, false); }),
                  Text([&](char* a, char* b) { return std::to_chars(a, b, v); }));
        EXPECT_EQ(Text([&](char* a, char* b) { return Portable::ToCharsFixed(a, b, v); }),
                  Text([&](char* a, char* b) { return std::to_chars(a, b, v, std::chars_format::fixed); }));
        // Precision 0 also drops the decimal point: 1234567 gives "1e+06", and with 6 digits
        // "1.234567e+06".
        for (int precision : {0, 6, 12})
            EXPECT_EQ(Text([&](char* a, char* b) { return Portable::ToCharsScientific(a, b, v, precision); }),
                      Text([&](char* a, char* b) {
                          return std::to_chars(a, b, v, std::chars_format::scientific, precision);
                      }));
    }
    for (float v : kFloats) {
        SCOPED_TRACE(v);
        // The flag asks for float digits: 0.1f must give "0.1", though the same value taken as a
        // double needs "0.10000000149011612".
        EXPECT_EQ(Text([&](char* a, char* b) { return Portable::ToChars(a, b, v, true); }),
                  Text([&](char* a, char* b) { return std::to_chars(a, b, v); }));
    }
}

// "123456.5" needs 8 characters and only 4 fit. As in std::to_chars, the returned pointer is then
// the end of the buffer.
TEST(Compat, TooSmallBufferIsReportedNotOverrun) {
    char buffer[4];
    auto result = Portable::ToChars(buffer, buffer + sizeof buffer, 123456.5, false);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
    EXPECT_EQ(result.ptr, buffer + sizeof buffer);
}

TEST(Compat, ParsingMatchesTheStandardLibrary) {
    // Mixes complete numbers, numbers with a tail, values out of range and text that is no number.
    // std::from_chars takes no leading space or plus sign, and without the hex format it reads
    // "0x1p3" as 0 and stops at the x.
    const char* inputs[] = {"0",     "-0",      "1.5",   "3.42",   "1e10", "1e-3x",     ".5",
                            "5.",    "-2.5e+3", "1e400", "1e-400", "inf",  "-infinity", "nan",
                            "0x1p3", "-0x10",   " 1",    "+1",     "",     "-",         "abc",
                            "1.2.3", "12abc",   "e5",    "2e",     "1e+",  "00012"};
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        const std::string text(input);
        const char* first = text.data();
        const char* last = text.data() + text.size();
        // None of the inputs parses to -7, so a value left untouched by a failed parse shows up as
        // -7 in both results.
        double mine = -7, theirs = -7;
        auto a = Portable::FromChars(first, last, mine);
        auto b = std::from_chars(first, last, theirs);
        EXPECT_EQ(a.ec, b.ec);
        // The count of characters used must match as well: "1e-3x" stops after 4, and "2e" after
        // 1, because an exponent without digits is not part of the number.
        EXPECT_EQ(a.ptr - first, b.ptr - first);
        // NaN never equals itself, so it cannot go through the plain comparison.
        if (std::isnan(theirs))
            EXPECT_TRUE(std::isnan(mine));
        else
            EXPECT_EQ(mine, theirs);
        float mineF = -7, theirsF = -7;
        auto c = Portable::FromChars(first, last, mineF);
        auto d = std::from_chars(first, last, theirsF);
        EXPECT_EQ(c.ec, d.ec);
        EXPECT_EQ(c.ptr - first, d.ptr - first);
        if (!std::isnan(theirsF)) {
            EXPECT_EQ(mineF, theirsF);
        }
    }
}

// Multiplying by 1.37 gives over 200 values across 32 decades, most with long digit strings. Both
// directions are the portable ones, so this checks that they agree with each other without the
// standard library.
TEST(Compat, ShortestTextReadsBackExactly) {
    // Values the table cannot list: a sweep over magnitudes.
    for (double v = 1e-12; v < 1e20; v *= 1.37) {
        char buffer[64];
        auto written = Portable::ToChars(buffer, buffer + sizeof buffer, v, false);
        double back = 0;
        Portable::FromChars(buffer, written.ptr, back);
        ASSERT_EQ(back, v) << std::string(buffer, written.ptr);
        // The narrowed value is written and read as a float: its shorter text need only single out
        // the nearest float, not the double it came from.
        float f = static_cast<float>(v), backF = 0;
        written = Portable::ToChars(buffer, buffer + sizeof buffer, f, true);
        Portable::FromChars(buffer, written.ptr, backF);
        ASSERT_EQ(backF, f) << std::string(buffer, written.ptr);
    }
}

} // namespace
