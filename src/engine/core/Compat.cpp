/*
 * Converts floating-point numbers to and from text using the C library's printf and strtod
 * families. The shortest-form writers first find the fewest digits that read back unchanged, then
 * lay them out in positional or scientific notation, and the fixed-precision writer formats
 * directly. Each builds its text in a string, and Put copies it to the caller's range. Both
 * readers share Parse, which screens out what strtod accepts beyond the standard form.
 */
#include "engine/core/Compat.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Engine::Chars::Portable {
namespace {

// All or nothing: if the text does not fit, the range is left untouched and the result points at
// `last`. No terminating null is written.
std::to_chars_result Put(char* first, char* last, const std::string& text) {
    if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

// inf and nan are spelled as the standard's conversions spell them.
bool NonFinite(double value, std::string& text) {
    if (std::isnan(value))
        text = std::signbit(value) ? "-nan" : "nan";
    else if (std::isinf(value))
        text = value < 0 ? "-inf" : "inf";
    else
        return false;
    return true;
}

// The fewest significant digits that read back as `value` (of a float when `isFloat`), and the
// decimal exponent of the first: value = 0.d1d2... * 10^(exponent + 1). `value` is finite, > 0.
void ShortestDigits(double value, bool isFloat, std::string& digits, int& exponent) {
    char buffer[64];
    // Nine significant digits always identify a float and 17 a double, so the search ends there at
    // the latest.
    const int most = isFloat ? 9 : 17;
    for (int precision = 1; precision <= most; ++precision) {
        // %e prints one digit before the point, hence precision - 1. For 1234.5 the fifth try
        // gives "1.2345e+03", which reads back equal: digits "12345", exponent 3.
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, value);
        const bool same = isFloat ? std::strtof(buffer, nullptr) == static_cast<float>(value)
                                  : std::strtod(buffer, nullptr) == value;
        if (same || precision == most) break;
    }
    const char* e = std::strchr(buffer, 'e');
    exponent = std::atoi(e + 1);
    digits.clear();
    for (const char* p = buffer; p < e; ++p)
        if (*p != '.') digits += *p;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
}

// Positional text of the shortest digits. A whole number they would pad with zeros is written with
// its exact digits instead, as the standard's conversions do.
std::string Fixed(double value, const std::string& digits, int exponent) {
    const int count = static_cast<int>(digits.size());
    // True when no digit falls after the point. For 1e23 the digits are just "1", yet the double's
    // exact value is printed: 99999999999999991611392.
    if (exponent >= 0 && count <= exponent + 1) {
        // The first snprintf only measures; the extra character holds the terminating null, which
        // pop_back removes.
        std::string exact(static_cast<size_t>(std::snprintf(nullptr, 0, "%.0f", value)) + 1, '\0');
        std::snprintf(exact.data(), exact.size(), "%.0f", value);
        exact.pop_back();
        return exact;
    }
    // With digits "5" and exponent -3, two zeros are inserted and the text is "0.005". Below,
    // digits "12345" with exponent 3 split after four digits into "1234.5".
    if (exponent < 0) return "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    return digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
           digits.substr(static_cast<size_t>(exponent + 1));
}

// The exponent has a sign and at least two digits: "12345" with exponent 3 gives "1.2345e+03".
std::string Scientific(const std::string& digits, int exponent) {
    std::string text = digits.substr(0, 1);
    if (digits.size() > 1) text.append(1, '.').append(digits, 1); // appended: GCC 12 -Wrestrict
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return text + tail;
}

template <typename T> std::from_chars_result Parse(const char* first, const char* last, T& value) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    // strtod would skip space, take '+' and read hexadecimal; the standard form does none of these.
    if (p == last || *p == '+' || std::isspace(static_cast<unsigned char>(*p)))
        return {first, std::errc::invalid_argument};
    if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        // "0x1F" reads as the number 0 and stops at the x; a leading minus gives negative zero.
        value = p == first ? T(0) : -T(0);
        return {p + 1, std::errc()};
    }
    // strtod needs a terminating null, which the caller's range need not have, so the text is
    // copied and the end position is mapped back afterwards.
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    // A float goes through strtof, since parsing as double and narrowing would round twice.
    const T parsed = [&] {
        if constexpr (std::same_as<T, float>)
            return std::strtof(text.c_str(), &end);
        else
            return std::strtod(text.c_str(), &end);
    }();
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    // ERANGE can also be raised for a tiny but non-zero result, which is kept. Only overflow to
    // infinity and underflow to zero fail, leaving `value` unchanged. errno was cleared first
    // because a successful call does not reset it.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
}

} // namespace

std::to_chars_result ToChars(char* first, char* last, double value, bool isFloat) {
    std::string text;
    if (NonFinite(value, text)) return Put(first, last, text);
    // Zero is handled here because ShortestDigits needs a value above 0.
    if (value == 0) return Put(first, last, std::signbit(value) ? "-0" : "0");
    std::string digits;
    int exponent = 0;
    ShortestDigits(std::fabs(value), isFloat, digits, exponent);
    std::string fixed = Fixed(std::fabs(value), digits, exponent), scientific = Scientific(digits, exponent);
    // A tie goes to positional form: 10000 stays "10000" against the equally long "1e+04", but
    // 100000 becomes "1e+05".
    text = scientific.size() < fixed.size() ? scientific : fixed;
    if (value < 0) text.insert(0, 1, '-');
    return Put(first, last, text);
}

std::to_chars_result ToCharsFixed(char* first, char* last, double value) {
    std::string text;
    if (NonFinite(value, text)) return Put(first, last, text);
    if (value == 0) return Put(first, last, std::signbit(value) ? "-0" : "0");
    std::string digits;
    int exponent = 0;
    // The digits are chosen to read back as a double, whatever type the caller started from.
    ShortestDigits(std::fabs(value), false, digits, exponent);
    text = Fixed(std::fabs(value), digits, exponent);
    if (value < 0) text.insert(0, 1, '-');
    return Put(first, last, text);
}

std::to_chars_result ToCharsScientific(char* first, char* last, double value, int precision) {
    std::string text;
    if (NonFinite(value, text)) return Put(first, last, text);
    // Zero needs no special case here: with precision 3, printf itself gives "0.000e+00".
    const int size = std::snprintf(nullptr, 0, "%.*e", precision, value);
    text.resize(static_cast<size_t>(size) + 1);
    std::snprintf(text.data(), text.size(), "%.*e", precision, value);
    text.pop_back();
    return Put(first, last, text);
}

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return Parse(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return Parse(first, last, value);
}

} // namespace Engine::Chars::Portable
