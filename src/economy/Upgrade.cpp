/*
 * Holds one upgrade line as two tables built once in the constructor, a value and a price per
 * level. The current level indexes both, and lookups clamp the level first, so a number outside
 * the tables reads as the nearest end. Raising moves the level alone; the caller takes the
 * payment.
 */
#include "economy/Upgrade.h"

#include <algorithm>
#include <cmath>

namespace Plushko {

std::string_view UpgradeTypeName(UpgradeType type) {
    switch (type) {
    case UpgradeType::toys:
        return "toys";
    case UpgradeType::depth:
        return "depth";
    case UpgradeType::offline:
        return "offline";
    }
    return {};
}

Upgrade::Upgrade(int32_t levelCount, int32_t valueStep, int64_t defaultPrice, float coef, UpgradeType type)
    : Type(type), ValueStep(valueStep) {
    // One entry at least, or ClampLevel would get an upper bound below zero.
    levelCount = std::max(levelCount, 1);
    _valueArray.resize(static_cast<size_t>(levelCount));
    _priceArray.resize(static_cast<size_t>(levelCount));
    for (int32_t level = 0; level < levelCount; ++level) {
        // The earlier entry is read before this one is written, so level 0 holds one step.
        const int32_t previous = _valueArray[static_cast<size_t>(std::max(level - 1, 0))];
        _valueArray[static_cast<size_t>(level)] = ValueStep + (level == 0 ? 0 : previous);
        // Single precision on purpose: the price table is defined by float arithmetic.
        const float price = powf(coef, static_cast<float>(level)) * static_cast<float>(defaultPrice);
        // The fraction is dropped: with price 85 and factor 1.177, levels 0, 1 and 2 cost 85, 100
        // and 117.
        _priceArray[static_cast<size_t>(level)] = static_cast<int64_t>(static_cast<int32_t>(price));
    }
}

int32_t Upgrade::ClampLevel(int32_t level) const {
    return std::clamp(level, 0, LevelCount() - 1);
}

int64_t Upgrade::Price() {
    _price = _priceArray[static_cast<size_t>(ClampLevel(Level))];
    return _price;
}

int32_t Upgrade::Value() {
    _value = _valueArray[static_cast<size_t>(ClampLevel(Level))];
    return _value;
}

int64_t Upgrade::GetPriceAtLevel(int32_t level) const {
    return _priceArray[static_cast<size_t>(ClampLevel(level))];
}

int64_t Upgrade::GetValueAtLevel(int32_t level) const {
    return _valueArray[static_cast<size_t>(ClampLevel(level))];
}

// With 100 entries both limits are 99.
bool Upgrade::Raise() {
    if (Level >= std::min(MaxLevel, LevelCount() - 1)) return false;
    ++Level;
    return true;
}

} // namespace Plushko
