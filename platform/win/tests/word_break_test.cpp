#include "platform/win/word_break.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace kn {
namespace {

// A Latin and Cyrillic text of a few blocks of units, all below the first
// block of the dictionary scripts.
std::u16string LatinAndCyrillicText() {
    std::u16string text;
    while (text.size() < 300)
        text += u"word \u0441\u043B\u043E\u0432\u043E ";
    return text;
}

TEST(HoldsDictionaryScript, FindsOneLetterWhereverItStands) {
    const std::u16string plain = LatinAndCyrillicText();
    EXPECT_FALSE(HoldsDictionaryScript(plain));
    for (const std::u16string_view letter : {u"\u0E01", u"\u5B66", u"\u30AB", u"\U00020000"}) {
        for (const size_t at : {size_t{0}, size_t{63}, size_t{64}, size_t{127}, size_t{200}, plain.size()}) {
            SCOPED_TRACE(testing::Message()
                         << "U+" << std::hex << static_cast<uint32_t>(letter[0]) << " at " << std::dec << at);
            std::u16string text = plain;
            text.insert(at, letter);
            EXPECT_TRUE(HoldsDictionaryScript(text));
        }
    }
}

TEST(HoldsDictionaryScript, UnitsOfThoseBlocksThatAreNoLettersAreNotEnough) {
    // A dash, the byte-order mark, a Hangul syllable, the Thai currency
    // sign, a Han-block surrogate without its trail.
    for (const std::u16string_view unit : {u"\u2014", u"\uFEFF", u"\uAC00", u"\u0E3F", u"\xD840"}) {
        std::u16string text = LatinAndCyrillicText();
        text.insert(100, unit);
        EXPECT_FALSE(HoldsDictionaryScript(text));
        EXPECT_FALSE(HoldsDictionaryScript(text + std::u16string(unit)));
    }
    EXPECT_FALSE(HoldsDictionaryScript(u""));
}

} // namespace
} // namespace kn
