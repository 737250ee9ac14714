/*
 * Exercises the binary form of a string list: round trips, cut images, forged headers and random
 * bytes. An image is the letters VCSL, a version byte and a four-byte count with the low byte
 * first, then a four-byte length and the text for each string. On bad input ReadStringList returns
 * nothing and can fill in an error, while ByteArrayToObject throws.
 */
#include <random>

#include <gtest/gtest.h>

#include "services/DataHelper.h"

namespace {
using VelvetineCore::DataHelper;
using Strings = std::vector<std::string>;

TEST(DataHelperTest, ListsOfStringsRoundTrip) {
    Strings big;
    for (int i = 0; i < 100000; ++i)
        big.push_back("key_" + std::to_string(i));
    // A list with no strings and a list holding one empty string must stay different after the
    // round trip.
    const std::vector<Strings> lists = {
        {}, {""}, {"a", "b"}, {"quote\"", "back\\slash", "new\nline", "Grüße 🧸"}, big};
    for (const auto& list : lists) {
        auto bytes = DataHelper::ObjectToByteArray(list);
        EXPECT_EQ(DataHelper::ByteArrayToObject<Strings>(bytes), list);
    }
}

TEST(DataHelperTest, EveryCutOfAValidImageFailsCleanly) {
    // The last name takes two bytes in UTF-8, so one of the cuts falls inside a character.
    const auto bytes = DataHelper::ObjectToByteArray(Strings{"SyncedToCloud", "Money", "ü"});
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::string error;
        EXPECT_FALSE(DataHelper::ReadStringList(std::span(bytes.data(), cut), &error)) << cut;
        EXPECT_FALSE(error.empty());
    }
    auto longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(DataHelper::ReadStringList(longer));
}

TEST(DataHelperTest, HostileHeadersAreRefusedWithoutAllocatingForThem) {
    auto header = [](uint8_t version, uint32_t count) {
        std::vector<uint8_t> b = {'V', 'C', 'S', 'L', version};
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(count >> (8 * i)));
        return b;
    };
    auto hugeCount = header(1, 0xFFFFFFFFu);
    auto hugeLength = header(1, 1);
    hugeLength.insert(hugeLength.end(), {0xFF, 0xFF, 0xFF, 0xFF, 'x'});
    // One string of two bytes, C0 80, an overlong form that is not valid UTF-8.
    auto notText = header(1, 1);
    notText.insert(notText.end(), {2, 0, 0, 0, 0xC0, 0x80});
    const std::vector<std::vector<uint8_t>> inputs = {
        hugeCount, hugeLength, notText, header(2, 0), {'X', 'C', 'S', 'L', 1, 0, 0, 0, 0}, {}};
    for (const auto& input : inputs) {
        EXPECT_FALSE(DataHelper::ReadStringList(input));
        EXPECT_THROW(DataHelper::ByteArrayToObject<Strings>(input), VelvetineCore::DataFormatError);
    }
}

TEST(DataHelperTest, RandomBytesNeverYieldAnythingButACanonicalList) {
    std::mt19937 rng(5);
    const auto seed = DataHelper::ObjectToByteArray(Strings{"a", "bc", "def"});
    for (int i = 0; i < 20000; ++i) {
        std::vector<uint8_t> bytes;
        if (i % 2) {
            bytes = seed; // flip a few bytes of a valid image
            for (int k = 0; k < 3; ++k)
                bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
        } else {
            bytes.resize(rng() % 64);
            for (auto& b : bytes)
                b = static_cast<uint8_t>(rng());
        }
        // A damaged image may still happen to be valid. If it is accepted, writing the list again
        // must give the same bytes, so no list has two images.
        if (auto list = DataHelper::ReadStringList(bytes)) {
            EXPECT_EQ(DataHelper::WriteStringList(*list), bytes);
        }
    }
}

} // namespace
