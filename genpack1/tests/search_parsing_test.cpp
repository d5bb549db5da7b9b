/*
 * Checks how typed search text becomes a search record: the text to look for, its boundary and
 * case flags, its case copies, and a context word with its horizons. Most tests go through Parsed,
 * which treats angle brackets as markup, and compare the record's fields with a table. The last
 * ones cover the parser that keeps the typed syntax and the splitting of alternatives at slashes.
 */
#include "genpack1/search_parsing.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

// Slot 0 holds the opening markup character and slot 6 the closing one; the other slots stay zero.
TIgnore_tag AngleBrackets() {
    TIgnore_tag tags{};
    tags[0] = u'<';
    tags[6] = u'>';
    return tags;
}

// Gives the flags as one number, so a table row can state the whole set at once and an unexpected
// flag fails the test.
uint8_t FlagByte(const TMySearchFlags& flags) {
    return flags.bits[0];
}

TSearch_word_format_rec Parsed(std::u16string_view typed) {
    UnicodeString s(typed);
    TSearch_word_format_rec rec;
    Parsed_SearchWord(AngleBrackets(), s, rec);
    return rec;
}

// Writes control and non-ASCII characters as hex codes, so a failed check can be read: U+001D
// appears as <1D>.
std::string Shown(const UnicodeString& s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 32 || c > 126) {
            char code[12];
            std::snprintf(code, sizeof code, "<%X>", unsigned(c));
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

struct ParseCase {
    const char16_t* typed;
    const char16_t* search_text;
    uint8_t flags;
    bool ambiguous;
};

TEST(SearchParsing, TypedWordsBecomeSearchTextsWithFlags) {
    // 0x10 is the left boundary and 0x20 the right, so a plain word has 0x30, and a star at one
    // end drops that end's bit: "*ing" leaves 0x20. Equals signs on both sides add 0x04 for case;
    // on one side alone they stay in the text.
    const ParseCase cases[] = {
        {u"*ing", u"ing", 0x20, true},
        {u"walk*", u"walk", 0x10, true},
        {u"~*ing", u"\u001Ding", 0x38, true},
        {u"cat", u"cat", 0x30, false},
        {u"==Dog==", u"Dog", 0x34, true},
        {u"==Dog", u"==Dog", 0x30, false},
        {u"~the*", u"the", 0x18, true},
        {u"*", u"", 0x20, true},
        {u"b^g", u"b\u001Eg", 0x30, true},
        {u"#th", u"\u001Bth", 0x30, true},
        {u"a?c", u"a\u001Cc", 0x30, true},
        {u"x}}}", u"x\u0015}}", 0x30, true},
        {u"big * dog", u"big \u001A dog", 0x30, true},
        {u"big*dog", u"big\u001Ddog", 0x30, true},
        {u"\"?\"", u"?", 0x30, true},
        {u"\"*\"", u"*", 0x30, true},
        {u"a\"/\\\"", u"a/\\", 0x30, true},
        {u"{CHR(65)}x", u"Ax", 0x30, true},
        {u"hello/\\", u"hello\u0013", 0x30, true},
        {u"/\\hello", u"\u0010hello", 0x30, true},
        {u"  two words ", u"two words", 0x30, true},
    };
    for (const auto& c : cases) {
        const TSearch_word_format_rec rec = Parsed(c.typed);
        EXPECT_EQ(Shown(rec.search_text), Shown(c.search_text)) << Shown(c.typed);
        EXPECT_EQ(FlagByte(rec.flags), c.flags) << Shown(c.typed);
        EXPECT_EQ(rec.ambiguous, c.ambiguous) << Shown(c.typed);
        EXPECT_EQ(rec.typed_in_text, c.typed);
    }
}

TEST(SearchParsing, PairedMarkupBecomesMarkupCodes) {
    const TSearch_word_format_rec tagged = Parsed(u"<b>bold");
    EXPECT_EQ(Shown(tagged.search_text), Shown(u"\u0019b\u0018bold"));
    EXPECT_TRUE(tagged.contains_a_tag);

    // An opener without a closer still becomes a code, but the text does not count as containing a
    // tag.
    const TSearch_word_format_rec open_only = Parsed(u"cat <");
    EXPECT_EQ(Shown(open_only.search_text), Shown(u"cat \u0019"));
    EXPECT_FALSE(open_only.contains_a_tag);

    // Quoted brackets stay ordinary characters, even with an unquoted letter between them.
    const TSearch_word_format_rec quoted = Parsed(u"\"<\"b\">\"");
    EXPECT_EQ(quoted.search_text, u"<b>");
    EXPECT_FALSE(quoted.contains_a_tag);
}

struct ContextCase {
    const char16_t* typed;
    const char16_t* search_text;
    const char16_t* context;
    uint8_t leftmost, rightmost;
    bool has_context;
};

TEST(SearchParsing, AContextClauseGivesTheContextWordAndHorizons) {
    // Horizons are stored around 50: [[3,4]] gives 50-3 = 47 and 50+4 = 54. Out of range they are
    // held at 0 and 101, as for 60. Without the closing brackets the numbers stay in the context
    // word, and a capital C makes the clause plain text.
    const ContextCase cases[] = {
        {u"sun context:=moon [[3,4]]", u"sun", u"moon", 47, 54, true},
        {u"rain context:=wet [[5,5]]", u"rain", u"wet", 45, 55, true},
        {u"sun context:=moon [[x,2]]", u"sun", u"moon", 0, 52, true},
        {u"sun context:=moon [[60,60]]", u"sun", u"moon", 0, 101, true},
        {u"sun context:=moon [[3,4", u"sun", u"moon [[3,4", 0, 0, true},
        {u"sun context:=moon", u"sun", u"moon", 0, 0, true},
        {u"sun Context:=moon", u"sun Context:=moon", u"", 0, 0, false},
    };
    for (const auto& c : cases) {
        const TSearch_word_format_rec rec = Parsed(c.typed);
        EXPECT_EQ(rec.search_text, c.search_text) << Shown(c.typed);
        EXPECT_EQ(rec.sw_context_needed, c.context) << Shown(c.typed);
        EXPECT_EQ(rec.sw_context_spans.leftmost, c.leftmost) << Shown(c.typed);
        EXPECT_EQ(rec.sw_context_spans.rightmost, c.rightmost) << Shown(c.typed);
        EXPECT_EQ(rec.has_file_based_context_word, c.has_context) << Shown(c.typed);
    }
}

TEST(SearchParsing, TheCopiesKeepTheLengthOfTheSearchText) {
    const TSearch_word_format_rec rec = Parsed(u"\u00E9lan");
    EXPECT_EQ(rec.copies[unchanged_copy], u"\u00E9lan");
    EXPECT_EQ(rec.copies[upper_copy], u"\u00C9LAN");
    EXPECT_EQ(rec.copies[lower_copy], u"\u00E9lan");
    EXPECT_EQ(rec.copies[title_copy], u"\u00C9lan");

    const TSearch_word_format_rec sharp = Parsed(u"stra\u00DFe");
    // Full upper casing would turn ß into SS and make the copy one character longer than the text
    // it stands for.
    EXPECT_EQ(sharp.copies[upper_copy].size(), sharp.search_text.size());

    const TSearch_word_format_rec empty = Parsed(u"*");
    EXPECT_TRUE(empty.copies[title_copy].empty());
}

TEST(SearchParsing, AParsedRecordStartsEmpty) {
    UnicodeString s = u"cat";
    TSearch_word_format_rec rec;
    // Fills the record with leftovers to show that parsing resets the fields it does not set from
    // the text.
    rec.n_to_find = 9;
    rec.copies_converted = true;
    rec.sw_context_needed = u"old";
    Parsed_SearchWord(AngleBrackets(), s, rec);
    EXPECT_EQ(rec.n_to_find, 0);
    EXPECT_FALSE(rec.copies_converted);
    EXPECT_TRUE(rec.sw_context_needed.empty());
}

TEST(SearchParsing, UnparsedWordsKeepTheirSyntaxApartFromMarkers) {
    UnicodeString s = u"ca*t";
    TSearch_word_format_rec rec;
    UnParsed_SearchWord(s, rec);
    EXPECT_EQ(rec.search_text, u"ca*t");
    EXPECT_EQ(FlagByte(rec.flags), 0x30);
    EXPECT_FALSE(rec.ambiguous);

    // The star in "ca*t" stayed as text, but one at the start is still a marker: it is removed and
    // the left boundary goes with it. The record is reused, so the second call must overwrite the
    // first result.
    s = u"*<b>";
    UnParsed_SearchWord(s, rec);
    EXPECT_EQ(rec.search_text, u"<b>");
    EXPECT_EQ(FlagByte(rec.flags), 0x20);
    EXPECT_TRUE(rec.ambiguous);
    EXPECT_EQ(rec.copies[upper_copy], u"<B>");
}

std::vector<UnicodeString> Alternatives(std::u16string_view typed, bool splitting) {
    UnicodeString s(typed);
    const auto list = SplitSWList(s, splitting);
    std::vector<UnicodeString> out;
    for (int i = 0; i < list->Count(); ++i)
        out.push_back(list->Strings(i));
    return out;
}

TEST(SearchParsing, AlternativesSplitAtSlashesOnlyInsideAndUnquoted) {
    using V = std::vector<UnicodeString>;
    // Spaces around a slash stay with their parts. A slash in quotes or at either end does not
    // split, and empty text gives an empty list whether splitting is on or off.
    EXPECT_EQ(Alternatives(u"AT&T/at and t", true), (V{u"AT&T", u"at and t"}));
    EXPECT_EQ(Alternatives(u"a/b/c", true), (V{u"a", u"b", u"c"}));
    EXPECT_EQ(Alternatives(u"a / b", true), (V{u"a ", u" b"}));
    EXPECT_EQ(Alternatives(u"1\"/\"2", true), (V{u"1\"/\"2"}));
    EXPECT_EQ(Alternatives(u"/x/", true), (V{u"/x/"}));
    EXPECT_EQ(Alternatives(u"a/b", false), (V{u"a/b"}));
    EXPECT_EQ(Alternatives(u"", true), V{});
    EXPECT_EQ(Alternatives(u"", false), V{});
}

} // namespace
} // namespace kn
