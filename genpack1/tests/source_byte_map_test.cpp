// Where the units of a decoded chunk began in its UTF-8 bytes.
#include "genpack1/source_byte_map.h"

#include <gtest/gtest.h>
#include <string>

namespace kn {
namespace {

const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

TEST(SourceByteMap, EachUnitIsPlacedAtTheFirstByteOfItsCharacter) {
    // "a", a character of four bytes (two units in UTF-16, one byte had it
    // been one-byte text), "b".
    const std::string text = "a\xF0\x9F\x98\x80"
                             "b";
    TSourceByteMap map;
    EXPECT_FALSE(map.Active());
    map.SetUtf8(Bytes(text), Bytes(text) + text.size(), 4, true);
    ASSERT_TRUE(map.Active());
    const int64_t wide[] = {0, 1, 1, 5, 6};
    for (int32_t unit = 0; unit < 5; ++unit)
        EXPECT_EQ(map.ByteOf(unit), wide[unit]) << unit;

    // Far into a chunk, past a character of two units that straddles a
    // checkpoint, and after two-byte characters.
    const std::string far = std::string(255, 'x') + "\xF0\x9F\x98\x80" + std::string(600, '\0');
    std::string long_text = far.substr(0, 259);
    for (int k = 0; k < 300; ++k)
        long_text += "\xC3\xA9";
    map.SetUtf8(Bytes(long_text), Bytes(long_text) + long_text.size(), 257 + 300, true);
    EXPECT_EQ(map.ByteOf(254), 254);
    EXPECT_EQ(map.ByteOf(255), 255);
    EXPECT_EQ(map.ByteOf(256), 255);
    EXPECT_EQ(map.ByteOf(257), 259);
    EXPECT_EQ(map.ByteOf(257 + 299), 259 + 2 * 299);
    EXPECT_EQ(map.ByteOf(257 + 300), static_cast<int64_t>(long_text.size()));

    // Text that does not follow the source unit for unit (brought to
    // precomposed form): places in proportion.
    map.SetUtf8(Bytes(text), Bytes(text) + text.size(), 3, true);
    EXPECT_EQ(map.ByteOf(1), 2);
    map.SetProportional(100, 50);
    EXPECT_EQ(map.ByteOf(10), 20);
    map.Clear();
    EXPECT_FALSE(map.Active());
}

} // namespace
} // namespace kn
