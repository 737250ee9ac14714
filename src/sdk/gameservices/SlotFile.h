#pragma once
// The file form of one saved game in the cloud folder: a JSON object with the format, the slot's
// name, version, modification time, byte length, an FNV-1a checksum and the bytes in base64. Reading
// checks every field, so a damaged or hand-edited file is told apart from a good one.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Sdk::GameServices::SlotFile {

inline constexpr size_t MaxDataBytes = 1024 * 1024;
// Base64 and the fields add about a third to the bytes themselves.
inline constexpr size_t MaxFileBytes = MaxDataBytes * 2;

struct Content {
    int64_t version = 0;  // 1 and up
    std::string modified; // ISO-8601 UTC
    std::vector<uint8_t> data;
};

std::string Encode(const std::string& name, const Content& content);
// False with `error` set when `text` is not a whole, consistent slot file.
bool Decode(std::string_view text, Content& out, std::string& error);

std::string Base64(std::span<const uint8_t> data);
bool FromBase64(std::string_view text, std::vector<uint8_t>& out);

} // namespace Sdk::GameServices::SlotFile
