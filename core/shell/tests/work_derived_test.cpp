// Result lists over a small word list: the saved list frame, and the tool's
// lemma, stop and match lists applied through the lemmatiser.
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/work_derived.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/work_KN_base_edits.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/classes.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/win/collation.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kn {
namespace {

// Builds small lists of words in memory and drives the list classes through saving, reading,
// sorting, joining, matching and searching, then checks the rows and flags that result. TWordsList
// plugs its own comparisons into the base class's hooks, so base sorting and position finding work
// on the words that TWordRow holds. The frame tests save a list to a memory stream, alter or cut
// the bytes, and read them into a fresh list. The lemma, stop and match tests load a list file for
// the current tool first and then run the check. Several tests change process-wide state, such as
// the panic state, the current tool, the progress display or the shared character setting, so the
// order of setting and restoring matters.
constexpr std::int32_t kLemmaKind = 0;
constexpr std::int32_t kMatchKind = 1;
constexpr std::int32_t kStopKind = 2;
constexpr std::uint8_t kAnyCase = 0;
constexpr std::int32_t kTagDeleteNonMatches = 157;
constexpr std::int32_t kTagMatchNow = 0;

class TWordsList;

// A row of one UTF-16 word and its frequency, stored as a length, the
// units and the frequency.
class TWordRow : public TKNBaseListObject {
public:
    TWordRow(TKNBaseDataClass* list, std::u16string w, std::int32_t f)
        : TKNBaseListObject(list, nullptr), word(std::move(w)), freq(f) {}

    void SetAWordAsString(std::int32_t, std::int32_t, const UnicodeString& text) override { word = text; }
    // The pointer goes into this row's own string, so it holds until the word is changed or the
    // row is deleted. SetBase keeps such a pointer between calls.
    const void* MainWordAsPointer() override { return word.c_str(); }
    UnicodeString GetAWordAsString(std::int32_t, std::int32_t column) override {
        // Columns other than 1 give "f" and the last digit of the frequency, so 3 gives "f3" and
        // 13 would give "f3" as well. The breakdown tests pick rows by this text and therefore
        // keep to one-digit frequencies.
        return column == 1 ? word : UnicodeString(u"f") + char16_t(u'0' + freq % 10);
    }
    std::int32_t MainWordFrequency() override { return freq; }
    bool SaveToStream(TStream& stream) override;
    bool ReadFromStream(TStream& stream) override {
        std::int32_t length = 0;
        // The length is checked before it sizes the string, so a damaged count cannot cause a huge
        // allocation. SaveToStream writes any length, so test words have to stay within 100 units
        // to be read back.
        if (stream.Read(&length, 4) != 4 || length < 0 || length > 100)
            return false;
        word.assign(static_cast<std::size_t>(length), u'\0');
        // Two bytes are read per unit, and a short read of either part returns false. The word may
        // have been partly overwritten by then, so a row that failed must not be used.
        return stream.Read(word.data(), 2 * length) == 2 * length && stream.Read(&freq, 4) == 4;
    }

    std::u16string word;
    std::int32_t freq;
};

class TWordsList : public TKNEldestSister {
public:
    // Both hooks are bound to this very object, so they call into it for as long as the base class
    // holds them. Without them the base would have no comparison that knows TWordRow.
    explicit TWordsList(TKorvaneList type = lt_word_list)
        : TKNEldestSister(nullptr, grid_zudedevance, type, 0) {
        SetUnicode(true);
        CompareWordsFunct = TKNBaseListSortCompare::Of<&TWordsList::CompareWord>(this);
        FindWordPosFunct[1] = TFindWordPosFunct::Of<&TWordsList::ComparePos>(this);
    }
    // Clearing here runs while this class's overrides are still in force. Once this destructor has
    // finished, virtual calls would reach the base versions, and Remove below is what deletes a
    // row.
    ~TWordsList() override { Clear(); }

    void Remove(std::int32_t index) override {
        // The row is fetched before the base call, because afterwards the index means a different
        // row or none. An index out of range gives null, which delete accepts, and the base still
        // gets the call.
        TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
        TKNBaseDataClass::Remove(index);
        delete row;
    }
    void EnsureAlphabeticalAscendingSort() override {
        ++alphabetical_sorts;
        Set1Sort(main_sort, 1);
        SetSortAlphabetical(main_sort, true);
        SetSortAscending(main_sort, true);
    }
    T3Boolean Set1Sort(TSortLevel level, std::int32_t column) override {
        // The base sets the level up first and its comparison is replaced afterwards. In the other
        // order the base call could undo the replacement. As a result the level compares by word
        // whichever column is asked for.
        const T3Boolean r = TKNBaseDataClass::Set1Sort(level, column);
        KNSortComparisons.mainsorts[level] = TKNBaseListSortCompare::Of<&TWordsList::CompareWord>(this);
        return r;
    }
    void SetBase(TKNBaseListObject* row, TSortLevel) override {
        // Stores the word that CompareWord measures other rows against, so it has to be set before
        // a comparison runs. The level is ignored because one base word serves them all.
        base_compare_pointer = row->MainWordAsPointer();
    }
    void SetSortSettingsToDefault(bool clearing) override {
        TKNEldestSister::SetSortSettingsToDefault(clearing);
        // Counting the calls lets a test tell whether a read fell back on defaults. The column is
        // written after the base call so that the base's own default does not replace it.
        ++defaults_set;
        KNSortSettings.sort_ints[0] = kDefaultSortColumn;
    }
    TKNBaseListObject* CreateEntry() override { return new TWordRow(this, u"", 0); }

    std::int32_t CompareWord(void* row) {
        // The untyped pointer is cast without a check, so a list of this class may hold TWordRow
        // rows and no others.
        return CompareLCIDPchar(
            0x0409, static_cast<const char16_t*>(static_cast<TWordRow*>(row)->MainWordAsPointer()),
            static_cast<const char16_t*>(base_compare_pointer));
    }
    std::int32_t ComparePos(TKNBaseListObject* row, bool at_start, bool at_end, bool is_number) {
        return DoAComparePosOfWord(row->MainWordAsPointer(), at_start, at_end, is_number);
    }

    // The list owns the new row from here on, and Remove deletes it.
    void AddWord(const std::u16string& w, std::int32_t f = 1) { Add(new TWordRow(this, w, f)); }
    std::u16string Word(std::int32_t n) const { return static_cast<TWordRow*>(Get(n))->word; }
    std::vector<std::u16string> Words() const {
        std::vector<std::u16string> r;
        for (std::int32_t n = 0; n < Count(); ++n)
            r.push_back(Word(n));
        return r;
    }
    // Gives the first row with exactly this word, or -1 when there is none. Tests look rows up
    // this way after a check that may have sorted or inserted rows, since the earlier row numbers
    // no longer hold.
    std::int32_t RowOf(const std::u16string& w) const {
        for (std::int32_t n = 0; n < Count(); ++n)
            if (Word(n) == w)
                return n;
        return -1;
    }

    // Differs from the column 3 that the version test stores, so the outcome shows which of the
    // two was used.
    static constexpr std::int32_t kDefaultSortColumn = 2;
    int alphabetical_sorts = 0;
    int defaults_set = 0;
    // Where each row began in the last save.
    std::vector<std::int64_t> row_starts;
};

bool TWordRow::SaveToStream(TStream& stream) {
    // The position is noted before the first byte goes out. Starts are appended and not cleared,
    // so a test that works with these offsets saves its list once.
    if (auto* list = dynamic_cast<TWordsList*>(Parent))
        list->row_starts.push_back(stream.Position());
    const auto length = static_cast<std::int32_t>(word.size());
    // The length counts UTF-16 units while the stream counts bytes, hence the doubling. The word
    // "BB" takes 4 + 4 + 4 = 12 bytes.
    return stream.Write(&length, 4) == 4 && stream.Write(word.data(), 2 * length) == 2 * length &&
           stream.Write(&freq, 4) == 4;
}

std::unique_ptr<TWordsList> ListOf(const std::vector<std::u16string>& words,
                                   TKorvaneList type = lt_word_list) {
    auto list = CreateKNList<TWordsList>(type);
    for (const auto& w : words)
        list->AddWord(w);
    return list;
}

std::unique_ptr<TWordsList> ReadBack(TMemoryStream& stream, TKorvaneList type = lt_word_list) {
    auto list = CreateKNList<TWordsList>(type);
    // Saving leaves the position at the end of the stream, so it has to be rewound before reading.
    // The result of the read is dropped here; callers judge by the rows, and tests of failure call
    // ReadFromStream themselves.
    stream.SetPosition(0);
    list->ReadFromStream(stream);
    return list;
}

// The sort settings lie just before the Unicode and spare bytes that open
// the rows.
std::int64_t SortSettingsAt(const TWordsList& saved) {
    // Counts back from the first row: with a row start of 300 and settings of 120 bytes, the
    // settings begin at 300 - 2 - 120 = 178. The list must have been saved with at least one row,
    // since front() on an empty vector is undefined.
    return saved.row_starts.front() - 2 - static_cast<std::int64_t>(sizeof(TSortSettings));
}

std::uint8_t* Bytes(TMemoryStream& stream) {
    // Points into the stream's own buffer, so take it again after anything that could make the
    // stream grow.
    return static_cast<std::uint8_t*>(stream.Memory());
}

// ---------------------------------------------------------------------------
// The list frame

TEST(ListFrame, RowsNotForSavingAreLeftOutWhetherOrNotTheirCountIsStored) {
    for (bool counted : {true, false}) {
        SCOPED_TRACE(counted);
        auto list = ListOf({u"A", u"B", u"C", u"D", u"E"});
        TKNListEdits edits(*list);
        edits.SetNotForSaving(1, true);
        edits.SetNotForSaving(3, true);
        // With the count stored, the block holds 5 entries and 2 unsaved; with 0 stored, it holds
        // 3 entries and 0 unsaved. Both differences are 3, the number of rows really written, and
        // that difference is what a reader must rely on.
        list->StoredListInfo().SetNotForSAvingEntries(counted ? 2 : 0);
        TMemoryStream stream;
        ASSERT_TRUE(list->SaveToStream(stream));
        EXPECT_EQ(list->row_starts.size(), 3u);
        const TStoredListInfoHolder& info = list->StoredListInfo();
        EXPECT_EQ(info.GetEntries(), counted ? 5 : 3);
        EXPECT_EQ(info.GetEntries() - info.GetNotForSAvingEntries(), 3);

        TMemoryStream copy;
        copy.Write(stream.Memory(), stream.Size());
        auto read = ReadBack(copy);
        EXPECT_EQ(read->StoredListInfo().GetEntries() - read->StoredListInfo().GetNotForSAvingEntries(), 3);
        EXPECT_EQ(read->Words(), (std::vector<std::u16string>{u"A", u"C", u"E"}));
        // Reading must use up exactly what saving wrote. A position short of the end would mean
        // that the two sides disagree about the layout even though the words came out right.
        EXPECT_EQ(copy.Position(), copy.Size()) << "nothing left unread";
    }
}

TEST(ListFrame, RowsPrivateDataAndJoinedRowsRoundTrip) {
    // The words are already in alphabetical order, so a sort during reading would leave the row
    // numbers used below unchanged.
    auto list = ListOf({u"RAN", u"RUN", u"WALK"});
    list->Get(0)->SetNotForSaving(false);
    TKNListEdits edits(*list);
    // Puts row 0, RAN, under row 1, RUN. RAN stays a row of its own, marked as joined elsewhere,
    // and also appears in the join list of RUN, so both sides of the link have to survive the
    // round trip.
    ASSERT_TRUE(edits.Join(1, 0, false));
    edits.SetMatched(2, true);
    TMemoryStream stream;
    ASSERT_TRUE(list->SaveToStream(stream));
    list->ListModified.Include(mod_sorting);

    auto read = ReadBack(stream);
    ASSERT_EQ(read->Words(), (std::vector<std::u16string>{u"RAN", u"RUN", u"WALK"}));
    EXPECT_TRUE(read->Get(0)->JoinedElsewhere());
    ASSERT_EQ(read->Get(1)->JoinCount(), 1);
    EXPECT_EQ(static_cast<TWordRow*>(read->Get(1)->OwnJoinlist()->Items(0))->word, u"RAN");
    EXPECT_TRUE(read->Get(2)->IsMatched());
    EXPECT_TRUE(read->ListModified.Empty());
}

TEST(ListFrame, VersionZeroSortSettingsGiveTheListsDefaults) {
    struct Case {
        std::int32_t stored_version;
        int defaults_set;
        std::int32_t sort_column;
    };
    // Version 0 must bring one call for defaults and column 2, although column 3 was stored.
    // Version 1 must keep the stored 3 and make no such call.
    for (const Case c : {Case{0, 1, TWordsList::kDefaultSortColumn}, Case{1, 0, 3}}) {
        SCOPED_TRACE(c.stored_version);
        auto list = ListOf({u"A", u"B"});
        list->KNSortSettings.sort_ints[0] = 3;
        TMemoryStream stream;
        ASSERT_TRUE(list->SaveToStream(stream));
        const std::int32_t version = c.stored_version;
        // Changes the version inside the saved bytes, leaving the rest of the stream as it was. It
        // is copied with memcpy because the offset need not be aligned for a 32-bit write.
        std::memcpy(Bytes(stream) + SortSettingsAt(*list) + offsetof(TSortSettings, Version_Num), &version,
                    4);

        auto read = CreateKNList<TWordsList>();
        // Only the rise during the read is compared, so calls made while the list was being
        // created do not count.
        const int defaults_before = read->defaults_set;
        stream.SetPosition(0);
        ASSERT_TRUE(read->ReadFromStream(stream));
        EXPECT_EQ(read->defaults_set - defaults_before, c.defaults_set);
        // Copied out first: the stored settings are packed, and a reference
        // into them would be misaligned.
        const std::int32_t first_sort_column = read->KNSortSettings.sort_ints[0];
        EXPECT_EQ(first_sort_column, c.sort_column);
    }
}

TEST(ListFrame, AListNotKnowingItsAlphabeticalStateIsResortedUnlessStatisticsOrDatabase) {
    struct Case {
        TKorvaneList type;
        bool knows;
        std::vector<std::u16string> words;
    };
    // Deliberately out of order, so that a list which was sorted on reading can be told from one
    // left as stored.
    const std::vector<std::u16string> stored = {u"PEAR", u"APPLE", u"FIG"};
    const std::vector<std::u16string> sorted = {u"APPLE", u"FIG", u"PEAR"};
    for (const Case& c :
         {Case{lt_word_list, false, sorted}, Case{lt_word_list, true, stored},
          Case{lt_statistics_list, false, stored}, Case{lt_KW_database_list, false, stored}}) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " knows " << c.knows);
        auto list = ListOf(stored, c.type);
        TMemoryStream stream;
        ASSERT_TRUE(list->SaveToStream(stream));
        // Overwrites the single stored byte of the flag, so the reader meets the chosen state
        // whatever the saving list knew about its order.
        Bytes(stream)[SortSettingsAt(*list) + offsetof(TSortSettings, knows_whether_alph_ascending)] =
            c.knows;
        auto read = ReadBack(stream, c.type);
        EXPECT_EQ(read->Words(), c.words);
    }
}

// Row 3 holds CCC and takes 4 + 6 + 4 = 14 bytes. The first cut leaves 6 bytes, which is the
// length and one unit, so the row's own reading fails. The second leaves all 14, so the row reads
// well and the list has to notice that the data following it is gone. In both cases the third row
// must not remain in the list.
TEST(ListFrame, AStreamCutInsideRowThreeReadsFalseWithTwoRows) {
    auto list = ListOf({u"A", u"BB", u"CCC", u"DDDD", u"EEEEE"});
    TMemoryStream stream;
    ASSERT_TRUE(list->SaveToStream(stream));
    ASSERT_EQ(list->row_starts.size(), 5u);
    // Inside the word of row 3, and just after its frequency before its flags.
    for (std::int64_t cut : {list->row_starts[2] + 6, list->row_starts[2] + 4 + 6 + 4}) {
        SCOPED_TRACE(cut);
        TMemoryStream shortened;
        shortened.Write(stream.Memory(), cut);
        auto read = CreateKNList<TWordsList>();
        shortened.SetPosition(0);
        EXPECT_FALSE(read->ReadFromStream(shortened));
        EXPECT_EQ(read->Words(), (std::vector<std::u16string>{u"A", u"BB"}));
    }
}

// The stored-list block holds its row count and its count of rows left
// unsaved as two numbers from the file; a pair whose difference is no row
// count must not read as a list (nor overflow while taken apart).
TEST(ListFrame, StoredCountsThatGiveNoRowCountReadFalse) {
    struct Case {
        std::int32_t entries;
        std::int32_t unsaved;
    };
    auto list = ListOf({u"A", u"B", u"C", u"D", u"E"});
    TKNListEdits edits(*list);
    edits.SetNotForSaving(1, true);
    edits.SetNotForSaving(3, true);
    list->StoredListInfo().SetNotForSAvingEntries(2);
    TMemoryStream stream;
    ASSERT_TRUE(list->SaveToStream(stream));
    // The block's head: version, unsaved count 2, four flag bytes, entries 5.
    const std::uint8_t* bytes = Bytes(stream);
    std::int64_t at = -1;
    // Looks for the pair 2 and 5 at the distance the block gives them, since the block's offset is
    // not known here. The search starts at 4 because the version comes before the unsaved count,
    // and the bound of 12 keeps both reads inside the stream. The first hit ends it.
    for (std::int64_t i = 4; i + 12 <= stream.Size() && at < 0; ++i) {
        std::int32_t unsaved = 0;
        std::int32_t entries = 0;
        std::memcpy(&unsaved, bytes + i, 4);
        std::memcpy(&entries, bytes + i + 8, 4);
        if (unsaved == 2 && entries == 5)
            at = i;
    }
    // Without a hit the offset would still be -1, and the writes below would land in front of the
    // buffer.
    ASSERT_GE(at, 0);
    // The pairs fail in different ways: 1 - 2 is negative, and the two with the limits of the type
    // overflow when subtracted. For -5 and -5 the difference is 0, and for 3 and -1 it is 4, so
    // both look plausible; there the negative counts themselves have to be refused.
    for (const Case c : {Case{1, 2}, Case{-5, -5}, Case{INT32_MIN, 1}, Case{INT32_MAX, -2}, Case{3, -1}}) {
        SCOPED_TRACE(testing::Message() << c.entries << " - " << c.unsaved);
        TMemoryStream copy;
        copy.Write(stream.Memory(), stream.Size());
        std::memcpy(Bytes(copy) + at, &c.unsaved, 4);
        std::memcpy(Bytes(copy) + at + 8, &c.entries, 4);
        auto read = CreateKNList<TWordsList>();
        copy.SetPosition(0);
        EXPECT_FALSE(read->ReadFromStream(copy));
        // The counts have to be judged before any row is created, since the list must still be
        // empty.
        EXPECT_EQ(read->Count(), 0);
    }
}

TEST(ListFrame, OnlyAStopRequestEndsReadingWithFalse) {
    struct Case {
        Tpanic_mode state;
        bool result;
        std::int32_t rows;
    };
    auto list = ListOf({u"A", u"B"});
    TMemoryStream stream;
    ASSERT_TRUE(list->SaveToStream(stream));
    // The two stop states end the read with false and no rows. A stop at the end of the file lets
    // this read finish just as no panic does, with both rows and true.
    for (const Case c : {Case{panic_stop_asap, false, 0}, Case{panic_stop, false, 0},
                         Case{panic_stop_at_EOF, true, 2}, Case{panic_no_panic, true, 2}}) {
        SCOPED_TRACE(int(c.state));
        auto read = CreateKNList<TWordsList>();
        // A change is marked beforehand to show that reading clears the marks even when it is
        // stopped at once.
        read->ListModified.Include(mod_sorting);
        stream.SetPosition(0);
        const Tpanic_mode saved = global_panic_state;
        global_panic_state = c.state;
        const bool result = read->ReadFromStream(stream);
        // Put back before the expectations, so that a failing one cannot leave the stop request in
        // force for later tests.
        global_panic_state = saved;
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(read->Count(), c.rows);
        EXPECT_TRUE(read->ListModified.Empty());
    }
}

TEST(ListFrame, AYoungerSisterTakesItsMainListsFormat) {
    // Declared before the sister that points to it, so it is destroyed after her.
    TWordsList main_list;
    TKNYoungerSister younger(nullptr, &main_list, grid_zudedevance, lt_word_list, 0);
    EXPECT_TRUE(younger.HasElderSister());
    EXPECT_EQ(younger.TextFormat(), fc_UTF16);
    // The format changes after the sister was made, and she must report the new one. This shows
    // that she asks her main list at the time of the call and keeps no copy. With no main list
    // there is nobody to ask, and TextFormat throws.
    main_list.SetUnicode(false);
    EXPECT_EQ(younger.TextFormat(), fc_ANSI);
    TKNYoungerSister orphan(nullptr, nullptr, grid_zudedevance, lt_word_list, 0);
    EXPECT_FALSE(orphan.HasElderSister());
    EXPECT_THROW(orphan.TextFormat(), std::logic_error);
}

TEST(ListFrame, ReadingALongListMovesTheToolsProgressToTheController) {
    struct Case {
        std::int32_t rows_below_threshold;
        bool hidden;
        bool has_centre;
        bool moves;
    };
    // Taken from the program's own table, so the test follows if the threshold for this type is
    // changed.
    const std::int32_t threshold = progress_show_in_Shell_thresholds[lt_keyword_list];
    auto list = CreateKNList<TWordsList>(lt_keyword_list);
    // The letter repeats after 26 rows, so a long list holds duplicates. Only the number of rows
    // matters here.
    for (std::int32_t n = 0; n < threshold; ++n)
        list->AddWord(u"W" + std::u16string(1, char16_t(u'A' + n % 26)));
    TMemoryStream at_threshold;
    ASSERT_TRUE(list->SaveToStream(at_threshold));
    // One row fewer gives a second stream just under the threshold. Together the two streams pin
    // the limit: a list of exactly the threshold moves the display, and one row less does not.
    list->Remove(0);
    TMemoryStream below;
    ASSERT_TRUE(list->SaveToStream(below));

    StartKvaneMinimalProgress();
    TProgressClass* display = Global_ProgressClass();
    ASSERT_NE(display, nullptr);
    // The first case meets the three conditions: enough rows, a visible display and a handler for
    // the centre of the form. The others drop one condition each, and then the display must stay
    // with the tool.
    for (const Case c : {Case{0, false, true, true}, Case{1, false, true, false}, Case{0, true, true, false},
                         Case{0, false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.rows_below_threshold << c.hidden << c.has_centre);
        display->Hidden = c.hidden;
        // Reset for each case, because the display is shared and the first case moves it to the
        // controller.
        display->AtShellOrTool = t_Tool;
        auto read = CreateKNList<TWordsList>(lt_keyword_list);
        int centre_asked = 0;
        if (c.has_centre)
            read->OnGetCentreOfMainForm = [&] {
                ++centre_asked;
                return TPoint{};
            };
        TMemoryStream& stream = c.rows_below_threshold ? below : at_threshold;
        stream.SetPosition(0);
        EXPECT_TRUE(read->ReadFromStream(stream));
        EXPECT_EQ(read->Count(), threshold - c.rows_below_threshold);
        EXPECT_EQ(display->AtShellOrTool, c.moves ? t_controller : t_Tool);
        // The handler is asked once when the display moves and not at all otherwise, so the form's
        // centre is not worked out needlessly.
        EXPECT_EQ(centre_asked, c.moves ? 1 : 0);
    }
    display->Hidden = false;
}

// ---------------------------------------------------------------------------
// Lemma, stop and match lists

class ListChecks : public TempFileFixture {
protected:
    ListChecks() : TempFileFixture(u"work_derived") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        saved_tool_ = current_tool_var;
        // The lists are loaded and cleared per tool, so one fixed tool is used for the whole test.
        // The clearing that follows removes lists left over from earlier use of that tool.
        current_tool_var = static_cast<tool_type>(3);
        for (std::int32_t kind : {kLemmaKind, kMatchKind, kStopKind})
            ClearOne(current_tool_var, kind);
    }
    void TearDown() override {
        for (std::int32_t kind : {kLemmaKind, kMatchKind, kStopKind})
            ClearOne(current_tool_var, kind);
        // The old tool comes back after the clearing. The other way round, ClearOne would empty
        // the lists of the restored tool and leave the test's own lists loaded.
        current_tool_var = saved_tool_;
        TempFileFixture::TearDown();
    }
    // Loads a UTF-16 list file, insensitive to case.
    void Load(std::int32_t kind, const std::u16string& text) {
        // The file starts with the byte order mark FF FE, and each unit follows low byte first, so
        // "R" is written as 52 00.
        std::string bytes = "\xFF\xFE";
        for (char16_t c : text)
            bytes += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        Write(u"list.txt", bytes);
        // A failed ASSERT leaves Load but not the test that called it, which would then run on
        // without its list.
        ASSERT_EQ(LoadedOne(current_tool_var, Path(u"list.txt").c_str(), kind, nullptr, nullptr, nullptr,
                            nullptr, 0x0409, kAnyCase, false),
                  -1);
    }

private:
    tool_type saved_tool_{};
};

TEST_F(ListChecks, AnAbsentHeadwordBecomesOneRowHoldingItsVariantsOnce) {
    Load(kLemmaKind, u"RUN -> RAN, RUNS\r\n");
    auto list = ListOf({u"RAN", u"RUNS", u"WALK"});
    list->CheckLemmas(false);
    EXPECT_EQ(list->lemma_entries_added, 1);
    // RUN was not in the list, so a row is made for it and the three rows become four, in
    // alphabetical order.
    ASSERT_EQ(list->Words(), (std::vector<std::u16string>{u"RAN", u"RUN", u"RUNS", u"WALK"}));
    const TKNBaseListObject* run = list->Get(list->RowOf(u"RUN"));
    ASSERT_EQ(run->JoinCount(), 2);
    // Gathered in a set because the order of the variants under their headword is not part of what
    // is checked.
    std::set<std::u16string> joined;
    for (int k = 0; k < 2; ++k)
        joined.insert(static_cast<TWordRow*>(run->OwnJoinlist()->Items(k))->word);
    EXPECT_EQ(joined, (std::set<std::u16string>{u"RAN", u"RUNS"}));
    EXPECT_TRUE(list->Get(list->RowOf(u"RAN"))->JoinedElsewhere());

    // A second run must change nothing: the headword now exists and its variants are already
    // joined. The counter reads 0, so it covers the latest run and is not a running total.
    list->CheckLemmas(false);
    EXPECT_EQ(list->lemma_entries_added, 0);
    EXPECT_EQ(list->Count(), 4);
    EXPECT_EQ(list->Get(list->RowOf(u"RUN"))->JoinCount(), 2);
}

TEST_F(ListChecks, AHeadwordAlreadyARowTakesItsVariants) {
    Load(kLemmaKind, u"RUN -> RAN\r\n");
    auto list = ListOf({u"RUN", u"RAN", u"GO"});
    list->CheckLemmas(false);
    // No row is added when the headword is present, so the count stays at 3.
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Get(list->RowOf(u"RUN"))->JoinCount(), 1);
}

TEST_F(ListChecks, AStopWordIsZappedAndCounted) {
    Load(kStopKind, u"WALK\r\nSWIM\r\n");
    auto list = CreateKNList<TWordsList>();
    list->AddWord(u"RUN", 3);
    list->AddWord(u"WALK", 7);
    list->AddWord(u"JUMP", 2);
    list->CheckStops();
    EXPECT_EQ(list->Words(), (std::vector<std::u16string>{u"JUMP", u"RUN"}));
    // Types count the rows that were zapped, here one, and tokens add up their frequencies, here
    // the 7 of WALK. SWIM is in the stop list but not among the words, so it adds to neither.
    EXPECT_EQ(list->stoplist_types, 1);
    EXPECT_EQ(list->stoplist_tokens, 7);
}

TEST_F(ListChecks, WildcardMatchItemsMatchByStartEndOrInside) {
    struct Case {
        std::u16string item;
        std::set<std::u16string> matched;
    };
    // An asterisk stands for any text on its side: "*ing" fits an ending, "un*" a beginning, and
    // "*ab*" text anywhere, including the end of CAB. Without one the whole word must agree, so
    // "cab" does not match TABLE. The items are in small letters and the rows in capitals, which
    // also tests that case is ignored.
    const std::vector<Case> cases = {
        {u"*ing", {u"SINGING", u"RING"}},
        {u"un*", {u"UNABLE"}},
        {u"*ab*", {u"UNABLE", u"CAB", u"TABLE"}},
        {u"cab", {u"CAB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item.begin(), c.item.end()));
        // The file is written and loaded again for each case, and the new items must replace the
        // previous ones. If they were added instead, later cases would match too many rows.
        Load(kMatchKind, c.item + u"\r\n");
        auto list = ListOf({u"SINGING", u"UNABLE", u"CAB", u"TABLE", u"RING"});
        TMatchListSettingsRec settings{};
        settings.matchbasis = file_based;
        EXPECT_EQ(list->CheckMatches(kTagMatchNow, settings, TIgnore_tag{}),
                  static_cast<std::int32_t>(c.matched.size()));
        std::set<std::u16string> matched;
        for (std::int32_t n = 0; n < list->Count(); ++n)
            if (list->Get(n)->IsMatched())
                matched.insert(list->Word(n));
        EXPECT_EQ(matched, c.matched);
        EXPECT_EQ(list->items_matched.Count(), static_cast<std::int32_t>(c.matched.size()));
    }
}

TEST_F(ListChecks, DeletingNonMatchesKeepsOnlyTheMatches) {
    struct Case {
        std::u16string item;
        std::set<std::u16string> kept;
    };
    // ZZZ fits no row, so every row must end up marked. A result without matches is not treated as
    // a reason to leave the list alone.
    for (const Case& c : {Case{u"ZZZ", {}}, Case{u"*ab*", {u"CAB", u"TABLE"}}}) {
        Load(kMatchKind, c.item + u"\r\n");
        auto list = ListOf({u"CAB", u"RING", u"TABLE"});
        TMatchListSettingsRec settings{};
        list->CheckMatches(kTagDeleteNonMatches, settings, TIgnore_tag{});
        std::set<std::u16string> kept;
        for (std::int32_t n = 0; n < list->Count(); ++n)
            if (!list->Get(n)->IsDeleted())
                kept.insert(list->Word(n));
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(list->Count(), 3) << "marked, not removed";
    }
}

TEST_F(ListChecks, ATextContainsAStopListWordWhenAnyOfItsWordsIs) {
    Load(kStopKind, u"WALK\r\n");
    struct Case {
        std::u16string text;
        bool contains;
    };
    // The text is compared word by word, so WALKS does not count as WALK. The double space, the
    // empty text and the single space check that empty pieces between blanks are not taken for
    // stop words.
    for (const Case& c : {Case{u"BIG WALK", true}, Case{u"WALK", true}, Case{u"BIG  WALKS", false},
                          Case{u"", false}, Case{u" ", false}}) {
        EXPECT_EQ(ContainsStopListWord(c.text), c.contains) << std::string(c.text.begin(), c.text.end());
    }
}

// ---------------------------------------------------------------------------
// Finding rows by search words

std::vector<std::int32_t> Rows(const T1LongintList& list) {
    // Keeps the order in which the list holds its values, so comparing with a vector also checks
    // that the rows come in row order.
    std::vector<std::int32_t> r;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        r.push_back(list.GetAValue(i));
    return r;
}

std::unique_ptr<TWordsList> FruitList() {
    // The row numbers expected by the tests follow this order: CAB 0, TABLE 1, RING 2 and RINGS 3.
    // In column 2 three rows read "f3" and RING reads "f5".
    auto list = CreateKNList<TWordsList>();
    list->AddWord(u"CAB", 3);
    list->AddWord(u"TABLE", 3);
    list->AddWord(u"RING", 5);
    list->AddWord(u"RINGS", 3);
    return list;
}

TEST(SearchWords, RowsHoldingASearchWordComeInRowOrder) {
    struct Case {
        std::vector<std::u16string> words;
        TIncludeDeleted deleted;
        std::vector<std::int32_t> rows;
    };
    // RING is searched before CAB, yet row 0 has to come before row 2. Row 0 is marked deleted, so
    // it drops out when deleted rows are excluded. RINGS is not found by RING, because whole words
    // are compared.
    const std::vector<Case> cases = {
        {{u"RING", u"CAB"}, id_exclude_deleted, {2}},
        {{u"RING", u"CAB"}, id_include_deleted, {0, 2}},
        {{u"WALK"}, id_include_deleted, {}},
        {{}, id_include_deleted, {}},
    };
    for (const Case& c : cases) {
        auto list = FruitList();
        TKNListEdits(*list).DeleteOne(0, true);
        TSearchWordItems sw(TIgnore_tag{}, 0x0409, false);
        for (const auto& w : c.words)
            sw.AddedSearchWords(w);
        EXPECT_EQ(Rows(*list->ItemsWhichMatch(sw, 0x0409, 1, c.deleted)), c.rows);
    }
    // A search in an empty list still returns a result object, with a count of 0, so callers can
    // use it without testing for null.
    auto empty = CreateKNList<TWordsList>();
    TSearchWordItems sw(TIgnore_tag{}, 0x0409, false);
    sw.AddedSearchWords(u"RING");
    EXPECT_EQ(empty->ItemsWhichMatch(sw, 0x0409, 1, id_include_deleted)->Count(), 0);
}

TEST(SearchWords, ABreakdownSearchesOnlyRowsWithTheValueGiven) {
    auto list = FruitList();
    TKNListEdits(*list).DeleteOne(3, true);
    TSearchWordItems sw(TIgnore_tag{}, 0x0409, false);
    sw.AddedSearchWords(u"RINGS");
    sw.AddedSearchWords(u"CAB");
    sw.AddedSearchWords(u"RING");
    // The value "f3" narrows the search to rows 0, 1 and 3, where CAB and RINGS are found. Row 3
    // comes back although it is marked deleted, and RING is left out because its value is "f5".
    EXPECT_EQ(Rows(*list->ItemsWhichMatchBreakdown(sw, 0x0409, 1, 2, u"f3")),
              (std::vector<std::int32_t>{0, 3}));
    EXPECT_EQ(Rows(*list->ItemsWhichMatchBreakdown(sw, 0x0409, 1, 2, u"f5")), (std::vector<std::int32_t>{2}));
    // The value is compared with regard to case, so a capital F selects no rows.
    EXPECT_EQ(list->ItemsWhichMatchBreakdown(sw, 0x0409, 1, 2, u"F3")->Count(), 0);
}

TEST(SearchWords, AMatchTemplateMatchesOrKeepsTheRowsItFinds) {
    struct Case {
        std::int32_t tag;
        std::set<std::u16string> matched;
        std::set<std::u16string> kept;
    };
    // Matching now marks TABLE and deletes nothing. Tag 157 deletes the rows that do not match and
    // 156 the ones that do, and with these two no row is left marked as matched.
    for (const Case& c :
         {Case{kTagMatchNow, {u"TABLE"}, {u"CAB", u"RING", u"RINGS", u"TABLE"}},
          Case{kTagDeleteNonMatches, {}, {u"TABLE"}}, Case{156, {}, {u"CAB", u"RING", u"RINGS"}}}) {
        SCOPED_TRACE(c.tag);
        auto list = FruitList();
        TMatchListSettingsRec settings{};
        settings.matchbasis = template_based;
        const std::u16string text = u"TABLE";
        // Copies just the five units of the word and adds no terminator; the rest of the array
        // stays as the braces above initialised it.
        std::copy(text.begin(), text.end(), std::begin(settings.template_));
        EXPECT_EQ(list->CheckMatches(c.tag, settings, TIgnore_tag{}), 0) << "template rows are not counted";
        std::set<std::u16string> matched, kept;
        for (std::int32_t n = 0; n < list->Count(); ++n) {
            if (list->Get(n)->IsMatched())
                matched.insert(list->Word(n));
            if (!list->Get(n)->IsDeleted())
                kept.insert(list->Word(n));
        }
        EXPECT_EQ(matched, c.matched);
        EXPECT_EQ(kept, c.kept);
    }
}

// ---------------------------------------------------------------------------
// Zudedevance lines

TGrid_data_rec LineCell(const std::u16string& line, std::int32_t hit, std::int32_t sentence_start = 0) {
    TGrid_data_rec dr;
    dr.tindral_full_length_text = line;
    dr.zudedevance_midpoint = hit;
    dr.sentence_start_pos = sentence_start;
    return dr;
}

// The shared setting of characters to export, put back afterwards.
class ConcCharacters {
public:
    explicit ConcCharacters(std::int32_t n) {
        // The sharing has to be set up before the setting is read or written. The old value is
        // saved before the new one replaces it.
        SetupSharedbufSharing();
        saved_ = GetConcCharactersForTextOnly();
        SetConcCharactersForTextOnly(n);
    }
    ~ConcCharacters() { SetConcCharactersForTextOnly(saved_); }

private:
    std::int32_t saved_ = 0;
};

TEST(ConcLines, ThreeSectionsAreCutToTheSettingOrAtTheSentenceStart) {
    struct Case {
        std::int32_t characters;
        std::int32_t sentence_start;
        std::u16string left, hit, right;
    };
    const std::u16string line = u"the big cat sat on the mat  ";
    // The sentence start counts from 1: 5 is the "b" of big and 9 the "c" of cat. A setting of 6
    // leaves three characters on each side. A start of 40 lies beyond the hit, so no left context
    // remains. The blanks at the end of the line survive only in the first case, where neither a
    // setting nor a sentence start applies.
    const std::vector<Case> cases = {
        {0, 0, u"the big cat ", u"sat", u" on the mat  "},
        {6, 1, u"at ", u"sat", u" on"},
        {0, 5, u"big cat ", u"sat", u" on the mat"},
        {0, 9, u"cat ", u"sat", u" on the mat"},
        {0, 40, u"", u"sat", u" on the mat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.characters << " " << c.sentence_start);
        // Lives for one pass of the loop, so the previous setting is back before the next case
        // sets its own.
        ConcCharacters setting(c.characters);
        auto list = ListOf({});
        // The hit position may fall anywhere inside the hit word.
        const TThreeSectionsOFConcLine s = list->ConcLinein3Sections(LineCell(line, 14, c.sentence_start));
        EXPECT_EQ(s.left_context, c.left);
        EXPECT_EQ(s.coloured_hit, c.hit);
        EXPECT_EQ(s.right_context, c.right);
    }
}

TEST(ConcLines, AllSectionsTakeWholeWordsOutToTheSpansAsked) {
    struct Case {
        TZudedevance_span leftmost, rightmost;
        std::vector<std::pair<int, std::u16string>> filled;
    };
    // The hit has slot 50, words to the left count down from 49 and words to the right count up
    // from 51. The two spaces before "cat" must not use up a slot, so "big" is at 48.
    const std::vector<Case> cases = {
        // "the" and "mat" touch the line's edges and are never taken.
        {span_L50, span_R51, {{48, u"big"}, {49, u"cat"}, {50, u"sat"}, {51, u"on"}, {52, u"the"}}},
        {span_L01, span_R01, {{49, u"cat"}, {50, u"sat"}, {51, u"on"}}},
        {span_Centre, span_Centre, {{50, u"sat"}}},
    };
    for (const Case& c : cases) {
        auto list = ListOf({});
        const TAllConcSpanSectionsOFConcLine all = list->ConcLineinAllSections(
            LineCell(u"the big  cat sat on the mat", 15), c.leftmost, c.rightmost);
        // Collects the filled slots with their numbers, so a word placed outside the spans asked
        // for would show up as an extra entry.
        std::vector<std::pair<int, std::u16string>> filled;
        for (int slot = 0; slot < kZudedevanceSpanCount; ++slot)
            if (!all.spans[static_cast<std::size_t>(slot)].empty())
                filled.emplace_back(slot, all.spans[static_cast<std::size_t>(slot)]);
        EXPECT_EQ(filled, c.filled) << int(c.leftmost);
    }
}

// A zudedevance-like list whose rows carry their own runs.
class TRunsList : public TWordsList {
public:
    std::unique_ptr<TSortAndTagMergedList> SortAndTagList() override {
        // Null tells the caller that the list has no runs, and the hit is then found from the
        // position in the cell. Otherwise the caller owns a newly built list.
        if (runs.empty())
            return nullptr;
        auto list = std::make_unique<TSortAndTagMergedList>();
        for (const auto& run : runs)
            list->Add(run);
        return list;
    }
    std::vector<TSortAndTagMergedRec> runs;
};

TEST(ConcLines, TheHitIsTheCentreRunThatIsNoTagWhenTheListHasRuns) {
    const std::u16string line = u"the big cat sat on the mat";
    TSortAndTagMergedRec tag{};
    tag.span_lugar = span_Centre;
    tag.IsATag = true;
    // Position 6 falls inside "big", so taking the tag for the hit by mistake would give that
    // word.
    tag.string_position = 6;
    TSortAndTagMergedRec word = tag;
    word.IsATag = false;
    word.string_position = 10;
    struct Case {
        std::vector<TSortAndTagMergedRec> runs;
        std::u16string hit;
    };
    // The cell points at "sat". A centre run that is no tag overrides it and gives "cat" from
    // position 10, while a tag alone is passed over and leaves "sat".
    for (const Case& c : {Case{{}, u"sat"}, Case{{tag, word}, u"cat"}, Case{{tag}, u"sat"}}) {
        auto list = CreateKNList<TRunsList>();
        list->runs = c.runs;
        EXPECT_EQ(list->ConcLinein3Sections(LineCell(line, 14)).coloured_hit, c.hit);
    }
}

TEST(ConcLines, CharactersToExportAreTheSettingOrTheWholeSource) {
    // A setting of 0 means no limit: the whole source of 30 is exported, or 0 is returned when the
    // first argument is true. With 12 set, both calls give 12.
    ConcCharacters none(0);
    EXPECT_EQ(TKNBaseLemmaMatchCapableList::ConcCharactersToExport(false, 30), 30);
    EXPECT_EQ(TKNBaseLemmaMatchCapableList::ConcCharactersToExport(true, 30), 0);
    // Made while the first object is still alive, so it saves 0. Destruction runs in reverse
    // order: 0 comes back first and then the value from before the test.
    ConcCharacters some(12);
    EXPECT_EQ(TKNBaseLemmaMatchCapableList::ConcCharactersToExport(false, 30), 12);
    EXPECT_EQ(TKNBaseLemmaMatchCapableList::ConcCharactersToExport(true, 30), 12);
}

} // namespace
} // namespace kn
