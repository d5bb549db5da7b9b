// The zudedevance holder's notes on its settings and on a search's result,
// its search words taken from the search, its saved tags kept in step with
// the tag handler, and the stop list made ready for collocates and patterns.
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/GeneralRuntime3Const.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/file_editing.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/messages.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace kn {
namespace {

// A horizon as the notes write it: its side, then how far ("L5").
UnicodeString Horizon(char16_t side, std::int32_t words) {
    UnicodeString text(1, side);
    // The number is written as it comes, sign included, so callers give a distance;
    // AddSettingsNotes passes a left gap through abs for this reason.
    text += IntToStr(words);
    return text;
}

constexpr char16_t kTab = u'\t';
// The notes name at most this many texts without hits.
constexpr std::int32_t kNamesInNotes = 5;
// Tells the shared lemma, match and stop calls which list is meant. EnsureStopListReady must use
// the same value to ask, to find the file and to load it.
constexpr std::int32_t kStopListKind = 2;
// The name a line's text has when its real name was lost.
constexpr char16_t kLostFilename[] = u"lost_filename.txt";
// Texts the message catalogue does not hold in this wording.
constexpr char16_t kNFoundForWord[] = u"%.0n %s found for '%s' (%.2n %%)";
// The n formats take floating-point arguments, so counts are cast to double at each use, while the
// d format of the clusters takes an integer.
constexpr char16_t kNCharactersSaved[] = u"%.0n characters saved per entry";
constexpr char16_t kXToY[] = u"%s: %s to %s";
constexpr char16_t kContextWordHorizons[] = u"context word horizons";
constexpr char16_t kContext[] = u"context";
constexpr char16_t kWordClusters[] = u"%d-word clusters";
constexpr char16_t kTimeLines[] = u"time-lines";

UnicodeString T(std::u16string_view name) {
    return GeneralRuntime3Const::CatalogueText(name);
}

// Uses the user's own separators, so 12345 may show as 12,345 or 12.345. Notes without large
// numbers call Format directly.
UnicodeString F(std::u16string_view format, std::initializer_list<FormatArg> args) {
    return Format(format, args, UserDefaultFormatSettings);
}

UnicodeString Tabbed(int tabs, const UnicodeString& text) {
    // A negative depth is raised to 0, because cast to an unsigned size it would ask for an
    // enormous string.
    return UnicodeString(static_cast<std::size_t>(std::max(tabs, 0)), kTab) + text;
}

UnicodeString FoundNote(const UnicodeString& what, std::int32_t n) {
    return F(T(u"_KNFunctionNFound"), {what, static_cast<double>(n)});
}

std::int32_t ListCount(const TKNBaseLemmaMatchCapableList* list) {
    // An analysis that has no list is noted as 0 found, so callers need not test for null.
    return list != nullptr ? list->Count() : 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Notes

void T_WholeTindralHolder::AddSettingsNotes() {
    // 1, 2.
    TKorvaneholder::AddSettingsNotes();
    AddNoteDetails(fZudedevanceList->DetailsOfCurrentSettings(), 1);
    TMyStreamableStringlist& notes = MainNotes();
    // 3: the texts without hits.
    const std::int32_t without = fTextFilesWithoutSearchWord->Count();
    // The total comes from the full list of texts without hits, while the names come from the
    // separate short list. With 8 such texts the note gives the total 8, up to five names and the
    // line that stands for the rest.
    if (without > 0) {
        notes.Add(Tabbed(1, T(u"_KNTextFiles") + u": " +
                                F(T(u"_KNTotalXEquals"), {Format(T(u"_KNXNotFound"), {T(u"_KNSearchWord")}),
                                                          static_cast<double>(without)})));
        const TStringList& names = *NotFoundFilesForNotesList;
        // The names list holds five names at most; more texts without hits
        // show as "etc.".
        for (std::int32_t i = 0; i < std::min(names.Count(), kNamesInNotes); ++i)
            notes.Add(Tabbed(2, T(u"_KNNotFoundIn") + names.Strings(i)));
        if (without > kNamesInNotes)
            notes.Add(Tabbed(2, T(u"_KNEtc")));
        notes.Add(Tabbed(2, T(u"_KNSaveTextFileDataCanList")));
    }
    // 4, 5.
    notes.Add(Tabbed(1, F(kNCharactersSaved, {static_cast<double>(fSettings.characters_to_save_on_disk)})));
    notes.Add(Tabbed(1, Format(std::u16string_view(kXToY),
                               {T(u"_KNCollocateHorizons"), Horizon(u'L', fSettings.colloc_horizons.to_left),
                                Horizon(u'R', fSettings.colloc_horizons.to_right)})));
    // 6, 7: context and exclusion words.
    if (fSettings.with_context != 0) {
        notes.Add(
            Tabbed(1, UnicodeString(kContext) + u": " + FixedWideText(fSettings.zudedevance_context_word)));
        // The sign gives the side of an exact gap: -3 is written as L3 and 2 as R2. Zero means no
        // exact place is required, and the range on both sides is written instead.
        const std::int32_t gap = fSettings.context_exact_gap_required;
        if (gap < 0)
            notes.Add(Tabbed(1, Format(u"%s %s", {UnicodeString(kContextWordHorizons) + u": ",
                                                  Horizon(u'L', std::abs(gap))})));
        else if (gap > 0)
            notes.Add(Tabbed(
                1, Format(u"%s %s", {UnicodeString(kContextWordHorizons) + u": ", Horizon(u'R', gap)})));
        else
            notes.Add(Tabbed(
                1, Format(std::u16string_view(kXToY), {UnicodeString(kContextWordHorizons),
                                                       Horizon(u'L', fSettings.context_horizons.to_left),
                                                       Horizon(u'R', fSettings.context_horizons.to_right)})));
    }
    if (fSettings.with_exclusion != 0)
        notes.Add(Tabbed(1, T(u"_KNExcluding") + u":" + FixedWideText(fSettings.exclusion_word)));
    // 8, 9.
    notes.Add(
        Tabbed(1, Format(kWordClusters, {static_cast<std::int32_t>(fSettings.cluster_settings.to_left)})));
    if (TextSettings().ignore_tags[0] != 0)
        notes.Add(Tabbed(1, T(u"_KNTagTreatment") +
                                Format(u"= %s", {TindralTagTreatmentToString(
                                                    TextSettings().Tindral_tag_Handling.treatment)})));
    // 10: the analyses.
    if (GetFastMinimalProcessing(tt_tindral)) {
        // With minimal processing the notes end here, so a note that must appear in both cases has
        // to be added above this point.
        notes.Add(Tabbed(1, T(u"_KNMinimalProcessing")));
        return;
    }
    notes.Add(Tabbed(1, Format(T(u"_KNCurrentXSettings"), {T(u"_KNCollocate")})));
    notes.Add(Tabbed(2, CollocateStopAtStr(fSettings.collocates_stop_at)));
    notes.Add(Tabbed(
        2, Format(T(u"_KNMinimumLengthLetters"), {static_cast<std::int32_t>(fSettings.min_coll_len)})));
    notes.Add(Tabbed(2, Format(T(u"_KNMinimumXIs"),
                               {T(u"_KNFrequency"), static_cast<std::int32_t>(fSettings.min_coll_freq)})));
    notes.Add(Tabbed(2, Format(T(u"_KNMinimumXIs"),
                               {T(u"_KNTexts"), static_cast<std::int32_t>(fSettings.min_colloc_texts)})));
    notes.Add(Tabbed(2, FoundNote(T(u"_KNCollocates"), ListCount(AnalysisList(za_collocates)))));
    // The stop list line needs the option switched on and a collocates list to read the number
    // from; unlike the counts around it, it is left out rather than shown as 0.
    if (Using_Stoplist)
        if (const TKNBaseLemmaMatchCapableList* collocates = AnalysisList(za_collocates))
            notes.Add(Tabbed(2, FoundNote(T(u"_KNStopListItems"), collocates->stoplist_types)));
    notes.Add(Tabbed(2, FoundNote(T(u"_KNPatterns"), ListCount(AnalysisList(za_patterns)))));
    notes.Add(Tabbed(2, FoundNote(T(u"_KNClusters"), ListCount(AnalysisList(za_clusters)))));
    notes.Add(Tabbed(2, FoundNote(T(u"_KNPlots"), ListCount(AnalysisList(za_plot)))));
    notes.Add(Tabbed(2, FoundNote(kTimeLines, ListCount(AnalysisList(za_timeline)))));
}

// Run this after the search, when the lines and the counter per search word are complete. The hits
// are handed to fSWs first because the breakdown at the end reads them back from there.
void T_WholeTindralHolder::AddNotesOnSWResults() {
    TZudedevanceList& list = *fZudedevanceList;
    // 1.
    std::vector<std::int32_t> hits = list.sws_found_counter;
    // Works on a copy, so the list's own counter keeps its size. The copy is fitted to the number
    // of search words: with counts for two words and three words in fSWs, the third gets 0.
    hits.resize(static_cast<std::size_t>(fSWs->Count()), 0);
    fSWs->SetHits(hits);
    // 2.
    if (Using_Stoplist && GetStopListSettings(tt_tindral).ContinuousStopListProcessing != 0)
        MainNotes().Add(FoundNote(T(u"_KNStopListItems"), list.stoplist_tokens));
    // 3.
    const std::int32_t lines = list.Count();
    AddOneDuringMainComputationNote(FoundNote(u"zudedevance", lines));
    // Besides leaving out notes that have no meaning without lines, this keeps the percentage at
    // the end from dividing by zero.
    if (lines == 0)
        return;
    // 4.
    MainNotes().Add(
        Tabbed(1, Format(u"%s: %s",
                         {T(u"_KNSort"), Format(T(u"_KNAdjNoun"), {T(u"_KNTextFile"), T(u"_KNOrder")})})));
    // A limit of 0 or less means no limit was set, so no note is made about reaching one.
    if (fSettings.entries_wanted_per_sw > 0 && lines >= fSettings.entries_wanted_per_sw)
        AddOneDuringMainComputationNote(Format(T(u"_KNXReachedYourPresetLimitsY"),
                                               {T(u"_KNEntries"), F(u"%.0n", {static_cast<double>(lines)})}));
    // With a single search word the breakdown would just repeat the total noted above.
    if (fSWs->Count() > 1)
        for (std::int32_t i = 0; i < fSWs->Count(); ++i) {
            const std::int32_t n = fSWs->GetHitsFound(i);
            // The share is taken of the lines now in the list: 25 hits in 200 lines give 12.50 %.
            // Multiplying by 100.0 first keeps the division in floating point.
            AddOneDuringMainComputationNote(
                F(kNFoundForWord, {static_cast<double>(n), T(u"_KNEntries"), fSWs->GetSWR(i).typed_in_text,
                                   100.0 * n / lines}));
        }
}

// ---------------------------------------------------------------------------
// Search words, tags and the stop list

void T_WholeTindralHolder::CopySearchWordItemsToFSWSEtc(TBaseSearchItems& items) {
    // Replaces the holder's search words with those of the search: settings first, then the words,
    // then the flags and counters that depend on how many there are.
    fSWs->ignore_tags = items.ignore_tags;
    fSWs->SetTheLCID(items.TheLCID());
    fSWs->SetSplittingAtSlashes(items.SplittingAtSlashes());
    fSWs->Clear();
    for (std::int32_t i = 0; i < items.Count(); ++i) {
        const TSearch_word_format_rec rec = items.GetSWR(i);
        // A word typed twice is taken once and the first one stays, so fSWs can hold fewer words
        // than items.
        if (fSWs->TypeInIndexOf(rec.typed_in_text) < 0)
            fSWs->AddOneSW(rec);
    }
    // Sized after the loop, since the number of words is known once repeated ones have been
    // dropped. They all start as false, and the next line marks the flags as settled.
    fSWContainsTag.assign(static_cast<std::size_t>(fSWs->Count()), false);
    fSWTagsKnown = true;
    const std::int32_t planned = items.SearchesPlannedCount();
    fZudedevanceList->fsearch_words_to_seek = planned;
    // The counter is enlarged but not shortened, and counts already in it are kept; new places
    // start at 0. The size follows the planned searches, which need not equal the number of words
    // in fSWs.
    if (static_cast<std::int32_t>(fZudedevanceList->sws_found_counter.size()) < planned)
        fZudedevanceList->sws_found_counter.resize(static_cast<std::size_t>(planned), 0);
}

// Fills the saved tags the first time and afterwards just refreshes them. True means the saved
// array was found empty and the first branch ran, even if the handler had no tags to give.
bool T_WholeTindralHolder::CopyTagFileTagsToArrayOfSavedTagsDifferent() {
    std::vector<TStoredTagRec> handler_tags;
    // Without a handler the array stays empty: a first call then saves nothing, and a later one
    // leaves the saved tags as they were.
    if (fTindralTagHandler != nullptr)
        fTindralTagHandler->TagfileTagsAsStoredArray(handler_tags);
    if (fArrayOfSavedTags.empty()) {
        DataHasColourTags = false;
        const TColor style_fore = GetABaseTMSTextColour_TAGS(Global_TMSStyle);
        const TColor style_back = GetABaseTMSBackgroundColour_TAGS(Global_TMSStyle);
        for (const TStoredTagRec& tag : handler_tags) {
            fArrayOfSavedTags.push_back(TVisibleTagRec{tag, false});
            // A tag counts as coloured when either of its colours differs from the current
            // style's, so one such tag is enough to set the flag.
            if (tag.foreground_colour != style_fore || tag.background_colour != style_back)
                DataHasColourTags = true;
        }
        RefreshSavedTagsStored();
        RefreshTagStringOnlyTags();
        return true;
    }
    for (TVisibleTagRec& saved : fArrayOfSavedTags) {
        // Tags are matched by their text. Those the handler no longer has keep their old details,
        // and tags new to the handler are not added here.
        const auto same = std::find_if(handler_tags.begin(), handler_tags.end(),
                                       [&](const TStoredTagRec& t) { return t.tag == saved.stored.tag; });
        if (same == handler_tags.end())
            continue;
        // Just the colours, the description and the added details are taken over; the other fields
        // of the saved tag stay as first stored.
        saved.stored.foreground_colour = same->foreground_colour;
        saved.stored.background_colour = same->background_colour;
        saved.stored.description = same->description;
        saved.stored.added = same->added;
    }
    RefreshSavedTagsStored();
    return false;
}

void T_WholeTindralHolder::RefreshTagStringOnlyTags() {
    HasMediaTags = std::any_of(fArrayOfSavedTags.begin(), fArrayOfSavedTags.end(),
                               [](const TVisibleTagRec& t) { return t.stored.isMediaTag != 0; });
    TZudedevanceList& list = *fZudedevanceList;
    // Emptied first, so that a tag which has lost its mark does not linger in the list. If several
    // tags of one type carry the mark, the last one in the array is used.
    list.tag_string_only_on.clear();
    list.tag_string_only_off.clear();
    for (const TVisibleTagRec& t : fArrayOfSavedTags) {
        if (t.stored.added.isTagForTagStringOnlyDisplay == 0)
            continue;
        if (t.stored.tag_type == on_tag)
            list.tag_string_only_on = t.stored.tag;
        else if (t.stored.tag_type == off_tag)
            list.tag_string_only_off = t.stored.tag;
    }
}

void T_WholeTindralHolder::EnsureStopListReady() {
    const bool wanted = GetLemmaMatchStopWanted(tt_tindral, kStopListKind);
    // Records the user's wish, not whether a list was loaded, and is set before the early returns
    // so that it follows the option each time.
    fSettings.collocates_use_stoplist = wanted ? 1 : 0;
    // Words already in memory are kept, which makes repeated calls cheap. It also means that a
    // changed file name has no effect here while the old words are loaded.
    if (!wanted || StopListWordsCount(tt_tindral) > 0)
        return;
    const char16_t* file = GetLemmaMatchStopFilename(tt_tindral, kStopListKind);
    // The name may be missing in two ways, as a null pointer or as an empty text, and the pointer
    // must be tested before it is read.
    if (file == nullptr || *file == 0)
        return;
    LoadedOne(tt_tindral, file, kStopListKind, nullptr, nullptr, nullptr, nullptr,
              TextSettings_Language().lcid, GetStopListSettings(tt_tindral).case_sensitivity, false);
}

// ---------------------------------------------------------------------------
// The source texts: kept in line with the lines, and handed over

void T_WholeTindralHolder::CheckBothTextFileListsUptoDate() {
    // Names are compared in full while this runs.
    const std::uint8_t full_path = fSettings.show_full_filename_path;
    // With full paths, two texts of the same name in different folders are not taken for one. The
    // old setting is put back on the last line, so an early return added in between would leave it
    // changed.
    fSettings.show_full_filename_path = 1;
    TTindralFilenamelist& with = *fTextFilesWithSearchWord;
    const std::int32_t texts = with.Count();
    std::unordered_map<UnicodeString, std::int32_t> row_of_name;
    row_of_name.reserve(static_cast<std::size_t>(texts));
    for (std::int32_t i = 0; i < texts; ++i) {
        // Each text starts as unused with 0 hits; the pass over the lines then marks the ones that
        // are still needed.
        with.SetStillInZudedevance(i, false, false);
        with.SetHits(i, false, 0);
        // If a name occurs twice in the list, emplace keeps the first row and the lines are
        // credited to that one.
        row_of_name.emplace(with.GetFullFilename(i, false), i);
    }
    // Counted by row here and written to the list afterwards. Take three texts with 3, 0 and 1
    // lines: the first and third get their counts, the second goes to the list without hits.
    std::vector<std::int32_t> lines_of_text(static_cast<std::size_t>(texts), 0);
    for (std::int32_t r = 0; r < fZudedevanceList->Count(); ++r) {
        ProcessPendingMessages();
        const std::int32_t file = fZudedevanceList->Entry(r)->fData.filenum_1_based_original - 1;
        // A line knows its text by original number, hence true here, while the rows above were
        // asked for with false by their present place. The name is what links the two.
        const auto found = row_of_name.find(with.GetFullFilename(file, true));
        // A line whose name is not in the list adds to no count.
        if (found == row_of_name.end())
            continue;
        with.SetStillInZudedevance(found->second, false, true);
        ++lines_of_text[static_cast<std::size_t>(found->second)];
    }
    // A text is listed without hits once, however often this runs.
    std::unordered_set<UnicodeString> without;
    for (std::int32_t i = 0; i < fTextFilesWithoutSearchWord->Count(); ++i)
        without.insert(fTextFilesWithoutSearchWord->GetEntry(i).filename);
    for (std::int32_t i = texts - 1; i >= 0; --i) {
        if (with.GetStillInZudedevance(i, false)) {
            with.SetHits(i, false, lines_of_text[static_cast<std::size_t>(i)]);
            continue;
        }
        TUnusedFileRec rec;
        rec.filename = with.GetFullFilename(i, false);
        // The insert succeeds once per name, so a text already listed, before this run or during
        // it, is not added again. Its row also stays in the list of texts with the search word,
        // with 0 hits.
        if (without.insert(rec.filename).second)
            fTextFilesWithoutSearchWord->AddOne(rec);
    }
    // Sorting has to wait until the counts are written, because lines_of_text goes by the rows'
    // places before the sort.
    if (with.Count() > 1) {
        with.Set1Sort(main_sort, 1);
        with.DoASort(1, 0, with.Count() - 1);
    }
    fSettings.show_full_filename_path = full_path;
}

bool T_WholeTindralHolder::CopyFilenamesToChosenTexts(TSharedChosenFilesClass& ChosenTexts) {
    // The earlier choice is dropped at once, so it is lost even when no text can be copied.
    ChosenTexts.ClearThem();
    bool all_added = true;
    for (std::int32_t i = 0; i < fTextFilesWithSearchWord->Count(); ++i) {
        ProcessPendingMessages();
        const UnicodeString name = fTextFilesWithSearchWord->GetFullFilename(i, false);
        // A missing text is skipped; the answer then tells that not all of
        // the texts went over.
        if (!FileExists(name) || !ChosenTexts.ToolAddAFile(name))
            all_added = false;
    }
    // True needs at least one text and no failure. With one of three texts missing, the other two
    // are copied and the answer is false; an empty list also gives false.
    return ChosenTexts.FileCount() > 0 && all_added;
}

void T_WholeTindralHolder::CopyFilenameDetailsToNotepad(const UnicodeString& AGoodConcFilename,
                                                        bool as_menu_choice) {
    // From the menu, the names are repaired first and the lists recounted after that, since the
    // recount matches lines to texts by name. Otherwise the lists are written as they stand.
    if (as_menu_choice) {
        RepairLostFilenames(AGoodConcFilename);
        CheckBothTextFileListsUptoDate();
    }
    UnicodeString words(u"\"");
    words += fSWs->AllTypedSearchWordsAsOne(false);
    words += u'"';
    const TTindralFilenamelist& with = *fTextFilesWithSearchWord;
    const TUnusedFileList& without = *fTextFilesWithoutSearchWord;
    TStringList text;
    text.Add(Format(u"zudedevancing %s", {words}));
    text.Add(F(u"%.0n texts contain %s", {static_cast<double>(with.Count()), words}));
    for (std::int32_t i = 0; i < with.Count(); ++i) {
        const TTindralFilenameEntryRecPlus rec = with.GetEntryRec(i, false);
        // The singular is a fixed text; 0 and larger numbers go through the format with the
        // plural.
        const UnicodeString hits = rec.hits_this_file == 1
                                       ? UnicodeString(u"1 hit")
                                       : F(u"%.0n hits", {static_cast<double>(rec.hits_this_file)});
        text.Add(F(u"(%.0n) %s", {static_cast<double>(i + 1), rec.full_filename}) + kTab +
                 F(u"%.0n words", {static_cast<double>(rec.words_in_source_file)}) + kTab + hits);
    }
    text.Add(F(u"%.0n texts do not contain %s", {static_cast<double>(without.Count()), words}));
    for (std::int32_t i = 0; i < without.Count(); ++i) {
        const TUnusedFileRec rec = without.GetEntry(i);
        UnicodeString line = F(u"(%.0n) %s", {static_cast<double>(i + 1), rec.filename});
        // A count of 0 is treated as not known, so the column is left out instead of claiming that
        // the text has no words.
        if (rec.old.wordcount > 0)
            line += kTab + F(u"%.0n words", {static_cast<double>(rec.old.wordcount)});
        text.Add(line);
    }
    const UnicodeString file = SaveFileInfoAndEdit(text);
    // The note names the saved file, so it is added when a file name comes back and skipped when
    // that is empty.
    if (!file.empty())
        AddOneLaterNote(u"Statistics List: " + file, u"CopyFilenameDetailsToNotepad");
}

// Takes the text names for this holder's lines from another saved file that still has them. Every
// check that can fail comes before the first change, so an answer of false leaves this holder's
// lines and texts as they were.
bool T_WholeTindralHolder::RepairLostFilenames(const UnicodeString& AGoodConcFilename) {
    if (AGoodConcFilename.empty() || !FileExists(AGoodConcFilename))
        return false;
    // A second holder reads the good file, so that its lines and texts can be compared with this
    // one's. It lasts until the method returns, and good_lines and good_texts refer into it.
    T_WholeTindralHolder good(MainFile.ListType, TextTranslateTagHandler, fTindralTagHandler, Using_Lemmalist,
                              Using_Stoplist);
    good.CopyUnicodeSettingsFrom(*this);
    if (good.ReadWholeFromFile(AGoodConcFilename, tt_tindral).b1 == 0)
        return false;
    // The first good line of each (word, text, byte) answers for all of
    // them: a hash instead of a scan of the good lines per line.
    using Key = std::tuple<std::int32_t, std::int32_t, std::int32_t>;
    const auto key_of = [](const TTindralEntryRec& d) {
        return Key{d.word_num, d.filenum_1_based_original, d.byte_position};
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            // Going through an unsigned 32-bit type keeps a negative number from filling the upper
            // half with ones. The multiplication between the parts makes their order count, so 1,
            // 2 and 2, 1 generally hash differently.
            std::uint64_t h = static_cast<std::uint32_t>(std::get<0>(k));
            h = h * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint32_t>(std::get<1>(k));
            h = h * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint32_t>(std::get<2>(k));
            // Folds the high bits into the low ones, which a table may use to choose a bucket. A
            // clash costs time but not correctness, as the map still compares the whole key.
            return static_cast<std::size_t>(h ^ (h >> 29));
        }
    };
    TZudedevanceList& good_lines = *good.fZudedevanceList;
    std::unordered_map<Key, std::int32_t, KeyHash> first_good;
    first_good.reserve(static_cast<std::size_t>(good_lines.Count()));
    for (std::int32_t i = 0; i < good_lines.Count(); ++i)
        first_good.emplace(key_of(good_lines.Entry(i)->fData), i);

    TTindralFilenamelist& with = *fTextFilesWithSearchWord;
    // Goes backwards because a removal moves the later rows up; going forwards would skip the row
    // after each one removed. The test looks at the bare file name, whatever the folder.
    for (std::int32_t i = with.Count() - 1; i >= 0; --i)
        if (ExtractFileName(with.GetFullFilename(i, false)) == kLostFilename)
            with.Remove(i);
    const TTindralFilenamelist& good_texts = *good.fTextFilesWithSearchWord;
    for (std::int32_t r = 0; r < fZudedevanceList->Count(); ++r) {
        ProcessPendingMessages();
        TTindralEntryRec& line = fZudedevanceList->Entry(r)->fData;
        const auto found = first_good.find(key_of(line));
        // A line without a counterpart in the good file keeps the file number it had.
        if (found == first_good.end())
            continue;
        const std::int32_t good_text = good_lines.Entry(found->second)->fData.filenum_1_based_original - 1;
        const UnicodeString name = good_texts.GetFullFilename(good_text, true);
        std::int32_t row = with.IndexOfAFilename(name, false);
        // A text enters the list when the first line that needs it is reached; later lines of the
        // same text find that row by name. The details are copied from the good file's record.
        if (row < 0) {
            with.Add(new TTindralFilenameEntry(&with, good_texts.GetEntryRec(good_text, true)), nullptr);
            row = with.Count() - 1;
        }
        // Set for every matched line, not just for those whose name was lost. Lines count texts
        // from 1 and rows from 0, so row 3 becomes file number 4, and the next call gives the row
        // the original number that lookups from a line go by.
        line.filenum_1_based_original = row + 1;
        with.SetOriginalFilenumber(row);
    }
    fZudedevanceList->Dud_TDR_Filenames_found = false;
    // Comes after the loop, when no more rows will be added.
    with.EnsureOrderTableAllocated();
    return true;
}

} // namespace kn
