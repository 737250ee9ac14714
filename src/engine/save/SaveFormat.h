#pragma once
// The file's JSON shape, internal to engine/save: { key: { "type": ..., "value": ... }, ... }.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine::SaveFormat {

struct RecordMap {
    nlohmann::json records; // an object: name -> record
    bool operator==(const RecordMap&) const = default;
};
using Value = std::variant<bool, int32_t, int64_t, float, std::string, std::vector<std::string>, RecordMap>;

const char* TypeName(const Value& value);
nlohmann::json Encode(const Value& value);
// The value of one entry, or nothing with the reason in `error`.
std::optional<Value> Decode(const nlohmann::json& entry, std::string& error);

struct ParsedImage {
    bool complete = false;   // the whole text parsed as one JSON object
    bool wrongShape = false; // the top level is not an object
    std::string error;
    // Top-level entries whose value was read to its end, in file order. When the text is cut or
    // broken these are the entries before the damage; a half-read entry is never among them.
    std::vector<std::pair<std::string, nlohmann::json>> entries;
};
ParsedImage Parse(std::string_view text);

bool IsValidUtf8(std::string_view text);
bool IsValidUtf8Json(const nlohmann::json& value);

} // namespace Engine::SaveFormat
