// Tags, markup, character references and number ranges of my_string_functions.
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_string_functions.h"
#include "platform/rtl/exceptions.h"
#include "platform/win/instance.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

// Failure messages are streamed as narrow characters, so UTF-16 texts are converted first.
std::string U8(std::u16string_view s) {
    return Utf16ToUtf8(s);
}

// ---------------------------------------------------------------------------
// Tag delimiters, switched-off tags and brackets

TEST(MarkupDelimiters, TextFormReadsAndWritesPairs) {
    // Openers fill the slots from 0 and their closers sit six places further on, so the pair in
    // slot 1 closes in slot 7. Blanks are dropped and unused slots stay 0.
    const TIgnore_tag tags = StringToIgnoreTag(u"< * >, [*]");
    EXPECT_EQ(tags[0], u'<');
    EXPECT_EQ(tags[6], u'>');
    EXPECT_EQ(tags[1], u'[');
    EXPECT_EQ(tags[7], u']');
    EXPECT_EQ(tags[2], 0);
    EXPECT_EQ(IgnoreTagToString(tags), u"<*>,[*]");

    // A piece without a star uses its character on both sides. There are six slots: of eight pairs
    // the first five stay, and the last slot is overwritten until it holds the eighth.
    const std::vector<std::pair<UnicodeString, UnicodeString>> cases = {
        {u"", u""},
        {u"  * ", u""},
        {u"x", u"x*x"},
        {u"<*>,", u"<*>"},
        {u",", u",*,"},
        {u",<*>", u",*,,<*>"},
        {u"<*>,,[*]", u"<*>,[*]"},
        {u"a*b,c*d,e*f,g*h,i*j,k*l,m*n,o*p", u"a*b,c*d,e*f,g*h,i*j,o*p"},
    };
    for (const auto& [text, form] : cases)
        EXPECT_EQ(IgnoreTagToString(StringToIgnoreTag(text)), form) << U8(text);
}

TEST(MarkupTags, SwitchedOffFormsAndNumbering) {
    EXPECT_TRUE(IsAnOffTag(u"</p>"));
    EXPECT_FALSE(IsAnOffTag(u"<p>"));
    EXPECT_EQ(SameTagButSwitchedOff(u"<p>"), u"</p>");
    // Without an opening bracket the slash simply goes in front; an empty text stays empty.
    EXPECT_EQ(SameTagButSwitchedOff(u"p"), u"/p");
    EXPECT_EQ(SameTagButSwitchedOff(u""), u"");
    EXPECT_EQ(TagOnNumbered(u"<s>", 5), u"<s \"5\">");
    // The number is put before the closing bracket, so a tag without one is returned unchanged.
    EXPECT_EQ(TagOnNumbered(u"<s", 5), u"<s");
}

TEST(MarkupTags, BracketsAreAddedAndRemovedOnlyWhereNeeded) {
    // Each side is checked separately and added only if missing, so bracketing twice does no harm.
    const std::vector<std::pair<UnicodeString, UnicodeString>> angle = {
        {u"", u"<>"}, {u"<b", u"<b>"}, {u"b>", u"<b>"}, {u"<b>", u"<b>"}, {u"b", u"<b>"}};
    for (const auto& [text, bracketed] : angle)
        EXPECT_EQ(Angle_Bracketed(text), bracketed) << U8(text);
    EXPECT_EQ(Round_Bracketed(u"x"), u"(x)");
    // A lone bracket is both the first and the last character; it is removed once and leaves an
    // empty text.
    EXPECT_EQ(UNAngle_Bracketed(u"<"), u"");
    EXPECT_EQ(UNAngle_Bracketed(u"x>"), u"x");
    EXPECT_EQ(UNAngle_Bracketed(u"<x>"), u"x");
    EXPECT_EQ(UNAngle_Bracketed(u""), u"");
    EXPECT_TRUE(IsAngleBracketed(u"<x>"));
    EXPECT_FALSE(IsAngleBracketed(u"<x"));
    EXPECT_TRUE(AngleBracketedSubstringInString(u"a<b>c"));
    // Both brackets are present, but the closer comes first, so this is no bracketed part.
    EXPECT_FALSE(AngleBracketedSubstringInString(u"a>b<c"));
}

TEST(MarkupTags, WordIsSplitFromItsTag) {
    struct Case {
        const char16_t* text;
        const char16_t* prefix;
        const char16_t* main;
        const char16_t* suffix;
    };
    // A tag in the middle is taken out and becomes the suffix, and the word closes up around it.
    // An unclosed bracket stays in the word, and of two tags just the first is split off.
    const std::vector<Case> cases = {
        {u"<N>house", u"<N>", u"house", u""}, {u"house<N>", u"", u"house", u"<N>"},
        {u"ho<N>use", u"", u"house", u"<N>"}, {u"house", u"", u"house", u""},
        {u"ho<use", u"", u"ho<use", u""},     {u"", u"", u"", u""},
        {u"<A>b<C>", u"<A>", u"b<C>", u""},
    };
    for (const auto& c : cases) {
        const TPalavraStr parts = PalavraFromString(c.text);
        EXPECT_EQ(parts[dgso_prefix], c.prefix) << U8(c.text);
        EXPECT_EQ(parts[dgso_main], c.main) << U8(c.text);
        EXPECT_EQ(parts[dgso_suffix], c.suffix) << U8(c.text);
    }
}

// ---------------------------------------------------------------------------
// Removing and keeping markup

TEST(MarkupRemoval, TagsUpToTheLimitAreDropped) {
    struct Case {
        const char16_t* text;
        int limit;
        const char16_t* result;
    };
    // The limit is compared with the distance from opener to closer. In "a<bc>d" that is 3, so
    // limit 3 drops the tag and limit 2 keeps it. An opener without a closer takes the rest of the
    // text with it if that rest, opener included, is within the limit. Limits of 0 and below leave
    // the text alone.
    const std::vector<Case> cases = {
        {u"a <b>bold</b> c", 10, u"a bold c"},
        {u"abc<open", 100, u"abc"},
        {u"abc<open", 3, u"abc<open"},
        {u"abc<open", 5, u"abc"},
        {u"a <b>c", 0, u"a <b>c"},
        {u"a <b>c", -1, u"a <b>c"},
        {u"a<bc>d", 3, u"ad"},
        {u"a<bc>d", 2, u"a<bc>d"},
        {u"x < y and y > z", 5, u"x < y and y > z"},
        {u"a>b", 5, u"a>b"},
        {u"<<b>>", 5, u">"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithoutMarkup(c.text, c.limit), c.result) << U8(c.text) << " limit " << c.limit;
    EXPECT_EQ(WithoutMarkup(u"a[b]c", u'[', u']', 5), u"ac");
}

TEST(MarkupRemoval, OnlyMarkupIsKept) {
    // Each opener contributes the span up to the next closer, so an opener inside another tag
    // makes its part appear twice.
    EXPECT_EQ(MarkupWithoutText(u"a<b<c>d"), u"<b<c><c>");
    EXPECT_EQ(MarkupWithoutText(u"<a>x<b>y"), u"<a><b>");
    EXPECT_EQ(MarkupWithoutText(u"x<y"), u"");
    EXPECT_EQ(MarkupWithoutText(u"a[b]c", u'[', u']'), u"[b]");
}

TEST(MarkupRemoval, FileTextLosesItsMarkup) {
    // Written in binary mode so that the line end in the file is exactly the one given here on all
    // platforms.
    const std::string path = TempFolder() + "/markup_test.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "<p>one</p>\r\ntwo <b>2</b>";
    }
    // The last line has no line end in the file but gets one in the result.
    EXPECT_EQ(MarkupFreeTextFromAFile(Utf8ToUtf16(path), 10), u"one\r\ntwo 2\r\n");
    std::remove(path.c_str());
    // With the file now gone, the call throws, where GetTextFromFile answers with an empty text.
    EXPECT_THROW(MarkupFreeTextFromAFile(Utf8ToUtf16(path), 10), Exception);
}

TEST(MarkupRemoval, HtmlEndTagsAndEscapes) {
    // The end tags are recognised in either case, and each one becomes a line end.
    EXPECT_EQ(ParaDivHeadingEndToCRLF(u"a</P>b</div>c</HEAD>d"), u"a\r\nb\r\nc\r\nd");
    // Ampersands are left alone, so the result is not fully escaped HTML.
    EXPECT_EQ(AnyAngleBracketsToHTML(u"<a & b>"), u"&lt;a & b&gt;");
}

TEST(MarkupRemoval, OpenersWithoutClosersStayLinear) {
    // Quadratic work on 2 MB would take hours; each call here must be a scan.
    const std::size_t n = 2 * 1024 * 1024;
    // This is the worst input: a search that ran to the end from each opener would repeat almost
    // the whole scan two million times.
    const UnicodeString opens(n, u'<');
    UnicodeString one_close = opens;
    one_close.back() = u'>';
    // The long texts below are compared inside EXPECT_TRUE, so a failure does not print megabytes
    // of brackets.
    const auto start = std::chrono::steady_clock::now();
    // Only the last ten openers are within ten characters of the end.
    EXPECT_TRUE(WithoutMarkup(opens, 10) == opens.substr(0, n - 10));
    EXPECT_TRUE(MarkupWithoutText(opens).empty());
    EXPECT_EQ(NumberOfTagsWithinChunk(opens), 0);
    // Of all the openers before it, the single closer makes one tag and not two million.
    EXPECT_EQ(NumberOfTagsWithinChunk(one_close), 1);
    // The opener ten characters before the closer starts the one tag dropped.
    EXPECT_TRUE(WithoutMarkup(one_close, 10) == opens.substr(0, n - 11));
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The bound is generous because it has to hold on slow machines too; it separates seconds from
    // hours, not fast from slow.
    EXPECT_LT(seconds, 20.0);
}

// ---------------------------------------------------------------------------
// Finding tags

TEST(MarkupFinding, FirstTagOpenedButNeverClosed) {
    EXPECT_EQ(OpenWithoutCloseTagInText(u"", u"", u"<a>x</a><b>y", false, false, 10), u"<b>");
    EXPECT_EQ(OpenWithoutCloseTagInText(u"", u"", u"<b>y</b>", false, false, 10), u"");
    // With the fifth argument set, the unclosed lower-case tag is passed over and the capital one
    // reported. The fourth argument likewise passes over the tag that begins with a percent sign.
    EXPECT_EQ(OpenWithoutCloseTagInText(u"", u"", u"<b>x<C>y", false, true, 10), u"<C>");
    EXPECT_EQ(OpenWithoutCloseTagInText(u"", u"", u"<%b>x<c>y", true, false, 10), u"<c>");

    std::vector<T2StringsAndIntegerRec> seen;
    // Returning false rejects a candidate and the search goes on, so the first tag is seen but the
    // second is returned.
    auto veto = [&](const T2StringsAndIntegerRec& rec) {
        seen.push_back(rec);
        return rec.s1 != u"<a>";
    };
    EXPECT_EQ(OpenWithoutCloseTagInText(u"", u"", u"xy<a>z<b>", false, false, 3,
                                        T2StringsAndIntegerBoolFunct::Of(veto)),
              u"<b>");
    ASSERT_EQ(seen.size(), 2u);
    // The position counts from 1 and is that of the opening bracket.
    EXPECT_EQ(seen[0].int_, 3);
    EXPECT_EQ(seen[0].s2, u"xy");
    // The context is at most three characters and may reach back into an earlier tag; for the
    // first tag there were just two to give.
    EXPECT_EQ(seen[1].s2, u"a>z");
}

TEST(MarkupFinding, PrecedingContextAndTagCounts) {
    // The last argument is a position, and the text before it is returned. Asking for 10
    // characters where 3 exist gives those 3.
    EXPECT_EQ(PrecedingContext(u"abcdef", 10, 4), u"abc");
    EXPECT_EQ(PrecedingContext(u"abcdef", 2, 4), u"bc");
    EXPECT_EQ(PrecedingContext(u"abcdef", 0, 4), u"");
    // A position beyond the text gives an empty context.
    EXPECT_EQ(PrecedingContext(u"abc", 2, 9), u"");
    EXPECT_EQ(NumberOfTagsWithinChunk(u"<a><b><c>", 1), 2);
    EXPECT_EQ(NumberOfTagsWithinChunk(u"<a><b><c>"), 3);
    // The second opener lies inside a tag that is already open, and the last one never closes, so
    // one tag remains.
    EXPECT_EQ(NumberOfTagsWithinChunk(u"<a<b>x<"), 1);
}

TEST(MarkupFinding, CallbacksSeeEachTagAndCanStop) {
    std::vector<UnicodeString> spans;
    std::vector<int32_t> positions;
    auto on_tag = [&](const UnicodeString& context, const UnicodeString& span, int32_t percent,
                      int32_t position) {
        spans.push_back(context + u"|" + span);
        // Position and percentage are packed into one number. The first tag starts at 3 of 14
        // characters, which is 21 percent, and is stored as 3021.
        positions.push_back(position * 1000 + percent);
        // Returning true at the second tag ends the search, so the third is never reported.
        return spans.size() == 2;
    };
    EXPECT_EQ(FindAndStudyStringInText(u"ab<c>de<f>g<h>", u'<', u'>',
                                       TContextAndStringAtAndQuitFunct::Of(on_tag), 2),
              0);
    EXPECT_EQ(spans, (std::vector<UnicodeString>{u"ab|<c>", u"de|<f>"}));
    EXPECT_EQ(positions, (std::vector<int32_t>{3000 + 21, 8000 + 57}));

    std::vector<UnicodeString> seen;
    auto on_word = [&](const UnicodeString& left, const UnicodeString& word, const UnicodeString& right,
                       int32_t, int32_t position) {
        seen.push_back(left + u"[" + word + u"]" + right + IntToStr(position));
        // Returning false asks for the next hit, so this search runs to the end of the text.
        return false;
    };
    FindAndStudyStringInText(u"aaa", u"aa", TContextsAndStringAtAndQuitFunct::Of(on_word), 1);
    // Hits may overlap: the second starts one character after the first. The context is cut short
    // where the text begins or ends.
    EXPECT_EQ(seen, (std::vector<UnicodeString>{u"[aa]a1", u"a[aa]2"}));
}

TEST(MarkupFinding, SimpleElementValuesAndMarkedData) {
    // The flag is what separates an empty value from a missing element. It is reused from call to
    // call, so turning false again shows that each call sets it.
    bool found = false;
    EXPECT_EQ(SimpleTagValue(u"title", u"<title>Moby</title>", found), u"Moby");
    EXPECT_TRUE(found);
    EXPECT_EQ(TrimmedSimpleTagValue(u"title", u"<title> Moby \t</title>", found), u"Moby");
    // Both tags are present, but the closing one comes first, so there is no value between them.
    EXPECT_EQ(SimpleTagValue(u"title", u"</title><title>", found), u"");
    EXPECT_FALSE(found);
    EXPECT_EQ(SimpleTagValue(u"Title", u"<title>x</title>", found), u"");
    EXPECT_FALSE(found);
    // The opening tag has to match exactly; one with an attribute is not found, nor is one in
    // another case.
    EXPECT_EQ(SimpleTagValue(u"title", u"<title a=1>x</title>", found), u"");
    EXPECT_FALSE(found);
    EXPECT_EQ(ExtractMarkupDataFromText(u"x[[data]]y", u"[[", u"]]"), u"data");
    EXPECT_EQ(ExtractMarkupDataFromText(u"]]x[[data", u"[[", u"]]"), u"");
}

TEST(MarkupFinding, ColouredWordsCarryTheirColours) {
    const auto list = StringlistFromStringWithHexColourWords(u"see <#FF>red and <#00FF00>green ok");
    ASSERT_EQ(list->Count(), 5);
    // A colour applies to the word right behind its tag, including the following blank, and the
    // next word is back to 0. The object slot holds the colour as a number.
    const std::vector<std::pair<UnicodeString, intptr_t>> want = {
        {u"see ", 0}, {u"red ", 0xFF}, {u"and ", 0}, {u"green ", 0xFF00}, {u"ok", 0}};
    for (int i = 0; i < list->Count(); ++i) {
        EXPECT_EQ(list->Strings(i), want[i].first) << i;
        EXPECT_EQ(reinterpret_cast<intptr_t>(list->Objects(i)), want[i].second) << i;
    }
    // A colour that is not a hex number throws instead of being taken as plain text.
    EXPECT_THROW(StringlistFromStringWithHexColourWords(u"<#GG>x "), EConvertError);
}

// ---------------------------------------------------------------------------
// Character references

TEST(CharacterReferences, TypedReferencesBecomeCharacters) {
    // Text that is no valid reference stays as typed. A mark without a number also leaves the
    // references behind it unconverted, as in "# #65". In "#35#35" the first reference yields such
    // a mark, so the second stays.
    const std::vector<std::pair<UnicodeString, UnicodeString>> cases = {
        {u"a{chr(x41)}b#x42;d #67", u"aAbBd C"},
        {u"#xq", u"#xq"},
        {u"{CHR(65)}{Chr(42h)}", u"AB"},
        {u"{CHR()}", u"{CHR()}"},
        {u"{CHR(zz)}x", u"{CHR(zz)}x"},
        {u"# #65", u"# #65"},
        {u"#$41#h42", u"AB"},
        {u"#35#35", u"##35"},
    };
    for (const auto& [typed, work] : cases)
        EXPECT_EQ(KNFormattedReadableStringToWorkString(typed), work) << U8(typed);
    // A leading x and a trailing h both mean hexadecimal and end up in the Pascal notation with a
    // dollar sign.
    EXPECT_EQ(BracedNumberStrToDigitalformat(u"x41"), u"$41");
    EXPECT_EQ(BracedNumberStrToDigitalformat(u"41h"), u"$41");
}

TEST(CharacterReferences, LowCharactersAreWrittenBackReadably) {
    const UnicodeString work = u"a\tb\x01";
    // Characters below the given limit are written as references, in decimal; reading the result
    // back must give the same text.
    const UnicodeString readable = KNFormattedWorkStringToReadableString(work, 32);
    EXPECT_EQ(readable, u"a{CHR(9)}b{CHR(1)}");
    EXPECT_EQ(KNFormattedReadableStringToWorkString(readable), work);
}

// ---------------------------------------------------------------------------
// Number lists and ranges

std::unique_ptr<TStringList> Lines(std::initializer_list<const char16_t*> lines) {
    // The unnamed namespace keeps this apart from the helper of the same name in the list tests,
    // which goes the other way, from list to vector.
    auto list = std::make_unique<TStringList>();
    for (const char16_t* line : lines)
        list->Add(line);
    return list;
}

TEST(NumberRanges, ListsAreWrittenInTheShortForm) {
    // Three or more consecutive numbers become a range, while two stay separate: 1,2,5 is
    // unchanged but 1,2,3 becomes 1-3.
    const std::vector<std::pair<std::vector<int32_t>, UnicodeString>> cases = {
        {{1, 2, 3, 7, 8, 10}, u"1-3,7,8,10"},
        {{1, 2, 5}, u"1,2,5"},
        {{1, 2}, u"1,2"},
        {{4}, u"4"},
        {{}, u""},
        {{1, 2, 3}, u"1-3"},
        {{1, 3, 4, 5, 9}, u"1,3-5,9"},
        {{5, 6, 9, 10}, u"5,6,9,10"},
    };
    for (const auto& [numbers, text] : cases)
        EXPECT_EQ(HumanAbbreviatedNumberListString(numbers, 0), text) << U8(text);
    // The second argument is added to each number before writing, so zero-based indexes appear
    // counted from 1.
    EXPECT_EQ(HumanAbbreviatedNumberListString(std::vector<int32_t>{0, 1, 2, 4}, 1), u"1-3,5");
    // Lines that are no number are left out, and the run continues across them.
    EXPECT_EQ(HumanAbbreviatedNumberListString(*Lines({u"1", u"x", u"2", u"3"})), u"1-3");
}

TEST(NumberRanges, ShortFormIsReadAndExpanded) {
    // Reading subtracts the base again, which makes this the inverse of writing with the same
    // argument.
    EXPECT_EQ(HumanAbbreviatedNumberListStringAsIntegers(u"1-3,5", 1), (std::vector<int32_t>{0, 1, 2, 4}));
    // A range that runs backwards contributes nothing and is no error.
    EXPECT_EQ(HumanAbbreviatedNumberListStringAsIntegers(u"5-3,7", 0), (std::vector<int32_t>{7}));
    // A range without a start begins at 0. Blanks are removed before reading, so "1 2" becomes 12.
    EXPECT_EQ(HumanAbbreviatedNumberListStringAsIntegers(u"-2,1 2", 0), (std::vector<int32_t>{0, 1, 2, 12}));
    EXPECT_EQ(HumanAbbreviatedNumberListStringAsIntegers(u"", 0), std::vector<int32_t>{});
    EXPECT_EQ(HumanAbbreviatedNumberListStringExpanded(u"2-4"), u"2,3,4");
    EXPECT_EQ(HumanAbbreviatedNumberListStringExpanded(u"7"), u"7");
    EXPECT_EQ(HumanAbbreviatedNumberListStringExpanded(u"1-3,5"), u"1,2,3,5");
    // The index counts from 1 over the expanded numbers 1, 2, 3, 9. An index past the end gives
    // the last number.
    EXPECT_EQ(ANumberInHumanString(u"1-3,9", 4), u"9");
    EXPECT_EQ(ANumberInHumanString(u"1-3,9", 10), u"9");
    EXPECT_EQ(ANumberInHumanString(u" 1-3,9 ", 2), u"2");
    EXPECT_EQ(ANumberInHumanString(u"", 1), u"");
}

TEST(NumberRanges, AHugeRangeIsRefusedInsteadOfFillingMemory) {
    // The refusal has to come before the numbers are stored; two thousand million of them would
    // need about 8 GB.
    EXPECT_THROW(HumanAbbreviatedNumberListStringAsIntegers(u"1-2000000000", 0), EConvertError);
    EXPECT_THROW(HumanAbbreviatedNumberListStringExpanded(u"3,1-2000000000"), EConvertError);
    // Ranges each within the limit count together: these would hold 120
    // million numbers.
    EXPECT_THROW(
        HumanAbbreviatedNumberListStringAsIntegers(u"1-30000000,1-30000000,1-30000000,1-30000000", 0),
        EConvertError);
    EXPECT_THROW(HumanAbbreviatedNumberListStringExpanded(u"0-30000000,5,0-30000000"), EConvertError);
    // Overlapping ranges are written out one after the other, without merging or sorting.
    EXPECT_EQ(HumanAbbreviatedNumberListStringAsIntegers(u"1-3,2-4", 0),
              (std::vector<int32_t>{1, 2, 3, 2, 3, 4}));
}

TEST(NumberRanges, MonthNumbersBecomeShortMonthNames) {
    // The month names are global settings. Fixed names make the result independent of the
    // machine's language, and the old ones are put back at the end.
    const auto saved = UserDefaultFormatSettings.ShortMonthNames;
    UserDefaultFormatSettings.ShortMonthNames = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                 u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    EXPECT_EQ(HumanAbbreviatedNumberListStringToMonths(u"03,05"), u"Mar,May");
    // Each number is replaced once, at its first occurrence, so a repeated month keeps its digits.
    EXPECT_EQ(HumanAbbreviatedNumberListStringToMonths(u"03,03"), u"Mar,03");
    UserDefaultFormatSettings.ShortMonthNames = saved;
}

TEST(NumberRanges, ItemsAreForcedIntoAnAscendingList) {
    // The list must already be ascending. The calls cover insertion in the middle, at the end and
    // at the start, and a number already present, which is not added twice.
    auto lines = Lines({u"1", u"3", u"5"});
    ForceItemsToInclude(*lines, 4);
    EXPECT_EQ(lines->CommaText(), u"1,3,4,5");
    ForceItemsToInclude(*lines, 9);
    EXPECT_EQ(lines->CommaText(), u"1,3,4,5,9");
    ForceItemsToInclude(*lines, 3);
    EXPECT_EQ(lines->CommaText(), u"1,3,4,5,9");
    ForceItemsToInclude(*lines, 0);
    EXPECT_EQ(lines->CommaText(), u"0,1,3,4,5,9");
    // A line that is no number throws, because there is nothing to compare the new item with.
    EXPECT_THROW(ForceItemsToInclude(*Lines({u"x"}), 4), EConvertError);
}

TEST(NumberRanges, RangeTextsSetFlags) {
    auto flags_of = [](std::u16string_view text, bool zero_based) {
        // All flags start as true, so the zeros in the results show that the call clears what the
        // text does not name.
        std::vector<bool> flags(5, true);
        ConvertStringToRangeOfBoolean(text, zero_based, flags);
        UnicodeString shown;
        for (bool f : flags)
            shown += f ? u'1' : u'0';
        return shown;
    };
    EXPECT_EQ(flags_of(u"1, 3-4", true), u"01011");
    // A number beyond the last flag is pulled back to the last one instead of being ignored.
    EXPECT_EQ(flags_of(u"9", true), u"00001");
    // With counting from 1, the same text sets the flags one place further left.
    EXPECT_EQ(flags_of(u"1, 3-4", false), u"10110");
    // A missing start means the first flag, and a missing end, as in the next case, means the
    // last.
    EXPECT_EQ(flags_of(u"-2", true), u"11100");
    EXPECT_EQ(flags_of(u"3-", true), u"00011");
    // Pieces that cannot be read and ranges that run backwards set nothing.
    EXPECT_EQ(flags_of(u"x, y-3, 4-2", true), u"00000");
    EXPECT_EQ(flags_of(u"", true), u"00000");
    std::vector<bool> none;
    // Without flags there is no last one to pull the number back to, so the call must write
    // nothing and leave the size alone.
    ConvertStringToRangeOfBoolean(u"1", true, none);
    EXPECT_TRUE(none.empty());
}

} // namespace
} // namespace kn
