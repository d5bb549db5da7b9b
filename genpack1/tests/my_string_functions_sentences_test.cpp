/*
 * Checks sentence splitting, line-break repair, quick word lists and n-grams, list comparison, and
 * the search for repeated sentences and stretches. List results are mostly flattened by Lines or
 * Entries into vectors, so one comparison covers content and order. The tag hider and the type and
 * token comparison are also run against plain reimplementations kept here, on random input from
 * fixed seeds, so a failing round can be repeated. In the repeated-sentence tests the settings
 * come first, then txt, then the call that searches it.
 */
#include "genpack1/my_string_functions.h"
#include "genpack1/token_count.h"
#include "platform/rtl/classes.h"
#include "platform/win/char_classes.h"
#include "platform/win/instance.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <vector>

namespace kn {
namespace my_string_functions_sentences_test {

std::vector<UnicodeString> Lines(const TStringList& list) {
    std::vector<UnicodeString> lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list.Strings(i));
    return lines;
}

using Texts = std::vector<UnicodeString>;

// ---------------------------------------------------------------------------
// Sentence ends and starts

TEST(SentenceEnds, TerminatorsOfEveryScriptButNotOtherAsciiPunctuation) {
    // The casts are needed because the loop takes its element type from the list, and a list
    // mixing char16_t and int would not compile.
    for (char16_t c : {u'!', u'.', u'?', char16_t(0x3002), char16_t(0x0589), char16_t(0xFF61)})
        EXPECT_TRUE(IsPotentialSentenceTerminator(c)) << int(c);
    for (char16_t c : {u'@', u'}', u'~', u',', u' ', u'a', char16_t(0x3001), char16_t(0x2026)})
        EXPECT_FALSE(IsPotentialSentenceTerminator(c)) << int(c);
}

TEST(SentenceEnds, EndNeedsALetterFirstAndNoLetterAfter) {
    // Positions count from 1. The stop in 3.14 is at 8, but a digit follows it, so the search goes
    // on to the one after "here" at 16.
    EXPECT_EQ(EndOfSentence(1, u"Pi is 3.14 here. Next"), 16);
    EXPECT_EQ(EndOfSentence(1, u"... Go"), 6); // the last position ends it
    EXPECT_EQ(EndOfSentence(1, u"..."), -1);
    EXPECT_EQ(EndOfSentence(9, u"short"), -1);
}

TEST(SentenceStarts, ALowerCaseWordAfterAStopIsReadPast) {
    EXPECT_EQ(FirstValidStartOfSentence(u"  Big day.", 1), 3);
    // "e.g. this" does not start a sentence; "And" does.
    EXPECT_EQ(FirstValidStartOfSentence(u"e.g. this one. And", 1), 16);
    // With no sentence end after a lower-case start the reading stops past the end.
    EXPECT_EQ(FirstValidStartOfSentence(u"a...", 1), 5);
    // Length plus one is the answer here too, 0 + 1, so a caller must compare the result with the
    // length before reading a character there.
    EXPECT_EQ(FirstValidStartOfSentence(u"", 1), 1);
    EXPECT_TRUE(FirstLetterIsCapitalised(u"Abc"));
    EXPECT_FALSE(FirstLetterIsCapitalised(u""));
    EXPECT_TRUE(NextWordCapitalised(u"... Yes", 1));
    EXPECT_FALSE(NextWordCapitalised(u"... yes", 1));
}

// ---------------------------------------------------------------------------
// Splitters

TEST(SentenceSplitting, RepeatedSentenceSplitterNeedsACapitalAndSkipsDecimalPoints) {
    // After "here." the search wants a capital, so "next one." is left out of the list altogether;
    // the pieces do not add up to the whole paragraph.
    const auto got = SentencesExtractedFromParagraph(false, 3, u"The value is 3.5 here. next one. And this.");
    EXPECT_EQ(Lines(*got), (Texts{u"The value is 3.5 here.", u"And this."}));
    const auto unterminated = SentencesExtractedFromParagraph(true, 3, u"First one. Then more");
    EXPECT_EQ(Lines(*unterminated), (Texts{u"First one.", u"Then more"}));
    EXPECT_EQ(SentencesExtractedFromParagraph(true, 3, u"")->Count(), 0);
    // Too short to count: letters below the minimum do not end a sentence.
    EXPECT_EQ(Lines(*SentencesExtractedFromParagraph(false, 3, u"Hi. Hello there.")),
              (Texts{u"Hi. Hello there."}));
}

TEST(SentenceSplitting, AlignerSplitterByCharacterTypes) {
    // Unlike the splitter above with its minimum of 3, this one cuts off a two-letter sentence
    // such as "Hi.". A closing quote stays with the sentence it ends, the ideographic stop needs
    // no blank after it, and an empty text gives no lines rather than one empty line.
    const struct {
        const char16_t* text;
        Texts sentences;
    } cases[] = {
        {u"He said: \u201cGo.\u201d Then left.", {u"He said: \u201cGo.\u201d", u"Then left."}},
        {u"Hi. A", {u"Hi.", u"A"}},
        {u"See e.g. this one", {u"See e.g. this one"}},
        {u"One\u3001two\u3002Three", {u"One\u3001two\u3002", u"Three"}},
        // The capital inside the tag is hidden: "next" decides.
        {u"Stop. <P>next one", {u"Stop. <P>next one"}},
        {u"Stop. <P>Next one", {u"Stop.", u"<P>Next one"}},
        {u"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lines(*SentencesFromParagraph(c.text, u"", 0x0409, 100)), c.sentences)
            << Utf16ToUtf8(c.text);
}

TEST(SentenceSplitting, ASeparatorCutsTheParagraph) {
    EXPECT_EQ(Lines(*SentencesFromParagraph(u" a |b|| c ", u"|", 0x0409, 100)), (Texts{u"a", u"b", u"c"}));
}

// ---------------------------------------------------------------------------
// Line breaks

TEST(LineBreaks, LoneLineEndsBecomeCrLfAndAreCounted) {
    // Starts at -1 so that the 3 must be written by the call; the later 0 shows that the count is
    // set afresh and not added to.
    int32_t count = -1;
    EXPECT_EQ(UnixStringToWindowsStringW(count, u"a\nb\r\rc"), u"a\r\nb\r\n\r\nc");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(UnixStringToWindowsStringW(count, u"a\r\nb\r"), u"a\r\nb\r");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(UnixStringToWindowsString(count, "\nx"), "\r\nx");
    EXPECT_EQ(count, 1);
}

TEST(LineBreaks, HardWrappedLinesAreJoinedAndParagraphsKept) {
    // A single break is taken as wrapping and becomes a blank; two in a row mark a paragraph and
    // stay, as does the break at the end.
    EXPECT_EQ(FlowingTextWithLineBreaksHandled(u"one\r\ntwo\r\n\r\nthree\r\n"), u"one two\r\n\r\nthree\r\n");
    // A text with a line this long counts as flowing, and its breaks are left as they are. Length
    // alone is not enough: 200 characters without a break do not count.
    const UnicodeString flowing = UnicodeString(130, u'x') + u"\r\nnext\r\n";
    EXPECT_TRUE(IsFlowingText(flowing));
    EXPECT_EQ(FlowingTextWithLineBreaksHandled(flowing), flowing);
    EXPECT_FALSE(IsFlowingText(UnicodeString(200, u'x')));
}

TEST(LineBreaks, LineCleanUps) {
    EXPECT_EQ(StrippedSpacesAtLineStarts(u"  a\r\n   b\r\n  "), u"  a\r\nb\r\n ");
    EXPECT_EQ(StrippedMultipleLineEnds(u"a\r\n\r\n\r\nb"), u"a\r\nb");
    // The second argument is the number of line ends a run may keep: four shrink to two, and a run
    // of two is left alone.
    EXPECT_EQ(StrippedMultipleLineEnds(u"a\r\n\r\n\r\n\r\nb", 2), u"a\r\n\r\nb");
    EXPECT_EQ(StrippedMultipleLineEnds(u"a\r\n\r\nb", 2), u"a\r\n\r\nb");
    EXPECT_EQ(RemovedEmptyLinesOf(u"a\r\n \r\nb\r\n"), u"a\r\nb\r\n");
    EXPECT_EQ(BeginningOfSameLine(u"ab\ncd", 5), 3);
    EXPECT_EQ(BeginningOfSameLine(u"abcd", 3), -1);
}

TEST(LineBreaks, WrappingAndChunking) {
    EXPECT_EQ(Lines(*StringToStringlistWithLineWidth(u"aaa bbb ccc", 5)), (Texts{u"aaa", u"bbb", u"ccc"}));
    // A hyphen ends a line and stays on it; "defghij" offers no such place, so it is cut hard
    // after five characters.
    EXPECT_EQ(Lines(*StringToStringlistWithLineWidth(u"abc-defghij", 5)), (Texts{u"abc-", u"defgh", u"ij"}));
    // The number is not an upper limit: with no separator in the text nothing is cut, and with 3
    // the cut waits for the blank after "cd", which stays at the end of the line.
    EXPECT_EQ(StringInNCharacterChunks(u"abcdef", u"> ", u" ", 2), u"> abcdef");
    EXPECT_EQ(StringInNCharacterChunks(u"ab cd ef", u"> ", u" ", 3), u"> ab cd \r\n> ef");
}

// ---------------------------------------------------------------------------
// Word lists, n-grams and similarity

std::vector<std::pair<UnicodeString, int32_t>> Entries(const TStringList& list) {
    std::vector<std::pair<UnicodeString, int32_t>> entries;
    for (int i = 0; i < list.Count(); ++i)
        entries.emplace_back(list.Strings(i), FreqOfLine(list, i));
    return entries;
}
using Freqs = std::vector<std::pair<UnicodeString, int32_t>>;

TEST(QuickWordLists, WordsAreCountedIgnoringCaseSpeltAsFirstMet) {
    const TStringListAndInteger words = SimpleDevoDoreOfTxt(u"The cat, the hat.", 1, false);
    EXPECT_EQ(Entries(*words.SLIst), (Freqs{{u"cat", 1}, {u"hat", 1}, {u"The", 2}}));
    EXPECT_EQ(words.n, 4);
    EXPECT_EQ(SimpleDevoDoreOfTxt(u"a bb cccc", 4, false).n, 1);
    const TStringListAndInteger by_freq = SimpleDevoDoreOfTxt(u"b a b c b a", 1, true);
    EXPECT_EQ(Entries(*by_freq.SLIst).front(), (std::pair<UnicodeString, int32_t>{u"b", 3}));
}

TEST(QuickWordLists, SpellingsOfOneWordMergeUnderTheFirstMetWhereverTheyStand) {
    const TStringListAndInteger words =
        SimpleDevoDoreOfTxt(u"zeta Alpha ZETA beta alpha Zeta ALPHA zeta", 1, false);
    EXPECT_EQ(Entries(*words.SLIst), (Freqs{{u"Alpha", 3}, {u"beta", 1}, {u"zeta", 4}}));
    EXPECT_EQ(words.n, 8);
}

TEST(QuickWordLists, TheTokenCountIsTheWordListsCount) {
    // The expected value is the word list's own total, so a change to word splitting in only one
    // of the two functions fails here. The texts put words at the very start and end and mix in
    // apostrophes, a decimal comma and Japanese characters.
    for (const char16_t* text : {u"", u"  ", u"a", u"a.", u".a", u"l'\u00E9t\u00E9 12,5 x",
                                 u"\u65E5\u672C-\u8A9E ok\r\n", u"The cat, the hat."}) {
        SCOPED_TRACE(Utf16ToUtf8(text));
        EXPECT_EQ(TokenCountOfTxt(text), SimpleDevoDoreOfTxt(text, 1, false).n);
    }
}

TEST(QuickWordLists, AcceptingCallbackChoosesTheWords) {
    auto digits_only = [](const UnicodeString& w) { return w.find_first_not_of(u"0123456789") == w.npos; };
    const TStringListAndInteger words =
        SimpleDevoDoreOfTxt(u"a 12 b 34 12", TAcceptWordFunct::Of(digits_only), false);
    EXPECT_EQ(Entries(*words.SLIst), (Freqs{{u"12", 2}, {u"34", 1}}));
    EXPECT_EQ(words.n, 3);
}

TEST(NGrams, SequencesStopAtFullStopsAndSlideOnAtCommas) {
    // A stop breaks the run in "a b. c d", where a full pair stands before it, so there is no "b
    // c". In "a b. c d e" with n 3 it comes after only two words, and the sequences run across it.
    const struct {
        const char16_t* text;
        int32_t n;
        Freqs grams;
    } cases[] = {
        {u"a b c", 2, {{u"a b", 1}, {u"b c", 1}}},
        {u"a b, c", 2, {{u"a b", 1}, {u"b c", 1}}},
        {u"a b. c d", 2, {{u"a b", 1}, {u"c d", 1}}},
        {u"a b. c d e", 3, {{u"a b c", 1}, {u"b c d", 1}, {u"c d e", 1}}},
        {u"a b a", 1, {{u"a", 2}, {u"b", 1}}},
        {u". ,a b", 2, {{u"a b", 1}}},
        {u"a <tag> b", 2, {{u"a b", 1}}},
        {u"", 2, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Entries(*SimpleNGramListOfTxt(c.text, c.n, 100, false)), c.grams) << Utf16ToUtf8(c.text);
}

TEST(Similarity, BagsOfWordsAndTypeTokenDifferences) {
    EXPECT_TRUE(BagOfWordsSimilar(u"a b b c", u"a b b c", 0, 1, 1).wd.empty());
    const TFreqDifference diff = BagOfWordsSimilar(u"a b", u"b b b a", 1, 1, 1);
    EXPECT_EQ(diff.wd, u"B");
    EXPECT_EQ(diff.first_text_freq, 1);
    EXPECT_EQ(diff.second_text_freq, 3);

    TStringList empty1, empty2;
    UnicodeString last;
    const auto none = TypeAndTokenDifferences2SimpleDevoDores(empty1, empty2, 10, 10, last);
    EXPECT_EQ(none.type_diff_pc, 0.0f);
    EXPECT_EQ(none.token_diff_pc, 0.0f);
    EXPECT_TRUE(none.show_it);

    const auto one = SimpleDevoDoreOfTxt(u"a a b", 1, false);
    const auto two = SimpleDevoDoreOfTxt(u"a c", 1, false);
    const auto d = TypeAndTokenDifferences2SimpleDevoDores(*one.SLIst, *two.SLIst, 10, 90, last);
    EXPECT_EQ(d.type_diffs, 2.0f);  // b and c
    EXPECT_EQ(d.token_diffs, 3.0f); // a 2 against 1, b 1, c 1
    // There are three different words, a, b and c, and two of them lack a partner. The token base
    // is the first list's 3 plus 1 for c, which only the second list has, so 3 of 4 is 75; the
    // second list's a is not added to the base.
    EXPECT_FLOAT_EQ(d.type_diff_pc, 200.0f / 3.0f);
    EXPECT_FLOAT_EQ(d.token_diff_pc, 75.0f);
    EXPECT_TRUE(d.show_it); // token percentage within 90
    EXPECT_EQ(last, u"c");
}

// The tag hider as it was first written (it copied the rest of the type
// array for every "<"), kept to show the quick one gives the same types.
void HideTagsAsFirstWritten(std::u16string_view text, int32_t max_tag_length, std::vector<uint16_t>& types) {
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        if (text[i] != u'<') {
            ++i;
            continue;
        }
        // Types are overwritten before it is known whether a closing bracket follows in time, so
        // the old values are kept for putting back.
        const std::vector<uint16_t> saved(types.begin() + static_cast<std::ptrdiff_t>(i),
                                          types.begin() + static_cast<std::ptrdiff_t>(n));
        size_t k = i;
        int32_t changed = 0;
        bool too_long = false;
        for (; k < n && text[k] != u'>'; ++k) {
            // The limit counts the characters from "<" up to but not including ">": "<b>" has two
            // and needs a limit of at least 2. With 0 or less nothing is ever hidden.
            if (changed >= max_tag_length) {
                too_long = true;
                break;
            }
            types[k] = C1_PUNCT;
            ++changed;
        }
        if (too_long || k >= n)
            std::copy(saved.begin(), saved.end(), types.begin() + static_cast<std::ptrdiff_t>(i));
        // Continues behind the place where the scan stopped, even after a failed tag, so a "<" met
        // on the way opens no tag of its own: with a limit of 2, "<a<b>" stops at the second "<"
        // and resumes at b, and "<b>" stays visible.
        i = k + 1;
    }
}

TEST(SentenceTags, HiddenTagsAreThoseOfTheFirstWayForEveryMixOfBrackets) {
    std::mt19937 random(4242);
    const char16_t alphabet[] = {u'<', u'>', u'a', u' ', u'.', u'<', u'b'};
    for (int round = 0; round < 3000; ++round) {
        std::u16string text(random() % 40, u'a');
        for (char16_t& c : text)
            c = alphabet[random() % std::size(alphabet)];
        // Gives -1 to 7, so limits at which no tag can be hidden are tried too.
        const int32_t max_tag_length = static_cast<int32_t>(random() % 9) - 1;
        // Two entries more than the text has, so a write just beyond its end shows up in the
        // comparison.
        std::vector<uint16_t> types(text.size() + 2);
        // Each entry gets a different value, 1, 8, 15 and so on, so types restored from the wrong
        // place are noticed.
        for (size_t k = 0; k < types.size(); ++k)
            types[k] = static_cast<uint16_t>(k * 7 + 1);
        std::vector<uint16_t> expected = types;
        HideTagsAsFirstWritten(text, max_tag_length, expected);
        HideTags(text, max_tag_length, types);
        ASSERT_EQ(types, expected) << Utf16ToUtf8(text) << " max " << max_tag_length;
    }
}

// The type and token comparison as first written, looking each word up
// through the lists' own IndexOf.
TTypeAndTokenAndSinglesDifferences TypeAndTokenAsFirstWritten(const TStringList& list1,
                                                              const TStringList& list2, float threshold1,
                                                              float threshold2,
                                                              UnicodeString& last_unmatched) {
    TTypeAndTokenAndSinglesDifferences result{};
    std::vector<bool> matched(static_cast<size_t>(list2.Count()), false);
    int64_t total = 0;
    for (int i = 0; i < list1.Count(); ++i) {
        const int32_t freq = FreqOfLine(list1, i);
        total += freq;
        const int j = list2.IndexOf(list1.Strings(i));
        if (j < 0) {
            last_unmatched = list1.Strings(i);
            ++result.type_diffs;
            result.token_diffs += freq;
        } else {
            result.token_diffs += std::abs(freq - FreqOfLine(list2, j));
            matched[static_cast<size_t>(j)] = true;
        }
    }
    int32_t extra_types = 0;
    for (int j = 0; j < list2.Count(); ++j) {
        // Both tests are needed. With "cat" twice in the second list, IndexOf gives one line and
        // leaves the other unmarked; and as each list has its own case setting, a word may be
        // found in one direction only.
        if (matched[static_cast<size_t>(j)] || list1.IndexOf(list2.Strings(j)) >= 0)
            continue;
        const int32_t freq = FreqOfLine(list2, j);
        last_unmatched = list2.Strings(j);
        ++result.type_diffs;
        result.token_diffs += freq;
        total += freq;
        ++extra_types;
    }
    const int32_t types = list1.Count() + extra_types;
    result.type_diff_pc =
        types == 0 ? 0.0f : static_cast<float>(result.type_diffs) * 100.0f / static_cast<float>(types);
    result.token_diff_pc =
        total == 0 ? 0.0f : static_cast<float>(result.token_diffs) * 100.0f / static_cast<float>(total);
    result.show_it = result.type_diff_pc <= threshold1 || result.token_diff_pc <= threshold2;
    return result;
}

// Frequency-ordered lists (not sorted by word), with words differing only in
// case, words repeated, and words found in one list only: the quick lookup
// gives the same differences and the same last unmatched word.
TEST(Similarity, TypeTokenDifferencesMatchTheWordByWordLookup) {
    std::mt19937 random(99);
    const std::vector<UnicodeString> words = {u"the",  u"The", u"THE", u"cat", u"Cat", u"hat",   u"co-op",
                                              u"coop", u"été", u"Été", u"a",   u"b",   u"zebra", u"ab"};
    for (int round = 0; round < 300; ++round) {
        TStringList lists[2];
        for (TStringList& list : lists) {
            const int count = static_cast<int>(random() % 12);
            // The count from 1 to 9 is carried in the object pointer as a plain number; it points
            // to nothing and must not be dereferenced or freed.
            for (int k = 0; k < count; ++k)
                list.AddObject(words[random() % words.size()],
                               reinterpret_cast<void*>(static_cast<intptr_t>(1 + random() % 9)));
            list.SetCaseSensitive(random() % 4 == 0);
        }
        // Both start with a mark that is not among the words, so a round without unmatched words
        // checks that the variable is left alone.
        UnicodeString last_expected = u"-";
        UnicodeString last = u"-";
        const auto expected = TypeAndTokenAsFirstWritten(lists[0], lists[1], 10, 50, last_expected);
        const auto got = TypeAndTokenDifferences2SimpleDevoDores(lists[0], lists[1], 10, 50, last);
        ASSERT_EQ(got.type_diffs, expected.type_diffs) << round;
        ASSERT_EQ(got.token_diffs, expected.token_diffs) << round;
        ASSERT_EQ(got.type_diff_pc, expected.type_diff_pc) << round;
        ASSERT_EQ(got.token_diff_pc, expected.token_diff_pc) << round;
        ASSERT_EQ(got.show_it, expected.show_it) << round;
        ASSERT_EQ(last, last_expected) << round;
    }
}

// ---------------------------------------------------------------------------
// Repeated sentences

TEST(RepeatedSentences, OccurrencesAddUpPerTextAndRepeatedsCountsSentencesInSeveralTexts) {
    TStringlistWithListOfOccurrences list;
    list.AddOrIncOneByFreq(u"One.", 0, 2);
    list.AddOrIncOneByFreq(u"One.", 0, 3);
    // The second argument is the text's number: another add for text 0 raises the same pair to 2 +
    // 3 = 5 instead of making a new one.
    EXPECT_EQ(list.GetAListOfOccurrences(0)->Count(), 1);
    EXPECT_EQ(list.GetAListOfOccurrences(0)->GetAValue(0, tml_1), 5);
    EXPECT_EQ(list.Repeateds(), 0);
    list.AddOrIncOneByFreq(u"One.", 4, 1);
    list.AddOrIncOneByFreq(u"Two.", 1, 9);
    EXPECT_EQ(list.Repeateds(), 1);
    EXPECT_EQ(list.GetAListOfOccurrences(7), nullptr);
    list.SortAllOccurrencesFreqDescending();
    // "Two." has 9 and "One." has 5 + 1 = 6 over its two texts. Sorted by file, "One." leads,
    // since its lowest text number is 0 against 1.
    EXPECT_EQ(Lines(list), (Texts{u"Two.", u"One."}));
    list.SortAllOccurrencesFileAscending();
    EXPECT_EQ(Lines(list), (Texts{u"One.", u"Two."}));
}

TEST(RepeatedSentences, ASentenceOnThreeLinesIsFoundThreeTimes) {
    const UnicodeString text = u"Contents.\r\nContents.\r\nIntro here.\r\nContents.\r\n";
    // "Contents." stands three times, so a minimum of 2 takes it and 4 leaves the list empty;
    // "Intro here.", found once, stays out both times.
    for (int32_t hits : {2, 4}) {
        TRepeatedChunks chunks;
        chunks.SetSettings(false, 100, hits, 3, nullptr, nullptr, nullptr);
        chunks.txt = text;
        chunks.AddToRepeatedSentencesInTxt(5, 10);
        if (hits == 2) {
            ASSERT_EQ(chunks.chunks_list->Count(), 1);
            EXPECT_EQ(chunks.chunks_list->Strings(0), u"Contents.");
            const TListOfOccurrences* pairs = chunks.chunks_list->GetAListOfOccurrences(0);
            ASSERT_EQ(pairs->Count(), 1);
            EXPECT_EQ(pairs->GetAValue(0, tml_0), 5);
            EXPECT_EQ(pairs->GetAValue(0, tml_1), 3);
        } else {
            EXPECT_EQ(chunks.chunks_list->Count(), 0);
        }
    }
}

TEST(RepeatedSentences, ASentenceInTwoTextsGivesOneLineWithTwoPairs) {
    TRepeatedChunks chunks;
    int32_t running = -1;
    auto tell = [&](int32_t n) { running = n; };
    chunks.SetSettings(false, 100, 1, 3, nullptr, nullptr, TTellCountFunct::Of(tell));
    chunks.txt = u"Same words here.\r\n";
    chunks.AddToRepeatedSentencesInTxt(0, 2);
    chunks.txt = u"Other start. Same words here.\r\n";
    chunks.AddToRepeatedSentencesInTxt(1, 2);
    EXPECT_EQ(running, 2);
    // The line is looked up because the test does not rely on the order of the list; ASSERT_GE
    // stops it before a negative index is used.
    const int same = chunks.chunks_list->IndexOf(u"Same words here.");
    ASSERT_GE(same, 0);
    EXPECT_EQ(chunks.chunks_list->GetAListOfOccurrences(same)->Count(), 2);
    EXPECT_EQ(chunks.chunks_list->Repeateds(), 1);
}

TEST(RepeatedSentences, LoadingAMissingFileChangesNothing) {
    TRepeatedChunks chunks;
    EXPECT_EQ(chunks.LoadATextFile(u"/nonexistent/korvane/none.txt"), -1);
    EXPECT_EQ(chunks.fnames->Count(), 0);
    EXPECT_EQ(chunks.GetAFilename(0), u"");
}

TEST(RepeatedStretches, LongStretchesFoundAgainLaterAreCounted) {
    const UnicodeString block(150, u'q');
    const UnicodeString other = UnicodeString(75, u'a') + UnicodeString(75, u'b');
    // Stretches of 150: the block, the other, the block, the other, the block.
    const UnicodeString text = block + other + block + other + block;
    const auto found = RepeatedXCharChunks(150, 1, 100, text);
    ASSERT_EQ(found->Count(), 2);
    const int at = found->IndexOf(block);
    ASSERT_GE(at, 0);
    // The first occurrence is not counted, so three blocks give 2. The place kept is where the
    // block is first found again: the third stretch starts at 2 * 150 + 1 = 301.
    EXPECT_EQ(found->GetOne(at).long0, 2);
    EXPECT_EQ(found->GetOne(at).long1, 301);
    EXPECT_EQ(found->GetOne(1 - at).long0, 1);
    EXPECT_EQ(RepeatedXCharChunks(150, 2, 100, text)->Count(), 1);
    EXPECT_EQ(RepeatedXCharChunks(100, 1, 100, block + block)->Count(), 0);
    EXPECT_EQ(RepeatedXCharChunks(150, 1, 100, u"")->Count(), 0);
}

} // namespace my_string_functions_sentences_test
} // namespace kn
