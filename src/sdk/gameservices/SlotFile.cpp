/*
 * Turns one saved game into JSON text and back, refusing text whose parts disagree. Encode
 * measures and hashes the raw bytes, then stores them as base64 beside both results. Decode goes
 * the other way: it parses under a size limit, checks the type of each field it reads, rebuilds
 * the bytes, and compares their count and hash with the stored ones. Both directions share
 * Checksum, so a change to it makes files already written unreadable.
 */
#include "sdk/gameservices/SlotFile.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/save/JsonReader.h"

namespace Sdk::GameServices::SlotFile {
namespace {
using Json = nlohmann::json;

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of Alphabet: 'a' gives 26 and '/' gives 63. Any other character, '=' included, gives -1,
// so padding has to be handled before this is called.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// FNV-1a, enough to tell a damaged file from a good one.
std::string Checksum(std::span<const uint8_t> data) {
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : data) {
        h ^= b;
        h *= 1099511628211ull;
    }
    // Sixteen hex digits and the terminating zero. The zero-padded width matters because Decode
    // compares checksums as text, not as numbers.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(h));
    return buffer;
}
} // namespace

std::string Base64(std::span<const uint8_t> data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (size_t i = 0; i < data.size(); i += 3) {
        // Three bytes make 24 bits, cut into four groups of six. A lone last byte 0x4D gives n =
        // 0x4D0000, so the groups are 19 and 16 and the output is "TQ==".
        uint32_t n = static_cast<uint32_t>(data[i]) << 16;
        if (i + 1 < data.size()) n |= static_cast<uint32_t>(data[i + 1]) << 8;
        if (i + 2 < data.size()) n |= data[i + 2];
        out.push_back(Alphabet[(n >> 18) & 63]);
        out.push_back(Alphabet[(n >> 12) & 63]);
        out.push_back(i + 1 < data.size() ? Alphabet[(n >> 6) & 63] : '=');
        out.push_back(i + 2 < data.size() ? Alphabet[n & 63] : '=');
    }
    return out;
}

bool FromBase64(std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    // Empty text passes this test and decodes to no bytes, which is how an empty save comes back.
    if (text.size() % 4 != 0) return false;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            // Padding counts only in the last two places of the final group; elsewhere '=' reaches
            // Sextet and is refused. Once one '=' is seen, a normal character after it fails too,
            // as in "TQ=A".
            if (last && k >= 2 && text[i + k] == '=') {
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad > 0) return false;
            v[k] = Sextet(text[i + k]);
            if (v[k] < 0) return false;
        }
        const uint32_t n = static_cast<uint32_t>(v[0]) << 18 | static_cast<uint32_t>(v[1]) << 12 |
                           static_cast<uint32_t>(v[2]) << 6 | static_cast<uint32_t>(v[3]);
        out.push_back(static_cast<uint8_t>(n >> 16));
        if (pad < 2) out.push_back(static_cast<uint8_t>(n >> 8));
        if (pad < 1) out.push_back(static_cast<uint8_t>(n));
    }
    return true;
}

// The JSON library throws on dump when a string is not valid UTF-8, so name and modified must be.
std::string Encode(const std::string& name, const Content& content) {
    const Json j = {{"format", 1},
                    {"name", name},
                    {"version", content.version},
                    {"modified", content.modified},
                    {"length", content.data.size()},
                    {"checksum", Checksum(content.data)},
                    {"data", Base64(content.data)}};
    return j.dump();
}

bool Decode(std::string_view text, Content& out, std::string& error) {
    Json j;
    Engine::JsonReader::Limits limits;
    limits.maxBytes = MaxFileBytes;
    if (!Engine::JsonReader::Parse(text, j, error, limits)) return false;
    // Fields are filled in while checks are still running, so a refusal empties the whole result
    // and no half-read save is left in it.
    auto fail = [&](std::string why) {
        error = std::move(why);
        out = {};
        return false;
    };
    if (!j.is_object() || !j.contains("format") || j["format"] != 1) return fail("not a saved game");
    // Types are settled before any get call, which would throw on a string and cut 1.5 down to 1.
    for (const char* field : {"version", "length"})
        if (!j.contains(field) || !j[field].is_number_integer())
            return fail(std::string("the field \"") + field + "\" is missing or not a whole number");
    for (const char* field : {"modified", "data", "checksum"})
        if (!j.contains(field) || !j[field].is_string())
            return fail(std::string("the field \"") + field + "\" is missing or not a string");
    // The next write stores version + 1, so the top value has no successor.
    if (j["version"].is_number_unsigned() && j["version"].get<uint64_t>() >= uint64_t{INT64_MAX})
        return fail("the version is out of range");
    out.version = j["version"].get<int64_t>();
    out.modified = j["modified"].get<std::string>();
    if (out.version < 1) return fail("the version is not positive");
    if (j["length"].get<int64_t>() < 0 || j["length"].get<uint64_t>() > MaxDataBytes)
        return fail("the data is longer than any saved game");
    const auto length = j["length"].get<uint64_t>();
    if (!FromBase64(j["data"].get_ref<const std::string&>(), out.data)) return fail("the data is not base64");
    // Compared before the checksum, so lost or extra bytes get their own message.
    if (out.data.size() != length) return fail("the data has the wrong length");
    if (Checksum(out.data) != j["checksum"].get_ref<const std::string&>())
        return fail("the data does not match its checksum");
    return true;
}

} // namespace Sdk::GameServices::SlotFile
