#pragma once
// One promoted app as the promotion configuration describes it; the field names are the file's keys.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace VelvetineCore {

struct WebAppAdInfo {
    std::string Id;
    int32_t Version = 0;
    std::string Name;
    std::string VideoURL;
    std::string AndroidURL;
    std::string AppleURL;
    std::string AndroidTenjinURL;
    std::string AppleTenjinURL;

    static constexpr size_t MaxIdLength = 64;
    // An Id names a file in the data folder: letters, digits, '.', '_' and '-', 1 to 64 characters,
    // never "." or "..", so no record can reach outside the folder.
    static bool IsSafeId(std::string_view id);

    bool operator==(const WebAppAdInfo&) const = default;
};

// Strict: every member present with its type and Version within 32 bits; anything else throws
// nlohmann's exceptions, which the readers turn into their error messages.
void to_json(nlohmann::json& j, const WebAppAdInfo& info);
void from_json(const nlohmann::json& j, WebAppAdInfo& info);

} // namespace VelvetineCore
