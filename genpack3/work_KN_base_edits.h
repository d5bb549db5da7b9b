// The edits a user makes to a result list in its grid: joining rows under a
// head row, marking, deleting, zapping, matching and bookmarking rows, and
// undoing or redoing those actions.
#pragma once

#include "genpack1/basic_types.h"
#include "genpack3/work_KN_base.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kn {

// Called with "Un<name>" or "Re<name>" (or "Undo"/"Redo" for none), whether
// it is the redo side, and how many actions that side holds.
using TReportUnOrRedoAction = std::function<void(const UnicodeString&, bool, std::int32_t)>;
// Adds lines about a row's lemma (its joined forms, say) to a string list.
using TLemmaInfoGatherer = std::function<void(std::int32_t row, TStringList& list)>;

// Works on one list and its undo history; it keeps no state of its own, so
// any number of these may work on a list in turn. Actions are recorded with
// the rows themselves beside their positions, so undo and redo reach the
// same rows after a sort or a zap; the positions are looked up when needed.
class TKNListEdits {
public:
    explicit TKNListEdits(TKNBaseDataClass& list) : list_(list) {}
    TKNListEdits(const TKNListEdits&) = delete;
    TKNListEdits& operator=(const TKNListEdits&) = delete;

    TReportUnOrRedoAction OnReportUnOrRedoAction;

    // --- joining
    bool Join(std::int32_t destination, std::int32_t source, bool undoable);
    bool JoinRow(std::int32_t destination, TKNBaseListObject* source);
    bool JoinARange(const T1LongintList& indexes, bool undoable);
    bool UnJoin(std::int32_t index);
    void UnjoinEntriesJoinedTo(std::int32_t index);
    void UnJoinAll();
    std::int32_t GetTotalJoinedFreq(std::int32_t n) const;
    // The row's join list (nullptr when nothing is joined under it) with its
    // details record.
    TJoinlistAndDetails GetJoinListAndDetails(std::int32_t n) const;
    // On a row with private data: writes the details and makes the given
    // list's rows its joined rows.
    void SetJoinListAndDetails(std::int32_t n, const TJoinlistAndDetails& pair);
    // With include_headword, a line of the row's word with its affixes whose
    // object is the row's frequency; then the gatherer's lines.
    void PopulateAStringlistWithLemmaInfo(TStringList& list, std::int32_t row, bool include_headword,
                                          const TLemmaInfoGatherer& gatherer = {});
    // One record per joined row, in join order.
    TWord_Entry_Rec_Array JoinedWordData(std::int32_t n) const;
    // Every row's frequency; when basis is below the row count, only the
    // basis largest ones.
    float ComputeRelativeEntropyOfValues(std::int32_t basis) const;

    // --- deleting and zapping
    bool SetDeleted(std::int32_t index, bool value);
    bool DeleteOne(std::int32_t index, bool value) { return SetDeleted(index, value); }
    bool DeleteARange(const T1LongintList& indexes, bool undoable, bool deleting);
    bool Zap(bool undoable);
    // The first row with duplicates (-1 for none) and the rows deleted.
    TNumberAndTotalRec RemoveDuplicates(const TProgressPercent& progress = {});

    // --- matching
    void SetMatched(std::int32_t index, bool value);
    bool MatchARange(const T1LongintList& indexes, bool undoable, bool value);
    bool UnMatch(const T1LongintList& indexes);
    void UnmatchAll();

    // --- marking
    void SetMarcacao(std::int32_t index, std::uint8_t value);
    std::uint8_t GetMarcacao(std::int32_t n) const;
    void ClearMarcacao();
    void UnmarkAll();
    // Rows of mark 2 in list order, the row of mark 1 first.
    std::unique_ptr<T1LongintList> ComputedListOfMarkedRows() const;

    // --- bookmarks (the list's own, which a list may override)
    void SetABookmark(std::int32_t number, std::int32_t row) { list_.SetABookmark(number, row); }
    std::int32_t IndexOfBookMark(std::int32_t number) const { return list_.IndexOfBookMark(number); }
    std::int32_t GetBookMarkNumber(std::int32_t n) const { return list_.GetBookMarkNumber(n); }

    // --- extra fonts
    // A given list's runs replace the row's own, and the list is freed.
    void SetExtraFontInfo(std::int32_t n, std::unique_ptr<TExtraFontList> fonts);
    // The row's runs; nullptr when it has none.
    TExtraFontList* GetExtraFontInfo(std::int32_t n) const;
    std::int32_t GetExtraFontInfoCount(std::int32_t n) const;

    // --- flags and categories of a row (false, 0 or empty outside the list)
    bool GetDeleted(std::int32_t n) const { return ValidIndex(n) && list_.Get(n)->IsDeleted(); }
    bool GetMatched(std::int32_t n) const { return ValidIndex(n) && list_.Get(n)->IsMatched(); }
    bool GetHasJoined(std::int32_t n) const { return ValidIndex(n) && list_.Get(n)->HasJoined(); }
    std::int32_t GetJoinCount(std::int32_t n) const { return ValidIndex(n) ? list_.Get(n)->JoinCount() : 0; }
    bool GetJoinedElsewhere(std::int32_t n) const { return ValidIndex(n) && list_.Get(n)->JoinedElsewhere(); }
    void SetNotForSaving(std::int32_t n, bool value);
    bool GetNotForSaving(std::int32_t n) const;
    void SetACategoryAndColour(std::int32_t n, const TStringTrueColumnAndColourRec& record);
    // The tag number is stored less one.
    void SetACategoryAndColourAndTagnumber(std::int32_t n, std::int32_t tag_number,
                                           const TStringTrueColumnAndColourRec& record);
    std::int32_t GetTagNumber1Based(std::int32_t n) const;
    void SetACategoryString(std::int32_t n, std::int32_t true_column, const UnicodeString& text);
    void ClearACategory(std::int32_t n, std::int32_t true_column);
    void ClearCategories(std::int32_t true_column);
    // Every row's category colours become 0; answers 0.
    std::int32_t ClearColourCategoryColours();
    TStringTrueColumnAndColourRec GetACategoryAndColour(std::int32_t n, std::int32_t true_column) const;
    std::int32_t GetACategoryColour(std::int32_t n, std::int32_t true_column) const {
        return GetACategoryAndColour(n, true_column).background_colour;
    }
    UnicodeString GetACategoryString(std::int32_t n, std::int32_t true_column) const {
        return GetACategoryAndColour(n, true_column).s;
    }

    // --- undo and redo
    bool CanUnDo() { return list_.UndoList().UndoActions().Count() > 0; }
    bool CanReDo() { return list_.UndoList().RedoActions().Count() > 0; }
    void AddItemsToUndoList(TUnOrReDoActions action, const T1LongintList& indexes);
    bool Undo();
    bool Redo();
    void ReportUnOrRedoAction(const UnicodeString& name, bool is_redo, std::int32_t count);

private:
    bool ValidIndex(std::int32_t i) const { return i >= 0 && i < list_.Count(); }
    TPrivateObj* Private(std::int32_t i);
    std::vector<TKNBaseListObject*> RowsOf(const T1LongintList& indexes) const;
    void MarkLemmatised();
    // The list's own row, joined elsewhere, with the word and affixes of a
    // joined row read from a saved list; any case when none has the same.
    TKNBaseListObject* OwnRowLike(TKNBaseListObject& joined) const;
    void Record(TUnOrReDoActions action, const T1LongintList& indexes);
    bool PrivateJoinARange(const T1LongintList& indexes);
    bool PrivateMatchARange(const T1LongintList& indexes, bool value);
    bool PrivateDeleteARange(const T1LongintList& indexes, bool value);
    bool UnZap(TUnOrReDoActionHolder& holder);
    bool PrivateZap(TUnOrReDoActionHolder& holder);
    void SortAll();
    void ReportBothSides();

    TKNBaseDataClass& list_;
};

} // namespace kn
