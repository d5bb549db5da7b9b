// Character sets of languages: the table by primary language, and the one
// locale judged by its whole identifier.
#include "tindral/frame/CharsetFromLanguageIdU.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(CharsetFromLanguageId, GivesEachLanguageGroupItsSet) {
    struct Case {
        std::uint32_t lcid;
        int charset;
    } const cases[] = {
        {0x0408, 161},              // Greek
        {0x040D, 177},              // Hebrew
        {0x041F, 162},              // Turkish
        {0x0425, 186},              // Estonian
        {0x0412, 130},              // Korean
        {0x0804, 136},              // Chinese (PRC): by its primary language
        {0x081A, 238},              // Serbian Latin: primary language 26
        {0x0429, 178},              // Farsi
        {0x0419, 204},              // Russian
        {0x0C1A, 204},              // Serbian Cyrillic, the one whole-locale case
        {0x0411, 128},              // Japanese
        {0x041E, 222},              // Thai
        {0x042A, 163},              // Vietnamese
        {0x01FF, 254}, {0x0409, 0}, // English
        {0x0407, 0},                // German
        {0x0000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharsetFromLanguageId(c.lcid), c.charset) << std::hex << c.lcid;
}

TEST(CharsetFromLanguageId, ReadsOnlyTheLowNineBitsOfOtherLocales) {
    // Sort and sub-language bits above the primary language change nothing.
    EXPECT_EQ(CharsetFromLanguageId(0x00010401), 178);
    EXPECT_EQ(CharsetFromLanguageId(0x0401 | 0x0200), CharsetFromLanguageId(0x0401));
}

} // namespace
} // namespace kn
