#include "genpack3/work_KN_base_edits.h"

#include "genpack1/GeneralRuntime3Const.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/sysutils.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace kn {

TPrivateObj* TKNListEdits::Private(std::int32_t i) {
    TKNBaseListObject* row = list_.Get(i);
    row->EnsurePrivateObjExists();
    return row->PrivateObj();
}

std::vector<TKNBaseListObject*> TKNListEdits::RowsOf(const T1LongintList& indexes) const {
    std::vector<TKNBaseListObject*> rows;
    for (std::int32_t k = 0; k < indexes.Count(); ++k) {
        const std::int32_t i = indexes.GetAValue(k);
        rows.push_back(ValidIndex(i) ? list_.Get(i) : nullptr);
    }
    return rows;
}

void TKNListEdits::MarkLemmatised() {
    list_.StoredListInfo().SetLemmatised(true);
    list_.StoredListInfo().SetNTextsChecked(list_.BasedOnOneTextFile());
    list_.ListModified.Include(mod_lemmatising);
}

// ===========================================================================
// Joining

bool TKNListEdits::Join(std::int32_t destination, std::int32_t source, bool undoable) {
    if (!ValidIndex(destination) || !ValidIndex(source) || destination == source ||
        list_.Get(source)->JoinedElsewhere())
        return false;
    MarkLemmatised();
    if (!undoable)
        return JoinRow(destination, list_.Get(source));
    T1LongintList pair;
    pair.AddOne(destination);
    pair.AddOne(source);
    return JoinARange(pair, true);
}

bool TKNListEdits::JoinRow(std::int32_t destination, TKNBaseListObject* source) {
    if (!ValidIndex(destination) || !source)
        return false;
    MarkLemmatised();
    // The head's counts now take in the joined row's.
    list_.RowDataChanged();
    TPrivateObj* head = Private(destination);
    head->joinlist.Add(source);
    if (source->HasJoined()) {
        // The source's own joined rows follow it under the new head.
        TJoinlist* own = source->OwnJoinlist();
        for (std::int32_t k = 0; k < own->Count(); ++k)
            head->joinlist.Add(own->Items(k));
        own->Clear();
    }
    source->EnsurePrivateObjExists();
    source->PrivateObj()->SetJoinedElsewhere(true);
    return true;
}

bool TKNListEdits::PrivateJoinARange(const T1LongintList& indexes) {
    if (indexes.Count() < 2)
        return false;
    const std::int32_t head = indexes.GetAValue(0);
    for (std::int32_t k = 1; k < indexes.Count(); ++k) {
        MyYieldProcess();
        if (!Join(head, indexes.GetAValue(k), false))
            return false;
    }
    return true;
}

bool TKNListEdits::JoinARange(const T1LongintList& indexes, bool undoable) {
    const bool done = PrivateJoinARange(indexes);
    if (done && undoable)
        AddItemsToUndoList(a_joining, indexes);
    return done;
}

bool TKNListEdits::UnJoin(std::int32_t index) {
    if (!ValidIndex(index) || !list_.Get(index)->HasJoined())
        return false;
    list_.ListModified.Include(mod_lemmatising);
    UnjoinEntriesJoinedTo(index);
    return true;
}

TKNBaseListObject* TKNListEdits::OwnRowLike(TKNBaseListObject& joined) const {
    // Only rows joined elsewhere can be the one; the same spelling wins over
    // one that differs in case alone.
    const UnicodeString word = joined.MainWordPlusPrefixAndSuffix();
    TKNBaseListObject* any_case = nullptr;
    for (std::int32_t i = 0; i < list_.Count(); ++i) {
        TKNBaseListObject* row = list_.Get(i);
        if (!row || !row->JoinedElsewhere())
            continue;
        const UnicodeString own = row->MainWordPlusPrefixAndSuffix();
        if (own == word)
            return row;
        if (!any_case && AnsiUpperCase(own) == AnsiUpperCase(word))
            any_case = row;
    }
    return any_case;
}

void TKNListEdits::UnjoinEntriesJoinedTo(std::int32_t index) {
    list_.ListModified.Include(mod_lemmatising);
    list_.RowDataChanged();
    if (!ValidIndex(index))
        return;
    TPrivateObj* details = list_.Get(index)->PrivateObj();
    if (!details)
        return;
    const bool created_in_load = details->fdetails.join_created_in_load != 0;
    for (std::int32_t k = 0; k < details->joinlist.Count(); ++k) {
        MyYieldProcess();
        auto* joined = static_cast<TKNBaseListObject*>(details->joinlist.Items(k));
        if (!joined)
            continue;
        // Joins read from a saved list are separate objects: the list's own
        // row is the one with the same word and affixes.
        TKNBaseListObject* own = created_in_load              ? OwnRowLike(*joined)
                                 : list_.IndexOf(joined) >= 0 ? joined
                                                              : nullptr;
        if (own && own->PrivateObj())
            own->PrivateObj()->SetJoinedElsewhere(false);
    }
    details->EmptyJoinList();
}

void TKNListEdits::UnJoinAll() {
    for (std::int32_t i = 0; i < list_.Count(); ++i) {
        TPrivateObj* details = list_.Get(i)->PrivateObj();
        if (!details)
            continue;
        MyYieldProcess();
        details->SetJoinedElsewhere(false);
        details->EmptyJoinList();
    }
}

std::int32_t TKNListEdits::GetTotalJoinedFreq(std::int32_t n) const {
    std::int32_t total = 0;
    if (TJoinlist* joins = ValidIndex(n) ? list_.Get(n)->OwnJoinlist() : nullptr)
        for (std::int32_t k = 0; k < joins->Count(); ++k)
            total += static_cast<TKNBaseListObject*>(joins->Items(k))->MainWordFrequency();
    return total;
}

TJoinlistAndDetails TKNListEdits::GetJoinListAndDetails(std::int32_t n) const {
    TJoinlistAndDetails pair;
    if (!ValidIndex(n))
        return pair;
    TKNBaseListObject* row = list_.Get(n);
    pair.details = row->PrivateDetails();
    if (row->HasJoined())
        pair.joinlist = row->OwnJoinlist();
    return pair;
}

void TKNListEdits::SetJoinListAndDetails(std::int32_t n, const TJoinlistAndDetails& pair) {
    TPrivateObj* details = ValidIndex(n) ? list_.Get(n)->PrivateObj() : nullptr;
    if (!details)
        return;
    details->fdetails = pair.details;
    if (pair.joinlist == &details->joinlist)
        return;
    details->joinlist.Clear();
    if (pair.joinlist)
        for (std::int32_t k = 0; k < pair.joinlist->Count(); ++k)
            details->joinlist.Add(pair.joinlist->Items(k));
}

void TKNListEdits::PopulateAStringlistWithLemmaInfo(TStringList& list, std::int32_t row,
                                                    bool include_headword,
                                                    const TLemmaInfoGatherer& gatherer) {
    if (!ValidIndex(row))
        return;
    if (include_headword)
        list.AddObject(
            list_.GetSomeWordPlusAffixesAsString(row, list_.MainWordColumn()),
            reinterpret_cast<void*>(static_cast<std::intptr_t>(list_.Get(row)->MainWordFrequency())));
    if (gatherer)
        gatherer(row, list);
}

TWord_Entry_Rec_Array TKNListEdits::JoinedWordData(std::int32_t n) const {
    TWord_Entry_Rec_Array data;
    if (TJoinlist* joins = ValidIndex(n) ? list_.Get(n)->OwnJoinlist() : nullptr)
        for (std::int32_t k = 0; k < joins->Count(); ++k)
            data.push_back(static_cast<TKNBaseListObject*>(joins->Items(k))->JoinedWordDatum());
    return data;
}

float TKNListEdits::ComputeRelativeEntropyOfValues(std::int32_t basis) const {
    std::vector<std::int32_t> values;
    for (std::int32_t i = 0; i < list_.Count(); ++i)
        values.push_back(list_.Get(i)->MainWordFrequency());
    if (basis < list_.Count()) {
        Maths_routines::SortAnArrayOfIntegers(values, 1);
        values.resize(static_cast<std::size_t>(std::max<std::int32_t>(basis, 0)));
    }
    return static_cast<float>(Maths_routines::RelativeEntropy(values));
}

// ===========================================================================
// Deleting, zapping and duplicates

bool TKNListEdits::SetDeleted(std::int32_t index, bool value) {
    if (!ValidIndex(index))
        return false;
    list_.ListModified.Include(mod_deleting);
    MyYieldProcess();
    Private(index)->SetDeleted(value);
    return true;
}

bool TKNListEdits::PrivateDeleteARange(const T1LongintList& indexes, bool value) {
    if (indexes.Count() == 0)
        return false;
    bool all = true;
    for (std::int32_t k = 0; k < indexes.Count(); ++k)
        all = SetDeleted(indexes.GetAValue(k), value) && all;
    return all;
}

bool TKNListEdits::DeleteARange(const T1LongintList& indexes, bool undoable, bool deleting) {
    const bool done = PrivateDeleteARange(indexes, deleting);
    if (undoable && indexes.Count() > 0)
        AddItemsToUndoList(a_deleting, indexes);
    return done;
}

void TKNListEdits::SortAll() {
    list_.DoASort(-1, 0, list_.Count() - 1);
}

bool TKNListEdits::Zap(bool undoable) {
    list_.SetListBusy(do_editing);
    TStoredListInfoHolder& info = list_.StoredListInfo();
    const std::int32_t before = info.GetLifetimezaps();
    auto zaps = std::make_unique<TZapHolderList>();
    std::vector<TKNBaseListObject*> taken;
    for (std::int32_t i = 0; i < list_.Count(); ++i) {
        MyYieldProcess();
        TKNBaseListObject* row = list_.Get(i);
        if (!row || !row->PrivateObjExists() || !(row->IsDeleted() || row->JoinedElsewhere()))
            continue;
        info.SetLifetimezaps(info.GetLifetimezaps() + 1);
        if (undoable)
            zaps->Add(row);
        taken.push_back(row);
        list_.Put(i, nullptr);
    }
    list_.Pack();
    if (!undoable)
        list_.FreeRowsTakenOut(std::move(taken));
    const bool zapped = info.GetLifetimezaps() > before;
    if (zapped) {
        list_.ListModified.Include(mod_edited);
        if (undoable) {
            list_.UndoList().InsertAZapHolderList(a_zapping, std::move(zaps));
            list_.UndoList().UndoActions().Items(0)->rows = std::move(taken);
            ReportUnOrRedoAction(list_.UndoList().UndoActions().TopActionName(), false,
                                 list_.UndoList().UndoActions().Count());
        }
        SortAll();
    }
    list_.SetListBusy(no_action);
    return zapped;
}

bool TKNListEdits::UnZap(TUnOrReDoActionHolder& holder) {
    if (!holder.zap_list)
        return false;
    list_.SetListBusy(do_editing);
    TStoredListInfoHolder& info = list_.StoredListInfo();
    for (std::int32_t k = 0; k < holder.zap_list->Count(); ++k) {
        MyYieldProcess();
        auto* row = static_cast<TKNBaseListObject*>(holder.zap_list->Items(k));
        if (!row)
            continue;
        list_.Add(row);
        info.SetLifetimezaps(info.GetLifetimezaps() - 1);
    }
    // The rows belong to the list again; the action keeps them only as
    // references (its rows) so that Redo can take them out again.
    holder.zap_list->Clear();
    list_.DoAlphabeticalAscendingSort();
    list_.SetListBusy(no_action);
    return true;
}

bool TKNListEdits::PrivateZap(TUnOrReDoActionHolder& holder) {
    if (holder.rows.empty())
        return false;
    if (!holder.zap_list)
        holder.zap_list = std::make_unique<TZapHolderList>();
    list_.SetListBusy(do_editing);
    TStoredListInfoHolder& info = list_.StoredListInfo();
    const std::int32_t before = info.GetLifetimezaps();
    for (TKNBaseListObject* row : holder.rows) {
        const std::int32_t i = row ? list_.IndexOf(row) : -1;
        if (i < 0)
            continue;
        info.SetLifetimezaps(info.GetLifetimezaps() + 1);
        list_.Put(i, nullptr);
        holder.zap_list->Add(row);
    }
    list_.Pack();
    list_.SetListBusy(no_action);
    SortAll();
    return info.GetLifetimezaps() > before;
}

TNumberAndTotalRec TKNListEdits::RemoveDuplicates(const TProgressPercent& progress) {
    TNumberAndTotalRec result{-1, 0};
    list_.SetListBusy(no_action);
    list_.SortAlphabeticallyAscending();
    list_.SetListBusy(do_editing);
    const std::int32_t n = list_.Count();
    const std::int32_t step = n / 100;
    std::int32_t i = 0;
    while (i < n - 1) {
        MyYieldProcess();
        TKNBaseListObject* row = list_.Get(i);
        if (row->IsDeleted() || global_panic_state != panic_no_panic) {
            ++i;
            continue;
        }
        if (step > 0 && progress && i % step == 0)
            progress(i * 100 / n, false);
        std::int32_t j = i + 1;
        while (j < n && list_.Get(j)->IsDuplicateOf(row)) {
            SetDeleted(j, true);
            ++result.total;
            if (result.num < 0)
                result.num = i;
            ++j;
        }
        i = j;
    }
    list_.SetListBusy(no_action);
    return result;
}

// ===========================================================================
// Matching

void TKNListEdits::SetMatched(std::int32_t index, bool value) {
    if (!ValidIndex(index))
        return;
    list_.ListModified.Include(mod_computation);
    Private(index)->SetMatched(value);
}

bool TKNListEdits::PrivateMatchARange(const T1LongintList& indexes, bool value) {
    if (indexes.Count() == 0)
        return false;
    for (std::int32_t k = 0; k < indexes.Count(); ++k)
        SetMatched(indexes.GetAValue(k), value);
    return true;
}

bool TKNListEdits::MatchARange(const T1LongintList& indexes, bool undoable, bool value) {
    const bool done = PrivateMatchARange(indexes, value);
    if (done && undoable)
        AddItemsToUndoList(a_matching, indexes);
    return done;
}

bool TKNListEdits::UnMatch(const T1LongintList& indexes) {
    for (std::int32_t k = 0; k < indexes.Count(); ++k) {
        const std::int32_t i = indexes.GetAValue(k);
        if (ValidIndex(i) && list_.Get(i)->PrivateObj())
            list_.Get(i)->PrivateObj()->SetMatched(false);
    }
    SortAll();
    return true;
}

void TKNListEdits::UnmatchAll() {
    for (std::int32_t i = 0; i < list_.Count(); ++i)
        if (list_.Get(i)->IsMatched())
            list_.Get(i)->PrivateObj()->SetMatched(false);
}

// ===========================================================================
// Marking

void TKNListEdits::SetMarcacao(std::int32_t index, std::uint8_t value) {
    if (!ValidIndex(index))
        return;
    list_.ListModified.Include(mod_edited);
    TKNBaseListObject* row = list_.Get(index);
    // The count follows the rows that carry a mark, so marking a marked row
    // again or clearing an unmarked one leaves it alone.
    if (value != 0) {
        TPrivateObj* details = Private(index);
        if (details->Marcacao() == 0)
            ++list_.MarcacoesExistentes;
        details->SetMarcacao(value);
    } else if (TPrivateObj* details = row->PrivateObj()) {
        if (details->Marcacao() != 0)
            --list_.MarcacoesExistentes;
        details->SetMarcacao(0);
    }
}

std::uint8_t TKNListEdits::GetMarcacao(std::int32_t n) const {
    return ValidIndex(n) ? list_.Get(n)->PrivateDetails().marcacao : 0;
}

void TKNListEdits::ClearMarcacao() {
    for (std::int32_t i = 0; i < list_.Count(); ++i)
        if (TPrivateObj* details = list_.Get(i)->PrivateObj()) {
            MyYieldProcess();
            details->SetMarcacao(0);
        }
    list_.MarcacoesExistentes = 0;
}

void TKNListEdits::UnmarkAll() {
    for (std::int32_t i = 0; i < list_.Count(); ++i)
        if (list_.Get(i)->IsMarked()) {
            MyYieldProcess();
            SetMarcacao(i, 0);
        }
}

std::unique_ptr<T1LongintList> TKNListEdits::ComputedListOfMarkedRows() const {
    auto rows = std::make_unique<T1LongintList>();
    std::int32_t first = -1;
    for (std::int32_t i = 0; i < list_.Count(); ++i) {
        const std::uint8_t mark = GetMarcacao(i);
        if (mark == 2)
            rows->AddOne(i);
        else if (mark == 1)
            first = i;
    }
    if (first >= 0)
        rows->InsertOne(0, first);
    return rows;
}

// ===========================================================================
// Extra fonts

void TKNListEdits::SetExtraFontInfo(std::int32_t n, std::unique_ptr<TExtraFontList> fonts) {
    list_.ListModified.Include(mod_display);
    if (!fonts || !ValidIndex(n))
        return;
    TExtraFontList& own = Private(n)->ExtraFontList;
    own.Clear();
    own.base_int = fonts->base_int;
    own.SetEFVersionNumber(fonts->EFVersionNumber());
    for (int k = 0; k < fonts->Count(); ++k) {
        TExtraFontRec run{};
        fonts->GetAFontFrec(k, run);
        own.AddOne(run);
    }
}

TExtraFontList* TKNListEdits::GetExtraFontInfo(std::int32_t n) const {
    TPrivateObj* details = ValidIndex(n) ? list_.Get(n)->PrivateObj() : nullptr;
    return details && details->ExtraFontList.Count() > 0 ? &details->ExtraFontList : nullptr;
}

std::int32_t TKNListEdits::GetExtraFontInfoCount(std::int32_t n) const {
    const TExtraFontList* fonts = GetExtraFontInfo(n);
    return fonts ? fonts->Count() : 0;
}

// ===========================================================================
// Flags and categories

void TKNListEdits::SetNotForSaving(std::int32_t n, bool value) {
    if (ValidIndex(n))
        list_.Get(n)->SetNotForSaving(value);
}

bool TKNListEdits::GetNotForSaving(std::int32_t n) const {
    return ValidIndex(n) && list_.Get(n)->PrivateDetails().not_for_saving != 0;
}

void TKNListEdits::SetACategoryAndColour(std::int32_t n, const TStringTrueColumnAndColourRec& record) {
    if (!ValidIndex(n))
        return;
    list_.ListModified.Include(mod_computation);
    list_.Get(n)->SetCategory(record);
}

void TKNListEdits::SetACategoryAndColourAndTagnumber(std::int32_t n, std::int32_t tag_number,
                                                     const TStringTrueColumnAndColourRec& record) {
    if (!ValidIndex(n))
        return;
    SetACategoryAndColour(n, record);
    Private(n)->SetTagNumber1Based(tag_number - 1);
}

std::int32_t TKNListEdits::GetTagNumber1Based(std::int32_t n) const {
    return ValidIndex(n) ? list_.Get(n)->PrivateDetails().tag_number_1Based : 0;
}

void TKNListEdits::SetACategoryString(std::int32_t n, std::int32_t true_column, const UnicodeString& text) {
    if (!ValidIndex(n))
        return;
    list_.ListModified.Include(mod_edited);
    list_.Get(n)->SetCategoryString(text, true_column);
}

void TKNListEdits::ClearACategory(std::int32_t n, std::int32_t true_column) {
    if (!ValidIndex(n))
        return;
    TStringTrueColumnAndColourRec record = list_.Get(n)->GetCategory(true_column);
    if (record.background_colour > 0 || !record.s.empty()) {
        record.true_column_number = true_column;
        record.background_colour = 0;
        record.s.clear();
        SetACategoryAndColour(n, record);
    }
}

void TKNListEdits::ClearCategories(std::int32_t true_column) {
    for (std::int32_t i = 0; i < list_.Count(); ++i) {
        MyYieldProcess();
        ClearACategory(i, true_column);
    }
}

std::int32_t TKNListEdits::ClearColourCategoryColours() {
    for (std::int32_t i = 0; i < list_.Count(); ++i) {
        MyYieldProcess();
        list_.Get(i)->ClearCategoryColour(-1);
    }
    return 0;
}

TStringTrueColumnAndColourRec TKNListEdits::GetACategoryAndColour(std::int32_t n,
                                                                  std::int32_t true_column) const {
    return ValidIndex(n) ? list_.Get(n)->GetCategory(true_column) : TStringTrueColumnAndColourRec{};
}

// ===========================================================================
// Undo and redo

void TKNListEdits::AddItemsToUndoList(TUnOrReDoActions action, const T1LongintList& indexes) {
    TUndoList& undo = list_.UndoList();
    undo.InsertALongintList(action, indexes);
    undo.UndoActions().Items(0)->rows = RowsOf(indexes);
    ReportUnOrRedoAction(undo.UndoActions().TopActionName(), false, undo.UndoActions().Count());
}

void TKNListEdits::ReportUnOrRedoAction(const UnicodeString& name, bool is_redo, std::int32_t count) {
    if (!OnReportUnOrRedoAction)
        return;
    // An empty name gives the plain words Undo and Redo.
    const UnicodeString action = name.empty() ? GeneralRuntime3Const::CatalogueText(u"_KNdo") : name;
    OnReportUnOrRedoAction(
        Format(GeneralRuntime3Const::CatalogueText(is_redo ? u"_KNRedo" : u"_KNUndo"), {action}), is_redo,
        count);
}

void TKNListEdits::ReportBothSides() {
    TUndoList& undo = list_.UndoList();
    ReportUnOrRedoAction(undo.UndoActions().TopActionName(), false, undo.UndoActions().Count());
    ReportUnOrRedoAction(undo.RedoActions().TopActionName(), true, undo.RedoActions().Count());
}

namespace {

// The positions an action concerns now: those of its rows still in the list
// when it was recorded with rows, else the indexes it was recorded with.
std::unique_ptr<T1LongintList> CurrentIndexes(const TUnOrReDoActionHolder& holder,
                                              const TKNBaseDataClass& list) {
    auto indexes = std::make_unique<T1LongintList>();
    if (!holder.rows.empty()) {
        // Rows zapped since are no longer here and are left out.
        for (TKNBaseListObject* row : holder.rows)
            if (const std::int32_t i = row ? list.IndexOf(row) : -1; i >= 0)
                indexes->AddOne(i);
    } else if (!holder.is_a_class) {
        indexes->AddOne(holder.single_index);
    } else if (holder.index_list) {
        indexes = holder.index_list->CopyOfList();
    }
    return indexes;
}

// A join is undone only while its head row is in the list.
bool HeadStillThere(const TUnOrReDoActionHolder& holder, const TKNBaseDataClass& list) {
    return holder.rows.empty() || (holder.rows.front() && list.IndexOf(holder.rows.front()) >= 0);
}

} // namespace

bool TKNListEdits::Undo() {
    TUndoList& undo = list_.UndoList();
    if (undo.UndoActions().Count() == 0)
        return false;
    TUnOrReDoActionHolder& holder = *undo.UndoActions().Items(0);
    bool done = false;
    if (holder.action == a_zapping) {
        done = UnZap(holder);
    } else if (const auto indexes = CurrentIndexes(holder, list_); indexes->Count() > 0) {
        switch (holder.action) {
        case a_joining:
            // The whole group under the head row comes apart.
            done = HeadStillThere(holder, list_) && UnJoin(indexes->GetAValue(0));
            break;
        case a_matching:
            done = UnMatch(*indexes);
            break;
        case a_deleting:
            done = PrivateDeleteARange(*indexes, false);
            break;
        default:
            break;
        }
    }
    undo.MoveTopUndoToRedo();
    ReportBothSides();
    return done;
}

bool TKNListEdits::Redo() {
    TUndoList& undo = list_.UndoList();
    if (undo.RedoActions().Count() == 0)
        return false;
    TUnOrReDoActionHolder& holder = *undo.RedoActions().Items(0);
    bool done = false;
    if (holder.action == a_zapping) {
        done = PrivateZap(holder);
    } else if (const auto indexes = CurrentIndexes(holder, list_); indexes->Count() > 0) {
        // A join is redone only with every row of its group in the list.
        const bool whole =
            holder.rows.empty() || indexes->Count() == static_cast<std::int32_t>(holder.rows.size());
        switch (holder.action) {
        case a_joining:
            done = whole && PrivateJoinARange(*indexes);
            break;
        case a_matching:
            done = PrivateMatchARange(*indexes, true);
            break;
        case a_deleting:
            done = PrivateDeleteARange(*indexes, true);
            break;
        default:
            break;
        }
    }
    undo.MoveTopRedoToUndo();
    ReportBothSides();
    return done;
}

} // namespace kn
