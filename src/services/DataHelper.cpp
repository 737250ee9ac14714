/*
 * Turns a list of strings into one flat byte block and back, for the cloud sync. The reader walks
 * the block with one offset that moves on only after the bytes it passes have been checked, and
 * gives a list only if it stops exactly at the end. The writer reports trouble by throwing, the
 * reader by an empty result and a reason.
 */
#include "services/DataHelper.h"

#include <cstring>
#include <limits>

#include "engine/save/Utf8.h"

namespace VelvetineCore {
namespace {
// 4 magic bytes, 1 version byte and 4 count bytes make 9, so the count sits at offset 5 and the
// first item at 9.
constexpr size_t HeaderSize = sizeof(DataHelper::Magic) + 1 + 4;

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Each byte is widened before the shift; as a promoted int, a top byte of 0x80 or more would be
// shifted into the sign bit.
uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
std::nullopt_t Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}
} // namespace

std::vector<uint8_t> DataHelper::WriteStringList(const std::vector<std::string>& list) {
    // This is the exact final size: {"ab", "c"} takes 9 + 6 + 5 = 20 bytes.
    size_t total = HeaderSize;
    for (const auto& s : list)
        total += 4 + s.size();
    if (list.size() > std::numeric_limits<uint32_t>::max())
        throw DataFormatError("the list is too long to carry");
    std::vector<uint8_t> out;
    out.reserve(total);
    for (uint8_t b : Magic)
        out.push_back(b);
    out.push_back(FormatVersion);
    PutU32(out, static_cast<uint32_t>(list.size()));
    for (const auto& s : list) {
        if (s.size() > std::numeric_limits<uint32_t>::max())
            throw DataFormatError("a name is too long to carry");
        PutU32(out, static_cast<uint32_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    return out;
}

std::optional<std::vector<std::string>> DataHelper::ReadStringList(std::span<const uint8_t> data,
                                                                   std::string* error) {
    if (data.empty()) return Fail(error, "the data is empty");
    if (data.size() < HeaderSize || std::memcmp(data.data(), Magic, sizeof Magic) != 0)
        return Fail(error, "the data is not a list of strings");
    if (data[4] != FormatVersion) return Fail(error, "unsupported format version " + std::to_string(data[4]));
    const uint32_t count = GetU32(data.data() + 5);
    size_t at = HeaderSize;
    // Each item takes at least its 4-byte length, which bounds the count by the input size.
    if (count > (data.size() - at) / 4) return Fail(error, "the item count exceeds the data");
    std::vector<std::string> list;
    list.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // The count check does not cover this, since the text of earlier items uses up room too.
        // `at` never exceeds the size, so the subtraction cannot wrap.
        if (data.size() - at < 4) return Fail(error, "the data ends inside item " + std::to_string(i));
        const uint32_t length = GetU32(data.data() + at);
        at += 4;
        if (length > data.size() - at)
            return Fail(error, "item " + std::to_string(i) + " is longer than the data");
        std::string item(reinterpret_cast<const char*>(data.data() + at), length);
        if (!Engine::IsValidUtf8(item)) return Fail(error, "item " + std::to_string(i) + " is not text");
        list.push_back(std::move(item));
        at += length;
    }
    if (at != data.size()) return Fail(error, "unexpected bytes after the list");
    return list;
}

} // namespace VelvetineCore
