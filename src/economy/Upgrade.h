#pragma once
// One upgrade line: a level 0..99 with a value and the price of the next level per level.
#include <cstdint>
#include <string_view>
#include <vector>

namespace Plushko {

enum class UpgradeType : int32_t { toys = 0, depth = 1, offline = 2 };

// The enumeration name, as analytics receives it ("toys", "depth", "offline").
std::string_view UpgradeTypeName(UpgradeType type);

class Upgrade {
public:
    static constexpr int32_t MaxLevel = 99;

    Upgrade(int32_t levelCount, int32_t valueStep, int64_t defaultPrice, float coef, UpgradeType type);

    UpgradeType Type;
    int32_t Level = 0;
    int32_t ValueStep;

    // What the next level costs, and the value at the current level.
    int64_t Price();
    int32_t Value();
    int64_t GetPriceAtLevel(int32_t level) const;
    int64_t GetValueAtLevel(int32_t level) const;

    int32_t LevelCount() const { return static_cast<int32_t>(_valueArray.size()); }
    // The nearest level the tables hold; a stored level outside them reads as this.
    int32_t ClampLevel(int32_t level) const;
    // Raises the level by one unless it is at the top; answers whether it rose.
    bool Raise();

private:
    int64_t _price = 0;
    int32_t _value = 0;
    std::vector<int32_t> _valueArray;
    std::vector<int64_t> _priceArray;
};

} // namespace Plushko
