#include "economy/MoneyLabel.h"

#include "economy/AbbrevationUtility.h"

namespace Plushko {

std::string MoneyLabel(float amount) {
    return "$" + AbbrevationUtility::AbbreviateNumber(amount);
}

std::string PlainMoneyLabel(long long amount) {
    return "$" + std::to_string(amount);
}

} // namespace Plushko
