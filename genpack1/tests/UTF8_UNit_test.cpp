/*
 * Checks the UTF-8 helpers: recognising the signature EF BB BF in byte, 16-bit and 32-bit form,
 * counting characters, and judging whether bytes are legal UTF-8. Much of the input is cut short
 * or malformed, to fix what the helpers answer then.
 */
#include "genpack1/UTF8_UNit.h"
#include "genpack1/my_ruZadav.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(Utf8Signature, IsRecognisedInEveryForm) {
    EXPECT_EQ(UTF8SignatureAsUTF8String(), "\xEF\xBB\xBF");
    EXPECT_TRUE(IsUTF8SignatureA("\xEF\xBB\xBFx"));
    EXPECT_FALSE(IsUTF8SignatureA("\xEF\xBB"));
    EXPECT_FALSE(IsUTF8SignatureA(nullptr));
    // The bytes EF BB BF 41 read as little-endian units: the third signature byte is the low half
    // of the second unit, so one unit is not enough.
    const char16_t wide[] = {0xBBEF, 0x41BF, 0};
    EXPECT_TRUE(IsUTF8SignatureW(wide));
    const char16_t one_unit[] = {0xBBEF, 0};
    EXPECT_FALSE(IsUTF8SignatureW(one_unit));
    EXPECT_FALSE(IsUTF8SignatureW(nullptr));
    EXPECT_TRUE(IsUTF8Signature(0x41BFBBEF));
    EXPECT_FALSE(IsUTF8Signature(0xBFBBEF41));
}

TEST(UTF8LengthInChars, CountsLeadBytesOrGivesTheByteLength) {
    // A broken sequence switches the answer to the byte length: "ab" plus the cut E2 82 gives 4.
    struct Case {
        std::string bytes;
        int32_t chars;
    } cases[] = {
        {"\xC3\xA9\x41", 2},      {"\xC3", 1},         {"\x80\x41", 2},   {"", 0},
        {"\xF0\x9F\x98\x80!", 2}, {"\xFF\x41\x42", 3}, {"ab\xE2\x82", 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UTF8LengthInChars(c.bytes), c.chars) << c.bytes;
}

TEST(CheckedUTF, LooksAtTheFirstNonAsciiSequenceOnly) {
    struct Case {
        std::string bytes;
        bool result, all_ascii;
    } cases[] = {
        {"\x41\x42", true, true},
        {"\x41\xC3\xA9", true, false},
        {"\xC3\x28", false, true},
        {"\xC3", false, true},             // runs past the end
        {"\xC0\x80", false, true},         // overlong lead
        {"\xE0\x80\x80", false, true},     // second byte below A0 after E0
        {"\xF4\x90\x80\x80", false, true}, // beyond U+10FFFF
        {"\x80", false, true},             // a continuation byte is no lead
        {"\xC3\xA9\xFF", true, false},     // the walk ends at the first legal sequence
        {"", true, true},
    };
    for (const Case& c : cases) {
        // Starting from the opposite value makes the test fail if the call leaves the flag unset.
        // Failed checks report all_ascii as true, so the flag means something only after a true
        // result.
        bool all_ascii = !c.all_ascii;
        EXPECT_EQ(CheckedUTF(c.bytes, all_ascii), c.result) << c.bytes;
        EXPECT_EQ(all_ascii, c.all_ascii) << c.bytes;
    }
}

} // namespace
} // namespace kn
