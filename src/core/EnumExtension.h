#pragma once
// The name of an enumeration value as written in the source ("depth" for UpgradeType::depth).
// The compiler spells template arguments in __PRETTY_FUNCTION__, which gives the names without a
// hand-kept table per enumeration; values outside [0, MaxEnumScan) read as their number.
#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Plushko {

namespace EnumDetail {
inline constexpr int MaxEnumScan = 64;

template <auto V> constexpr std::string_view RawName() {
    std::string_view s = __PRETTY_FUNCTION__;
    // "... [with auto V = Ns::Type::value; std::string_view = ...]" or "... = (Ns::Type)7; ..." when
    // the value has no name.
    constexpr std::string_view marker = "V = ";
    size_t start = s.find(marker);
    if (start == std::string_view::npos) return {};
    start += marker.size();
    size_t end = s.find_first_of(";]", start);
    std::string_view full = s.substr(start, end - start);
    // clang spells a value of an enumeration in an unnamed namespace "(anonymous namespace)::E::v".
    constexpr std::string_view unnamedNamespace = "(anonymous namespace)::";
    if (full.starts_with(unnamedNamespace)) full.remove_prefix(unnamedNamespace.size());
    if (!full.empty() && full.front() == '(') return {};
    size_t colon = full.rfind(':');
    return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

template <typename E, size_t... I> constexpr auto Names(std::index_sequence<I...>) {
    return std::array<std::string_view, sizeof...(I)>{RawName<static_cast<E>(I)>()...};
}
template <typename E> inline constexpr auto NameTable = Names<E>(std::make_index_sequence<MaxEnumScan>{});
} // namespace EnumDetail

class EnumExtension {
public:
    template <typename E> static std::string ToTypeString(E value) {
        static_assert(std::is_enum_v<E>);
        auto index = static_cast<long long>(value);
        if (index >= 0 && index < EnumDetail::MaxEnumScan) {
            std::string_view name = EnumDetail::NameTable<E>[static_cast<size_t>(index)];
            if (!name.empty()) return std::string(name);
        }
        return std::to_string(index);
    }
};

} // namespace Plushko
