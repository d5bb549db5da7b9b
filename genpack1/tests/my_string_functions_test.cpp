/*
 * Checks the string helpers on fixed inputs: stripping, replacing, quoting, file names, character
 * tests, positions, quoted text and a checksum. Two larger groups fill a table with results and
 * expected values, so the helpers run while the table is built and a loop compares afterwards. One
 * test swaps the process-wide yield hook and counts allocations, and puts the hook back before it
 * checks anything. The character positions reported here count from 1, while the quote scanner
 * returns a pointer into the buffer it was given.
 */
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "platform/testing/allocation_tracking.h"

#include <gtest/gtest.h>
#include <string>

namespace kn {
namespace {

TEST(MyStringFunctionsStripping, CollapsesAndRemovesCharacters) {
    // A pair of ampersands becomes one and a lone one is dropped, so "&&&" leaves "&". Repeats of
    // a longer string collapse only where they touch: the last "<br>" after y stays.
    struct Case {
        UnicodeString got, expected;
    } cases[] = {
        {StrippedDoubleSpaces(u"a   b  c"), u"a b c"},
        {StrippedDoubleSpaces(u"   a"), u" a"},
        {StrippedOfChar(u"a-b--c", u'-'), u"abc"},
        {StrippedOfCommas(u"1,234,567"), u"1234567"},
        {StrippedOfChars(u"a.b,c;d", u".;"), u"ab,cd"},
        {StrippedOfSingleAmpersands(u"&File && Save&"), u"File & Save"},
        {StrippedOfSingleAmpersands(u"&&&"), u"&"},
        {StrippedDoubleStrs(u"a---b-c", u"-"), u"a-b-c"},
        {StrippedDoubleStrs(u"x<br><br><br>y<br>", u"<br>"), u"x<br>y<br>"},
        {StrippedSpacesBeforePunctuation(u"Hello , world ."), u"Hello, world."},
        {StrippedSpacesBeforePunctuation(u"a \t\u00A0 ! b"), u"a\t\u00A0! b"},
        {StrippedSpacesBeforePunctuation(u"a  b"), u"a  b"},
        {StripWhiteSpaceAndCRLFW(u"a\r\n\tb  c", 100), u"a b c"},
        {StripWhiteSpaceAndCRLFW(u"abcdef", 3), u"abc"},
        {StripWhiteSpaceAndCRLFW(u"abc", 0), u""},
        {WideTrimSpaceOnly(u"\u3000 a b\u00A0\r\n"), u"a b"},
        {WideTrimSpaceOnly(u" \u2029 "), u""},
        {DoubleQuotesRemoved(u"  \"a\"b\"  "), u"ab"},
        {RemovedInitialChar(u"#abc", u'#'), u"abc"},
        {RemovedInitialChar(u"abc", u'#'), u"abc"},
    };
    // The rows hold finished strings, so a failure prints both values but not the row they came
    // from.
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

// The hook takes its function as a template argument, which leaves no room for captured state, so
// the count has to live outside the test.
int g_yields = 0;
void CountYield() {
    ++g_yields;
}

TEST(MyStringFunctionsStripping, PreSizedStrippersYieldPerCharacterAndAllocateOnlyTheirResult) {
    const TYieldProcessProc saved = Global_YieldProcessProc;
    Global_YieldProcessProc = TYieldProcessProc::Function<&CountYield>();
    g_yields = 0;
    const UnicodeString text(100000, u' ');
    // Opened after the input is built, so the input's own allocation is not counted.
    kn::test_support::AllocationScope scope;
    const UnicodeString a = StrippedDoubleSpaces(text);
    const UnicodeString b = StrippedOfChars(text, u" ,");
    // Read before the expectations run, as those may allocate too.
    const uint64_t allocations = scope.Count();
    Global_YieldProcessProc = saved;
    // Two calls may allocate once each, for the result; growing a result step by step would exceed
    // this.
    EXPECT_LE(allocations, 2u);
    // Two calls over 100000 characters with one yield per character make 200000, even though
    // almost nothing is kept.
    EXPECT_EQ(g_yields, 200000);
    EXPECT_EQ(a, u" ");
    EXPECT_TRUE(b.empty());
}

TEST(MyStringFunctionsReplacing, InPlaceAndCopies) {
    UnicodeString t = u"a.b.c";
    EXPECT_EQ(Replace1With2In(u'.', u'/', t), 2);
    EXPECT_EQ(t, u"a/b/c");
    std::string bytes = "x y z";
    EXPECT_EQ(Replace1With2In(' ', '_', bytes), 2);
    EXPECT_EQ(bytes, "x_y_z");
    UnicodeString u = u"ab-ba";
    // The first pass changes 2 letters and gives "bb-bb", the second changes 4, so the count is 2
    // + 4 = 6.
    EXPECT_EQ(Replace2With4In(u'a', u'b', u'b', u'c', u), 6); // a->b first, then every b (old and new) -> c
    EXPECT_EQ(u, u"cc-cc");
    EXPECT_EQ(ReplacedCharWithChar(u'x', u'y', u"xax"), u"yay");
    EXPECT_EQ(ReplaceAnyOfTheseWithChar(u"a,b;c", u",;", u' '), u"a b c");
    UnicodeString each = u"abc";
    // The passes give "bbc" and then "XXc". Y has no partner in "ab" and is not used.
    ReplaceEachOfTheseWithEachOfChar(each, u"ab", u"bXY"); // a->b, then b->X
    EXPECT_EQ(each, u"XXc");
    EXPECT_EQ(UnderscoredStr(u"my file name"), u"my_file_name");
}

TEST(MyStringFunctionsReplacing, AnsiStringReplaceHonoursFlags) {
    EXPECT_EQ(AnsiStringReplace("aXbxc", "x", "-", rfReplaceAll | rfIgnoreCase), "a-b-c");
    // Without rfReplaceAll only the first match goes, here the capital X, because case is ignored.
    EXPECT_EQ(AnsiStringReplace("aXbxc", "x", "-", rfIgnoreCase), "a-bxc");
    EXPECT_EQ(AnsiStringReplace("aXbxc", "x", "-", rfReplaceAll), "aXb-c");
    EXPECT_EQ(AnsiStringReplace("abab", "ab", "xyz", rfReplaceAll), "xyzxyz");
    // An empty search text matches nothing and the input comes back unchanged.
    EXPECT_EQ(AnsiStringReplace("abc", "", "x", rfReplaceAll), "abc");
    EXPECT_EQ(AnsiStringReplace("", "a", "x", rfReplaceAll), "");
    EXPECT_EQ(AnsiStringReplace("ab", "abc", "x", rfReplaceAll), "ab");
    // A letter outside a to z still matches itself when case is ignored.
    EXPECT_EQ(AnsiStringReplace("caf\xe9", "\xe9", "e", rfReplaceAll | rfIgnoreCase), "cafe");
}

TEST(MyStringFunctionsNames, QuotingShorteningAndFileNames) {
    // The insertion goes before the extension only when the last argument is true, and the dot in
    // "a.b/list" belongs to the folder, so it starts no extension. The ellipsis appears only when
    // something was cut: "abc" with a limit of 3 stays as it is.
    struct Case {
        UnicodeString got, expected;
    } cases[] = {
        {DoubleQuotesAdded(u" a b "), u"\"a b\""},
        {FirstXCharactersOfString(u"abcdef", 3, true), u"abc\u2026"},
        {FirstXCharactersOfString(u"abcdef", 3, false), u"abc"},
        {FirstXCharactersOfString(u"abc", 3, true), u"abc"},
        {BackwardsStr(u"abc"), u"cba"},
        {InterspersedWithSpaces(u"ab"), u"a b "},
        {AcceptableFilename(u"a<b>:c.txt"), u"a(b)_c_txt"},
        {AcceptableFilename(u"\"x'*/?\\|\u0416"), u"_x______\u0416"},
        {FilenameWithInsertion(u"list.txt", u"_2", true), u"list_2.txt"},
        {FilenameWithInsertion(u"list", u"_2", true), u"list_2"},
        {FilenameWithInsertion(u"a.b/list", u"_2", true), u"a.b/list_2"},
        {FilenameWithInsertion(u"list.txt", u"_2", false), u"list.txt_2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected);
    UnicodeString name = u"notes";
    EnsureFileHasExtension(name, u".txt");
    EXPECT_EQ(name, u"notes.txt");
    // A name that already has an extension keeps it, even when it differs from the one asked for.
    EnsureFileHasExtension(name, u".lst");
    EXPECT_EQ(name, u"notes.txt");
}

TEST(MyStringFunctionsTests, CharacterTests) {
    EXPECT_TRUE(IsAllUppercase(u"ABC 1"));
    // The test looks for a character that breaks the rule, so digits, spaces and an empty string
    // pass.
    EXPECT_TRUE(IsAllUppercase(u""));
    EXPECT_FALSE(IsAllUppercase(u"ABc"));
    EXPECT_TRUE(ContainsAPercent(u"5%"));
    EXPECT_FALSE(ContainsAPercent(u"5"));
    EXPECT_TRUE(ContainsAlphanumCharacter(u"--\u0663--"));
    EXPECT_FALSE(ContainsAlphanumCharacter(u"--!"));
    // Space, tab and space take positions 1 to 3, so x is at 4; -1 means nothing visible was
    // found.
    EXPECT_EQ(FirstCharPosAboveSpace(u" \t x"), 4);
    EXPECT_EQ(FirstCharPosAboveSpace(u"  "), -1);
    EXPECT_EQ(FirstCharIsLowerCase(u"\"(bob"), u'b');
    EXPECT_EQ(FirstCharIsLowerCase(u"\"Bob"), u'\0');
    // Unlike the quotes and bracket above, what stands before the a here ends the search.
    EXPECT_EQ(FirstCharIsLowerCase(u"$5 apples"), u'\0');
    EXPECT_EQ(FirstCharIsLowerCase(u"\u05D0abc"), u'a'); // other letters are passed over
    // The trailing space is passed over, and a combining accent does not count as punctuation.
    EXPECT_TRUE(LastCharIsNotPunctuation(u"end\u0301 "));
    EXPECT_FALSE(LastCharIsNotPunctuation(u"end.\u00A0"));
    EXPECT_TRUE(LastCharIsNotPunctuation(u"costs \u20AC"));
    EXPECT_FALSE(LastCharIsNotPunctuation(u"   "));
}

TEST(MyStringFunctionsTests, PositionsOfVisibleCharacters) {
    EXPECT_EQ(NextOrLastNonSpaceChar(4, u"ab  c", false), u'c');
    EXPECT_EQ(NextOrLastNonSpaceCharPos(4, u"ab  c", false), 5);
    // The search leaves out the starting position: going back from the c at 5 it finds b at 2, and
    // going forward from 5 it finds nothing.
    EXPECT_EQ(NextOrLastNonSpaceCharPos(5, u"ab  c", true), 2);
    EXPECT_EQ(NextOrLastNonSpaceCharPos(5, u"ab  c", false), -1);
    EXPECT_EQ(NextOrLastNonSpaceChar(1, u"ab  c", true), u'\0');
    EXPECT_EQ(NextOrLastNonSpaceCharPos(99, u"ab\u3000", true), 2); // out of range counts as no character
    EXPECT_EQ(NextOrLastNonSpaceCharPos(-5, u"ab", false), 1);
    EXPECT_TRUE(NextValidCharIsPunctuation(2, u"a  , b"));
    // Only the next visible character decides; the comma after b is too late.
    EXPECT_FALSE(NextValidCharIsPunctuation(2, u"a  b ,"));
    EXPECT_FALSE(NextValidCharIsPunctuation(2, u"a   "));
}

TEST(MyStringFunctionsTests, FirstCharOutsideQuotes) {
    const char* text = "a \"x=y\" 'p=\\'q=' b=c";
    // The equals signs at offsets 4, 10 and 14 are inside quotes, and the escaped quote at 12 does
    // not close its stretch, so the first free one is at 18.
    EXPECT_EQ(FirstCharInBufferNotInQuotes(text, '='), text + 18);
    EXPECT_EQ(FirstCharInBufferNotInQuotes("\"a=b", '='), nullptr); // stretch never closed
    EXPECT_EQ(FirstCharInBufferNotInQuotes("'a=b'", '='), nullptr);
    // Kept in a variable because two equal literals need not share an address.
    const char* first = "k=v";
    EXPECT_EQ(FirstCharInBufferNotInQuotes(first, '='), first + 1);
}

TEST(MyStringFunctionsChecking, ChecksumOfWholeWords) {
    const unsigned char bytes[] = {1, 0, 0, 0, 2, 0, 0, 0, 9};
    // The words are read low byte first, 1 + 2 = 3; the ninth byte does not fill a word of four
    // and is left out.
    EXPECT_EQ(CheckSumOfABufferful(bytes, 9), 3u);
}

} // namespace
} // namespace kn
