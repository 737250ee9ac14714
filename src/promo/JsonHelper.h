#pragma once
// Arrays in the promotion file's shape: a wrapper object whose only member "Items" is the array.
// Text from outside is read only up to MaxTextBytes and never throws out of here.
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace VelvetineCore {

class JsonHelper {
public:
    static constexpr size_t MaxTextBytes = 1u << 20;
    // The file is two levels deep; anything far deeper is not a promotion file.
    static constexpr size_t MaxDepth = 16;
    static constexpr const char* ItemsMember = "Items";

    // The "Items" array of `json`, each element read as a T; nothing when the text is too long, does
    // not parse, has no "Items" array or any element does not read (why goes to `error`).
    template <typename T>
    static std::optional<std::vector<T>> FromJson(std::string_view json, std::string* error = nullptr) {
        std::optional<nlohmann::json> items = ParseItems(json, error);
        if (!items) return std::nullopt;
        std::vector<T> out;
        out.reserve(items->size());
        try {
            for (const auto& item : *items)
                out.push_back(item.template get<T>());
        } catch (const std::exception& e) {
            if (error) *error = e.what();
            return std::nullopt;
        }
        return out;
    }

    template <typename T> static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
        nlohmann::json wrapper = nlohmann::json::object();
        wrapper[ItemsMember] = array;
        // Replacement keeps invalid UTF-8 from throwing; records read from the file are valid anyway.
        return wrapper.dump(prettyPrint ? 4 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

private:
    static std::optional<nlohmann::json> ParseItems(std::string_view json, std::string* error);
};

} // namespace VelvetineCore
