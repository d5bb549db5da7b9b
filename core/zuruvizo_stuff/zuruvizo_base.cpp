/*
 * Keeps a list of word rows, each comparing a word's frequency in a text with that in a reference
 * corpus, and stores, sorts, searches and displays them. A row owns up to three texts and a lemma
 * list, with its numbers in one record whose head is also the stored form. The list gives rows
 * their text format, code page and version, and turns their records into grid values through
 * NumericalData. Sorting pairs SetBase, which loads one row's sort key, with a comparison that
 * derives the same key from another row. Streams depend on a fixed order of record, lemmas and
 * texts, with the version settled before any row.
 */
#include "core/zuruvizo_stuff/zuruvizo_base.h"

#include "core/devodore_stuff/devodore_tree.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/korvaneholder.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_fontruns.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_FileStreamU.h"
#include "genpack1/my_string_functions_numbers.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/work_KN_base_edits.h"
#include "genpack3/work_base_elements.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/codepages.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Base_headingsu.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

namespace kn {

using namespace GeneralRuntime1Const;
using namespace GeneralRuntime2Const;

namespace {

constexpr float kMissing = kNotApplicableValue;
// Rows up to this version have a smaller record and carry the word alone, with no prefix or suffix
// in the stream.
constexpr std::int32_t kLastVersionWithFirstForm = 10;
// Versions after the first form and up to this one have negative_score derived from the sign of LL
// when they are read.
constexpr std::int32_t kLastVersionWithSignedNegative = 21;
// The lowest BIC score reported when no row is kept.
constexpr double kNoLowestBIC = 2147483648.0;

// Reduces a comparison result of any size to -1, 0 or 1, so that -17 becomes -1.
std::int32_t Sign(std::int32_t r) {
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Rounds half to even, holding what a file may carry (not a number, out of
// range) inside the integers.
std::int32_t RoundedToInt(double value) {
    // Not a number fails both range tests below and would reach the cast, whose result would then
    // be undefined.
    if (std::isnan(value))
        return 0;
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(value);
    // The limits are tested on the double, before the cast, because casting an out-of-range value
    // is undefined. Infinities are caught here and just below.
    if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

// A fixed text field of a settings record, up to its first zero.
template <std::size_t N> UnicodeString FixedText(const char16_t (&field)[N]) {
    // The bound on n matters for a field filled to its last character, which has no closing zero;
    // all N characters are then taken.
    std::size_t n = 0;
    while (n < N && field[n] != 0)
        ++n;
    return UnicodeString(field, n);
}

UnicodeString BooleanWord(bool value) {
    return value ? u"True" : u"False";
}

} // namespace

// ===========================================================================
// Rows

TKeyWordEntry::TKeyWordEntry(TKeyDevoDore* AParent)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr),
      texts_wide_(AParent && AParent->IsTextFormatUnicode()) {
    // The row owns this list and deletes it in its destructor.
    data.lemma_words = new TMyStreamableStringlist;
}

// Copies the record with its pointers, not what they point to. The row then owns the texts and
// lemma list that d refers to, since its destructor releases them, so the caller must give them
// up. The texts must already be in the parent list's form, because texts_wide_ is taken from there
// and decides how they are read and freed.
TKeyWordEntry::TKeyWordEntry(TKeyDevoDore* AParent, const TKeyword_entry_rec& d)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr), data(d),
      texts_wide_(AParent && AParent->IsTextFormatUnicode()) {
    if (!data.lemma_words)
        data.lemma_words = new TMyStreamableStringlist;
}

TKeyWordEntry::~TKeyWordEntry() {
    FreeTexts();
    delete data.lemma_words;
}

// The unchecked cast relies on Parent being a TKeyDevoDore or null, which both constructors ensure
// by their parameter type. Callers have to allow for null.
TKeyDevoDore* TKeyWordEntry::List() const {
    return static_cast<TKeyDevoDore*>(Parent);
}

// Picks the delete function by texts_wide_, so the flag must still describe the texts being freed.
// The fields are set to null afterwards, so a later call, such as the one in the destructor, does
// not free the same text twice.
void TKeyWordEntry::FreeTexts() {
    for (void** field : {&data.w, &data.prefix_or_tag, &data.suffix}) {
        Global_DeleteFuncts[texts_wide_](*field);
        *field = nullptr;
    }
}

// Resets every field but keeps the lemma list object, emptied, for reuse. The texts are freed and
// the list pointer is saved before the record is overwritten, as both would otherwise be lost
// without being released.
void TKeyWordEntry::ZeroTheDataRec() {
    FreeTexts();
    TMyStreamableStringlist* lemmas = data.lemma_words;
    data = TKeyword_entry_rec{};
    data.lemma_words = lemmas;
    if (lemmas)
        lemmas->Clear();
}

// Reads a stored text in the row's own form, whatever the list's form is at that moment. A null
// field gives an empty string; narrow text is decoded with the parent's code page, or 0 where
// there is no parent.
UnicodeString TKeyWordEntry::TextOf(const void* p) const {
    if (!p)
        return {};
    if (texts_wide_)
        return UnicodeString(static_cast<const char16_t*>(p));
    const std::uint32_t cp = Parent ? Parent->CodePage() : 0;
    return CodePageToUnicode(cp, static_cast<const char*>(p));
}

void* TKeyWordEntry::NewText(const UnicodeString& text) const {
    if (texts_wide_)
        return MyNewPChar(text.c_str());
    const std::uint32_t cp = Parent ? Parent->CodePage() : 0;
    return MyNewPAnsichar(UnicodeToCodePage(cp, text).c_str());
}

// Makes the new text before deleting the old one, so that if NewText throws, the field still holds
// its former text.
void TKeyWordEntry::ReplaceText(void*& field, const UnicodeString& text) {
    void* made = NewText(text);
    Global_DeleteFuncts[texts_wide_](field);
    field = made;
}

// Changes narrow texts to wide ones in place and does nothing on a row that is wide already, so
// calling it twice is harmless. The code page is passed in and is not asked of the parent.
void TKeyWordEntry::ConvertEntryToUnicode(std::uint32_t codepage) {
    if (texts_wide_)
        return;
    for (void** field : {&data.w, &data.prefix_or_tag, &data.suffix}) {
        // A null field stays null and does not become an allocated empty text.
        if (!*field)
            continue;
        const UnicodeString text = CodePageToUnicode(codepage, static_cast<const char*>(*field));
        char16_t* wide = MyNewPChar(text.c_str());
        DeletePAnsichar(static_cast<char*>(*field));
        *field = wide;
    }
    // Set once all three fields are wide, because from here on TextOf and FreeTexts treat them as
    // such.
    texts_wide_ = true;
}

// Callers pass row before column, while NumericalData takes the column first, so the arguments
// change places here.
TNumberDisplayAndSinglesRec TKeyWordEntry::GetAValueAsSingle(std::int32_t row, std::int32_t column) {
    return Parent ? Parent->NumericalData(column, row) : TNumberDisplayAndSinglesRec{};
}

// Counts UTF-16 units of prefix, word and suffix together: a prefix of 2, a word of 5 and a suffix
// of 3 give 10. The sort by word length uses this value.
std::int32_t TKeyWordEntry::MainWordLength() {
    return static_cast<std::int32_t>(MainWordPrefix().size() + MainWordOnly().size() +
                                     MainWordSuffix().size());
}

// Column numbers follow the list's grid: 1 is the word, 2 the frequency in the text, 4 the number
// of texts, 5 the reference frequency and 12 the category. Other columns go to the base class.
UnicodeString TKeyWordEntry::GetAWordAsString(std::int32_t ARowNum, std::int32_t AColNum) {
    switch (AColNum) {
    case 1:
        return MainWordOnly();
    case 2:
        return IntToStr(data.f[little_text]);
    case 4:
        return IntToStr(data.n_texts);
    case 5:
        return IntToStr(data.f[reference_corpus]);
    case 12:
        return GetCategory(AColNum).s;
    default:
        return TKNBaseListObject::GetAWordAsString(ARowNum, AColNum);
    }
}

// Only the word, the text frequency and the category can be set; text for another column is
// dropped.
void TKeyWordEntry::SetAWordAsString(std::int32_t, std::int32_t AColNum, const UnicodeString& text) {
    // Marks the row as changed before the column is looked at, so the mark is made even where the
    // text is then rejected or ignored.
    RowDataChanged();
    std::int32_t value = 0;
    switch (AColNum) {
    case 1:
        ReplaceText(data.w, text);
        break;
    case 2:
        // Text that does not parse as an integer leaves the frequency as it was.
        if (TryStrToInt(text, value))
            data.f[little_text] = value;
        break;
    case 12:
        SetCategoryString(text, AColNum);
        break;
    default:
        break;
    }
}

// Affixes belong to the word column alone; any other column gives an empty string.
UnicodeString TKeyWordEntry::GetAPrefixAsString(std::int32_t AColNum) {
    return AColNum == 1 ? MainWordPrefix() : UnicodeString();
}

void TKeyWordEntry::SetAPrefixAsString(std::int32_t, std::int32_t AColNum, const UnicodeString& text) {
    if (AColNum == 1)
        ReplaceText(data.prefix_or_tag, text);
}

UnicodeString TKeyWordEntry::GetASuffixAsString(std::int32_t AColNum) {
    return AColNum == 1 ? MainWordSuffix() : UnicodeString();
}

void TKeyWordEntry::SetASuffixAsString(std::int32_t, std::int32_t AColNum, const UnicodeString& text) {
    if (AColNum == 1)
        ReplaceText(data.suffix, text);
}

// ---------------------------------------------------------------------------
// The row stream

bool TKeyWordEntry::ReadStoredRecord(TStream& stream, std::int32_t version) {
    // The buffer has the size of the middle form, so neither of the other two stored sizes may
    // grow beyond it.
    std::uint8_t bytes[kKeywordEntryOldStoredBytes] = {};
    std::int32_t size = kKeywordEntryOldStoredBytes;
    // Chooses among three sizes: up to version 10 the first form, from kKeyDevoDoreVersion on the
    // current one, and the old one in between.
    if (version <= kLastVersionWithFirstForm)
        size = kKeywordEntryFirstStoredBytes;
    else if (version >= kKeyDevoDoreVersion)
        size = static_cast<std::int32_t>(kKeywordEntryStoredBytes);
    // Reading into a local buffer first means that a short read leaves the row's record untouched.
    if (!stream.ReadWhole(bytes, size))
        return false;
    // The stored bytes are the head of the record; its texts and lemma list
    // stay as they are.
    std::memcpy(&data, bytes,
                std::min<std::size_t>(static_cast<std::size_t>(size), kKeywordEntryStoredBytes));
    // For versions 11 to 21 the flag follows the sign of LL: a stored -24.5 sets it and 24.5
    // clears it. For other versions it keeps what the record holds after the copy.
    if (version > kLastVersionWithFirstForm && version <= kLastVersionWithSignedNegative)
        data.negative_score = data.LL < 0;
    return true;
}

// The order of prefix, suffix and word has to match the one in SaveToStream. It relies on
// ReadFromStream having freed the old texts and set texts_wide_, since the fields are overwritten
// without a check.
void TKeyWordEntry::ReadTexts(TStream& stream, std::int32_t version) {
    // Each text is stored in its field at once, so that a read raising
    // later frees it with the row.
    if (version > kLastVersionWithFirstForm) {
        data.prefix_or_tag = ReadUnknownLengthPointer(stream, texts_wide_);
        data.suffix = ReadUnknownLengthPointer(stream, texts_wide_);
    }
    data.w = ReadUnknownLengthPointer(stream, texts_wide_);
}

// Widens the list's frequency range to take in this row and notes whether any row has an affix.
// The range only grows here, so it covers the rows read since it was last reset.
void TKeyWordEntry::TellListOfRowRead() {
    TKeyDevoDore* list = List();
    if (!list)
        return;
    const std::int32_t f = data.f[little_text];
    list->cloudData.lowest_frequency = std::min(list->cloudData.lowest_frequency, f);
    list->cloudData.highest_frequency = std::max(list->cloudData.highest_frequency, f);
    if (!MainWordPrefix().empty() || !MainWordSuffix().empty())
        list->StoredListInfo().SetHasAffixes(true);
}

// Reads the record, then the lemma list where the version has one, then the texts. A failure at
// any step, exceptions included, returns false; what was read before it stays in the row and goes
// with it.
bool TKeyWordEntry::ReadFromStream(TStream& stream) {
    try {
        // Must come before texts_wide_ is changed below, as the old texts have to be freed in the
        // form in which they were made.
        FreeTexts();
        if (!data.lemma_words)
            data.lemma_words = new TMyStreamableStringlist;
        data.lemma_words->Clear();
        // Texts are read in the form the list stores them.
        if (List())
            texts_wide_ = List()->IsTextFormatUnicode();
        // A row with no parent is read as the current version.
        const std::int32_t version = Parent ? Parent->GetVersionNumber() : kKeyDevoDoreVersion;
        if (!ReadStoredRecord(stream, version))
            return false;
        // Older versions have no lemma list in the stream, so reading one would consume the bytes
        // of the texts that follow.
        if (version >= kKeyDevoDoreVersion && !data.lemma_words->ReadFromStream(stream))
            return false;
        ReadTexts(stream, version);
        TellListOfRowRead();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TKeyWordEntry::WriteText(TStream& stream, const void* p) const {
    // Without a list to ask, the row's own form is used and no conversion takes place.
    const bool list_wide = List() ? List()->IsTextFormatUnicode() : texts_wide_;
    if (list_wide == texts_wide_)
        return WriteUnknownLengthPointer(stream, p, list_wide);
    // Texts of another form than the list's are written in the list's, so
    // that the list reads them back.
    const UnicodeString text = TextOf(p);
    if (list_wide)
        return WriteUnknownLengthPointer(stream, text.c_str(), true);
    const std::string bytes = UnicodeToCodePage(Parent ? Parent->CodePage() : 0, text);
    return WriteUnknownLengthPointer(stream, bytes.c_str(), false);
}

// Writes the current form whatever version the list was read from, which is why the list raises
// its version number before its rows are saved.
bool TKeyWordEntry::SaveToStream(TStream& stream) {
    try {
        // The head of the record goes out as raw bytes, so the order, types and sizes of the
        // fields in that head are part of the file format. Changing them makes stored lists
        // unreadable unless the version handling changes too.
        if (!stream.WriteWhole(&data, static_cast<std::int64_t>(kKeywordEntryStoredBytes)))
            return false;
        // Stands in for a missing lemma list, so the stream still has one at the place where the
        // reader expects it.
        const TMyStreamableStringlist none;
        const TMyStreamableStringlist& lemmas = data.lemma_words ? *data.lemma_words : none;
        return lemmas.SaveToStream(stream) && WriteText(stream, data.prefix_or_tag) &&
               WriteText(stream, data.suffix) && WriteText(stream, data.w);
    } catch (const std::exception&) {
        return false;
    }
}

// ===========================================================================
// The list

TKeyDevoDore::TKeyDevoDore(TKNBaseHolder* APatrao, std::int32_t ASignature)
    : TKNEldestSister(APatrao, grid_zuruvizo, lt_keyword_list, ASignature) {
    // These bindings hold this object's address, so the list must stay where it was built for as
    // long as they are in use.
    OnNumericalData = TOnNumericalData::Of<&TKeyDevoDore::NumericalData>(this);
    CompareWordsFunct = TKNBaseListSortCompare::Of<&TKeyDevoDore::CompareWords>(this);
    // Both slots, narrow and wide, get the same function, because ComparePosOfRow checks the text
    // format itself.
    FindWordPosFunct[0] = TFindWordPosFunct::Of<&TKeyDevoDore::ComparePosOfRow>(this);
    FindWordPosFunct[1] = FindWordPosFunct[0];
    fKWStats = CreateKNList<TKNStatsList>(APatrao, lt_filename_list, grid_filenames,
                                          static_cast<std::int32_t>(current_tool_var));
    fKWStats->ConvertToFilenamesList();
}

// Clears the rows while this class is still alive. A virtual call made during Clear reaches the
// overrides here, which it no longer would from a base destructor.
TKeyDevoDore::~TKeyDevoDore() {
    fKWStats.reset();
    Clear();
}

// Applies the default sort once the object is complete, then copies it to LastKNSortSettings, so a
// new list starts with current and last settings equal.
std::unique_ptr<TKeyDevoDore> CreateKeyDevoDore(TKNBaseHolder* APatrao, std::int32_t ASignature) {
    auto list = CreateKNList<TKeyDevoDore>(APatrao, ASignature);
    list->SetSortSettingsToDefault(true);
    list->LastKNSortSettings = list->KNSortSettings;
    return list;
}

TKNBaseListObject* TKeyDevoDore::CreateEntry() {
    return new TKeyWordEntry(this);
}

// Takes the row out of its slot, removes the slot and only then deletes the row, so the list does
// not point at a deleted row in between. An index out of range deletes nothing but is still passed
// to the base class.
void TKeyDevoDore::Remove(std::int32_t index) {
    TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
    if (row)
        Put(index, nullptr);
    TKNEldestSister::Remove(index);
    delete row;
}

// Returns a copy of the record whose text and lemma pointers still belong to the row: the caller
// must not free them, nor use them after the row changes or goes. A bad index or an empty slot
// gives a blank record.
TKeyword_entry_rec TKeyDevoDore::KeywordData(std::int32_t ARow) const {
    if (ARow < 0 || ARow >= Count() || !Get(ARow))
        return TKeyword_entry_rec{};
    return Entry(ARow)->data;
}

UnicodeString TKeyDevoDore::GetZurUvizOtring(std::int32_t n) const {
    if (n < 0 || n >= Count() || !Get(n))
        return {};
    return Entry(n)->MainWordOnly();
}

// An empty slot adds an empty line, so line i of the result stands for row i.
std::unique_ptr<TStringList> TKeyDevoDore::ZurUvizoAsStringList() const {
    auto list = std::make_unique<TStringList>();
    for (std::int32_t i = 0; i < Count(); ++i)
        list->Add(GetZurUvizOtring(i));
    return list;
}

// Asks the holder in one of two ways, depending on its type: an owner answers directly, while a
// word list holder is judged by whether its statistics list has exactly one entry. Any other
// holder, or none, gives false.
bool TKeyDevoDore::BasedOnOneTextFile() {
    if (auto* owner = dynamic_cast<TKeyDevoDoreOwner*>(Patroa))
        return owner->KeyWordsBasedOnOneTextFile();
    if (auto* word_list_holder = dynamic_cast<TDevodoreHolderPartner*>(Patroa)) {
        const TKNStatsList* stats = word_list_holder->StatsList();
        return stats && stats->Count() == 1;
    }
    return false;
}

// Fills one side of the source totals, index 1 for the reference corpus and 0 otherwise.
// NumericalData later divides by these totals, and zero on a side without statistics makes its
// shares not applicable.
void TKeyDevoDore::GetRunningWordsIntoSettings(TDevodoreHolderPartner& from, Tkw_fnames_order order) {
    const std::size_t side = order == reference_corpus ? 1 : 0;
    TKNStatsList* stats = from.StatsList();
    if (!stats) {
        KWSettings.Source_texts[side] = 0;
        KWSettings.Source_tokens[side] = 0;
        return;
    }
    KWSettings.Source_texts[side] = stats->Count();
    TDevodore_index_settings_rec index_settings{};
    GetDevodoreIndexSettings(index_settings);
    // The setting chooses which total counts as the running words. The recount has to run before
    // the sum is read, or a total from an earlier state would be taken.
    if (index_settings.relation_settings.recompute_total_tokens) {
        if (TKNEldestSister* word_list = from.Holder().EldestSister())
            word_list->RecomputeTokens();
        KWSettings.Source_tokens[side] = stats->Overall_stats.base.sum_of_running_words_used_in_list;
    } else {
        KWSettings.Source_tokens[side] = stats->Overall_stats.base.overall_token_count;
    }
}

// ---------------------------------------------------------------------------
// Values

TNumberDisplayAndSinglesRec TKeyDevoDore::ShareOfTotal(std::int32_t value, std::int32_t total,
                                                       const UnicodeString& basis) {
    // Guards the division: a total of zero or less gives the not-applicable value.
    if (total < 1)
        return NumericalValue(kMissing);
    const TNumberDisplay display = WordsPerMillionDisplay();
    TNumberDisplayAndSinglesRec r =
        NumericalValue(Maths_routines::AsPercentOrPPMOfTotal(value, total, display), display);
    // The raw count, the total and its name travel with the computed share, so that a display can
    // tell what it was computed from.
    r.source_value = static_cast<float>(value);
    r.basis = total;
    r.basis_str = basis;
    return r;
}

// Sums the frequencies of the rows joined to this one, without its own. The sum is 64 bits wide
// because several 32-bit frequencies can exceed 32 bits. The row must exist; NumericalData checks
// that before it calls.
std::int64_t TKeyDevoDore::JoinedFrequency(std::int32_t ARow) const {
    std::int64_t total = 0;
    if (TJoinlist* joins = Get(ARow)->OwnJoinlist())
        for (std::int32_t k = 0; k < joins->Count(); ++k)
            total += static_cast<TKNBaseListObject*>(joins->Items(k))->MainWordFrequency();
    return total;
}

// Gives the number behind a grid cell and, as a side effect, leaves the row's record in
// ftemp_KW_Rec, from which NumberCell and NumericalDataAndNegative take the negative flag. A bad
// row returns before that and leaves the former record there.
TNumberDisplayAndSinglesRec TKeyDevoDore::NumericalData(std::int32_t ACol, std::int32_t ARow) {
    if (ARow < 0 || ARow >= Count() || !Get(ARow))
        return NumericalValue(kMissing);
    ftemp_KW_Rec = Entry(ARow)->data;
    const TKeyword_entry_rec& d = ftemp_KW_Rec;
    // With this setting on, columns 3 and 6 are shares of texts; otherwise they are shares of
    // running words. The count and the total must switch together.
    const bool by_texts = KWSettings.text_dispersion_keyness != 0;
    switch (ACol) {
    case 0:
        return NumericalValue(static_cast<float>(ARow + 1));
    case 2:
        return NumericalValue(static_cast<float>(d.f[little_text]));
    case 3:
        if (by_texts)
            return ShareOfTotal(d.n_texts, KWSettings.Source_texts[little_text], KNTextFiles());
        return ShareOfTotal(d.f[little_text], KWSettings.Source_tokens[little_text], KNTokens());
    case 4:
        return NumericalValue(static_cast<float>(NFilesCorrected(d.n_texts, BasedOnOneTextFile())));
    case 5:
        return NumericalValue(static_cast<float>(d.f[reference_corpus]));
    case 6:
        if (by_texts)
            return ShareOfTotal(d.ref_corpus_n_texts, KWSettings.Source_texts[reference_corpus],
                                KNTextFiles());
        return ShareOfTotal(d.f[reference_corpus], KWSettings.Source_tokens[reference_corpus], KNTokens());
    case 7:
        // Without any BIC score in the list the whole column is not applicable, so a row does not
        // show 0 as if it were a score. Column 9 does the same for log ratios.
        return has_BIC_Scores ? NumericalValue(d.BIC_Score, gdd_only_as_float) : NumericalValue(kMissing);
    case 8:
        return NumericalValue(d.LL, gdd_only_as_float);
    case 9:
        return has_LOGR_scores ? NumericalValue(d.LogRatio, gdd_only_as_float) : NumericalValue(kMissing);
    case 10:
        // The p value is computed from LL on request and not stored, which is why column 10 sorts
        // by the same key as column 8.
        return NumericalValue(static_cast<float>(Maths_routines::KeynessPValue(d.LL)), gdd_only_as_float);
    case 11: {
        // With joined rows of 4 and 6 and an own frequency of 10, the result is 20, or 10 when
        // GetLemmaHeadWordFreqOnly is on.
        std::int64_t total = JoinedFrequency(ARow);
        if (!GetLemmaHeadWordFreqOnly())
            total += d.f[little_text];
        return NumericalValue(static_cast<float>(total));
    }
    case 1:
    case 12:
        return NumericalValue(kMissing);
    default:
        break;
    }
    // Columns past the standard headings are counted from zero again: if there were 13 standard
    // headings, column 14 would ask for parsed value 1.
    const std::int32_t standard = Base_headingsu::OfficialStandardNOfHeaders(lt_keyword_list);
    if (ACol >= standard)
        return GetParsedValue(ACol - standard, ARow, ACol);
    return NumericalValue(kMissing);
}

std::pair<TNumberDisplayAndSinglesRec, bool> TKeyDevoDore::NumericalDataAndNegative(std::int32_t ACol,
                                                                                    std::int32_t ARow) {
    // Blanked first because NumericalData returns early on a bad row without touching it; the flag
    // of the row asked for before would otherwise be returned.
    ftemp_KW_Rec = TKeyword_entry_rec{};
    const TNumberDisplayAndSinglesRec value = NumericalData(ACol, ARow);
    return {value, ftemp_KW_Rec.negative_score != 0};
}

// ---------------------------------------------------------------------------
// Grid cells

UnicodeString TKeyDevoDore::CheckedPPMFormatHeading(std::int32_t type, const TGrid_data_rec& cell) {
    // Only the two share columns, 3 and 6, change their heading, and only when the display is
    // something other than per cent.
    const TNumberDisplay display = WordsPerMillionDisplay();
    if ((type == 3 || type == 6) && display != gdd_per_cent)
        return ConvertedHeading(cell.GridHeading.heading, display);
    return cell.GridHeading.heading;
}

void TKeyDevoDore::NumberCell(TGrid_data_rec& cell, std::int32_t row) {
    const std::int32_t column = cell.TrueColumn;
    // Texts and lemma totals of a head of joined forms are worth showing
    // only while they are known to be right.
    if ((column == 4 || column == 11) && cell.hasjoined && ListBusy() != do_sort &&
        !StoredListInfo().NotLemmatisedOrNTextsChecked()) {
        SetDataRecStringNonApplicable(cell);
        return;
    }
    // This call must come before the flag is read on the next line, since it is what loads
    // ftemp_KW_Rec for the row.
    cell.n_and_disp = NumericalData(column, row);
    cell.negative_result = ftemp_KW_Rec.negative_score != 0;
    CheckForDontShowConstAndDecimals(cell);
    if (cell.NonApplicable || !cell.GridHeading.percent_data || !GetShouldColourPercentages())
        return;
    // The colour is chosen by the rounded share, so 2.5 and 2.0 get the same one.
    cell.GridHeading.show_as_percent_colour =
        GetAPercentageColour(RoundedToInt(cell.n_and_disp.computed_value));
}

void TKeyDevoDore::TextCell(TGrid_data_rec& cell, std::int32_t row) {
    const std::int32_t column = cell.TrueColumn;
    if (column == 1) {
        std::uint8_t visibility = wltd_no_tags;
        // The holder's own tag setting wins where it has one; the general text settings serve for
        // other holders.
        if (auto* holder = dynamic_cast<TKorvaneholder*>(Patroa)) {
            visibility = holder->TextSettings_TagDisplay();
        } else {
            TTextsett_rec32 settings{};
            GetTextSettings(settings);
            visibility = settings.tag_visibility;
        }
        // A value beyond the last known setting falls back to showing no tags before it is cast to
        // the enumeration.
        if (visibility > wltd_only_tags)
            visibility = wltd_no_tags;
        FormatDrawGridDataRecPrefixEtcForTagTreatment(cell, row,
                                                      static_cast<TVoxtalTagVisibility>(visibility));
        return;
    }
    // Builds one line from the joined forms, each followed by its frequency: forms "went" with 7
    // and "gone" with 3 give "went[7] gone[3]" once the closing space is trimmed.
    if (column == 11 && cell.hasjoined) {
        TStringList forms;
        TKNListEdits(*this).PopulateAStringlistWithLemmaInfo(
            forms, row, !GetLemmaOmitHeadWordInDevodore(),
            [this](std::int32_t r, TStringList& list) { AddJoinedWordDataToStringlist(r, list); });
        UnicodeString text;
        // The object slot of each string holds a frequency stored as a pointer-sized integer by
        // AddJoinedWordDataToStringlist. It is turned back into a number here and must not be
        // dereferenced or freed.
        for (std::int32_t k = 0; k < forms.Count(); ++k)
            text += forms[k] +
                    Format(u"[%d] ",
                           {static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(forms.Objects(k)))});
        cell.word_details[dgso_main] = TrimRight(text);
        return;
    }
    if (column == PredefinedSetColumnNumber() || IsASetColumnColumn(column))
        cell.word_details[dgso_main] = Get(row)->GetCategory(column).s;
}

// Lets the base class prepare the cell, then fills in the value by data type. The row is passed by
// reference, so the range is checked after that call, on whatever value it then has.
TGrid_data_rec TKeyDevoDore::DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                             TGrid_alternatives grid_kind) {
    TGrid_data_rec cell = TKNEldestSister::DrawgridDataRec(column, row, grid_kind);
    if (!cell.DataOK || cell.IsEdgeData || row < 0 || row >= Count() || cell.TrueColumn <= 0)
        return cell;
    if (cell.data_type == ddt_number)
        NumberCell(cell, row);
    else
        TextCell(cell, row);
    return cell;
}

// Each call moves on by one row, even past the end or over an empty slot, where it returns a
// default datum. The caller therefore has to stop by its own count. The weight is LL rounded to an
// integer, so 24.5 gives 24, and source_num counts from 1.
TWordFreqAndSourceNum TKeyDevoDore::GetNextCloudDatum() {
    TWordFreqAndSourceNum datum;
    const std::int32_t i = cloudData.nextWordCloudNum;
    if (i >= 0 && i < Count() && Get(i)) {
        datum.source_num = i + 1;
        datum.w = Entry(i)->MainWordOnly();
        datum.f = RoundedToInt(Entry(i)->data.LL);
    }
    ++cloudData.nextWordCloudNum;
    return datum;
}

// Adds the joined forms with their affixes and packs each frequency into the object slot, the form
// TextCell unpacks.
void TKeyDevoDore::AddJoinedWordDataToStringlist(std::int32_t ARow, TStringList& aList) {
    TKNEldestSister::AddJoinedWordDataToStringlist(ARow, aList);
    for (const TWord_entry_String_rec& form : TKNListEdits(*this).JoinedWordData(ARow))
        aList.AddObject(form.word_details[dgso_prefix] + form.word_details[dgso_main] +
                            form.word_details[dgso_suffix],
                        reinterpret_cast<void*>(static_cast<std::intptr_t>(form.freq)));
}

// Appends to the base class's lines one line for each row with joined forms, such as "go ->
// went,gone". Rows without joined forms add nothing.
std::unique_ptr<TStringList> TKeyDevoDore::LemmaListFromThisList() {
    std::unique_ptr<TStringList> lines = TKNEldestSister::LemmaListFromThisList();
    TKNListEdits edits(*this);
    for (std::int32_t i = 0; i < Count(); ++i) {
        if (!Get(i)->HasJoined())
            continue;
        UnicodeString line = Get(i)->MainWordPlusPrefixAndSuffix() + u" -> ";
        const TWord_Entry_Rec_Array forms = edits.JoinedWordData(i);
        for (std::size_t k = 0; k < forms.size(); ++k) {
            if (k > 0)
                line += u",";
            line += ThreeAffixesOfPalavra(forms[k].word_details);
        }
        lines->Add(line);
    }
    return lines;
}

// ---------------------------------------------------------------------------
// Sorting

std::int32_t TKeyDevoDore::HeaderColumnToSortNeeded(TSortLevel index, std::int32_t ATrueCol) {
    // Set columns are recognised before the fixed numbers are tried, so they sort by category
    // wherever they stand.
    const bool set_column = IsASetColumnColumn(ATrueCol);
    if (index == main_sort) {
        if (set_column)
            return zuruvizo_category;
        switch (ATrueCol) {
        case 1:
            switch (AlphabeticalSubSort) {
            case sort_alphabetically:
                return zuruvizo_alphabetical;
            case sort_reverse_word:
                return zuruvizo_reverse_alphabetical;
            case sort_word_length:
                return zuruvizo_word_length;
            case sort_case_sensitively:
                return zuruvizo_case_sensitive;
            default:
                return TKNEldestSister::HeaderColumnToSortNeeded(index, ATrueCol);
            }
        // Columns showing the same quantity in two ways share a key: a frequency and its share of
        // a constant total fall in the same order, so columns 2 and 3 need one comparison.
        case 2:
        case 3:
            return zuruvizo_freq_current_text;
        case 4:
            return zuruvizo_nTexts;
        case 5:
        case 6:
            return zuruvizo_freq_reference_corpus;
        case 7:
            return zuruvizo_BIC_score;
        case 8:
        case 10:
            return zuruvizo_log_likelihood;
        case 9:
            return zuruvizo_log_ratio;
        case 11:
            return zuruvizo_lemmas;
        default:
            return zuruvizo_alphabetical;
        }
    }
    // Picks the key that breaks ties: column 2 falls back on log likelihood, column 8 on the
    // alphabet. A case-sensitive word sort also falls back on the alphabet, since CompareCaps only
    // separates capitalised words from the rest and leaves each group unordered.
    if (index == second_sort || index == third_sort) {
        const bool word_column = ATrueCol == 1 && AlphabeticalSubSort != sort_case_sensitively;
        if (set_column || word_column || (ATrueCol >= 2 && ATrueCol <= 6))
            return zuruvizo_log_likelihood;
        return zuruvizo_alphabetical;
    }
    return TKNEldestSister::HeaderColumnToSortNeeded(index, ATrueCol);
}

// Installs the comparison for one sort level. A negative Value means the kind already held in
// sort_ints. Every kind handled here has a key that SetBase must load in the same terms, so a new
// kind needs a case in both.
T3Boolean TKeyDevoDore::Set1Sort(TSortLevel index, std::int32_t Value) {
    TKNEldestSister::Set1Sort(index, Value);
    const std::int32_t kind = Value >= 0 ? Value : KNSortSettings.sort_ints[index];
    using C = TKNBaseListSortCompare;
    C compare;
    switch (kind) {
    case zuruvizo_alphabetical:
        compare = C::Of<&TKeyDevoDore::CompareWords>(this);
        KNSortSettings.knows_whether_alph_ascending = 1;
        if (index == main_sort)
            KNSortSettings.main_sort_is_alphabetical = 1;
        break;
    case zuruvizo_case_sensitive:
        compare = C::Of<&TKeyDevoDore::CompareCaps>(this);
        break;
    case zuruvizo_reverse_alphabetical:
        compare = C::Of<&TKeyDevoDore::CompareReversed>(this);
        break;
    case zuruvizo_word_length:
        compare = C::Of<&TKeyDevoDore::CompareWordsByLength>(this);
        break;
    case zuruvizo_freq_current_text:
        compare = C::Of<&TKeyDevoDore::CompareFreqInText>(this);
        break;
    case zuruvizo_freq_reference_corpus:
        compare = C::Of<&TKeyDevoDore::CompareFreqInReference>(this);
        break;
    case zuruvizo_log_likelihood:
        compare = C::Of<&TKeyDevoDore::CompareKeyness>(this);
        break;
    case zuruvizo_absolute_keyness:
        compare = C::Of<&TKeyDevoDore::CompareAbsoluteKeyness>(this);
        break;
    case zuruvizo_BIC_score:
        compare = C::Of<&TKeyDevoDore::CompareBIC>(this);
        break;
    case zuruvizo_log_ratio:
        compare = C::Of<&TKeyDevoDore::CompareLogRatio>(this);
        break;
    case zuruvizo_nTexts:
        compare = C::Of<&TKeyDevoDore::CompareNTexts>(this);
        break;
    case zuruvizo_category:
        compare = C::Of<&TKeyDevoDore::CompareCategories>(this);
        break;
    case zuruvizo_lemmas:
        compare = C::Of<&TKeyDevoDore::CompareLemmas>(this);
        break;
    case zuruvizo_rel_entropy:
        compare = C::Of<&TKeyDevoDore::CompareRelativeEntropies>(this);
        break;
    default: // the prefix and suffix kinds, and anything unknown, install none
        // Returns before the assignment below, so whatever comparison this level had is not
        // replaced from here.
        return t3b_unknown;
    }
    KNSortComparisons.mainsorts[index] = compare;
    return t3b_unknown;
}

// Loads the key of the row that others are compared with. The three text pointers are borrowed
// from the row, so its texts must not be replaced or freed while comparisons run. They are loaded
// for every kind, and the switch adds the number or string that the chosen kind needs.
void TKeyDevoDore::SetBase(TKNBaseListObject* P, TSortLevel SortStage) {
    auto* row = static_cast<TKeyWordEntry*>(P);
    const TKeyword_entry_rec& d = row->data;
    base_compare_pointer = d.w;
    base_compare_prefix_Pointer = d.prefix_or_tag;
    base_compare_suffix_Pointer = d.suffix;
    switch (KNSortSettings.sort_ints[SortStage]) {
    case zuruvizo_case_sensitive:
        base_compare_int = FirstLetterIsCaps(row->MainWordOnly()) ? 1 : 0;
        break;
    case zuruvizo_reverse_alphabetical:
        ComputeReversedBaseWord(TextOrEmpty(d.w, IsTextFormatUnicode()));
        break;
    case zuruvizo_word_length:
        base_compare_int = row->MainWordLength();
        break;
    case zuruvizo_freq_current_text:
        base_compare_int = d.f[little_text];
        break;
    case zuruvizo_freq_reference_corpus:
        base_compare_int = d.f[reference_corpus];
        break;
    case zuruvizo_log_likelihood:
        base_compare_float = d.LL;
        break;
    // Ignores direction, so -30 ranks with 30, whereas the plain log likelihood sort puts them at
    // opposite ends.
    case zuruvizo_absolute_keyness:
        base_compare_float = std::fabs(d.LL);
        break;
    case zuruvizo_BIC_score:
        // CompareBIC applies the same correction to the other row; both sides have to keep it, or
        // corrected scores would be compared with raw ones.
        base_compare_float = Maths_routines::FloatCorrectedIfBelowZero(d.negative_score != 0, d.BIC_Score);
        break;
    case zuruvizo_log_ratio:
        base_compare_float = d.LogRatio;
        break;
    case zuruvizo_nTexts:
        base_compare_int = d.n_texts;
        break;
    case zuruvizo_category: {
        const TStringTrueColumnAndColourRec category = row->GetCategory(true_current_sort_column);
        // The colour is part of the key, so rows with equal category text but different background
        // colours are kept apart.
        base_compare_string = category.s + IntToStr(category.background_colour);
        break;
    }
    case zuruvizo_lemmas:
        base_compare_int = row->JoinCount();
        break;
    case zuruvizo_rel_entropy: {
        const std::int32_t basis = Patroa ? Patroa->GetRelativeEntropyBasis() : 0;
        // A row without joined forms counts as 0, which also avoids asking for a join list it may
        // not have.
        base_compare_float =
            row->HasJoined() ? static_cast<float>(Maths_routines::RelativeEntropy(
                                   row->OwnJoinlist()->AsArrayOfIntegers(row->MainWordFrequency(), basis)))
                             : 0.0f;
        break;
    }
    default:
        break;
    }
}

// Adds this list's own default on top of the base settings: log likelihood, highest first. The
// base call comes first, or it could undo the choice made here.
void TKeyDevoDore::SetSortSettingsToDefault(bool clearing) {
    TKNEldestSister::SetSortSettingsToDefault(clearing);
    Set1Sort(main_sort, zuruvizo_log_likelihood);
    SetSortAscending(main_sort, false);
}

// Starts from the defaults, which leave the main sort descending, so the direction has to be
// turned after the alphabetical kind is set.
void TKeyDevoDore::EnsureAlphabeticalAscendingSort() {
    SetSortSettingsToDefault(false);
    Set1Sort(main_sort, zuruvizo_alphabetical);
    ToggleMainSortAscendsUntilAscending();
}

// Compares by word first and looks at the prefix, then the suffix, only while the result is still
// a tie and CanCompareAffix allows it. The order follows the holder's locale, or 0 without a
// holder. Missing texts go through TextOrEmpty on both sides, so null is not handed to the
// comparison.
std::int32_t TKeyDevoDore::CompareWords(void* Item) {
    const auto& d = static_cast<TKeyWordEntry*>(Item)->data;
    const bool wide = IsTextFormatUnicode();
    const std::uint32_t lcid = Patroa ? Patroa->LCID() : 0;
    const auto compare = Global_CompareLCIDFuncts[wide];
    std::int32_t r = compare(lcid, TextOrEmpty(d.w, wide), TextOrEmpty(base_compare_pointer, wide));
    if (r == 0 && CanCompareAffix(dgso_prefix))
        r = compare(lcid, TextOrEmpty(d.prefix_or_tag, wide), TextOrEmpty(base_compare_prefix_Pointer, wide));
    if (r == 0 && CanCompareAffix(dgso_suffix))
        r = compare(lcid, TextOrEmpty(d.suffix, wide), TextOrEmpty(base_compare_suffix_Pointer, wide));
    return Sign(r);
}

// The key is 1 for a word starting with a capital and 0 for another, the same values SetBase
// loads.
std::int32_t TKeyDevoDore::CompareCaps(void* Item) {
    return IntegerComparison(FirstLetterIsCaps(static_cast<TKeyWordEntry*>(Item)->MainWordOnly()) ? 1 : 0);
}

// Needs the reversed base word that SetBase prepares for this kind of sort.
std::int32_t TKeyDevoDore::CompareReversed(void* Item) {
    return Sign(
        CompareWordsReverse(TextOrEmpty(static_cast<TKeyWordEntry*>(Item)->data.w, IsTextFormatUnicode())));
}

std::int32_t TKeyDevoDore::CompareFreqInText(void* Item) {
    return IntegerComparison(static_cast<TKeyWordEntry*>(Item)->data.f[little_text]);
}

std::int32_t TKeyDevoDore::CompareFreqInReference(void* Item) {
    return IntegerComparison(static_cast<TKeyWordEntry*>(Item)->data.f[reference_corpus]);
}

std::int32_t TKeyDevoDore::CompareKeyness(void* Item) {
    return FloatComparison(static_cast<TKeyWordEntry*>(Item)->data.LL);
}

std::int32_t TKeyDevoDore::CompareAbsoluteKeyness(void* Item) {
    return FloatComparison(std::fabs(static_cast<TKeyWordEntry*>(Item)->data.LL));
}

std::int32_t TKeyDevoDore::CompareBIC(void* Item) {
    const auto& d = static_cast<TKeyWordEntry*>(Item)->data;
    return FloatComparison(Maths_routines::FloatCorrectedIfBelowZero(d.negative_score != 0, d.BIC_Score));
}

std::int32_t TKeyDevoDore::CompareLogRatio(void* Item) {
    return FloatComparison(static_cast<TKeyWordEntry*>(Item)->data.LogRatio);
}

std::int32_t TKeyDevoDore::CompareNTexts(void* Item) {
    return IntegerComparison(static_cast<TKeyWordEntry*>(Item)->data.n_texts);
}

// ---------------------------------------------------------------------------
// Lookups

std::int32_t TKeyDevoDore::ComparePosOfRow(TKNBaseListObject* row, bool at_start, bool at_end,
                                           bool is_number) {
    // The text is passed in the list's stored form, without conversion, so the word sought must be
    // in that form too.
    const void* word = TextOrEmpty(static_cast<TKeyWordEntry*>(row)->data.w, IsTextFormatUnicode());
    return DoAComparePosOfWord(word, at_start, at_end, is_number);
}

std::int32_t TKeyDevoDore::Find_PosWord(const void* w, TCaseSensitivity case_sensitivity, bool at_start,
                                        bool at_end, bool is_number, std::int32_t from_row) {
    // Binds this class's comparison again before each search, so the base search does not run with
    // one that was set in the meantime.
    FindWordPosFunct[IsTextFormatUnicode() ? 1 : 0] =
        TFindWordPosFunct::Of<&TKeyDevoDore::ComparePosOfRow>(this);
    return TKNEldestSister::Find_PosWord(w, case_sensitivity, at_start, at_end, is_number, from_row);
}

std::int32_t TKeyDevoDore::Find_Word(const void* w) {
    // The base search goes through CompareWordsFunct, so it is set to the alphabetical comparison
    // first, whichever comparison the current sort uses.
    CompareWordsFunct = TKNBaseListSortCompare::Of<&TKeyDevoDore::CompareWords>(this);
    return TKNEldestSister::Find_Word(w);
}

std::int32_t TKeyDevoDore::Find_Word(const void* w, const void* prefix, const void* suffix) {
    CompareWordsFunct = TKNBaseListSortCompare::Of<&TKeyDevoDore::CompareWords>(this);
    return TKNEldestSister::Find_Word(w, prefix, suffix);
}

// ---------------------------------------------------------------------------
// Settings lines

std::unique_ptr<TStringList> TKeyDevoDore::DetailsOfCurrentSettings() {
    // The base class's lines come first and this list's settings follow in a fixed order. The last
    // lines depend on whether all the entries obtained are still in the list.
    std::unique_ptr<TStringList> lines = TKNEldestSister::DetailsOfCurrentSettings();
    const TKN_zuruvizo_settings_type32& s = KWSettings;
    const UnicodeString procedure = KNProcedureEquals();
    const UnicodeString minimum_float = KNMinimumFloatIs();
    lines->Add(Format(KNSourceFilename(), {FixedText(s.source_text_filename)}));
    lines->Add(KNStudyDevodore() + u" = " + FixedText(s.source_devodores));
    lines->Add(KNReferenceCorpus() + u" = " + FixedText(s.ref_corpus_devodore_filename));
    lines->Add(Format(procedure, {RelationshipAsString(4)}));
    lines->Add(Format(procedure, {KNBIC_Score()}));
    lines->Add(Format(procedure, {RelationshipAsString(6)}));
    lines->Add(Format(minimum_float, {KNLogRatio(), static_cast<double>(s.log_ratio_threshold)}));
    lines->Add(Format(minimum_float, {KNBIC_Score(), static_cast<double>(s.BIC_score_threshold)}));
    lines->Add(Format(KNPValueIs(), {PValueStr(s.min_LL_P_value)}));
    // The minimum counts texts when keyness goes by text dispersion and word frequency otherwise,
    // so the same number is labelled differently.
    if (s.text_dispersion_keyness) {
        lines->Add(Format(procedure, {KNTextDispersion()}));
        lines->Add(Format(KNMinimumXIs(), {KNTexts(), static_cast<int>(s.min_token_or_texts_freq)}));
    } else {
        lines->Add(Format(KNMinimumXIs(), {KNFrequency(), static_cast<int>(s.min_token_or_texts_freq)}));
    }
    lines->Add(Format(KNMaxWantedIs(), {s.max_wanted}));
    lines->Add(Format(KNNegativeKWsExcludedIs(), {BooleanWord(s.exclude_negatives != 0)}));
    if (!s.multiple_source_texts) {
        // The share of words found in the reference corpus is marked when it is below half: 49
        // gets the mark and 50 does not. Lists made from several source texts leave the line out.
        UnicodeString line = Format(KNPercentWordsFoundInRefCorpus(), {s.percent_little_wds_found_in_rc});
        if (s.percent_little_wds_found_in_rc < 50)
            line += u"***!";
        lines->Add(line);
    }
    // Equal counts mean nothing was cut, so a single line with the total ends the report.
    if (n_actually_obtained == Count()) {
        lines->Add(Format(KNFunctionNFound(), {KNZuruvizo(), static_cast<double>(Count())}));
        return lines;
    }
    // Starts above the 32-bit range, so the first row's score normally replaces it; with no rows
    // it is reported as it stands.
    double lowest_BIC = kNoLowestBIC;
    for (std::int32_t i = 0; i < Count(); ++i)
        lowest_BIC = std::min(lowest_BIC, static_cast<double>(Entry(i)->data.BIC_Score));
    const UnicodeString kept = Format(u"%.0n", {static_cast<double>(Count())});
    lines->Add(Format(KNXReachedYourPresetLimitsY(), {KNEntries(), kept}));
    // With 500 entries obtained and 120 kept, 380 are reported as removed.
    const double removed = static_cast<double>(n_actually_obtained) - Count();
    lines->Add(Format(KNNmanyEntriesFound(), {static_cast<double>(n_actually_obtained)}) + u", " +
               Format(KNNmanyRemovedBelowBIC(), {removed, lowest_BIC}));
    return lines;
}

// ---------------------------------------------------------------------------
// The list stream

bool TKeyDevoDore::SaveToStream(TStream& stream) {
    try {
        // A single zero byte precedes the base class's data. ReadFromStream consumes it without
        // looking at its value, so both sides must keep it.
        const std::uint8_t reserved = 0;
        if (!stream.WriteWhole(reserved))
            return false;
        // Rows are written in the current form, so an older version number would make a reader
        // choose the wrong record size and skip the lemma lists. A higher number is kept.
        SetVersionNumber(std::max(GetVersionNumber(), kKeyDevoDoreVersion));
        return TKNEldestSister::SaveToStream(stream) && fKWStats->SaveToStream(stream);
    } catch (const std::exception&) {
        return false;
    }
}

// Works out from the rows what the stream does not tell directly. One nonzero score is enough to
// make the BIC or log ratio column applicable for the whole list.
void TKeyDevoDore::RecomputeAfterReading() {
    has_BIC_Scores = false;
    has_LOGR_scores = false;
    std::int32_t without_texts = 0;
    for (std::int32_t i = 0; i < Count(); ++i) {
        const TKeyword_entry_rec& d = Entry(i)->data;
        has_BIC_Scores = has_BIC_Scores || d.BIC_Score != 0;
        has_LOGR_scores = has_LOGR_scores || d.LogRatio != 0;
        if (d.n_texts == 0)
            ++without_texts;
    }
    // Text counts are taken as missing only when every row has zero; a single row with a count
    // prevents the mark, and an empty list does not get it.
    if (Count() > 0 && without_texts == Count())
        StoredListInfo().SetSomeDataFieldsMissing(true);
}

// Reads in the order SaveToStream writes: the zero byte, the base class's data with the rows, then
// the statistics list. Each step runs only if the one before succeeded, because after a failure
// the stream position means nothing.
bool TKeyDevoDore::ReadFromStream(TStream& stream) {
    bool result = false;
    try {
        std::uint8_t reserved = 0;
        result = stream.ReadWhole(reserved) && TKNEldestSister::ReadFromStream(stream);
        // The frame has set the format before the rows; setting it again
        // completes the list's Unicode state.
        if (result && TextFormat() == fc_UTF16)
            SetUnicode(true);
        result = result && fKWStats->ReadFromStream(stream);
        // A statistics list that comes back with statistics headings is turned into a filenames
        // list again, the form the constructor gave it.
        if (result && fKWStats->GridHeadings() && fKWStats->GridHeadings()->ListType() == lt_statistics_list)
            fKWStats->ConvertToFilenamesList();
    } catch (const std::exception&) {
        result = false;
    }
    // On failure the score flags are cleared, so columns 7 and 9 show not applicable. Rows read
    // before the failure are not removed here.
    if (!result) {
        has_BIC_Scores = false;
        has_LOGR_scores = false;
        return false;
    }
    RecomputeAfterReading();
    return true;
}

} // namespace kn
