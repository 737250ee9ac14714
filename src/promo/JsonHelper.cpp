/*
 * Parses text under the size and depth limits and yields its "Items" array, or nullopt with the
 * reason.
 */
#include "promo/JsonHelper.h"

#include "engine/save/JsonReader.h"

namespace VelvetineCore {

std::optional<nlohmann::json> JsonHelper::ParseItems(std::string_view json, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<nlohmann::json> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    nlohmann::json document;
    std::string why;
    if (!Engine::JsonReader::Parse(json, document, why, {MaxTextBytes, MaxDepth})) return fail(why);
    if (!document.is_object()) return fail("the document is not an object");
    auto items = document.find(ItemsMember);
    if (items == document.end() || !items->is_array()) return fail("the document has no \"Items\" array");
    // `items` points into the local document, so the array is moved out before that is destroyed.
    return std::move(*items);
}

} // namespace VelvetineCore
