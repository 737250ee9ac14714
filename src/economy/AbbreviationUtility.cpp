#include "economy/AbbreviationUtility.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Compat.h"

namespace Plushko {
namespace {

// Shortest text that reads back as `value`, in plain positional notation.
std::string PlainShortest(double value) {
    char buffer[400];
    auto result = Engine::Chars::ToCharsFixed(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// `value` to 7 significant digits, in plain positional notation without trailing zeros.
std::string PlainSevenDigits(double value) {
    char buffer[64];
    auto result = Engine::Chars::ToCharsScientific(buffer, buffer + sizeof buffer, value, 6);
    std::string text(buffer, result.ptr); // [-]d.dddddde[+-]xx
    bool negative = text[0] == '-';
    if (negative) text.erase(0, 1);
    size_t e = text.find('e');
    int exponent = std::atoi(text.c_str() + e + 1);
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out;
    if (exponent < 0) {
        out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<size_t>(exponent) + 1 >= digits.size()) {
        out = digits + std::string(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
    } else {
        out = digits.substr(0, static_cast<size_t>(exponent) + 1) + "." +
              digits.substr(static_cast<size_t>(exponent) + 1);
    }
    return (negative && out != "0" ? "-" : "") + out;
}
} // namespace

const std::map<int64_t, std::string>& AbbreviationUtility::Abbreviations() {
    static const std::map<int64_t, std::string> abbrevations = {
        {1000, "K"}, {1000000, "M"}, {1000000000, "B"}, {1000000000000, "T"}};
    return abbrevations;
}

std::string AbbreviationUtility::AbbreviateNumber(float number) {
    if (std::isnan(number)) return "NaN";
    if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
    const float magnitude = std::fabs(number);
    const auto& table = Abbreviations();
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        const float threshold = static_cast<float>(it->first);
        if (threshold > magnitude) continue;
        const float quotient = number / threshold;
        // Two decimals, a tie going to the even neighbour (the default rounding mode).
        const double rounded = std::nearbyint(static_cast<double>(quotient) * 100.0) / 100.0;
        return PlainShortest(rounded) + it->second;
    }
    // Below a thousand a negative zero is just zero on a label.
    return PlainSevenDigits(static_cast<double>(number));
}

} // namespace Plushko
