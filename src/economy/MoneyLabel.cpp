#include "economy/MoneyLabel.h"

#include "economy/AbbreviationUtility.h"

namespace Plushko {

// Appended rather than "$" + text: GCC 12 warns falsely (-Wrestrict) on the concatenation.
std::string MoneyLabel(float amount) {
    return std::string(1, '$').append(AbbreviationUtility::AbbreviateNumber(amount));
}

std::string PlainMoneyLabel(long long amount) {
    return std::string(1, '$').append(std::to_string(amount));
}

} // namespace Plushko
