#pragma once
// The byte form of a list of strings carried in the cloud slot. Those bytes come from outside the
// device, so reading only ever yields a list of strings and refuses anything else cleanly:
//   "VCSL" | version (1 byte) | count (u32 LE) | count x ( length (u32 LE) | UTF-8 bytes )
// Every length is checked against the bytes that remain, so allocation is bounded by the input.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace VelvetineCore {

class DataFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataHelper {
public:
    static constexpr uint8_t Magic[4] = {'V', 'C', 'S', 'L'};
    static constexpr uint8_t FormatVersion = 1;

    template <typename T> static std::vector<uint8_t> ObjectToByteArray(const T& target) {
        static_assert(std::is_same_v<T, std::vector<std::string>>, "only a list of strings is carried");
        return WriteStringList(target);
    }
    // Throws DataFormatError with the reason when `data` is not a list of strings in this format.
    template <typename T> static T ByteArrayToObject(std::span<const uint8_t> data) {
        static_assert(std::is_same_v<T, std::vector<std::string>>, "only a list of strings is carried");
        std::string error;
        if (auto list = ReadStringList(data, &error)) return std::move(*list);
        throw DataFormatError(error);
    }

    static std::vector<uint8_t> WriteStringList(const std::vector<std::string>& list);
    static std::optional<std::vector<std::string>> ReadStringList(std::span<const uint8_t> data,
                                                                  std::string* error = nullptr);
};

} // namespace VelvetineCore
