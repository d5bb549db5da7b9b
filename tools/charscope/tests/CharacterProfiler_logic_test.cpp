/*
 * Tests the profiler without a window: the chargram tree and its sorted list, the list of codes a
 * font can't show, counting by parts, and the converted copy of a text. The counting tests run the
 * same bytes through two fresh profilers, one with part_units at SIZE_MAX and one at 1, and
 * compare counters and kept text, so the whole-text run serves as the expected value. The shift
 * test also sets an environment variable around its runs, and the conversion test works in a
 * folder of its own under the temporary directory.
 */
#include "genpack1/Kdef_selection.h"
#include "platform/testing/allocation_tracking.h"
#include "tools/charscope/CharacterProfiler_logic.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace kn {
namespace {

// The repeats are taken at offset 2 of "abab" while the first "ab" came from offset 0, so the
// lookup must match by content, not by address. One first Add and 100 repeats give 101 for the
// medial "ab"; with the initial "ab" and "ba" the total is 103.
TEST(TCharGramTree, ARepeatedChargramIsCountedWithoutAllocatingAndListedByUnitsThenPosition) {
    TCharGramTree tree;
    const std::u16string text = u"abab";
    tree.Add(std::u16string_view(text).substr(0, 2), word_medial);
    tree.Add(std::u16string_view(text).substr(1, 2), word_initial);
    tree.Add(std::u16string_view(text).substr(0, 2), word_initial);
    {
        // The scope opens after the three keys exist, since a new key may allocate and only
        // repeats must not.
        test_support::AllocationScope allocations;
        for (int i = 0; i < 100; ++i)
            tree.Add(std::u16string_view(text).substr(2, 2), word_medial);
        EXPECT_EQ(allocations.Count(), 0u);
    }
    TCharGramList list;
    tree.InOrderInto(list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.items[0].chargram, u"ab");
    EXPECT_EQ(list.items[0].word_position, word_initial);
    EXPECT_EQ(list.items[1].chargram, u"ab");
    EXPECT_EQ(list.items[1].word_position, word_medial);
    EXPECT_EQ(list.items[1].freq, 101);
    EXPECT_EQ(list.items[2].chargram, u"ba");
    EXPECT_EQ(list.total_chargrams, 103);
}

// The three rows differ in chargram and position, but "a" and "c" share the count 3, which shows
// how a tie is settled.
TEST(TCharGramList, HeadingsSortByChargramByPositionOrByCountAndASecondClickTurnsTheOrder) {
    TCharGramList list;
    list.items = {{u"b", 1, word_final}, {u"a", 3, word_medial}, {u"c", 3, word_initial}};
    auto order = [&] {
        UnicodeString out;
        for (const TCharGramRec& rec : list.items)
            out += rec.chargram;
        return out;
    };
    list.SortByColumn(1);
    EXPECT_EQ(order(), u"abc");
    list.SortByColumn(1);
    EXPECT_EQ(order(), u"cba");
    // "cab" is the order initial, medial, final. The turned order of the column before does not
    // carry over to a new column.
    list.SortByColumn(4);
    EXPECT_EQ(order(), u"cab");
    // By count the largest comes first. "a" precedes "c" at 3 each although "c" stood first before
    // this sort, so ties go by chargram and not by the earlier order.
    list.SortByColumn(2);
    EXPECT_EQ(order(), u"acb");
}

TEST(TCharacterProfiler, FontCheckListsCodesFrom256NotViewableAndStopsWithEtcPast100Characters) {
    TCharacterProfiler profiler;
    std::vector<bool> viewable(65536, true);
    // This code is counted but stays viewable throughout, so it must not appear in any of the
    // lists.
    profiler.character_data[0x100] = 1;
    profiler.character_data[0x0101] = 1;
    EXPECT_EQ(profiler.CharactersNotViewable(viewable), u"");
    viewable[0x0101] = false;
    EXPECT_EQ(profiler.CharactersNotViewable(viewable), u"$0101 ");
    for (int code = 0x4E00; code < 0x4E00 + 30; ++code) {
        profiler.character_data[static_cast<std::size_t>(code)] = 1;
        viewable[static_cast<std::size_t>(code)] = false;
    }
    // Each code takes 6 characters, so 16 codes make 96 and the 17th makes 102, which ends the
    // list. U+0101 is the first, so the 16 after it run from U+4E00 to U+4E0F; "etc." adds the
    // last 4.
    const UnicodeString list = profiler.CharactersNotViewable(viewable);
    // Seventeen codes pass 100 characters.
    EXPECT_EQ(list.size(), 17u * 6u + 4u);
    EXPECT_EQ(list.substr(list.size() - 10), u"$4E0F etc.");
}

// A text is decoded and counted a part at a time; a part ends after a line
// break or a tag's ">". Counting in the smallest parts (each line, each tag
// its own) must give what counting the text whole gives, in every coding
// and option, also where the settings make ">" join words.
TEST(TCharacterProfiler, CountingInPartsGivesTheCountsOfTheWholeText) {
    // Puts the hard cases next to possible cuts: an apostrophe that opens a line, a hyphen and a
    // number just before a break, CR CR LF, a character of two UTF-16 units, and ">" between
    // letters and between digits.
    const std::u16string text = u"don't\r\n'tis well-\nknown 3.\r\n5 1.5 \U0001D538x-ray\r\r\n"
                                u" a b\n\u00E9t\u00E9 \u65E5\u672C\r\nEND line-end\n"
                                u"<p>don't</p><q n='1.5'>well-known 2>3</q>x>y last";
    std::string utf8 = Utf16ToUtf8(text);
    std::string utf16_le = "\xFF\xFE";
    std::string utf16_be = "\xFE\xFF";
    for (char16_t c : text) {
        utf16_le += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        utf16_be += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
    }
    const std::pair<const char*, std::string> codings[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8},
        {"UTF-8 without a mark", utf8},
        {"UTF-16 LE", utf16_le},
        {"UTF-16 BE", utf16_be},
        {"code page", "caf\xE9 l'\xE9t\xE9\r\n'a 2.\n5-b \xE0 la\rEND fin <p>\xE9t\xE9</p>x>y 1>2"},
    };
    struct Options {
        TMyAnalysis analysis;
        bool spaces;
        bool upper;
        const char16_t* header;
        const char16_t* middles = u"'";
    };
    // The fifth value lists the characters that may join letters. With "'>" a tag's end can join
    // words, so a part must not stop there. The checks below pick options by index, so new rows
    // belong at the end.
    const Options options[] = {
        {characters, false, false, u""},         {characters, false, true, u""},
        {characters, false, false, u"END"},      {characters, false, false, u"t\r\n'"},
        {chargrams, false, false, u""},          {chargrams, true, false, u""},
        {chargrams, true, true, u"\u00E9\r\n'"}, {characters, false, false, u"", u"'>"},
        {chargrams, true, false, u"", u"'>"},
    };
    auto counted = [](const std::string& bytes, const Options& o, std::size_t part_units) {
        auto profiler = std::make_unique<TCharacterProfiler>();
        profiler->li.lcid = 1033;
        profiler->li.hyphen_breaks_word = 0;
        StringToTenWidechar(o.middles, profiler->li.allowable_middle_letters);
        profiler->handle_SI_numbers = true;
        profiler->options.analysis = o.analysis;
        profiler->options.chargram_length = 3;
        profiler->options.allow_spaces_in_chargrams = o.spaces;
        profiler->options.case_insensitive = o.upper;
        profiler->options.header_to_cut = o.header;
        profiler->part_units = part_units;
        // LoadAndCountBuffer takes its bytes by a non-const reference, so each run gets its own
        // copy and the shared table stays as it is.
        std::string copy = bytes;
        profiler->LoadAndCountBuffer(copy);
        profiler->BuildCharGramList();
        return profiler;
    };
    for (const auto& [coding, bytes] : codings) {
        for (const Options& o : options) {
            SCOPED_TRACE(std::string(coding) + ", option " + std::to_string(&o - options));
            const auto whole = counted(bytes, o, SIZE_MAX);
            const auto parts = counted(bytes, o, 1);
            EXPECT_EQ(parts->character_data, whole->character_data);
            EXPECT_EQ(parts->word_position_data, whole->word_position_data);
            // Stops the test on unequal lengths, because the loop indexes both lists by the count
            // of one.
            ASSERT_EQ(parts->CharGramList.Count(), whole->CharGramList.Count());
            for (int i = 0; i < whole->CharGramList.Count(); ++i) {
                EXPECT_EQ(parts->CharGramList.items[i].chargram, whole->CharGramList.items[i].chargram);
                EXPECT_EQ(parts->CharGramList.items[i].freq, whole->CharGramList.items[i].freq);
                EXPECT_EQ(parts->CharGramList.items[i].word_position,
                          whole->CharGramList.items[i].word_position);
            }
            EXPECT_EQ(parts->last_text, whole->last_text);
            // The text is far shorter than kShownTextUnits, so the kept start is the whole text
            // and its size equals the number of units.
            EXPECT_EQ(parts->last_text_units, whole->last_text.size());
        }
    }
    // The parts must have joined what the middle characters join across
    // nothing but letters: "don't", on a line and between tags, is one word
    // of five letters; and a header found across two parts cuts the text
    // there.
    EXPECT_EQ(counted(codings[0].second, options[3], 1)->last_text.substr(0, 6), u"\r\n'tis");
    // The header sought, "é\r\n'", also runs across a line break, here in the code page text. The
    // capital "A" comes from the case-insensitive option.
    EXPECT_EQ(counted(codings[4].second, options[6], 1)->last_text.substr(0, 4), u"\r\n'A");
    const auto whole = counted(codings[0].second, options[0], 1);
    // The counters lie position by position, 65,436 codes to each, starting at code 65. In "don't"
    // the apostrophe takes offset 3, so "t" stands at 4: index 4 × 65,436 + 116 - 65 = 261,795.
    // The word occurs twice.
    EXPECT_EQ(whole->word_position_data[4 * (kLastPositionCode - kFirstPositionCode + 1) + 't' -
                                        kFirstPositionCode],
              2);
}

// A page with shift states (set for languages without a page of their own)
// keeps its shift past a line break: "\n" inside HZ's GB mode is decoded
// with the bytes after it, so such a text is counted as a whole.
TEST(TCharacterProfiler, CountingInPartsInAPageWithShiftsGivesTheCountsOfTheWholeText) {
    // In the first text the second "~{" is closed only after the "\n", so a part that began behind
    // that break would have lost the shift.
    const std::pair<const char*, std::string> texts[] = {
        {"52936", "~{<:Ky~}\nab~{<:\n~}c\r\n"},
        {"50220", "\x1b$B$3$s\n$K$A$O\x1b(B end\r\n"},
        {"65000", "+AGEAYgBj-\r\nx+ZeVnLA\n-y"},
        {"50225", "\x1b$)C\x0e\x21\x21\n\x21\x21\x0f a\r\n"},
    };
    auto counted = [](const std::string& bytes, std::size_t part_units) {
        auto profiler = std::make_unique<TCharacterProfiler>();
        profiler->li.lcid = 0x0439; // Hindi: no page of its own
        profiler->li.hyphen_breaks_word = 1;
        profiler->part_units = part_units;
        std::string copy = bytes;
        profiler->LoadAndCountBuffer(copy);
        return profiler;
    };
    for (const auto& [page, bytes] : texts) {
        SCOPED_TRACE(page);
        // Has to be set before either run, as the language chosen above brings no page and the
        // text's page comes from here.
        setenv("KORVANE_ANSI_CODEPAGE", page, 1);
        const auto whole = counted(bytes, SIZE_MAX);
        // Asks for the smallest parts; the results agree only if the profiler sets that size aside
        // for such a page.
        const auto parts = counted(bytes, 1);
        // Two empty texts would also compare equal, so this makes sure that something was decoded.
        EXPECT_FALSE(whole->last_text.empty());
        EXPECT_EQ(parts->last_text, whole->last_text);
        EXPECT_EQ(parts->character_data, whole->character_data);
    }
    unsetenv("KORVANE_ANSI_CODEPAGE");
}

TEST(TCharacterProfiler, ConvertingABigEndianTextWritesItLittleEndianWithTheMarkAndKeepsTheOriginal) {
    const std::string folder = std::filesystem::temp_directory_path().string() + "/charscope_logic";
    // Clears what an earlier run left, so that an old converted copy can't pass for the new one.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    const std::string original("\xFE\xFF\0a\0\x01\0b", 8);
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // conversion reads them.
    std::ofstream(folder + "/t.txt", std::ios::binary) << original;
    TCharacterProfiler profiler;
    TCharDataRec control;
    control.code_number = 1;
    control.code_name = u"\x01";
    control.replacement = u"+";
    // The row goes straight into the conversion list, without any counting or BuildConversionList.
    // Its name and replacement are set and differ, as that list's rows do.
    profiler.ConversionCharDataList.items.push_back(control);
    ASSERT_TRUE(profiler.ConvertOneText(Utf8ToUtf16(folder + "/t.txt")));
    std::ifstream in(folder + "/t.chars_converted.txt", std::ios::binary);
    // U+0001 becomes "+" and each unit has its low byte first. The expected literal is split after
    // \xFE because the "a" would otherwise be read as another hex digit.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              std::string("\xFF\xFE"
                          "a\0+\0b\0",
                          8));
    std::ifstream kept(folder + "/t.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), original);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace kn
