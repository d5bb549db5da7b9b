// A result list of words that lemma and match lists apply to: each row one
// UTF-16 word in column 1, compared by the English collation, as a tool's
// word list would hold them.
#pragma once

#include "core/shell/work_derived.h"
#include "genpack1/Pointer_utils.h"
#include "genpack3/headingsU.h"
#include "platform/win/collation.h"

#include <memory>
#include <string>
#include <vector>

namespace kn::test_support {

// A row that owns its one word. The row and column passed to SetAWordAsString are ignored, as
// there is only one word to set.
class TWordRow : public TKNBaseListObject {
public:
    TWordRow(TKNBaseDataClass* list, std::u16string w)
        : TKNBaseListObject(list, nullptr), word(std::move(w)) {}

    void SetAWordAsString(std::int32_t, std::int32_t, const UnicodeString& text) override { word = text; }
    // Points into the word's own buffer, so it holds only while the row lives and its word is not
    // changed.
    const void* MainWordAsPointer() override { return word.c_str(); }
    UnicodeString GetAWordAsString(std::int32_t, std::int32_t column) override {
        return column == 1 ? UnicodeString(word) : UnicodeString();
    }

    std::u16string word;
};

class TWordRowsList : public TKNEldestSister {
public:
    explicit TWordRowsList(TKorvaneList type = lt_word_list)
        : TKNEldestSister(nullptr, grid_alph_order, type, 0) {
        SetUnicode(true);
        SetGridHeadings(CopyOfBaseHeadings(type));
        // Both slots are bound to this very object, so they may not be called after the list is
        // gone.
        CompareWordsFunct = TKNBaseListSortCompare::Of<&TWordRowsList::CompareWord>(this);
        FindWordPosFunct[1] = TFindWordPosFunct::Of<&TWordRowsList::ComparePos>(this);
    }
    // Clears while this class's overrides still apply, since in a base destructor virtual calls no
    // longer reach them.
    ~TWordRowsList() override { Clear(); }

    void Remove(std::int32_t index) override {
        // The row is fetched before the base call, because afterwards the index no longer stands
        // for it. An index out of range gives null, and deleting null does nothing.
        TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
        TKNBaseDataClass::Remove(index);
        delete row;
    }
    void EnsureAlphabeticalAscendingSort() override {
        Set1Sort(main_sort, 1);
        SetSortAlphabetical(main_sort, true);
        SetSortAscending(main_sort, true);
    }
    T3Boolean Set1Sort(TSortLevel level, std::int32_t column) override {
        const T3Boolean r = TKNBaseDataClass::Set1Sort(level, column);
        // Comes after the base call, so that this comparison is the one left in the slot for the
        // level whatever the base put there.
        KNSortComparisons.mainsorts[level] = TKNBaseListSortCompare::Of<&TWordRowsList::CompareWord>(this);
        return r;
    }
    void SetBase(TKNBaseListObject* row, TSortLevel) override {
        // Keeps a pointer and not a copy: the base row must stay alive and its word unchanged
        // while CompareWord is in use.
        base_compare_pointer = row->MainWordAsPointer();
    }
    TKNBaseListObject* CreateEntry() override { return new TWordRow(this, u""); }
    TKNFileFormat TextFormat() const override { return OwnTextFormat(); }
    std::int32_t LemmaWordColumn() override { return join_column; }
    // The word of a data row shows in column 1.
    TGrid_data_rec DrawgridDataRec(std::int32_t column, std::int32_t& row, TGrid_alternatives kind) override {
        // The base call comes first because it fills TrueColumn and takes the row by reference, so
        // the tests below use the values it leaves.
        TGrid_data_rec d = TKNEldestSister::DrawgridDataRec(column, row, kind);
        if (row >= 0 && row < Count() && d.TrueColumn == 1) {
            d.word_details[dgso_main] = Word(row);
            d.show_word = true;
        }
        return d;
    }
    // A negative row asks for the names of all rows, another for that row alone: row 1 of "a",
    // "cat" gives only /texts/cat.txt, and a row past the end gives an empty list. Each request is
    // noted, so a test can check what was asked for.
    std::pair<std::unique_ptr<TStringList>, bool> SelectedStatsFilenames(std::int32_t row) override {
        auto names = std::make_unique<TStringList>();
        for (std::int32_t n = 0; n < Count(); ++n)
            if (row < 0 || n == row)
                names->Add(u"/texts/" + Word(n) + u".txt");
        asked_for_names.push_back(row);
        return {std::move(names), names_known};
    }

    // Answers lines set beforehand by the test and takes nothing from the rows.
    std::unique_ptr<TStringList> LemmaListFromThisList() override {
        auto lines = std::make_unique<TStringList>();
        for (const UnicodeString& line : lemma_lines)
            lines->Add(line);
        return lines;
    }

    // Compares the given row with the word last set by SetBase, so SetBase must have run first.
    // The row must really be a TWordRow, as the cast from void* checks nothing.
    std::int32_t CompareWord(void* row) {
        return CompareLCIDPchar(
            0x0409, static_cast<const char16_t*>(static_cast<TWordRow*>(row)->MainWordAsPointer()),
            static_cast<const char16_t*>(base_compare_pointer));
    }
    std::int32_t ComparePos(TKNBaseListObject* row, bool at_start, bool at_end, bool is_number) {
        return DoAComparePosOfWord(row->MainWordAsPointer(), at_start, at_end, is_number);
    }

    void AddWord(const std::u16string& w) { Add(new TWordRow(this, w)); }
    // Does no range check of its own, so callers keep n from 0 to Count() - 1.
    std::u16string Word(std::int32_t n) const { return static_cast<TWordRow*>(Get(n))->word; }
    // Finds the first row with exactly the same code units, without the collation that CompareWord
    // uses, so "Cat" is not found as "cat". Answers -1 when there is none.
    std::int32_t RowOf(const std::u16string& w) const {
        for (std::int32_t n = 0; n < Count(); ++n)
            if (Word(n) == w)
                return n;
        return -1;
    }

    std::int32_t join_column = -1;
    // Returned as the second half of SelectedStatsFilenames, whatever names were put in the list.
    bool names_known = true;
    std::vector<std::int32_t> asked_for_names;
    std::vector<UnicodeString> lemma_lines;
};

// Adds the words in the order given and calls no sort, so a test that needs a sorted list must
// sort it itself.
inline std::unique_ptr<TWordRowsList> WordRows(const std::vector<std::u16string>& words,
                                               TKorvaneList type = lt_word_list) {
    auto list = CreateKNList<TWordRowsList>(type);
    for (const auto& w : words)
        list->AddWord(w);
    return list;
}

} // namespace kn::test_support
