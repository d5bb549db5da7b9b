// The zudedevance list: the numbers and cells the grid asks for, the list's
// saved section, and merging, stop words, limits and word rarity.
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/zudedevance_entry.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/LemmaStopMatchTypes.h"
#include "platform/rtl/classes.h"
#include "platform/ui/message_box.h"
#include "sharedbuf/sharedbuf_accessors.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kn {
namespace {

using test_support::LineRecord;
using test_support::NewTindralList;
using test_support::TTestTindralHolder;

// The tests build small lists over two source texts and check them through the grid's own calls,
// through a saved and reread stream, and through operations on the whole list. Rows are added
// first and then changed through the pointer AddLine returns. Settings live in the holder and are
// consulted when a cell is drawn, so a change there shows in the next Cell call without touching
// the rows.
class ZudedevanceListTest : public ::testing::Test {
protected:
    // Rows name their text by a number counted from 1: 1 is a text of 1000 words, 2 a text of
    // none. The percentage test needs both.
    ZudedevanceListTest() {
        holder.AddSourceFile(u"/corpus/one.txt", 1000);
        holder.AddSourceFile(u"/corpus/two.txt", 0);
    }

    // A row for the line with the hit at the midpoint, in the list's width.
    TZudedevanceEntry* AddLine(TZudedevanceList& list, const UnicodeString& line, std::int16_t midpoint,
                               std::int16_t hit_length) {
        // The line is stored in the width the list was made with, 8-bit or UTF-16, so one helper
        // serves the tests that run in both.
        auto* e =
            new TZudedevanceEntry(&list, LineRecord(line, midpoint, hit_length, list.IsTextFormatUnicode()));
        list.Add(e);
        return e;
    }

    // Rows are counted from 0 here, as in Entry and NumericalData, and the grid counts from 1,
    // hence the added 1.
    TGrid_data_rec Cell(TZudedevanceList& list, std::int32_t true_column, std::int32_t row) {
        std::int32_t grid_row = row + 1;
        return list.DrawgridDataRec(true_column, grid_row, grid_zudedevance);
    }

    test_support::TZudedevancerSettings shared;
    TTestTindralHolder holder;
};

// ---------------------------------------------------------------------------
// Numbers and cells

TEST_F(ZudedevanceListTest, NumbersOfTheStatisticsColumnsAndTheirAbsence) {
    auto list = NewTindralList(holder, true);
    TZudedevanceEntry* with = AddLine(*list, u"the cat sat", 4, 3);
    with->fData.ExtraTindralEntryDatNum = 2;
    with->fData.word_num = 17;
    // Element 1 of each array holds the figures for the sentence: column 5 shows its number, and
    // column 6 the word's position with out_of as the basis.
    TSearchStatsRec stats{};
    stats.number[1] = 8;   // the eighth sentence
    stats.position[1] = 4; // its fourth word, of twelve
    stats.out_of[1] = 12;
    with->fData.extras.Set(stats);
    with->fData.percent_of_file = 37.5f;
    AddLine(*list, u"a cat", 2, 3); // no text statistics

    struct Case {
        std::int32_t column;
        std::int32_t row;
        float value;
        TNumberDisplay display;
        std::int32_t basis;
    };
    // Column 0 is the row's own number, from 1. A row without text statistics gives -999999
    // instead of 0, so that absence is not taken for a count.
    const Case cases[] = {
        {0, 0, 1, gdd_as_integer, 0},           {0, 1, 2, gdd_as_integer, 0},
        {4, 0, 17, gdd_as_integer, 0},          {5, 0, 8, gdd_as_integer, 0},
        {6, 0, 4, gdd_as_integer, 12},          {15, 0, 37.5f, gdd_per_cent, 0},
        {5, 1, -999999.0f, gdd_as_integer, 0},  {6, 1, -999999.0f, gdd_as_integer, 0},
        {12, 1, -999999.0f, gdd_as_integer, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " row " << c.row);
        const TNumberDisplayAndSinglesRec n = list->NumericalData(c.column, c.row);
        EXPECT_FLOAT_EQ(n.computed_value, c.value);
        EXPECT_EQ(n.number_display, c.display);
        EXPECT_EQ(n.basis, c.basis);
        // The grid gets the same number through the row's cell.
        EXPECT_FLOAT_EQ(Cell(*list, c.column, c.row).n_and_disp.computed_value, c.value);
    }
    EXPECT_EQ(list->NumericalData(6, 0).basis_str, u"tokens");
    const TGrid_data_rec percent = Cell(*list, 15, 0);
    // The cell's text is rounded to two decimals, while raw_single keeps the number itself.
    EXPECT_EQ(percent.word_details[dgso_main], u"37.50");
    EXPECT_FLOAT_EQ(percent.raw_single, 37.5f);
}

TEST_F(ZudedevanceListTest, APositionInTheSentenceIsShownNormalisedInTheChosenUnit) {
    // The display unit is kept outside the list and the fixture, so its old value is saved here
    // and put back as soon as the number has been computed, before the results are checked.
    const std::uint8_t saved_display = GetDisplayWordsPerMillion();
    SetDisplayWordsPerMillion(gdd_per_cent);
    ASSERT_EQ(GetDisplayWordsPerMillion(), gdd_per_cent);
    auto list = NewTindralList(holder, true);
    TZudedevanceEntry* e = AddLine(*list, u"the cat sat", 4, 3);
    e->fData.ExtraTindralEntryDatNum = 2;
    TSearchStatsRec stats{};
    stats.position[1] = 4;
    stats.out_of[1] = 12;
    e->fData.extras.Set(stats);
    list->ShowNormalisedNumbers = true;
    const TNumberDisplayAndSinglesRec n = list->NumericalData(6, 0);
    SetDisplayWordsPerMillion(saved_display);
    EXPECT_EQ(n.number_display, gdd_per_cent);
    EXPECT_FLOAT_EQ(n.source_value, 4);
    EXPECT_EQ(n.basis, 12);
    // 4 of 12 words is 33.33 per cent. The source value stays 4, so the plain count is still
    // available beside the normalised one. The tolerance admits a result rounded to two decimals.
    EXPECT_NEAR(n.computed_value, 33.33, 0.005);
}

TEST_F(ZudedevanceListTest, TextCellsOfTheSetTagFileAndDateColumns) {
    auto list = NewTindralList(holder, true);
    TZudedevanceEntry* e = AddLine(*list, u"the cat sat", 4, 3);
    e->SetAWordAsString(0, 2, u"animals");
    // A second word in another column of the same row, written last, shows that the cell reads
    // column 2 and not simply the latest word.
    e->SetAWordAsString(0, 1, u"ignored");
    EditableTagList(e->fData).tagfile_tag_context = test_support::NewLineText(u"<noun>", true);
    EditableTagList(e->fData).tag_number_1_based = 6;
    // The date is a Julian day with a half-day fraction, and the cell must hand it over unrounded
    // as a number, marked by its data type.
    e->fData.textfile_date = 2451545.5;
    e->fData.filenum_1_based_original = 2;

    EXPECT_EQ(Cell(*list, 2, 0).word_details[dgso_main], u"animals");
    // The laid-out line ends in one blank.
    EXPECT_EQ(Cell(*list, 1, 0).tindral_full_length_text, u"the cat sat ");
    const TGrid_data_rec tag = Cell(*list, 3, 0);
    EXPECT_EQ(tag.word_details[dgso_main], u"<noun>");
    EXPECT_EQ(tag.tag_number1Based, 6);
    const TGrid_data_rec date = Cell(*list, 14, 0);
    EXPECT_EQ(date.data_type, ddt_julian_date);
    EXPECT_EQ(date.textual_date, 2451545.5);

    EXPECT_EQ(Cell(*list, 13, 0).word_details[dgso_main], u"two.txt");
    holder.settings.show_full_filename_path = 1;
    EXPECT_EQ(Cell(*list, 13, 0).word_details[dgso_main], u"/corpus/two.txt");
    // Blanking empties the file name even though the full path is still switched on, so it takes
    // precedence over that setting.
    holder.settings.blanking = 1;
    EXPECT_EQ(Cell(*list, 13, 0).word_details[dgso_main], u"");
}

// The cell shows the characters to save on disk centred on the hit, with
// blanks in front when the hit stands near the line's start.
TEST_F(ZudedevanceListTest, TheLineCellIsAWindowCentredOnTheHit) {
    holder.settings.characters_to_save_on_disk = 10;
    struct Case {
        UnicodeString line;
        std::int16_t midpoint;
        std::int16_t hit;
        UnicodeString cell;
    };
    const Case cases[] = {
        // The centre is the hit's first character, counted from 1, plus
        // half its length.
        {u"cat sat on the mat", 0, 3, u"   cat sat"},    // centre 2: three blanks, then seven characters
        {u"we all sat on the mat", 7, 3, u"all sat on"}, // centre 9: from character 4
        {u"on the mat we sat", 14, 3, u" we sat "},      // centre 16: from 11 to the laid-out line's end
    };
    auto list = NewTindralList(holder, true);
    for (const Case& c : cases) {
        AddLine(*list, c.line, c.midpoint, c.hit);
        const TGrid_data_rec cell = Cell(*list, 1, list->Count() - 1);
        // Half the window is 5. The first line gets 5 - 2 = 3 blanks, the second starts at
        // character 9 - 5 = 4, and the third at 16 - 5 = 11. The third has only eight characters
        // left from there, and the cell is not padded on the right.
        EXPECT_EQ(cell.word_details[dgso_main], c.cell) << c.midpoint;
        EXPECT_EQ(cell.zudedevance_midpoint, c.midpoint + 1);
        EXPECT_EQ(cell.zudedevance_hit_len, c.hit);
    }
}

TEST_F(ZudedevanceListTest, DetailsEndWithTheTypedSearchWords) {
    holder.sws->AddedSearchWords(u"cat");
    holder.sws->AddedSearchWords(u"dog");
    auto list = NewTindralList(holder, true);
    const auto details = list->DetailsOfCurrentSettings();
    ASSERT_GT(details->Count(), 0);
    // Only the end of the last entry is compared, so whatever stands before the search words on
    // that line may change freely.
    const UnicodeString last = details->Strings(details->Count() - 1);
    const UnicodeString ending = u"search-word: cat/dog";
    // The sizes are unsigned: without this check a shorter string would make the subtraction below
    // wrap round and substr throw.
    ASSERT_GE(last.size(), ending.size());
    EXPECT_EQ(last.substr(last.size() - ending.size()), ending);
}

// ---------------------------------------------------------------------------
// The saved section

std::unique_ptr<TZudedevanceList> SavedAndRead(TZudedevanceList& list, TTestTindralHolder& holder,
                                               bool& read_ok) {
    // Saves the list, rewinds and reads it into a new list of the same width. The result of
    // reading goes out through read_ok because ASSERT macros cannot be used in a function that
    // returns a value; the caller asserts it.
    TMemoryStream stream;
    EXPECT_TRUE(list.SaveToStream(stream));
    stream.SetPosition(0);
    auto read = NewTindralList(holder, list.IsTextFormatUnicode());
    read_ok = read->ReadFromStream(stream);
    // The section must be consumed to its last byte, or whatever follows it in a file would be
    // read from the wrong place.
    EXPECT_EQ(stream.Position(), stream.Size());
    return read;
}

TEST_F(ZudedevanceListTest, TheSectionEndsWithTheColourBlockAndReadsBackEqual) {
    auto list = NewTindralList(holder, true);
    AddLine(*list, u"the cat sat", 4, 3)->fData.percent_of_file = 12.5f;
    AddLine(*list, u"a dog ran", 2, 3)->fData.percent_of_file = 50;
    // Multiples of 7 taken modulo 256 do not repeat within 192 bytes, so a block that is shifted
    // or partly read cannot compare equal.
    for (std::size_t i = 0; i < list->fSpare_colours.size(); ++i)
        list->fSpare_colours[i] = static_cast<std::uint8_t>(i * 7);
    TMemoryStream stream;
    ASSERT_TRUE(list->SaveToStream(stream));
    EXPECT_GE(list->GetVersionNumber(), 25);
    const std::string bytes(static_cast<const char*>(stream.Memory()),
                            static_cast<std::size_t>(stream.Size()));
    // Guards the pointer arithmetic below, which steps back 192 bytes from the end.
    ASSERT_GT(bytes.size(), 192u);
    EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - 192, list->fSpare_colours.data(), 192), 0);

    stream.SetPosition(0);
    auto read = NewTindralList(holder, true);
    ASSERT_TRUE(read->ReadFromStream(stream));
    EXPECT_EQ(stream.Position(), stream.Size());
    EXPECT_EQ(read->fSpare_colours, list->fSpare_colours);
    ASSERT_EQ(read->Count(), 2);
    for (std::int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read->Entry(i)->LineAsString(), list->Entry(i)->LineAsString());
        EXPECT_FLOAT_EQ(read->Entry(i)->fData.percent_of_file, list->Entry(i)->fData.percent_of_file);
    }

    // A section cut inside its colour block reads false.
    TMemoryStream cut;
    // Dropping 100 bytes leaves 92 of the 192 colour bytes, so both rows are still whole and only
    // the block at the end is short.
    cut.WriteWhole(bytes.data(), static_cast<std::int64_t>(bytes.size() - 100));
    cut.SetPosition(0);
    EXPECT_FALSE(NewTindralList(holder, true)->ReadFromStream(cut));
}

TEST_F(ZudedevanceListTest, RowsReadWithoutPercentagesGetThemFromTheWordsOfTheirText) {
    struct Case {
        bool first_has_percent;
        float first;
        float second;
    };
    // Without percentages the first row gets 50 of 1000 words, that is 5, in place of its stored
    // 1. The second row's text has no words to divide by, and it gets 0.01.
    for (const Case c : {Case{false, 5.0f, 0.01f}, Case{true, 1.0f, 2.0f}}) {
        auto list = NewTindralList(holder, true);
        TZudedevanceEntry* a = AddLine(*list, u"the cat sat", 4, 3);
        a->fData.word_num = 50;
        a->fData.percent_of_file = 1;
        TZudedevanceEntry* b = AddLine(*list, u"a cat", 2, 3);
        b->fData.filenum_1_based_original = 2; // a text of no words
        b->fData.word_num = 8;
        b->fData.percent_of_file = 2;
        // The second row has no percentage flag in either case, so the first row's flag decides
        // for the whole list. When it is set, both stored values stay, and the second row's flag
        // is still 0 after reading.
        a->fData.has_percent = c.first_has_percent;
        b->fData.has_percent = 0;
        bool ok = false;
        auto read = SavedAndRead(*list, holder, ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(read->Count(), 2);
        EXPECT_FLOAT_EQ(read->Entry(0)->fData.percent_of_file, c.first);
        EXPECT_FLOAT_EQ(read->Entry(1)->fData.percent_of_file, c.second);
        EXPECT_EQ(read->Entry(1)->fData.has_percent, c.first_has_percent ? 0 : 1);
    }
}

TEST_F(ZudedevanceListTest, ARowOfAnUnknownTextMarksTheListAndTheOthersNumberTheirTexts) {
    TTindralFilenamelist& files = *holder.files;
    // Both texts get numbers that do not match their places, 70 and 71, so that a number changed
    // by reading can be told from one left alone.
    for (std::int32_t i = 0; i < files.Count(); ++i) {
        auto* e = static_cast<TTindralFilenameEntry*>(files.Get(i));
        TTindralFilenameEntryRecPlus rec = e->EntryRec();
        rec.zero_based_filename_num = 70 + i;
        e->SetEntryRec(rec);
    }
    auto list = NewTindralList(holder, true);
    AddLine(*list, u"the cat", 4, 3)->fData.filenum_1_based_original = 2;
    // The holder has two texts, so number 9 refers to none of them.
    AddLine(*list, u"a cat", 2, 3)->fData.filenum_1_based_original = 9;
    bool ok = false;
    auto read = SavedAndRead(*list, holder, ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(read->Dud_TDR_Filenames_found);
    // The mark is made while reading; saving such a row does not mark the list it came from.
    EXPECT_FALSE(list->Dud_TDR_Filenames_found);
    // The second text, which a row refers to, takes its place in the list as its number, counted
    // from 0. The first text is used by no row that was read and keeps its 70.
    EXPECT_EQ(files.GetEntryRec(1, false).zero_based_filename_num, 1);
    EXPECT_EQ(files.GetEntryRec(0, false).zero_based_filename_num, 70);
}

// A row that writes itself in the oldest layout, so that a list of such rows
// can be made as the oldest program saved it.
class TOldestLayoutEntry : public TZudedevanceEntry {
public:
    using TZudedevanceEntry::TZudedevanceEntry;
    // Writes a head of 104 bytes, the line preceded by its length, and then zero-filled fields for
    // the rest. The head starts zeroed and its fields are copied in at fixed offsets: hit length
    // at 0, file number at 16, midpoint at 28. The chained conditions stop at the first failed
    // write and make the result false.
    bool SaveToStream(TStream& stream) override {
        std::string head(104, '\0');
        const std::int32_t hit = 3;
        std::memcpy(head.data(), &hit, 4);
        std::memcpy(head.data() + 16, &fData.filenum_1_based_original, 4);
        head[25] = 1;
        std::memcpy(head.data() + 28, &fData.midpoint, 2);
        // The text and the hit length of 3 are fixed here and not taken from the row, so a row of
        // this class must be built with the same line. The characters are 8-bit, so the list must
        // be too.
        const std::string line = "the cat";
        const std::int32_t n = static_cast<std::int32_t>(line.size()), zero = 0;
        bool ok = stream.WriteWhole(head.data(), 104) && stream.WriteWhole(n) &&
                  stream.WriteWhole(line.data(), n) && stream.WriteWhole(zero);
        const std::string context(60, '\0');
        ok = ok && stream.WriteWhole(context.data(), 60);
        return ok && stream.WriteWhole(zero) && stream.WriteWhole(zero) && stream.WriteWhole(zero);
    }
};

TEST_F(ZudedevanceListTest, AListReadInTheOldestLayoutReadsNoColourBlock) {
    auto old = NewTindralList(holder, false);
    old->Add(new TOldestLayoutEntry(old.get(), LineRecord(u"the cat", 4, 3, false)));
    old->SetVersionNumber(20);
    TMemoryStream stream;
    // The list frame alone, as the oldest program wrote it, then bytes of
    // whatever follows in the file.
    ASSERT_TRUE(old->TKNEldestSister::SaveToStream(stream));
    // Taken before the extra bytes are appended. The position after reading is compared with it,
    // which shows that not one of them was consumed.
    const std::int64_t frame = stream.Size();
    // The filler is not zero and is exactly as long as a colour block, so a reader that took it
    // for one would leave it visible in fSpare_colours.
    const std::string after(192, '\x5A');
    stream.WriteWhole(after.data(), 192);
    stream.SetPosition(0);

    MessageBoxTestMode dialogs;
    // The answers are queued before the read starts, so that its message boxes find them waiting.
    dialogs.QueueAnswers({mrOk, mrNo, mrOk});
    auto read = NewTindralList(holder, false);
    ASSERT_TRUE(read->ReadFromStream(stream));
    EXPECT_EQ(stream.Position(), frame);
    EXPECT_TRUE(read->fOldestLayoutRead);
    const std::array<std::uint8_t, 192> zero{};
    EXPECT_EQ(read->fSpare_colours, zero);
    ASSERT_EQ(read->Count(), 1);
    EXPECT_EQ(read->Entry(0)->LineAsString(), u"the cat");
}

// ---------------------------------------------------------------------------
// Operations

TEST_F(ZudedevanceListTest, MergedRowsKeepTheirNumbersApartUntilRenumbered) {
    auto list = NewTindralList(holder, true);
    AddLine(*list, u"the cat", 4, 3);
    auto other = NewTindralList(holder, true);
    TZudedevanceEntry* a = AddLine(*other, u"a cat", 2, 3);
    a->fData.sw_number = 1;
    TZudedevanceEntry* b = AddLine(*other, u"cats", 0, 4);
    b->fData.filenum_1_based_original = 2;
    ASSERT_TRUE(list->MergeWith(*other));
    EXPECT_TRUE(list->ListModified.Contains(mod_edited));
    ASSERT_EQ(list->Count(), 3);
    // File and search-word numbers of the incoming rows are raised by 536870911, so text 1 of the
    // other list cannot be confused with text 1 of this one. A search-word number of 0 is raised
    // as well, as the third row shows. The row that was here before keeps its numbers.
    const std::int32_t expected[][2] = {{1, 0}, {1 + 536870911, 1 + 536870911}, {2 + 536870911, 536870911}};
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list->Entry(i)->fData.filenum_1_based_original, expected[i][0]) << i;
        EXPECT_EQ(list->Entry(i)->fData.sw_number, expected[i][1]) << i;
    }
    // The widest hit takes in the merged rows: "cats" has 4 characters, while the list had only
    // "cat" before.
    EXPECT_EQ(list->FattestHit(), 4);
}

TEST_F(ZudedevanceListTest, TheEntriesLimitGrowsWithTheSearchesPlanned) {
    auto list = NewTindralList(holder, true);
    list->fsearch_words_to_seek = 3;
    for (std::int32_t rows = 0; rows < 7; ++rows) {
        // The limit is the given 2 times the 3 searches planned, so it is reached with the sixth
        // row. The check comes before the row is added, so it sees 0 to 6 rows and turns true at 6
        // and not at 5.
        EXPECT_EQ(list->EntriesLimitReached(2), rows >= 6) << rows;
        AddLine(*list, u"the cat", 4, 3);
    }
}

TEST_F(ZudedevanceListTest, AStopWordMarksTheRowsWhoseHitItIsAndKeepsThem) {
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide);
        auto list = NewTindralList(holder, wide);
        AddLine(*list, u"the cat sat", 4, 3);
        AddLine(*list, u"a CAT ran", 2, 3);
        AddLine(*list, u"the cats", 4, 4);
        AddLine(*list, u"my dog", 3, 3);
        // The stop record holds only a bare pointer to the word, so both strings are named
        // variables that live until HandleStop has returned.
        const std::u16string wide_word = u"cat";
        const std::string narrow_word = "cat";
        TMatchEntryRec stop;
        // The pointer carries no type, so the characters behind it must have the width passed to
        // HandleStop, which is also the width of the list.
        stop.searchp = wide ? static_cast<const void*>(wide_word.c_str()) : narrow_word.c_str();
        list->HandleStop(stop, cs_anyhow, wide, false, 1, 1);
        EXPECT_EQ(list->Count(), 4);
        EXPECT_EQ(list->stoplist_tokens, 2);
        // "CAT" matches because case is ignored. "cats" does not, since the whole hit is compared
        // and not its beginning.
        const bool deleted[] = {true, true, false, false};
        for (std::int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(list->Get(i)->IsDeleted(), deleted[i]) << i;
    }
}

TEST_F(ZudedevanceListTest, WordRarityIsUnknownOnceARowHasNoContextWordList) {
    auto list = NewTindralList(holder, true);
    AddLine(*list, u"the cat", 4, 3);
    bool ok = false;
    auto read = SavedAndRead(*list, holder, ok);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(list->AnyUnknownAverageWordFrequency());
    EXPECT_FALSE(read->AnyUnknownAverageWordFrequency());
    // This record has nothing but its line, unlike those from LineRecord, so the row brings no
    // context word list. One such row is enough to make the answer true for the whole list.
    TTindralEntryRec bare;
    bare.conc_line = test_support::NewLineText(u"a cat", true);
    read->Add(new TZudedevanceEntry(read.get(), bare));
    EXPECT_TRUE(read->AnyUnknownAverageWordFrequency());
}

TEST_F(ZudedevanceListTest, FindingAWordInTheLinesAndAWholeLine) {
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide);
        auto list = NewTindralList(holder, wide);
        AddLine(*list, u"the cat sat", 4, 3);
        AddLine(*list, u"a dog ran", 2, 3);
        AddLine(*list, u"the dog sat", 4, 3);
        // The last argument is the row to start from, and that row is searched too: starting at 2
        // finds row 2. Rows count from 0, and -1 means not found.
        EXPECT_EQ(list->Find_PosWordStr(u"dog", cs_anyhow, false, false, false, 0), 1);
        EXPECT_EQ(list->Find_PosWordStr(u"DOG", cs_anyhow, false, false, false, 2), 2);
        EXPECT_EQ(list->Find_PosWordStr(u"DOG", cs_sensitive, false, false, false, 0), -1);
        EXPECT_EQ(list->Find_PosWordStr(u"the", cs_anyhow, true, false, false, 1), 2);
        // The entire line has to match: "a dog" is how row 1 begins, and still gives -1.
        EXPECT_EQ(list->Find_WordStr(u"a dog ran", cs_sensitive), 1);
        EXPECT_EQ(list->Find_WordStr(u"a dog", cs_sensitive), -1);
    }
}

} // namespace
} // namespace kn

namespace kn {
namespace {

// Both calls work on the whole list without a cell being drawn first. The words are written to
// column 2 of each row, the one the grid shows as the set.
TEST_F(ZudedevanceListTest, TheHitsBecomeTheRowsCategoriesAndTagColoursReachEveryRow) {
    auto list = NewTindralList(holder, true);
    AddLine(*list, u"the cat sat", 4, 3);
    TZudedevanceEntry* dog = AddLine(*list, u"a dog ran", 2, 3);
    dog->fData.lists.SetTags(new TTagPositionsList);
    // The tag carries number 1 and colours of 0, so it must pick up the colours of saved[0]. The
    // first row is given no tag of its own.
    dog->fData.lists.Tags()->Add(TTagPositionRec{2, 0, {0, 0}, 1, {0, 0}});
    list->CopySearchWordHitsToSetColumn();
    EXPECT_EQ(list->Entry(0)->GetAWordAsString(0, 2), u"cat");
    EXPECT_EQ(list->Entry(1)->GetAWordAsString(1, 2), u"dog");

    std::vector<TStoredTagRec> saved(1);
    saved[0].foreground_colour = 5;
    saved[0].background_colour = 6;
    // Cleared first, so that finding it set afterwards proves that ChangeTagColours told the
    // holder.
    holder.ColoursHaveChanged = false;
    list->ChangeTagColours(saved);
    EXPECT_TRUE(holder.ColoursHaveChanged);
    EXPECT_EQ(dog->fData.lists.Tags()->Item(0).tag_colours, (TForeBackColoursArray{5, 6}));
}

} // namespace
} // namespace kn

namespace kn {
namespace {

// The markers are put into the cell after the window has been cut, so they do not use up its 12
// characters: with both markers the cell is 18 long.
TEST_F(ZudedevanceListTest, ExportsWithCustomStringsMarkTheContextWordAndTheHit) {
    SetConc_Context_W_TXT_Marker(u"[C]");
    SetConc_SW_TXT_Marker(u"[S]");
    holder.settings.characters_to_save_on_disk = 12;
    struct Case {
        std::int16_t context_word_start; // from the midpoint; 0 for no context word
        UnicodeString cell;
    };
    // Starts are counted from the midpoint 4, so -4 is "the" at 0 and 4 is "sat" at 8. In the
    // first case the three characters of "[C]" go in ahead of the hit, and "[S]" has to move by as
    // many to stay in front of "cat".
    const Case cases[] = {
        {-4, u"[C]the [S]cat sat"}, // left of the hit: the hit's marker moves right
        {4, u"the [S]cat [C]sat"},
        {0, u"the [S]cat sat"},
    };
    auto list = NewTindralList(holder, true);
    list->include_custom_strings_saving = true;
    for (const Case& c : cases) {
        TZudedevanceEntry* e = AddLine(*list, u"the cat sat", 4, 3);
        // Each row gets a context word list, which stays empty in the third case, so an empty list
        // must give the hit's marker alone.
        e->fData.lists.SetOtherWords(new TSortInfoRecList);
        if (c.context_word_start != 0)
            e->fData.lists.OtherWords()->Add(TSortInfoRec{c.context_word_start, 3, 0, 0});
        // Centre 6, window of 12 from character 0, that is from the first;
        // the laid-out line ends in one blank.
        EXPECT_EQ(Cell(*list, 1, list->Count() - 1).word_details[dgso_main], c.cell + u" ")
            << c.context_word_start;
    }
}

} // namespace
} // namespace kn
