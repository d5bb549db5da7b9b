/*
 * Gives a word list its text format, its lookups, its merge with another list and its reduction to
 * fewer rows. A lookup stores the sought word in shared base-compare fields, and the comparison
 * functions installed in the list read it from there as rows are visited, so one list can serve
 * one search at a time. Word pointers carry no type: the list's format decides whether they are
 * read as bytes or as UTF-16, and both sides of a comparison must agree. The string overloads
 * clear the stored pointers before they return, because these point into text that need not
 * outlive the call. Reversed comparison works the same way, with a base word that must be computed
 * before rows are compared.
 */
#include "genpack3/work_KN_base_sisters.h"

#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/JulianDateRoutines.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_string_functions_numbers.h"
#include "platform/rtl/character.h"
#include "platform/rtl/random.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/codepages.h"
#include "platform/win/collation.h"
#include "platform/win/locale.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace kn {

namespace {

// Sets the package's default-sort switch for one search and puts it back.
class TDefaultSortForSearch {
public:
    // Lives as a local in the Find_WordStr overloads, so the switch is put back on each way out of
    // the search. The switch is global to the package, which means other sorts running during the
    // search see the changed value too.
    explicit TDefaultSortForSearch(TCaseSensitivity case_sensitivity) : saved_(my_default_sort) {
        my_default_sort = case_sensitivity == cs_sensitive ? 0 : NORM_IGNORECASE;
    }
    ~TDefaultSortForSearch() { my_default_sort = saved_; }
    TDefaultSortForSearch(const TDefaultSortForSearch&) = delete;
    TDefaultSortForSearch& operator=(const TDefaultSortForSearch&) = delete;

private:
    std::uint32_t saved_;
};

} // namespace

TKNSister::TKNSister(TKNBaseHolder* APatrao, TGrid_alternatives AbaseGridKind, TKorvaneList AlistType,
                     std::int32_t ASignature)
    : TKNBaseDataClass(APatrao, AbaseGridKind, AlistType, ASignature) {
    // Takes the code page from the holder; the format itself is known only
    // once the list is filled or read.
    TKNSister::SetUnicode(false);
    // This must follow SetUnicode, which has just written fc_ANSI into the same field on its way
    // to the code page.
    fTextFormat = fc_Unknown;
}

TKNSister::~TKNSister() {
    FreeReversedWord();
}

// ---------------------------------------------------------------------------
// Text format

void TKNSister::SetTextFormat(TKNFileFormat value) {
    fTextFormat = value;
    // Without a holder there is no locale to derive a code page from, so the one already set
    // stays.
    if (Patroa)
        SetCodePage(LCIDToCodePage(Patroa->LCID()));
}

// Reads up to the first zero unit in either format, so the word must be terminated. A null pointer
// gives an empty string.
UnicodeString TKNSister::PointerToString(const void* p) const {
    if (!p)
        return {};
    if (IsTextFormatUnicode())
        return UnicodeString(static_cast<const char16_t*>(p));
    const char* bytes = static_cast<const char*>(p);
    return ConvertedToString(static_cast<std::int32_t>(CodePage()), bytes,
                             static_cast<std::int32_t>(std::strlen(bytes)));
}

bool TKNSister::FirstLetterIsCaps(const UnicodeString& word) const {
    return !word.empty() && IsUpper(word[0]);
}

void TKNSister::ConvertEntriesToUnicode() {
    // The rows' bytes are in the code page the list had while 8-bit.
    const std::uint32_t code_page = CodePage();
    // SetUnicode ends in SetTextFormat, which can replace the code page, so the page is read
    // before this call and handed to each row below.
    SetUnicode(true);
    // Rows are converted once. A second pass would read UTF-16 text as if it were bytes, so later
    // calls set the format again and stop here.
    if (EntriesConvertedToUnicode)
        return;
    for (std::int32_t i = 0; i < Count(); ++i) {
        Get(i)->ConvertEntryToUnicode(code_page);
        MyYieldProcess();
    }
    EntriesConvertedToUnicode = true;
}

// Builds the row through CreateEntry, so the concrete list decides its class; the base version
// makes none and the result is then -1.
std::int32_t TKNSister::AddABlankEntryWithMainWord(const UnicodeString& text) {
    TKNBaseListObject* row = CreateEntry();
    if (!row)
        return -1;
    // The record is zeroed before the row joins the list, so the fields not written below start
    // from a known state.
    row->ZeroTheDataRec();
    const std::int32_t index = Add(row);
    AdjustEntryCount();
    // The setters take the row's index, which exists only after Add, so the texts are written
    // last.
    row->SetAWordAsString(index, MainWordColumn(), text);
    row->SetAPrefixAsString(index, MainWordColumn(), UnicodeString());
    row->SetASuffixAsString(index, MainWordColumn(), UnicodeString());
    return index;
}

std::unique_ptr<TStringList> TKNSister::DetailsOfCurrentSettings() {
    auto lines = std::make_unique<TStringList>();
    lines->Add(Format(GeneralRuntime2Const::KNCurrentXSettings(), {ListTypeAsString(ListType())}));
    return lines;
}

UnicodeString TKNSister::ConvertedHeading(const UnicodeString& heading, TNumberDisplay display) {
    const auto percent = heading.find(u'%');
    const auto per = heading.find(u"per ");
    // A marker that is not found gives npos, the largest value, so min picks the earlier of those
    // present and yields npos when both are missing. In "Freq. per 1,000" the marker "per " is at
    // 6, so "Freq. " is kept and the number type's heading follows it.
    const auto at = std::min(percent, per);
    if (at == UnicodeString::npos)
        return TitleCasedString(heading);
    return TitleCasedString(heading.substr(0, at) + HeadingFromNumberType(display));
}

void TKNSister::FormatDataAsString(TGrid_data_rec& cell) const {
    UnicodeString text;
    switch (cell.data_type) {
    case ddt_number:
        // In the default rounding mode nearbyint takes halves to the even neighbour, so 2.5 shows
        // as 2 and 3.5 as 4.
        if (cell.n_and_disp.number_display == gdd_as_integer)
            text = IntToStr(static_cast<std::int64_t>(std::nearbyint(cell.n_and_disp.computed_value)));
        else
            text = FormattedWithDecimals(cell.n_and_disp, cell.GridHeading.decimals,
                                         Patroa && Patroa->ExportSettings.separate_thousands);
        break;
    case ddt_julian_date:
        // Date 0 counts as unknown and shows as question marks instead of being converted.
        text = cell.textual_date == 0 ? UnicodeString(u"??")
                                      : JulianDateRoutines::JulianToStringRemovingConst(
                                            cell.GridHeading.timeline_basis, false, cell.textual_date);
        break;
    default:
        return;
    }
    cell.word_details[dgso_main] = text;
    cell.show_word = true;
    // The type changes last, after the switch has used it. A second call on the same cell then
    // takes the default branch and leaves the text alone.
    cell.data_type = ddt_string;
}

std::int32_t TKNSister::ConcCharactersToExport(bool for_status_bar, std::int32_t characters_wanted,
                                               std::int32_t source_length) {
    // Zero wanted characters means the whole source, except for the status bar, where zero is
    // returned as it is. With a source of 500, a request for 0 gives 500 in an export and 0 in the
    // status bar.
    if (characters_wanted == 0 && !for_status_bar)
        return source_length;
    return characters_wanted;
}

// ---------------------------------------------------------------------------
// Lookups

std::int32_t TKNSister::Find_Word(const void* w) {
    // Both affixes are left out of the comparison, and the set stays that way after the call until
    // another search or SetAffixIgnores changes it. Empty words in the list's format still stand
    // in for the affixes, so that the comparison has valid pointers.
    AffixIgnores = TAffixIgnores{dgso_prefix, dgso_suffix};
    const char16_t empty_wide[1] = {0};
    const char empty_bytes[1] = {0};
    const void* empty = IsTextFormatUnicode() ? static_cast<const void*>(empty_wide) : empty_bytes;
    const std::int32_t r = Find_Word(w, empty, empty, Count());
    // The affix pointers refer to the local empty words above and must not survive this call. The
    // main pointer stays on the caller's word, for the caller to clear.
    base_compare_prefix_Pointer = nullptr;
    base_compare_suffix_Pointer = nullptr;
    return r;
}

std::int32_t TKNSister::Find_Word(const void* w, const void* prefix, const void* suffix) {
    // An empty set lets prefix and suffix take part again, undoing what a search by main word
    // alone leaves behind.
    AffixIgnores = TAffixIgnores{};
    return Find_Word(w, prefix, suffix, Count());
}

std::int32_t TKNSister::Find_Word(const void* w, const void* prefix, const void* suffix, std::int32_t upto) {
    base_compare_pointer = w;
    base_compare_prefix_Pointer = prefix;
    base_compare_suffix_Pointer = suffix;
    linguistic_match_found = false;
    // A limit beyond the list is cut to its length. The base pointers are already set by now, even
    // when nothing is left to search.
    upto = std::min(upto, Count());
    if (upto <= 0)
        return -1;
    // The binary search relies on the rows being in the order that CompareWordsFunct uses; under
    // another sort order the rows are scanned one by one further down.
    if (KNSortSettings.sort_is_alph_ascending) {
        std::int32_t lo = 0;
        std::int32_t hi = upto;
        std::int32_t mid = 0;
        std::int16_t r = 0;
        std::int32_t half = 0;
        // Each round probes mid and drops about half of the range; a negative result means the row
        // sorts before the sought word. With 5 rows and a word beyond the end, lo goes 0, 2, 3, 4
        // and the probes are 2, 3, 4 and 4, where half becomes 0 and the loop ends. The range
        // never shrinks below one row, so mid stays a valid index.
        do {
            mid = (lo + hi) / 2;
            r = static_cast<std::int16_t>(CompareWordsFunct(Get(mid)));
            half = (hi - lo) / 2;
            if (r < 0)
                lo += half;
            else
                hi -= half;
        } while (r != 0 && half >= 1);
        // The last probe is kept on a hit and on a miss alike, and NearestWordNumber hands it out.
        // The plain scan below does not update it.
        fnearest_word_num = mid;
        if (r == 0) {
            linguistic_match_found = true;
            // Among several equal rows this is whichever the probes met first, not necessarily the
            // topmost one.
            return mid;
        }
        return -1;
    }
    // Without a usable order each row is compared, and the first equal one wins.
    for (std::int32_t i = 0; i < upto; ++i)
        if (static_cast<std::int16_t>(CompareWordsFunct(Get(i))) == 0) {
            linguistic_match_found = true;
            return i;
        }
    return -1;
}

std::int32_t TKNSister::Find_WordStr(const UnicodeString& text, TCaseSensitivity case_sensitivity) {
    if (text.empty())
        return -1;
    // The text is also kept as UTF-16, whatever format the list has, next to the pointer that
    // Find_Word stores.
    base_compare_string = text;
    TDefaultSortForSearch sort_switch(case_sensitivity);
    std::int32_t r;
    if (IsTextFormatUnicode()) {
        r = Find_Word(text.c_str());
    } else {
        // The list's words are in its own code page.
        const std::string bytes = UnicodeToCodePage(CodePage(), text);
        // The converted bytes must stay alive for the whole search, because Find_Word stores the
        // pointer and does not copy the word.
        r = Find_Word(bytes.c_str());
    }
    base_compare_pointer = nullptr; // pointed at our copy
    return r;
}

std::int32_t TKNSister::Find_WordStr(const std::string& text, TCaseSensitivity case_sensitivity) {
    if (text.empty())
        return -1;
    // The incoming bytes are taken to be in the list's own code page. In an 8-bit list they are
    // searched for as they came, while a UTF-16 list gets the converted text.
    const UnicodeString wide = CodePageToUnicode(CodePage(), text);
    base_compare_string = wide;
    TDefaultSortForSearch sort_switch(case_sensitivity);
    const std::int32_t r = IsTextFormatUnicode() ? Find_Word(wide.c_str()) : Find_Word(text.c_str());
    base_compare_pointer = nullptr;
    return r;
}

std::int32_t TKNSister::Find_WordStr(const UnicodeString& prefix, const UnicodeString& text,
                                     const UnicodeString& suffix, TCaseSensitivity case_sensitivity) {
    if (text.empty())
        return -1;
    base_compare_string = text;
    base_compare_prefix_string = prefix;
    base_compare_suffix_string = suffix;
    TDefaultSortForSearch sort_switch(case_sensitivity);
    // Goes through the overload with three words, which clears the ignore set, so a row must agree
    // in its affixes as well as in its main word.
    const std::int32_t r = Find_Word(text.c_str(), prefix.c_str(), suffix.c_str());
    base_compare_pointer = base_compare_prefix_Pointer = base_compare_suffix_Pointer = nullptr;
    return r;
}

std::int32_t TKNSister::Find_WordStr(const std::string& prefix, const std::string& text,
                                     const std::string& suffix, TCaseSensitivity case_sensitivity) {
    if (text.empty())
        return -1;
    // These wide copies only fill the string fields; the search below runs on the bytes that were
    // passed in.
    base_compare_string = CodePageToUnicode(CodePage(), text);
    base_compare_prefix_string = CodePageToUnicode(CodePage(), prefix);
    base_compare_suffix_string = CodePageToUnicode(CodePage(), suffix);
    TDefaultSortForSearch sort_switch(case_sensitivity);
    const std::int32_t r = Find_Word(text.c_str(), prefix.c_str(), suffix.c_str());
    base_compare_pointer = base_compare_prefix_Pointer = base_compare_suffix_Pointer = nullptr;
    return r;
}

std::int32_t TKNSister::Find_WordStr(const TPalavraStr& word, TCaseSensitivity case_sensitivity) {
    return Find_WordStr(word[dgso_prefix], word[dgso_main], word[dgso_suffix], case_sensitivity);
}

std::int32_t TKNSister::Find_PosWord(const void* w, TCaseSensitivity case_sensitivity, bool at_start,
                                     bool at_end, bool is_number, std::int32_t from_row) {
    base_compare_pointer = w;
    comparing_case_sensitivity = case_sensitivity;
    // Slot 0 holds the comparison for 8-bit words and slot 1 the one for UTF-16. The list must
    // have installed the one for its format before this search runs.
    const auto& compare = FindWordPosFunct[IsTextFormatUnicode() ? 1 : 0];
    // Position matches have no sort order to exploit, so the scan is linear. A negative from_row
    // starts at the top, and passing the last hit plus one finds the next match.
    for (std::int32_t i = std::max(0, from_row); i < Count(); ++i) {
        MyYieldProcess();
        if (compare(Get(i), at_start, at_end, is_number) == 0)
            return i;
    }
    return -1;
}

std::int32_t TKNSister::Find_PosWordStr(const UnicodeString& text, TCaseSensitivity case_sensitivity,
                                        bool at_start, bool at_end, bool is_number, std::int32_t from_row) {
    comparing_case_sensitivity = case_sensitivity;
    if (text.empty())
        return -1;
    const std::uint32_t lcid = Patroa ? Patroa->LCID() : 0;
    std::int32_t r;
    if (IsTextFormatUnicode()) {
        // With case ignored the sought word is raised to upper case once here, while
        // DoAComparePosOfWord raises each row's word as it is visited.
        const UnicodeString word = case_sensitivity == cs_sensitive ? text : AnsiUpperCase(text);
        r = Find_PosWord(word.c_str(), case_sensitivity, at_start, at_end, is_number, from_row);
    } else {
        // Upper case is applied while the text is still UTF-16 and the result is then encoded,
        // since the 8-bit comparison works on bytes of the list's code page.
        const UnicodeString word = case_sensitivity == cs_sensitive ? text : LinguisticUpperCase(lcid, text);
        const std::string bytes = UnicodeToCodePage(CodePage(), word);
        r = Find_PosWord(bytes.c_str(), case_sensitivity, at_start, at_end, is_number, from_row);
    }
    base_compare_pointer = nullptr;
    return r;
}

std::int32_t TKNSister::Find_PosWordStr(const std::string& text, TCaseSensitivity case_sensitivity,
                                        bool at_start, bool at_end, bool is_number, std::int32_t from_row) {
    return Find_PosWordStr(CodePageToUnicode(CodePage(), text), case_sensitivity, at_start, at_end, is_number,
                           from_row);
}

// Compares one row's word with the base word that Find_PosWord stored. Under a case-blind search
// only the row's word is raised here, so the base must already be in upper case. A null word is
// passed on unchanged, because there is nothing to raise.
std::int32_t TKNSister::DoAComparePosOfWord(const void* word, bool at_start, bool at_end,
                                            bool is_number) const {
    const std::uint32_t lcid = Patroa ? Patroa->LCID() : 0;
    const bool upper = comparing_case_sensitivity != cs_sensitive;
    if (IsTextFormatUnicode()) {
        const auto* w = static_cast<const char16_t*>(word);
        const auto* base = static_cast<const char16_t*>(base_compare_pointer);
        if (!upper || !w)
            return ComparePosPchar(lcid, w, base, at_start, at_end, is_number);
        const UnicodeString up = LinguisticUpperCase(lcid, w);
        return ComparePosPchar(lcid, up.c_str(), base, at_start, at_end, is_number);
    }
    const auto* w = static_cast<const char*>(word);
    const auto* base = static_cast<const char*>(base_compare_pointer);
    if (!upper || !w)
        return ComparePosPAnsichar(lcid, w, base, at_start, at_end, is_number);
    // An 8-bit word makes a round trip through UTF-16, where the locale's case rules are applied,
    // and returns to the list's code page before the bytes are compared.
    const std::string up =
        UnicodeToCodePage(CodePage(), LinguisticUpperCase(lcid, CodePageToUnicode(CodePage(), w)));
    return ComparePosPAnsichar(lcid, up.c_str(), base, at_start, at_end, is_number);
}

// ---------------------------------------------------------------------------
// Reverse comparison

void TKNSister::FreeReversedWord() {
    if (!freverse_word)
        return;
    // Freed as it was made, even if the list changed format since.
    if (freverse_word_wide)
        DeletePChar(static_cast<char16_t*>(freverse_word));
    else
        DeletePAnsichar(static_cast<char*>(freverse_word));
    // Clearing the pointer makes a repeated call harmless; both the destructor and
    // ComputeReversedBaseWord come through here.
    freverse_word = nullptr;
}

// Reverses in place by code unit, not by character. CompareWordsReverse treats its copy in the
// same way, so both sides remain comparable.
void TKNSister::ReverseAWord(void* word) const {
    if (!word)
        return;
    if (IsTextFormatUnicode()) {
        auto* w = static_cast<char16_t*>(word);
        std::reverse(w, w + StrLenW(w));
    } else {
        auto* w = static_cast<char*>(word);
        std::reverse(w, w + std::strlen(w));
    }
}

void TKNSister::ComputeReversedBaseWord(const void* word) {
    FreeReversedWord();
    // The format is recorded along with the word, because FreeReversedWord needs it to choose the
    // matching release call.
    freverse_word_wide = IsTextFormatUnicode();
    if (freverse_word_wide)
        freverse_word = MyNewPChar(static_cast<const char16_t*>(word));
    else
        freverse_word = MyNewPAnsichar(static_cast<const char*>(word));
    ReverseAWord(freverse_word);
}

// Reverses a copy of the row's word and compares it with the stored reversed base, so endings
// weigh first: "walking" and "talking" become "gniklaw" and "gniklat" and differ only in the last
// letter. ComputeReversedBaseWord must have run while the list was in its present format. A null
// word counts as empty.
std::int32_t TKNSister::CompareWordsReverse(const void* word) {
    const std::uint32_t lcid = Patroa ? Patroa->LCID() : 0;
    if (IsTextFormatUnicode()) {
        std::u16string copy(word ? static_cast<const char16_t*>(word) : u"");
        std::reverse(copy.begin(), copy.end());
        return CompareLCIDPchar(lcid, copy.c_str(), static_cast<const char16_t*>(freverse_word));
    }
    std::string copy(word ? static_cast<const char*>(word) : "");
    std::reverse(copy.begin(), copy.end());
    return CompareLCIDPAnsichar(lcid, copy.c_str(), static_cast<const char*>(freverse_word));
}

// ---------------------------------------------------------------------------
// Merging and reduction

bool TKNSister::DonePreMergeChecks(TKNSister& another) {
    SetCapacity(Count() + another.Count());
    // The two lists must share one format before rows move, since a row's bytes are read by the
    // format of the list that holds it. The 8-bit list is the one converted, so a mixed pair ends
    // as UTF-16.
    if (IsTextFormatUnicode() != another.IsTextFormatUnicode()) {
        if (another.IsTextFormatUnicode())
            ConvertEntriesToUnicode();
        else
            another.ConvertEntriesToUnicode();
    }
    switch (ListType()) {
    // These list types are merged in whatever order they have, without the sort below.
    case lt_KW_database_list:
    case lt_zudedevance_list:
    case lt_filename_list:
    case lt_statistics_list:
        return true;
    default:
        break;
    }
    // Each list's comparison is bound to the list itself, so "the same main
    // comparison" is the same main sort column.
    const bool already_alike =
        KNSortSettings.knows_whether_alph_ascending &&
        KNSortSettings.sort_ints[main_sort] == another.KNSortSettings.sort_ints[main_sort] &&
        GetSortAscending(main_sort) == another.GetSortAscending(main_sort);
    if (!already_alike) {
        DoAlphabeticalAscendingSort();
        another.DoAlphabeticalAscendingSort();
    }
    return true;
}

bool TKNSister::MergeWith(TKNSister& another) {
    const bool result = DonePreMergeChecks(another);
    for (std::int32_t i = 0; i < another.Count(); ++i) {
        TKNBaseListObject* row = another.Get(i);
        // The row gets its new parent before it is added, and its old slot is then emptied so that
        // it does not belong to two lists. Emptying leaves the other list's count unchanged, so
        // the index stays valid until Pack closes the gaps.
        row->SetParentAs(this);
        Add(row);
        another.Put(i, nullptr);
        MyYieldProcess();
    }
    another.Pack();
    return result;
}

void TKNSister::ReduceTo(bool at_random, std::int32_t target) {
    // A target of zero or less does not empty the list; it leaves the list untouched, as does a
    // target that is not below the present count.
    if (target <= 0 || target >= Count())
        return;
    SetListBusy(do_editing);
    ListModified.Include(mod_deleting);
    // Rows are freed once all are out, so that heads of joins among the rows
    // that stay can keep the rows joined under them.
    std::vector<TKNBaseListObject*> taken;
    const auto take_out = [this, &taken](std::int32_t i) {
        taken.push_back(Get(i));
        Put(i, nullptr);
    };
    // Counted separately because Count() still includes the emptied slots until Pack runs.
    std::int32_t remaining = Count();
    if (!at_random) {
        for (std::int32_t i = Count() - 1; i >= target; --i) {
            MyYieldProcess();
            take_out(i);
        }
    } else {
        Randomize();
        // Rows not yet deleted nor refused since the last deletion; the
        // search stops when every remaining row was refused.
        std::vector<std::int32_t> candidates(static_cast<std::size_t>(Count()));
        for (std::int32_t i = 0; i < Count(); ++i)
            candidates[static_cast<std::size_t>(i)] = i;
        std::vector<std::int32_t> refused;
        while (remaining > target && !candidates.empty()) {
            MyYieldProcess();
            const auto k = static_cast<std::size_t>(Random(static_cast<std::int32_t>(candidates.size())));
            const std::int32_t i = candidates[k];
            // The drawn entry is overwritten by the last one and the end is dropped, which removes
            // it without shifting the rest. Order does not matter among the candidates.
            candidates[k] = candidates.back();
            candidates.pop_back();
            if (!CanDeleteRandomly(i)) {
                refused.push_back(i);
                continue;
            }
            take_out(i);
            --remaining;
            // A deletion can change which rows may go, so refused rows get another chance after
            // each one. If every remaining row is refused in turn, the candidates run out and the
            // list stays longer than the target.
            candidates.insert(candidates.end(), refused.begin(), refused.end());
            refused.clear();
        }
    }
    // Emptied slots are closed up in one stable pass.
    Pack();
    FreeRowsTakenOut(std::move(taken));
    // A sort does nothing while the list is busy, so the busy state ends
    // before the list is sorted again.
    SetListBusy(no_action);
    // The range is taken after Pack, so it covers just the rows that stayed.
    DoASort(-1, 0, Count() - 1);
}

} // namespace kn
