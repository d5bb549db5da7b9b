/*
 * Holds the rows of a word list as plain pointers in a growing array and gives them storage,
 * sorting, joins, undo records and grid cells. A row's private data (marks, categories, fonts,
 * joined rows) is made on first need and is streamed in a layout that depends on its version.
 * Sorting goes from SortThem through the levels to TRowSorter, which compares rows with base
 * values the list has prepared. Grid methods turn headings and rows into cell records. Methods
 * that move or replace rows call ForgetIntermediateValues, and freed rows must also be forgotten
 * by the undo list.
 */
#include "genpack3/work_KN_base.h"

#include "genpack1/GeneralRuntime3Const.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions_numbers.h"
#include "genpack1/my_types_mini.h"
#include "genpack1/registry_utils.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>

namespace kn {

namespace {

// Tells the private data layouts apart. A 16-bit value equal to it is followed by a version number
// and details; a smaller value is itself the character of an old category; a larger one leaves the
// version at 0.
constexpr std::uint16_t kPrivateMarker = 254;
// SaveToStream raises a lower stored version to this number and leaves a higher one as it is.
constexpr std::int32_t kLowestSavedListVersion = 21;
// Base blocks of lower versions end without a marker, so ReadFromStream accepts them without
// looking for one.
constexpr std::int32_t kFirstVersionWithEndMarker = 10;

// Gives only -1, 0 or 1. Comparing instead of subtracting can't overflow, which matters because
// join counts go through here as well as flags.
std::int32_t CompareFlags(std::int32_t row_value, std::int32_t base_value) {
    if (row_value == base_value)
        return 0;
    return row_value > base_value ? 1 : -1;
}

// The comparisons in use are kept in KNSortComparisons. The slots in the settings record are
// zeroed on the way out and on the way in, so that nothing in a stream is taken for a comparison.
void ZeroComparisonSlots(TSortSettings& s) {
    std::memset(s.mainsorts_slots, 0, sizeof s.mainsorts_slots);
    std::memset(s.privatesorts_slots, 0, sizeof s.privatesorts_slots);
}

} // namespace

// ===========================================================================
// Joins and undo containers

std::vector<std::int32_t> TJoinlist::AsArrayOfIntegers(std::int32_t head_value,
                                                       std::int32_t max_allowed) const {
    // A head value of 0 takes no place. With a head of 12, three rows and max_allowed 5, the
    // result is 12, the three frequencies and one 0 as filling.
    const std::int32_t filled = Count() + (head_value != 0 ? 1 : 0);
    std::vector<std::int32_t> values(static_cast<std::size_t>(std::max(filled, max_allowed)), 0);
    std::size_t at = 0;
    if (head_value != 0)
        values[at++] = head_value;
    for (int i = 0; i < Count(); ++i) {
        auto* row = static_cast<TKNBaseListObject*>(Items(i));
        // An empty place in the join list counts as frequency 0, so the number of values still
        // matches the list.
        values[at++] = row ? row->MainWordFrequency() : 0;
    }
    // Sorting comes before the cut, so that the values dropped depend on their size and not on
    // their place in the join list. With four values and max_allowed 2, two are left. A
    // max_allowed of 0 cuts nothing.
    if (max_allowed > 0 && static_cast<std::size_t>(max_allowed) < values.size()) {
        Maths_routines::SortAnArrayOfIntegers(values, 1);
        values.resize(static_cast<std::size_t>(max_allowed));
    }
    return values;
}

// Copies the pointers and not the rows, so both lists name the same rows and FreeRows may be
// called on only one of them.
std::unique_ptr<TZapHolderList> TZapHolderList::CopyOfList() const {
    auto copy = std::make_unique<TZapHolderList>();
    for (int i = 0; i < Count(); ++i)
        copy->Add(Items(i));
    return copy;
}

// For a list that owns its rows: each is deleted and the list is then emptied, so a second call
// finds nothing to delete.
void TZapHolderList::FreeRows() {
    for (int i = 0; i < Count(); ++i) {
        delete static_cast<TKNBaseListObject*>(Items(i));
        MyYieldProcess();
    }
    Clear();
}

// The three constructors fill one payload each: a single index, a list of indexes or a list of
// zapped rows. is_a_class is false only for the single index.
TUnOrReDoActionHolder::TUnOrReDoActionHolder(TUnOrReDoActions a, std::int32_t index)
    : action(a), is_a_class(false), single_index(index) {}

TUnOrReDoActionHolder::TUnOrReDoActionHolder(TUnOrReDoActions a, std::unique_ptr<T1LongintList> indexes)
    : action(a), is_a_class(true), index_list(std::move(indexes)) {}

TUnOrReDoActionHolder::TUnOrReDoActionHolder(TUnOrReDoActions a, std::unique_ptr<TZapHolderList> zaps)
    : action(a), is_a_class(true), zap_list(std::move(zaps)) {}

// The zapped rows belong to the holder and go with it. The pointers in `rows` are only references
// and are not deleted here.
TUnOrReDoActionHolder::~TUnOrReDoActionHolder() {
    if (zap_list)
        zap_list->FreeRows();
}

UnicodeString TUnOrReDoActionHolder::GetName() const {
    switch (action) {
    case a_zapping:
        return GeneralRuntime3Const::CatalogueText(u"_KNZap");
    case a_joining:
        return GeneralRuntime3Const::CatalogueText(u"_KNJoin");
    case a_matching:
        return GeneralRuntime3Const::CatalogueText(u"_KNMatch");
    case a_deleting:
        return GeneralRuntime3Const::CatalogueText(u"_KNDelete");
    case a_editing:
        return GeneralRuntime3Const::CatalogueText(u"_KNEdit");
    }
    // Reached only by an action value outside the five cases, which gets an empty name.
    return {};
}

// The front is the top of the stack: the newest action stands at index 0, and TakeFirst hands it
// out first.
void TMyActionList::InsertAtFront(std::unique_ptr<TUnOrReDoActionHolder> holder) {
    holders_.insert(holders_.begin(), std::move(holder));
}

std::unique_ptr<TUnOrReDoActionHolder> TMyActionList::TakeFirst() {
    if (holders_.empty())
        return nullptr;
    // The holder is moved out before its place is erased, so the erase destroys an empty pointer
    // and the action lives on with the caller. An empty list gives null.
    std::unique_ptr<TUnOrReDoActionHolder> first = std::move(holders_.front());
    holders_.erase(holders_.begin());
    return first;
}

void TUndoList::InsertOneInteger(TUnOrReDoActions action, std::int32_t n) {
    fUndoActions.InsertAtFront(std::make_unique<TUnOrReDoActionHolder>(action, n));
}

// Records a copy of the indexes, so the caller may go on changing its own list.
// InsertAZapHolderList takes the list over instead, together with the duty to free its rows.
void TUndoList::InsertALongintList(TUnOrReDoActions action, const T1LongintList& list) {
    fUndoActions.InsertAtFront(std::make_unique<TUnOrReDoActionHolder>(action, list.GetACopyOfSelf()));
}

void TUndoList::InsertAZapHolderList(TUnOrReDoActions action, std::unique_ptr<TZapHolderList> list) {
    fUndoActions.InsertAtFront(std::make_unique<TUnOrReDoActionHolder>(action, std::move(list)));
}

// The same holder changes sides without being copied, so its payload and row pointers stay intact.
// With nothing to undo, both lists stay as they are.
void TUndoList::MoveTopUndoToRedo() {
    if (auto holder = fUndoActions.TakeFirst())
        fRedoActions.InsertAtFront(std::move(holder));
}

void TUndoList::MoveTopRedoToUndo() {
    if (auto holder = fRedoActions.TakeFirst())
        fUndoActions.InsertAtFront(std::move(holder));
}

namespace {

// Hands each pointer over by reference, so that the callback can set it to null in place.
template <class F> void ForEachRecordedRow(TMyActionList& side, F&& f) {
    for (std::int32_t k = 0; k < side.Count(); ++k)
        for (TKNBaseListObject*& row : side.Items(k)->rows)
            f(row);
}

} // namespace

void TUndoList::ForgetRows(std::vector<const TKNBaseListObject*> freed) {
    // The vector is the method's own copy and is sorted here for the binary searches below, so
    // callers may pass the rows in any order.
    std::sort(freed.begin(), freed.end());
    const auto forget = [&freed](TKNBaseListObject*& row) {
        // Set to null and not erased, so the other recorded rows keep their positions in the
        // holder.
        if (row && std::binary_search(freed.begin(), freed.end(), row))
            row = nullptr;
    };
    ForEachRecordedRow(fUndoActions, forget);
    ForEachRecordedRow(fRedoActions, forget);
}

// For the case where the whole list is emptied: no lookup is needed, as no recorded pointer may be
// used afterwards.
void TUndoList::ForgetAllRows() {
    const auto forget = [](TKNBaseListObject*& row) { row = nullptr; };
    ForEachRecordedRow(fUndoActions, forget);
    ForEachRecordedRow(fRedoActions, forget);
}

// ===========================================================================
// TPrivateObj

TPrivateObj::~TPrivateObj() {
    // Deletes joined rows only when this object owns them; see EmptyJoinList.
    EmptyJoinList();
}

// Lets go of the joined rows without deleting them and drops the ownership flag with them, so the
// flag can't apply to rows joined later.
void TPrivateObj::ClearJoinList() {
    joinlist.Clear();
    fdetails.join_created_in_load = 0;
}

void TPrivateObj::EmptyJoinList() {
    // join_created_in_load decides ownership for the whole join list. When it is 0 the members
    // belong to the main list and are only let go of; otherwise they are deleted here.
    if (fdetails.join_created_in_load)
        for (std::int32_t k = 0; k < joinlist.Count(); ++k)
            delete static_cast<TKNBaseListObject*>(joinlist.Items(k));
    ClearJoinList();
}

bool TPrivateObj::SaveToStream(const TKNBaseDataClass& list, TStream& stream,
                               const TStoredListInfoHolder& info) {
    try {
        // A failed font list doesn't stop the writing; the result is kept and makes the final
        // answer false.
        const bool fonts = ExtraFontList.XSaveToStream(stream, list.GetVersionNumber());
        // Stands before the marker and apart from the details record, since ReadFromStream takes
        // it from there in every layout.
        if (info.GetCanSaveDeleted() && !stream.WriteWhole(fdetails.deleted))
            return false;
        // From version 4 the annotations follow the record where older versions had one category
        // string, so data read at version 2 or 3 has to be saved as 4.
        fdetails.version = std::max<std::int32_t>(fdetails.version, 4);
        if (!stream.WriteWhole(kPrivateMarker) || !stream.WriteWhole(fdetails.version))
            return false;
        // The record carries the version too, so it stands in the stream twice; the reader needs
        // the first copy to know how long the record is.
        const bool details = stream.WriteWhole(fdetails);
        const bool notes = annotations.SaveToStream(stream);
        return fonts && details && notes;
    } catch (const std::exception&) {
        return false;
    }
}

// Turns the single category of old layouts into an annotation on the predefined set column. The
// colour comes from the details, so they must have been read before this is called.
void TPrivateObj::AddOldCategory(const TKNBaseDataClass& list, const UnicodeString& text) {
    TStringTrueColumnAndColourRec record;
    record.s = text;
    record.background_colour = fdetails.to_v3_category_colour;
    record.true_column_number = const_cast<TKNBaseDataClass&>(list).PredefinedSetColumnNumber();
    annotations.AddOne(record);
}

bool TPrivateObj::ReadFromStream(TKNBaseDataClass& list, TStream& stream, const TStoredListInfoHolder& info) {
    // Starts from defaults, because short layouts fill only part of the record and old marks would
    // otherwise stay.
    fdetails = TPrivateDetailsRec3{};
    try {
        if (!ExtraFontList.XReadFromStream(stream, list.GetVersionNumber()))
            return false;
        // Kept aside for now, as the record read further down would overwrite fdetails.deleted. It
        // stays 0 when the list's info says no such byte was saved.
        std::uint8_t deleted = 0;
        if (info.GetCanSaveDeleted() && !stream.ReadWhole(deleted))
            return false;
        std::uint16_t m = 0;
        if (!stream.ReadWhole(m))
            return false;
        std::int32_t version = 0;
        if (m == kPrivateMarker) {
            if (!stream.ReadWhole(version))
                return false;
            bool whole;
            // Below version 2 only joined_elsewhere is stored, at version 2 the shorter record,
            // and from 3 on the full one. The shorter record is read over the start of the full
            // one, so its fields must keep the same places in both.
            if (version < 2)
                whole = stream.ReadWhole(fdetails.joined_elsewhere);
            else if (version == 2)
                whole = stream.ReadWhole(&fdetails, sizeof(TPrivateDetailsRec2));
            else
                whole = stream.ReadWhole(fdetails);
            if (!whole)
                return false;
            // These versions store no record, so the version has to be put into the details by
            // hand.
            if (version < 2)
                fdetails.version = version;
            // The list counts its marked rows while they load. Layouts below version 2 hold no
            // mark and can't add to the count.
            if (version >= 2 && fdetails.marcacao != 0)
                ++list.MarcacoesExistentes;
        }
        // The separate byte wins over the copy in the record.
        fdetails.deleted = deleted;
        // In the oldest layout the value is the category itself: 65 becomes the category "A", and
        // the matched flag is the next and last thing to read.
        if (m < kPrivateMarker) {
            AddOldCategory(list, UnicodeString(1, static_cast<char16_t>(m)));
            return stream.ReadWhole(fdetails.matched);
        }
        // Versions below 4 hold one category string, which also goes for a value above the marker,
        // where the version is still 0.
        if (version < 4)
            AddOldCategory(list, ReadAString(stream));
        else if (!annotations.ReadFromStream(stream))
            return false;
        // Without a stored record the matched flag follows the category; later versions have it in
        // the record.
        if (version <= 1)
            return stream.ReadWhole(fdetails.matched);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ===========================================================================
// TKNBaseListObject

TWord_entry_String_rec TKNBaseListObject::JoinedWordDatum() {
    // Gathers the word's three parts with its frequency, text count and dispersion, so that the
    // datum can be kept apart from the row.
    TWord_entry_String_rec r;
    r.dispersion = GetDispersion();
    r.word_details[dgso_prefix] = MainWordPrefix();
    r.word_details[dgso_main] = MainWordOnly();
    r.word_details[dgso_suffix] = MainWordSuffix();
    r.n_files = MainNTexts();
    r.freq = MainWordFrequency();
    return r;
}

UnicodeString TKNBaseListObject::GetAWordAsString(std::int32_t row, std::int32_t true_column) {
    // The number comes from the list, so a row without a list has no text to give.
    if (!Parent)
        return {};
    const TNumberDisplayAndSinglesRec value = Parent->NumericalData(true_column, row);
    std::int32_t decimals = 0;
    if (TGridHeaderList* headings = Parent->GridHeadings()) {
        // Headings can be moved, so the true column is first turned into its present place. A
        // column without a heading is formatted with 0 decimals.
        const int column = headings->CurrentColumnNumber(true_column);
        if (column >= 0 && column < headings->Count())
            decimals = headings->GetDecimals(column);
    }
    return FormattedWithDecimals(value, decimals, false);
}

UnicodeString TKNBaseListObject::MainWordPlusPrefixAndSuffix() {
    return MainWordPrefix() + MainWordOnly() + MainWordSuffix();
}

// Rows start without private data to save memory. Each method that sets some calls this first,
// while the getters treat a missing object as default values.
void TKNBaseListObject::EnsurePrivateObjExists() {
    if (!privateobj)
        privateobj = std::make_unique<TPrivateObj>();
}

// Answers a copy, so changing the result doesn't change the row.
TPrivateDetailsRec3 TKNBaseListObject::PrivateDetails() const {
    return privateobj ? privateobj->fdetails : TPrivateDetailsRec3{};
}

void TKNBaseListObject::SetABookMarknumber(std::int32_t n) {
    EnsurePrivateObjExists();
    privateobj->SetBookmark(n);
}

void TKNBaseListObject::SetNotForSaving(bool value) {
    EnsurePrivateObjExists();
    privateobj->SetNotForSaving(value);
}

// The flag set here covers the entire join list: from now on EmptyJoinList deletes all its
// members. Rows that also stand in the main list must therefore not be mixed with rows added this
// way.
void TKNBaseListObject::AddPrivateJoinInstance(TKNBaseListObject* row) {
    EnsurePrivateObjExists();
    privateobj->joinlist.Add(row);
    privateobj->fdetails.join_created_in_load = 1;
}

TStringTrueColumnAndColourRec TKNBaseListObject::GetCategory(std::int32_t true_column) const {
    if (privateobj) {
        const std::int32_t i = privateobj->annotations.IndexOfTrueColumn(true_column);
        if (i >= 0) {
            // Works on a copy, so the style's colour filled in below is not stored in the
            // annotation.
            TStringTrueColumnAndColourRec r = privateobj->annotations.GetAStringColumnAndColour(i);
            // A stored colour of 0 means that none was chosen, and the background of the current
            // style is used in its place.
            if (r.background_colour == 0)
                r.background_colour = static_cast<std::int32_t>(GetABaseTMSBackgroundColour(Global_TMSStyle));
            return r;
        }
    }
    // A row with no annotation for this column answers empty text on the standard background
    // colour.
    TMyCanvasColourRec standard{};
    BogStandardColours(standard);
    TStringTrueColumnAndColourRec r;
    r.background_colour = static_cast<std::int32_t>(standard.colours[tct_background]);
    return r;
}

// Replaces the column's annotation when there is one, which keeps at most one annotation for a
// column set through here.
void TKNBaseListObject::SetCategory(const TStringTrueColumnAndColourRec& record) {
    EnsurePrivateObjExists();
    const std::int32_t i = privateobj->annotations.IndexOfTrueColumn(record.true_column_number);
    if (i >= 0)
        privateobj->annotations.SetAStringColumnAndColour(i, record);
    else
        privateobj->annotations.AddOne(record);
}

void TKNBaseListObject::SetCategoryString(const UnicodeString& text, std::int32_t true_column) {
    // Empty text changes nothing, so this method can't be used to blank a category. Existing
    // annotations change their text and keep their colour.
    if (text.empty())
        return;
    EnsurePrivateObjExists();
    const std::int32_t i = privateobj->annotations.IndexOfTrueColumn(true_column);
    if (i >= 0) {
        privateobj->annotations.SetAString(i, text);
        return;
    }
    TStringTrueColumnAndColourRec r;
    r.s = text;
    r.true_column_number = true_column;
    privateobj->annotations.AddOne(r);
}

// A colour can come before any text: a column without an annotation gets one with an empty string,
// and SetCategoryString can fill it in later.
void TKNBaseListObject::SetCategoryColour(std::int32_t colour, std::int32_t true_column) {
    EnsurePrivateObjExists();
    const std::int32_t i = privateobj->annotations.IndexOfTrueColumn(true_column);
    if (i >= 0) {
        privateobj->annotations.SetABackgroundColour(i, colour);
        return;
    }
    TStringTrueColumnAndColourRec r;
    r.true_column_number = true_column;
    r.background_colour = colour;
    privateobj->annotations.AddOne(r);
}

void TKNBaseListObject::ClearCategoryColour(std::int32_t true_column) {
    if (!privateobj)
        return;
    TStringColumnAndColourList& notes = privateobj->annotations;
    // A negative column clears the colours of all annotations. They are set to 0 and not removed,
    // so the category texts stay.
    if (true_column < 0) {
        for (int i = 0; i < notes.Count(); ++i)
            notes.SetABackgroundColour(i, 0);
        return;
    }
    const std::int32_t i = notes.IndexOfTrueColumn(true_column);
    if (i >= 0)
        notes.SetABackgroundColour(i, 0);
}

bool TKNBaseListObject::ReadPrivateFromStream(TKNBaseDataClass& list, TStream& stream,
                                              const TStoredListInfoHolder& info) {
    EnsurePrivateObjExists();
    return privateobj->ReadFromStream(list, stream, info);
}

bool TKNBaseListObject::SavePrivateToStream(const TKNBaseDataClass& list, TStream& stream,
                                            const TStoredListInfoHolder& info) {
    // A row without private data writes nothing and answers false, so false alone doesn't mean
    // that the stream failed.
    return privateobj && privateobj->SaveToStream(list, stream, info);
}

// ===========================================================================
// TKNBaseDataClass: creation

TKNBaseDataClass::TKNBaseDataClass(TKNBaseHolder* APatrao, TGrid_alternatives AbaseGridKind,
                                   TKorvaneList AlistType, std::int32_t ASignature)
    : Patroa(APatrao), fSignature(ASignature), fList_type(AlistType), BaseGridKind(AbaseGridKind),
      fGridHeadings(std::make_unique<TGridHeaderList>(lt_none_in_use)),
      fParseFormulaHandler(std::make_unique<TParseFormulaHandler>()),
      fStoredListInfo(std::make_unique<TStoredListInfoHolder>()), fUndoList(std::make_unique<TUndoList>()),
      fWordsAndTagsDisplayer(std::make_unique<TWordsAndTagsDisplayer>(TWordsAndTagsRec{})) {
    CompareWordsFunct = TKNBaseListSortCompare::Function<&DummyCompareWords>();
    FindWordPosFunct[0] = TFindWordPosFunct::Function<&DummyFindWordPos>();
    FindWordPosFunct[1] = FindWordPosFunct[0];
    cloudData = TCloudDataRec{};
    // Starts at the largest value, so that the first frequency compared with it becomes the
    // lowest.
    cloudData.lowest_frequency = std::numeric_limits<std::int32_t>::max();
    cloudData.word_column = 1;
    decimal_places_string = u"00";
}

// The array holds plain pointers, so the rows themselves are not deleted here.
TKNBaseDataClass::~TKNBaseDataClass() = default;

void TKNBaseDataClass::InitialiseList() {
    const std::int32_t set_column = PredefinedSetColumnNumber();
    if (set_column >= 0) {
        // The predefined set column becomes the current one; a negative number means that the list
        // has none.
        fColumnSetnums.AddOne(set_column);
        fColumnSetnums.SetCurrentItem(fColumnSetnums.Count() - 1);
    }
    // The order matters: resetting the settings also empties the comparisons, so the alphabetical
    // sort has to be set up after it, and LastKNSortSettings then takes over the finished state.
    SetSortSettingsToDefault(true);
    EnsureAlphabeticalAscendingSort();
    LastKNSortSettings = KNSortSettings;
}

// ===========================================================================
// Rows

void TKNBaseDataClass::Grow() {
    // Small lists grow by fixed steps and large ones by a quarter. Starting empty, the capacity
    // goes 4, 8, 12, 28, 44, 60, 76, 95.
    std::int32_t delta;
    if (FCapacity > 64)
        delta = FCapacity / 4;
    else if (FCapacity > 8)
        delta = 16;
    else
        delta = 4;
    SetCapacity(FCapacity + delta);
}

void TKNBaseDataClass::SetCapacity(std::int32_t n) {
    // A capacity below the count would drop rows, so it is refused with an exception and not cut
    // to fit.
    if (n < fCount || n > kMaxListCapacity)
        throw EListError(Format(u"NewCapacity %d", {n}));
    if (n != FCapacity) {
        // Made at its new size at once: a resize past the capacity would
        // double it first and then copy it again to fit.
        decltype(CurrentList) resized;
        resized.reserve(static_cast<std::size_t>(n));
        const auto kept = CurrentList.begin() + std::min(static_cast<std::size_t>(n), CurrentList.size());
        resized.assign(CurrentList.begin(), kept);
        // The array is as long as the capacity, and the places past the count are null. Add writes
        // by index and relies on that length.
        resized.resize(static_cast<std::size_t>(n), nullptr);
        // The rows now live at another address, so a pointer taken from CurrentList.data() before
        // this is no longer usable.
        CurrentList.swap(resized);
        FCapacity = n;
    }
}

// Places the row after the last one, growing first if the array is full, and answers its index.
// The list stores the pointer as it is given.
std::int32_t TKNBaseDataClass::Add(TKNBaseListObject* row) {
    ForgetIntermediateValues();
    if (fCount == FCapacity)
        Grow();
    CurrentList[static_cast<std::size_t>(fCount)] = row;
    return fCount++;
}

std::int32_t TKNBaseDataClass::Insert(std::int32_t index, TKNBaseListObject* row) {
    // An index equal to the count is allowed and means appending.
    if (index < 0 || index > fCount)
        throw EListError(Format(u"Inserting entry %d (Count=%d)", {index, fCount}));
    const std::int32_t before = fCount;
    // Add makes the room and the last place is then overwritten. Inserting X at 1 into A B C gives
    // A B C X, then A B B C after the move, and A X B C at the end.
    Add(row);
    auto at = CurrentList.begin() + index;
    std::move_backward(at, CurrentList.begin() + before, CurrentList.begin() + before + 1);
    *at = row;
    return before;
}

void TKNBaseDataClass::Remove(std::int32_t index) {
    if (index < 0 || index >= fCount)
        throw EListError(Format(u"Removing entry %d (Count=%d)", {index, fCount}));
    ForgetIntermediateValues();
    // The count goes down first, so the move below takes the places index + 1 up to the old last
    // one and shifts them down by one.
    --fCount;
    std::move(CurrentList.begin() + index + 1, CurrentList.begin() + fCount + 1, CurrentList.begin() + index);
    // Keeps the rule that places past the count are null. The row itself is not deleted here.
    CurrentList[static_cast<std::size_t>(fCount)] = nullptr;
}

void TKNBaseDataClass::Put(std::int32_t n, TKNBaseListObject* row) {
    // Writing back the same row keeps the intermediate values. The index is not checked against
    // the count, so the caller has to keep it in range.
    if (CurrentList[static_cast<std::size_t>(n)] != row) {
        CurrentList[static_cast<std::size_t>(n)] = row;
        ForgetIntermediateValues();
    }
}

void TKNBaseDataClass::Pack() {
    // One stable pass keeps the order and avoids moving the tail once per
    // empty slot; empty slots hold no row, so no Remove override has
    // anything to free.
    ForgetIntermediateValues();
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < fCount; ++i) {
        // `kept` never runs ahead of `i`, so no row is overwritten before it has been read.
        if (CurrentList[static_cast<std::size_t>(i)])
            CurrentList[static_cast<std::size_t>(kept++)] = CurrentList[static_cast<std::size_t>(i)];
        if ((i & 1023) == 1023)
            MyYieldProcess();
    }
    // The places from the new count to the old one still hold rows that have moved down and would
    // otherwise appear twice in the array.
    std::fill(CurrentList.begin() + kept, CurrentList.begin() + fCount, nullptr);
    fCount = kept;
}

std::int32_t TKNBaseDataClass::IndexOf(const TKNBaseListObject* row) const {
    for (std::int32_t i = 0; i < fCount; ++i)
        if (CurrentList[static_cast<std::size_t>(i)] == row)
            return i;
    return -1;
}

void TKNBaseDataClass::SetABookmark(std::int32_t number, std::int32_t row) {
    // A bookmark number belongs to one row at a time, so the earlier holder loses it first. In
    // this order a row that already has the number ends up keeping it. A row outside the list only
    // takes the bookmark away.
    const std::int32_t holder = IndexOfBookMark(number);
    if (holder >= 0)
        Get(holder)->SetABookMarknumber(0);
    if (row >= 0 && row < fCount && Get(row))
        Get(row)->SetABookMarknumber(number);
}

namespace {

// Members of `head`'s join list found among the sorted rows.
std::int32_t MembersAmong(const TJoinlist& joins, const std::vector<TKNBaseListObject*>& sorted) {
    // The second argument must be sorted, as it is searched by halving. Each hit adds 1.
    std::int32_t n = 0;
    for (std::int32_t k = 0; k < joins.Count(); ++k)
        n +=
            std::binary_search(sorted.begin(), sorted.end(), static_cast<TKNBaseListObject*>(joins.Items(k)));
    return n;
}

} // namespace

// Deletes rows that have already left the array, while rows still in the list may have them as
// joined members. Each remaining head is checked before anything is deleted. If head H joins A and
// B and both leave, H takes them over and they live on; if only A leaves, H keeps B and A is
// deleted.
void TKNBaseDataClass::FreeRowsTakenOut(std::vector<TKNBaseListObject*> rows) {
    // Sorted for the searches and freed of repeats, so that a row handed in twice is deleted once.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<TKNBaseListObject*> kept;
    for (std::int32_t i = 0; i < fCount; ++i) {
        TPrivateObj* head = Get(i) ? Get(i)->PrivateObj() : nullptr;
        // Heads that already own their members are passed over, since those members don't belong
        // to the main list.
        if (!head || head->fdetails.join_created_in_load || head->joinlist.Count() == 0)
            continue;
        const std::int32_t leaving = MembersAmong(head->joinlist, rows);
        if (leaving == 0)
            continue;
        if (leaving == head->joinlist.Count()) {
            // Setting the flag makes the head the owner, so EmptyJoinList will delete these rows
            // later. They are noted in `kept` to save them from the deletion below.
            head->fdetails.join_created_in_load = 1;
            for (std::int32_t k = 0; k < head->joinlist.Count(); ++k)
                kept.push_back(static_cast<TKNBaseListObject*>(head->joinlist.Items(k)));
            continue;
        }
        // Some members stay in the list: the head keeps those alone.
        for (std::int32_t k = head->joinlist.Count() - 1; k >= 0; --k)
            if (std::binary_search(rows.begin(), rows.end(),
                                   static_cast<TKNBaseListObject*>(head->joinlist.Items(k))))
                head->joinlist.Delete(k);
    }
    // Done before any deletion. It covers the kept rows as well, because they are no longer rows
    // of the main list.
    fUndoList->ForgetRows({rows.begin(), rows.end()});
    std::sort(kept.begin(), kept.end());
    for (TKNBaseListObject* row : rows) {
        if (!row || std::binary_search(kept.begin(), kept.end(), row))
            continue;
        // Members that the row owns go with it; members it only refers to are let go of.
        if (TPrivateObj* own = row->PrivateObj())
            own->EmptyJoinList();
        delete row;
    }
}

std::int32_t TKNBaseDataClass::IndexOfBookMark(std::int32_t number) const {
    for (std::int32_t i = 0; i < fCount; ++i)
        if (Get(i) && Get(i)->PrivateObjExists() && Get(i)->PrivateObj()->Bookmark() == number)
            return i;
    return -1;
}

std::int32_t TKNBaseDataClass::GetBookMarkNumber(std::int32_t n) const {
    // 0 stands for no bookmark and is also the answer for a position outside the list or an empty
    // place.
    return n >= 0 && n < fCount && Get(n) ? Get(n)->PrivateDetails().bookmark : 0;
}

TKNBaseListObject* TKNBaseDataClass::Find_an_Entry(const TKNBaseListObject* row) const {
    return static_cast<TKNBaseListObject*>(
        FindPointerInList(reinterpret_cast<void* const*>(CurrentList.data()), fCount, row));
}

void TKNBaseDataClass::Clear() {
    ClearButNotGridHeadings();
    ClearGridHeadings();
}

void TKNBaseDataClass::ClearButNotGridHeadings() {
    cloudData.lowest_frequency = std::numeric_limits<std::int32_t>::max();
    cloudData.highest_frequency = 0;
    // Goes from the last row to the first, so that no tail has to be moved, and through Remove, so
    // that an override of it handles each row.
    for (std::int32_t i = fCount - 1; i >= 0; --i) {
        Remove(i);
        MyYieldProcess();
    }
    // Must come after the rows are out: SetCapacity throws for a capacity below the count.
    SetCapacity(0);
    // The undo and redo holders may still point at rows that are gone. The actions stay, with
    // their row pointers set to null.
    if (fUndoList)
        fUndoList->ForgetAllRows();
}

void TKNBaseDataClass::ClearGridHeadings() {
    if (fGridHeadings)
        fGridHeadings->Clear();
}

std::int32_t TKNBaseDataClass::DataMainColumn() const {
    // Asks the first row for its column and takes that as the answer for the whole list; an empty
    // list gives -1.
    return fCount == 0 ? -1 : Get(0)->ThisListsMainWordColumn();
}

UnicodeString TKNBaseDataClass::GetMainWordAsString(std::int32_t n) {
    const std::int32_t column = Get(n)->ThisListsMainWordColumn();
    return column < 0 ? UnicodeString() : Get(n)->GetAWordAsString(n, column);
}

TKNEntryDetailsRec TKNBaseDataClass::AnEntryDetails(std::int32_t n) {
    TKNEntryDetailsRec rec;
    // `n` counts from 1, so 1 means the first entry. The index is checked after the conversion,
    // which may move it, and an entry that isn't there gives an empty record.
    const std::int32_t index = ConvertedForFrequency(n - 1, BaseGridKind);
    if (index < 0 || index >= fCount || !Get(index))
        return rec;
    TKNBaseListObject* row = Get(index);
    rec.main_word = row->MainWordPlusPrefixAndSuffix();
    rec.main_freq = row->MainWordFrequency();
    rec.main_n_texts = row->MainNTexts();
    const TPrivateDetailsRec3 details = row->PrivateDetails();
    // Field by field, as the entry's details take only part of the row's private record.
    rec.main_details.version = details.version;
    rec.main_details.joined_elsewhere = details.joined_elsewhere;
    rec.main_details.matched = details.matched;
    rec.main_details.deleted = details.deleted;
    rec.main_details.marcacao = details.marcacao;
    return rec;
}

UnicodeString TKNBaseDataClass::GetSomeWordAsString(std::int32_t n, std::int32_t column) {
    return Get(n)->GetAWordAsString(n, column);
}

UnicodeString TKNBaseDataClass::GetSomeWordPlusAffixesAsString(std::int32_t n, std::int32_t column) {
    TKNBaseListObject* row = Get(n);
    return row->GetAPrefixAsString(column) + row->GetAWordAsString(n, column) +
           row->GetASuffixAsString(column);
}

UnicodeString TKNBaseDataClass::GetPrefixAsWString(std::int32_t n, std::int32_t column) {
    return Get(n)->GetAPrefixAsString(column);
}

void TKNBaseDataClass::SetMainWordAsString(std::int32_t n, const UnicodeString& text) {
    if (n < 0 || n >= fCount)
        return;
    // A negative column means that there is no main word to write. The list is still told of a
    // change in that case.
    const std::int32_t column = Get(n)->ThisListsMainWordColumn();
    if (column >= 0)
        Get(n)->SetAWordAsString(n, column, text);
    RowDataChanged();
}

void TKNBaseDataClass::SetSomeWordAsString(std::int32_t n, std::int32_t column, const UnicodeString& text) {
    if (n >= 0 && n < fCount)
        Get(n)->SetAWordAsString(n, column, text);
    RowDataChanged();
}

void TKNBaseDataClass::SetSuffixAsWString(std::int32_t n, std::int32_t column, const UnicodeString& text) {
    if (n >= 0 && n < fCount)
        Get(n)->SetASuffixAsString(n, column, text);
    RowDataChanged();
}

// Passes the news on to the owning list; a row outside any list has nobody to tell.
void TKNBaseListObject::RowDataChanged() {
    if (Parent != nullptr)
        Parent->RowDataChanged();
}

TNumberDisplayAndSinglesRec TKNBaseDataClass::NumericalData(std::int32_t, std::int32_t) {
    // The base class has no numbers of its own and answers 1 for any cell. Lists with real figures
    // have to supply them in their own version.
    TNumberDisplayAndSinglesRec r;
    r.computed_value = 1.0f;
    return r;
}

// ===========================================================================
// The base block

bool TKNBaseDataClass::SaveToStream(TStream& stream) {
    // ReadFromStream relies on this order: formula, headings, list info, end marker.
    try {
        // False from the formula writer only says there was no formula.
        fParseFormulaHandler->SaveToStream(stream);
        const bool headings = fGridHeadings->SaveToStream(stream);
        // Must be set before the info is written. It tells TPrivateObj, on saving and on reading,
        // that a deleted byte comes before the marker of each row's private data.
        fStoredListInfo->SetCanSaveDeleted(true);
        fStoredListInfo->SetEntries(fCount);
        fStoredListInfo->SetStoredVersionNumber(
            std::max(fStoredListInfo->GetStoredVersionNumber(), kLowestSavedListVersion));
        const bool info = fStoredListInfo->SaveToStream(stream);
        // The marker is the first operand, so it is written even when headings or info failed, and
        // the block keeps its shape.
        return stream.WriteWhole(kBaseBlockEndMarker) && headings && info;
    } catch (const std::exception&) {
        return false;
    }
}

bool TKNBaseDataClass::ReadFromStream(TStream& stream) {
    // Rows and headings go first, and a new undo list follows, as recorded actions refer to
    // positions in the old list.
    Clear();
    fUndoList = std::make_unique<TUndoList>();
    try {
        fParseFormulaHandler->ReadFromStream(stream);
        fGridHeadings->ReadFromStream(stream);
        // Needs the headings just read, from which the set columns are picked.
        RecomputeColumnSetnums();
        // A new holder, so that no field from the list loaded before can remain.
        fStoredListInfo = std::make_unique<TStoredListInfoHolder>();
        fStoredListInfo->ReadFromStream(stream);
        if (fStoredListInfo->GetStoredVersionNumber() < kFirstVersionWithEndMarker)
            return true;
        std::int32_t marker = 0;
        // The marker shows that the parts before it were read at their right length; with a
        // different number here the whole block counts as unreadable.
        return stream.ReadWhole(marker) && marker == kBaseBlockEndMarker;
    } catch (const std::exception&) {
        return false;
    }
}

// ===========================================================================
// Sort settings

void TKNBaseDataClass::SetSortSettingsToDefault(bool clearing) {
    // With false the method leaves both the settings and the comparisons as they are.
    if (!clearing)
        return;
    KNSortSettings = TSortSettings{};
    KNSortComparisons = TSortComparisons{};
}

T3Boolean TKNBaseDataClass::Set1Sort(TSortLevel level, std::int32_t column) {
    // The level set last becomes the number of levels that SortThem uses, so the levels have to be
    // set in rising order.
    KNSortSettings.SortLevelsAvailable = level;
    // A negative column keeps the column that the level had before.
    if (column >= 0)
        KNSortSettings.sort_ints[level] = column;
    // A new main sort empties the comparisons of all levels, so the second and third must be set
    // after it. No comparison is installed here: a list that can sort by column has to add its
    // own.
    if (level == main_sort) {
        KNSortSettings.main_sort_is_alphabetical = 0;
        KNSortComparisons.mainsorts = {};
    }
    return t3b_unknown;
}

void TKNBaseDataClass::Set3Sorts(const std::int32_t (&columns)[3]) {
    // Rising order is needed here, since setting the main level wipes the comparisons of the
    // others. The header columns are translated one by one to the numbers the sort works with.
    for (int l = main_sort; l <= third_sort; ++l) {
        const auto level = static_cast<TSortLevel>(l);
        Set1Sort(level, HeaderColumnToSortNeeded(level, columns[l]));
    }
}

bool TKNBaseDataClass::SaveSortSettingsToStream(TStream& stream) {
    // The record is packed: read the field by value, never bind a reference to it.
    const std::int32_t version = KNSortSettings.Version_Num;
    KNSortSettings.Version_Num = std::max<std::int32_t>(version, 1);
    // Zeroing is done on a copy, which leaves the settings in use as they are apart from the
    // raised version number.
    TSortSettings stored = KNSortSettings;
    ZeroComparisonSlots(stored);
    return stream.WriteWhole(stored);
}

bool TKNBaseDataClass::ReadSortSettingsFromStream(TStream& stream) {
    TSortSettings read{};
    // On a short stream the method returns before touching anything, so the current sort stays in
    // force.
    if (!stream.ReadWhole(read))
        return false;
    ZeroComparisonSlots(read);
    KNSortSettings = read;
    KNSortComparisons = TSortComparisons{};
    // A record may name more levels than exist. A stored 7 is brought down to third_sort, which
    // keeps the loop below within the arrays.
    const std::uint8_t levels = std::min<std::uint8_t>(read.SortLevelsAvailable, third_sort);
    // Goes through Set1Sort so that the comparisons are installed again, as the stream can't hold
    // them.
    for (int l = main_sort; l <= levels; ++l)
        Set1Sort(static_cast<TSortLevel>(l), read.sort_ints[l]);
    // Set1Sort may reset what the record says about the sort; the record wins.
    TSortComparisons installed = KNSortComparisons;
    KNSortSettings = read;
    // Assigning the record brought back the unlimited number, so the limited one is put in once
    // more.
    KNSortSettings.SortLevelsAvailable = levels;
    // Private levels are not installed again: no saved sort uses one.
    std::memset(KNSortSettings.SortIsPrivate, 0, sizeof KNSortSettings.SortIsPrivate);
    KNSortComparisons = installed;
    return true;
}

void TKNBaseDataClass::SetSortAlphabetical(TSortLevel level, bool value) {
    // Set for each level, while the rest acts on the first two only. The third level has no word
    // sort to switch on here.
    KNSortSettings.knows_whether_alph_ascending = 1;
    if (level == main_sort)
        KNSortSettings.main_sort_is_alphabetical = value;
    else if (level == second_sort)
        SetSecondSortAsWordSort();
}

void TKNBaseDataClass::DoAlphabeticalAscendingSort() {
    EnsureAlphabeticalAscendingSort();
    DoASort(-1, 0, fCount - 1);
}

void TKNBaseDataClass::ToggleASortAscends(TSortLevel level) {
    // Written as 0 or 1, so any other non-zero value counts as ascending and turns to 0.
    KNSortSettings.ascending_orders[level] = KNSortSettings.ascending_orders[level] ? 0 : 1;
}

void TKNBaseDataClass::ToggleMainSortAscendsUntilAscending() {
    // Turns the direction only when it is descending, so repeated calls leave the sort ascending.
    if (!GetSortAscending(main_sort))
        ToggleMainSortAscends();
}

// Tests and records in one step: called twice with the same new column, it answers true and then
// false. A caller that needs the answer again has to keep it.
bool TKNBaseDataClass::SortColumnToChange(std::int32_t new_column) {
    const bool differs = new_column != true_current_sort_column;
    true_current_sort_column = new_column;
    return differs;
}

// Marks the level as private and binds the comparison to this list. SortRange then takes it in
// place of the column comparison for that level.
void TKNBaseDataClass::UsePrivateSort(TSortLevel level, TPrivateOptions option) {
    KNSortSettings.SortIsPrivate[level] = 1;
    TKNBaseListSortCompare& c = KNSortComparisons.privatesorts[level];
    // Entry order needs no comparing. This flag makes UserObjectQuickSort leave the rows alone and
    // SortRange end the sort.
    KNSortComparisons.original_entry[level] = option == original_entry_number_sort;
    switch (option) {
    case joined_elsewhere_sort:
        c = TKNBaseListSortCompare::Of<&TKNBaseDataClass::PrivateSortJoinElsewhereUp>(this);
        break;
    case matched_sort:
        c = TKNBaseListSortCompare::Of<&TKNBaseDataClass::PrivateSortMatchedUp>(this);
        break;
    case deleted_sort:
        c = TKNBaseListSortCompare::Of<&TKNBaseDataClass::PrivateSortDeletedUp>(this);
        break;
    case original_entry_number_sort:
        c = TKNBaseListSortCompare::Of<&TKNBaseDataClass::PrivateSortOriginalEntryUp>(this);
        break;
    case joinlist_sort:
        c = TKNBaseListSortCompare::Of<&TKNBaseDataClass::PrivateSortJoinListUp>(this);
        break;
    }
}

void TKNBaseDataClass::SortOnCategory(bool, std::int32_t true_column) {
    std::int32_t c = true_column;
    bool is_set_column = false;
    for (int i = 0; i < fColumnSetnums.Count(); ++i)
        is_set_column = is_set_column || fColumnSetnums.GetAValue(i) == c;
    // A column that isn't a set column is replaced by the lowest set column from 1 up. With set
    // columns 7, 3 and 0, a request for 5 sorts on 3. If there is none, nothing is sorted.
    if (!is_set_column) {
        c = -1;
        for (int i = 0; i < fColumnSetnums.Count(); ++i) {
            const std::int32_t v = fColumnSetnums.GetAValue(i);
            if (v >= 1 && (c < 0 || v < c))
                c = v;
        }
        if (c < 0)
            return;
    }
    Set1Sort(main_sort, HeaderColumnToSortNeeded(main_sort, c));
    // When both levels translate to the same column number, SortThem passes over the second one.
    Set1Sort(second_sort, HeaderColumnToSortNeeded(second_sort, c));
    DoASort(c, 0, fCount - 1);
}

// ===========================================================================
// Sorting

void TKNBaseDataClass::SortThem(std::int32_t start, std::int32_t finish) {
    // The sort lets the message loop run, which can lead back here. A call that finds the list
    // busy returns at once and doesn't disturb the sort under way.
    if (fListBusy != no_action)
        return;
    fListBusy = do_sort;
    // These keep the limits as asked for; the clamping below changes only the local values.
    fSort_start = start;
    fSort_Finish = finish;
    start = std::max(start, 0);
    if (finish >= fCount)
        finish = fCount - 1;
    if (start < finish) {
        ListModified.Include(mod_sorting);
        bool stop = false;
        // The main level sorts the whole range. Each later level only reorders runs of rows that
        // compare equal at the level above it.
        for (int l = main_sort; l <= third_sort; ++l) {
            const auto level = static_cast<TSortLevel>(l);
            compare_ID_base = start;
            FSortStage = level;
            // Goes on instead of leaving the loop, so compare_ID_base and FSortStage are still set
            // for the levels passed over.
            if (stop || l > KNSortSettings.SortLevelsAvailable)
                continue;
            if (finish - start > 5000)
                ReportProgressShortMessage(Format(u"%s : %d", {UnicodeString(u"Sort"), l + 1}));
            if (level == main_sort)
                SortRange(start, finish, level, stop);
            else if (KNSortSettings.sort_ints[l] != KNSortSettings.sort_ints[l - 1])
                SortLevelRuns(level, finish, stop);
        }
    }
    fListBusy = no_action;
}

// Finds the rows from compare_ID_base on that compare equal to it, and leaves the index of the
// last one in compare_ID_with. With keys 5 5 5 8 and the base at 0, that is 2. False means that
// the level has no comparison.
bool TKNBaseDataClass::FindRun(TSortLevel level) {
    const TKNBaseListSortCompare& compare = KNSortComparisons.mainsorts[level];
    if (!compare)
        return false;
    SetBase(Get(compare_ID_base), level);
    compare_ID_with = compare_ID_base + 1;
    // The loop counts in the member itself, because comparisons such as CompareCategories take
    // their row from compare_ID_with and not from the argument.
    while (compare_ID_with < fCount && compare(Get(compare_ID_with)) == 0)
        ++compare_ID_with;
    // The loop ends one past the run, either at the first different row or at the end of the list.
    --compare_ID_with;
    return true;
}

void TKNBaseDataClass::SortLevelRuns(TSortLevel level, std::int32_t finish, bool& stop) {
    const auto above = static_cast<TSortLevel>(level - 1);
    do {
        // Without a comparison for the level above there are no runs to find, so `stop` ends the
        // later levels too.
        if (!FindRun(above)) {
            stop = true;
            return;
        }
        // Copied to locals, since sorting the run changes compare_ID_with.
        const std::int32_t first = compare_ID_base;
        const std::int32_t last = compare_ID_with;
        if (last > first) {
            // A run over the whole list has nothing for the third level to
            // break up within it.
            if (level == third_sort && last - first >= fCount - 1)
                return;
            SortRange(first, last, level, stop);
            // The next run starts right after this one. With keys 5 5 5 8 9 9 above, rows 0 to 2
            // are sorted, the single row 3 is passed over and rows 4 to 5 are sorted.
            compare_ID_base = last + 1;
        } else {
            compare_ID_base = first + 1;
        }
    } while (compare_ID_base < finish);
}

void TKNBaseDataClass::SortRange(std::int32_t low, std::int32_t high, TSortLevel level, bool& stop) {
    // UserObjectQuickSort takes its level from this member, and the private comparisons pick their
    // base data by it, so it must be right before any comparing.
    FSortStage = level;
    if (KNSortSettings.SortIsPrivate[level]) {
        const TKNBaseListSortCompare& c = KNSortComparisons.privatesorts[level];
        if (!c) {
            stop = true;
            return;
        }
        UserObjectQuickSort(low, high, c);
        // In entry order no two rows tie, so there is nothing for a later level to do.
        if (KNSortComparisons.original_entry[level])
            stop = true;
        return;
    }
    const TKNBaseListSortCompare& c = KNSortComparisons.mainsorts[level];
    if (!c) {
        stop = true;
        return;
    }
    UserObjectQuickSort(low, high, c);
}

namespace {

// Sorts a range of rows with a comparison of one row against base values
// prepared from another (SetBase). Quick sort with a median-of-medians pivot
// and a depth limit past which the range is heap-sorted, so that no order of
// keys (rising then falling, all equal) makes it quadratic; short ranges are
// insertion-sorted. The base is set again only when it comes from another
// row. Scans never leave the range, whatever the comparison answers.
class TRowSorter {
public:
    // Works directly in the list's own row array and keeps a reference to the comparison. Both
    // have to stay in place while the sorter lives, so the list's capacity must not change during
    // a sort.
    TRowSorter(TKNBaseDataClass& list, TKNBaseListObject** rows, const TKNBaseListSortCompare& comparison,
               TSortLevel level, bool ascending, bool is_private)
        : list_(list), rows_(rows), comparison_(comparison), level_(level), ascending_(ascending),
          is_private_(is_private), last_yield_(std::chrono::steady_clock::now()) {}

    void Sort(std::int32_t low, std::int32_t high) {
        // Rows already in strict order are left as they are: any sort would
        // leave them so, and a list merged from sorted lists, or sorted
        // again unchanged, costs one pass instead of a sort.
        if (InStrictOrder(low, high) || SortedByKeys(low, high))
            return;
        const auto n = static_cast<std::uint32_t>(high - low + 1);
        std::int32_t depth = 0;
        // Allows two partitions for each halving of the range: 1000 rows halve 9 times down to 1,
        // which gives a depth of 18.
        for (std::uint32_t m = n; m > 1; m >>= 1)
            depth += 2;
        SortRange(low, high, depth);
    }

private:
    // Ranges of up to this many rows leave the partitioning and go to InsertionSort.
    static constexpr std::int32_t kInsertionRows = 16;
    // Below this many rows, keys cost more than the sort's comparisons.
    static constexpr std::size_t kKeyedRows = 256;
    // From this size on the pivot is chosen from nine rows and not from three.
    static constexpr std::int32_t kNintherRows = 128;
    static constexpr auto kYieldInterval = std::chrono::milliseconds(20);

    // Below 0 when row k sorts before the base, 0 equal, above 0 after, in
    // the level's direction.
    std::int32_t Order(std::int32_t k) {
        // Some comparisons look their row up by this index and ignore the argument, so both must
        // name the same row.
        list_.compare_ID_with = k;
        const std::int32_t c = comparison_(rows_[k]);
        // Turning the sign is all that a descending level needs; the sorting code below knows only
        // one direction.
        return ascending_ ? c : -c;
    }
    void BaseOn(std::int32_t k) {
        TKNBaseListObject* row = rows_[k];
        // Compares the row's address and not its index, since rows change places while the base
        // values remain those of the same row.
        if (row == based_)
            return;
        based_ = row;
        if (is_private_)
            list_.SetPrivateBase(row, level_);
        else
            list_.SetBase(row, level_);
    }
    // Whether row a sorts before row b.
    bool Before(std::int32_t a, std::int32_t b) {
        // Leaves the base on row b. Code that relies on another base has to call BaseOn again
        // afterwards.
        BaseOn(b);
        return Order(a) < 0;
    }
    // Answers the index of the middle row after two or three comparisons. For keys 7, 2 and 5 at
    // a, b and c: 7 is before neither 2 nor 5, and 2 is before 5, so c is the answer.
    std::int32_t MedianOf3(std::int32_t a, std::int32_t b, std::int32_t c) {
        if (Before(a, b)) {
            if (Before(b, c))
                return b;
            return Before(a, c) ? c : a;
        }
        if (Before(a, c))
            return a;
        return Before(b, c) ? c : b;
    }
    std::int32_t Pivot(std::int32_t low, std::int32_t high) {
        // Half the distance added to `low` can't overflow, as the sum of both ends could.
        const std::int32_t mid = low + (high - low) / 2;
        if (high - low + 1 < kNintherRows)
            return MedianOf3(low, mid, high);
        // For rows 0 to 127, d is 16, and the rows looked at are 0, 16, 32, then 47, 63, 79, then
        // 95, 111, 127. The median of their three medians becomes the pivot.
        const std::int32_t d = (high - low + 1) / 8;
        return MedianOf3(MedianOf3(low, low + d, low + 2 * d), MedianOf3(mid - d, mid, mid + d),
                         MedianOf3(high - 2 * d, high - d, high));
    }
    // Rows whose keys all differ have the one order any sort gives them,
    // found here by comparing keys instead of rows. Rows with equal keys
    // are left to the sort below, whose order among equals the list keeps.
    bool SortedByKeys(std::int32_t low, std::int32_t high) {
        const auto n = static_cast<std::size_t>(high - low + 1);
        // Keys are made for column sorts only; private sorts compare the rows' details.
        if (is_private_ || n < kKeyedRows)
            return false;
        TSortKeys keys;
        keys.ends.reserve(n);
        // The list may have no keys for this level. A number of keys that doesn't match the rows
        // is turned down too, because the keys are found by position.
        if (!list_.MadeSortKeys(level_, rows_ + low, static_cast<std::int32_t>(n), keys) || keys.Count() != n)
            return false;
        std::vector<std::uint32_t> order(n);
        std::iota(order.begin(), order.end(), 0u);
        // Sorts positions and not rows, so the rows are still untouched if the method has to give
        // up below.
        std::sort(order.begin(), order.end(),
                  [&keys](std::uint32_t a, std::uint32_t b) { return keys.Key(a) < keys.Key(b); });
        // After sorting, equal keys are neighbours, so one pass finds them. A single pair is
        // enough to leave the range to the row comparisons.
        for (std::size_t k = 1; k < n; ++k)
            if (keys.Key(order[k - 1]) == keys.Key(order[k]))
                return false;
        // Turning the order round is exact here because no two keys are equal.
        if (!ascending_)
            std::reverse(order.begin(), order.end());
        // The positions refer to the old arrangement, so the rows are gathered in a second array
        // before any is overwritten.
        std::vector<TKNBaseListObject*> sorted(n);
        for (std::size_t k = 0; k < n; ++k)
            sorted[k] = rows_[low + static_cast<std::int32_t>(order[k])];
        std::copy(sorted.begin(), sorted.end(), rows_ + low);
        return true;
    }
    // Stops at the first pair out of order, so unsorted rows cost a step or two.
    bool InStrictOrder(std::int32_t low, std::int32_t high) {
        for (std::int32_t k = low; k < high; ++k) {
            if ((k & 1023) == 0)
                MaybeYield();
            // The later row of the pair is the base, and the earlier one must come strictly before
            // it. Equal neighbours count as out of order and send the range on to a sort.
            BaseOn(k + 1);
            if (Order(k) >= 0)
                return false;
        }
        return true;
    }
    // The message loop runs every few hundredths of a second, not per step.
    void MaybeYield() {
        // May drop the base, so it must be called only where BaseOn runs again before the next
        // comparison, as at its calls in this class.
        const auto now = std::chrono::steady_clock::now();
        if (now - last_yield_ < kYieldInterval)
            return;
        MyYieldProcess();
        // What ran meanwhile may have set base values of its own.
        based_ = nullptr;
        last_yield_ = std::chrono::steady_clock::now();
    }
    void ReportProgress(std::int32_t i) {
        // Reported once in 1024 positions. The product is taken in 64 bits, since 100 times an
        // index above 21,474,836 doesn't fit in 32.
        if ((i & 1023) == 0 && list_.Count() > 0)
            list_.ReportProgressPercent(static_cast<std::int32_t>(std::int64_t{i} * 100 / list_.Count()));
    }

    // Partitions the range, recurses into the smaller part and loops on the larger one, until a
    // part is short enough for InsertionSort.
    void SortRange(std::int32_t low, std::int32_t high, std::int32_t depth) {
        while (high - low + 1 > kInsertionRows) {
            MaybeYield();
            // `depth` is passed by value, so each part has its own remainder. Once it is used up,
            // the splits have been too uneven and HeapSort finishes the part.
            if (depth-- == 0) {
                HeapSort(low, high);
                return;
            }
            // The pivot's row may be swapped away in the loop below, but the base values stay
            // those of the pivot.
            BaseOn(Pivot(low, high));
            std::int32_t i = low;
            std::int32_t j = high;
            do {
                // Both scans stop at rows equal to the pivot. That swaps equal rows needlessly but
                // splits a range of equal keys in the middle. The limits hold even for a
                // comparison that contradicts itself.
                while (i <= high && Order(i) < 0)
                    ++i;
                while (j >= low && Order(j) > 0)
                    --j;
                // With keys 3 9 5 1 and pivot 5, the 9 and the 1 change places, then both scans
                // meet at the 5. The parts left are 3 1 and 9, with the 5 already in its place
                // between them.
                if (j >= i) {
                    std::swap(rows_[i], rows_[j]);
                    ++i;
                    --j;
                }
            } while (j >= i);
            ReportProgress(i);
            // Only a comparison that contradicts itself moves nothing.
            if (j >= high || i <= low)
                return;
            // Sorting the smaller part first bounds the stack by log2(n).
            if (j - low < high - i) {
                SortRange(low, j, depth);
                low = i;
            } else {
                SortRange(i, high, depth);
                high = j;
            }
        }
        InsertionSort(low, high);
    }

    void InsertionSort(std::int32_t low, std::int32_t high) {
        for (std::int32_t k = low + 1; k <= high; ++k) {
            // Base values come from the row being inserted and stay valid while the shifting
            // overwrites its place.
            BaseOn(k);
            TKNBaseListObject* row = rows_[k];
            std::int32_t m = k - 1;
            // Stops at an equal row, so rows that compare equal keep their order within this step.
            while (m >= low && Order(m) > 0) {
                rows_[m + 1] = rows_[m];
                --m;
            }
            rows_[m + 1] = row;
        }
    }

    // `root`, `child` and `size` count from `low`, which must be added to reach a row. The row
    // sinks until neither child comes after it.
    void SiftDown(std::int32_t low, std::int32_t root, std::int32_t size) {
        for (;;) {
            std::int32_t child = 2 * root + 1;
            if (child >= size)
                return;
            // Takes the child that comes later in the order, so that the latest row rises to the
            // top.
            if (child + 1 < size && Before(low + child, low + child + 1))
                ++child;
            if (!Before(low + root, low + child))
                return;
            std::swap(rows_[low + root], rows_[low + child]);
            root = child;
        }
    }
    void HeapSort(std::int32_t low, std::int32_t high) {
        const std::int32_t size = high - low + 1;
        // Starts at the last place that has a child: in a heap of 10 rows that is 4, whose child
        // is 9.
        for (std::int32_t root = size / 2 - 1; root >= 0; --root) {
            SiftDown(low, root, size);
            if ((root & 255) == 0)
                MaybeYield();
        }
        for (std::int32_t end = size - 1; end > 0; --end) {
            // The top is the last row in order among those left, so it goes to the end, and the
            // heap shrinks by one.
            std::swap(rows_[low], rows_[low + end]);
            SiftDown(low, 0, end);
            if ((end & 255) == 0)
                MaybeYield();
        }
    }

    TKNBaseDataClass& list_;
    TKNBaseListObject** rows_;
    const TKNBaseListSortCompare& comparison_;
    TSortLevel level_;
    bool ascending_;
    bool is_private_;
    // The row the list's base values now come from; null when they can't be relied on and must be
    // set again.
    const TKNBaseListObject* based_ = nullptr;
    std::chrono::steady_clock::time_point last_yield_;
};

} // namespace

void TKNBaseDataClass::UserObjectQuickSort(std::int32_t low, std::int32_t high,
                                           const TKNBaseListSortCompare& comparison) {
    // Values kept by row position no longer fit once rows change places.
    ForgetIntermediateValues();
    low = std::max(low, 0);
    high = std::min(high, fCount - 1);
    // The level comes from FSortStage and not from an argument, so the caller has to set it first,
    // as SortRange does.
    const TSortLevel level = FSortStage;
    const bool is_private = KNSortSettings.SortIsPrivate[level] != 0;
    // The original-entry comparison orders nothing: the rows stay as they
    // were entered.
    if (low >= high || !comparison || (is_private && KNSortComparisons.original_entry[level]))
        return;
    // The message loop runs before the sorter takes the address of the row array and not between
    // the two.
    MyYieldProcess();
    TRowSorter(*this, CurrentList.data(), comparison, level, KNSortSettings.ascending_orders[level] != 0,
               is_private)
        .Sort(low, high);
}

// Answers the index of the last row that ties with the first at this level: 0 when the first row
// stands alone, and -1 for an empty list or a level without a comparison. It moves compare_ID_base
// to 0.
std::int32_t TKNBaseDataClass::TopIdenticallySorted(TSortLevel level) {
    if (!KNSortComparisons.mainsorts[level] || fCount == 0)
        return -1;
    compare_ID_base = 0;
    if (!FindRun(level))
        return -1;
    return compare_ID_with;
}

// Copies the row's details for the level, so the private comparisons don't need the base row
// itself while rows are moving.
void TKNBaseDataClass::SetPrivateBase(TKNBaseListObject* row, TSortLevel level) {
    fPrivateSortData[level].details = row->PrivateDetails();
    fPrivateSortData[level].join_count = row->JoinCount();
}

// ===========================================================================
// Comparisons

std::int32_t TKNBaseDataClass::IntegerComparison(std::int32_t x) const {
    // 1 means that the value comes after the base value, -1 before it. Comparing avoids the
    // overflow that a subtraction could cause.
    if (x == base_compare_int)
        return 0;
    return x > base_compare_int ? 1 : -1;
}

std::int32_t TKNBaseDataClass::FloatComparison(float x) const {
    if (x == base_compare_float)
        return 0;
    return x > base_compare_float ? 1 : -1;
}

std::int32_t TKNBaseDataClass::BaseStringComparison(const UnicodeString& text) const {
    return Compare2Strings(text, base_compare_string);
}

std::int32_t TKNBaseDataClass::CategoriesStringComparison(const UnicodeString& text) const {
    // The arguments below are the other way round than in BaseStringComparison, so the sense of
    // the order is turned. Identical texts are settled first and don't depend on Compare2Strings.
    if (text == base_compare_string)
        return 0;
    return Compare2Strings(base_compare_string, text);
}

UnicodeString TKNBaseDataClass::CategoryWithColourAsString(std::int32_t row, std::int32_t true_column) const {
    const TStringTrueColumnAndColourRec r = Get(row)->GetCategory(true_column);
    // The colour is appended as a number, so equal texts with different colours don't tie: "noun"
    // with colour 255 compares as "noun255".
    return r.s + IntToStr(r.background_colour);
}

std::int32_t TKNBaseDataClass::CompareCategories(void*) {
    // Takes the row from compare_ID_with and not from the argument. TRowSorter::Order and FindRun
    // keep that index in step.
    return CategoriesStringComparison(CategoryWithColourAsString(compare_ID_with, true_current_sort_column));
}

std::int32_t TKNBaseDataClass::CompareLemmas(void*) {
    return IntegerComparison(Get(compare_ID_with)->JoinCount());
}

std::int32_t TKNBaseDataClass::CompareDispersions(void* item) {
    auto* row = static_cast<TKNBaseListObject*>(item);
    return FloatComparison(row->GetDispersion());
}

std::int32_t TKNBaseDataClass::CompareRelativeEntropies(void*) {
    // A list without a Patroa uses basis 0, which adds no filling values and cuts none.
    const std::int32_t basis = Patroa ? Patroa->GetRelativeEntropyBasis() : 0;
    return FloatComparison(LemmasRelativeEntropy(compare_ID_with, basis));
}

float TKNBaseDataClass::LemmasRelativeEntropy(std::int32_t index, std::int32_t items_required) {
    TKNBaseListObject* row = Get(index);
    // A row without joined rows counts as entropy 0.
    if (!row->HasJoined())
        return 0;
    return static_cast<float>(Maths_routines::RelativeEntropy(
        row->OwnJoinlist()->AsArrayOfIntegers(row->MainWordFrequency(), items_required)));
}

std::vector<UnicodeString> TKNBaseDataClass::AllCurrentHeadings() const {
    std::vector<UnicodeString> texts;
    for (int i = 0; i < fGridHeadings->Count(); ++i)
        texts.push_back(fGridHeadings->GetAHeading(i));
    return texts;
}

std::int32_t TKNBaseDataClass::CompareWordsByLength(void* item) {
    auto* row = static_cast<TKNBaseListObject*>(item);
    return IntegerComparison(row->MainWordLength());
}

// Rows without private data compare as all-zero private data.
std::int32_t TKNBaseDataClass::PrivateSortDeletedUp(void* item) {
    auto* row = static_cast<TKNBaseListObject*>(item);
    // The base's stored byte is reduced to 0 or 1 to match the row's yes-or-no answer. The base
    // data must have been set for the level in FSortStage, as SetPrivateBase does.
    return CompareFlags(row->IsDeleted(), fPrivateSortData[FSortStage].details.deleted != 0);
}

std::int32_t TKNBaseDataClass::PrivateSortJoinElsewhereUp(void* item) {
    auto* row = static_cast<TKNBaseListObject*>(item);
    return CompareFlags(row->JoinedElsewhere(), fPrivateSortData[FSortStage].details.joined_elsewhere != 0);
}

std::int32_t TKNBaseDataClass::PrivateSortMatchedUp(void* item) {
    auto* row = static_cast<TKNBaseListObject*>(item);
    return CompareFlags(row->IsMatched(), fPrivateSortData[FSortStage].details.matched != 0);
}

std::int32_t TKNBaseDataClass::PrivateSortJoinListUp(void* item) {
    auto* row = static_cast<TKNBaseListObject*>(item);
    // Compares numbers of joined rows, so a row with three comes after one with two.
    return CompareFlags(row->JoinCount(), fPrivateSortData[FSortStage].join_count);
}

} // namespace kn

namespace kn {

// ===========================================================================
// Grid cells

namespace {

constexpr std::int16_t kNarrowestShownColumn = 3; // pixels at 96 dots per inch

UnicodeString DecimalsPattern(std::uint8_t decimals) {
    // Two decimals give the pattern "###0,.00", and none give "###0,.".
    return u"###0,." + UnicodeString(decimals, u'0');
}

} // namespace

UnicodeString HeadingFromNumberType(TNumberDisplay display) {
    switch (display) {
    case gdd_per_cent:
        return u"%";
    case gdd_per_thousand:
        return u"per 1000 words";
    case gdd_per_million:
        return u"per million";
    // Other kinds of number have no heading of their own and get an empty one.
    default:
        return {};
    }
}

UnicodeString ChangedFileNameForSaveASFormat(const UnicodeString& file_name, TSave_as_format format,
                                             TKorvaneList list_type) {
    return ChangeFileExt(file_name, DefaultExtFromSaveASFormat(format, list_type));
}

TGrid_head32 TKNBaseDataClass::OneGridHeading(std::int32_t index, TGrid_alternatives) {
    TGrid_head32 head;
    // A column outside the headings, or a list without headings, gives a default heading and no
    // error.
    if (fGridHeadings && index >= 0 && index < fGridHeadings->Count())
        fGridHeadings->GetDatum(index, head);
    return head;
}

// Makes the cell for a heading position and a grid row, where grid row 0 is the heading line.
// `row` goes in as a grid row and comes out one lower, as a row of the list, so a caller that uses
// it for several columns has to pass a fresh copy each time.
TGrid_data_rec TKNBaseDataClass::DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                                 TGrid_alternatives grid_kind) {
    TGrid_data_rec cell;
    cell.TrueRow = row - 1;
    cell.show_word = true;
    cell.GridHeading = OneGridHeading(column, grid_kind);
    if (cell.GridHeading.numerical)
        cell.data_type = ddt_number;
    // The heading's original column identifies the data even after columns have been moved.
    cell.TrueColumn = cell.GridHeading.original_column;
    // The corner cell over the row numbers shows "N".
    if (row == 0 && cell.TrueColumn == 0) {
        cell.DataOK = true;
        cell.IsEdgeData = true;
        cell.GridHeading.alignment = right_aligned;
        cell.data_type = ddt_string;
        cell.word_details[dgso_main] = u"N";
    } else if (row > 0 && cell.TrueColumn == 0) {
        // The row number is a whole number whatever the heading says: the
        // standard headings call the column a text column. The cell stays a
        // data cell, so that lists numbering their rows otherwise still can.
        cell.data_type = ddt_number;
        cell.n_and_disp.number_display = gdd_as_integer;
        cell.GridHeading.decimals = 0;
        cell.GridHeading.alignment = right_aligned;
        cell.n_and_disp.computed_value = static_cast<float>(row);
    } else if (row <= 0 || cell.TrueColumn <= 0) {
        // A row number is filled in only away from the heading line. Cells with a positive row and
        // column don't come this way: the base class puts no value into them.
        if (row != 0)
            cell.n_and_disp.computed_value = static_cast<float>(row);
        else
            TopRowDataRec(cell.TrueColumn, cell);
    }
    cell.IsMainWordColumn = MainWordColumn() == cell.TrueColumn;
    --row;
    // Rows past the list still count when they belong to the extra rows of OverallCount. With 10
    // rows and an overall count of 1, rows 0 to 10 are good, and the special features apply to 0
    // to 9.
    cell.DataOK = row >= 0 && row < OverallCount(BaseGridKind) + fCount;
    if (cell.DataOK && row < fCount)
        AddSpecialFeaturesToDrawGridDataRec(ConvertedForFrequency(row, grid_kind), cell);
    return cell;
}

void TKNBaseDataClass::TopRowDataRec(std::int32_t true_column, TGrid_data_rec& cell) {
    cell.DataOK = true;
    cell.IsEdgeData = true;
    cell.show_word = true;
    cell.data_type = ddt_string;
    cell.word_details[dgso_main] =
        cell.GridHeading.numerical ? CheckedPPMFormatHeading(true_column, cell) : cell.GridHeading.heading;
}

void TKNBaseDataClass::LeftmostColumnDataRec(std::int32_t row, TGrid_data_rec& cell) {
    cell.IsEdgeData = true;
    cell.data_type = ddt_number;
    cell.n_and_disp.number_display = gdd_as_integer;
    cell.GridHeading.decimals = 0;
    cell.GridHeading.typefaces = {};
    cell.GridHeading.alignment = right_aligned;
    cell.n_and_disp.computed_value = static_cast<float>(row);
}

std::int32_t TKNBaseDataClass::TotalRowCount(TGrid_alternatives grid_kind) {
    return OverallCount(grid_kind) + fCount + ColumnTotalRowsToShow;
}

std::int32_t TKNBaseDataClass::ConvertedForOverallCount(std::int32_t row, TGrid_alternatives grid_kind) {
    // Takes the overall rows off and stops at 0: with one such row, 5 becomes 4 and 0 stays 0.
    return std::max(0, row - OverallCount(grid_kind));
}

TSpecialFeaturesSet TKNBaseDataClass::GetSpecialFeatures(std::int32_t index) const {
    TSpecialFeaturesSet set;
    const TPrivateObj* p = Get(index)->PrivateObj();
    // Without private data the row has no special feature, which spares most of the work for plain
    // rows.
    if (!p)
        return set;
    for (int i = 0; i < p->annotations.Count(); ++i)
        if (p->annotations.GetABackgroundColour(i) != 0)
            set.Include(sf_category_coloured);
    const TPrivateDetailsRec3& d = p->fdetails;
    if (d.tag_number_1Based > 0)
        set.Include(sf_has_tag_info);
    if (d.not_for_saving)
        set.Include(sf_not_for_saving);
    if (d.joined_elsewhere)
        set.Include(sf_joinedElsewhere);
    if (p->ExtraFontList.Count() > 0)
        set.Include(has_extraFontInfo);
    if (p->joinlist.Count() > 0)
        set.Include(has_joined);
    if (d.matched)
        set.Include(sf_matched);
    if (d.bookmark > 0)
        set.Include(sf_Bookmarked);
    // The value 1 is told apart from other marks, so a row gets one of the two features and not
    // both.
    if (d.marcacao == 1)
        set.Include(sf_first_marked);
    else if (d.marcacao != 0)
        set.Include(sf_marked);
    if (d.deleted)
        set.Include(sf_deleted);
    return set;
}

void TKNBaseDataClass::AddSpecialFeaturesToDrawGridDataRec(std::int32_t index, TGrid_data_rec& cell) const {
    const TSpecialFeaturesSet set = GetSpecialFeatures(index);
    // Past this point the private object exists, since a row without one has an empty set. The
    // uses of `p` below depend on that.
    if (set.Empty())
        return;
    TKNBaseListObject* row = Get(index);
    const TPrivateObj* p = row->PrivateObj();
    if (set.Contains(sf_Bookmarked))
        cell.bookmark = p->fdetails.bookmark;
    if (set.Contains(sf_has_tag_info))
        cell.tag_number1Based = p->fdetails.tag_number_1Based;
    // The row's colour may sit in another column, so only cells of a set column look up theirs.
    if (set.Contains(sf_category_coloured) && IsASetColumnColumn(cell.TrueColumn)) {
        const std::int32_t colour = row->GetCategory(cell.TrueColumn).background_colour;
        cell.GridHeading.user_specified_background = colour;
        cell.GridHeading.has_custom_colours = IsOKColour(static_cast<TColor>(colour), false);
    }
    cell.deleted = set.Contains(sf_deleted);
    cell.matched = set.Contains(sf_matched);
    cell.hasjoined = set.Contains(has_joined);
    cell.joined_elsewhere = set.Contains(sf_joinedElsewhere);
    if (set.Contains(sf_first_marked))
        cell.marcacao = 1;
    else if (set.Contains(sf_marked))
        cell.marcacao = 2;
    if (set.Contains(has_extraFontInfo))
        cell.colourfontList = const_cast<TExtraFontList*>(&p->ExtraFontList);
}

void TKNBaseDataClass::FormatDrawGridDataRecPrefixEtcForTagTreatment(TGrid_data_rec& cell, std::int32_t row,
                                                                     TVoxtalTagVisibility treatment) {
    TPalavraStr& w = cell.word_details;
    w[dgso_main] = GetSomeWordAsString(row, cell.TrueColumn);
    // The row's prefix is the source of the tags in all treatments, including the one that shows
    // them after the word.
    const auto tags = [&] { return Get(row)->GetAPrefixAsString(cell.TrueColumn); };
    const auto has_tag = [](const UnicodeString& s) { return s.find(u'<') != UnicodeString::npos; };
    switch (treatment) {
    case wltd_no_tags:
        w[dgso_prefix].clear();
        w[dgso_suffix].clear();
        cell.Show_prefix = false;
        cell.show_suffix = false;
        break;
    case wltd_tags_as_prefix:
        w[dgso_prefix] = tags();
        // A prefix without "<" is stored in the cell but not shown, as only text with a tag in it
        // counts here.
        cell.Show_prefix = has_tag(w[dgso_prefix]);
        cell.show_suffix = !w[dgso_suffix].empty();
        break;
    case wltd_tags_as_suffix:
        w[dgso_prefix].clear();
        cell.Show_prefix = false;
        w[dgso_suffix] = tags();
        cell.show_suffix = has_tag(w[dgso_suffix]);
        break;
    case wltd_only_tags:
        w[dgso_prefix] = tags();
        // Here any text at all is shown, with or without "<", because the word itself is blanked.
        cell.Show_prefix = !w[dgso_prefix].empty();
        cell.show_word = false;
        w[dgso_main].clear();
        w[dgso_suffix].clear();
        cell.show_suffix = false;
        break;
    }
}

bool TKNBaseDataClass::CanEdit(std::int32_t column) {
    const bool can = fGridHeadings && column >= 0 && column < fGridHeadings->Count() &&
                     fGridHeadings->GetEditable(column) != nao_pode;
    // Not just a question: the column is remembered for GetColumnBeingEditedIsNumerical, and a
    // refusal resets it to -1.
    fColumnBeingEdited = can ? column : -1;
    return can;
}

bool TKNBaseDataClass::GetColumnBeingEditedIsNumerical() const {
    return fColumnBeingEdited >= 0 && fColumnBeingEdited < fGridHeadings->Count() &&
           fGridHeadings->GetANumerical(fColumnBeingEdited);
}

TtriBool TKNBaseDataClass::GetColumnSortStateAscending(std::int32_t column) const {
    // While a sort is running the direction isn't reported, and a column outside the headings has
    // none.
    if (fListBusy != no_action || column < 0 || column >= fGridHeadings->Count())
        return quem_sabe;
    TGrid_head32 head;
    fGridHeadings->GetDatum(column, head);
    // A stored byte above the enum's values is answered as quem_sabe and not cast.
    return head.SortStateAscending <= verdadeiro ? static_cast<TtriBool>(head.SortStateAscending) : quem_sabe;
}

bool TKNBaseDataClass::GetAllowCaseChange() const {
    const std::int32_t c = cloudData.word_column;
    if (c < 0 || c >= fGridHeadings->Count())
        return false;
    TGrid_head32 head;
    fGridHeadings->GetDatum(c, head);
    return head.allow_case_change != 0;
}

TOutput_results_case TKNBaseDataClass::GetOutputCase() const {
    const std::int32_t c = cloudData.word_column;
    if (c < 0 || c >= fGridHeadings->Count())
        return upper_case_output;
    return fGridHeadings->GetOutputCase(c);
}

std::int32_t TKNBaseDataClass::Original_Column(std::int32_t column) const {
    // -1 stands for no such column, as 0 is a real original column, that of the row numbers.
    if (column < 0 || column >= fGridHeadings->Count())
        return -1;
    TGrid_head32 head;
    fGridHeadings->GetDatum(column, head);
    return head.original_column;
}

std::int32_t TKNBaseDataClass::CheckedTrueColumnNumber(std::int32_t n) {
    // 0 is read as the predefined set column; other numbers pass through unchanged.
    return n != 0 ? n : PredefinedSetColumnNumber();
}

TKNColumnType TKNBaseDataClass::ExtraColumnType(std::int32_t true_column) const {
    for (int i = 0; i < fGridHeadings->Count(); ++i) {
        TGrid_head32 head;
        fGridHeadings->GetDatum(i, head);
        // The number from the heading is tested against tnc_other before the cast, so an unknown
        // type falls through to tnc_other.
        if (head.original_column == true_column && head.extra_computed && head.extra_column_type < tnc_other)
            return static_cast<TKNColumnType>(head.extra_column_type);
    }
    return tnc_other;
}

void TKNBaseDataClass::SetHeaderColumnVisible(std::int32_t n, bool show) {
    // Column 0 is left out, so the column at the far left can't be hidden through here.
    if (n > 0 && n < fGridHeadings->Count())
        fGridHeadings->SetVisible(n, show);
}

bool TKNBaseDataClass::IsASetColumnColumn(std::int32_t true_column) const {
    for (int i = 0; i < fColumnSetnums.Count(); ++i)
        if (fColumnSetnums.GetAValue(i) == true_column)
            return true;
    return false;
}

// Builds the list of set columns anew from the headings, in their present order, so it has to run
// again when the headings are replaced. A column belongs when it is the predefined one or an extra
// column of the set type.
void TKNBaseDataClass::RecomputeColumnSetnums() {
    fColumnSetnums.Clear();
    const std::int32_t predefined = PredefinedSetColumnNumber();
    for (int i = 0; i < fGridHeadings->Count(); ++i) {
        TGrid_head32 head;
        fGridHeadings->GetDatum(i, head);
        if (head.original_column == predefined ||
            (head.extra_computed && head.extra_column_type == tnc_extra_set))
            fColumnSetnums.AddOneAndSetCountCurrent(head.original_column);
    }
}

TCurrentSetColumnInfo TKNBaseDataClass::GetCurrentSetColumnInfo() const {
    TCurrentSetColumnInfo info;
    const std::int32_t true_column = fColumnSetnums.CurrentItemValue();
    if (true_column < 0 || !fGridHeadings)
        return info;
    // The current set column is kept as a true column and must be turned into its present place.
    // Without such a heading the answer is the default record.
    const int position = fGridHeadings->CurrentColumnNumber(true_column);
    if (position < 0)
        return info;
    info.heading = fGridHeadings->GetAHeading(position);
    info.current_column = position;
    return info;
}

void TKNBaseDataClass::SetCurrentGridRow(std::int32_t n, bool whether) {
    // A negative number means the row now marked. FindCurrentGridRow answers 0 when there is none,
    // so the first row is then taken.
    if (n < 0)
        n = FindCurrentGridRow();
    if (n < 0 || n >= fCount)
        return;
    Get(n)->SetCurrentGridRow(whether);
    // Keeps the number beside the row's own mark; -1 means that no row is current. This method
    // takes the mark from no other row itself.
    current_grid_row = whether ? n : -1;
}

std::int32_t TKNBaseDataClass::FindCurrentGridRow() {
    for (std::int32_t i = 0; i < fCount; ++i) {
        if (Get(i)->IsCurrentGridRow())
            return i;
        MyYieldProcess();
    }
    return 0;
}

std::unique_ptr<T1LongintList> TKNBaseDataClass::CopyOfTheSelectedRows(const TGridRect& selection,
                                                                       TGrid_alternatives grid_kind) {
    auto rows = std::make_unique<T1LongintList>();
    // Both ends of the selection are included, and grid row 1 is row 0 of the list: a selection
    // from 3 to 5 gives 2, 3 and 4 before the conversion.
    for (std::int32_t r = selection.Top; r <= selection.Bottom; ++r)
        rows->AddOne(ConvertedForFrequency(r - 1, grid_kind));
    return rows;
}

std::unique_ptr<T1LongintList>
TKNBaseDataClass::CopyOfTheSelectedRows(const TGridRect& selection, TGrid_alternatives grid_kind,
                                        const std::vector<std::int32_t>& chosen) {
    // Rows chosen one by one take the place of the selection; an empty choice falls back on it.
    // The chosen numbers are grid rows as well, hence the same step down by 1.
    if (chosen.empty())
        return CopyOfTheSelectedRows(selection, grid_kind);
    auto rows = std::make_unique<T1LongintList>();
    for (std::int32_t r : chosen)
        rows->AddOne(ConvertedForFrequency(r - 1, grid_kind));
    return rows;
}

std::unique_ptr<T1LongintList> TKNBaseDataClass::CopyOfTheSelectedRows(const TGridRect& selection,
                                                                       TGrid_alternatives grid_kind,
                                                                       const T1LongintList& chosen) {
    std::vector<std::int32_t> values;
    for (int i = 0; i < chosen.Count(); ++i)
        values.push_back(chosen.GetAValue(i));
    return CopyOfTheSelectedRows(selection, grid_kind, values);
}

std::vector<TGrid_data_rec> TKNBaseDataClass::EntryDetailsAsGridDataRecs(std::int32_t grid_row) {
    // One cell for each heading. Columns passed over keep an empty cell, so positions in the
    // result match the headings.
    std::vector<TGrid_data_rec> cells(static_cast<std::size_t>(fGridHeadings->Count()));
    for (int i = 0; i < fGridHeadings->Count(); ++i) {
        if (!fGridHeadings->GetVisible(i) || fGridHeadings->GetPixelSize(i) < kNarrowestShownColumn)
            continue;
        // DrawgridDataRec lowers its row argument, so each column starts from a fresh copy.
        std::int32_t row = grid_row;
        TGrid_data_rec& cell = cells[static_cast<std::size_t>(i)];
        cell = DrawgridDataRec(i, row, BaseGridKind);
        const TNumberDisplay display = cell.n_and_disp.number_display;
        if (display == gdd_per_thousand || display == gdd_per_million)
            cell.GridHeading.heading = HeadingFromNumberType(display);
        // Heading cells are let through whatever DataOK says; any other cell without data makes
        // the whole answer empty.
        if (!cell.IsEdgeData && !cell.DataOK)
            return {};
    }
    return cells;
}

UnicodeString TKNBaseDataClass::EntryDetailsAsString(std::int32_t grid_row) {
    UnicodeString result;
    bool first = true;
    for (int i = 0; i < fGridHeadings->Count(); ++i) {
        if (!fGridHeadings->GetVisible(i) || fGridHeadings->GetPixelSize(i) < kNarrowestShownColumn)
            continue;
        // A new copy for each column, as the call below lowers it by 1.
        std::int32_t row = grid_row;
        const TGrid_data_rec cell = DrawgridDataRec(i, row, BaseGridKind);
        UnicodeString value;
        switch (cell.data_type) {
        case ddt_string:
            value = RelevantAffixesOfStringData(cell);
            break;
        case ddt_number:
            value = FormatFloat(DecimalsPattern(cell.GridHeading.decimals), cell.n_and_disp.computed_value,
                                FormatSettings);
            break;
        case ddt_julian_date:
            value = cell.textual_date == 0 ? UnicodeString(u"??")
                                           : JulianDateRoutines::JulianToStringRemovingConst(
                                                 cell.GridHeading.timeline_basis, false, cell.textual_date);
            break;
        default:
            break;
        }
        if (!first)
            result += u'\t';
        first = false;
        // The shown columns become "heading: value" parts with a tab between them, such as "N: 3",
        // a tab and "Word: cat".
        result += fGridHeadings->GetAHeading(i) + u": " + value;
    }
    return result;
}

std::pair<std::unique_ptr<TStringList>, bool> TKNBaseDataClass::SelectedStatsFilenames(std::int32_t row) {
    using GeneralRuntime3Const::CatalogueText;
    auto lines = std::make_unique<TStringList>();
    lines->Add(ListTypeAsString(fList_type));
    lines->Add(Format(u"*** %s: (%s) ***",
                      {FormatDateTime(u"c", Now(), UserDefaultFormatSettings), Registry_Current_User()}));
    // A negative row asks for the whole list and gives the line range from 1 to the count.
    // Otherwise the row is shown counted from 1, so row 4 appears as 5.
    if (row < 0) {
        lines->Add(Format(CatalogueText(u"_KNLineNtoN"), {1.0, static_cast<double>(fCount)}));
    } else {
        // A row past the list has no word to show.
        const UnicodeString word = row < fCount ? GetMainWordAsString(row) : UnicodeString();
        lines->Add(Format(CatalogueText(u"_KNRowNumber") + u": ", {static_cast<double>(row) + 1}) + word);
    }
    lines->Add(UnicodeString());
    // The second part of the answer is false in this version for every row.
    return {std::move(lines), false};
}

} // namespace kn
