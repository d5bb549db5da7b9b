/*
 * Saves and loads the rows of a word list as a binary stream, applies lemma, stop and match lists
 * to those rows, and writes grid cells as plain text, XML, RTF or workbook cells. CheckLemmas,
 * CheckStops and the file-based part of CheckMatches first sort, then pass a thunk to a traverser,
 * which calls back a Handle method for an entry; that method looks up a row and edits it through
 * TKNListEdits. Row numbers link these steps, so sorting stays outside the walks. Workbook formats
 * must be defined before cells are written, and plot and timeline cells return to sheet 1 when
 * done.
 */
#include "core/shell/work_derived.h"

#include "core/input/TagHandlingGeneral.h"
#include "core/input/html_utils.h"
#include "core/shell/kvane_minimal_progress.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/colour_utils.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_string_functions_numbers.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/grid_utilities.h"
#include "genpack3/work_KN_base_edits.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/character.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/codepages.h"
#include "platform/win/locale.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "suite/rtf_writer.h"
#include "suite/sheetbridge.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace kn {

// Source and computed value start out equal. The workbook export writes computed_value, so a
// caller that rescales a number changes that one and can keep source_value as it was.
TNumberDisplayAndSinglesRec NumericalValue(float value, TNumberDisplay display) {
    TNumberDisplayAndSinglesRec r;
    r.number_display = display;
    r.source_value = value;
    r.computed_value = value;
    return r;
}

// The stored byte is range-checked before the cast, so a value outside gdd_per_cent to
// gdd_per_million becomes per cent instead of an enumerator that the display code has no case for.
TNumberDisplay WordsPerMillionDisplay() {
    const std::uint8_t display = GetDisplayWordsPerMillion();
    return display >= gdd_per_cent && display <= gdd_per_million ? static_cast<TNumberDisplay>(display)
                                                                 : gdd_per_cent;
}

// Replaces a null pointer by an empty string of the right width: a reader of char16_t needs a
// two-byte terminator, which the one-byte array could not give it. Both arrays are static, so the
// pointer stays valid after the return and must not be freed.
const void* TextOrEmpty(const void* p, bool wide) {
    static const char16_t empty_wide[1] = {0};
    static const char empty_bytes[1] = {0};
    if (p)
        return p;
    return wide ? static_cast<const void*>(empty_wide) : static_cast<const void*>(empty_bytes);
}

namespace {

// Serves both as the step between progress reports and, in ReadFromStream, as the smallest number
// of rows for which loading shows a percentage.
constexpr std::int32_t kProgressEvery = 1024;
constexpr std::int32_t kStopListKind = 2;

// Only states beyond panic_stop_at_EOF count as a request to stop; in that state itself, and those
// below it, loading goes on to the last row.
bool StopRequested() {
    return global_panic_state > panic_stop_at_EOF;
}

// The lemmatiser calls plain functions with a context: the list.
void LemmaThunk(void* context, const TLemmaEntryRec* t, std::uint8_t case_sensitivity, bool in_unicode,
                bool consider_affixes, std::int32_t this_, std::int32_t out_of) {
    // The context must be the very pointer type cast back to here. The callers pass this from a
    // TKNBaseLemmaMatchCapableList method, so the round trip through void* is valid; passing a
    // pointer of a derived or sibling type directly would not be under multiple inheritance.
    static_cast<TKNBaseLemmaMatchCapableList*>(context)->HandleLemma(
        *t, static_cast<TCaseSensitivity>(case_sensitivity), in_unicode, consider_affixes, this_, out_of);
}

void StopThunk(void* context, const TMatchEntryRec* t, std::uint8_t case_sensitivity, bool in_unicode,
               bool consider_affixes, std::int32_t this_, std::int32_t out_of) {
    static_cast<TKNBaseLemmaMatchCapableList*>(context)->HandleStop(
        *t, static_cast<TCaseSensitivity>(case_sensitivity), in_unicode, consider_affixes, this_, out_of);
}

void MatchThunk(void* context, const TMatchEntryRec* t, std::uint8_t case_sensitivity, bool in_unicode,
                bool consider_affixes, std::int32_t this_, std::int32_t out_of) {
    static_cast<TKNBaseLemmaMatchCapableList*>(context)->HandleMatch(
        *t, static_cast<TCaseSensitivity>(case_sensitivity), in_unicode, consider_affixes, this_, out_of);
}

// Whether the text holds one of the search words.
bool TextHoldsASearchWord(TWLSearchAndDo& engine, TSearchWordItems& sw, const UnicodeString& text) {
    // The added space gives the last word a separator after it, as the earlier words have. The
    // named copy also keeps the characters behind c_str() alive until the last search word has
    // been tried.
    const UnicodeString buffer = text + u" ";
    engine.SetABuffer(buffer.c_str(), fc_UTF16);
    // The buffer is set once for the text and the search word anew for each item, so callers can
    // reuse one engine over many rows. The first hit ends the loop; an empty set of search words
    // gives false.
    for (std::int32_t w = 0; w < sw.Count(); ++w) {
        const TSearch_word_format_rec word = sw.GetSWR(w);
        engine.SetSearchWord(word.search_text, word.flags);
        if (engine.QuickSearchFoundIgnoringTags())
            return true;
    }
    return false;
}

} // namespace

TKNBaseLemmaMatchCapableList::TKNBaseLemmaMatchCapableList(TKNBaseHolder* APatrao,
                                                           TGrid_alternatives AbaseGridKind,
                                                           TKorvaneList AlistType, std::int32_t ASignature)
    : TKNSister(APatrao, AbaseGridKind, AlistType, ASignature) {}

// Answers true whether or not a progress window exists, so a caller can't use the result to learn
// that something was shown.
bool TKNBaseLemmaMatchCapableList::ReportProgressPercent(std::int32_t percent) {
    if (TProgressClass* progress = Global_ProgressClass())
        progress->ThisPercent(percent);
    return true;
}

void TKNBaseLemmaMatchCapableList::ReportProgressShortMessage(const UnicodeString& text) {
    TKNSister::ReportProgressShortMessage(text);
    if (TProgressClass* progress = Global_ProgressClass())
        progress->ProgressShortMessage(text);
}

void TKNBaseLemmaMatchCapableList::DoASort(std::int32_t ATrueCol, std::int32_t start, std::int32_t finish) {
    ReportProgressPercent(0);
    // A negative column means "sort again as before": the remembered column stays, and further
    // down the heading's sort mark isn't touched either.
    if (ATrueCol >= 0)
        true_current_sort_column = ATrueCol;
    // The flag may be set only when the sort covers the whole list. With 500 rows, 0 to 499
    // qualifies but 0 to 498 does not, since the last row could then be out of order. The main
    // sort must also be alphabetical and its first order ascending.
    KNSortSettings.sort_is_alph_ascending = KNSortSettings.main_sort_is_alphabetical && start <= 0 &&
                                            finish >= Count() - 1 && KNSortSettings.ascending_orders[0];
    SortThem(start, finish);
    // Copied after SortThem, so the remembered settings describe the order the rows are now in,
    // including the flag set above.
    LastKNSortSettings = KNSortSettings;
    if (ATrueCol >= 0 && GridHeadings())
        GridHeadings()->SetMainSortColumn(ATrueCol, GetSortAscending(main_sort));
    DoAnyFreqSorting();
}

// ---------------------------------------------------------------------------
// The list frame

bool TKNBaseLemmaMatchCapableList::SaveOneRow(TStream& stream, TKNBaseListObject& row) {
    // The order on the stream is the row, a private-data byte with that data, a joined byte, then
    // the joined count and joined rows. ReadOneRow reads exactly this sequence, so a change here
    // needs the same change there or every later row is read from the wrong place.
    if (!row.SaveToStream(stream))
        return false;
    const std::uint8_t has_private = row.PrivateObjExists() ? 1 : 0;
    if (!stream.WriteWhole(has_private))
        return false;
    if (has_private && !row.SavePrivateToStream(*this, stream, StoredListInfo()))
        return false;
    // The count is written only after a has_joined byte of 1, so a row without joined rows costs
    // one byte here and not five.
    const std::int32_t joined = row.JoinCount();
    const std::uint8_t has_joined = joined > 0 ? 1 : 0;
    if (!stream.WriteWhole(has_joined))
        return false;
    if (!has_joined)
        return true;
    if (!stream.WriteWhole(joined))
        return false;
    const TJoinlist& list = *row.OwnJoinlist();
    // Joined rows are written by their own SaveToStream alone, without the private and joined
    // bytes a top-level row gets; ReadOneRow relies on that when it reads them back.
    for (std::int32_t j = 0; j < joined; ++j)
        if (!static_cast<TKNBaseListObject*>(list.Items(j))->SaveToStream(stream))
            return false;
    return true;
}

bool TKNBaseLemmaMatchCapableList::SaveToStream(TStream& stream) {
    try {
        bool result = TKNSister::SaveToStream(stream);
        // Set before the settings are written, so that a later load finds the flag and leaves the
        // rows in their saved order instead of sorting them alphabetically.
        KNSortSettings.knows_whether_alph_ascending = 1;
        // The call stands left of the && so that it runs even when the base block failed; the
        // earlier failure still makes the result false. The two bytes below follow the same
        // pattern.
        result = SaveSortSettingsToStream(stream) && result;
        const std::uint8_t unicode = TextFormat() == fc_UTF16 ? 1 : 0;
        const std::uint8_t spare = 0;
        result = stream.WriteWhole(unicode) && stream.WriteWhole(spare) && result;
        std::int32_t written = 0;
        for (std::int32_t i = 0; i < Count() && result; ++i) {
            MyYieldProcess();
            TKNBaseListObject* row = Get(i);
            // Rows whose private object refuses saving are passed over without counting in
            // written, which is what makes the correction of the stored entry count after the loop
            // necessary.
            if (row->PrivateObjExists() && row->PrivateObj()->NotForSaving())
                continue;
            // The product is taken in 64 bits, since i * 100 would overflow 32 bits from about
            // 21.5 million rows on. Count() can't be zero inside the loop.
            if (i % kProgressEvery == 0)
                ReportProgressPercent(static_cast<std::int32_t>(std::int64_t{i} * 100 / Count()));
            result = SaveOneRow(stream, *row);
            if (result)
                ++written;
        }
        // The base block said every row; rows kept out of the file must not
        // be read back. The not-for-saving count stays as stored, so that
        // entries minus it is always the number of rows written.
        TStoredListInfoHolder& info = StoredListInfo();
        // For example, with 100 entries stored, 3 of them noted as not for saving, and 95 rows
        // written, 97 differs from 95; the count becomes 98, and a reader's 98 - 3 gives the 95
        // rows really there.
        if (result && info.GetEntries() - info.GetNotForSAvingEntries() != written) {
            info.SetEntries(written + info.GetNotForSAvingEntries());
            result = info.ResaveEntries(stream);
        }
        ReportProgressPercent(0);
        // A failed save keeps the modification marks, so the list still counts as having unsaved
        // changes.
        if (result)
            ListModified = TListModificationsSet{};
        return result;
    } catch (const std::exception&) {
        // Stream and row errors thrown as standard exceptions end as a plain false, the same
        // answer as a short write.
        return false;
    }
}

// Moves a visible progress display from the tool to the controller when the list about to be
// loaded has at least the threshold number of entries for its type. It reads the stored entry
// count, so the base block must have been read first. Without the callback giving the main form's
// centre there is nowhere to place it, and nothing happens.
void TKNBaseLemmaMatchCapableList::MoveProgressToControllerIfLong() {
    TProgressClass* progress = Global_ProgressClass();
    if (!progress || progress->Hidden || progress->AtShellOrTool != t_Tool || !OnGetCentreOfMainForm)
        return;
    if (StoredListInfo().GetEntries() <
        progress_show_in_Shell_thresholds[static_cast<std::size_t>(ListType())])
        return;
    progress->AtShellOrTool = t_controller;
    progress->ClearAllAndShow(OnGetCentreOfMainForm(), t_controller);
}

TKNBaseListObject* TKNBaseLemmaMatchCapableList::ReadOneRow(TStream& stream) {
    // The unique_ptr holds the row until it is complete, so each early return frees a half-read
    // row. The caller receives ownership through release(), or nullptr on any failure.
    std::unique_ptr<TKNBaseListObject> row(CreateEntry());
    if (!row || !row->ReadFromStream(stream))
        return nullptr;
    std::uint8_t has_private = 0;
    if (!stream.ReadWhole(has_private))
        return nullptr;
    if (has_private) {
        // The private object must exist before its data can be read into it; a freshly created
        // entry need not have one.
        row->EnsurePrivateObjExists();
        if (!row->ReadPrivateFromStream(*this, stream, StoredListInfo()))
            return nullptr;
    }
    std::uint8_t has_joined = 0;
    if (!stream.ReadWhole(has_joined))
        return nullptr;
    if (!has_joined)
        return row.release();
    // Joined rows are kept by the private object, so it is needed here even when the private-data
    // byte was 0.
    row->EnsurePrivateObjExists();
    std::int32_t joined = 0;
    if (!stream.ReadWhole(joined) || joined < 0)
        return nullptr;
    // Rows are read one by one, so a false count ends at the stream's end
    // without any allocation sized by it.
    for (std::int32_t j = 0; j < joined; ++j) {
        // An under-row is read as a bare record, matching what SaveOneRow writes for it, and is
        // freed by its own pointer if the stream ends inside it.
        std::unique_ptr<TKNBaseListObject> under(CreateEntry());
        if (!under || !under->ReadFromStream(stream))
            return nullptr;
        row->AddPrivateJoinInstance(under.release()); // the row's private object owns it now
    }
    return row.release();
}

bool TKNBaseLemmaMatchCapableList::ReadFromStream(TStream& stream) {
    bool result = false;
    try {
        result = TKNSister::ReadFromStream(stream) && ReadSortSettingsFromStream(stream);
        if (result) {
            // Settings carrying version 0 are replaced by the defaults before anything further
            // uses them.
            if (KNSortSettings.Version_Num == 0)
                SetSortSettingsToDefault(false);
            std::uint8_t unicode = 0;
            // The spare byte has no use after reading, but it has to be consumed, or the first row
            // would start one byte too early.
            std::uint8_t spare = 0;
            result = stream.ReadWhole(unicode) && stream.ReadWhole(spare);
            if (result)
                SetUnicode(unicode != 0);
        }
        if (result) {
            MoveProgressToControllerIfLong();
            const TStoredListInfoHolder& info = StoredListInfo();
            // Both counts come from the file: their difference is taken in 64
            // bits, and a negative count of either, or more unsaved rows than
            // rows, makes the block false.
            const std::int64_t entries = info.GetEntries();
            const std::int64_t unsaved = info.GetNotForSAvingEntries();
            if (entries < 0 || unsaved < 0 || unsaved > entries)
                result = false;
            const std::int64_t rows = result ? entries - unsaved : 0;
            TProgressClass* progress = Global_ProgressClass();
            // Short lists load without percentages: rows must reach 1024 and a progress window
            // must be showing. This also ensures that the division by rows below is never by zero.
            const bool show = rows >= kProgressEvery && progress && !progress->Hidden;
            for (std::int64_t i = 0; i < rows && result; ++i) {
                // A stop request makes the load fail, yet rows added before it stay in the list; a
                // caller seeing false can't assume that the list is empty.
                if (StopRequested()) {
                    result = false;
                    break;
                }
                if (show && i % kProgressEvery == 0)
                    ReportProgressPercent(static_cast<std::int32_t>(i * 100 / rows));
                MyYieldProcess();
                // A row read only in part is freed, not added.
                TKNBaseListObject* row = ReadOneRow(stream);
                if (!row)
                    result = false;
                else
                    Add(row);
            }
            // Sorting is needed only when the stored settings can't say whether the rows are in
            // ascending alphabetical order. Database and statistics lists are left in file order,
            // and a stopped load skips the sort.
            if (!StopRequested() && !KNSortSettings.knows_whether_alph_ascending &&
                ListType() != lt_KW_database_list && ListType() != lt_statistics_list)
                DoAlphabeticalAscendingSort();
        }
    } catch (const std::exception&) {
        result = false;
    }
    // The marks are cleared after a failed load too, so whatever rows did arrive don't count as
    // the user's changes.
    ListModified = TListModificationsSet{};
    return result;
}

// ---------------------------------------------------------------------------
// Lemma, stop and match lists

UnicodeString TKNBaseLemmaMatchCapableList::ListWordToString(const void* word, bool in_unicode) const {
    // A null word gives an empty string. Otherwise in_unicode decides how the memory is read: as
    // UTF-16 units, or as bytes in this list's code page, so a wrong flag would misread the
    // pointer.
    if (!word)
        return {};
    if (in_unicode)
        return UnicodeString(static_cast<const char16_t*>(word));
    return CodePageToUnicode(CodePage(), static_cast<const char*>(word));
}

std::int32_t TKNBaseLemmaMatchCapableList::FindListWord(const void* word, bool in_unicode,
                                                        bool consider_affixes,
                                                        TCaseSensitivity case_sensitivity) {
    // Looking up by text lets one list serve word lists of either encoding. With affixes in play
    // the text is first split into a Palavra, so the comparison uses its parts; a negative result
    // means there is no such row.
    const UnicodeString text = ListWordToString(word, in_unicode);
    if (consider_affixes)
        return Find_WordStr(PalavraFromString(text), case_sensitivity);
    return Find_WordStr(text, case_sensitivity);
}

void TKNBaseLemmaMatchCapableList::ShowWalkProgress(std::int32_t this_, std::int32_t out_of) {
    // A traverser that can't tell its total may pass 0, which would otherwise divide by zero; then
    // no percentage is shown.
    if (out_of > 0)
        ReportProgressPercent(static_cast<std::int32_t>(std::int64_t{this_} * 100 / out_of));
}

void TKNBaseLemmaMatchCapableList::HandleLemma(const TLemmaEntryRec& t, TCaseSensitivity case_sensitivity,
                                               bool in_unicode, bool consider_affixes, std::int32_t this_,
                                               std::int32_t out_of) {
    ShowWalkProgress(this_, out_of);
    // The variant is looked up first: if the list doesn't hold it there is nothing to join, and
    // the headword is neither sought nor remembered for adding.
    const std::int32_t variant = FindListWord(t.variantp, in_unicode, consider_affixes, case_sensitivity);
    if (variant < 0)
        return;
    // The headword is passed as UTF-16 whatever in_unicode says, since that flag describes only
    // the variant; the code below also reads headwordp as UTF-16.
    const std::int32_t headword = FindListWord(t.headwordp, true, consider_affixes, case_sensitivity);
    if (headword >= 0) {
        TKNListEdits(*this).Join(headword, variant, false);
        return;
    }
    const UnicodeString head(t.headwordp ? t.headwordp : u"");
    // Headwords keep the order they were first met in; the index finds a
    // pending one without a walk over all of them.
    const auto [at, added] = TempLemmaAddIndex.try_emplace(head, TempLemmaAddList.size());
    if (added)
        TempLemmaAddList.emplace_back(head, std::vector<std::int32_t>{});
    TempLemmaAddList[at->second].second.push_back(variant);
}

void TKNBaseLemmaMatchCapableList::CheckLemmas(bool) {
    ReportProgressPercent(0);
    TempLemmaAddList.clear();
    TempLemmaAddIndex.clear();
    // The sort has to come before the walk: HandleLemma stores row numbers of variants, and a sort
    // between storing and joining would make them point at other words.
    DoAlphabeticalAscendingSort();
    lemma_entries_added = 0;
    TraverseLemmasDoing(static_cast<std::int32_t>(current_tool_var), &LemmaThunk, this);
    // New rows are appended, so the variants' row numbers stay valid.
    TKNListEdits edits(*this);
    for (const auto& [headword, variants] : TempLemmaAddList) {
        // Headwords absent from the list are added only now, after the walk, so the traverser's
        // callbacks work on an unchanging set of rows. If a headword can't be added, its variants
        // simply stay unjoined.
        const std::int32_t row = AddABlankEntryWithMainWord(headword);
        if (row < 0)
            continue;
        for (std::int32_t variant : variants)
            edits.Join(row, variant, false);
    }
    TempLemmaAddList.clear();
    TempLemmaAddIndex.clear();
    // Appended headwords stand at the end of the list, so the order must be restored, but only
    // when the count of added entries has risen since it was reset above.
    if (lemma_entries_added > 0) {
        ReportProgressPercent(0);
        DoAlphabeticalAscendingSort();
    }
}

void TKNBaseLemmaMatchCapableList::HandleStop(const TMatchEntryRec& t, TCaseSensitivity case_sensitivity,
                                              bool in_unicode, bool consider_affixes, std::int32_t this_,
                                              std::int32_t out_of) {
    ShowWalkProgress(this_, out_of);
    const std::int32_t row = FindListWord(t.searchp, in_unicode, consider_affixes, case_sensitivity);
    if (row < 0)
        return;
    // The totals are taken while the row is still intact: its word lengths and frequency are read
    // before it is marked as deleted. The type count rises by one for a row, the token count by
    // the frequency of its word.
    ++stoplist_types;
    AdjustStopListWordLengths(row);
    stoplist_tokens += Get(row)->MainWordFrequency();
    TKNListEdits(*this).DeleteOne(row, true);
}

void TKNBaseLemmaMatchCapableList::CheckStops() {
    ReportProgressPercent(0);
    DoAlphabeticalAscendingSort();
    // The three totals are set to zero for each run, as HandleStop only adds to them; without this
    // a second run would count the first one again.
    stoplist_types = 0;
    stoplist_tokens = 0;
    stoplist_wordlengths = TStatsWordLengths{};
    TraverseStopsDoing(static_cast<std::int32_t>(current_tool_var), &StopThunk, this);
    // Removal waits until the walk is over. HandleStop only marks rows, so row numbers stay the
    // same while entries are still being looked up.
    TKNListEdits(*this).Zap(true);
}

void TKNBaseLemmaMatchCapableList::HandleMatchedRow(std::int32_t row) {
    // FindListWord answers with a negative number for a word the list lacks, and HandleMatch
    // passes that on unchecked, so this test is where such entries drop out.
    if (row < 0 || row >= Count())
        return;
    items_matched.AddOne(row);
    // Counts successful matches and not distinct rows: a row found by both a plain entry and a
    // wildcard entry adds two.
    ++fmatch_words_found;
    TKNListEdits edits(*this);
    switch (fmatch_settings.action) {
    case match_now:
        edits.SetMatched(row, true);
        break;
    case delete_matches:
        edits.DeleteOne(row, true);
        break;
    // CheckMatches has marked every row as deleted by now, so passing false takes the mark off the
    // matching ones and leaves the rest deleted.
    case delete_non_matches:
        edits.DeleteOne(row, false);
        break;
    case remove_match_marking:
        edits.SetMatched(row, false);
        break;
    default:
        break;
    }
}

void TKNBaseLemmaMatchCapableList::HandleMatch(const TMatchEntryRec& t, TCaseSensitivity case_sensitivity,
                                               bool in_unicode, bool consider_affixes, std::int32_t this_,
                                               std::int32_t out_of) {
    ShowWalkProgress(this_, out_of);
    UnicodeString item = ListWordToString(t.searchp, in_unicode);
    if (item.empty())
        return;
    // The first and last characters choose the kind of search. "cat" is a plain lookup; "*ing"
    // leaves the start open and "un*" the end; an entry beginning with "#" is searched as a number
    // and keeps that character in its text.
    const bool is_number = item.front() == u'#';
    const bool any_start = item.front() == u'*';
    const bool any_end = item.back() == u'*';
    if (!is_number && !any_start && !any_end) {
        HandleMatchedRow(FindListWord(t.searchp, in_unicode, consider_affixes, case_sensitivity));
        return;
    }
    if (any_start)
        item.erase(0, 1);
    // A lone "*" is both the first and the last character, so the erase above has already emptied
    // the text; pop_back on an empty string would be undefined.
    if (any_end && !item.empty())
        item.pop_back();
    std::int32_t from = 0;
    for (;;) {
        // A pattern may fit many rows, so the search is repeated from the row after the last hit
        // until none is left. For "*ing" the text is "ing" with the start flag false and the end
        // flag true.
        const std::int32_t row = Find_PosWordStr(item, cs_sensitive, !any_start, !any_end, is_number, from);
        if (row < 0)
            break;
        HandleMatchedRow(row);
        // Going one past the hit is what ends the loop. It also depends on HandleMatchedRow
        // leaving rows in place: if it removed one, the next row would move into its number and be
        // missed.
        from = row + 1;
        MyYieldProcess();
    }
}

void TKNBaseLemmaMatchCapableList::ApplyMatchTemplate(const TIgnore_tag& aIgnoreTag) {
    const std::uint32_t lcid = Patroa ? Patroa->LCID() : 0;
    TSearchWordItems sw(aIgnoreTag, lcid, false);
    const auto& units = fmatch_settings.template_;
    // The template is an array that may be filled to its last unit without a terminator; the
    // search then stops at the end of the array instead of reading past it.
    const auto end = std::find(std::begin(units), std::end(units), u'\0');
    sw.AddedSearchWords(UnicodeString(std::begin(units), end));
    // Rows already marked deleted must still be found, so that deleting the
    // non-matches can restore them.
    std::unique_ptr<T1LongintList> rows = ItemsWhichMatch(sw, lcid, MainWordColumn(), id_include_deleted);
    TKNListEdits edits(*this);
    // No case is needed for removing match marks, since CheckMatches has dealt with that action
    // and returned before it would get here.
    switch (fmatch_settings.action) {
    case match_now:
        edits.MatchARange(*rows, true, true);
        break;
    case delete_matches:
        edits.DeleteARange(*rows, true, true);
        break;
    case delete_non_matches:
        edits.DeleteARange(*rows, true, false);
        break;
    default:
        break;
    }
}

// Returns the numbers of matching rows in ascending order; the caller owns the list, which is
// empty and not null when nothing matches. The numbers hold only until the next sort or removal of
// rows. One engine, set up for the language, serves all rows.
std::unique_ptr<T1LongintList>
TKNBaseLemmaMatchCapableList::ItemsWhichMatch(TSearchWordItems& sw, std::uint32_t fLCID, std::int32_t Column,
                                              TIncludeDeleted including_deleted) {
    auto rows = std::make_unique<T1LongintList>();
    TWLSearchAndDo engine(fLCID);
    for (std::int32_t i = 0; i < Count(); ++i) {
        MyYieldProcess();
        if (i % kProgressEvery == 0)
            ReportProgressPercent(static_cast<std::int32_t>(std::int64_t{i} * 100 / Count()));
        TKNBaseListObject* row = Get(i);
        if (including_deleted == id_exclude_deleted && row->IsDeleted())
            continue;
        if (TextHoldsASearchWord(engine, sw, row->GetAWordAsString(i, Column)))
            rows->AddOne(i);
    }
    return rows;
}

// Finds rows like ItemsWhichMatch, but first demands that the breakdown column equal the given
// text exactly, case included. That cheap comparison spares the word search for most
// non-candidates. Deleted rows are not filtered out here.
std::unique_ptr<T1LongintList>
TKNBaseLemmaMatchCapableList::ItemsWhichMatchBreakdown(TSearchWordItems& sw, std::uint32_t fLCID,
                                                       std::int32_t MainColumn, std::int32_t BreakdownColumn,
                                                       const UnicodeString& BreakdownMustMatch) {
    auto rows = std::make_unique<T1LongintList>();
    TWLSearchAndDo engine(fLCID);
    for (std::int32_t i = 0; i < Count(); ++i) {
        MyYieldProcess();
        TKNBaseListObject* row = Get(i);
        if (row->GetAWordAsString(i, BreakdownColumn) != BreakdownMustMatch)
            continue;
        if (TextHoldsASearchWord(engine, sw, row->GetAWordAsString(i, MainColumn)))
            rows->AddOne(i);
    }
    return rows;
}

std::int32_t TKNBaseLemmaMatchCapableList::CheckMatches(std::int32_t ATag,
                                                        const TMatchListSettingsRec& matchsettings,
                                                        const TIgnore_tag& aIgnoreTag) {
    // The settings are copied because the action is replaced further down by the one belonging to
    // the menu tag; the caller's record stays as it was.
    fmatch_settings = matchsettings;
    ReportProgressPercent(0);
    DoAlphabeticalAscendingSort();
    fmatch_words_found = 0;
    fmatch_settings.action = TagToMatchAction(ATag);
    TKNListEdits edits(*this);
    // Deleting the non-matches works backwards: all rows are marked first, then matches are
    // unmarked. Of five rows with matches at 1 and 3, rows 0, 2 and 4 stay marked. Marking doesn't
    // shorten the list, so the index loop reaches each row.
    if (fmatch_settings.action == delete_non_matches) {
        // Everything goes unless a match below restores it.
        for (std::int32_t i = 0; i < Count(); ++i) {
            edits.DeleteOne(i, true);
            MyYieldProcess();
        }
    } else if (fmatch_settings.action == remove_match_marking) {
        // Removing marks needs no match list at all, so neither the file nor the template is
        // consulted, and the answer is 0.
        edits.UnmatchAll();
        return 0;
    }
    if (fmatch_settings.matchbasis == file_based) {
        // HandleMatchedRow fills this list during the walk, and the undo entry is made from it
        // afterwards, so rows left from an earlier run have to go first. The template path doesn't
        // use it.
        items_matched.Clear();
        TraverseMatchesDoing(static_cast<std::int32_t>(current_tool_var), &MatchThunk, this);
        edits.AddItemsToUndoList(a_matching, items_matched);
    } else {
        ApplyMatchTemplate(aIgnoreTag);
    }
    return fmatch_words_found;
}

// ---------------------------------------------------------------------------
// Zudedevance lines of grid cells

std::int32_t TKNBaseLemmaMatchCapableList::ConcCharactersToExport(bool DataIsForStatusbar,
                                                                  std::int32_t source_len) {
    // Supplies this list's own text-only width to the base calculation, so that the callers need
    // to know only the length of their text.
    return TKNSister::ConcCharactersToExport(DataIsForStatusbar, GetConcCharactersForTextOnly(), source_len);
}

std::int32_t TKNBaseLemmaMatchCapableList::ConcHitPosition(const TGrid_data_rec& dr) {
    // The tagged runs are preferred, because their centre span gives the place of the hit itself
    // in the string; the stored midpoint serves when there are no runs or none is a centre. The
    // runs are freed on leaving the if.
    if (const std::unique_ptr<TSortAndTagMergedList> runs = SortAndTagList()) {
        const int centre = runs->IndexOfNonTagCentreSpan();
        if (centre >= 0)
            return runs->GetADataRec(centre).string_position;
    }
    return dr.zudedevance_midpoint;
}

TThreeSectionsOFConcLine TKNBaseLemmaMatchCapableList::ConcLinein3Sections(const TGrid_data_rec& dr) {
    TThreeSectionsOFConcLine sections = LineInThreeSections(dr.tindral_full_length_text, ConcHitPosition(dr));
    UnicodeString& left = sections.left_context;
    UnicodeString& right = sections.right_context;
    // Without a sentence start beyond the first character, both contexts are cut to the export
    // width. Each side asks as if the line were twice its own length and takes half the answer: a
    // left context of 100 asks for 200, and an answer of 80 keeps 40.
    if (dr.sentence_start_pos < 2) {
        const auto keep_left = static_cast<std::size_t>(
            std::max(0, ConcCharactersToExport(false, 2 * static_cast<std::int32_t>(left.size())) / 2));
        const auto keep_right = static_cast<std::size_t>(
            std::max(0, ConcCharactersToExport(false, 2 * static_cast<std::int32_t>(right.size())) / 2));
        // The left context loses characters from its front and the right one from its end, so what
        // remains is the text nearest the hit. Both limits were held at zero or above, since a
        // negative number would turn into a huge size.
        if (left.size() > keep_left)
            left.erase(0, left.size() - keep_left);
        if (right.size() > keep_right)
            right.resize(keep_right);
        return sections;
    }
    // The start position counts from 1, so 11 drops the ten characters before it. The minimum
    // keeps the erase within the text when the sentence starts inside the hit or later.
    left.erase(0, std::min(left.size(), static_cast<std::size_t>(dr.sentence_start_pos - 1)));
    // Only the outer ends are trimmed. A space next to the hit must stay, as the exports put the
    // three sections together again without adding any.
    while (!left.empty() && left.front() == u' ')
        left.erase(0, 1);
    while (!right.empty() && right.back() == u' ')
        right.pop_back();
    return sections;
}

// Puts the hit in the centre slot and single words in the slots around it. In "the big cat sat on"
// with the hit "cat", the left slot gets "big" and the right one "sat"; "the" and "on" touch the
// ends of the line and might be fragments, so their slots stay empty.
TAllConcSpanSectionsOFConcLine
TKNBaseLemmaMatchCapableList::ConcLineinAllSections(const TGrid_data_rec& dr, TZudedevance_span leftmost,
                                                    TZudedevance_span rightmost) {
    TAllConcSpanSectionsOFConcLine result;
    const UnicodeString& line = dr.tindral_full_length_text;
    const TThreeSectionsOFConcLine three = LineInThreeSections(line, ConcHitPosition(dr));
    result.spans[span_Centre] = three.coloured_hit;
    const auto white = [&](std::size_t i) { return IsWhiteSpace(line[i]); };

    // Positions are 0-based here: i is the next character to look at.
    std::int64_t i = static_cast<std::int64_t>(three.left_context.size()) - 1;
    for (int slot = span_Centre - 1; slot >= leftmost; --slot) {
        // White space is skipped first, then the word itself. In the example, i goes from 7 to 6
        // at the "g" of "big", then to the space at 3, and the word is the three characters from
        // 4.
        while (i >= 0 && white(static_cast<std::size_t>(i)))
            --i;
        const std::int64_t end = i;
        while (i >= 0 && !white(static_cast<std::size_t>(i)))
            --i;
        if (i < 0)
            break; // no white space before it: the word may be cut off
        result.spans[static_cast<std::size_t>(slot)] =
            line.substr(static_cast<std::size_t>(i + 1), static_cast<std::size_t>(end - i));
    }
    const auto length = static_cast<std::int64_t>(line.size());
    std::int64_t j = static_cast<std::int64_t>(three.left_context.size() + three.coloured_hit.size());
    // The second bound keeps the slot inside the array of spans even if the caller asks for a
    // rightmost position beyond the last word slot.
    for (int slot = span_Centre + 1; slot <= rightmost && slot <= span_R51; ++slot) {
        while (j < length && white(static_cast<std::size_t>(j)))
            ++j;
        const std::int64_t begin = j;
        while (j < length && !white(static_cast<std::size_t>(j)))
            ++j;
        if (j >= length)
            break; // no white space after it
        result.spans[static_cast<std::size_t>(slot)] =
            line.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(j - begin));
    }
    return result;
}

// ---------------------------------------------------------------------------
// Exports

namespace {

using sheetbridge::kMaxSheetColumns;
// Positions start in column 3, so the last of 16382 lands in column 16384, the last one an Excel
// sheet has.
constexpr std::int32_t kMaxPlotPositions = 16382;
constexpr std::int32_t kMaxTimelinePeriods = 16383;
constexpr std::int32_t kPlotDetailsColumn = 6;
constexpr std::int32_t kSplitColumnWidth = 12;
constexpr std::int32_t kPeriodColumnWidth = 50;
constexpr std::int32_t kFirstPositionColumn = 3;
constexpr std::int32_t kPositionsHeaderColumns = 8;

bool IsConcColumn(const TGrid_data_rec& cell) {
    // The column is recognised by its heading's alignment and not by its number, so it is still
    // found when columns are moved or the list is of another type.
    return cell.GridHeading.alignment == conc_aligned;
}

// The colour styles the exports paint with: the user's colour style for
// words, the visual style's grid header for headings.
TColor BaseTextColour() {
    return GetWordHandling4Colour(GetCurrentTMSStyle(), wh_normal_text, tct_text);
}
TColor SearchWordColour() {
    return GetWordHandling4Colour(GetCurrentTMSStyle(), wh_searchword, tct_text);
}
TColor HeadingTextColour() {
    return GetABaseTMSScrollTextColour(Global_TMSStyle);
}
TColor HeadingBackgroundColour() {
    return GetABaseTMSScrollDarkBackgroundColour(Global_TMSStyle);
}

// XML 1.0 allows no control character but TAB, LF and CR, nor U+FFFE,
// U+FFFF or a surrogate outside a pair, not even as a reference: they are
// left out, so that any parser reads the file. A whole pair stays.
UnicodeString WithoutXMLForbiddenCharacters(const UnicodeString& text) {
    UnicodeString out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A valid pair such as D83D DE00 is copied as a unit, and the extra step of i keeps its
        // second half from being looked at alone. An unpaired half fails here and in the ranges
        // below, so it is dropped.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            out += c;
            out += text[++i];
        } else if ((c >= 0x20 && c < 0xD800) || (c > 0xDFFF && c < 0xFFFE) || c == u'\t' || c == u'\n' ||
                   c == u'\r') {
            out += c;
        }
    }
    return out;
}

// Digits are not accepted, so those in a heading become underscores. The gaps at 215, 247 and 894
// are the multiplication sign, the division sign and the Greek question mark, which XML names
// exclude.
bool XMLNameCharacterStays(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || (c >= 192 && c <= 214) ||
           (c >= 216 && c <= 246) || (c >= 248 && c <= 767) || (c >= 880 && c <= 893) ||
           (c >= 895 && c <= 8191);
}

UnicodeString ColouredSegmentsAsHTML(const TGrid_data_rec& data) {
    TWordHandling4ColourRecsArray colours{};
    GetAllWordHandling4ColourRecsOfStyle(GetCurrentTMSStyle(), colours);
    const TWordSegments_Colours_rec segments = DataStringSegments(data, colours);
    UnicodeString html;
    // Chunks and text colours run in parallel by index. Empty chunks are passed over, so a cell
    // without text gives an empty string, by which DoExportaCellToExcel knows to leave the cell
    // blank.
    for (std::size_t i = 0; i < segments.chunks.size(); ++i)
        if (!segments.chunks[i].empty())
            html += Format(u"<font color = \"#%s\">%s</font>",
                           {HexRGB(segments.text_colours[i]), MarkupSafe(segments.chunks[i])});
    return html;
}

UnicodeString PlotDetailsText() {
    return Format(u"Plot Details: %s", {UnicodeString(u"following worksheets")});
}

} // namespace

// The markup reader of the workbook takes "&lt;", "&gt;" and "&amp;" for
// the characters, so each is written that way to keep the text as it is.
UnicodeString MarkupSafe(const UnicodeString& text) {
    // One pass over the source characters means that the ampersands written here are not escaped
    // again, as they would be by successive replacements over the whole text.
    UnicodeString out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        if (c == u'<')
            out += u"&lt;";
        else if (c == u'>')
            out += u"&gt;";
        else if (c == u'&')
            out += u"&amp;";
        else
            out += c;
    }
    return out;
}

// "#rrggbb" digits of a colour number (red in its lowest byte).
UnicodeString HexRGB(TColor colour) {
    // The bytes are turned round to put red first: a colour number of 0xFF0000 has its blue byte
    // full, becomes 0x0000FF, and is written with leading zeros as "0000FF".
    const auto rgb =
        static_cast<std::uint32_t>((RedOf(colour) << 16) | (GreenOf(colour) << 8) | BlueOf(colour));
    return UIntToHex(rgb, 6);
}

// With the "all" flag set the array isn't consulted, so it may be empty or stale then. Otherwise a
// negative lookup result means that the row isn't among those wanted.
bool ExportRowWanted(const TKNExportSettings& settings, std::int32_t r) {
    return settings.export_all_rows || ExportValueFromExportArray(settings.Export_Rows_wanted, r) >= 0;
}

bool ExportColumnWanted(const TKNExportSettings& settings, std::int32_t c) {
    return settings.export_all_columns || ExportValueFromExportArray(settings.Export_Cols_wanted, c) >= 0;
}

UnicodeString XMLNameOf(const UnicodeString& text, std::int32_t n) {
    UnicodeString name;
    // "Freq. %" with n = 3 becomes "Freq__percent3": the full stop and the space each turn into an
    // underscore and the number goes last, which tells apart columns whose headings give the same
    // name.
    for (const char16_t c : text) {
        if (c == u'#')
            name += u"num";
        else if (c == u'%')
            name += u"percent";
        else
            name += XMLNameCharacterStays(c) ? c : u'_';
    }
    if (n > 0)
        name += IntToStr(n);
    // An XML name can't be empty or start with a digit. As digits in the text were replaced, a
    // leading one comes only from n after an empty text: n = 5 gives "_5", and with n = 0 the name
    // is just "_".
    if (name.empty() || (name.front() >= u'0' && name.front() <= u'9'))
        name.insert(0, 1, u'_');
    return name;
}

void ExportNumberToExcelCell(std::int32_t row, std::int32_t column, const TNumberDisplayAndSinglesRec& value,
                             const std::vector<std::int32_t>& formats, std::int32_t column_index) {
    // An index outside the table means the cell is written without a format, so this also works
    // before any column formats were defined.
    const bool has_format = column_index >= 0 && static_cast<std::size_t>(column_index) < formats.size();
    const std::int32_t format = has_format ? formats[static_cast<std::size_t>(column_index)] : 0;
    if (value.number_display == gdd_as_integer) {
        // nearbyint follows the current rounding mode, by default to the nearest even number on a
        // tie: 2.5 is written as 2 and 3.5 as 4.
        const auto whole = static_cast<std::int64_t>(std::nearbyint(value.computed_value));
        if (has_format)
            sheetbridge::SetACellIntWithFormat(row, column, whole, format);
        else
            sheetbridge::SetACellInt(row, column, whole);
        return;
    }
    if (has_format)
        sheetbridge::SetACellDoubleWithFormat(row, column, value.computed_value, format);
    else
        sheetbridge::SetACellDouble(row, column, value.computed_value);
}

// Ensures a second sheet so that sheet 1 keeps the list itself, then names the last sheet:
// "positions" when there are two, "positions(3)" when there are three. The loop stops at once when
// no workbook is open. The new sheet is left active, and its number is returned for coming back to
// it.
std::int32_t AddNamedSheet(const UnicodeString& name) {
    while (sheetbridge::ExcelFileAssigned() && sheetbridge::ExcelSheetCount() < 2)
        sheetbridge::AddASheet();
    const std::int32_t count = sheetbridge::ExcelSheetCount();
    sheetbridge::SetAnActiveSheet(count);
    sheetbridge::SetAnActiveSheetname(count >= 3 ? name + Format(u"(%d)", {count}) : name);
    return count;
}

TKNExportSettings& TKNBaseLemmaMatchCapableList::ExportSettings() {
    // Returned by reference on purpose: the plot and timeline exports set their "done first" flags
    // in it. With a Patroa the record is shared through it; without one the list uses its own.
    return Patroa ? Patroa->ExportSettings : fOwnExportSettings;
}

bool TKNBaseLemmaMatchCapableList::IsExportedSplit() {
    return ListType() == lt_zudedevance_list && ExportSettings().export_conc_columns_separated;
}

UnicodeString TKNBaseLemmaMatchCapableList::ExportedConcLineToTXT(const TGrid_data_rec& dr) {
    const TThreeSectionsOFConcLine sections = ConcLinein3Sections(dr);
    return sections.left_context + sections.coloured_hit + sections.right_context;
}

namespace {

// The text of a cell once formatted, as the grid shows it: a cell with no
// text (an empty Set or Tag) stays empty rather than reading "n/a".
UnicodeString ShownText(const TGrid_data_rec& data) {
    return ThreeAffixesOfPalavra(CopiedWordDetails(data));
}

} // namespace

// The heading row of the zudedevance-line column holds its heading, not a
// line, so only data rows are split into contexts and hit.
UnicodeString TKNBaseLemmaMatchCapableList::DoExportaCellToTXT(TGrid_data_rec data, std::int32_t ADataRow,
                                                               std::int32_t) {
    // The record arrives by value because FormatDataAsString writes into it; the caller's data
    // stays unformatted.
    if (Grid_utilities::BelowHeadingMinimum(data))
        return {};
    FormatDataAsString(data);
    if (ADataRow > 0 && IsConcColumn(data))
        return ExportedConcLineToTXT(data);
    return ShownText(data);
}

UnicodeString TKNBaseLemmaMatchCapableList::DoExportaCellToXML(TGrid_data_rec data, std::int32_t,
                                                               std::int32_t ATrueColumn) {
    // Tested before the formatting, which changes the record the test looks at. An empty cell
    // still gets its element, so each exported row has the same elements.
    const bool empty = Grid_utilities::BelowHeadingMinimum(data);
    FormatDataAsString(data);
    const UnicodeString name = XMLNameOf(data.GridHeading.heading, ATrueColumn);
    // Forbidden characters go first and escaping comes last, on text that is already final. For
    // the heading "Word" and column 1 the element is named Word1, and the quotation marks around
    // the text are part of its content.
    const UnicodeString text =
        empty ? UnicodeString() : EscapeHTMLText(WithoutXMLForbiddenCharacters(ShownText(data)));
    return Angle_Bracketed(name) + u"\"" + text + u"\"" + Angle_Bracketed(u"/" + name);
}

// The colour is switched to that of search words for the hit only and then back, since a set
// colour holds for the text added after it. The line ends with its own tab like any other cell.
void TKNBaseLemmaMatchCapableList::ExportConcLineToRTF(const TGrid_data_rec& dr, TRtfWriter& RTFEdit) {
    const TThreeSectionsOFConcLine sections = ConcLinein3Sections(dr);
    RTFEdit.SetColour(BaseTextColour());
    RTFEdit.AddText(sections.left_context);
    RTFEdit.SetColour(SearchWordColour());
    RTFEdit.AddText(sections.coloured_hit);
    RTFEdit.SetColour(BaseTextColour());
    RTFEdit.AddText(sections.right_context);
    RTFEdit.AddTab();
}

void TKNBaseLemmaMatchCapableList::DoExportaCellToRTF(TGrid_data_rec data, std::int32_t ADataRow,
                                                      std::int32_t, TRtfWriter& RTFEdit) {
    const bool empty = Grid_utilities::BelowHeadingMinimum(data);
    FormatDataAsString(data);
    const bool data_row = ADataRow > 0;
    RTFEdit.SetFontSize(data_row ? 10 : 12);
    RTFEdit.SetColour(data_row ? BaseTextColour() : HeadingTextColour());
    if (data_row && IsConcColumn(data)) {
        ExportConcLineToRTF(data, RTFEdit);
        // Leaving here matters: ExportConcLineToRTF has already added the tab, and a second one
        // would shift the remaining cells of the row by a column.
        return;
    }
    RTFEdit.AddText(empty ? UnicodeString() : ShownText(data));
    // The tab is added for an empty cell as well, so later cells stay under their headings.
    RTFEdit.AddTab();
}

TColRowAndSheet TKNBaseLemmaMatchCapableList::ExcelFileCell(std::int32_t ARow, TColRowAndSheet previous) {
    previous.RowNum = ARow + 1;
    previous.Colnum = 0;
    previous = Excel_utils::ComputedExcelColAndsheet(previous);
    // A sheet has a last row; the rows after it go on from the top of
    // further sheets rather than being lost.
    if (previous.RowNum > sheetbridge::kMaxSheetRows) {
        // RowNum counts from 1, hence the subtraction before dividing. If a sheet held 1000 rows,
        // row 1000 would stay, row 1001 would become row 1 one sheet on, and row 2000 would be row
        // 1000 of that same sheet.
        previous.Sheetnum += (previous.RowNum - 1) / sheetbridge::kMaxSheetRows;
        previous.RowNum = (previous.RowNum - 1) % sheetbridge::kMaxSheetRows + 1;
    }
    return previous;
}

void TKNBaseLemmaMatchCapableList::DoExportAHeadingCell(const TColRowAndSheet& ThisCellRec,
                                                        const UnicodeString& aHeading) {
    sheetbridge::SetACellStringWithFormat(ThisCellRec.RowNum, ThisCellRec.Colnum, aHeading,
                                          excel_header_format);
}

// Has to run before any cell is written: headings and the extra sheets use excel_header_format,
// and number cells take their format from excel_column_formats, filled by the last call here.
void TKNBaseLemmaMatchCapableList::DefineExcelFormats() {
    excel_standard_2DecPLaces_format = DefineDefaultExcelNumberFormat();
    excel_header_format_str = u"excelheader";
    // The first argument (a width) has no effect in the workbook writer.
    excel_header_int_format =
        sheetbridge::DefinedFormatNum0Based(0, u"#,##0", sheetbridge::kAlignCentre, false, 0, -1, clNone,
                                            HeadingBackgroundColour(), HeadingTextColour(), 1);
    // The "@" format makes Excel keep a heading as text, so one that looks like a number or a date
    // isn't converted.
    excel_header_format =
        sheetbridge::DefinedFormatNum0Based(0, u"@", sheetbridge::kAlignCentre, false, 0, -1, clNone,
                                            HeadingBackgroundColour(), HeadingTextColour(), 1);
    GetExtraColsAndDefineXLColWidthsAndColFormats();
}

void TKNBaseLemmaMatchCapableList::DefineOneColumn(std::int32_t sheet_column, const TGrid_head32& heading,
                                                   std::int32_t width) {
    // sheet_column counts from 1 and is used directly as the index, without a check here; the
    // caller must have sized the table for it.
    excel_column_formats[static_cast<std::size_t>(sheet_column)] = DefineExcelNumberFormat(heading);
    sheetbridge::SetAColumnWidthInChars(sheet_column, width);
}

std::int32_t TKNBaseLemmaMatchCapableList::GetExtraColsAndDefineXLColWidthsAndColFormats() {
    const TKNExportSettings& settings = ExportSettings();
    // The line column itself takes one position, so the extra ones are the distance between the
    // ends: from five words left to five right is 10 extra columns, 11 in all. A reversed range
    // gives 0.
    const std::int32_t extra =
        IsExportedSplit() ? std::max(0, static_cast<std::int32_t>(settings.rightmost) - settings.leftmost)
                          : 0;
    const std::int32_t headings = GridHeadings() ? std::min(GridHeadings()->Count(), kMaxSheetColumns) : 0;
    // One entry more than there are columns, because sheet columns count from 1 and entry 0 is
    // left unused. Columns that aren't exported keep the format 0.
    excel_column_formats.assign(static_cast<std::size_t>(headings + extra + 1), 0);
    // Sheet columns follow the export: one per heading, wanted or not, and
    // the extra word positions right after the zudedevance-line column.
    std::int32_t sheet_column = 0;
    for (std::int32_t i = 0; i < headings; ++i) {
        // Advanced before the test for wanted columns, so a skipped heading still takes up its
        // place and later formats stay on the right column.
        ++sheet_column;
        if (!ExportColumnWanted(settings, i))
            continue;
        const TGrid_head32 heading = OneGridHeading(i, BaseGridKindOf());
        const bool line_column = heading.alignment == conc_aligned;
        std::int32_t width = 0;
        // Hidden or empty columns are narrowed to one character and not dropped, which keeps the
        // column numbers unchanged.
        if (!heading.heading_visible || IsEmptyDataColumn(i))
            width = 1;
        else if (extra > 0)
            width = kSplitColumnWidth;
        else if (line_column && GetConcCharactersForTextOnly() > 0)
            width = GetConcCharactersForTextOnly() * 11 / 10;
        else // the grid width over 96 dots per inch, so a wider grid column stays wider
            width = Excel_utils::AColumnWidthInChars(heading.pixel_width96, 96);
        DefineOneColumn(sheet_column, heading, width);
        if (!line_column || !heading.heading_visible)
            continue;
        // With 10 extra positions and the line in sheet column 2, columns 3 to 12 are defined here
        // and the next heading lands in 13. The size test keeps the index within the table.
        for (std::int32_t k = 0;
             k < extra && sheet_column + 1 < static_cast<std::int32_t>(excel_column_formats.size()); ++k)
            DefineOneColumn(++sheet_column, heading, kSplitColumnWidth);
    }
    return extra;
}

void TKNBaseLemmaMatchCapableList::ExportPlotCell(const TColRowAndSheet& ThisCellRec,
                                                  const TGrid_data_rec& data, std::int32_t ADataRow) {
    TKNExportSettings& settings = ExportSettings();
    if (!settings.done_first_plot_data) {
        // The note goes into the list's own row and so must be written before AddNamedSheet, which
        // makes the new sheet the active one.
        sheetbridge::SetACellString(ThisCellRec.RowNum, kPlotDetailsColumn, PlotDetailsText());
        fPlotSheet = AddNamedSheet(u"positions");
        // The header stands three rows above the first plot's data: with one data row before it
        // and two header rows, for example, a first ADataRow of 1 gives header row 4 and data row
        // 7.
        const std::int32_t header_row = ADataRow + ExcelHeaderRows + 1;
        sheetbridge::SetACellStringWithFormat(header_row, 1, u"N", excel_header_format);
        sheetbridge::SetACellStringWithFormat(header_row, 2, u"Filename", excel_header_format);
        // The heading "positions" spans columns 3 to 10; the numbers of a row may run on well
        // beyond that.
        sheetbridge::MergeCells(header_row, kFirstPositionColumn, header_row,
                                kFirstPositionColumn + kPositionsHeaderColumns - 1);
        sheetbridge::SetACellStringWithFormat(header_row, kFirstPositionColumn,
                                              TitleCasedString(u"positions"), excel_header_format);
        settings.done_first_plot_data = true;
    }
    sheetbridge::SetAnActiveSheet(fPlotSheet);
    const std::int32_t row = ADataRow + ExcelHeaderRows + 4;
    sheetbridge::SetACellInt(row, 1, ADataRow);
    sheetbridge::SetACellString(row, 2, data.plot_mainword);
    const auto& positions = data.plot_data.positions;
    const auto shown = std::min<std::size_t>(positions.size(), kMaxPlotPositions);
    for (std::size_t k = 0; k < shown; ++k)
        sheetbridge::SetACellInt(row, kFirstPositionColumn + static_cast<std::int32_t>(k),
                                 positions[k].position);
    // The other cells of the same row belong to the list's sheet, so it has to be active again
    // before returning.
    sheetbridge::SetAnActiveSheet(1);
}

void TKNBaseLemmaMatchCapableList::ExportTimelineCell(const TColRowAndSheet& ThisCellRec,
                                                      const TGrid_data_rec& data, std::int32_t ADataRow) {
    TKNExportSettings& settings = ExportSettings();
    const TTimeLineDataRec& timeline = data.timeline_data;
    // Done once for an export: rows 2 to 4 hold the column titles, the word counts and the hits,
    // with periods from column 4 on. Later cells find the flag set and only add their own row.
    if (!settings.done_first_timeline_data) {
        sheetbridge::SetACellString(ThisCellRec.RowNum, kPlotDetailsColumn, PlotDetailsText());
        const bool key_words = current_tool_var == tt_zuruvizo;
        fTimelineSheet = AddNamedSheet(
            TitleCasedString(ListTypeAsString(key_words ? lt_KWDB_timeline_list : lt_conc_timeline_list)));
        sheetbridge::SetACellStringWithFormat(2, 1, u"N", excel_header_format);
        sheetbridge::SetACellStringWithFormat(2, 2, key_words ? u"key word" : u"search-word",
                                              excel_header_format);
        sheetbridge::SetACellStringWithFormat(2, 3, u" ", excel_header_format);
        sheetbridge::SetACellStringWithFormat(3, 3, u"Words", excel_header_format);
        sheetbridge::SetACellStringWithFormat(4, 3, u"Hits", excel_header_format);
        const std::vector<UnicodeString> periods = TimeLineDataDateHeaders(timeline);
        const auto shown = std::min<std::size_t>(periods.size(), kMaxTimelinePeriods);
        for (std::size_t p = 0; p < shown; ++p) {
            const auto column = static_cast<std::int32_t>(4 + p);
            sheetbridge::SetAColumnWidthInChars(column, kPeriodColumnWidth);
            sheetbridge::SetACellHTMLString(2, column, periods[p]);
            // There may be more period titles than counts; a period without counts keeps its title
            // and leaves the two cells below it empty.
            if (p < timeline.hitsandWCounts.size()) {
                sheetbridge::SetACellInt(3, column, timeline.hitsandWCounts[p].wordcount);
                sheetbridge::SetACellInt(4, column, timeline.hitsandWCounts[p].hits);
            }
        }
        settings.done_first_timeline_data = true;
    }
    sheetbridge::SetAnActiveSheet(fTimelineSheet);
    // Data row 1 goes to row 6, which leaves row 5 blank under the header.
    const std::int32_t row = ADataRow + 5;
    sheetbridge::SetACellInt(row, 1, ADataRow);
    sheetbridge::SetACellString(row, 2, timeline.searchword);
    // The counts borrow the format of the first sheet column; when no columns were defined, format
    // 0 is used.
    const std::int32_t format = excel_column_formats.size() > 1 ? excel_column_formats[1] : 0;
    const auto shown = std::min<std::size_t>(timeline.hitsandWCounts.size(), kMaxTimelinePeriods);
    for (std::size_t p = 0; p < shown; ++p)
        sheetbridge::SetACellIntWithFormat(row, static_cast<std::int32_t>(4 + p),
                                           timeline.hitsandWCounts[p].hits, format);
    sheetbridge::SetAnActiveSheet(1);
}

void TKNBaseLemmaMatchCapableList::DoExportaCellToExcel(const TColRowAndSheet& ThisCellRec,
                                                        const TGrid_data_rec& data, std::int32_t ADataRow,
                                                        std::int32_t) {
    // Text and numbers go into the given cell, whereas plots and timelines go to sheets of their
    // own and use that cell's row only for the note on first use. Kinds without a case write
    // nothing.
    switch (data.data_type) {
    case ddt_string:
        if (IsConcColumn(data)) {
            ExportConcLineToExcel(data, ThisCellRec);
        } else {
            const UnicodeString html = ColouredSegmentsAsHTML(data);
            if (!html.empty())
                sheetbridge::SetACellHTMLString(ThisCellRec.RowNum, ThisCellRec.Colnum, html);
        }
        break;
    case ddt_number:
        // A number below the heading's minimum leaves the cell blank. The column number also
        // serves as the format index, since both count from 1.
        if (!Grid_utilities::BelowHeadingMinimum(data))
            ExportNumberToExcelCell(ThisCellRec.RowNum, ThisCellRec.Colnum, data.n_and_disp,
                                    excel_column_formats, ThisCellRec.Colnum);
        break;
    case ddt_plot:
        ExportPlotCell(ThisCellRec, data, ADataRow);
        break;
    case ddt_dateplot:
        ExportTimelineCell(ThisCellRec, data, ADataRow);
        break;
    case ddt_julian_date: {
        // The date as the grid and the text export show it.
        TGrid_data_rec shown = data;
        FormatDataAsString(shown);
        sheetbridge::SetACellString(ThisCellRec.RowNum, ThisCellRec.Colnum, ShownText(shown));
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------

TKNFileFormat TKNYoungerSister::TextFormat() const {
    // The format is that of the main list, so the two can't disagree. Without a main list there is
    // no sensible answer, and an exception is thrown instead of following a null pointer.
    if (!fElderSister)
        throw std::logic_error("Assertion failed: no main list (work_derived.cpp, line " +
                               std::to_string(__LINE__) + ")");
    return fElderSister->TextFormat();
}

bool ReplaceFirstIgnoringCase(std::uint32_t lcid, UnicodeString& text, const UnicodeString& upper_search,
                              const UnicodeString& replace) {
    // An empty search text would be found at position 0 and put the replacement in front of the
    // text.
    if (upper_search.empty())
        return false;
    // Linguistic upper-casing keeps the length, so the position holds in
    // the original text.
    const UnicodeString upper = LinguisticUpperCase(lcid, text);
    const std::size_t at = upper.find(upper_search);
    // The length check backs up the position: if upper-casing did change the length, the place
    // found might be a different one in the original, so nothing is replaced.
    if (at == UnicodeString::npos || upper.size() != text.size())
        return false;
    text.replace(at, upper_search.size(), replace);
    return true;
}

bool ContainsStopListWord(const UnicodeString& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        // Without a further space, find gives npos, and the minimum turns that into the end of the
        // text, so the last word is looked up too.
        const std::size_t end = std::min(text.find(u' ', at), text.size());
        // Neighbouring spaces give an empty stretch, which is passed over. Only the space
        // separates words here, so a comma stays attached to the word handed to the lookup.
        if (end > at) {
            const UnicodeString word = text.substr(at, end - at);
            if (FoundInTheList(static_cast<std::int32_t>(current_tool_var), word.c_str(), true,
                               kStopListKind))
                return true;
        }
        at = end + 1;
    }
    return false;
}

} // namespace kn
