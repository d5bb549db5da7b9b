// The index of numbers by hash: a number is found only under its own hash
// and key, keys that share a hash stay apart, and every key is still found
// after the table has grown many times.
#include "core/zudedevance/open_hash_index.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

struct TKeys {
    std::vector<std::u16string> keys;
    TOpenHashIndex index;

    std::uint32_t Find(const std::u16string& key, std::uint32_t hash) const {
        return index.Find(hash, [&](std::uint32_t n) { return keys[n] == key; });
    }
    // Adds the key under the hash unless it is there; gives its number.
    std::uint32_t Add(const std::u16string& key, std::uint32_t hash) {
        const std::uint32_t found = Find(key, hash);
        if (found != TOpenHashIndex::kNone)
            return found;
        index.Add(hash, static_cast<std::uint32_t>(keys.size()));
        keys.push_back(key);
        return static_cast<std::uint32_t>(keys.size() - 1);
    }
};

TEST(OpenHashIndexTest, KeysSharingAHashStayApartAcrossGrowth) {
    // A few hashes for thousands of keys: every probe meets other keys of
    // its hash, and the table grows from its first size several times.
    constexpr std::uint32_t kKeys = 5000;
    TKeys table;
    for (std::uint32_t i = 0; i < kKeys; ++i)
        ASSERT_EQ(
            table.Add(u"w" + std::u16string(1, char16_t(u'a' + i % 26)) + std::u16string(i / 26 + 1, u'x'),
                      i % 7),
            i);
    EXPECT_EQ(table.index.size(), kKeys);
    for (std::uint32_t i = 0; i < kKeys; ++i) {
        const std::u16string& key = table.keys[i];
        EXPECT_EQ(table.Find(key, i % 7), i) << i;
        // The same key under another hash is another key.
        EXPECT_EQ(table.Find(key, i % 7 + 7), TOpenHashIndex::kNone) << i;
        // Adding it again gives its number and adds nothing.
        EXPECT_EQ(table.Add(key, i % 7), i);
    }
    EXPECT_EQ(table.index.size(), kKeys);
    EXPECT_EQ(table.Find(u"absent", 3), TOpenHashIndex::kNone);
}

TEST(OpenHashIndexTest, AnEmptyIndexFindsNothingAndTextHashesTellTextsApart) {
    const TOpenHashIndex empty;
    EXPECT_EQ(empty.Find(0, [](std::uint32_t) { return true; }), TOpenHashIndex::kNone);
    EXPECT_EQ(TextHash(u"THE"), TextHash(std::u16string_view(u"THE CAT", 3)));
    EXPECT_NE(TextHash(u"THE"), TextHash(u"THEY"));
    EXPECT_NE(TextHash(u"AB"), TextHash(u"BA"));
}

// Texts that agree in their first units, in their length, or in both, and
// texts holding zero units, each keep a number of their own, in the order
// first met, across the table's growth.
TEST(OpenHashIndexTest, TextsAgreeingInTheirFirstUnitsOrLengthGetNumbersOfTheirOwn) {
    std::vector<std::u16string> texts = {u"",
                                         u"A",
                                         std::u16string(1, u'\0'),
                                         u"A" + std::u16string(1, u'\0'),
                                         u"ABCD",
                                         u"ABCDE",
                                         u"ABCDF",
                                         u"ABCDEFGHI",
                                         u"ABCDEFGHJ",
                                         std::u16string(300, u'x'),
                                         std::u16string(301, u'x'),
                                         u"\u0416\u0416",
                                         u"ABCDEFG",
                                         u"ABCDEFG" + std::u16string(1, u'\0'),
                                         u"ABCDEFGH",
                                         u"ABCDEFGX",
                                         u"\U0001F600"};
    for (int i = 0; i < 6000; ++i)
        texts.push_back(u"w" + std::u16string(1, char16_t(u'a' + i % 26)) + std::u16string(i / 26 + 1, u'x'));
    TTextNumbers numbers;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const TTextNumbers::TFound found = numbers.NumberOf(texts[i]);
        ASSERT_TRUE(found.added) << i;
        ASSERT_EQ(found.number, i);
    }
    EXPECT_EQ(numbers.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const TTextNumbers::TFound found = numbers.NumberOf(texts[i]);
        EXPECT_FALSE(found.added) << i;
        EXPECT_EQ(found.number, i);
        EXPECT_EQ(numbers.Text(static_cast<std::uint32_t>(i)), texts[i]);
    }
    EXPECT_EQ(numbers.size(), texts.size());
}

// Keys that differ only in their high bits, or only in their low ones, keep
// their numbers and counts across the table's growth.
TEST(OpenHashIndexTest, KeysKeepTheirNumbersAndCountsAcrossGrowth) {
    std::vector<std::uint64_t> keys = {0, ~std::uint64_t{0}};
    for (std::uint64_t i = 1; i <= 3000; ++i) {
        keys.push_back(i);
        keys.push_back(i << 42);
        keys.push_back((std::uint64_t{1} << 63) | (i << 32));
    }
    TKeyCountTable table;
    for (int round = 1; round <= 2; ++round) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            TKeyCountTable::TSlot& slot = table.FindOrAdd(keys[i], static_cast<std::uint32_t>(i));
            ASSERT_EQ(slot.number, i);
            ASSERT_EQ(slot.key, keys[i]);
            ASSERT_EQ(slot.count, static_cast<std::uint32_t>(round - 1)) << i;
            ++slot.count;
        }
    }
    EXPECT_EQ(table.size(), keys.size());
    std::vector<int> seen(keys.size(), 0);
    table.ForEach([&](const TKeyCountTable::TSlot& slot) {
        EXPECT_EQ(slot.count, 2u);
        ++seen[slot.number];
    });
    EXPECT_EQ(seen, std::vector<int>(keys.size(), 1));
}

} // namespace
} // namespace kn
