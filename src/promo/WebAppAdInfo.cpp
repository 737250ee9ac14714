/*
 * Converts app records to and from JSON and tests whether an Id can serve as a file name. Reading
 * goes through Text and Int32, which both fetch through Member and throw nlohmann's exceptions, so
 * the first bad member ends the read. IsSafeId is a separate test that from_json does not apply.
 */
#include "promo/WebAppAdInfo.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace VelvetineCore {
namespace {

// The returned reference points into `j`; at() throws when the member is absent.
const nlohmann::json& Member(const nlohmann::json& j, const char* name) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "an app record must be an object", &j);
    return j.at(name);
}

std::string Text(const nlohmann::json& j, const char* name) {
    const nlohmann::json& value = Member(j, name);
    if (!value.is_string())
        throw nlohmann::json::type_error::create(302, std::string(name) + " must be a string", &j);
    return value.get<std::string>();
}

int32_t Int32(const nlohmann::json& j, const char* name) {
    const nlohmann::json& value = Member(j, name);
    // A float or an out-of-range number would be narrowed silently by the library's conversion.
    if (value.is_number_unsigned() && value.get<uint64_t>() <= std::numeric_limits<int32_t>::max())
        return static_cast<int32_t>(value.get<uint64_t>());
    // Reached by negative numbers, which the parser stores as signed. 3000000000 is unsigned and
    // above 2147483647, so it fails the first test, skips this one and throws.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        int64_t v = value.get<int64_t>();
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(v);
    }
    throw nlohmann::json::type_error::create(302, std::string(name) + " must be a 32-bit integer", &j);
}

} // namespace

bool WebAppAdInfo::IsSafeId(std::string_view id) {
    if (id.empty() || id.size() > MaxIdLength || id == "." || id == "..") return false;
    for (char c : id) {
        // Plain ASCII ranges, independent of the locale: a '/' or a byte of a multi-byte UTF-8
        // letter fails.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

void to_json(nlohmann::json& j, const WebAppAdInfo& info) {
    j = nlohmann::json{{"Id", info.Id},
                       {"Version", info.Version},
                       {"Name", info.Name},
                       {"VideoURL", info.VideoURL},
                       {"AndroidURL", info.AndroidURL},
                       {"AppleURL", info.AppleURL},
                       {"AndroidTenjinURL", info.AndroidTenjinURL},
                       {"AppleTenjinURL", info.AppleTenjinURL}};
}

void from_json(const nlohmann::json& j, WebAppAdInfo& info) {
    // Filled apart from `info`, so a throw halfway leaves the caller's record unchanged.
    WebAppAdInfo read;
    read.Id = Text(j, "Id");
    read.Version = Int32(j, "Version");
    read.Name = Text(j, "Name");
    read.VideoURL = Text(j, "VideoURL");
    read.AndroidURL = Text(j, "AndroidURL");
    read.AppleURL = Text(j, "AppleURL");
    read.AndroidTenjinURL = Text(j, "AndroidTenjinURL");
    read.AppleTenjinURL = Text(j, "AppleTenjinURL");
    info = std::move(read);
}

} // namespace VelvetineCore
