#include "promo/JsonHelper.h"

namespace VelvetineCore {

std::optional<nlohmann::json> JsonHelper::ParseItems(std::string_view json, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<nlohmann::json> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (json.size() > MaxTextBytes)
        return fail("the text is " + std::to_string(json.size()) + " bytes, more than " +
                    std::to_string(MaxTextBytes));
    nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded()) return fail("the text is not JSON");
    if (!document.is_object()) return fail("the document is not an object");
    auto items = document.find(ItemsMember);
    if (items == document.end() || !items->is_array()) return fail("the document has no \"Items\" array");
    return std::move(*items);
}

} // namespace VelvetineCore
