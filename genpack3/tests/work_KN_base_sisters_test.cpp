/*
 * Exercises word lookup, text conversion, merging and reduction of a TKNSister list through a
 * small concrete list and row. A row keeps its word as bytes or as UTF-16 and hands it out as an
 * untyped pointer, which the list reads according to its own text format, so the two must agree.
 * Comparisons measure a row against base_compare_pointer, and counters in the list show how often
 * it compared or sorted. The default sort, the random seed and the code page variable are shared
 * beyond one list, so tests that change them put them back.
 */
#include "genpack1/Pointer_utils.h"
#include "genpack3/work_KN_base_sisters.h"
#include "platform/rtl/random.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/scoped_env.h"
#include "platform/win/codepages.h"
#include "platform/win/collation.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace kn {
namespace {

// A row with one word, 8-bit (in the list's code page) or UTF-16.
class TSisterRow : public TKNBaseListObject {
public:
    // The type of the text picks the row's form: a std::string leaves is_wide false, a
    // std::u16string sets it.
    TSisterRow(TKNBaseDataClass* list, std::string bytes)
        : TKNBaseListObject(list, nullptr), narrow(std::move(bytes)) {}
    TSisterRow(TKNBaseDataClass* list, std::u16string text)
        : TKNBaseListObject(list, nullptr), wide(std::move(text)), is_wide(true) {}

    // A row that is already wide is left alone, so a list with mixed rows can be converted in one
    // pass. The code page must be the one the bytes were written in. Pointers taken earlier from
    // MainWordAsPointer are of no use after the change, because the word then lives in the other
    // string.
    void ConvertEntryToUnicode(std::uint32_t code_page) override {
        if (is_wide)
            return;
        wide = CodePageToUnicode(code_page, narrow);
        narrow.clear();
        is_wide = true;
    }
    // Column 1 is the word; other columns are ignored. Old bytes stay in narrow but are no longer
    // read once is_wide is set.
    void SetAWordAsString(std::int32_t, std::int32_t column, const UnicodeString& text) override {
        if (column == 1)
            wide = text, is_wide = true;
    }
    void SetAPrefixAsString(std::int32_t, std::int32_t, const UnicodeString&) override { ++affixes_set; }
    void SetASuffixAsString(std::int32_t, std::int32_t, const UnicodeString&) override { ++affixes_set; }
    // The pointer leads into the row's own string, as char16_t or char. It holds only while the
    // row lives and its word is unchanged.
    const void* MainWordAsPointer() override {
        return is_wide ? static_cast<const void*>(wide.c_str()) : narrow.c_str();
    }

    std::string narrow;
    std::u16string wide;
    bool is_wide = false;
    int affixes_set = 0;
};

// A tool-like list of one word column: frees its rows, compares words by the
// locale as a tool list installs it, and counts the comparisons.
class TSisterList : public TKNSister {
public:
    // The text format is set before any row exists, because AddWord chooses the form of each new
    // row by it.
    explicit TSisterList(bool unicode, TKorvaneList type = lt_word_list)
        : TKNSister(nullptr, grid_zudedevance, type, 0) {
        SetUnicode(unicode);
        CompareWordsFunct = TKNBaseListSortCompare::Of<&TSisterList::CompareWord>(this);
    }
    // Clearing here and not in a base destructor means that virtual calls made on the way still
    // reach this class's overrides.
    ~TSisterList() override { Clear(); }

    TKNFileFormat TextFormat() const override { return OwnTextFormat(); }
    // The row is fetched first, since after the base call the index no longer leads to it, and
    // freed last, so the list does not hold a pointer to a dead row. An index out of range gives a
    // null row, which delete accepts.
    void Remove(std::int32_t index) override {
        TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
        TKNBaseDataClass::Remove(index);
        delete row;
    }
    void DoASort(std::int32_t, std::int32_t start, std::int32_t finish) override {
        ++sorts;
        SortThem(start, finish);
    }
    void EnsureAlphabeticalAscendingSort() override {
        Set1Sort(main_sort, 1);
        SetSortAscending(main_sort, true);
        SetSortLevelsAvailable(0);
        KNSortSettings.sort_is_alph_ascending = 1;
    }
    // The base call comes first so that the comparison installed here for this level is the one
    // that stays.
    T3Boolean Set1Sort(TSortLevel level, std::int32_t column) override {
        const T3Boolean r = TKNBaseDataClass::Set1Sort(level, column);
        KNSortComparisons.mainsorts[level] = TKNBaseListSortCompare::Of<&TSisterList::CompareWord>(this);
        return r;
    }
    // This keeps a pointer into the row, not a copy, so the row must outlive the comparisons made
    // against it.
    void SetBase(TKNBaseListObject* row, TSortLevel) override {
        base_compare_pointer = row->MainWordAsPointer();
    }
    // With protect_first set, each row whose word is "keep" is refused, wherever it stands in the
    // list.
    bool CanDeleteRandomly(std::int32_t index) override {
        ++delete_asks;
        return !protect_first || Word(index) != u"keep";
    }

    // The new row is 8-bit even in a Unicode list, and its text is a marker that would show up if
    // the caller failed to set the word.
    TKNBaseListObject* CreateEntry() override { return new TSisterRow(this, std::string("junk")); }

    // The list's format, not the row's is_wide, decides how the pointer is read. A row in the
    // wrong form would be misread, which is why merging has to bring all rows to one form. The
    // locale is fixed, so results do not hang on the user's settings.
    std::int32_t CompareWord(void* row) {
        ++compares;
        const void* word = static_cast<TSisterRow*>(row)->MainWordAsPointer();
        if (IsTextFormatUnicode())
            return CompareLCIDPchar(0x0409, static_cast<const char16_t*>(word),
                                    static_cast<const char16_t*>(base_compare_pointer));
        return CompareLCIDPAnsichar(0x0409, static_cast<const char*>(word),
                                    static_cast<const char*>(base_compare_pointer));
    }

    // Bytes are made with the list's current code page, so SetCodePage has to come before the
    // first AddWord.
    void AddWord(const std::u16string& w) {
        if (IsTextFormatUnicode())
            Add(new TSisterRow(this, w));
        else
            Add(new TSisterRow(this, UnicodeToCodePage(CodePage(), w)));
    }
    UnicodeString Word(std::int32_t n) const {
        return PointerToString(static_cast<TSisterRow*>(Get(n))->MainWordAsPointer());
    }
    std::vector<UnicodeString> Words() const {
        std::vector<UnicodeString> r;
        for (std::int32_t n = 0; n < Count(); ++n)
            r.push_back(Word(n));
        return r;
    }

    int compares = 0;
    int sorts = 0;
    int delete_asks = 0;
    bool protect_first = false;
};

std::unique_ptr<TSisterList> NewSisterList(bool unicode, TKorvaneList type = lt_word_list) {
    auto list = CreateKNList<TSisterList>(unicode, type);
    // Rows are added in any order; a test that sorts says so.
    list->KNSortSettings.sort_is_alph_ascending = 0;
    return list;
}

TEST(SisterLookups, EmptyListFindsNothingWithoutComparing) {
    // Both ways of searching, by halving and by scanning, have to cope with no rows.
    for (bool sorted : {false, true}) {
        auto list = NewSisterList(true);
        list->KNSortSettings.sort_is_alph_ascending = sorted;
        EXPECT_EQ(list->Find_Word(u"a"), -1);
        EXPECT_EQ(list->compares, 0);
    }
}

TEST(SisterLookups, OneRowListComparesRowZeroOnce) {
    auto list = NewSisterList(true);
    list->KNSortSettings.sort_is_alph_ascending = 1;
    list->AddWord(u"only");
    EXPECT_EQ(list->Find_Word(u"only"), 0);
    EXPECT_EQ(list->compares, 1);
    EXPECT_TRUE(list->linguistic_match_found);
}

TEST(SisterLookups, SortedListFindsEachWordAtItsIndexAndGivesTheNearestForAMissingOne) {
    auto list = NewSisterList(true);
    // The words are given in alphabetical order because the sorted flag is set by hand below and
    // nothing here sorts the rows.
    for (const char16_t* w : {u"apple", u"bread", u"dough", u"eel"})
        list->AddWord(w);
    list->KNSortSettings.sort_is_alph_ascending = 1;
    const std::u16string words[] = {u"apple", u"bread", u"dough", u"eel"};
    for (std::int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(list->Find_Word(words[i].c_str()), i) << i;
    // The four lookups above have already raised the counter.
    list->compares = 0;
    EXPECT_EQ(list->Find_Word(u"cheese"), -1);
    EXPECT_FALSE(list->linguistic_match_found);
    // "cheese" belongs between "bread" at 1 and "dough" at 2, so either neighbour is a fair
    // answer.
    EXPECT_TRUE(list->NearestWordNumber() == 1 || list->NearestWordNumber() == 2)
        << list->NearestWordNumber();
    EXPECT_LE(list->compares, 3); // halving, not a scan
}

TEST(SisterLookups, UnsortedListFindsTheFirstEqualRow) {
    auto list = NewSisterList(true);
    for (const char16_t* w : {u"zeta", u"same", u"alpha", u"same"})
        list->AddWord(w);
    // "same" stands at 1 and 3; the lower index must win.
    EXPECT_EQ(list->Find_Word(u"same"), 1);
    EXPECT_EQ(list->Find_Word(u"none"), -1);
}

TEST(SisterLookups, FindWordStrOfAnEmptyTextGivesMinusOneAndKeepsTheDefaultSort) {
    auto list = NewSisterList(true);
    list->AddWord(u"a");
    // my_default_sort is shared, so its value is put back at the end. The checks use EXPECT, which
    // carries on after a failure, so that last line is still reached.
    const std::uint32_t saved = my_default_sort;
    my_default_sort = 0;
    EXPECT_EQ(list->Find_WordStr(UnicodeString(), cs_anyhow), -1);
    EXPECT_EQ(list->Find_WordStr(std::string(), cs_anyhow), -1);
    EXPECT_EQ(my_default_sort, 0u);
    my_default_sort = saved;
}

TEST(SisterLookups, FindWordStrIgnoresCaseUnlessSensitiveAndRestoresTheSwitch) {
    auto list = NewSisterList(true);
    list->AddWord(u"House");
    const std::uint32_t saved = my_default_sort;
    my_default_sort = 0;
    // Case sensitivity is a matter of the shared switch during the search, so the same text is
    // looked up under both settings, and the switch must read 0 again after the last one.
    EXPECT_EQ(list->Find_WordStr(UnicodeString(u"house"), cs_anyhow), 0);
    EXPECT_EQ(list->Find_WordStr(UnicodeString(u"house"), cs_sensitive), -1);
    EXPECT_EQ(list->Find_WordStr(UnicodeString(u"House"), cs_sensitive), 0);
    EXPECT_EQ(my_default_sort, 0u);
    my_default_sort = saved;
}

TEST(SisterLookups, EightBitListIsSearchedInItsOwnCodePage) {
    // The system page is set to one without Cyrillic letters. The words below can then be found
    // only if the search uses the list's own page, 1251.
    ScopedEnv system_page("KORVANE_ANSI_CODEPAGE", "1252");
    auto list = NewSisterList(false);
    list->SetCodePage(1251);
    list->AddWord(u"Петр");
    list->AddWord(u"Иван");
    ASSERT_EQ(static_cast<TSisterRow*>(list->Get(1))->narrow, UnicodeToCodePage(1251, u"Иван"));
    EXPECT_EQ(list->Find_WordStr(UnicodeString(u"Иван"), cs_anyhow), 1);
    EXPECT_EQ(list->Word(1), u"Иван");
    // The 8-bit form takes bytes of the list's code page as they come.
    EXPECT_EQ(list->Find_WordStr(UnicodeToCodePage(1251, u"Петр"), cs_anyhow), 0);
}

TEST(SisterLookups, PositionSearchUpperCasesTheTextAndStartsAtTheRowGiven) {
    auto list = NewSisterList(true);
    // The three flags are passed straight on to the list's position comparison. The list is
    // captured as a plain pointer, so the function may be called only while the list lives.
    auto compare = [l = list.get()](TKNBaseListObject* row, bool s, bool e, bool d) {
        return l->DoAComparePosOfWord(row->MainWordAsPointer(), s, e, d);
    };
    list->FindWordPosFunct[1] = TFindWordPosFunct::Of(compare);
    for (const char16_t* w : {u"running", u"unready", u"fun"})
        list->AddWord(w);
    // With the first flag set the text must open the word: "running" at 0 contains "un" but does
    // not start with it, so "unready" at 1 is found.
    EXPECT_EQ(list->Find_PosWordStr(UnicodeString(u"un"), cs_anyhow, true, false, false, 0), 1);
    // With the second flag set the text must end the word, which only "fun" does.
    EXPECT_EQ(list->Find_PosWordStr(UnicodeString(u"UN"), cs_anyhow, false, true, false, 0), 2);
    // No row holds capital letters, so a sensitive search for "UN" finds nothing.
    EXPECT_EQ(list->Find_PosWordStr(UnicodeString(u"UN"), cs_sensitive, false, false, false, 0), -1);
    // "running" at 0 would match, but the search starts at row 1.
    EXPECT_EQ(list->Find_PosWordStr(UnicodeString(u"un"), cs_sensitive, false, false, false, 1), 1);
    EXPECT_EQ(list->Find_PosWordStr(UnicodeString(), cs_anyhow, false, false, false, 0), -1);
}

TEST(SisterLookups, ReverseComparisonComparesWordEndings) {
    for (bool unicode : {false, true}) {
        auto list = NewSisterList(unicode);
        std::string base = "walking";
        std::u16string wbase = u"walking";
        // Picks the literal in the form the list reads; the other form would be misread.
        const auto p = [&](const char* a, const char16_t* w) -> const void* {
            return unicode ? static_cast<const void*>(w) : a;
        };
        list->ComputeReversedBaseWord(p(base.c_str(), wbase.c_str()));
        EXPECT_EQ(base, "walking"); // the word given is not reversed
        // Words are compared from the last letter back. "talking" and "walking" agree up to the
        // first letter, where t comes before w, so the result is negative. "sing" and "walking"
        // agree on g, n and i, then s comes after k, so it is positive.
        EXPECT_LT(list->CompareWordsReverse(p("talking", u"talking")), 0) << unicode;
        EXPECT_EQ(list->CompareWordsReverse(p("walking", u"walking")), 0) << unicode;
        EXPECT_GT(list->CompareWordsReverse(p("sing", u"sing")), 0) << unicode;
    }
}

TEST(SisterText, WordsReadInTheListsFormat) {
    auto narrow = NewSisterList(false);
    narrow->SetCodePage(1251);
    const std::string bytes = UnicodeToCodePage(1251, u"Иван");
    EXPECT_EQ(narrow->PointerToString(bytes.c_str()), u"Иван");
    // A null pointer reads as empty text.
    EXPECT_EQ(narrow->DataPointerToString(nullptr), u"");
    auto wide = NewSisterList(true);
    EXPECT_EQ(wide->PointerToString(u"Ёж"), u"Ёж");
    EXPECT_TRUE(wide->FirstLetterIsCaps(u"Ёж"));
    EXPECT_FALSE(wide->FirstLetterIsCaps(u"ёж"));
    EXPECT_FALSE(wide->FirstLetterIsCaps(u""));
}

TEST(SisterText, HeadingsAndExportLengths) {
    // A unit in the heading, "%" or "per 1000 words", is replaced by the one asked for, and the
    // first letter becomes a capital. A heading without a unit gets only the capital.
    EXPECT_EQ(TKNSister::ConvertedHeading(u"freq. %", gdd_per_million), u"Freq. per million");
    EXPECT_EQ(TKNSister::ConvertedHeading(u"texts per 1000 words", gdd_per_cent), u"Texts %");
    EXPECT_EQ(TKNSister::ConvertedHeading(u"texts", gdd_per_cent), u"Texts");
    // A second argument of 0 gives the third, 40, unless the first is true, when it stays 0. A
    // value of 12 is used as it is.
    EXPECT_EQ(TKNSister::ConcCharactersToExport(false, 0, 40), 40);
    EXPECT_EQ(TKNSister::ConcCharactersToExport(true, 0, 40), 0);
    EXPECT_EQ(TKNSister::ConcCharactersToExport(false, 12, 40), 12);
}

TEST(SisterText, NumberAndDateCellsBecomeTextCells) {
    auto list = NewSisterList(true);
    TGrid_data_rec cell;
    cell.data_type = ddt_number;
    // 41.6 is rounded to the nearest whole number, not cut to 41.
    cell.n_and_disp.computed_value = 41.6f;
    list->FormatDataAsString(cell);
    EXPECT_EQ(cell.data_type, ddt_string);
    EXPECT_TRUE(cell.show_word);
    EXPECT_EQ(cell.word_details[dgso_main], u"42");

    TGrid_data_rec date;
    date.data_type = ddt_julian_date;
    list->FormatDataAsString(date);
    EXPECT_EQ(date.word_details[dgso_main], u"??");
    EXPECT_EQ(date.data_type, ddt_string);

    // A cell left at its default type passes through untouched, so show_word is not switched on.
    TGrid_data_rec text;
    text.word_details[dgso_main] = u"kept";
    list->FormatDataAsString(text);
    EXPECT_EQ(text.word_details[dgso_main], u"kept");
    EXPECT_FALSE(text.show_word);
}

TEST(SisterText, DetailsOfCurrentSettingsNameTheListType) {
    auto list = NewSisterList(true);
    const auto lines = list->DetailsOfCurrentSettings();
    ASSERT_EQ(lines->Count(), 1);
    EXPECT_EQ(lines->Strings(0), Format(u"current %s settings", {ListTypeAsString(lt_word_list)}));
    // Without this check an empty type name would pass the line above, being empty on both sides.
    EXPECT_FALSE(ListTypeAsString(lt_word_list).empty());
}

TEST(SisterText, BlankEntryGetsTheMainWordAndEmptyAffixes) {
    auto list = NewSisterList(true);
    list->AddWord(u"first");
    // The count is compared with its earlier value, so the test does not depend on where it
    // starts.
    const std::int32_t added = list->lemma_entries_added;
    EXPECT_EQ(list->AddABlankEntryWithMainWord(u"new"), 1);
    EXPECT_EQ(list->Word(1), u"new");
    // One prefix and one suffix call make 2. The counter does not tell them apart.
    EXPECT_EQ(static_cast<TSisterRow*>(list->Get(1))->affixes_set, 2);
    EXPECT_EQ(list->lemma_entries_added, added + 1);
}

TEST(SisterMerging, UnicodeListMergedIntoAnEightBitOneConvertsThisListAndEmptiesTheOther) {
    auto mine = NewSisterList(false);
    mine->SetCodePage(1251);
    mine->AddWord(u"Иван");
    mine->AddWord(u"Анна");
    auto other = NewSisterList(true);
    other->AddWord(u"Борис");
    other->AddWord(u"Ёлка");

    // The receiving list is 8-bit and the other one Unicode, so it is this list's own rows that
    // must change form before the new ones arrive.
    EXPECT_TRUE(mine->MergeWith(*other));
    EXPECT_TRUE(mine->IsTextFormatUnicode());
    EXPECT_TRUE(mine->EntriesConvertedToUnicode);
    EXPECT_EQ(other->Count(), 0);
    ASSERT_EQ(mine->Count(), 4);
    for (std::int32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(static_cast<TSisterRow*>(mine->Get(i))->is_wide);
        // Rows taken over must point to their new list, since the old one gives them up and may go
        // first.
        EXPECT_EQ(mine->Get(i)->Parent, mine.get());
    }
    // Both were sorted alphabetically before the rows moved.
    EXPECT_EQ(mine->Words(), (std::vector<UnicodeString>{u"Анна", u"Иван", u"Борис", u"Ёлка"}));
}

TEST(SisterMerging, EightBitListMergedIntoAUnicodeOneIsConvertedItself) {
    auto mine = NewSisterList(true);
    mine->AddWord(u"b");
    auto other = NewSisterList(false);
    // The bytes have to be decoded with the code page of the list they come from, here 1252.
    other->SetCodePage(1252);
    other->AddWord(u"ä");
    EXPECT_TRUE(mine->MergeWith(*other));
    EXPECT_TRUE(mine->IsTextFormatUnicode());
    EXPECT_EQ(mine->Words(), (std::vector<UnicodeString>{u"b", u"ä"}));
}

TEST(SisterMerging, ListsThatKeepTheirOwnOrderAreNotSortedBeforeMerging) {
    // This list type keeps the order in which rows were added: "z" stays before "a", and "y" goes
    // to the end, with no sort on the way.
    auto mine = NewSisterList(true, lt_zudedevance_list);
    mine->AddWord(u"z");
    mine->AddWord(u"a");
    auto other = NewSisterList(true, lt_zudedevance_list);
    other->AddWord(u"y");
    EXPECT_TRUE(mine->MergeWith(*other));
    EXPECT_EQ(mine->sorts, 0);
    EXPECT_EQ(mine->Words(), (std::vector<UnicodeString>{u"z", u"a", u"y"}));
}

// Makes distinct two-letter words in ascending order: 0 gives "aa", 14 gives "ao", 26 gives "ba".
// A row can thus be known by its word. The scheme holds for up to 676 rows.
std::unique_ptr<TSisterList> ListOf(int n) {
    auto list = NewSisterList(true);
    for (int i = 0; i < n; ++i) {
        char16_t w[3] = {char16_t(u'a' + i / 26), char16_t(u'a' + i % 26), 0};
        list->AddWord(w);
    }
    return list;
}

TEST(SisterReduction, FromTheEndRemovesTheLastRowsInOrder) {
    auto list = ListOf(15);
    std::vector<UnicodeString> expected = list->Words();
    expected.resize(10);
    // Reducing 15 rows to 10 frees rows 10 to 14. Of the two recorded rows, 2 stays and 12 goes,
    // so the history keeps the first pointer and must blank the second, or undoing would reach a
    // freed row. The blank keeps its place, so the entry still has two slots.
    T1LongintList recorded;
    recorded.AddOne(2);
    recorded.AddOne(12);
    list->UndoList().InsertALongintList(a_deleting, recorded);
    TUnOrReDoActionHolder& action = *list->UndoList().UndoActions().Items(0);
    action.rows = {list->Get(2), list->Get(12)};
    list->ReduceTo(false, 10);
    EXPECT_EQ(list->Words(), expected);
    EXPECT_TRUE(list->ListModified.Contains(mod_deleting));
    EXPECT_EQ(action.rows, (std::vector<TKNBaseListObject*>{list->Get(2), nullptr}))
        << "the history forgets the freed row";
    EXPECT_EQ(list->ListBusy(), no_action);
}

TEST(SisterReduction, ARowJoinedUnderAStayingRowIsKeptByItsHead) {
    auto list = ListOf(15);
    // Word and pointer are taken now, because index 14 is gone after the reduction.
    const UnicodeString last = list->Word(14);
    TKNBaseListObject* joined = list->Get(14);
    list->Get(0)->EnsurePrivateObjExists();
    // A join is marked on both sides: the head lists the row, and the row is flagged as joined
    // elsewhere. Row 14 falls in the part cut off while its head at 0 stays, so freeing it would
    // leave the head with a dead pointer.
    list->Get(0)->PrivateObj()->joinlist.Add(joined);
    joined->EnsurePrivateObjExists();
    joined->PrivateObj()->SetJoinedElsewhere(true);
    list->ReduceTo(false, 10);
    ASSERT_EQ(list->Get(0)->JoinCount(), 1);
    EXPECT_TRUE(list->Get(0)->PrivateDetails().join_created_in_load) << "the head owns it now";
    EXPECT_EQ(list->PointerToString(
                  static_cast<TSisterRow*>(list->Get(0)->OwnJoinlist()->Items(0))->MainWordAsPointer()),
              last);
    list->Get(0)->PrivateObj()->EmptyJoinList();
}

TEST(SisterReduction, TargetOutsideTheRangeChangesNothing) {
    // One target above the count, one equal to it, then zero and a negative one. The random way
    // normally sorts once at the end, so no sorts means it turned back before doing any work.
    for (std::int32_t target : {20, 15, 0, -1}) {
        auto list = ListOf(15);
        list->ReduceTo(false, target);
        list->ReduceTo(true, target);
        EXPECT_EQ(list->Count(), 15) << target;
        EXPECT_EQ(list->sorts, 0) << target;
        EXPECT_FALSE(list->ListModified.Contains(mod_deleting)) << target;
    }
}

TEST(SisterReduction, AtRandomWithAFixedSeedLeavesTheTargetSortedAgainAndRepeats) {
    // The seed is set once for both rounds, so equal results need each reduction to start from it
    // afresh.
    SetFixedRandomizeSeed(1234);
    std::vector<std::vector<UnicodeString>> runs;
    for (int run = 0; run < 2; ++run) {
        auto list = ListOf(15);
        list->Set1Sort(main_sort, 1);
        // The rows were added in ascending order, so the descending order checked below can come
        // only from the sort within ReduceTo.
        list->SetSortAscending(main_sort, false);
        list->ReduceTo(true, 10);
        ASSERT_EQ(list->Count(), 10);
        EXPECT_EQ(list->sorts, 1);
        for (std::int32_t i = 1; i < list->Count(); ++i)
            EXPECT_GT(list->Word(i - 1), list->Word(i)); // sorted again, descending
        runs.push_back(list->Words());
    }
    // The fixed seed is lifted so that later tests do not run with it.
    SetFixedRandomizeSeed(std::nullopt);
    EXPECT_EQ(runs[0], runs[1]);
}

TEST(SisterReduction, AtRandomStopsWhenEveryRemainingRowIsRefused) {
    SetFixedRandomizeSeed(99);
    auto list = NewSisterList(true);
    list->protect_first = true;
    for (const char16_t* w : {u"keep", u"x", u"keep", u"y", u"keep"})
        list->AddWord(w);
    // Only "x" and "y" may go, so a target of 1 cannot be reached from five rows. The loop has to
    // notice that all three rows left are refused, or it would go on picking among them for ever.
    list->ReduceTo(true, 1);
    SetFixedRandomizeSeed(std::nullopt);
    EXPECT_EQ(list->Words(), (std::vector<UnicodeString>{u"keep", u"keep", u"keep"}));
    // The busy state is cleared even when the reduction stops short of its target.
    EXPECT_EQ(list->ListBusy(), no_action);
}

} // namespace
} // namespace kn
