#include "promo/JsonHelper.h"

#include "engine/save/JsonReader.h"

namespace VelvetineCore {

std::optional<nlohmann::json> JsonHelper::ParseItems(std::string_view json, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<nlohmann::json> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (json.size() > MaxTextBytes)
        return fail("the text is " + std::to_string(json.size()) + " bytes, more than " +
                    std::to_string(MaxTextBytes));
    // The bounded reader: nesting is checked before any tree is built.
    nlohmann::json document;
    std::string why;
    if (!Engine::JsonReader::Parse(json, document, why, {.maxBytes = MaxTextBytes}))
        return fail("the text is not JSON the game can read: " + why);
    if (!document.is_object()) return fail("the document is not an object");
    auto items = document.find(ItemsMember);
    if (items == document.end() || !items->is_array()) return fail("the document has no \"Items\" array");
    return std::move(*items);
}

} // namespace VelvetineCore
