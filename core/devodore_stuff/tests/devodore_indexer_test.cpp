// The word-list index: the bytes of its files, the token chains and phrase
// look-ups, reopening read-only and for adding, and damaged files.
#include "core/devodore_stuff/devodore_indexer.h"
#include "core/devodore_stuff/devodore_tree.h"
#include "core/devodore_stuff/tests/devodore_test_support.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/communicate_with_tindral.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/work_derived.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/random.h"
#include "platform/testing/allocation_tracking.h"
#include "platform/testing/mode_bits_bind_root.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/win/codepages.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kn {
namespace {

using test_support::EnglishTextSettings;
using test_support::TBareList;
using test_support::TIndexTestFixture;
using test_support::TTestPartner;

// Copied out with memcpy because the offsets are not aligned for an integer, 57 and 61 for
// example. The value is in the machine's own byte order, and nothing checks the range: at + 4 must
// not pass the end of bytes.
std::int32_t IntAt(const std::string& bytes, std::size_t at) {
    std::int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

// Bytes as hex pairs with a space between, for readable failure messages. The loop takes them as
// unsigned char: a plain char of FE could be negative, and c >> 4 would then index before the
// digits.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Token numbers in the order the list holds them, so a comparison checks the order of the chain as
// well as its members.
std::vector<std::int32_t> Places(const TTokenRecAndPlaceList& list) {
    std::vector<std::int32_t> places;
    for (int i = 0; i < list.Count(); ++i)
        places.push_back(list.Holder(i)->data.index_place);
    return places;
}

// Byte positions within the texts, not token numbers; in "a b a" the third word is token 2 but
// stands at byte 4.
std::vector<std::uint32_t> JumpPositions(const TTindralJumpToList& list) {
    std::vector<std::uint32_t> positions;
    for (int i = 0; i < list.Count(); ++i)
        positions.push_back(list.Holder(i)->data.byte_position);
    return positions;
}

// A byte from the other process, waited for as long as a loaded machine
// may need; false when none came.
bool ByteCame(int fd) {
    // The wait is 20,000 milliseconds, so a process that never answers makes a test fail and not
    // hang.
    pollfd wait{fd, POLLIN, 0};
    char byte = 0;
    // poll also returns 1 when the other end is closed; read then gives 0 bytes, and the result is
    // false.
    return ::poll(&wait, 1, 20000) == 1 && ::read(fd, &byte, 1) == 1;
}

// The negation in front of write uses its result, which keeps compilers from warning that it is
// ignored; a lost byte shows up as a time-out on the other side.
void SendByte(int fd) {
    const char byte = 'x';
    (void)!::write(fd, &byte, 1);
}

class DevodoreIndexer : public TIndexTestFixture {
protected:
    DevodoreIndexer() : TIndexTestFixture(u"devodore_indexer") {}

    // The path without an extension: the tests find the index as x.tokens, x.types, x.stats and
    // x.markup.
    UnicodeString Base() const { return Path(u"x"); }

    // A new index of the texts, saved.
    void BuildIndex(const std::vector<std::vector<std::string>>& texts) {
        // A failed ASSERT in a helper returns from the helper only, and the calling test runs on.
        // The handler is destroyed on return, so the test looks at the files with no handler left
        // from the build.
        auto h = Handler(ifom_create);
        ASSERT_TRUE(h->LoadedTheFiles());
        ASSERT_TRUE(h->ReadyToStartComputing());
        for (const auto& text : texts)
            AddText(*h, text);
        // The first argument is the number of texts added in this run, here the size of the outer
        // vector.
        ASSERT_TRUE(h->ProcessAfterWordHandling(static_cast<std::int32_t>(texts.size()), nullptr));
    }

    // The index opened for adding, one text added and saved.
    void AddToIndex(const std::vector<std::string>& text) {
        // The count passed to the save below is 1, the text added now, and not the total with
        // those already stored.
        auto h = Handler(ifom_read_and_add);
        ASSERT_TRUE(h->LoadedTheFiles());
        AddText(*h, text);
        ASSERT_TRUE(h->ProcessAfterWordHandling(1, nullptr));
    }

    // The index of "red blue red" with "blue grey" added opens read-only
    // without a word, all five tokens in it.
    void ExpectRedBlueRedThenBlueGreyOpensWhole() {
        // Set up before the handler so that a message shown during opening is recorded; no answer
        // is queued, as none should be needed.
        MessageBoxTestMode boxes;
        auto h = Handler(ifom_read_only);
        ASSERT_TRUE(h->LoadedTheFiles());
        EXPECT_TRUE(boxes.Transcript().empty());
        EXPECT_EQ(h->CurrentTokenIndexSize(), 5);
        // The tokens run red 0, blue 1, red 2, blue 3, grey 4, so the only "grey" is the last one.
        EXPECT_EQ(Places(*h->ListOfAllContextsToAWord(u"grey")), (std::vector<std::int32_t>{4}));
    }

    // The names in the index's folder, in order.
    std::vector<std::string> FileNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Utf16ToUtf8(folder_)))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives names in no set order; without sorting, two equal folders
        // could compare as different.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// ---------------------------------------------------------------------------
// The files

TEST_F(DevodoreIndexer, AnIndexOfSunMoonSunHasTheseBytes) {
    BuildIndex({{"sun", "moon", "sun"}});

    const std::string tokens = Read(u"x.tokens");
    // 57 header bytes, a 4-byte count and 3 records of 16 bytes make 109; the settings block takes
    // the other 3352.
    ASSERT_EQ(tokens.size(), 3461u);
    EXPECT_EQ(IntAt(tokens, 57), 3);
    // Each record is four integers, low byte first: type number with markers, next token of the
    // same type, file number, byte position. Token 0 is type 0, continues at token 2, in file 1 at
    // byte 0. Token 1 is type 1, with -1 for no further "moon", at byte 4. Token 2 is type 0 again
    // with the text-end bit 0x80000000 set, the end of its chain, at byte 9, since "sun " takes 4
    // bytes and "moon " 5.
    EXPECT_EQ(Hex(tokens.substr(61, 48)), "00 00 00 00 02 00 00 00 01 00 00 00 00 00 00 00 "
                                          "01 00 00 00 FF FF FF FF 01 00 00 00 04 00 00 00 "
                                          "00 00 00 80 FF FF FF FF 01 00 00 00 09 00 00 00");
    EXPECT_EQ(IntAt(tokens, 109), -1) << "no tokens before this run: -0 - 1";
    EXPECT_EQ(IntAt(tokens, 109 + 3288), 1) << "version_number";
    EXPECT_EQ(IntAt(tokens, 8), 1) << "save_height";
    EXPECT_EQ(IntAt(tokens, 12), -1) << "save_width";

    const std::string types = Read(u"x.types");
    EXPECT_EQ(IntAt(types, 57), 2);
    // The table of record offsets follows the count: 57 + 4 + 2 * 4 = 69 is where the first record
    // starts.
    EXPECT_EQ(IntAt(types, 61), 69);
    // The first record takes 36 bytes of fixed fields, a 2-byte length and 3 letters: 69 + 41 =
    // 110.
    EXPECT_EQ(IntAt(types, 65), 110);
    // Type 0: first 0, last 2, number 0, running words 3, one text, twice.
    EXPECT_EQ(Hex(types.substr(69, 24)),
              "00 00 00 00 02 00 00 00 00 00 00 00 03 00 00 00 01 00 00 00 02 00 00 00");
    // The word is stored as a 2-byte length and its letters, with no closing zero.
    EXPECT_EQ(Hex(types.substr(105, 5)), "03 00 73 75 6E");
    EXPECT_EQ(IntAt(types, 110 + 8), 1) << "type 1's number";
    // 110 + 36 = 146, the same distance from the record's start as 105 is from 69.
    EXPECT_EQ(Hex(types.substr(146, 6)), "04 00 6D 6F 6F 6E");
    EXPECT_TRUE(std::filesystem::exists(Utf16ToUtf8(Path(u"x.stats"))));
    EXPECT_TRUE(std::filesystem::exists(Utf16ToUtf8(Path(u"x.markup"))));
}

TEST_F(DevodoreIndexer, ATextOfOneWordEndsItsOnlyTokenAndItsChain) {
    BuildIndex({{"alone"}});
    const std::string tokens = Read(u"x.tokens");
    EXPECT_EQ(IntAt(tokens, 57), 1);
    // Type 0 with the text-end bit: the first token of a text can be its last one too, and the
    // marker must not disturb the type number.
    EXPECT_EQ(static_cast<std::uint32_t>(IntAt(tokens, 61)), 0x80000000u);
    EXPECT_EQ(IntAt(tokens, 65), -1);
    const std::string types = Read(u"x.types");
    EXPECT_EQ(IntAt(types, 57), 1);
    // With one type the offset table has one entry, so the first record starts at 57 + 4 + 4 = 65.
    EXPECT_EQ(IntAt(types, 61), 65);
}

TEST_F(DevodoreIndexer, TextMarkersGoToTheTokenAndLeaveTheStoredType) {
    auto h = Handler(ifom_create);
    ASSERT_TRUE(h->LoadedTheFiles());
    std::int32_t types = 0;
    // HandleAWord is called directly here and not through AddText, so the test itself adds the
    // text's statistics entry and sets the running words first.
    partner_.stats->Add(new TKNBaseStatsEntry(TOne_text_stats_rec{}, partner_.stats.get(), false));
    h->SetRunningWordsAtFileStart(0);
    // The last argument carries the markers: 0x2 for a sentence end, 0x1 for punctuation, 0x4 for
    // the end of a paragraph or heading. The byte position and the running word number stand third
    // and second before it, with a 0 between.
    ASSERT_TRUE(h->HandleAWord(types, "end", nullptr, 0, 3, 0, 1, 0, 1, 0, 0x2)); // sentence end
    ASSERT_TRUE(h->HandleAWord(types, "end", nullptr, 0, 3, 0, 1, 4, 2, 0, 0x1)); // punctuation end
    ASSERT_TRUE(h->HandleAWord(types, "x", nullptr, 0, 1, 0, 1, 8, 3, 0, 0x4));
    // Three words but two types: the counter goes up only when a word is new.
    EXPECT_EQ(types, 2);
    TTokensFileRec rec{};
    // Read back before the save, so this checks the records of an index still being built.
    ASSERT_TRUE(h->IndexTokenRecFromN(0, rec));
    EXPECT_TRUE(TypeRecIsSentEnd(rec.word_type_number));
    EXPECT_EQ(TypeRecWithoutTextMarker(rec.word_type_number), 0u);
    ASSERT_TRUE(h->IndexTokenRecFromN(1, rec));
    EXPECT_TRUE(TypeRecIsPunctEnd(rec.word_type_number));
    // The first "end" closed a sentence and the second did not: a marker belongs to one token and
    // must not pass to others through the shared type.
    EXPECT_FALSE(TypeRecIsSentEnd(rec.word_type_number));
    ASSERT_TRUE(h->IndexTokenRecFromN(2, rec));
    EXPECT_TRUE(TypeRecIsParaHeadEnd(rec.word_type_number));
    EXPECT_EQ(TypeRecWithoutTextMarker(rec.word_type_number), 1u);
    ASSERT_TRUE(h->Save(nullptr, nullptr));
    const std::string types_file = Read(u"x.types");
    // The record is found through the offset table, at 61 for type 0 and 65 for type 1; the type
    // number is 8 bytes into it.
    EXPECT_EQ(IntAt(types_file, IntAt(types_file, 61) + 8), 0) << "markers cleared from type 0";
    EXPECT_EQ(IntAt(types_file, IntAt(types_file, 65) + 8), 1) << "markers cleared from type 1";
}

TEST_F(DevodoreIndexer, AKnownWordIsRecordedWithoutAllocating) {
    auto h = Handler(ifom_create);
    ASSERT_TRUE(h->LoadedTheFiles());
    partner_.stats->Add(new TKNBaseStatsEntry(TOne_text_stats_rec{}, partner_.stats.get(), false));
    h->SetRunningWordsAtFileStart(0);
    const char* words[] = {"sun", "moon", "star"};
    std::int32_t types = 0;
    // The three new words come before the counting starts, because adding a type to the tree may
    // allocate. The length is given as -1; the words end in a zero.
    for (std::int32_t i = 0; i < 3; ++i)
        ASSERT_TRUE(h->HandleAWord(types, words[i], nullptr, 0, -1, 0, 1, i, i + 1, 0, 0));
    test_support::AllocationScope scope;
    // 8,997 further tokens of known words; storage that grew with the number of tokens would show
    // up in the count.
    for (std::int32_t i = 3; i < 9000; ++i)
        ASSERT_TRUE(h->HandleAWord(types, words[i % 3], nullptr, 0, -1, 0, 1, i, i + 1, 0, 0));
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(types, 3);
}

// ---------------------------------------------------------------------------
// Look-ups

TEST_F(DevodoreIndexer, TokenChainsAndPhrasesWhileBuildingAndAfterReopening) {
    // Run twice on the same text, so chains still in the making must answer just as those read
    // from the files do. The text "a b a b a" has its tokens 0 to 4 at bytes 0, 2, 4, 6 and 8.
    auto check = [](TIndexHandler& h, const char* when) {
        EXPECT_EQ(Places(*h.ListOfAllContextsToAWord(u"a")), (std::vector<std::int32_t>{0, 2, 4})) << when;
        EXPECT_EQ(Places(*h.ListOfAllContextsToAWord(u"b")), (std::vector<std::int32_t>{1, 3})) << when;
        EXPECT_EQ(h.ListOfAllContextsToAWord(u"c")->Count(), 0) << when;
        // "b a" starts at tokens 1 and 3, which are bytes 2 and 6.
        EXPECT_EQ(JumpPositions(*h.AllContextsOf(u"b a")), (std::vector<std::uint32_t>{2, 6})) << when;
        // The two finds share the middle "a" at byte 4: a search must go on from the next token
        // and not from behind the last find.
        EXPECT_EQ(JumpPositions(*h.AllContextsOf(u"a b a")), (std::vector<std::uint32_t>{0, 4})) << when;
        // An unknown word gives an empty list wherever it stands in the phrase, after a known word
        // here and before one in the next check.
        EXPECT_EQ(h.AllContextsOf(u"a zebra")->Count(), 0) << when;
        EXPECT_EQ(h.AllContextsOf(u"zebra a")->Count(), 0) << when;
        // Six words against five tokens: the comparison starts at token 0 and has to stop at the
        // end of the index.
        EXPECT_EQ(h.AllContextsOf(u"a b a b a b")->Count(), 0) << when << ": past the last token";
        const auto jumps = h.AllContextsOf(u"a");
        ASSERT_EQ(jumps->Count(), 3) << when;
        // Jumps count files from 0, while the token records count them from 1.
        EXPECT_EQ(jumps->Holder(0)->data.file_number, 0) << when;
        EXPECT_EQ(h.WordNumberFromWord(u"b"), 1) << when;
    };
    {
        auto h = Handler(ifom_create);
        ASSERT_TRUE(h->LoadedTheFiles());
        AddText(*h, {"a", "b", "a", "b", "a"});
        EXPECT_EQ(h->NumberOfTypes(), 2);
        // Checked before the save, while the handler is still in create mode.
        check(*h, "building");
        ASSERT_TRUE(h->ProcessAfterWordHandling(1, nullptr));
    }
    auto h = Handler(ifom_read_only);
    ASSERT_TRUE(h->LoadedTheFiles());
    check(*h, "read-only");
    EXPECT_EQ(h->CurrentTokenIndexSize(), 5);
    EXPECT_EQ(h->NumberOfTypes(), 2);
    const PIndexTypeRec a = h->PointerFromWordType(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->freq, 3);
    EXPECT_EQ(a->n_texts, 1);
    // The stored word is reached by pointer and turned into UTF-16 by the handler; type 1 is "b",
    // the second word met.
    UnicodeString word;
    h->WidestringFromPointer(h->WordFromWordType(1), word);
    EXPECT_EQ(word, u"b");
    // The types are numbered 0 and 1, so 2 is the first number past the end and gives null, not an
    // exception.
    EXPECT_EQ(h->PointerFromWordType(2), nullptr);
    // The numbers on either side of the valid range 0 to 4. Unlike a type number, a token number
    // out of range throws.
    for (const std::int32_t n : {-1, 5}) {
        TTokensFileRec rec{};
        try {
            h->IndexTokenRecFromN(n, rec);
            ADD_FAILURE() << n << " read";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, u"Index Seek problem") << n;
        }
    }
}

TEST_F(DevodoreIndexer, APhraseLongerThanTheReadBufferFindsNothing) {
    BuildIndex({std::vector<std::string>(120, "w")});
    auto h = Handler(ifom_read_only);
    ASSERT_TRUE(h->LoadedTheFiles());
    UnicodeString phrase;
    // Builds "w w w" and so on, 102 words with single spaces between them.
    for (int i = 0; i < 102; ++i)
        phrase += i == 0 ? u"w" : u" w";
    // A phrase of 102 words can start at tokens 0 to 18 of 120, and 120 - 102 + 1 = 19.
    EXPECT_EQ(h->AllContextsOf(phrase)->Count(), 19);
    // With 103 words 18 starts would still fit, but the phrase is now over the limit and the
    // answer is an empty list, not a part match.
    EXPECT_EQ(h->AllContextsOf(phrase + u" w")->Count(), 0);
}

TEST_F(DevodoreIndexer, ReadOnlyLeavesOutTypesBelowTheShownFrequency) {
    TDevodore_index_settings_rec settings{};
    // The current settings are fetched first, so that setting them again changes the minimum
    // frequency and nothing else.
    GetDevodoreIndexSettings(settings);
    settings.min_index_show_freq = 2;
    SetDevodoreIndexSettings(settings);
    // The frequencies are a 2, b 1 and c 3, and the type numbers 0, 1 and 2 in order of first
    // appearance.
    BuildIndex({{"a", "b", "a", "c", "c", "c"}});
    auto h = Handler(ifom_read_only);
    ASSERT_TRUE(h->LoadedTheFiles());
    // Only "a" and "c" reach the tree; "b", with its frequency of 1, is below the minimum.
    EXPECT_EQ(h->TypeIndexTree->counter, 2);
    EXPECT_EQ(h->WordNumberFromWord(u"b"), -1);
    // "c" keeps its number 2 although "b" was left out. The token records hold these numbers, so
    // closing the gap would make them point to other words.
    EXPECT_EQ(h->WordNumberFromWord(u"c"), 2);
    // The lowest frequency among the types shown, that of "a".
    EXPECT_EQ(h->least_frequent_entry_showing, 2);
    h->TypeIndexTree->FillWordsInNumberOrder();
    // Three places for two words: the list is indexed by type number, and the one left out has an
    // empty string in its place.
    ASSERT_EQ(h->TypeIndexTree->WordsInNumberOrder.Count(), 3);
    EXPECT_EQ(h->TypeIndexTree->WordsInNumberOrder[1], u"");
    EXPECT_EQ(h->TypeIndexTree->WordsInNumberOrder[2], u"c");
}

TEST_F(DevodoreIndexer, ExtrasAndItemsAreLookedUpInTheSortedWords) {
    BuildIndex({{"pear", "apple", "fig", "apple"}});
    auto h = Handler(ifom_read_only);
    ASSERT_TRUE(h->LoadedTheFiles());
    // Fills SortedWords, which the extras below are looked up in: apple 0, fig 1, pear 2.
    h->SetupSortedWords();
    ASSERT_EQ(h->TypeIndexTree->SortedWords->Count(), 3);
    // The flag goes with the kind of text: false with narrow text, true with UTF-16.
    EXPECT_EQ(h->AddHeadWordToExtras(false, "apple", 0), 0);
    // The result is the place in the sorted list, 2, and not the type number, which is 0 for
    // "pear" as the first word of the text.
    EXPECT_EQ(h->AddHeadWordToExtras(true, u"pear", 0), 2);
    EXPECT_EQ(h->AddVariantToExtras(true, u"fig", 0, 0), 1);
    // A word that is not in the index gives -1.
    EXPECT_EQ(h->AddVariantToExtras(false, "plum", 0, 0), -1);
    h->AddToItemsToProcess("fig", cs_anyhow, false, false, 0, 0);
    ASSERT_EQ(h->ItemsToProcess.Count(), 1);
    // The item is kept in upper case, although it was given in lower case.
    EXPECT_EQ(h->ItemsToProcess[0], u"FIG");
}

TEST_F(DevodoreIndexer, TheSummaryFileCountsTextsSentencesAndPlacesOfAWord) {
    // A full stop at the end of a word ends a sentence, and so does the end of a text: "one two."
    // has 2 words, "three" 1 and "two four." 2, hence the 2,1,2 below.
    BuildIndex({{"one", "two.", "three"}, {"two", "four."}});
    auto h = Handler(ifom_read_only);
    ASSERT_TRUE(h->LoadedTheFiles());
    const UnicodeString name = Path(u"summary.txt");
    // The 1 asks for the part on sentences; the call with 0 further down gives none. The word is
    // given in upper case and still finds "two".
    ASSERT_TRUE(h->ExportData(name, 1, u"TWO"));
    const std::string bytes = Read(u"summary.txt");
    ASSERT_GE(bytes.size(), 2u);
    // The byte order mark of UTF-16 with the low byte first.
    EXPECT_EQ(Hex(bytes.substr(0, 2)), "FF FE");
    TStringList lines;
    lines.LoadFromFile(name);
    // "two" stands at byte 4 of the first text, behind "one " and at byte 0 of the second. The 3,2
    // are the words in each text.
    const std::vector<UnicodeString> expected = {u"2 texts",
                                                 u"word lengths:",
                                                 u"3,2",
                                                 u"TWO: 2 entries found",
                                                 Path(u"text1.txt"),
                                                 u"byte positions: 4",
                                                 Path(u"text2.txt"),
                                                 u"byte positions: 0",
                                                 u"3 sentences",
                                                 u"word lengths:",
                                                 u"2,1,2"};
    std::vector<UnicodeString> got;
    for (int i = 0; i < lines.Count(); ++i)
        got.push_back(lines[i]);
    EXPECT_EQ(got, expected);

    // The same name again: the new summary replaces the longer one.
    ASSERT_TRUE(h->ExportData(name, 0, u"absent"));
    lines.LoadFromFile(name);
    // A word that is not found adds no lines of its own, so only the count of texts and their word
    // lengths are left.
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines[2], u"3,2");
}

TEST_F(DevodoreIndexer, LongListsOfNumbersStartANewLineAfter200Characters) {
    BuildIndex({std::vector<std::string>(300, "w")});
    auto h = Handler(ifom_read_only);
    ASSERT_TRUE(h->LoadedTheFiles());
    const UnicodeString name = Path(u"summary.txt");
    ASSERT_TRUE(h->ExportData(name, 0, u"w"));
    TStringList lines;
    lines.LoadFromFile(name);
    ASSERT_GT(lines.Count(), 6);
    EXPECT_EQ(lines[3], u"W: 300 entries found");
    EXPECT_EQ(lines[5].substr(0, 18), u"byte positions: 0,");
    std::size_t numbers = 0;
    for (int i = 5; i < lines.Count(); ++i) {
        // The 10 characters over 200 leave room for the number that crosses the mark, as a line is
        // broken between numbers and not inside one.
        EXPECT_LE(lines[i].size(), 210u) << i;
        // One more number than commas in each line. This also checks that a broken line does not
        // end in a comma, which would put the sum above 300.
        numbers += static_cast<std::size_t>(std::count(lines[i].begin(), lines[i].end(), u',')) + 1;
    }
    EXPECT_EQ(numbers, 300u);
    // "w" and its space take 2 bytes, so the last of 300 words is at 299 * 2 = 598.
    EXPECT_EQ(lines[lines.Count() - 1].substr(lines[lines.Count() - 1].size() - 3), u"598");
}

// ---------------------------------------------------------------------------
// Opening

TEST_F(DevodoreIndexer, TypesWithoutTokensAreRefusedWithAMessageAndNoFileIsMade) {
    BuildIndex({{"a", "b"}});
    // Only x.types stays behind, half of a pair that cannot be used alone.
    std::filesystem::remove(Utf16ToUtf8(Path(u"x.tokens")));
    std::filesystem::remove(Utf16ToUtf8(Path(u"x.stats")));
    std::filesystem::remove(Utf16ToUtf8(Path(u"x.markup")));
    const std::string types = Read(u"x.types");
    MessageBoxTestMode boxes;
    // Create mode is among them: where one of the two files exists, it must not start a new index
    // over it.
    for (const TIndexFileOpeningMode mode : {ifom_create, ifom_read_and_add, ifom_read_only}) {
        // Cleared for each mode, so that the size of 1 below counts the messages of this opening
        // only.
        boxes.ClearTranscript();
        boxes.QueueAnswer(mrOk);
        auto h = Handler(mode);
        EXPECT_FALSE(h->LoadedTheFiles()) << mode;
        const auto shown = boxes.Transcript();
        ASSERT_EQ(shown.size(), 1u) << mode;
        EXPECT_EQ(shown[0].Title, u"Error");
        EXPECT_EQ(shown[0].Text, Path(u"x.types") + u" or " + Path(u"x.tokens") + u" not found or faulty");
        EXPECT_EQ(shown[0].Icon, TMsgDlgIcon::Warning);
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Utf16ToUtf8(folder_)))
        names.push_back(entry.path().filename().string());
    // The handlers are gone by now, so a file that one of them had made and left would be in the
    // list.
    EXPECT_EQ(names, std::vector<std::string>{"x.types"});
    EXPECT_EQ(Read(u"x.types"), types);
}

// The stamp of the save that wrote an index file: bytes 48 to 55 of its
// header, behind the list-type text.
std::string StampOf(const std::string& file) {
    // The byte at 56 stands between the stamp and the count at 57.
    return file.substr(48, 8);
}

TEST_F(DevodoreIndexer, BothFilesOfASaveCarryItsStampAndEverySaveANewOne) {
    BuildIndex({{"red", "blue", "red"}});
    const std::string tokens = Read(u"x.tokens");
    const std::string types = Read(u"x.types");
    // Compared as hex so that a failure prints readable bytes.
    EXPECT_EQ(Hex(StampOf(tokens)), Hex(StampOf(types)));
    // A stamp of 0 marks an index saved without one, so a new save must not write it.
    EXPECT_NE(StampOf(tokens), std::string(8, '\0'));
    // The list-type text, and the byte after the stamp, are as they were.
    for (const std::string* file : {&tokens, &types}) {
        // The text is stored with its length in front: 0x13 is 19, the number of its characters.
        // It fills bytes 16 to 35, and zeros follow up to the stamp at 48.
        EXPECT_EQ(file->substr(16, 20), "\x13Voxtal Index List32");
        EXPECT_EQ(file->substr(36, 12), std::string(12, '\0'));
        EXPECT_EQ((*file)[56], '\0');
    }
    AddToIndex({"blue", "grey"});
    const std::string added_tokens = Read(u"x.tokens");
    EXPECT_EQ(Hex(StampOf(added_tokens)), Hex(StampOf(Read(u"x.types"))));
    // Without a new stamp, files from before and after this save could not be told apart when
    // mixed.
    EXPECT_NE(Hex(StampOf(added_tokens)), Hex(StampOf(tokens)));
    // Saving read-only keeps the pair's stamp in the rewritten ".types".
    {
        auto h = Handler(ifom_read_only);
        ASSERT_TRUE(h->LoadedTheFiles());
        // This writes ".types" alone. A fresh stamp in it would no longer match ".tokens", and the
        // index would be refused at the next opening.
        ASSERT_TRUE(h->Save(nullptr, nullptr));
    }
    EXPECT_EQ(Hex(StampOf(Read(u"x.types"))), Hex(StampOf(added_tokens)));

    // An index saved before the stamp (0 in both files) opens as ever.
    std::string old_tokens = Read(u"x.tokens");
    std::string old_types = Read(u"x.types");
    // Zeroed in both files: the stamps are still equal, which is what the opening compares.
    old_tokens.replace(48, 8, std::string(8, '\0'));
    old_types.replace(48, 8, std::string(8, '\0'));
    Write(u"x.tokens", old_tokens);
    Write(u"x.types", old_types);
    ExpectRedBlueRedThenBlueGreyOpensWhole();
}

// A save cut off between its two renames leaves its new ".tokens" beside the
// old ".types": such a pair, or the other way round, is reported whatever
// the mode, and neither read nor changed.
TEST_F(DevodoreIndexer, TokensAndTypesOfTwoSavesAreReportedAndNeverRead) {
    BuildIndex({{"red", "blue", "red"}});
    const std::string old_tokens = Read(u"x.tokens");
    const std::string old_types = Read(u"x.types");
    AddToIndex({"blue", "grey"});
    const std::string new_tokens = Read(u"x.tokens");
    const std::string new_types = Read(u"x.types");
    // The references are to the strings above, which outlive the loop, so the large file contents
    // are not copied.
    const struct {
        const char* what;
        const std::string& tokens;
        const std::string& types;
    } cases[] = {
        {"new tokens, old types", new_tokens, old_types},
        {"old tokens, new types", old_tokens, new_types},
    };
    for (const auto& c : cases) {
        Write(u"x.tokens", c.tokens);
        Write(u"x.types", c.types);
        // Taken after the mixed pair is written, so it also lists the statistics and markup files
        // of the saves.
        const std::vector<std::string> files_before = FileNames();
        MessageBoxTestMode boxes;
        for (const TIndexFileOpeningMode mode : {ifom_create, ifom_read_and_add, ifom_read_only}) {
            // Adds the pair and the mode to the failures inside this loop, whose checks carry no
            // text of their own.
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(mode));
            boxes.ClearTranscript();
            boxes.QueueAnswer(mrOk);
            auto h = Handler(mode);
            EXPECT_FALSE(h->LoadedTheFiles());
            // Still 0 tokens: the pair was refused before its records were taken in.
            EXPECT_EQ(h->CurrentTokenIndexSize(), 0);
            const auto shown = boxes.Transcript();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].Title, u"Error");
            EXPECT_EQ(shown[0].Text,
                      Path(u"x.types") + u" or " + Path(u"x.tokens") + u" not found or faulty");
            EXPECT_EQ(shown[0].Icon, TMsgDlgIcon::Warning);
        }
        // The refusal must leave both files as they were, in create mode and in adding mode too.
        EXPECT_EQ(Read(u"x.tokens"), c.tokens) << c.what;
        EXPECT_EQ(Read(u"x.types"), c.types) << c.what;
        const std::vector<std::string> files_after = FileNames();
        EXPECT_EQ(files_after, files_before) << c.what;
    }
}

// The save keeps the old ".tokens" under a work name beside the index until
// the new ".types" is in: after a cut between the renames it is offered
// back, and only it, never another save's tokens or a cut-off copy.
TEST_F(DevodoreIndexer, TheTokensKeptByASaveCutOffBetweenItsRenamesAreOfferedBack) {
    BuildIndex({{"red", "blue", "red"}});
    const std::string old_tokens = Read(u"x.tokens");
    const std::string old_types = Read(u"x.types");
    AddToIndex({"blue", "grey"});
    const std::string new_tokens = Read(u"x.tokens");
    // From here the folder looks as after a cut: the new tokens in place, the old types beside
    // them. The old tokens are under a work name, the index's name with six characters added.
    Write(u"x.types", old_types);
    Write(u"x.tokens.Ab3xYz", old_tokens);
    // Not the kept ones: another save's, one cut short, one too long.
    Write(u"x.tokens.Zz9zZz", new_tokens);
    // Its header and stamp are those of the right save, so the stamp alone is not enough: the
    // length has to fit as well.
    Write(u"x.tokens.Qq1qQq", old_tokens.substr(0, old_tokens.size() - 1));
    Write(u"x.tokens.Rr2rRr", old_tokens + "x");
    // The right bytes, but under a name that is not made like a work name.
    Write(u"x.tokens.old", old_tokens);
    const UnicodeString faulty = Path(u"x.types") + u" or " + Path(u"x.tokens") + u" not found or faulty";
    const UnicodeString offer = faulty + u"\r\rThe earlier " + Path(u"x.tokens") + u", saved with " +
                                Path(u"x.types") + u", is kept as " + Path(u"x.tokens.Ab3xYz") +
                                u".\rPut it back?";
    MessageBoxTestMode boxes;
    {
        // No leaves both files where they are, so the same offer can be made at the next opening.
        boxes.QueueAnswer(mrNo);
        auto h = Handler(ifom_read_only);
        EXPECT_FALSE(h->LoadedTheFiles());
        const auto shown = boxes.Transcript();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Text, offer);
        EXPECT_EQ(shown[0].ButtonSet, mbYesNo);
        EXPECT_EQ(Read(u"x.tokens"), new_tokens);
        EXPECT_EQ(Read(u"x.tokens.Ab3xYz"), old_tokens);
    }
    boxes.ClearTranscript();
    // Yes moves the kept file over x.tokens, after which the same opening goes on and succeeds.
    boxes.QueueAnswer(mrYes);
    auto h = Handler(ifom_read_only);
    ASSERT_TRUE(h->LoadedTheFiles());
    EXPECT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_EQ(Read(u"x.tokens"), old_tokens);
    EXPECT_EQ(Read(u"x.types"), old_types);
    // Moved and not copied: the work name is gone, while the file of the other save stays.
    EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(Path(u"x.tokens.Ab3xYz"))));
    EXPECT_EQ(Read(u"x.tokens.Zz9zZz"), new_tokens);
    // The three tokens of the first save; "blue grey" went with the tokens that were replaced.
    EXPECT_EQ(h->CurrentTokenIndexSize(), 3);
    EXPECT_EQ(Places(*h->ListOfAllContextsToAWord(u"red")), (std::vector<std::int32_t>{0, 2}));

    // With none kept, the pair is only reported.
    Write(u"x.tokens", new_tokens);
    boxes.ClearTranscript();
    boxes.QueueAnswer(mrOk);
    EXPECT_FALSE(Handler(ifom_read_only)->LoadedTheFiles());
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    // x.tokens.old still holds the matching tokens, yet no offer is made: the name counts as well
    // as the contents.
    EXPECT_EQ(boxes.Transcript()[0].Text, faulty);
}

// A save's renames can succeed while the flush of their folder fails (here
// the folder stopped being readable during the run): the new ".types" is
// then in place, and the old ".tokens" must not come back beside it, or
// neither save's pair is left.
TEST_F(DevodoreIndexer, ASaveWhoseFolderCannotBeFlushedLeavesItsOwnPairWhole) {
    BuildIndex({{"red", "blue", "red"}});
    const std::string folder = Utf16ToUtf8(folder_);
    {
        auto h = Handler(ifom_read_and_add);
        ASSERT_TRUE(h->LoadedTheFiles());
        AddText(*h, {"blue", "grey"});
        // Mode 0300 leaves writing and searching but not reading: files can be made and renamed in
        // the folder, but it cannot be opened to be flushed. The index is loaded before this,
        // while the folder can still be read.
        ASSERT_EQ(::chmod(folder.c_str(), 0300), 0);
        // Root normally passes over mode bits, and the flush would then succeed and the test prove
        // nothing.
        ScopedModeBitsBindRoot bound;
        // Neither the result nor an exception is judged here; what counts is the pair left on the
        // disk.
        try {
            h->ProcessAfterWordHandling(1, nullptr);
        } catch (const Exception&) {
            // The statistics' save reports the same folder.
        }
    }
    // Reading is given back before the checks.
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    // Equal stamps mean the two files come from one save.
    EXPECT_EQ(Hex(StampOf(Read(u"x.tokens"))), Hex(StampOf(Read(u"x.types"))));
    ExpectRedBlueRedThenBlueGreyOpensWhole();
}

// Two programs with the index open: a read-only one saving its notes after
// the other saved words added must not put its older ".types" beside the
// other's ".tokens"; it saves nothing, and the other's index stays whole.
TEST_F(DevodoreIndexer, AReadOnlySaveAfterAnotherProgramsSaveWritesNothing) {
    BuildIndex({{"red", "blue", "red"}});
    // Opened before the other save, so it holds the types of the older pair.
    auto reader = Handler(ifom_read_only);
    ASSERT_TRUE(reader->LoadedTheFiles());
    // The other program adds a text and saves.
    AddToIndex({"blue", "grey"});
    const std::string tokens = Read(u"x.tokens");
    const std::string types = Read(u"x.types");
    const std::string stats = Read(u"x.stats");
    // The refusal is a plain false and not an exception, unlike that of an adding run.
    EXPECT_FALSE(reader->Save(nullptr, nullptr));
    // Compared inside EXPECT_TRUE so that a failure prints the message and not the whole binary
    // file.
    EXPECT_TRUE(Read(u"x.tokens") == tokens) << "the other program's tokens changed";
    EXPECT_TRUE(Read(u"x.types") == types) << "the other program's types replaced";
    EXPECT_TRUE(Read(u"x.stats") == stats) << "the other program's statistics replaced";
    reader.reset();
    ExpectRedBlueRedThenBlueGreyOpensWhole();
}

// Another program's save of words added comes while a read-only save of
// notes is on its way (as it writes its statistics). Saves of one index are
// serialised and the pair looked at again under the lock: the files stay
// one save's pair, and the index opens whole.
TEST_F(DevodoreIndexer, AnotherProgramsSaveMetDuringAReadOnlySaveNeverBreaksThePair) {
    BuildIndex({{"red", "blue", "red"}});
    auto reader = Handler(ifom_read_only);
    ASSERT_TRUE(reader->LoadedTheFiles());
    bool met = false;
    bool other_saved = false;
    // Runs inside the reader's save, from its progress display. The checks let it through once, at
    // the step that shows the statistics title; the other handler's own save shows its steps too
    // and would otherwise start a third.
    auto other_program = [&] {
        TProgressClass* progress = Global_ProgressClass();
        if (met || progress == nullptr ||
            UnicodeString(progress->Params().mensagem_curta) != GeneralRuntime1Const::KNStatistics())
            return;
        // Set before the nested save and not after it, as that save can call back in here.
        met = true;
        // An exception let out here would pass up through the reader's save and spoil it;
        // other_saved then simply stays false.
        try {
            auto other = Handler(ifom_read_and_add);
            if (other->LoadedTheFiles()) {
                AddText(*other, {"blue", "grey"});
                other_saved = other->ProcessAfterWordHandling(1, nullptr);
            }
        } catch (...) {
        }
    };
    // The saves show their steps on the progress display, whose yields let
    // the other program in.
    StartKvaneMinimalProgress();
    // The old hook is put back right after the save, since this one refers to local variables of
    // the test.
    const TYieldProcessProc yield = Global_YieldProcessProc;
    Global_YieldProcessProc = TYieldProcessProc::Of(other_program);
    const bool reader_saved = reader->Save(nullptr, nullptr);
    Global_YieldProcessProc = yield;
    reader.reset();
    // Without this a run in which the two saves did not meet would pass unnoticed.
    ASSERT_TRUE(met) << "the other program's save came on the way";
    // Either may win, but not both and not neither.
    EXPECT_NE(reader_saved, other_saved) << "one save of the two";
    EXPECT_EQ(Hex(StampOf(Read(u"x.tokens"))), Hex(StampOf(Read(u"x.types"))));
    MessageBoxTestMode boxes;
    auto h = Handler(ifom_read_only);
    ASSERT_TRUE(h->LoadedTheFiles());
    EXPECT_TRUE(boxes.Transcript().empty());
    // The count follows the winner: 5 tokens with the added "blue grey", 3 when only the reader
    // saved.
    EXPECT_EQ(h->CurrentTokenIndexSize(), other_saved ? 5 : 3);
}

// Another program opens the index while a program's save has put its new
// ".tokens" in place and not yet its ".types": it waits for the save under
// the pair's lock, and opens the new pair whole, with nothing to say.
TEST_F(DevodoreIndexer, AnIndexOpenedDuringAnotherProgramsSaveOpensThatSavesPair) {
    BuildIndex({{"red", "blue", "red"}});
    // One pipe for each direction: the saver reports that it is between its renames, the reader
    // that it is waiting.
    int to_reader[2];
    int to_saver[2];
    ASSERT_EQ(::pipe(to_reader), 0);
    ASSERT_EQ(::pipe(to_saver), 0);
    // A real second process, so that the lock is met as between two programs.
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        // Stops between its renames until the reader waits for it (or has
        // opened the index without waiting).
        SetIndexPairStepHook([&](TIndexPairStep step) {
            // Other steps pass at once; only the moment with the new tokens in place and the old
            // types beside them is held open.
            if (step != TIndexPairStep::tokens_in_place)
                return;
            SendByte(to_reader[1]);
            ByteCame(to_saver[0]);
        });
        // The child leaves through _exit, with 2 for a failed opening and 3 for a failed save, so
        // it neither runs the rest of the tests nor destroys objects copied from the parent.
        auto h = Handler(ifom_read_and_add);
        if (!h->LoadedTheFiles())
            ::_exit(2);
        AddText(*h, {"blue", "grey"});
        ::_exit(h->ProcessAfterWordHandling(1, nullptr) ? 0 : 3);
    }
    // This process holds a copy of the pipe's writing end too, so a child that died early shows as
    // a time-out here and not as a closed pipe.
    ASSERT_TRUE(ByteCame(to_reader[0])) << "the save reached its second rename";
    // Set after the fork, so it applies to the reader only. When the reader finds the lock taken,
    // it lets the saver go on to its second rename and then gets the lock itself.
    SetIndexPairStepHook([&](TIndexPairStep step) {
        if (step == TIndexPairStep::lock_taken_elsewhere)
            SendByte(to_saver[1]);
    });
    {
        MessageBoxTestMode boxes;
        // Were the old tokens offered back, they would be put back.
        boxes.QueueAnswer(mrYes);
        auto reader = Handler(ifom_read_only);
        const bool opened = reader->LoadedTheFiles();
        // Taken away before the pipes are closed, as it writes to one of them.
        SetIndexPairStepHook({});
        // Lets the saver go on even if the reader did not wait; if it did, this second byte is
        // just left unread.
        SendByte(to_saver[1]);
        int status = 0;
        // The saver's exit code tells a failed opening or save apart from a wrong result in the
        // reader.
        ASSERT_EQ(::waitpid(saver, &status, 0), saver);
        for (const int fd : {to_reader[0], to_reader[1], to_saver[0], to_saver[1]})
            ::close(fd);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_TRUE(opened);
        for (const auto& shown : boxes.Transcript())
            ADD_FAILURE() << "said: " << Utf16ToUtf8(shown.Text);
        // The new pair has 5 tokens; 3 would mean that the reader had got the old one.
        EXPECT_EQ(reader->CurrentTokenIndexSize(), 5);
    }
    ExpectRedBlueRedThenBlueGreyOpensWhole();
}

// Two programs add texts to one index at once: the one that saves second
// would put its pair over the first one's, whose texts would be lost. Its
// save fails and says why, and the first one's index stays whole.
TEST_F(DevodoreIndexer, ASaveAfterAnotherProgramSavedTheIndexFailsAndSaysSo) {
    BuildIndex({{"red", "blue", "red"}});
    // Loaded before the fork, so that this run starts from the pair that the other process is
    // about to replace.
    auto late = Handler(ifom_read_and_add);
    ASSERT_TRUE(late->LoadedTheFiles());
    AddText(*late, {"green"});
    // The child also has a copy of the late handler; leaving through _exit keeps it from running
    // that copy's destructor on the parent's work.
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        auto h = Handler(ifom_read_and_add);
        if (!h->LoadedTheFiles())
            ::_exit(2);
        AddText(*h, {"blue", "grey"});
        ::_exit(h->ProcessAfterWordHandling(1, nullptr) ? 0 : 3);
    }
    int status = 0;
    // Waiting here fixes the order: the other save is finished before the late one begins.
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    UnicodeString said;
    // If nothing is thrown, said stays empty and the comparison below fails, so no separate
    // failure is needed.
    try {
        late->ProcessAfterWordHandling(1, nullptr);
    } catch (const Exception& e) {
        said = e.Message;
    }
    EXPECT_EQ(said, Format(GeneralRuntime2Const::KNFailedToSaveX(), {GeneralRuntime2Const::KNIndex()}) +
                        u": " + Path(u"x.tokens") +
                        u" was saved by another program after this one opened it, and the texts added here "
                        u"are not in it. Open the index again and add them to it as it is now.");
    // The failed run is destroyed before the index is opened again, so its clean-up too must leave
    // the other program's pair alone.
    late.reset();
    ExpectRedBlueRedThenBlueGreyOpensWhole();
}

TEST_F(DevodoreIndexer, ReadOnlySavingRewritesOnlyTheNotesAndHeadingsAfterTheTypes) {
    BuildIndex({{"ant", "bee", "ant"}});
    const std::string tokens = Read(u"x.tokens");
    const std::string types = Read(u"x.types");
    {
        auto h = Handler(ifom_read_only);
        ASSERT_TRUE(h->LoadedTheFiles());
        // The place behind the last type record, where the part that a read-only save may write
        // again begins. The bytes before it hold the header with its stamp, the offsets and the
        // types.
        const auto keep = static_cast<std::size_t>(h->TypeFileStream()->GridHeadingsStart());
        // 69 is the end of the offset table for two types, 57 + 4 + 2 * 4, so the kept part must
        // include records.
        ASSERT_GT(keep, 69u);
        TMyStreamableStringlist notes;
        notes.Add(u"checked by hand");
        ASSERT_TRUE(h->Save(&notes, nullptr));
        const std::string rewritten = Read(u"x.types");
        EXPECT_EQ(rewritten.substr(0, keep), types.substr(0, keep));
        // The added note has to show in the file; otherwise the equal first part would also pass
        // for a save that wrote nothing.
        EXPECT_NE(rewritten, types);
    }
    EXPECT_EQ(Read(u"x.tokens"), tokens);
    auto h = Handler(ifom_read_only);
    ASSERT_TRUE(h->LoadedTheFiles());
    // Read back by a new handler, so the note comes from the file and not from memory.
    ASSERT_EQ(h->TypeFileStream()->Notes().Count(), 1);
    EXPECT_EQ(h->TypeFileStream()->Notes()[0], u"checked by hand");
    EXPECT_EQ(Places(*h->ListOfAllContextsToAWord(u"ant")), (std::vector<std::int32_t>{0, 2}));
}

TEST_F(DevodoreIndexer, ReadOnlyFindsNoIndexWhereThereIsNone) {
    auto h = Handler(ifom_read_only);
    EXPECT_FALSE(h->LoadedTheFiles());
    // Opening read-only must not make files in an empty folder.
    EXPECT_TRUE(std::filesystem::is_empty(Utf16ToUtf8(folder_)));
}

TEST_F(DevodoreIndexer, CreateModeOnACompleteIndexAddsToItKeepingItsStatistics) {
    BuildIndex({{"red", "blue"}});
    const std::string stats = Read(u"x.stats");
    // The partner is shared by the handlers of a test and still has the entry from the build;
    // emptied, its count of 1 below can only come from the file.
    partner_.stats->Clear();
    auto h = Handler(ifom_create);
    ASSERT_TRUE(h->LoadedTheFiles());
    // Create mode turns into adding mode when a whole index is there, so the 2 stored tokens are
    // kept.
    EXPECT_EQ(h->IndexMode(), ifom_read_and_add);
    EXPECT_EQ(h->CurrentTokenIndexSize(), 2);
    EXPECT_EQ(partner_.stats->Count(), 1);
    EXPECT_EQ(Read(u"x.stats"), stats);
}

TEST_F(DevodoreIndexer, AnAddedTextContinuesTheTokensAndCountsEachTextOnce) {
    BuildIndex({{"red", "blue", "red"}});
    running_ = 0; // a new run counts its running words from 0 again
    {
        auto h = Handler(ifom_read_and_add);
        ASSERT_TRUE(h->LoadedTheFiles());
        // The stored tokens are counted from the start, and new ones go on from number 3.
        EXPECT_EQ(h->CurrentTokenIndexSize(), 3);
        AddText(*h, {"blue", "green", "blue", "red"});
        AddText(*h, {"green"});
        ASSERT_TRUE(h->ProcessAfterWordHandling(2, nullptr));
    }
    auto h = Handler(ifom_read_only);
    ASSERT_TRUE(h->LoadedTheFiles());
    EXPECT_EQ(h->CurrentTokenIndexSize(), 8);
    // The tokens are red 0, blue 1, red 2, then blue 3, green 4, blue 5, red 6, then green 7; each
    // chain runs on across the texts.
    EXPECT_EQ(Places(*h->ListOfAllContextsToAWord(u"blue")), (std::vector<std::int32_t>{1, 3, 5}));
    EXPECT_EQ(Places(*h->ListOfAllContextsToAWord(u"red")), (std::vector<std::int32_t>{0, 2, 6}));
    struct Case {
        const char16_t* word;
        std::int32_t number, freq, n_texts;
    };
    // freq counts tokens and n_texts counts texts: "blue" has tokens 1, 3 and 5 in two texts, and
    // its two in the second text count as one.
    for (const Case& c : {Case{u"red", 0, 3, 2}, Case{u"blue", 1, 3, 2}, Case{u"green", 2, 2, 2}}) {
        const PIndexTypeRec r = h->PointerFromWordType(h->WordNumberFromWord(c.word));
        ASSERT_NE(r, nullptr) << Utf16ToUtf8(c.word);
        EXPECT_EQ(static_cast<std::int32_t>(r->word_type_num), c.number) << Utf16ToUtf8(c.word);
        EXPECT_EQ(r->freq, c.freq) << Utf16ToUtf8(c.word);
        EXPECT_EQ(r->n_texts, c.n_texts) << Utf16ToUtf8(c.word);
    }
    TTokensFileRec rec{};
    ASSERT_TRUE(h->IndexTokenRecFromN(3, rec));
    // The first added text is file 2, following the stored file 1.
    EXPECT_EQ(rec.file_number, 2);
    ASSERT_TRUE(h->IndexTokenRecFromN(2, rec));
    EXPECT_TRUE(TypeRecIsTextEnd(rec.word_type_number)) << "the first text still ends at token 2";
    // One entry for each text, the stored one and the two added.
    EXPECT_EQ(partner_.stats->Count(), 3);
    const auto notes = h->TypeFileStream()->Notes().Count();
    EXPECT_GE(notes, 1);
    // The adding run leaves its own note, as the last of the list.
    EXPECT_EQ(h->TypeFileStream()->Notes()[notes - 1], GeneralRuntime2Const::KNAddingToIndex());
}

TEST_F(DevodoreIndexer, AnAddingRunFreedWithoutSaveLeavesTheIndexAsItWas) {
    BuildIndex({{"red", "blue", "red"}});
    const std::string tokens = Read(u"x.tokens");
    const std::string types = Read(u"x.types");
    const std::string stats = Read(u"x.stats");
    {
        auto h = Handler(ifom_read_and_add);
        ASSERT_TRUE(h->LoadedTheFiles());
        // Enough tokens to reach the disk, linked from the old ones.
        std::vector<std::string> words;
        // The first new "red" is token 3 and has to be linked from token 2, the end of the stored
        // chain, so the run must change old records and not just append.
        for (int i = 0; i < 5000; ++i)
            words.push_back(i % 3 == 0 ? "red" : (i % 3 == 1 ? "blue" : "grey"));
        AddText(*h, words);
        // The words go to a copy: the stored index is not touched.
        EXPECT_EQ(Read(u"x.tokens"), tokens);
    }
    // And once more after the handler was freed without a save.
    EXPECT_EQ(Read(u"x.tokens"), tokens);
    EXPECT_EQ(Read(u"x.types"), types);
    EXPECT_EQ(Read(u"x.stats"), stats);
    auto h = Handler(ifom_read_only);
    ASSERT_TRUE(h->LoadedTheFiles());
    EXPECT_EQ(h->CurrentTokenIndexSize(), 3);
    // "grey" came only in the abandoned run.
    EXPECT_EQ(h->WordNumberFromWord(u"grey"), -1);
}

TEST_F(DevodoreIndexer, AnAddingRunWhoseSaveFailsLeavesTheTokensAsTheyWere) {
    BuildIndex({{"red", "blue", "red"}});
    const std::string tokens = Read(u"x.tokens");
    const std::string types = Read(u"x.types");
    {
        auto h = Handler(ifom_read_and_add);
        ASSERT_TRUE(h->LoadedTheFiles());
        AddText(*h, {"blue", "grey"});
        // A folder in the way: ".types" cannot be replaced.
        std::filesystem::remove(Utf16ToUtf8(Path(u"x.types")));
        // A file cannot be renamed over a folder, so the save fails at ".types", the second of its
        // two renames.
        std::filesystem::create_directory(Utf16ToUtf8(Path(u"x.types")));
        try {
            h->ProcessAfterWordHandling(1, nullptr);
            // Reached only when the save did not throw.
            ADD_FAILURE() << "saved";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, u"Failed to save index");
        }
    }
    std::filesystem::remove(Utf16ToUtf8(Path(u"x.types")));
    // The types are put back by the test, as it removed them itself; the tokens have to be right
    // without help, and the pair must match again.
    Write(u"x.types", types);
    EXPECT_EQ(Read(u"x.tokens"), tokens);
    auto h = Handler(ifom_read_only);
    ASSERT_TRUE(h->LoadedTheFiles());
    // One place only: the "blue" that was added did not stay in the chain.
    EXPECT_EQ(Places(*h->ListOfAllContextsToAWord(u"blue")), (std::vector<std::int32_t>{1}));
}

TEST_F(DevodoreIndexer, ANewIndexNeverSavedLeavesNoFilesBehind) {
    {
        auto h = Handler(ifom_create);
        ASSERT_TRUE(h->LoadedTheFiles());
        AddText(*h, {"a"});
    }
    // Freeing the handler removes what create mode had written, so a later build starts in an
    // empty folder.
    EXPECT_TRUE(std::filesystem::is_empty(Utf16ToUtf8(folder_)));
    BuildIndex({{"a"}});
    auto h = Handler(ifom_read_only);
    EXPECT_TRUE(h->LoadedTheFiles());
}

// A run cut off before its save (the program ended, the power failed) has
// written only beside the index: the index opens as it was.
TEST_F(DevodoreIndexer, AnAddingRunCutOffHalfWayLeavesAnIndexThatOpens) {
    BuildIndex({{"red", "blue", "red"}});
    const std::string tokens = Read(u"x.tokens");
    const std::string types = Read(u"x.types");
    // The child stands for the program that is cut off. Its end through _exit runs no destructors,
    // so nothing is cleaned up or put back, and files beside the index may stay.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto h = Handler(ifom_read_and_add);
        if (!h->LoadedTheFiles())
            ::_exit(2);
        std::vector<std::string> words;
        // Again enough words to be written out before the end, with "red" linked from its stored
        // chain.
        for (int i = 0; i < 5000; ++i)
            words.push_back(i % 2 == 0 ? "red" : "grey");
        AddText(*h, words);
        ::_exit(0); // no save, no clean-up
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Shows that the child opened the index and came as far as adding its words; otherwise
    // unchanged files would prove nothing.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Read(u"x.tokens"), tokens);
    EXPECT_EQ(Read(u"x.types"), types);
    auto h = Handler(ifom_read_only);
    ASSERT_TRUE(h->LoadedTheFiles());
    EXPECT_EQ(h->CurrentTokenIndexSize(), 3);
    // The chain still ends at token 2, with no link to a token of the lost run.
    EXPECT_EQ(Places(*h->ListOfAllContextsToAWord(u"red")), (std::vector<std::int32_t>{0, 2}));
}

// Files of the index's names that cannot be read (another tool's, damaged)
// are reported and kept byte for byte, whatever the mode asks for.
TEST_F(DevodoreIndexer, FilesThatCannotBeReadAreReportedAndNeverTruncated) {
    // Shorter than the 57 bytes of an index header, so it cannot pass for one.
    const std::string junk = "not an index, but the user's own bytes";
    const struct {
        const char* what;
        const char* tokens; // nullptr: no such file
        const char* types;
    } cases[] = {
        {"both unreadable", junk.c_str(), junk.c_str()},
        {"unreadable tokens alone", junk.c_str(), nullptr},
        {"unreadable types alone", nullptr, junk.c_str()},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case, so that files of the one before do not count in this one.
        std::filesystem::remove_all(Utf16ToUtf8(folder_));
        std::filesystem::create_directories(Utf16ToUtf8(folder_));
        if (c.tokens != nullptr)
            Write(u"x.tokens", c.tokens);
        if (c.types != nullptr)
            Write(u"x.types", c.types);
        MessageBoxTestMode boxes;
        for (const TIndexFileOpeningMode mode : {ifom_create, ifom_read_and_add, ifom_read_only}) {
            boxes.ClearTranscript();
            boxes.QueueAnswer(mrOk);
            auto h = Handler(mode);
            EXPECT_FALSE(h->LoadedTheFiles()) << c.what << " " << mode;
            const auto shown = boxes.Transcript();
            // One message for the pair, even when both files are unreadable.
            ASSERT_EQ(shown.size(), 1u) << c.what << " " << mode;
            EXPECT_EQ(shown[0].Text,
                      Path(u"x.types") + u" or " + Path(u"x.tokens") + u" not found or faulty");
        }
        // Counts the files left, to catch new ones that an opening made beside the unreadable
        // ones.
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(Utf16ToUtf8(folder_)))
            files += entry.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, (c.tokens != nullptr ? 1u : 0u) + (c.types != nullptr ? 1u : 0u)) << c.what;
        if (c.tokens != nullptr) {
            EXPECT_EQ(Read(u"x.tokens"), junk) << c.what;
        }
        if (c.types != nullptr) {
            EXPECT_EQ(Read(u"x.types"), junk) << c.what;
        }
    }
}

// Damaged files: each fails with the name of the file at fault and allocates
// nothing near the size it claims.
TEST_F(DevodoreIndexer, DamagedIndexFilesFailToReadWithoutLargeAllocations) {
    BuildIndex({{"sun", "moon", "sun"}});
    const std::string tokens = Read(u"x.tokens");
    const std::string types = Read(u"x.types");
    // Takes the bytes by value, so each case damages its own copy and the good originals stay as
    // they are.
    auto with_int = [](std::string bytes, std::size_t at, std::int32_t value) {
        std::memcpy(bytes.data() + at, &value, sizeof value);
        return bytes;
    };
    struct Case {
        const char* what;
        std::string tokens, types;
        const char16_t* at_fault;
    };
    // Keeps the 57 header bytes with their stamp, so the pair still matches and the opening gets
    // as far as the false count.
    std::string huge_types = types.substr(0, 57);
    huge_types += with_int(std::string(4, '\0'), 0, 100000000);
    huge_types.resize(200, '\0');
    // Each case changes one thing in a good pair. 105 is the length of "sun", 65 the offset of the
    // second type; 69 + 20 is the frequency of "sun", 7 where 2 is right; 69 + 4 is its last
    // token, 3 where the tokens are 0 to 2. In the tokens, 57 is the count and 109 the start of
    // the settings block.
    const Case cases[] = {
        {"100,000,000 types in 200 bytes", tokens, huge_types, u"x.types"},
        {"a type's word longer than the file", tokens, with_int(types, 105, 0x7FFF), u"x.types"},
        {"an offset outside the file", tokens, with_int(types, 65, 1 << 30), u"x.types"},
        {"an offset at another type's record", tokens, with_int(types, 65, 69), u"x.types"},
        {"frequencies that miss the token count", tokens, with_int(types, 69 + 20, 7), u"x.types"},
        {"a last token beyond the tokens", tokens, with_int(types, 69 + 4, 3), u"x.types"},
        {"a token count beyond the file", with_int(tokens, 57, 0x10000000), types, u"x.tokens"},
        {"a negative token count", with_int(tokens, 57, -5), types, u"x.tokens"},
        {"the oldest settings layout", with_int(tokens, 109, 0), types, u"x.tokens"},
        {"no settings block", tokens.substr(0, 109), types, u"x.tokens"},
    };
    for (const Case& c : cases) {
        Write(u"x.tokens", c.tokens);
        Write(u"x.types", c.types);
        // Both ways of reading an existing index must find the damage.
        for (const TIndexFileOpeningMode mode : {ifom_read_only, ifom_read_and_add}) {
            auto h = Handler(mode);
            // Opened after the handler was made, so it measures the loading and not the handler's
            // own buffers.
            test_support::LargestAllocationScope largest;
            try {
                // Damage inside a matching pair throws, unlike a missing or mismatched file, which
                // gives a message and false.
                h->LoadedTheFiles();
                ADD_FAILURE() << c.what << ": opened";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message, u"Failed to read " + Path(c.at_fault)) << c.what;
            }
            // The limit is 1 MiB. 100,000,000 types would need 400 MB for their offsets alone, so
            // a count has to be checked against the file's size before memory is taken for it.
            EXPECT_LT(largest.Largest(), 1u << 20) << c.what;
            EXPECT_FALSE(h->Ok()) << c.what;
            std::int32_t n = 0;
            // After a failed load the handler refuses words with false and does not build on
            // half-read data.
            EXPECT_FALSE(h->HandleAWord(n, "sun", nullptr, 0, 3, 0, 1, 0, 1, 0, 0)) << c.what;
        }
        EXPECT_EQ(Read(u"x.tokens"), c.tokens) << c.what << ": left as it was";
    }
}

// ---------------------------------------------------------------------------
// Unicode

TEST_F(DevodoreIndexer, TheTokenTreeTurnsUnicodeOnceAndKeepsItsTypes) {
    {
        auto h = Handler(ifom_create);
        ASSERT_TRUE(h->LoadedTheFiles());
        // In code page 1252 the last letter is the single byte E9, so the conversion has something
        // to change.
        const std::string cafe = UnicodeToCodePage(1252, u"caf\u00E9");
        AddText(*h, {cafe, "tea"});
        h->ConvertTokenTreeToUnicode();
        EXPECT_TRUE(h->InUnicode());
        EXPECT_TRUE(partner_.main->IsTextFormatUnicode());
        // The second call must do nothing: the words are UTF-16 by now, and converting them again
        // would spoil them.
        h->ConvertTokenTreeToUnicode();
        partner_.stats->Add(new TKNBaseStatsEntry(TOne_text_stats_rec{}, partner_.stats.get(), false));
        // The first text had two words, so the running words go on from 2.
        h->SetRunningWordsAtFileStart(2);
        std::int32_t types = 0;
        // The word given as UTF-16 has to meet the type first stored in the code page and then
        // converted.
        ASSERT_TRUE(h->HandleAWord(types, u"caf\u00E9", nullptr, 0, 4, 0, 2, 0, 3, 0, 0));
        ASSERT_TRUE(h->HandleAWord(types, u"th\u00E9", nullptr, 0, -1, 0, 2, 6, 4, 0, 0));
        // The counter started at 0 and went up once: the first word was known already, and only
        // the second is new.
        EXPECT_EQ(types, 1);
        ASSERT_TRUE(h->ProcessAfterWordHandling(2, nullptr));
    }
    auto h = Handler(ifom_read_only);
    ASSERT_TRUE(h->LoadedTheFiles());
    EXPECT_TRUE(h->InUnicode());
    // Token 0 was added before the conversion and token 2 after it, and both are in one chain.
    EXPECT_EQ(Places(*h->ListOfAllContextsToAWord(u"caf\u00E9")), (std::vector<std::int32_t>{0, 2}));
    const PIndexTypeRec cafe = h->PointerFromWordType(0);
    ASSERT_NE(cafe, nullptr);
    EXPECT_EQ(cafe->n_texts, 2);
    // Number 2, after the first word and "tea": the conversion left the numbering alone.
    EXPECT_EQ(h->WordNumberFromWord(u"th\u00E9"), 2);
}

} // namespace
} // namespace kn
