#pragma once
// The short text of an amount shown by every money label: 1234 -> "1.23K", 2500000000 -> "2.5B".
#include <cstdint>
#include <map>
#include <string>

namespace Plushko {

class AbbreviationUtility {
public:
    static const std::map<int64_t, std::string>& Abbreviations();
    static std::string AbbreviateNumber(float number);
};

} // namespace Plushko
