/*
 * Holds a word list as rows that each own a word, a prefix and a suffix in 8-bit or UTF-16 form,
 * with a frequency, a text count and a dispersion. The vector fFreqNums maps positions in the
 * frequency view to stored rows, so one set of rows serves both views. Sorts and searches share
 * the base_compare fields: SetBase or a caller loads one row's values there and a Compare method
 * measures another row against them. Joined rows hang on their head row's join list, and
 * frequencies, grid cells, merges and exports take them into account. Loading sets the list's
 * version and format before its rows are read, since both decide how a row's bytes are understood.
 */
#include "core/devodore_stuff/devodore_list.h"

#include "core/devodore_stuff/devodore_indexer.h"
#include "core/devodore_stuff/devodore_tree.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/kvane_minimal_progress.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/capped_sums.h"
#include "genpack1/locale_utilities.h"
#include "genpack1/my_FileStreamU.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions_lists.h"
#include "genpack1/registry_utils.h"
#include "genpack3/work_KN_base_edits.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/codepages.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Maths_routines.h"
#include "suite/sheetbridge.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <utility>

namespace kn {

namespace {

// A list raises its stored version to this before saving; rows of older
// lists lack the dispersion (before 22) or the affixes (before 11).
constexpr std::int32_t kSavedVersion = 24;
constexpr std::int32_t kFirstVersionWithDispersion = 22;
constexpr std::int32_t kFirstVersionWithAffixes = 11;
// Upper limit handed to the reader for each of a row's three texts, whatever count the stream
// gives.
constexpr std::int32_t kMaxPointerChars = 50000;

// Columns of a word list.
constexpr std::int32_t kColWord = 1;
constexpr std::int32_t kColFreq = 2;
constexpr std::int32_t kColFreqShare = 3;
constexpr std::int32_t kColTexts = 4;
constexpr std::int32_t kColTextsShare = 5;
constexpr std::int32_t kColDispersion = 6;
constexpr std::int32_t kColLemmas = 7;
constexpr std::int32_t kColSet = 8;
// Columns from this number on are extra ones. NumericalData subtracts it to index the parsed
// columns, so column 9 is parsed column 0 and column 11 is parsed column 2.
constexpr std::int32_t kStandardColumns = 9;

// Progress shows only for lists longer than this, every kProgressStep rows.
constexpr std::int32_t kProgressRows = 2048;
constexpr std::int32_t kProgressStep = 4096;
// Lengths counted in the statistics tables.
constexpr std::int32_t kMaxCountedLength = 50;

// One empty text in each width, so that a null text can be compared or copied as a zero-length
// one.
constexpr char16_t kEmptyWide[1] = {0};
constexpr char kEmptyBytes[1] = {0};

// The result points at static storage. It may stand in a base_compare field, but it must not reach
// one of the delete functions.
const void* EmptyText(bool wide) {
    return wide ? static_cast<const void*>(kEmptyWide) : static_cast<const void*>(kEmptyBytes);
}

// A new copy in the width's shared allocator; null counts as empty.
void* NewText(bool wide, const void* s) {
    // In the paired function tables slot 1 is for UTF-16 text and slot 0 for 8-bit text. A text
    // made through one slot must be deleted through the same slot.
    return Global_NewFuncts[wide ? 1 : 0](s ? s : EmptyText(wide));
}

// Null counts as length 0, so lengths of word and affixes can be added up without tests.
std::int32_t TextLength(bool wide, const void* s) {
    return s ? Global_LengthFuncts[wide ? 1 : 0](s) : 0;
}

// Relies on the order of the panic states: only those ranked above panic_stop_at_EOF count as a
// stop, and that state itself does not.
bool StopRequested() {
    return global_panic_state > panic_stop_at_EOF;
}

// Gives null both when there is no progress window and when it is hidden, so callers need to test
// only one pointer.
TProgressClass* VisibleProgress() {
    TProgressClass* progress = Global_ProgressClass();
    return progress && !progress->Hidden ? progress : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// TDevodoreEntry

TDevodoreEntry::TDevodoreEntry(TKNDevoDore* AParent)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr) {
    // The row remembers the width of its own texts apart from the list's format, because the list
    // can change format while the row still holds texts of the old width.
    texts_wide_ = Wide();
}

TDevodoreEntry::~TDevodoreEntry() {
    FreeTexts();
}

// Null when the row has no parent or a parent of another class. Callers then work with 8-bit texts
// and code page 0.
TKNDevoDore* TDevodoreEntry::OwnerList() const {
    return dynamic_cast<TKNDevoDore*>(Parent);
}

// The width in which new texts should be made, taken from the list. The width of the texts already
// held is texts_wide_, and the two can differ until the row is converted.
bool TDevodoreEntry::Wide() const {
    const TKNDevoDore* list = OwnerList();
    return list && list->IsTextFormatUnicode();
}

void TDevodoreEntry::FreeTexts() {
    // The deleter follows the width the texts were made in, not the list's present format.
    const TDeleteFunct del = Global_DeleteFuncts[texts_wide_ ? 1 : 0];
    del(data.w);
    del(data.prefix_or_tag);
    del(data.suffix);
    // With the pointers cleared, a later call, such as the one from the destructor, does not
    // delete the same texts again.
    data.w = data.prefix_or_tag = data.suffix = nullptr;
}

void TDevodoreEntry::ZeroTheDataRec() {
    TKNBaseListObject::ZeroTheDataRec();
    // Must come before the record is overwritten, or the three pointers would be lost. The width
    // is taken from the list afterwards, when no text of the old width is left.
    FreeTexts();
    data = TDevodore_entry_rec{};
    texts_wide_ = Wide();
}

// The arguments must already be in the list's width, as nothing is converted here. A null argument
// is stored as an empty text, so the row ends up with three real buffers.
void TDevodoreEntry::SetTexts(const void* w, const void* prefix, const void* suffix) {
    const bool wide = Wide();
    // Copies are made before the old texts go, so a row may be given its
    // own texts.
    void* nw = NewText(wide, w);
    void* np = NewText(wide, prefix);
    void* ns = NewText(wide, suffix);
    FreeTexts();
    // Changed only after FreeTexts has run, because that call still needs the old width to choose
    // its deleter.
    texts_wide_ = wide;
    data.w = nw;
    data.prefix_or_tag = np;
    data.suffix = ns;
}

// For an 8-bit list the three texts are converted to the list's code page first, since SetTexts
// copies bytes as they come.
void TDevodoreEntry::SetTextsStr(const UnicodeString& w, const UnicodeString& prefix,
                                 const UnicodeString& suffix) {
    if (Wide()) {
        SetTexts(w.c_str(), prefix.c_str(), suffix.c_str());
        return;
    }
    const std::uint32_t cp = OwnerList() ? OwnerList()->CodePage() : 0;
    const std::string bw = UnicodeToCodePage(cp, w);
    const std::string bp = UnicodeToCodePage(cp, prefix);
    const std::string bs = UnicodeToCodePage(cp, suffix);
    SetTexts(bw.c_str(), bp.c_str(), bs.c_str());
}

// The reference lets one method swap the word, the prefix or the suffix. The new text is made
// before the old one is deleted, so a conversion that throws leaves the row as it was.
void TDevodoreEntry::ReplaceText(void*& text, const UnicodeString& value) {
    // A text already made in one width is replaced in the same width.
    void* made;
    if (texts_wide_) {
        made = Global_NewFuncts[1](value.c_str());
    } else {
        const std::uint32_t cp = OwnerList() ? OwnerList()->CodePage() : 0;
        const std::string bytes = UnicodeToCodePage(cp, value);
        made = Global_NewFuncts[0](bytes.c_str());
    }
    Global_DeleteFuncts[texts_wide_ ? 1 : 0](text);
    text = made;
}

// The flag test leaves the texts of a converted row alone, so a row reached both through the list
// and through a join list has its texts converted once. The join list is walked in either case.
void TDevodoreEntry::ConvertEntryToUnicode(std::uint32_t cp) {
    if (!texts_wide_) {
        const auto convert = [cp](void*& text) {
            const char* bytes = static_cast<const char*>(text);
            // A null 8-bit text becomes an empty wide text, which keeps the rule that a row's
            // texts are not null.
            const UnicodeString wide = bytes ? CodePageToUnicode(cp, bytes) : UnicodeString();
            void* made = Global_NewFuncts[1](wide.c_str());
            Global_DeleteFuncts[0](text);
            text = made;
        };
        convert(data.w);
        convert(data.prefix_or_tag);
        convert(data.suffix);
        texts_wide_ = true;
    }
    // Rows joined under this one that are no rows of the list are reached
    // only through it.
    if (TJoinlist* joined = OwnJoinlist())
        for (std::int32_t k = 0; k < joined->Count(); ++k)
            if (auto* row = dynamic_cast<TDevodoreEntry*>(static_cast<TKNBaseListObject*>(joined->Items(k))))
                row->ConvertEntryToUnicode(cp);
}

// The parent takes the column first, the reverse of the order here. A row without a parent answers
// with a default record.
TNumberDisplayAndSinglesRec TDevodoreEntry::GetAValueAsSingle(std::int32_t rownum, std::int32_t ColNum) {
    return Parent ? Parent->NumericalData(ColNum, rownum) : TNumberDisplayAndSinglesRec{};
}

namespace {

// The code page matters only for 8-bit text, and null gives an empty string.
UnicodeString TextAsString(bool wide, std::uint32_t cp, const void* p) {
    if (!p)
        return {};
    if (wide)
        return UnicodeString(static_cast<const char16_t*>(p));
    return CodePageToUnicode(cp, static_cast<const char*>(p));
}

} // namespace

UnicodeString TDevodoreEntry::MainWordOnly() {
    return TextAsString(texts_wide_, OwnerList() ? OwnerList()->CodePage() : 0, data.w);
}

UnicodeString TDevodoreEntry::MainWordPrefix() {
    return TextAsString(texts_wide_, OwnerList() ? OwnerList()->CodePage() : 0, data.prefix_or_tag);
}

UnicodeString TDevodoreEntry::MainWordSuffix() {
    return TextAsString(texts_wide_, OwnerList() ? OwnerList()->CodePage() : 0, data.suffix);
}

// Affixes count towards the length, so the length sort and the stop list tallies see prefix, word
// and suffix together.
std::int32_t TDevodoreEntry::MainWordLength() {
    return TextLength(texts_wide_, data.prefix_or_tag) + TextLength(texts_wide_, data.w) +
           TextLength(texts_wide_, data.suffix);
}

// Maps a row number of the current view to the stored row. In the frequency view the number goes
// through fFreqNums: with {2, 0, 1}, row 0 gives entry 2. A number outside the list gives null. A
// row without a list answers for itself, whatever the number.
TDevodoreEntry* TDevodoreEntry::TranslatedRow(std::int32_t row) const {
    TKNDevoDore* list = OwnerList();
    if (!list)
        return const_cast<TDevodoreEntry*>(this);
    if (list->BaseGridKindOf() == grid_freq_order) {
        if (row < 0 || row >= static_cast<std::int32_t>(list->fFreqNums.size()))
            return nullptr;
        if (list->allow_freq_conversion && list->FreqOrderValid())
            row = list->fFreqNums[static_cast<std::size_t>(row)];
    }
    // Tests the number taken from fFreqNums as well as one passed straight through, since either
    // may lie outside the list.
    if (row < 0 || row >= list->Count())
        return nullptr;
    return list->Entry(row);
}

// The row on which this is called serves to reach the list; the answer comes from the row that
// ARowNum names in the current view.
UnicodeString TDevodoreEntry::GetAWordAsString(std::int32_t ARowNum, std::int32_t AColNum) {
    TDevodoreEntry* row = TranslatedRow(ARowNum);
    if (!row)
        return {};
    switch (AColNum) {
    case kColWord:
        return row->MainWordOnly();
    case kColFreq:
        return IntToStr(row->data.f);
    case kColTexts:
        return IntToStr(row->data.n_files);
    case kColSet:
        return row->GetCategory(AColNum).s;
    default:
        // The base class is named because a plain call would come straight back to this method.
        return row->TKNBaseListObject::GetAWordAsString(ARowNum, AColNum);
    }
}

// For other columns the number is passed on untranslated, because GetAWordAsString translates it.
// Doing so twice would pick a wrong row in the frequency view.
UnicodeString TDevodoreEntry::GetAWordPlusAffixesAsString(std::int32_t rownum, std::int32_t ColNum) {
    if (ColNum != kColWord)
        return GetAWordAsString(rownum, ColNum);
    TDevodoreEntry* row = TranslatedRow(rownum);
    return row ? row->MainWordPlusPrefixAndSuffix() : UnicodeString();
}

// Like the getter, this acts on the translated row and not necessarily on the row it is called on.
// Columns without a case, such as the shares and the dispersion, store nothing.
void TDevodoreEntry::SetAWordAsString(std::int32_t ARowNum, std::int32_t AColNum,
                                      const UnicodeString& Value) {
    TDevodoreEntry* row = TranslatedRow(ARowNum);
    if (!row)
        return;
    // Runs ahead of the switch, so it is called even when the value is then refused or the column
    // takes none.
    row->RowDataChanged();
    std::int32_t number = 0;
    switch (AColNum) {
    case kColWord:
        row->ReplaceText(row->data.w, Value);
        if (row->Parent)
            row->Parent->ListModified.Include(mod_edited);
        break;
    case kColFreq:
        // Text that is not an integer leaves the old frequency in place.
        if (TryStrToInt(Value, number))
            row->data.f = number;
        break;
    case kColTexts:
        if (TryStrToInt(Value, number))
            row->data.n_files = number;
        break;
    case kColSet:
        row->SetCategoryString(Value, AColNum);
        break;
    default:
        break;
    }
}

// Reads this row itself with no translation, while the setter below takes a row number of the
// current view.
UnicodeString TDevodoreEntry::GetAPrefixAsString(std::int32_t ColNum) {
    return ColNum == kColWord ? MainWordPrefix() : UnicodeString();
}

// The column is not looked at: whichever one is named, the prefix of the translated row is
// replaced.
void TDevodoreEntry::SetAPrefixAsString(std::int32_t rownum, std::int32_t, const UnicodeString& Value) {
    if (TDevodoreEntry* row = TranslatedRow(rownum))
        row->ReplaceText(row->data.prefix_or_tag, Value);
}

UnicodeString TDevodoreEntry::GetASuffixAsString(std::int32_t ColNum) {
    return ColNum == kColWord ? MainWordSuffix() : UnicodeString();
}

void TDevodoreEntry::SetASuffixAsString(std::int32_t rownum, std::int32_t, const UnicodeString& Value) {
    if (TDevodoreEntry* row = TranslatedRow(rownum))
        row->ReplaceText(row->data.suffix, Value);
}

// The order is text count, frequency, dispersion, word, prefix, suffix, and ReadFromStream depends
// on it. The texts go out in the row's own width but are read back in the width of the reading
// list. The first write that fails ends the chain and gives false.
bool TDevodoreEntry::SaveToStream(TStream& stream) {
    try {
        const std::int32_t n_files = data.n_files;
        const std::int32_t f = data.f;
        const float dispersion = data.dispersion;
        return stream.WriteWhole(n_files) && stream.WriteWhole(f) && stream.WriteWhole(dispersion) &&
               WriteUnknownLengthPointer(stream, data.w, texts_wide_) &&
               WriteUnknownLengthPointer(stream, data.prefix_or_tag, texts_wide_) &&
               WriteUnknownLengthPointer(stream, data.suffix, texts_wide_);
    } catch (const std::exception&) {
        return false;
    }
}

// The list's version and text format must be set before this is called: the first tells which
// fields are present, the second how wide the texts are.
bool TDevodoreEntry::ReadFromStream(TStream& stream) {
    // Frees the old texts and takes over the list's width, so texts_wide_ is right for the texts
    // about to be read.
    ZeroTheDataRec();
    TKNDevoDore* list = OwnerList();
    // A row without a list is read in the newest form.
    const std::int32_t version = list ? list->GetVersionNumber() : kSavedVersion;
    const bool wide = texts_wide_;
    try {
        if (!stream.ReadWhole(data.n_files) || !stream.ReadWhole(data.f))
            return false;
        // Fields that a version lacks keep their cleared value. Version 20 has affixes but no
        // dispersion, and version 10 has neither.
        if (version >= kFirstVersionWithDispersion && !stream.ReadWhole(data.dispersion))
            return false;
        // Each count is checked against the limit and the bytes left before
        // anything is allocated for it.
        data.w = ReadUnknownLengthPointerMaxSize(stream, wide, kMaxPointerChars);
        if (version >= kFirstVersionWithAffixes) {
            data.prefix_or_tag = ReadUnknownLengthPointerMaxSize(stream, wide, kMaxPointerChars);
            data.suffix = ReadUnknownLengthPointerMaxSize(stream, wide, kMaxPointerChars);
        }
    } catch (const std::exception&) {
        return false;
    }
    // A count of 0 may read as nil: a row's texts are never nil.
    for (void** text : {&data.w, &data.prefix_or_tag, &data.suffix})
        if (!*text)
            *text = NewText(wide, nullptr);
    if (list) {
        // Zeros are not reported, so a word list whose stored dispersions are all 0 does not count
        // as having dispersion data.
        if (data.dispersion != 0 && list->ListType() == lt_word_list)
            list->NoteDispersionRead();
        // Widens the list's frequency range to take in this row: with 5 to 40 held and a row of 3,
        // it becomes 3 to 40.
        list->cloudData.lowest_frequency = std::min(list->cloudData.lowest_frequency, data.f);
        list->cloudData.highest_frequency = std::max(list->cloudData.highest_frequency, data.f);
    }
    return true;
}

// ---------------------------------------------------------------------------
// TKNDevoDore: creation and rows

TKNDevoDore::TKNDevoDore(TKNBaseHolder* APatrao, std::int32_t ASignature, TKorvaneList ListType)
    : TKNEldestSister(APatrao, grid_alph_order, ListType, ASignature) {
    // Rows made now are of the current form; reading a list sets the
    // version its rows were written with.
    SetVersionNumber(kSavedVersion);
    StoredListInfo().SetHasDispersionData(ListType == lt_word_list);
    OnNumericalData = TOnNumericalData::Of<&TKNDevoDore::NumericalData>(this);
    subtract_stoplist_wordlengths = GetStopListSettings(0).SubtractWordLengths != 0;
    // Starting values for the search callbacks. Find_Word and Find_PosWord bind them again before
    // they search.
    CompareWordsFunct = TKNBaseListSortCompare::Of<&TKNDevoDore::CompareWords>(this);
    FindWordPosFunct[0] = TFindWordPosFunct::Of<&TKNDevoDore::ComparePosOfWord>(this);
    FindWordPosFunct[1] = FindWordPosFunct[0];
    // Goes through Set1Sort, which binds CompareWords to the main sort, so a new list starts with
    // an ascending alphabetical order set.
    SetSortSettingsToDefault(true);
}

TKNDevoDore::~TKNDevoDore() {
    // Cleared here rather than in the base destructor, where a row's cast of its parent to
    // TKNDevoDore would no longer succeed.
    Clear();
}

TKNBaseListObject* TKNDevoDore::CreateEntry() {
    return new TDevodoreEntry(this);
}

// Null when there is no holder or it is of another kind. Callers then do without statistics or
// fall back on the general settings.
TDevodoreHolderPartner* TKNDevoDore::Partner() const {
    return dynamic_cast<TDevodoreHolderPartner*>(Patroa);
}

std::uint32_t TKNDevoDore::HolderLCID() const {
    return Patroa ? Patroa->LCID() : 0;
}

TKNStatsList* TKNDevoDore::StatsList() const {
    TDevodoreHolderPartner* partner = Partner();
    return partner ? partner->StatsList() : nullptr;
}

// A holder's own settings win over the general ones, which are fetched only for a list without
// such a holder.
TDevodore_settings_rec TKNDevoDore::DevodoreSettings() {
    if (TDevodoreHolderPartner* partner = Partner())
        return partner->DevodoreSettings();
    TDevodore_settings_rec settings{};
    GetDevodoreSettings(settings);
    return settings;
}

// The texts must be in the list's width, as SetTexts copies them unconverted. AddEntryStr is the
// way in for text that still needs converting.
std::int32_t TKNDevoDore::AddEntry(const void* w, const void* prefix, const void* suffix, std::int32_t f,
                                   std::int32_t n_files, float dispersion) {
    auto row = std::make_unique<TDevodoreEntry>(this);
    row->SetTexts(w, prefix, suffix);
    row->data.f = f;
    row->data.n_files = n_files;
    row->data.dispersion = dispersion;
    // The unique_ptr holds the row until Add has returned, so an exception before that point frees
    // it.
    const std::int32_t index = Add(row.get());
    row.release();
    return index;
}

std::int32_t TKNDevoDore::AddEntryStr(const UnicodeString& w, const UnicodeString& prefix,
                                      const UnicodeString& suffix, std::int32_t f, std::int32_t n_files,
                                      float dispersion) {
    auto row = std::make_unique<TDevodoreEntry>(this);
    row->SetTextsStr(w, prefix, suffix);
    row->data.f = f;
    row->data.n_files = n_files;
    row->data.dispersion = dispersion;
    const std::int32_t index = Add(row.get());
    row.release();
    return index;
}

// The pointer is fetched before the base class takes the row out, since afterwards the index would
// name another row. With an index out of range it stays null and the delete does nothing.
void TKNDevoDore::Remove(std::int32_t index) {
    TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
    TKNEldestSister::Remove(index);
    delete row;
}

// Keeps fFreqNums as long as the list and lets its last place name the last row. With {2, 0, 1}
// and a fourth row added it becomes {2, 0, 1, 3}, which names each row once but is not yet in
// frequency order.
void TKNDevoDore::AdjustEntryCount() {
    TKNEldestSister::AdjustEntryCount();
    fFreqNums.resize(static_cast<std::size_t>(Count()));
    if (!fFreqNums.empty())
        fFreqNums.back() = Count() - 1;
}

// Adds the row's frequency to the tally for its length, so a stop word of three letters that
// occurs 120 times adds 120 to slot 3. Lengths above kMaxCountedLength are left out because the
// tally is not indexed beyond it.
void TKNDevoDore::AdjustStopListWordLengths(std::int32_t AObject) {
    if (!subtract_stoplist_wordlengths || AObject < 0 || AObject >= Count())
        return;
    const std::int32_t length = Get(AObject)->MainWordLength();
    if (length >= 0 && length <= kMaxCountedLength)
        stoplist_wordlengths[static_cast<std::size_t>(length)] += Get(AObject)->MainWordFrequency();
}

// ARow goes both ways: when the frequency order is applied, it comes back as the stored row. The
// text pointers in the returned record still belong to that row and must not be freed or kept
// beyond its life.
TDevodore_entry_rec TKNDevoDore::DevodoreData(bool ByFrequency, std::int32_t& ARow) {
    if (ByFrequency && allow_freq_conversion && FreqOrderValid() && ARow >= 0 &&
        ARow < static_cast<std::int32_t>(fFreqNums.size()))
        ARow = fFreqNums[static_cast<std::size_t>(ARow)];
    if (ARow < 0 || ARow >= Count())
        return {};
    return Entry(ARow)->data;
}

// Sums the joined rows only and leaves out the head's own frequency; a row without a join list
// gives 0. ARow must be a row of the list, as it is not tested here.
std::int32_t TKNDevoDore::JoinedFrequency(std::int32_t ARow) const {
    const TJoinlist* joined = Get(ARow)->OwnJoinlist();
    std::int32_t total = 0;
    if (joined)
        for (std::int32_t k = 0; k < joined->Count(); ++k)
            total += static_cast<TKNBaseListObject*>(joined->Items(k))->MainWordFrequency();
    return total;
}

// A head of frequency 10 with joined rows of 4 and 3 gives 17 with full lemma processing and 10
// without. A row outside the list gives 0.
std::int32_t TKNDevoDore::CorrectFreq(std::int32_t ARow, bool Afull_lemma_processing) {
    if (ARow < 0 || ARow >= Count())
        return 0;
    return Entry(ARow)->data.f + (Afull_lemma_processing ? JoinedFrequency(ARow) : 0);
}

// Adds in 64 bits and limits the result, so a very large list gives the largest 32-bit number and
// not an overflowed one. Joined rows that are still in the list count through their own frequency,
// so heads add only theirs.
std::int32_t TKNDevoDore::ComputedCurrentTokens() {
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < Count(); ++i)
        total += Entry(i)->data.f;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(total, 0, std::numeric_limits<std::int32_t>::max()));
}

// The total stored here is the basis on which NumericalData works out each row's share, so it
// should be renewed after frequencies change.
void TKNDevoDore::RecomputeTokens() {
    if (TKNStatsList* stats = StatsList())
        stats->Overall_stats.base.overall_token_count = ComputedCurrentTokens();
}

bool TKNDevoDore::BasedOnOneTextFile() {
    TKNStatsList* stats = StatsList();
    return stats && stats->Count() == 1;
}

bool TKNDevoDore::DataHasAssociatedIndexData() {
    TDevodoreHolderPartner* partner = Partner();
    return partner && partner->IndexHandler() != nullptr;
}

std::int32_t TKNDevoDore::Cumulative_distinguisher() {
    return BaseGridKindOf() == grid_freq_order ? 2 : 1;
}

// Turns a position in the frequency view into a stored row; ConvertedToFrequency is the reverse.
// With {2, 0, 1}, position 0 gives row 2 and row 2 gives position 0. In other views, or with a
// position out of range, the number comes back unchanged.
std::int32_t TKNDevoDore::ConvertedForFrequency(std::int32_t adatarow, TGrid_alternatives window_type) {
    // The order is valid only while it names as many rows as there are.
    if (window_type == grid_freq_order && allow_freq_conversion && FreqOrderValid() && adatarow >= 0 &&
        adatarow < static_cast<std::int32_t>(fFreqNums.size()))
        return fFreqNums[static_cast<std::size_t>(adatarow)];
    return adatarow;
}

// Searches the order from its start, so the cost grows with the list. A row that the order does
// not name comes back unchanged.
std::int32_t TKNDevoDore::ConvertedToFrequency(std::int32_t adatarow, TGrid_alternatives window_type) {
    if (window_type != grid_freq_order || !allow_freq_conversion)
        return adatarow;
    const auto at = std::find(fFreqNums.begin(), fFreqNums.end(), adatarow);
    return at == fFreqNums.end() ? adatarow : static_cast<std::int32_t>(at - fFreqNums.begin());
}

// ---------------------------------------------------------------------------
// The frequency order

void TKNDevoDore::DoAnyFreqSorting() {
    // Rebuilds fFreqNums and leaves the rows where they are. Frequencies 5, 9, 5 make the pairs
    // {5,0}, {9,1}, {5,2}, which sort to {9,1}, {5,2}, {5,0}, so fFreqNums becomes {1, 2, 0}.
    const std::int32_t n = Count();
    if (n == 0) {
        fFreqNums.clear();
        return;
    }
    // The former state is kept and put back at the end, as the sort may run within another action.
    // NumericalData and DrawgridDataRec behave differently while the state is do_sort.
    const TKNAction was = ListBusy();
    SetListBusy(do_sort);
    TProgressClass* progress = n > kProgressRows ? VisibleProgress() : nullptr;
    if (progress)
        progress->ProgressShortMessage(GeneralRuntime2Const::KNFrequencyInput());
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        // A head is ranked by its lemma total, its own frequency plus those of its joined rows.
        pairs[static_cast<std::size_t>(i)] = {CorrectFreq(i, true), i};
        if (progress && i % kProgressStep == 0)
            progress->ThisPercent(static_cast<std::int32_t>(std::int64_t{i} * 100 / n));
    }
    if (progress)
        progress->ProgressShortMessage(GeneralRuntime2Const::KNFrequencySort());
    // Ascending by frequency then row, reversed: equal frequencies come in
    // descending row order.
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a > b; });
    if (progress)
        progress->ProgressShortMessage(GeneralRuntime2Const::KNFrequencyOutput());
    fFreqNums.resize(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i)
        fFreqNums[static_cast<std::size_t>(i)] = pairs[static_cast<std::size_t>(i)].second;
    SetListBusy(was);
}

// ---------------------------------------------------------------------------
// Sorting

void TKNDevoDore::DoASort(std::int32_t ATrueCol, std::int32_t start, std::int32_t finish) {
    if (Count() > kProgressRows)
        if (TProgressClass* progress = VisibleProgress()) {
            // A negative column means that none was named. The message then shows the word column
            // if the main sort is of kind 0, and otherwise the column last sorted on.
            const std::int32_t column = ATrueCol >= 0                              ? ATrueCol
                                        : KNSortSettings.sort_ints[main_sort] == 0 ? kColWord
                                                                                   : true_current_sort_column;
            UnicodeString kind;
            if (GridHeadings() && column >= 0 && column < GridHeadings()->Count())
                kind = GridHeadings()->GetAHeading(column);
            // The low 16 bits of an LCID are its language identifier, which is all that the
            // language name needs.
            progress->ProgressLongMessage(
                Format(u"%s: %s (%s)", {GeneralRuntime1Const::KNSort(), kind,
                                        EnglishLanguageNameFromLCID(HolderLCID() & 0xFFFF)}));
        }
    TKNEldestSister::DoASort(ATrueCol, start, finish);
}

// Turns a column into the number of a sort kind. Set1Sort and SetBase switch on the same numbers,
// so a new kind needs a case in all three. The result is -1 when the column has no sort of its own
// here.
std::int32_t TKNDevoDore::HeaderColumnToSortNeeded(TSortLevel level, std::int32_t true_column) {
    if (IsASetColumnColumn(true_column))
        return 8;
    // Below the main level only the lemma column has an order of its own, apart from the set
    // columns handled above. Everything else falls back to kind 0, the word order.
    if (level != main_sort)
        return true_column == kColLemmas ? 9 : 0;
    switch (true_column) {
    case kColWord:
        // The word column can be sorted in several ways, and the chosen sub-sort decides which. In
        // a list of multi-word units length means the number of words, hence kind 12 in place of
        // 3.
        switch (AlphabeticalSubSort) {
        case sort_alphabetically:
            return 0;
        case sort_reverse_word:
            return 2;
        case sort_word_length:
            return GetISaMWUList() ? 12 : 3;
        case sort_case_sensitively:
            return 1;
        case sort_on_prefix:
            return 4;
        case sort_on_suffix:
            return 5;
        }
        return 0;
    case kColTexts:
    case kColTextsShare:
        return 6;
    case kColDispersion:
        return 7;
    case kColLemmas:
        return 9;
    default:
        switch (ExtraColumnType(true_column)) {
        case tnc_parsed_float:
            // Stored as a side effect, because SetBase and CompareComputedColumn need the column
            // while kind 10 is in force and the kind number does not carry it.
            parse_compute_sort_column = true_column;
            return 10;
        case tnc_relative_entropy:
            return 11;
        default:
            return -1;
        }
    }
}

// Binds the comparison for one sort level. A negative kind, such as the -1 from
// HeaderColumnToSortNeeded, leaves this class's comparisons untouched and returns the base class's
// answer.
T3Boolean TKNDevoDore::Set1Sort(TSortLevel level, std::int32_t kind) {
    const T3Boolean result = TKNEldestSister::Set1Sort(level, kind);
    if (kind < 0)
        return result;
    using C = TKNBaseListSortCompare;
    TKNBaseListSortCompare& compare = KNSortComparisons.mainsorts[level];
    // Only the low seven bits choose the comparison, so 0x83 picks the same one as 3. SetBase
    // masks the kind in the same way, and the two must agree.
    switch (kind & 0x7F) {
    case 0:
        compare = C::Of<&TKNDevoDore::CompareWords>(this);
        if (level == main_sort)
            KNSortSettings.main_sort_is_alphabetical = 1;
        break;
    case 1:
        compare = C::Of<&TKNDevoDore::CompareCaps>(this);
        break;
    case 2:
        compare = C::Of<&TKNDevoDore::CompareWordsReverseRow>(this);
        break;
    case 3:
        compare = C::Of<&TKNDevoDore::CompareLength>(this);
        break;
    case 4:
        compare = C::Of<&TKNDevoDore::ComparePrefixes>(this);
        break;
    case 5:
        compare = C::Of<&TKNDevoDore::CompareSuffixes>(this);
        break;
    case 6:
        compare = C::Of<&TKNDevoDore::CompareNTexts>(this);
        break;
    case 7:
        compare = C::Of<&TKNBaseDataClass::CompareDispersions>(this);
        break;
    case 8:
        compare = C::Of<&TKNBaseDataClass::CompareCategories>(this);
        break;
    case 9:
        compare = C::Of<&TKNBaseDataClass::CompareLemmas>(this);
        break;
    case 10:
        compare = C::Of<&TKNDevoDore::CompareComputedColumn>(this);
        break;
    case 11:
        compare = C::Of<&TKNBaseDataClass::CompareRelativeEntropies>(this);
        break;
    case 12:
        compare = C::Of<&TKNDevoDore::CompareClusterSize>(this);
        break;
    // A number without a case keeps whatever comparison the base class call left for this level.
    default:
        break;
    }
    return result;
}

// Loads the base_compare fields with this row's key, worked out once, for the comparisons that
// follow. The key must be computed exactly as the matching Compare method computes it for the
// other row. The text pointers are borrowed, so the row must keep its texts while they are in use.
void TKNDevoDore::SetBase(TKNBaseListObject* P, TSortLevel level) {
    auto* e = static_cast<TDevodoreEntry*>(P);
    base_compare_pointer = e->data.w;
    base_compare_prefix_Pointer = e->data.prefix_or_tag;
    base_compare_suffix_Pointer = e->data.suffix;
    switch (KNSortSettings.sort_ints[level] & 0x7F) {
    case 1:
        base_compare_int = FirstLetterIsCaps(e->MainWordOnly()) ? 1 : 0;
        break;
    case 2:
        ComputeReversedBaseWord(e->data.w);
        break;
    case 3:
        base_compare_int = e->MainWordLength();
        break;
    case 6:
        base_compare_int = e->data.n_files;
        break;
    case 7:
        base_compare_float = e->data.dispersion;
        break;
    case 8: {
        const TStringTrueColumnAndColourRec r = e->GetCategory(true_current_sort_column);
        // Text and colour make one key, so rows with the same text are still told apart by colour:
        // text "verb" with colour 12 gives "verb12".
        base_compare_string = r.s + IntToStr(r.background_colour);
        break;
    }
    case 9:
        base_compare_int = e->JoinCount();
        break;
    case 10:
        // NumericalData works by row number, so the row has to be looked up first. The other side
        // of the comparison gets its number from compare_ID_with.
        base_compare_float = NumericalData(parse_compute_sort_column, IndexOf(e)).computed_value;
        break;
    case 11:
        base_compare_float =
            LemmasRelativeEntropy(IndexOf(e), Patroa ? Patroa->GetRelativeEntropyBasis() : 0);
        break;
    case 12:
        base_compare_int = WordsInCluster(e->MainWordOnly());
        break;
    default:
        break;
    }
}

void TKNDevoDore::SetSecondSortAsWordSort() {
    Set1Sort(second_sort, 0);
}

void TKNDevoDore::SetSortSettingsToDefault(bool clearing) {
    TKNEldestSister::SetSortSettingsToDefault(clearing);
    Set1Sort(main_sort, 0);
    KNSortSettings.ascending_orders[main_sort] = 1;
}

void TKNDevoDore::EnsureAlphabeticalAscendingSort() {
    SetSortAlphabetical(main_sort, true);
    SetSortSettingsToDefault(true);
    ToggleMainSortAscendsUntilAscending();
}

// The result is negative when the row sorts before the base values, positive when after and 0 when
// equal. Null texts count as empty. A row "walk" with suffix "ed" against a base "walk" with "ing"
// ties on the word, and the suffix decides if suffixes may be compared; otherwise the two are
// equal.
std::int32_t TKNDevoDore::CompareWords(void* row) {
    const auto* e = static_cast<const TDevodoreEntry*>(row);
    const bool wide = Wide();
    const TCompareLCIDFunct compare = Global_CompareLCIDFuncts[wide ? 1 : 0];
    const std::uint32_t lcid = HolderLCID();
    const auto text = [wide](const void* p) { return p ? p : EmptyText(wide); };
    std::int32_t r = compare(lcid, text(e->data.w), text(base_compare_pointer));
    // An affix is looked at only while all before it is equal, so the word outranks the prefix and
    // the prefix outranks the suffix.
    if (r == 0 && CanCompareAffix(dgso_prefix))
        r = compare(lcid, text(e->data.prefix_or_tag), text(base_compare_prefix_Pointer));
    if (r == 0 && CanCompareAffix(dgso_suffix))
        r = compare(lcid, text(e->data.suffix), text(base_compare_suffix_Pointer));
    // The incremental search walks a list sorted downwards.
    if (r != 0 && typed_search && !GetSortAscending(main_sort))
        r = -r;
    return r;
}

// The word sort's key: the word's, then the prefix's and the suffix's where
// CompareWords compares them. Rows are many and keys cheap beside the
// comparisons a sort makes, so each row's key is made once.
bool TKNDevoDore::MadeSortKeys(TSortLevel level, TKNBaseListObject* const* rows, std::int32_t count,
                               TSortKeys& keys) {
    // Only the word sort has keys. A typed search is left out because CompareWords may then turn
    // its result round, which a key cannot show.
    if ((KNSortSettings.sort_ints[level] & 0x7F) != 0 || typed_search)
        return false;
    const bool wide = Wide();
    const std::uint32_t lcid = HolderLCID();
    // These are the conditions that CompareWords applies to the affixes. If the two differed, an
    // order made from keys would not match one made from comparisons.
    const bool prefixes = CanCompareAffix(dgso_prefix);
    const bool suffixes = CanCompareAffix(dgso_suffix);
    // A word's key takes some four bytes a letter; room made once spares
    // copying the keys as they grow.
    keys.bytes.reserve(keys.bytes.size() + 64 * static_cast<std::size_t>(count));
    for (std::int32_t k = 0; k < count; ++k) {
        const TDevodore_entry_rec& d = static_cast<const TDevodoreEntry*>(rows[k])->data;
        // When one part cannot be turned into a key the whole attempt ends with false. By then
        // keys may hold some of the rows, so its contents are of use only after a true result.
        if (!AppendLCIDSortKey(lcid, wide, d.w, keys.bytes) ||
            (prefixes && !AppendLCIDSortKey(lcid, wide, d.prefix_or_tag, keys.bytes)) ||
            (suffixes && !AppendLCIDSortKey(lcid, wide, d.suffix, keys.bytes)))
            return false;
        // Closes the row's key after its one to three parts, giving one key for each row in the
        // order of rows.
        keys.EndKey();
    }
    return true;
}

std::int32_t TKNDevoDore::CompareWordsReverse(const void* word) {
    return TKNEldestSister::CompareWordsReverse(word);
}

// Only the word is compared. The affixes have no part here, nor in the base word that SetBase
// reverses.
std::int32_t TKNDevoDore::CompareWordsReverseRow(void* row) {
    return CompareWordsReverse(static_cast<const TDevodoreEntry*>(row)->data.w);
}

// The value has to match case 1 of SetBase: 1 for a capital first letter and 0 otherwise.
std::int32_t TKNDevoDore::CompareCaps(void* row) {
    return IntegerComparison(FirstLetterIsCaps(static_cast<TDevodoreEntry*>(row)->MainWordOnly()) ? 1 : 0);
}

// The counterpart of case 3 in SetBase: both sides use the length with affixes included.
std::int32_t TKNDevoDore::CompareLength(void* row) {
    return IntegerComparison(static_cast<TDevodoreEntry*>(row)->MainWordLength());
}

// The base prefix may be null, as CheckForEqualStrings leaves the base fields that way when it
// ends, so it is replaced by an empty text of the list's width.
std::int32_t TKNDevoDore::ComparePrefixes(void* row) {
    const bool wide = Wide();
    const void* base = base_compare_prefix_Pointer ? base_compare_prefix_Pointer : EmptyText(wide);
    return Global_CompareLCIDFuncts[wide ? 1 : 0](
        HolderLCID(), static_cast<TDevodoreEntry*>(row)->data.prefix_or_tag, base);
}

std::int32_t TKNDevoDore::CompareSuffixes(void* row) {
    const bool wide = Wide();
    const void* base = base_compare_suffix_Pointer ? base_compare_suffix_Pointer : EmptyText(wide);
    return Global_CompareLCIDFuncts[wide ? 1 : 0](HolderLCID(),
                                                  static_cast<TDevodoreEntry*>(row)->data.suffix, base);
}

std::int32_t TKNDevoDore::CompareNTexts(void* row) {
    return IntegerComparison(static_cast<TDevodoreEntry*>(row)->data.n_files);
}

// Ignores its argument: the computed value is found by row number, so compare_ID_with must name
// the row being compared.
std::int32_t TKNDevoDore::CompareComputedColumn(void*) {
    return FloatComparison(NumericalData(parse_compute_sort_column, compare_ID_with).computed_value);
}

// The words of the row are counted anew at each comparison, while the base row's count is made
// once in SetBase.
std::int32_t TKNDevoDore::CompareClusterSize(void* row) {
    return IntegerComparison(WordsInCluster(static_cast<TDevodoreEntry*>(row)->MainWordOnly()));
}

// The search looks at the word alone, so text that stands only in a prefix or suffix is not found
// this way.
std::int32_t TKNDevoDore::ComparePosOfWord(TKNBaseListObject* row, bool at_start, bool at_end,
                                           bool is_number) {
    return DoAComparePosOfWord(static_cast<TDevodoreEntry*>(row)->data.w, at_start, at_end, is_number);
}

// Binding CompareWords here makes the search independent of the comparison the field held before.
std::int32_t TKNDevoDore::Find_Word(const void* w) {
    CompareWordsFunct = TKNBaseListSortCompare::Of<&TKNDevoDore::CompareWords>(this);
    return TKNEldestSister::Find_Word(w);
}

std::int32_t TKNDevoDore::Find_Word(const void* w, const void* prefix, const void* suffix) {
    CompareWordsFunct = TKNBaseListSortCompare::Of<&TKNDevoDore::CompareWords>(this);
    return TKNEldestSister::Find_Word(w, prefix, suffix);
}

// Both slots get the same method, so the position search runs through ComparePosOfWord whichever
// of them is used.
std::int32_t TKNDevoDore::Find_PosWord(const void* w, TCaseSensitivity case_sensitivity, bool at_start,
                                       bool at_end, bool is_number, std::int32_t from_row) {
    FindWordPosFunct[0] = TFindWordPosFunct::Of<&TKNDevoDore::ComparePosOfWord>(this);
    FindWordPosFunct[1] = FindWordPosFunct[0];
    return TKNEldestSister::Find_PosWord(w, case_sensitivity, at_start, at_end, is_number, from_row);
}

// ---------------------------------------------------------------------------
// Grid cells and numbers

bool TKNDevoDore::JoinedElsewhereRow(std::int32_t row) const {
    // A row's own mark counts only in a list flagged as lemmatised. In other lists the row is not
    // even looked up.
    return StoredListInfo().GetLemmatised() && Get(row)->JoinedElsewhere();
}

// ARow is a stored row, not a position in the frequency view. Share columns also give the source
// value, the basis and the display kind, from which DrawgridDataRec can recompute the share for a
// lemma. A row outside the list gives kNotApplicableValue.
TNumberDisplayAndSinglesRec TKNDevoDore::NumericalData(std::int32_t ATrueCol, std::int32_t ARow) {
    TNumberDisplayAndSinglesRec r;
    if (ARow < 0 || ARow >= Count()) {
        r.computed_value = kNotApplicableValue;
        return r;
    }
    const TDevodore_entry_rec& d = Entry(ARow)->data;
    TKNStatsList* stats = StatsList();
    switch (ATrueCol) {
    case 0:
        // Column 0 is the place in the current view, counted from 1. With {2, 0, 1} in the
        // frequency view, stored row 2 shows 1.
        r.computed_value = static_cast<float>(ConvertedToFrequency(ARow, BaseGridKindOf()) + 1);
        break;
    case kColFreq:
        r.computed_value = static_cast<float>(d.f);
        break;
    case kColFreqShare: {
        const std::int32_t total = stats ? stats->Overall_stats.base.overall_token_count : 0;
        r.computed_value = static_cast<float>(d.f);
        // Without a token total the plain frequency remains as the value, so nothing is divided by
        // 0. With a total of 20000, a frequency of 50 shown as a percentage is 0.25.
        if (total > 0) {
            r.number_display = static_cast<TNumberDisplay>(GetDisplayWordsPerMillion());
            r.basis_str = GeneralRuntime2Const::KNTokens();
            r.source_value = static_cast<float>(d.f);
            r.basis = total;
            r.computed_value = Maths_routines::AsPercentOrPPMOfTotal(d.f, total, r.number_display);
        }
        break;
    }
    case kColTexts:
        r.computed_value = static_cast<float>(NFilesCorrected(d.n_files, BasedOnOneTextFile()));
        break;
    case kColTextsShare: {
        r.number_display = gdd_per_cent;
        r.source_value = static_cast<float>(d.n_files);
        const std::int32_t texts = NFilesCorrected(d.n_files, BasedOnOneTextFile());
        r.computed_value = static_cast<float>(texts);
        // NFilesCorrected can answer with kNotApplicableValue. That marker must pass through as it
        // is and not be turned into a percentage.
        if (texts != static_cast<std::int32_t>(kNotApplicableValue) && stats && stats->Count() > 0) {
            r.basis = stats->Count();
            r.basis_str = GeneralRuntime2Const::KNTextFiles();
            r.computed_value = Maths_routines::AsPercentOrPPMOfTotal(texts, stats->Count(), gdd_per_cent);
        }
        break;
    }
    case kColDispersion:
        r.computed_value = kNotApplicableValue;
        // A sort gets the stored dispersion even when the list is not marked as having any.
        // Otherwise an unmarked list shows the column as not applicable.
        if (ListType() == lt_word_list &&
            (StoredListInfo().GetHasDispersionData() || ListBusy() == do_sort)) {
            r.number_display = gdd_only_as_float;
            r.computed_value = d.dispersion;
        }
        break;
    case kColLemmas: {
        // With this setting the column gives the head's own frequency and the joined rows are left
        // out.
        if (GetLemmaHeadWordFreqOnly()) {
            r.computed_value = static_cast<float>(d.f);
            break;
        }
        const UnicodeString word = Entry(ARow)->MainWordOnly();
        // A phrase frame has both a space and an asterisk, and its own frequency is left out of
        // the sum. "the * of" at 30 with joined rows of 12 and 18 gives 30, while "go" at 10 with
        // one joined row of 4 gives 14.
        const bool phrase_frame =
            word.find(u' ') != UnicodeString::npos && word.find(u'*') != UnicodeString::npos;
        r.computed_value = static_cast<float>(JoinedFrequency(ARow) + (phrase_frame ? 0 : d.f));
        break;
    }
    default:
        if (ATrueCol >= kStandardColumns && ExtraColumnType(ATrueCol) == tnc_parsed_float)
            return GetParsedValue(ATrueCol - kStandardColumns, ARow, ATrueCol);
        return TKNEldestSister::NumericalData(ATrueCol, ARow);
    }
    return r;
}

// Only the share column's heading depends on the unit chosen for display; the others keep their
// text.
UnicodeString TKNDevoDore::CheckedPPMFormatHeading(std::int32_t true_column, const TGrid_data_rec& cell) {
    if (true_column == kColFreqShare)
        return ConvertedHeading(cell.GridHeading.heading,
                                static_cast<TNumberDisplay>(GetDisplayWordsPerMillion()));
    return cell.GridHeading.heading;
}

// The base class fills in the column, the heading and the state of the cell, and this adds the
// number or the text. ARow is a position in the view aGridKind, so it must go through
// ConvertedForFrequency before a row is read.
TGrid_data_rec TKNDevoDore::DrawgridDataRec(std::int32_t ACurrentCol, std::int32_t& ARow,
                                            TGrid_alternatives aGridKind) {
    TGrid_data_rec cell = TKNEldestSister::DrawgridDataRec(ACurrentCol, ARow, aGridKind);
    // Cells the base class refused, edge cells and those whose true column is 0 or less are
    // returned as the base class made them.
    if (!cell.DataOK || cell.IsEdgeData || ARow < 0 || cell.TrueColumn <= 0)
        return cell;
    // Set before anything is looked up, because NumericalData and TranslatedRow ask the list which
    // view is in use.
    SetBaseGridKind(aGridKind);
    const std::int32_t row = ConvertedForFrequency(ARow, aGridKind);
    if (row < 0 || row >= Count()) {
        cell.DataOK = false;
        return cell;
    }
    TDevodoreEntry* e = Entry(row);
    const std::int32_t col = cell.TrueColumn;
    if (cell.GridHeading.numerical) {
        const bool entropy_column = col > kColSet && ExtraColumnType(col) == tnc_relative_entropy;
        // Relative entropy is shown only for rows that have joined forms, so a single row has no
        // value here.
        if (entropy_column && !e->HasJoined()) {
            cell.NonApplicable = true;
            cell.n_and_disp.computed_value = kNotApplicableValue;
        } else if (e->HasJoined() && ListBusy() != do_sort) {
            // A head shows figures for its lemma: at 10 with joined rows of 4 and 3, the frequency
            // cell gives 17, under the same rules as the lemma column. While a sort runs, this
            // branch is skipped and the row's own values are used.
            switch (col) {
            case kColFreq:
                cell.n_and_disp = NumericalData(kColLemmas, row);
                break;
            case kColFreqShare: {
                cell.n_and_disp = NumericalData(kColFreqShare, row);
                // The head's own record supplies the basis and the unit, and only the source value
                // and the result are replaced by the lemma's, so both figures rest on the same
                // total.
                const float total = NumericalData(kColLemmas, row).computed_value;
                cell.n_and_disp.source_value = total;
                if (cell.n_and_disp.basis > 0)
                    cell.n_and_disp.computed_value = Maths_routines::AsPercentOrPPMOfTotal(
                        total, cell.n_and_disp.basis, cell.n_and_disp.number_display);
                else
                    cell.n_and_disp.computed_value = total;
                break;
            }
            case kColTexts:
            case kColTextsShare:
            case kColDispersion:
                // Text counts of several forms cannot simply be added, since one text may hold
                // more than one of them. They are shown for a head only when the list's own check
                // allows it, and a head's dispersion is not shown.
                if (col != kColDispersion && StoredListInfo().NotLemmatisedOrNTextsChecked()) {
                    cell.n_and_disp = NumericalData(col, row);
                } else {
                    cell.NonApplicable = true;
                    cell.n_and_disp.computed_value = kNotApplicableValue;
                }
                break;
            default:
                if (entropy_column) {
                    // A row that is itself joined under another one gets no entropy, even though
                    // it has joined forms.
                    if (e->JoinedElsewhere()) {
                        cell.NonApplicable = true;
                        cell.n_and_disp.computed_value = kNotApplicableValue;
                    } else {
                        cell.n_and_disp.number_display = gdd_only_as_float;
                        cell.n_and_disp.computed_value =
                            LemmasRelativeEntropy(row, Patroa ? Patroa->GetRelativeEntropyBasis() : 0);
                    }
                } else {
                    cell.n_and_disp = NumericalData(col, row);
                }
                break;
            }
        } else {
            cell.n_and_disp = NumericalData(col, row);
        }
        CheckForDontShowConstAndDecimals(cell);
        if ((col == kColFreqShare || col == kColTextsShare) && GetShouldColourPercentages()) {
            cell.SpecialColourOrFontWanted = true;
            // The colour goes by the value rounded to the nearest whole number, halves away from
            // zero, so 12.5 is coloured as 13.
            cell.GridHeading.show_as_percent_colour = static_cast<std::int32_t>(
                GetAPercentageColour(static_cast<std::int32_t>(std::lround(cell.n_and_disp.computed_value))));
        }
        return cell;
    }
    switch (col) {
    case kColWord: {
        const TVoxtalTagVisibility visibility =
            Partner() ? static_cast<TVoxtalTagVisibility>(Partner()->Holder().TextSettings_TagDisplay())
                      : wltd_no_tags;
        // The row is translated once: the lookups below take it as stored.
        const TGrid_alternatives kind = BaseGridKindOf();
        SetBaseGridKind(grid_alph_order);
        // The tag treatment keeps, clears or replaces the row's suffix.
        cell.word_details[dgso_suffix] = e->MainWordSuffix();
        FormatDrawGridDataRecPrefixEtcForTagTreatment(cell, row, visibility);
        // The view is state of the whole list, so it must be put back before the cell is returned.
        SetBaseGridKind(kind);
        break;
    }
    case kColLemmas:
        if (e->HasJoined()) {
            // Each form is written with its frequency in brackets, so a head "go" at 10 with
            // "went" at 4 gives "go[10] went[4]". A setting can leave the head itself out.
            UnicodeString text;
            if (!GetLemmaOmitHeadWordInDevodore())
                text = e->MainWordPlusPrefixAndSuffix() + u"[" + IntToStr(e->data.f) + u"] ";
            const TJoinlist* joined = e->OwnJoinlist();
            for (std::int32_t k = 0; k < joined->Count(); ++k) {
                auto* j = static_cast<TKNBaseListObject*>(joined->Items(k));
                text += j->MainWordPlusPrefixAndSuffix() + u"[" + IntToStr(j->MainWordFrequency()) + u"] ";
            }
            // Each piece ends in a space to part it from the next one, so the last space is taken
            // off here.
            while (!text.empty() && text.back() == u' ')
                text.pop_back();
            cell.word_details[dgso_main] = text;
        }
        break;
    default:
        if (IsASetColumnColumn(col))
            cell.word_details[dgso_main] = e->GetCategory(col).s;
        break;
    }
    return cell;
}

// ---------------------------------------------------------------------------
// Lemmas

void TKNDevoDore::CheckLemmas(bool adjusting_frequencies_and_zapping) {
    TKNEldestSister::CheckLemmas(adjusting_frequencies_and_zapping);
    // Without the flag only the base class's work is done, and frequencies and rows stay as that
    // call left them.
    if (!adjusting_frequencies_and_zapping)
        return;
    // Only heads that are not joined under another row take in their forms. This must come before
    // the joined rows are removed, as their frequencies are read from them here.
    for (std::int32_t i = 0; i < Count(); ++i)
        if (Get(i)->HasJoined() && !Get(i)->JoinedElsewhere())
            Entry(i)->data.f += JoinedFrequency(i);
    // The joined rows leave the list for good. Their frequencies are in the
    // heads now, so the heads keep no join lists: a form read again would
    // be counted twice.
    TKNListEdits(*this).Zap(false);
    for (std::int32_t i = 0; i < Count(); ++i)
        if (TPrivateObj* details = Get(i)->PrivateObj())
            details->EmptyJoinList();
    // Both the number of rows and the frequencies may have changed, so the old fFreqNums no longer
    // fits.
    DoAnyFreqSorting();
}

// Adds a line for each head after whatever the base class gives, in the form "go -> went,gone".
// The head comes first and no space follows the commas.
std::unique_ptr<TStringList> TKNDevoDore::LemmaListFromThisList() {
    std::unique_ptr<TStringList> lines = TKNEldestSister::LemmaListFromThisList();
    for (std::int32_t i = 0; i < Count(); ++i) {
        TKNBaseListObject* row = Get(i);
        if (!row->HasJoined())
            continue;
        UnicodeString line = row->MainWordPlusPrefixAndSuffix() + u" -> ";
        const TJoinlist* joined = row->OwnJoinlist();
        for (std::int32_t k = 0; k < joined->Count(); ++k) {
            if (k > 0)
                line += u",";
            line += static_cast<TKNBaseListObject*>(joined->Items(k))->MainWordPlusPrefixAndSuffix();
        }
        lines->Add(line);
    }
    return lines;
}

// The frequency travels in the object slot as a number, not as a pointer, so a reader of the list
// must cast it back and must not follow or free it.
void TKNDevoDore::AddJoinedWordDataToStringlist(std::int32_t ARow, TStringList& aList) {
    TKNEldestSister::AddJoinedWordDataToStringlist(ARow, aList);
    if (ARow < 0 || ARow >= Count() || !Get(ARow)->HasJoined())
        return;
    const TJoinlist* joined = Get(ARow)->OwnJoinlist();
    for (std::int32_t k = 0; k < joined->Count(); ++k) {
        auto* j = static_cast<TKNBaseListObject*>(joined->Items(k));
        aList.AddObject(j->MainWordPlusPrefixAndSuffix(),
                        reinterpret_cast<void*>(static_cast<std::intptr_t>(j->MainWordFrequency())));
    }
}

// ---------------------------------------------------------------------------
// Cloud data and settings

TWordFreqAndSourceNum TKNDevoDore::GetNextCloudDatum() {
    TWordFreqAndSourceNum r;
    // The position moves on with each call, also when the answer is empty, so a new pass needs
    // nextWordCloudNum to be set back first.
    const std::int32_t position = cloudData.nextWordCloudNum++;
    if (position < 0 || position >= Count())
        return r;
    // The position counts along the current view, so in the frequency view the words come out from
    // the most frequent down. The source number is that position counted from 1.
    const std::int32_t row = ConvertedForFrequency(position, BaseGridKindOf());
    if (row < 0 || row >= Count())
        return r;
    r.w = Entry(row)->MainWordOnly();
    r.f = Entry(row)->data.f;
    r.source_num = position + 1;
    return r;
}

std::unique_ptr<TStringList> TKNDevoDore::DetailsOfCurrentSettings() {
    std::unique_ptr<TStringList> lines = TKNEldestSister::DetailsOfCurrentSettings();
    const TDevodore_settings_rec settings = DevodoreSettings();
    TTextsett_rec32 text{};
    // As with the word list settings, the holder's text settings come first and the general ones
    // serve a list without a holder.
    if (TDevodoreHolderPartner* partner = Partner())
        text = partner->Holder().TextSettings();
    else
        GetTextSettings(text);
    const UnicodeString min_fmt = GeneralRuntime2Const::KNMinimumXIs();
    const UnicodeString max_fmt = GeneralRuntime2Const::KNMaximumXIs();
    const auto pair = [&](const UnicodeString& what, std::int32_t low, std::int32_t high) {
        lines->Add(Format(min_fmt, {what, low}));
        lines->Add(Format(max_fmt, {what, high}));
    };
    pair(GeneralRuntime2Const::KNFrequency(), settings.minimumWordFrequency, settings.maximumWordFrequency);
    pair(GeneralRuntime2Const::KNTexts(), settings.min_texts, text.max_texts);
    pair(GeneralRuntime2Const::KNWordLength(), settings.minimumWordLength, settings.maximumWordLength);
    lines->Add(GeneralRuntime2Const::KNCaseSensitive() +
               Format(u": %s", {settings.case_sensitivity == cs_sensitive ? UnicodeString(u"True")
                                                                          : UnicodeString(u"False")}));
    return lines;
}

// ---------------------------------------------------------------------------
// Streams

bool TKNDevoDore::SaveToStream(TStream& stream) {
    // The stream gets a zero byte, the length of fFreqNums, that many 32-bit row numbers and then
    // the base class's data. ReadFromStream takes them in the same order.
    try {
        TDevodore_index_settings_rec index_settings{};
        GetDevodoreIndexSettings(index_settings);
        const TWordClusterSettingsRec& clusters = index_settings.cluster_settings;
        // With either option set, rows holding a space are sorted into phrase frames and others,
        // and the unwanted kind is marked as not for saving. When only frames are kept, "the * of"
        // is saved and "the end of" is not. With both options set, all rows with a space are
        // marked. Words without a space are not marked here.
        if (clusters.save_only_phrase_frames || clusters.save_no_phrase_frames) {
            std::int32_t unsaved = 0;
            for (std::int32_t i = 0; i < Count(); ++i) {
                const UnicodeString word = Entry(i)->MainWordOnly();
                if (word.find(u' ') == UnicodeString::npos)
                    continue;
                const bool frame = word.find(u'*') != UnicodeString::npos;
                const bool skip =
                    (clusters.save_only_phrase_frames && !frame) || (clusters.save_no_phrase_frames && frame);
                if (skip) {
                    Get(i)->SetNotForSaving(true);
                    ++unsaved;
                }
            }
            // The number of marked rows is recorded before the base class writes, so that the
            // stored information can take account of the rows left out.
            StoredListInfo().SetNotForSAvingEntries(unsaved);
        }
        const std::uint8_t reserved = 0;
        // ReadFromStream reads this byte and drops it, but the byte must stay in its place or all
        // that follows would be read one byte off.
        if (!stream.WriteWhole(reserved))
            return false;
        // TDevodoreEntry::SaveToStream writes dispersion and affixes whatever the version. An
        // older number must therefore be raised first, or a reader would skip fields that are in
        // the stream. A higher number is kept.
        SetVersionNumber(std::max(GetVersionNumber(), kSavedVersion));
        // The frequency order is written as it is; a reader whose row count
        // differs rebuilds it.
        const auto count = static_cast<std::int32_t>(fFreqNums.size());
        if (!stream.WriteWhole(count))
            return false;
        if (count > 0 && stream.Write(fFreqNums.data(), static_cast<std::int64_t>(count) * 4) !=
                             static_cast<std::int64_t>(count) * 4)
            return false;
        return TKNEldestSister::SaveToStream(stream);
    } catch (const std::exception&) {
        return false;
    }
}

bool TKNDevoDore::ReadFromStream(TStream& stream) {
    // Cleared before the rows are read, since it is looked at afterwards to decide whether the
    // list has dispersion data.
    fDispersionRead = false;
    fFreqNums.clear();
    bool result = false;
    std::int32_t stored = 0;
    try {
        std::uint8_t reserved = 0;
        result = stream.ReadWhole(reserved) && stream.ReadWhole(stored);
        // The count is checked against what the stream still holds before
        // the array is made.
        if (result && (stored < 0 || std::int64_t{stored} * 4 > stream.Size() - stream.Position()))
            result = false;
        if (result && stored > 0) {
            fFreqNums.resize(static_cast<std::size_t>(stored));
            result = stream.Read(fFreqNums.data(), std::int64_t{stored} * 4) == std::int64_t{stored} * 4;
        }
    } catch (const std::exception&) {
        result = false;
    }
    // The failure lies in the part before the rows, so the base class is not asked to read at all
    // and a half-filled order is dropped.
    if (!result) {
        fFreqNums.clear();
        ListModified = TListModificationsSet{};
        return false;
    }
    result = TKNEldestSister::ReadFromStream(stream);
    // The stored order is kept only if it names each row exactly once. After a save that left rows
    // out it is longer than the list, for instance 10 numbers for 8 rows.
    if (!FreqNumsArePermutation())
        DoAlphabeticalAscendingSort();
    if (result) {
        // What the rows held decides now, in place of the guess from the list type that the
        // constructor made.
        StoredListInfo().SetHasDispersionData(fDispersionRead);
        if (!fDispersionRead)
            StoredListInfo().SetSomeDataFieldsMissing(true);
        const TStoredListInfoHolder& info = StoredListInfo();
        // Older lists, and lists whose stored information names neither words nor affixes, have
        // these flags worked out from the rows.
        if (GetVersionNumber() < kSavedVersion || (!info.GetHasAffixes() && !info.GetHasWords()))
            ScanForWordsAndAffixes();
        if (StoredListInfo().GetHasAffixes())
            if (TDevodoreHolderPartner* partner = Partner()) {
                // A list that carries affixes does not go with a setting that excludes tags, so
                // that one setting is turned to include. Other settings are left alone.
                TKorvaneholder& holder = partner->Holder();
                if (holder.TextSettings_VoxtalTagTreatment() == wltt_exclude_tags)
                    holder.SetTextSettings_VoxtalTagTreatment(wltt_include_tags);
            }
    }
    // Reading is not an edit, so any change noted on the way is wiped and the list counts as
    // unmodified.
    ListModified = TListModificationsSet{};
    return result;
}

// Equal length, numbers in range and no repeats together mean that each row is named exactly once.
// For three rows {2, 0, 1} passes, while {2, 2, 1} fails at the second 2.
bool TKNDevoDore::FreqNumsArePermutation() const {
    // A damaged array must never send a window to a row that is not there.
    if (static_cast<std::int32_t>(fFreqNums.size()) != Count())
        return false;
    std::vector<bool> seen(fFreqNums.size(), false);
    for (const std::int32_t row : fFreqNums) {
        if (row < 0 || row >= Count() || seen[static_cast<std::size_t>(row)])
            return false;
        seen[static_cast<std::size_t>(row)] = true;
    }
    return true;
}

// Only raises flags and does not clear any. The scan ends at the first row that has an affix.
void TKNDevoDore::ScanForWordsAndAffixes() {
    TStoredListInfoHolder& info = StoredListInfo();
    bool clusters_known = false;
    for (std::int32_t i = 0; i < Count(); ++i) {
        TDevodoreEntry* e = Entry(i);
        const bool wide = e->TextsWide();
        // One word with a space is enough to mark the list as one of multi-word units, so the test
        // is dropped after the first.
        if (!clusters_known && e->MainWordOnly().find(u' ') != UnicodeString::npos) {
            SetIsAMWUlist(true);
            clusters_known = true;
        }
        if (TextLength(wide, e->data.w) > 0)
            info.SetHasWords(true);
        if (TextLength(wide, e->data.prefix_or_tag) > 0 || TextLength(wide, e->data.suffix) > 0) {
            info.SetHasAffixes(true);
            return;
        }
        if (info.GetHasWords() && info.GetHasAffixes())
            return;
    }
}

// ---------------------------------------------------------------------------
// Import

std::int32_t TKNDevoDore::ImportDataFromStringList(TStringList& list, std::uint32_t aTotal) {
    // The rows go; the grid keeps its columns.
    ClearButNotGridHeadings();
    // The old order would name rows that are gone, and it is built up again as rows are added.
    fFreqNums.clear();
    // A list without a format takes UTF-16, which the imported strings already are. A list with a
    // format keeps it, and AddEntryStr converts each line.
    if (TextFormat() == fc_Unknown)
        SetUnicode(true);
    const TDevodore_settings_rec settings = DevodoreSettings();
    const std::int32_t minlen = settings.minimumWordLength;
    const std::int32_t maxlen = settings.maximumWordLength;
    TKNStatsList* stats = StatsList();
    TOne_text_stats_rec* overall = stats ? &stats->Overall_stats : nullptr;
    std::int64_t total = 0;
    std::int64_t summed_lengths = 0;
    TProgressClass* progress = VisibleProgress();
    const std::int32_t lines = list.Count();
    for (std::int32_t i = 0; i < lines; ++i) {
        if (progress && i % 256 == 0)
            progress->ThisPercent(static_cast<std::int32_t>(std::int64_t{lines - i} * 100 / lines));
        MyYieldProcess();
        UnicodeString line = list[i];
        // Shorter lines are skipped before anything is counted, so their frequencies are in
        // neither the tallies nor the summed total.
        if (static_cast<std::int32_t>(line.length()) < minlen)
            continue;
        // A line that is too long is cut to the maximum, its last letter giving way to a plus
        // sign: with a maximum of 8, "extraordinary" becomes "extraor+". A maximum of 0 or less
        // means no limit.
        if (maxlen > 0 && static_cast<std::int32_t>(line.length()) > maxlen) {
            line.resize(static_cast<std::size_t>(maxlen));
            line.back() = u'+';
        }
        // The frequency comes as a number in the line's object slot, the same way
        // AddJoinedWordDataToStringlist stores it.
        const auto f = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(list.Objects(i)));
        AddEntryStr(line, {}, {}, f, 0, 0);
        const auto length = static_cast<std::int32_t>(line.length());
        if (overall) {
            // The tally has no slot for longer words, so they are left out of it, though they are
            // still added as rows.
            if (length <= kMaxCountedLength)
                overall->base.word_lengths[static_cast<std::size_t>(length)] += f;
            overall->base.text_info[0].n += 1;
            overall->base.text_info[0].mean += static_cast<float>(length);
        }
        summed_lengths += length;
        total += f;
    }
    // A total given by the caller takes the place of the summed frequencies; 0 means that none was
    // given.
    if (aTotal != 0)
        total = aTotal;
    const auto result = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(total, 0, std::numeric_limits<std::int32_t>::max()));
    // With no tokens or no rows, the statistics, the stop and lemma lists, the notes and the sort
    // are all passed over.
    if (total == 0 || Count() == 0)
        return result;
    if (overall) {
        overall->base.text_info[0].mean =
            static_cast<float>(static_cast<double>(summed_lengths) / static_cast<double>(total));
        overall->base.text_info[0].n = Count();
        stats->SetOverallEntries(Count());
        overall->filename = GeneralRuntime2Const::KNimported();
        FinaliseStandardDeviations(*overall);
    }
    TDevodoreHolderPartner* partner = Partner();
    TKorvaneholder* holder = partner ? &partner->Holder() : nullptr;
    // Comes before CheckLemmas, which adds joined frequencies to the heads and removes the joined
    // rows, so stop words are matched against the rows as imported.
    if (holder && holder->Using_Stoplist) {
        CheckStops();
        if (stats)
            stats->SetStopListInfo(stoplist_types, stoplist_tokens, stoplist_wordlengths);
    }
    if (holder && holder->Using_Lemmalist)
        CheckLemmas(true);
    if (holder) {
        holder->MainNotes().Add(Format(GeneralRuntime2Const::KNImportedByUser(),
                                       {GeneralRuntime1Const::KNVoxtal(), Registry_Current_User()}) +
                                u" " + FormatDateTime(u"c", Now(), UserDefaultFormatSettings));
        holder->MainNotes().Add(Format(GeneralRuntime2Const::KNLanguageUsed(),
                                       {FixedWideText(holder->TextSettings_Language().nome)}));
    }
    SetSortSettingsToDefault(true);
    DoAlphabeticalAscendingSort();
    return result;
}

// ---------------------------------------------------------------------------
// Clusters, compounds, equal words and tagged words

void TKNDevoDore::JoinClusters(bool small_to_large) {
    // A stop asked for during earlier work must not end this run at once. The state is tested
    // again before each row of the outer loop.
    global_panic_state = panic_no_panic;
    TProgressClass* progress = VisibleProgress();
    if (progress)
        progress->ClearBarsOnly();
    // The words do not change while rows are joined: each is made once.
    std::vector<UnicodeString> words(static_cast<std::size_t>(Count()));
    // The added space keeps a match from ending inside a longer word: "in the " is not found in
    // "in there ".
    for (std::int32_t i = 0; i < Count(); ++i)
        words[static_cast<std::size_t>(i)] = Entry(i)->MainWordOnly() + u" ";
    TKNListEdits edits(*this);
    const std::int32_t n = Count();
    // Each pair of rows is compared once, the inner loop starting after the outer row, so the work
    // grows with the square of the list's length.
    for (std::int32_t b = 0; b < n && !StopRequested(); ++b) {
        MyYieldProcess();
        const UnicodeString& a = words[static_cast<std::size_t>(b)];
        if (progress && b % 64 == 0) {
            progress->ProgressLongMessage(a);
            progress->OverallPercent(static_cast<std::int32_t>(std::int64_t{b} * 100 / n));
        }
        // A length of 1 is the added space alone, from a row without a word. It would be found in
        // every other row.
        if (a.length() <= 1)
            continue;
        for (std::int32_t d = b + 1; d < n; ++d) {
            if (progress && (d - b) % kProgressStep == 0)
                progress->ThisPercent(static_cast<std::int32_t>(std::int64_t{d} * 100 / n));
            const UnicodeString& other = words[static_cast<std::size_t>(d)];
            const bool a_in_other = other.find(a) != UnicodeString::npos;
            if (!a_in_other && a.find(other) != UnicodeString::npos) {
                // With small_to_large the longer cluster is passed first to Join, and otherwise
                // the shorter one. Two equal texts go the way of the branch below, where the
                // earlier row counts as the shorter.
                if (small_to_large)
                    edits.Join(b, d, false);
                else
                    edits.Join(d, b, false);
            } else if (a_in_other) {
                if (small_to_large)
                    edits.Join(d, b, false);
                else
                    edits.Join(b, d, false);
            }
        }
    }
}

namespace {

// The words of an affix file: empty lines, comments (";") and words
// shorter than minlen are left out. A missing file gives none.
std::unique_ptr<TStringList> AffixWords(const UnicodeString& fname, std::int32_t minlen) {
    auto words = std::make_unique<TStringList>();
    // Holds needs a sorted list, and sorting also lets repeated words be dropped as they are
    // added.
    words->SetSorted(true);
    words->SetDuplicates(dupIgnore);
    if (fname.empty() || !FileExists(fname))
        return words;
    TStringList lines;
    try {
        lines.LoadFromFile(fname);
    } catch (const std::exception&) {
        // A file that cannot be read is treated like a missing one, so the export goes on without
        // its words.
        return words;
    }
    for (std::int32_t i = 0; i < lines.Count(); ++i) {
        const UnicodeString& line = lines[i];
        if (line.empty() || line[0] == u';' || static_cast<std::int32_t>(line.length()) < minlen)
            continue;
        words->Add(line);
    }
    return words;
}

// Find is a binary search, so the list must be sorted, as AffixWords makes it. The position it
// returns is not needed.
bool Holds(const TStringList& sorted, const UnicodeString& word) {
    int at = 0;
    return sorted.Find(word, at);
}

} // namespace

// Looks for words that fall into two other words of the list. With minlen 3, "football" is tried
// as foo+tball, foot+ball and footb+all, and the splits whose two halves are both in the list and
// frequent enough are kept. The result goes to a sheet for .xls or .xlsx and to tab-separated text
// otherwise. An empty list gives false.
bool TKNDevoDore::ExportedCompounds(const UnicodeString& aFname, const UnicodeString& aPrefixFname,
                                    const UnicodeString& aSuffixFname, std::int32_t minfreq,
                                    std::int32_t minlen) {
    if (Count() == 0)
        return false;
    const std::unique_ptr<TStringList> prefix_list = AffixWords(aPrefixFname, minlen);
    const std::unique_ptr<TStringList> suffix_list = AffixWords(aSuffixFname, minlen);
    const TStringList& prefixes = *prefix_list;
    const TStringList& suffixes = *suffix_list;
    const UnicodeString ext = ExtractFileExt(aFname);
    const bool to_sheet = ext == u".xls" || ext == u".xlsx";
    TDevodoreHolderPartner* partner = Partner();
    if (to_sheet && partner) {
        partner->Holder().StartAndDefineHeaderExcelFile(*this,
                                                        UpperCase(GeneralRuntime2Const::KNCompounds()));
        // Columns 3 to 7 hold the word and the parts of its first two splits.
        const double widths[] = {30, 15, 15, 15, 15};
        for (int c = 0; c < 5; ++c)
            sheetbridge::SetAColumnWidthInChars(3 + c, widths[c]);
    }
    TStringList header;
    header.Add(Format(u"%s: %s (%s)", {KorvaneControllerCaption(), ListTypeAsString(ListType()),
                                       FormatDateTime(u"c", Now(), UserDefaultFormatSettings)}));
    header.Add(UpperCase(GeneralRuntime2Const::KNCompounds()));
    const UnicodeString stars(60, u'*');
    header.Add(stars);
    header.Add(Format(GeneralRuntime2Const::KNMinFrequencyX(), {minfreq}));
    header.Add(Format(GeneralRuntime2Const::KNMinimumLengthLetters(), {minlen}));
    // An affix list that is empty gets no line, so the length of the header varies.
    const auto affix_line = [&](const TStringList& affixes, const UnicodeString& name) {
        if (affixes.Count() > 0)
            header.Add(Format(GeneralRuntime1Const::KNXList(), {name}) + u": " +
                       Format(GeneralRuntime2Const::KNNEntries(), {static_cast<double>(affixes.Count())}));
    };
    affix_line(prefixes, GeneralRuntime2Const::KNPrefix());
    affix_line(suffixes, GeneralRuntime2Const::KNSuffix());
    header.Add(stars);

    // Parts are looked up by binary search in the alphabetical order.
    if (!KNSortSettings.sort_is_alph_ascending)
        DoAlphabeticalAscendingSort();
    const TCaseSensitivity case_sensitivity =
        static_cast<TCaseSensitivity>(DevodoreSettings().case_sensitivity);
    const bool lemmatised = StoredListInfo().GetLemmatised();
    // A row counts if its word is long enough, its own frequency is high enough and, in a
    // lemmatised list, it is not joined under another row.
    const auto qualifies = [&](std::int32_t row, std::int32_t min_length) {
        const TDevodoreEntry* e = Entry(row);
        return TextLength(e->TextsWide(), e->data.w) >= min_length && e->data.f >= minfreq &&
               !(lemmatised && e->JoinedElsewhere());
    };
    TStringList out;
    TProgressClass* progress = VisibleProgress();
    // The words start right below the header: 6 header lines put the first word on row 7, and a
    // line for each affix list moves it further down.
    std::int32_t sheet_row = static_cast<std::int32_t>(header.Count()) + 1;
    std::int32_t found = 0;
    for (std::int32_t r = 0; r < Count(); ++r) {
        if (progress && r % 256 == 0)
            progress->ThisPercent(static_cast<std::int32_t>(std::int64_t{r} * 100 / Count()));
        MyYieldProcess();
        // Two parts of at least minlen letters need twice that length, so shorter words cannot be
        // split.
        if (!qualifies(r, 2 * minlen))
            continue;
        const UnicodeString word = Entry(r)->MainWordOnly();
        std::vector<std::pair<UnicodeString, UnicodeString>> splits;
        // The first part starts at minlen letters, but at no fewer than 1, so a minimum of 0 does
        // not give an empty first part.
        for (std::int32_t i = std::max(minlen, 1);; ++i) {
            // Ends the loop before substr is asked for a start beyond the word, which would throw.
            if (static_cast<std::size_t>(i) > word.length())
                break;
            const UnicodeString second = word.substr(static_cast<std::size_t>(i));
            // The second part only gets shorter as the split moves on, so once it is too short no
            // later split can do. A second part that is in the suffix list also ends the search
            // for this word.
            if (static_cast<std::int32_t>(second.length()) < minlen || Holds(suffixes, second))
                break;
            const std::int32_t second_row = Find_WordStr(second, case_sensitivity);
            // A second part that is unknown or too rare rules out this split only, as a shorter
            // one may still be a word.
            if (second_row < 0 || Entry(second_row)->data.f < minfreq)
                continue;
            const UnicodeString first = word.substr(0, static_cast<std::size_t>(i));
            const std::int32_t first_row = Find_WordStr(first, case_sensitivity);
            // The first part must pass the full row test at minlen and must not be a listed
            // prefix. Parts with an apostrophe are refused on either side.
            if (first_row < 0 || !qualifies(first_row, minlen) || Holds(prefixes, first) ||
                first.find(u'\'') != UnicodeString::npos || second.find(u'\'') != UnicodeString::npos)
                continue;
            splits.emplace_back(first, second);
        }
        if (splits.empty())
            continue;
        ++found;
        UnicodeString line = word;
        for (const auto& [first, second] : splits) {
            // Each split follows after a tab, so a line reads "football", a tab and "{foot,ball}".
            line += u'\t';
            line += Format(u"{%s,%s}", {first, second});
        }
        out.Add(line);
        if (to_sheet) {
            // The sheet takes the running number in column 1, the word in column 3 and the parts
            // in pairs from column 4 on. Column 2 is left to the header lines.
            sheetbridge::SetACellString(sheet_row, 1, Format(u"%0.n", {static_cast<double>(found)}));
            sheetbridge::SetACellString(sheet_row, 3, word);
            std::int32_t column = 4;
            for (const auto& [first, second] : splits) {
                sheetbridge::SetACellString(sheet_row, column++, first);
                sheetbridge::SetACellString(sheet_row, column++, second);
            }
            ++sheet_row;
        }
    }
    if (to_sheet) {
        for (std::int32_t i = 0; i < header.Count(); ++i)
            sheetbridge::SetACellString(i + 1, 2, header[i]);
        return sheetbridge::SaveAnExcelFile(aFname);
    }
    // A text file is written only when something was found. Finding nothing still gives true.
    if (out.Count() > 0) {
        TStringList file;
        file.AddStrings(header);
        file.AddStrings(out);
        try {
            file.SaveToFile(aFname);
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

// Compares each row with the one before it, so equal words are found only where they stand side by
// side, as in an alphabetical order.
std::unique_ptr<T2StringsAnd2IntegersList> TKNDevoDore::CheckForEqualStrings() {
    auto pairs = std::make_unique<T2StringsAnd2IntegersList>();
    AffixIgnores = TAffixIgnores{};
    for (std::int32_t i = 1; i < Count(); ++i) {
        MyYieldProcess();
        TDevodoreEntry* previous = Entry(i - 1);
        base_compare_pointer = previous->data.w;
        base_compare_prefix_Pointer = EmptyText(Wide());
        base_compare_suffix_Pointer = EmptyText(Wide());
        if (CompareWords(Entry(i)) != 0)
            continue;
        // The rarer row goes into int1 and the more frequent one into int2; on a tie the earlier
        // row is int1. Rows 4 and 5 with frequencies 3 and 8 give int1 = 4 and int2 = 5, so
        // MergeEqualWords keeps row 5.
        const bool previous_smaller = previous->data.f <= Entry(i)->data.f;
        T2StringsAnd2IntegersRec rec{};
        rec.int1 = previous_smaller ? i - 1 : i;
        rec.int2 = previous_smaller ? i : i - 1;
        rec.s1 = Entry(rec.int1)->MainWordOnly();
        rec.s2 = Entry(rec.int2)->MainWordOnly();
        pairs->AddOne(rec);
    }
    // The base fields point into rows that may be deleted or changed once this returns, so they
    // are not left set.
    base_compare_pointer = base_compare_prefix_Pointer = base_compare_suffix_Pointer = nullptr;
    return pairs;
}

// Adds the frequency of int1 to int2 and then deletes int1. Two equal numbers are refused, because
// the row would double its own frequency and then be deleted.
void TKNDevoDore::MergeEqualWords(const T2StringsAnd2IntegersRec& m) {
    if (m.int1 < 0 || m.int1 >= Count() || m.int2 < 0 || m.int2 >= Count() || m.int1 == m.int2)
        return;
    Entry(m.int2)->data.f += Entry(m.int1)->data.f;
    TKNListEdits(*this).DeleteOne(m.int1, true);
    ListModified.Include(mod_edited);
}

void TKNDevoDore::AddASpaceToWordNumber(std::int32_t n) {
    if (n < 0 || n >= Count())
        return;
    // The mark has no place in an 8-bit code page.
    if (!Wide())
        ConvertEntriesToUnicode();
    TDevodoreEntry* e = Entry(n);
    // U+200B is the zero-width space: the word looks the same on screen but is now a different
    // string.
    const UnicodeString word = e->MainWordOnly() + u"\u200B";
    e->SetTextsStr(word, e->MainWordPrefix(), e->MainWordSuffix());
}

// A row counts as tagged if both angle brackets occur anywhere in prefix, word and suffix
// together. The parameter chooses whether the tagged rows or the untagged ones are picked.
void TKNDevoDore::DeleteAllTaggedWords(bool deleting_marked_words) {
    TKNListEdits edits(*this);
    for (std::int32_t i = 0; i < Count(); ++i) {
        MyYieldProcess();
        const UnicodeString whole = Get(i)->MainWordPlusPrefixAndSuffix();
        const bool tagged =
            whole.find(u'<') != UnicodeString::npos && whole.find(u'>') != UnicodeString::npos;
        // DeleteOne is called for each row, and its second argument says whether that row is one
        // of those picked.
        edits.DeleteOne(i, tagged == deleting_marked_words);
    }
}

// ---------------------------------------------------------------------------
// Merging

namespace {

// Sets the shared compare flags for the time of a merge.
class TMergeCompareFlags {
public:
    // The old value is saved even when it is not changed, so the destructor can put it back
    // without a test.
    explicit TMergeCompareFlags(bool ignore_case) : saved_(my_default_sort) {
        if (ignore_case)
            my_default_sort = 1;
    }
    // Runs on every way out of the merge, an exception included, so the shared flag does not stay
    // changed for other lists.
    ~TMergeCompareFlags() { my_default_sort = saved_; }
    // A copy would restore the flag a second time, possibly after someone else had set it.
    TMergeCompareFlags(const TMergeCompareFlags&) = delete;
    TMergeCompareFlags& operator=(const TMergeCompareFlags&) = delete;

private:
    std::uint32_t saved_;
};

// Null for a joined object of another class, so callers must test the result.
TDevodoreEntry* JoinedAt(const TJoinlist& list, std::int32_t k) {
    return dynamic_cast<TDevodoreEntry*>(static_cast<TKNBaseListObject*>(list.Items(k)));
}

} // namespace

// The result is negative when a sorts before b. It loads b into the base_compare fields, so
// whatever base row was set before is lost. The typed search is turned off for the call, as
// CompareWords would otherwise turn the result round in a descending list.
std::int32_t TKNDevoDore::CompareEntries(const TDevodoreEntry& a, const TDevodoreEntry& b) {
    AffixIgnores = TAffixIgnores{};
    base_compare_pointer = b.data.w;
    base_compare_prefix_Pointer = b.data.prefix_or_tag;
    base_compare_suffix_Pointer = b.data.suffix;
    const bool typed = typed_search;
    typed_search = false;
    const std::int32_t r = CompareWords(const_cast<TDevodoreEntry*>(&a));
    typed_search = typed;
    return r;
}

void TKNDevoDore::AddCountsOf(TDevodoreEntry& into, const TDevodoreEntry& from) {
    // Both counts come from saved lists: capped, as the statistics are.
    AddCapped(into.data.f, from.data.f);
    AddCapped(into.data.n_files, from.data.n_files);
}

// Merges as two sorted files are merged: a row of the other list that has an equal here gives its
// counts to it, and the rest move over. This list {a 3, c 1} and the other {b 2, c 4} give a 3, b
// 2, c 5, and the other list keeps its c. The base class handles this list itself and lists of
// another class.
bool TKNDevoDore::MergeWith(TKNSister& Another) {
    auto* other = dynamic_cast<TKNDevoDore*>(&Another);
    if (!other || other == this)
        return TKNEldestSister::MergeWith(Another);
    // Both lists must be in the alphabetical view, so that row numbers mean stored rows
    // throughout.
    SetBaseGridKind(grid_alph_order);
    other->SetBaseGridKind(grid_alph_order);
    // Lives to the end of the method, so the sorts, the pass and the searches in MergeJoinedForms
    // all share one idea of equal words.
    TMergeCompareFlags flags(DevodoreSettings().case_sensitivity != cs_sensitive);
    const bool result = DonePreMergeChecks(Another);
    // One linear pass needs both lists in the same order under the merge's
    // compare flags.
    DoAlphabeticalAscendingSort();
    other->DoAlphabeticalAscendingSort();
    // Joins of the other list that point at its own rows are undone first:
    // those rows are merged as rows, and no join list of this list may point
    // into the other one.
    {
        TKNListEdits edits(*other);
        for (std::int32_t j = 0; j < other->Count(); ++j) {
            TKNBaseListObject* row = other->Get(j);
            // Joins made in loading stay: their forms are not rows of the list but belong to the
            // head, and MergeJoinedForms deals with them later.
            if (row->HasJoined() && !row->PrivateObj()->fdetails.join_created_in_load)
                edits.UnjoinEntriesJoinedTo(j);
        }
    }

    // Remembers what became of each row of the other list, so that its joined forms can be dealt
    // with once all rows are in place.
    struct TMerged {
        TDevodoreEntry* from;
        TDevodoreEntry* into; // null when the row itself moved here
    };
    std::vector<TMerged> merged;
    std::vector<TKNBaseListObject*> rows;
    rows.reserve(static_cast<std::size_t>(Count() + other->Count()));
    std::int32_t i = 0;
    std::int32_t j = 0;
    const std::int32_t n = Count();
    const std::int32_t m = other->Count();
    while (j < m) {
        MyYieldProcess();
        auto* b = other->Entry(j);
        // Equal rows of the other list, or a row equal to one taken last,
        // are summed like any found row.
        TDevodoreEntry* last = rows.empty() ? nullptr : static_cast<TDevodoreEntry*>(rows.back());
        if (last && CompareEntries(*last, *b) == 0) {
            AddCountsOf(*last, *b);
            merged.push_back({b, last});
            ++j;
            continue;
        }
        if (i < n) {
            auto* a = Entry(i);
            const std::int32_t c = CompareEntries(*a, *b);
            // This list's row comes first, so it is placed and j stays. The same row of the other
            // list is then compared again, with the row just placed and with the next one.
            if (c < 0) {
                rows.push_back(a);
                ++i;
                continue;
            }
            if (c == 0) {
                AddCountsOf(*a, *b);
                merged.push_back({b, a});
                rows.push_back(a);
                ++i;
                ++j;
                continue;
            }
        }
        // The row and the forms it owns look up width, code page and holder through their parent,
        // so they must point to this list before the other one lets go of them.
        b->SetParentAs(this);
        if (TJoinlist* joined = b->OwnJoinlist())
            for (std::int32_t k = 0; k < joined->Count(); ++k)
                if (TDevodoreEntry* form = JoinedAt(*joined, k))
                    form->SetParentAs(this);
        // The slot is emptied and not removed, so j and m stay right during the pass. Pack closes
        // the gaps afterwards.
        other->Put(j, nullptr);
        rows.push_back(b);
        merged.push_back({b, nullptr});
        ++j;
    }
    for (; i < n; ++i)
        rows.push_back(Get(i));
    // Writes the new order over the old slots and appends what goes beyond them. No row of this
    // list is lost, since each of them was put into rows above.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (static_cast<std::int32_t>(k) < Count())
            Put(static_cast<std::int32_t>(k), rows[k]);
        else
            Add(rows[k]);
    }
    other->Pack();
    // Rows have moved or gone to the other list, so recorded undo steps would point at the wrong
    // ones.
    other->UndoList().ForgetAllRows();
    UndoList().ForgetAllRows();

    // Forms that become rows are collected and added only after all forms are done. Adding them at
    // once would break the alphabetical order on which Find_Word relies.
    std::vector<TDevodoreEntry*> new_rows;
    for (const TMerged& step : merged)
        MergeJoinedForms(*step.from, step.into, new_rows);
    for (TDevodoreEntry* row : new_rows)
        Add(row);
    // The new rows stand at the end of the list at this point, so the whole list is sorted again.
    EnsureAlphabeticalAscendingSort();
    DoASort(-1, 0, Count() - 1);
    return result;
}

// Settles the forms of one row from the other list; into_row is null when the row itself moved
// here. A form that is a row of this list adds its counts to that row, and otherwise it stays with
// a moved head. Under an existing head it adds to an equal form, joins the head's own forms or
// becomes a new row.
void TKNDevoDore::MergeJoinedForms(TDevodoreEntry& row, TDevodoreEntry* into_row,
                                   std::vector<TDevodoreEntry*>& new_rows) {
    TJoinlist* joined = row.OwnJoinlist();
    if (!joined || joined->Count() == 0)
        return;
    // Only forms the row owns are left here (joins to rows were undone).
    TDevodoreEntry* head = into_row ? into_row : &row;
    // Runs backwards, because deleting entry k shifts the entries after it.
    for (std::int32_t k = joined->Count() - 1; k >= 0; --k) {
        MyYieldProcess();
        TDevodoreEntry* form = JoinedAt(*joined, k);
        if (!form)
            continue;
        const std::int32_t found = Find_Word(form->data.w, form->data.prefix_or_tag, form->data.suffix);
        // A form that matches its own head is not folded into it here but treated as a form of
        // that head.
        if (found >= 0 && Entry(found) != head) {
            AddCountsOf(*Entry(found), *form);
            // The form leaves the join list before it is deleted, so the list does not keep a
            // pointer to a freed row.
            joined->Delete(k);
            delete form;
            continue;
        }
        if (!into_row)
            continue; // the row moved here with its forms
        TPrivateObj* details = into_row->PrivateObj();
        TDevodoreEntry* equal = nullptr;
        // The search ends at the first equal form. Details may be missing, as a head without joins
        // need not have any.
        if (details)
            for (std::int32_t q = 0; q < details->joinlist.Count() && !equal; ++q)
                if (TDevodoreEntry* own = JoinedAt(details->joinlist, q))
                    if (CompareEntries(*own, *form) == 0)
                        equal = own;
        // From here the form belongs to this method until it is deleted, given to the head or put
        // into new_rows.
        joined->Delete(k);
        form->SetParentAs(this);
        if (equal) {
            AddCountsOf(*equal, *form);
            delete form;
        } else if (!details || details->joinlist.Count() == 0 || details->fdetails.join_created_in_load) {
            // The head owns the forms it holds.
            into_row->AddPrivateJoinInstance(form);
        } else {
            // A head whose joins are rows of this list cannot own a form as
            // well: the form becomes a row of its own.
            if (form->PrivateObj())
                form->PrivateObj()->SetJoinedElsewhere(false);
            new_rows.push_back(form);
        }
    }
}

// ---------------------------------------------------------------------------
// Index data

void TKNDevoDore::CheckLemmasForConsistency(const UnicodeString& anIndexName) {
    TDevodoreHolderPartner* partner = Partner();
    // Needs a holder that has no index open yet, because it opens the named index itself,
    // read-only, for the length of this call.
    if (!partner || partner->IndexHandler())
        return;
    TIndexHandler index(partner, this, nullptr, anIndexName, ifom_read_only);
    if (!index.Ok() || !index.LoadedTheFiles())
        return;
    std::vector<std::int32_t> texts;
    const auto add_texts_of = [&](const UnicodeString& word) {
        const std::unique_ptr<TTokenRecAndPlaceList> contexts = index.ListOfAllContextsToAWord(word);
        for (int k = 0; k < contexts->Count(); ++k)
            texts.push_back(contexts->Holder(k)->data.data.file_number);
    };
    for (std::int32_t i = 0; i < Count(); ++i) {
        MyYieldProcess();
        TDevodoreEntry* e = Entry(i);
        if (!e->HasJoined())
            continue;
        // The vector is emptied for each lemma but keeps its memory for the next one.
        texts.clear();
        add_texts_of(e->MainWordOnly());
        const TJoinlist& joined = *e->OwnJoinlist();
        for (std::int32_t k = 0; k < joined.Count(); ++k)
            add_texts_of(static_cast<TKNBaseListObject*>(joined.Items(k))->MainWordOnly());
        // One text may hold several forms or the same form many times, so its number must count
        // once. Text numbers 5, 2, 1, 2 sort to 1, 2, 2, 5 and leave 3 distinct texts.
        std::sort(texts.begin(), texts.end());
        e->data.n_files = static_cast<std::int32_t>(std::unique(texts.begin(), texts.end()) - texts.begin());
        e->data.dispersion = std::fabs(e->data.dispersion);
    }
    StoredListInfo().SetHasDispersionData(true);
}

void TKNDevoDore::CopyLemmasToIndex(TIndexHandler& anIndex) {
    const bool wide = Wide();
    for (std::int32_t i = 0; i < Count(); ++i) {
        MyYieldProcess();
        TDevodoreEntry* e = Entry(i);
        if (!e->HasJoined())
            continue;
        // The head goes in first with the lemma's total, 17 for 10 with joined rows of 4 and 3.
        // The number returned then ties each variant to it. Rows without joined forms are not
        // passed on.
        const std::int32_t head = anIndex.AddHeadWordToExtras(wide, e->data.w, CorrectFreq(i, true));
        const TJoinlist& joined = *e->OwnJoinlist();
        for (std::int32_t k = 0; k < joined.Count(); ++k)
            anIndex.AddVariantToExtras(
                wide, static_cast<TKNBaseListObject*>(joined.Items(k))->MainWordAsPointer(), head, 0);
    }
}

// Sets up the state that AddIndexType reads and then lets the tree call that method for its
// records. The format, the code page and the stop flag must all be set before Traverse starts.
bool TKNDevoDore::LoadedIndexData(TBaseIndexTree& DataSource, const TWordClusterSettingsRec& AClusterSettings,
                                  std::uint16_t aCodepage) {
    fClusterSettings = AClusterSettings;
    // The range starts inside out, so the first word sets both ends: a first frequency of 7 gives
    // 7 to 7. If no word is added, the range stays this way.
    cloudData.lowest_frequency = std::numeric_limits<std::int32_t>::max();
    cloudData.highest_frequency = 0;
    fIndexLemmasToAdd = std::make_unique<TIndexLemmasToAdd>();
    const bool tree_wide = DataSource.WordsInUnicode();
    // An empty list takes the tree's width, which lets words be copied without conversion. A list
    // that has rows keeps its format, and AddIndexType converts where the two differ.
    if (Count() == 0)
        SetUnicode(tree_wide);
    if (aCodepage != 0)
        SetCodePage(aCodepage);
    TDevodoreHolderPartner* partner = Partner();
    // Looked up once for the whole load, as AddIndexType needs the answer for each record.
    fLoadingStops = partner && partner->Holder().Using_Stoplist;
    fLoadingTreeWide = tree_wide;
    // The rows hold copies of the words: the tree keeps freeing its own
    // records.
    DataSource.Traverse(TDo_Something::Of<&TKNDevoDore::AddIndexType>(this));
    // Needed only while the tree is walked, so it is released as soon as that ends.
    fIndexLemmasToAdd.reset();
    return true;
}

// Called by the tree with one record at a time. An empty item, a record without a word and a
// frequency of 0 or less add nothing.
void TKNDevoDore::AddIndexType(anything_ptr& item) {
    const auto* rec = item ? static_cast<const TIndexTypeRec*>(item->this_) : nullptr;
    if (!rec || rec->freq <= 0 || !rec->w)
        return;
    // Stop words are turned away before a row is made, so they do not touch the frequency range
    // either.
    if (fLoadingStops &&
        FoundInTheList(static_cast<std::int32_t>(current_tool_var), rec->w, fLoadingTreeWide, 2))
        return;
    std::int32_t row;
    if (fLoadingTreeWide == Wide()) {
        // Tree and list have the same width, so the word is copied as it is. AddEntry makes its
        // own copy and the tree's record is left alone; the dispersion starts at 0.
        row = AddEntry(rec->w, nullptr, nullptr, rec->freq, rec->n_texts, 0);
    } else {
        // Both directions pass through a UTF-16 string: wide text is taken as it is, and 8-bit
        // text is read in the list's code page.
        const UnicodeString word = fLoadingTreeWide
                                       ? UnicodeString(static_cast<const char16_t*>(rec->w))
                                       : CodePageToUnicode(CodePage(), static_cast<const char*>(rec->w));
        row = AddEntryStr(word, {}, {}, rec->freq, rec->n_texts, 0);
    }
    (void)row;
    cloudData.lowest_frequency = std::min(cloudData.lowest_frequency, rec->freq);
    cloudData.highest_frequency = std::max(cloudData.highest_frequency, rec->freq);
}

} // namespace kn
