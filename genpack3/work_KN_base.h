// The base of every result list a tool shows in a grid, and of its rows: the
// row array, the private data the user adds to rows, the common saved block
// and three-level sorting.
#pragma once

#include "genpack1/KNBaseHolderUnit.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_fontruns.h"
#include "genpack1/Kdef_griddata.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/basic_types.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/my_types.h"
#include "genpack3/Parser.h"
#include "genpack3/headingsU.h"
#include "genpack3/work_KN_base_runs.h"
#include "genpack3/work_base_elements.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/mapped_allocator.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/grid_types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kn {

// The sort keys of a run of rows, side by side in one buffer: key k is
// bytes[ends[k - 1] .. ends[k]) (from 0 for the first). A list adds each
// row's key to the bytes, then closes it with EndKey.
struct TSortKeys {
    std::string bytes;
    std::vector<std::size_t> ends;

    void EndKey() { ends.push_back(bytes.size()); }
    std::size_t Count() const { return ends.size(); }
    std::string_view Key(std::size_t k) const {
        const std::size_t from = k == 0 ? 0 : ends[k - 1];
        return std::string_view(bytes).substr(from, ends[k] - from);
    }
};

class TKNBaseDataClass;
class TKNBaseListObject;

// ===========================================================================
// Private data of a row

#pragma pack(push, 1)
// Also the stream form of the details.
struct TPrivateDetailsRec3 {
    std::int32_t version;
    std::uint8_t joined_elsewhere;
    std::uint8_t matched;
    std::uint8_t deleted;
    std::uint8_t marcacao; // 0 none, 1 the first row marked, 2 any later mark
    std::int32_t to_v3_category_colour;
    std::uint8_t join_created_in_load;
    std::uint8_t not_for_saving;
    std::uint8_t spareB[2];
    std::int32_t tag_number_1Based;
    std::int32_t bookmark;
    std::int32_t spare;
};
// The head of the same record, as version 2 details held it.
struct TPrivateDetailsRec2 {
    std::int32_t version;
    std::uint8_t joined_elsewhere;
    std::uint8_t matched;
    std::uint8_t deleted;
    std::uint8_t marcacao;
};
#pragma pack(pop)
static_assert(sizeof(TPrivateDetailsRec3) == 28);
static_assert(offsetof(TPrivateDetailsRec3, marcacao) == 7 &&
              offsetof(TPrivateDetailsRec3, to_v3_category_colour) == 8 &&
              offsetof(TPrivateDetailsRec3, not_for_saving) == 13 &&
              offsetof(TPrivateDetailsRec3, tag_number_1Based) == 16 &&
              offsetof(TPrivateDetailsRec3, bookmark) == 20);
static_assert(sizeof(TPrivateDetailsRec2) == 8);

// The rows joined under a row (lemmas); the list does not own them.
class TJoinlist : public TList {
public:
    // The head value (when not 0) and each joined row's frequency, in join
    // order, in an array of at least max_allowed places (unfilled ones 0);
    // a longer array is sorted largest first and cut to max_allowed.
    std::vector<std::int32_t> AsArrayOfIntegers(std::int32_t head_value, std::int32_t max_allowed) const;
};

struct TJoinlistAndDetails {
    TJoinlist* joinlist = nullptr;
    TPrivateDetailsRec3 details{};
};

// One joined word as handed to callers.
struct TWord_entry_String_rec {
    std::int32_t n_files = 0;
    std::int32_t freq = 0;
    float dispersion = 0;
    TPalavraStr word_details;
};
using TWord_Entry_Rec_Array = std::vector<TWord_entry_String_rec>;

// What the user added to a row; rows never touched carry none.
class TPrivateObj {
public:
    TPrivateObj() : fdetails{} {}
    // Frees the joined rows it owns.
    ~TPrivateObj();
    TPrivateObj(const TPrivateObj&) = delete;
    TPrivateObj& operator=(const TPrivateObj&) = delete;

    bool Deleted() const { return fdetails.deleted != 0; }
    void SetDeleted(bool v) { fdetails.deleted = v; }
    bool JoinedElsewhere() const { return fdetails.joined_elsewhere != 0; }
    void SetJoinedElsewhere(bool v) { fdetails.joined_elsewhere = v; }
    std::int32_t Bookmark() const { return fdetails.bookmark; }
    void SetBookmark(std::int32_t v) { fdetails.bookmark = v; }
    std::uint8_t Marcacao() const { return fdetails.marcacao; }
    void SetMarcacao(std::uint8_t v) { fdetails.marcacao = v; }
    bool Matched() const { return fdetails.matched != 0; }
    void SetMatched(bool v) { fdetails.matched = v; }
    const TPrivateDetailsRec3& Details() const { return fdetails; }
    std::int32_t TagNumber1Based() const { return fdetails.tag_number_1Based; }
    void SetTagNumber1Based(std::int32_t v) { fdetails.tag_number_1Based = v; }
    bool NotForSaving() const { return fdetails.not_for_saving != 0; }
    void SetNotForSaving(bool v) { fdetails.not_for_saving = v; }

    void ClearJoinList();
    // Joined rows that are objects of the join list alone (read from a saved
    // list, or taken over when they left the list) are freed; then the join
    // list is emptied.
    void EmptyJoinList();
    // The stream form written after a row's own data; true when every part
    // was written whole.
    bool SaveToStream(const TKNBaseDataClass& list, TStream& stream, const TStoredListInfoHolder& info);
    // Reads every older form too; false on a short read or an error, with
    // the fields read so far kept.
    bool ReadFromStream(TKNBaseDataClass& list, TStream& stream, const TStoredListInfoHolder& info);

    TPrivateDetailsRec3 fdetails;
    TStringColumnAndColourList annotations; // TPrivateSetCols
    TJoinlist joinlist;
    TExtraFontList ExtraFontList;

private:
    void AddOldCategory(const TKNBaseDataClass& list, const UnicodeString& text);
};

// ===========================================================================
// Rows

class TKNBaseListObject {
public:
    // The holder is not kept: no row asks for it, and a long list has a row
    // for each of its million lines.
    TKNBaseListObject(TKNBaseDataClass* AParent, TKNBaseHolder*) : Parent(AParent) {}
    TKNBaseListObject(const TKNBaseListObject&) = delete;
    TKNBaseListObject& operator=(const TKNBaseListObject&) = delete;
    virtual ~TKNBaseListObject() = default;

    void SetParentAs(TKNBaseDataClass* list) { Parent = list; }

    virtual bool IsCurrentGridRow() { return false; }
    virtual void SetCurrentGridRow(bool) {}
    virtual void ZeroTheDataRec() {}
    virtual void ConvertEntryToUnicode(std::uint32_t) {}
    virtual bool IsDuplicateOf(TKNBaseListObject*) { return false; }
    virtual std::int32_t FrequencyNum() { return 0; }
    virtual TNumberDisplayAndSinglesRec GetAValueAsSingle(std::int32_t, std::int32_t) { return {}; }
    virtual float GetDispersion() { return 0; }
    virtual TWord_entry_String_rec JoinedWordDatum();
    virtual UnicodeString MainWordOnly() { return {}; }
    virtual UnicodeString MainWordPrefix() { return {}; }
    virtual UnicodeString MainWordSuffix() { return {}; }
    // The parent's number for the column, with that heading's decimals and
    // no thousands separators.
    virtual UnicodeString GetAWordAsString(std::int32_t row, std::int32_t true_column);
    virtual UnicodeString GetAWordPlusAffixesAsString(std::int32_t row, std::int32_t true_column) {
        return GetAWordAsString(row, true_column);
    }
    // A row that changes a cell of its own calls RowDataChanged.
    virtual void SetAWordAsString(std::int32_t, std::int32_t, const UnicodeString&) {}
    virtual UnicodeString GetAPrefixAsString(std::int32_t) { return {}; }
    virtual void SetAPrefixAsString(std::int32_t, std::int32_t, const UnicodeString&) {}
    virtual UnicodeString GetASuffixAsString(std::int32_t) { return {}; }
    virtual void SetASuffixAsString(std::int32_t, std::int32_t, const UnicodeString&) {}
    virtual bool ReadFromStream(TStream&) { return true; }
    virtual bool SaveToStream(TStream&) { return true; }
    virtual std::int32_t ThisListsZudedevanceMidpoint() { return 0; }
    virtual const void* MainWordAsPointer() { return nullptr; }
    virtual std::int32_t ThisListsMainWordColumn() { return 1; }
    virtual std::int32_t MainNTexts() { return 0; }
    virtual std::int32_t MainWordFrequency() { return 0; }
    virtual std::int32_t MainWordLength() { return 0; }

    UnicodeString MainWordPlusPrefixAndSuffix();

    bool PrivateObjExists() const { return privateobj != nullptr; }
    void EnsurePrivateObjExists();
    TPrivateObj* PrivateObj() const { return privateobj.get(); }
    // All zero without a private object.
    TPrivateDetailsRec3 PrivateDetails() const;
    bool IsDeleted() const { return privateobj && privateobj->Deleted(); }
    bool IsMarked() const { return privateobj && privateobj->Marcacao() != 0; }
    bool IsMatched() const { return privateobj && privateobj->Matched(); }
    bool JoinedElsewhere() const { return privateobj && privateobj->JoinedElsewhere(); }
    bool HasJoined() const { return JoinCount() > 0; }
    std::int32_t JoinCount() const { return privateobj ? privateobj->joinlist.Count() : 0; }
    TJoinlist* OwnJoinlist() const { return privateobj ? &privateobj->joinlist : nullptr; }
    void SetABookMarknumber(std::int32_t n);
    void SetNotForSaving(bool value);
    // Appends a row read as a separate object while loading a saved list.
    void AddPrivateJoinInstance(TKNBaseListObject* row);

    TStringTrueColumnAndColourRec GetCategory(std::int32_t true_column) const;
    void SetCategory(const TStringTrueColumnAndColourRec& record);
    void SetCategoryString(const UnicodeString& text, std::int32_t true_column);
    void SetCategoryColour(std::int32_t colour, std::int32_t true_column);
    void ClearCategoryColour(std::int32_t true_column);

    bool ReadPrivateFromStream(TKNBaseDataClass& list, TStream& stream, const TStoredListInfoHolder& info);
    bool SavePrivateToStream(const TKNBaseDataClass& list, TStream& stream,
                             const TStoredListInfoHolder& info);

    TKNBaseDataClass* Parent;
    // Tells the parent list that this row's data changed in place.
    void RowDataChanged();

protected:
    std::unique_ptr<TPrivateObj> privateobj;
};

// ===========================================================================
// Undo containers

enum TUnOrReDoActions : std::uint8_t { a_zapping, a_joining, a_matching, a_deleting, a_editing };

// Rows taken out of a list by zapping. Destroying the list does not free
// them; FreeRows does.
class TZapHolderList : public TList {
public:
    std::unique_ptr<TZapHolderList> CopyOfList() const;
    // Frees every row (yielding after each) and empties the list.
    void FreeRows();
};

// One undoable action with its payload: a list of row indexes, a zap
// holder list (whose rows it frees with itself), or one row index.
class TUnOrReDoActionHolder {
public:
    TUnOrReDoActionHolder(TUnOrReDoActions action, std::int32_t index);
    TUnOrReDoActionHolder(TUnOrReDoActions action, std::unique_ptr<T1LongintList> indexes);
    TUnOrReDoActionHolder(TUnOrReDoActions action, std::unique_ptr<TZapHolderList> zaps);
    ~TUnOrReDoActionHolder();
    TUnOrReDoActionHolder(const TUnOrReDoActionHolder&) = delete;
    TUnOrReDoActionHolder& operator=(const TUnOrReDoActionHolder&) = delete;

    // "Zap", "Join", "Match", "Delete" or "Edit".
    UnicodeString GetName() const;

    TUnOrReDoActions action;
    // The payload is an object the holder owns (else single_index).
    bool is_a_class;
    std::int32_t single_index = -1;
    std::unique_ptr<T1LongintList> index_list;
    std::unique_ptr<TZapHolderList> zap_list;
    // The rows themselves, in the order of the indexes, when the action was
    // recorded with them: positions change with every sort and zap, rows do
    // not. A row freed since is nullptr.
    std::vector<TKNBaseListObject*> rows;
};

// Action holders, newest first.
class TMyActionList {
public:
    std::int32_t Count() const { return static_cast<std::int32_t>(holders_.size()); }
    TUnOrReDoActionHolder* Items(std::int32_t i) const { return holders_[static_cast<std::size_t>(i)].get(); }
    void Clear() { holders_.clear(); }
    UnicodeString TopActionName() const {
        return holders_.empty() ? UnicodeString() : holders_.front()->GetName();
    }
    void InsertAtFront(std::unique_ptr<TUnOrReDoActionHolder> holder);
    // The newest holder, taken out of the list; nullptr when empty.
    std::unique_ptr<TUnOrReDoActionHolder> TakeFirst();

private:
    std::vector<std::unique_ptr<TUnOrReDoActionHolder>> holders_;
};

// The undo and redo histories of a list. A new action leaves the redo
// actions as they are.
class TUndoList {
public:
    TMyActionList& UndoActions() { return fUndoActions; }
    TMyActionList& RedoActions() { return fRedoActions; }
    void InsertOneInteger(TUnOrReDoActions action, std::int32_t n);
    void InsertALongintList(TUnOrReDoActions action, const T1LongintList& list);
    void InsertAZapHolderList(TUnOrReDoActions action, std::unique_ptr<TZapHolderList> list);
    void MoveTopUndoToRedo();
    void MoveTopRedoToUndo();
    // Rows about to be freed are forgotten by every action, so that a later
    // row at the same address is never taken for one of them.
    void ForgetRows(std::vector<const TKNBaseListObject*> freed);
    void ForgetAllRows();

private:
    TMyActionList fUndoActions;
    TMyActionList fRedoActions;
};

// ===========================================================================
// Sort settings

enum TPrivateOptions : std::uint8_t {
    joined_elsewhere_sort,
    matched_sort,
    deleted_sort,
    original_entry_number_sort,
    joinlist_sort
};

// A comparison (TKNBaseListSortCompare) takes a row (a TKNBaseListObject*)
// and compares it with the base values the list prepared: below 0 when the
// row sorts before them, 0 equal, above 0 after.

#pragma pack(push, 1)
// Saved whole after a list's base block. The comparison slots are kept zero
// here and in the file: comparisons live in TSortComparisons and are
// installed again after reading.
struct TSortSettings {
    std::int32_t sort_ints[3]; // TSortLevelNumbers
    std::int32_t Version_Num;
    std::uint8_t sparebytes;
    std::uint8_t knows_whether_alph_ascending;
    std::uint8_t main_sort_is_alphabetical;
    std::uint8_t sort_is_alph_ascending;
    std::uint8_t padding1[4];
    std::uint8_t mainsorts_slots[24];
    std::int32_t column_info_spare;
    std::int16_t current_column;
    std::int16_t spare_new_column;
    std::uint8_t spare[16];
    std::uint8_t privatesorts_slots[24];
    std::uint8_t ascending_orders[3]; // TSortAscends
    std::uint8_t SortLevelsAvailable;
    std::uint8_t SortIsPrivate[3];
    std::uint8_t padding2;
};
#pragma pack(pop)
static_assert(sizeof(TSortSettings) == 104);
static_assert(
    offsetof(TSortSettings, Version_Num) == 12 && offsetof(TSortSettings, sort_is_alph_ascending) == 19 &&
    offsetof(TSortSettings, mainsorts_slots) == 24 && offsetof(TSortSettings, current_column) == 52 &&
    offsetof(TSortSettings, privatesorts_slots) == 72 && offsetof(TSortSettings, ascending_orders) == 96 &&
    offsetof(TSortSettings, SortLevelsAvailable) == 99 && offsetof(TSortSettings, SortIsPrivate) == 100);

// The run-time comparisons of the three levels.
struct TSortComparisons {
    std::array<TKNBaseListSortCompare, 3> mainsorts;
    std::array<TKNBaseListSortCompare, 3> privatesorts;
    std::array<bool, 3> original_entry{}; // the private one is the original-entry comparison
};

// ===========================================================================
// Grid cells

// The flags of a row as a set.
enum TSpecialFeatures : std::uint8_t {
    has_joined,
    sf_joinedElsewhere,
    sf_deleted,
    sf_matched,
    has_extraFontInfo,
    sf_marked,
    sf_first_marked,
    sf_category_coloured,
    sf_not_for_saving,
    sf_has_tag_info,
    sf_Bookmarked
};
using TSpecialFeaturesSet = TSetOf<TSpecialFeatures, 2>;

// A block of selected grid cells (TGridRect) is the draw grid's own.

// What a tool reports of the row a grid row shows.
struct TKNEntryDetailsRec {
    UnicodeString main_word; // with its prefix and suffix
    std::int32_t main_freq = 0;
    std::int32_t main_n_texts = 0;
    TPrivateDetailsRec2 main_details{}; // joined elsewhere, matched, deleted, marked
};

// The heading and the current grid position of the list's current set
// column; empty (no heading, position 0) when there is none.
struct TCurrentSetColumnInfo {
    UnicodeString heading;
    std::int32_t current_column = 0;
};

// The heading text of a number display: "%", "per 1000 words", "per
// million", or empty.
UnicodeString HeadingFromNumberType(TNumberDisplay display);
// The file name with the extension of a save-as format; the default one of
// the list's type for as_default_for_list.
UnicodeString ChangedFileNameForSaveASFormat(const UnicodeString& file_name, TSave_as_format format,
                                             TKorvaneList list_type = lt_none_in_use);

// ===========================================================================
// The list

struct TCloudDataRec {
    std::int32_t word_column = 0;
    std::int32_t frequency_column = 0;
    std::int32_t nextWordCloudNum = 0;
    std::int32_t lowest_frequency = 0;
    std::int32_t highest_frequency = 0;
    bool is_patterns_data = false;
};

using TListModificationsSet = TSetOf<TListModifications, 2>;
using TAffixIgnores = TSetOf<TDrawGridStringOrder, 1>;
// Position-aware word comparison: (row, at start, at end, is number).
using TFindWordPosFunct = Delegate<std::int32_t(TKNBaseListObject*, bool, bool, bool)>;
using TOnNumericalData = Delegate<TNumberDisplayAndSinglesRec(std::int32_t, std::int32_t)>;

inline constexpr std::int32_t kBaseBlockEndMarker = 6789;
inline constexpr std::int32_t kMaxListCapacity = 134217727;

class TKNBaseDataClass {
public:
    // Steps that reach a concrete list's overrides run in InitialiseList,
    // which the list's factory calls once the object is complete.
    TKNBaseDataClass(TKNBaseHolder* APatrao, TGrid_alternatives AbaseGridKind, TKorvaneList AlistType,
                     std::int32_t ASignature);
    TKNBaseDataClass(const TKNBaseDataClass&) = delete;
    TKNBaseDataClass& operator=(const TKNBaseDataClass&) = delete;
    // Rows are not freed here: a concrete list empties itself with Clear in
    // its own destructor, where its Remove still frees them.
    virtual ~TKNBaseDataClass();

    // The set column and the sort defaults of the concrete list.
    void InitialiseList();

    // --- virtual operations
    virtual void Grow();
    virtual void AdjustEntryCount() { ++lemma_entries_added; }
    virtual bool CanDeleteRandomly(std::int32_t) { return true; }
    virtual std::int32_t CompareDispersions(void* row);
    virtual std::int32_t CompareWordsByLength(void* row);
    // The relative entropy of a row's joined frequencies against the
    // holder's basis.
    std::int32_t CompareRelativeEntropies(void* row);
    // 0 for a row without joins.
    float LemmasRelativeEntropy(std::int32_t index, std::int32_t items_required);
    virtual bool ReportProgressPercent(std::int32_t) { return false; }
    virtual void ReportProgressShortMessage(const UnicodeString&) {}
    virtual std::int32_t Add(TKNBaseListObject* row);
    virtual void ChangeListType(TKorvaneList to) { fList_type = to; }
    virtual void EnsureAlphabeticalAscendingSort() {}
    virtual void DoASort(std::int32_t, std::int32_t, std::int32_t) {}
    // Lists of file names rename folders or names in place; the number of
    // rows changed.
    virtual std::int32_t DoAFilenameSearchAndReplace(const UnicodeString&, const UnicodeString&, bool) {
        return 0;
    }
    virtual std::int32_t HeaderColumnToSortNeeded(TSortLevel, std::int32_t) { return -1; }
    virtual TNumberDisplayAndSinglesRec NumericalData(std::int32_t column, std::int32_t row);
    virtual std::int32_t PredefinedSetColumnNumber() { return 0; }
    virtual std::int32_t MainWordColumn() { return 1; }
    virtual bool ReadFromStream(TStream& stream);
    virtual void Remove(std::int32_t index);
    virtual T3Boolean Set1Sort(TSortLevel level, std::int32_t column);
    virtual bool SaveToStream(TStream& stream);
    virtual void SetBase(TKNBaseListObject*, TSortLevel) {}
    // Keys of the rows given, one each, whose byte order (as std::string
    // comparison) is the order the level's comparison gives them; for
    // lists that make keys for less than a sort's comparisons cost. False
    // where the level's comparison has none.
    virtual bool MadeSortKeys(TSortLevel, TKNBaseListObject* const*, std::int32_t, TSortKeys&) {
        return false;
    }
    virtual void SetSecondSortAsWordSort() {}
    virtual void Set3Sorts(const std::int32_t (&columns)[3]);
    virtual void SortOnCategory(bool ascending, std::int32_t true_column);
    virtual void SortAlphabeticallyAscending() { SetSortAlphabetical(main_sort, true); }
    virtual void SetSortSettingsToDefault(bool clearing);

    // --- operations of particular kinds of list, callable on any list; the
    // base answers as a list without such data
    // A stop-list word about to go: lists counting word lengths count it.
    virtual void AdjustStopListWordLengths(std::int32_t) {}
    // Runs after every sort: lists with a frequency order of their own
    // restore it.
    virtual void DoAnyFreqSorting() {}
    // One heading per period of a timeline row; timeline lists give them.
    virtual std::vector<UnicodeString> TimeLineDataDateHeaders(const TTimeLineDataRec&) { return {}; }
    // The status of a text of a list of file names, n a row or, with the
    // flag, an original file number; fs_unknown for other lists.
    virtual TKNFilestatus GetAFileStatus(std::int32_t, bool) const { return fs_unknown; }
    virtual void SetAFileStatus(std::int32_t, bool, TKNFilestatus) {}
    // A zudedevance line without its markup.
    virtual UnicodeString ALineAsTextOnly(const UnicodeString& line) { return line; }
    // Whether a word cloud must order the list's data first.
    virtual bool CloudDataNeedsSorting() { return false; }
    virtual bool DataHasAssociatedIndexData() { return false; }
    // The word cloud's data, by row or the next one by the list's cloud
    // counter; empty in the base.
    virtual TWordFreqAndSourceNum GetOneCloudDatum(std::int32_t) { return {}; }
    virtual TWordFreqAndSourceNum GetNextCloudDatum() { return {}; }
    // A new list (the caller's) of the lemmas joined in the list, in the
    // form of lemma list files; of the search words that made it.
    virtual std::unique_ptr<TStringList> LemmaListFromThisList() { return std::make_unique<TStringList>(); }
    virtual std::unique_ptr<TStringList> SearchWordsAsStringlist() { return std::make_unique<TStringList>(); }
    // Rows made from lines whose objects hold frequencies; the number added.
    virtual std::int32_t ImportDataFromStringList(TStringList&, std::uint32_t) { return 0; }
    // Stores the list's token total where its holder keeps it.
    virtual void RecomputeTokens() {}
    // The column of the lemma heads; -1 for a list without one.
    virtual std::int32_t LemmaWordColumn() { return -1; }
    virtual void SetPrefixAsWString(std::int32_t, std::int32_t, const UnicodeString&) {}

    // --- joins and bookmarks (the edits themselves are in work_KN_base_edits)
    // Lists that keep lemma data of their own add lines for a row's joined
    // forms, act after joins change, or learn that a row is about to be
    // unjoined; the base list does nothing.
    virtual void AddJoinedWordDataToStringlist(std::int32_t, TStringList&) {}
    virtual void DoPostJoinOrUnjoiningOperation() {}
    virtual void TellLemmasNoLongerJoined(std::int32_t) {}
    // Whether the list comes from one text alone; a join makes that the
    // list's texts-checked state.
    virtual bool BasedOnOneTextFile() { return false; }
    // The row holding the number loses it and `row` gets it.
    virtual void SetABookmark(std::int32_t number, std::int32_t row);
    // Frees rows taken out of the list for good. A row that a staying row
    // has joined under it is not freed: that row takes it over, as it owns
    // rows read from a saved list, so its join list never points at freed
    // rows. The undo history forgets them all.
    void FreeRowsTakenOut(std::vector<TKNBaseListObject*> rows);
    // The first row carrying the bookmark number; -1 for none.
    std::int32_t IndexOfBookMark(std::int32_t number) const;
    // 0 for a row outside the list or without a bookmark.
    std::int32_t GetBookMarkNumber(std::int32_t n) const;

    virtual std::int32_t ConvertedForFrequency(std::int32_t row, TGrid_alternatives) { return row; }
    virtual std::int32_t ConvertedToFrequency(std::int32_t row, TGrid_alternatives) { return row; }
    virtual std::int32_t OverallCount(TGrid_alternatives) { return 0; }
    // The runs of the row being painted, sorted and tagged; none in the base.
    virtual std::unique_ptr<TSortAndTagMergedList> SortAndTagList() { return nullptr; }
    virtual TGrid_head32 OneGridHeading(std::int32_t index, TGrid_alternatives grid_kind);
    // The common parts of a cell; `row` comes back lowered by one (the data
    // row), which overriding lists use.
    virtual TGrid_data_rec DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                           TGrid_alternatives grid_kind);
    virtual void TopRowDataRec(std::int32_t true_column, TGrid_data_rec& cell);
    virtual UnicodeString CheckedPPMFormatHeading(std::int32_t, const TGrid_data_rec& cell) {
        return cell.GridHeading.heading;
    }
    virtual bool CanEdit(std::int32_t column);
    virtual bool IsEmptyDataColumn(std::int32_t) { return false; }
    virtual bool GetStatusbarDataAsString(std::int32_t, std::int32_t) { return false; }
    virtual UnicodeString EntryDetailsAsString(std::int32_t grid_row);
    // The header lines of a statistics export: the list type, the date and
    // user, the rows concerned (all of them for a row below 0) and an empty
    // line; the Boolean is false.
    virtual std::pair<std::unique_ptr<TStringList>, bool> SelectedStatsFilenames(std::int32_t row);

    // --- column totals and formula values (work_KN_base_totals.cpp)
    virtual void ComputeColumnTotals(std::int32_t divisions);
    TGrid_data_rec GetColumnTotalDataForGrid(std::int32_t column, std::int32_t row);
    TNumberDisplayAndSinglesRec GetParsedValue(std::int32_t n, std::int32_t row, std::int32_t true_column);
    bool NewParseStringAdded(const UnicodeString& text);
    // Which view of the rows the running sums follow (the frequency and the
    // alphabetical order of a word list differ): with the column, the key of
    // the sums kept.
    virtual std::int32_t Cumulative_distinguisher() { return 1; }
    // Makes the checkpoint sums belong to this view and column as the rows
    // stand now, throwing away any others.
    void CheckIntermediateValues(std::int32_t distinguisher, std::int32_t column);
    // The running sums follow the rows in their order: a sort, a zap or any
    // change of the rows throws them away.
    void ForgetIntermediateValues() {
        intermediate_values.clear();
        intermediate_known.clear();
    }
    // Every write of a row's data in place (a cell set, a row joined under
    // another) is counted, so that sums made from the old values are not used.
    void RowDataChanged() { ++fRowDataChanges; }
    std::uint64_t RowDataChanges() const { return fRowDataChanges; }
    // Running sums at checkpoints 0 to 110, whether each is computed yet, and
    // the view, column and change count they belong to; empty until used.
    std::vector<long double> intermediate_values;
    std::vector<std::uint8_t> intermediate_known;
    struct TIntermediateKey {
        std::int32_t distinguisher = 0;
        std::int32_t column = -1;
        std::uint64_t row_data_changes = 0;
        bool operator==(const TIntermediateKey&) const = default;
    } intermediate_key;

    // --- grid cells
    std::int32_t TotalRowCount(TGrid_alternatives grid_kind);
    std::int32_t ConvertedForOverallCount(std::int32_t row, TGrid_alternatives grid_kind);
    void LeftmostColumnDataRec(std::int32_t row, TGrid_data_rec& cell);
    TSpecialFeaturesSet GetSpecialFeatures(std::int32_t index) const;
    void AddSpecialFeaturesToDrawGridDataRec(std::int32_t index, TGrid_data_rec& cell) const;
    void FormatDrawGridDataRecPrefixEtcForTagTreatment(TGrid_data_rec& cell, std::int32_t row,
                                                       TVoxtalTagVisibility treatment);
    bool GetColumnBeingEditedIsNumerical() const;
    std::int32_t ColumnBeingEdited() const { return fColumnBeingEdited; }
    TtriBool GetColumnSortStateAscending(std::int32_t column) const;
    bool GetAllowCaseChange() const;
    TOutput_results_case GetOutputCase() const;
    std::int32_t Original_Column(std::int32_t column) const;
    std::int32_t CheckedTrueColumnNumber(std::int32_t n);
    TKNColumnType ExtraColumnType(std::int32_t true_column) const;
    void SetHeaderColumnVisible(std::int32_t n, bool show);
    bool IsASetColumnColumn(std::int32_t true_column) const;
    std::int32_t DefaultActiveSetColumn() { return PredefinedSetColumnNumber(); }
    void RecomputeColumnSetnums();
    TCurrentSetColumnInfo GetCurrentSetColumnInfo() const;
    void SetCurrentGridRow(std::int32_t n, bool whether);
    std::int32_t FindCurrentGridRow();
    // List indexes of the grid rows from the selection's top to its bottom,
    // or of the chosen grid rows when there are any.
    std::unique_ptr<T1LongintList> CopyOfTheSelectedRows(const TGridRect& selection,
                                                         TGrid_alternatives grid_kind);
    std::unique_ptr<T1LongintList> CopyOfTheSelectedRows(const TGridRect& selection,
                                                         TGrid_alternatives grid_kind,
                                                         const std::vector<std::int32_t>& chosen);
    std::unique_ptr<T1LongintList> CopyOfTheSelectedRows(const TGridRect& selection,
                                                         TGrid_alternatives grid_kind,
                                                         const T1LongintList& chosen);
    // One record per heading; empty when a shown cell is neither a heading
    // nor data.
    std::vector<TGrid_data_rec> EntryDetailsAsGridDataRecs(std::int32_t grid_row);

    // --- rows
    void Clear();
    void ClearButNotGridHeadings();
    void ClearGridHeadings();
    TKNBaseListObject* Get(std::int32_t n) const { return CurrentList[static_cast<std::size_t>(n)]; }
    void Put(std::int32_t n, TKNBaseListObject* row);
    std::int32_t Insert(std::int32_t index, TKNBaseListObject* row);
    void Pack();
    std::int32_t IndexOf(const TKNBaseListObject* row) const;
    TKNBaseListObject* Find_an_Entry(const TKNBaseListObject* row) const;
    std::int32_t Count() const { return fCount; }
    std::int32_t Capacity() const { return FCapacity; }
    void SetCapacity(std::int32_t n);
    std::int32_t DataMainColumn() const;
    // The row shown at grid row n (data row n - 1 before conversion); an
    // empty record when that is no row of the list.
    TKNEntryDetailsRec AnEntryDetails(std::int32_t n);

    UnicodeString GetMainWordAsString(std::int32_t n);
    UnicodeString GetSomeWordAsString(std::int32_t n, std::int32_t column);
    UnicodeString GetSomeWordPlusAffixesAsString(std::int32_t n, std::int32_t column);
    UnicodeString GetPrefixAsWString(std::int32_t n, std::int32_t column);
    UnicodeString GetSuffixAsWString(std::int32_t, std::int32_t) { return {}; }
    void SetMainWordAsString(std::int32_t n, const UnicodeString& text);
    void SetSomeWordAsString(std::int32_t n, std::int32_t column, const UnicodeString& text);
    void SetSuffixAsWString(std::int32_t n, std::int32_t column, const UnicodeString& text);

    // --- headings, version, state
    TGridHeaderList* GridHeadings() const { return fGridHeadings.get(); }
    void SetGridHeadings(std::unique_ptr<TGridHeaderList> list) { fGridHeadings = std::move(list); }
    TParseFormulaHandler& ParseFormulaHandler() { return *fParseFormulaHandler; }
    TStoredListInfoHolder& StoredListInfo() { return *fStoredListInfo; }
    const TStoredListInfoHolder& StoredListInfo() const { return *fStoredListInfo; }
    TKNActiveLongintList& ColumnSetnums() { return fColumnSetnums; }
    TUndoList& UndoList() { return *fUndoList; }
    // The word and tag chunks of the row being painted.
    TWordsAndTagsDisplayer& WordsAndTagsDisplayer() { return *fWordsAndTagsDisplayer; }
    // The heading texts in current column order.
    std::vector<UnicodeString> AllCurrentHeadings() const;
    TExtraFontList& MainExtraFontList() { return fMainExtraFontList; }
    TKorvaneList ListType() const { return fList_type; }
    TGrid_alternatives BaseGridKindOf() const { return BaseGridKind; }
    // A list shown in two windows over the same rows answers for the window
    // that asks.
    void SetBaseGridKind(TGrid_alternatives kind) { BaseGridKind = kind; }
    std::int32_t Signature() const { return fSignature; }
    std::int32_t GetVersionNumber() const { return fStoredListInfo->GetStoredVersionNumber(); }
    void SetVersionNumber(std::int32_t v) { fStoredListInfo->SetStoredVersionNumber(v); }
    bool GetISaMWUList() const { return fStoredListInfo->GetBasedOnClusters(); }
    void SetIsAMWUlist(bool v) { fStoredListInfo->SetBasedOnClusters(v); }
    TKNAction ListBusy() const { return fListBusy; }
    void SetListBusy(TKNAction action) { fListBusy = action; }
    std::uint32_t CodePage() const { return fcodepage; }
    void SetCodePage(std::uint32_t cp) { fcodepage = cp; }

    // --- sorting
    // Writes the sort settings whole (version at least 1, comparison slots
    // zero); false on a short write.
    bool SaveSortSettingsToStream(TStream& stream);
    // Reads the 104 bytes and installs the comparisons again through
    // Set1Sort, keeping the directions read; false on a short read.
    bool ReadSortSettingsFromStream(TStream& stream);
    void SetSortAlphabetical(TSortLevel level, bool value);
    void DoAlphabeticalAscendingSort();
    bool GetSortAscending(TSortLevel level) const { return KNSortSettings.ascending_orders[level] != 0; }
    void SetSortAscending(TSortLevel level, bool value) { KNSortSettings.ascending_orders[level] = value; }
    void ToggleASortAscends(TSortLevel level);
    void ToggleMainSortAscends() { ToggleASortAscends(main_sort); }
    void ToggleMainSortAscendsUntilAscending();
    std::uint8_t GetSortLevelsAvailable() const { return KNSortSettings.SortLevelsAvailable; }
    void SetSortLevelsAvailable(std::uint8_t level) { KNSortSettings.SortLevelsAvailable = level; }
    bool SortColumnToChange(std::int32_t new_column);
    void UsePrivateSort(TSortLevel level, TPrivateOptions option);
    void SortThem(std::int32_t start, std::int32_t finish);
    void UserObjectQuickSort(std::int32_t low, std::int32_t high, const TKNBaseListSortCompare& comparison);
    std::int32_t TopIdenticallySorted(TSortLevel level);
    void SetPrivateBase(TKNBaseListObject* row, TSortLevel level);

    // Comparisons of a row (or a value of it) with the base values.
    std::int32_t IntegerComparison(std::int32_t x) const;
    static std::int32_t IntegerComparisonSwapped(std::int32_t r) { return -r; }
    std::int32_t FloatComparison(float x) const;
    std::int32_t BaseStringComparison(const UnicodeString& text) const;
    std::int32_t CategoriesStringComparison(const UnicodeString& text) const;
    UnicodeString CategoryWithColourAsString(std::int32_t row, std::int32_t true_column) const;
    std::int32_t CompareCategories(void* row);
    std::int32_t CompareLemmas(void* row);
    std::int32_t PrivateSortDeletedUp(void* row);
    std::int32_t PrivateSortJoinElsewhereUp(void* row);
    std::int32_t PrivateSortMatchedUp(void* row);
    std::int32_t PrivateSortJoinListUp(void* row);
    std::int32_t PrivateSortOriginalEntryUp(void*) { return -1; }
    static std::int32_t DummyCompareWords(void*) { return -1; }
    static std::int32_t DummyFindWordPos(TKNBaseListObject*, bool, bool, bool) { return -1; }

    // --- public fields
    TKNBaseHolder* Patroa;
    TListModificationsSet ListModified;
    TSortSettings KNSortSettings{};
    TSortSettings LastKNSortSettings{};
    TSortComparisons KNSortComparisons;
    TCloudDataRec cloudData;
    TKNBaseListSortCompare CompareWordsFunct;
    std::array<TFindWordPosFunct, 2> FindWordPosFunct; // 8-bit lists, UTF-16 lists
    TOnNumericalData OnNumericalData;
    TAffixIgnores AffixIgnores;
    Talphabetical_sort AlphabeticalSubSort{};
    TCaseSensitivity comparing_case_sensitivity = cs_anyhow;
    double base_compare_double = 0;
    float base_compare_float = 0;
    std::int32_t true_current_sort_column = 0;
    std::int32_t lemma_entries_added = 0;
    std::int32_t compare_ID_with = 0;
    std::int32_t compare_ID_base = 0;
    std::int32_t base_compare_int = 0;
    std::int32_t base_compare_wordlength = 0;
    std::int32_t MarcacoesExistentes = 0;
    std::int32_t ColumnTotalRowsToShow = 0;
    std::int32_t FindFromRow = 0;
    std::int32_t current_grid_row = -1;
    std::int32_t fColumnBeingEdited = -1;
    std::int32_t fnearest_word_num = 0;
    bool include_custom_strings_saving = false;
    bool allow_freq_conversion = true;
    bool DataIsForStatusbar = false;
    bool ExportingReducedTextChars = false;
    bool ShowNormalisedNumbers = false;
    bool linguistic_match_found = false;
    bool DoingClipboardOperation = false;
    bool fColumnTotalsComputed = false;
    std::uint64_t fRowDataChanges = 0;
    bool EntriesConvertedToUnicode = false;
    UnicodeString statusbar_extra_str;
    UnicodeString decimal_places_string;
    const void* base_compare_pointer = nullptr;
    const void* base_compare_prefix_Pointer = nullptr;
    const void* base_compare_suffix_Pointer = nullptr;
    UnicodeString base_compare_string;
    UnicodeString base_compare_prefix_string;
    UnicodeString base_compare_suffix_string;

protected:
    std::int32_t fSort_start = 0;
    std::int32_t fSort_Finish = 0;
    TSortLevel FSortStage = main_sort;

private:
    struct TPrivateSortBase {
        TPrivateDetailsRec3 details{};
        std::int32_t join_count = 0;
    };

    void SortRange(std::int32_t low, std::int32_t high, TSortLevel level, bool& stop);
    // Leaves compare_ID_with on the last row equal to row compare_ID_base on
    // the level; false (a stop) when the level has no comparison.
    bool FindRun(TSortLevel level);
    void SortLevelRuns(TSortLevel level, std::int32_t finish, bool& stop);

    std::uint32_t fcodepage = 0;
    std::int32_t FCapacity = 0;
    std::int32_t fCount = 0;
    std::int32_t fSignature = 0;
    // A long list's pointers are mapped on their own (see TMappedAllocator).
    std::vector<TKNBaseListObject*, TMappedAllocator<TKNBaseListObject*>> CurrentList;
    TKNAction fListBusy = no_action;
    TKorvaneList fList_type;
    TGrid_alternatives BaseGridKind;
    TKNActiveLongintList fColumnSetnums;
    std::unique_ptr<TGridHeaderList> fGridHeadings;
    TExtraFontList fMainExtraFontList;
    std::unique_ptr<TParseFormulaHandler> fParseFormulaHandler;
    std::unique_ptr<TStoredListInfoHolder> fStoredListInfo;
    std::unique_ptr<TUndoList> fUndoList;
    std::unique_ptr<TWordsAndTagsDisplayer> fWordsAndTagsDisplayer;
    std::array<TPrivateSortBase, 3> fPrivateSortData{};
};

// Creates a concrete list and runs the steps of creation that reach its
// overrides.
template <class L, class... A> std::unique_ptr<L> CreateKNList(A&&... args) {
    auto list = std::make_unique<L>(std::forward<A>(args)...);
    list->InitialiseList();
    return list;
}

} // namespace kn
