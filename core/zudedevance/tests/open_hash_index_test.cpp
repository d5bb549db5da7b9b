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

} // namespace
} // namespace kn
