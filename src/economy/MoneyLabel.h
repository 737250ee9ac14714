#pragma once
// The two money texts of the game.
#include <string>

namespace Plushko {

// Every money label: "$" followed by the abbreviated amount.
std::string MoneyLabel(float amount);
// "$" followed by the amount in plain digits.
std::string PlainMoneyLabel(long long amount);

} // namespace Plushko
