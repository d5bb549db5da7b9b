/*
 * Holds the result of a key-word run (key words, statistics, plots, links, clusters and the
 * database) and does the computing, saving, reading and merging of it. ComputeKWs loads one
 * reference list into reference_, then passes each text, from a plain file or a zip member,
 * through ComputeOneText, which compares it with that reference and fills fKWList. The plots,
 * links and clusters are built over fKWList, so replacing that list means remaking them and then
 * rebuilding the register of base lists. The save and read methods share one fixed order of
 * sections. Run state such as stop_, batch_mode_ and the KWTextsRead and KWListsMade counters
 * lives in members, which ComputeKWs resets before its loop starts.
 */
#include "core/zuruvizo_stuff/zuruvizo_holder.h"

#include "core/shell/batch_procs.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal_progress.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/capped_sums.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions_lists.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "genpack1/zip_utils.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/file_services.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace kn {
namespace {

constexpr std::int32_t kControllerSettingsChanged = 233;
// The DOS archive attribute a member added to a zip carries.
constexpr std::uint32_t kArchiveAttribute = 32;
// source_devodores holds at most this many characters of the run's names;
// the names themselves are joined up to kSourceNamesJoined.
constexpr std::size_t kSourceDevodoresLength = 222;
constexpr std::int32_t kSourceNamesJoined = 200;
// Below this share of the text's words found in the reference the user is
// told.
constexpr std::int32_t kLowPercentFound = 50;
constexpr char16_t kTab = u'\t';

// The first name, then the others joined by "," up to 200 characters, cut
// to the width of the settings field.
UnicodeString SourceDevodoresAsString(const TStringList& fnames) {
    if (fnames.Count() == 0)
        return {};
    // The cut at the end is needed because the joining limit covers just the names after the
    // first. With a first name of 30 characters and 200 characters of joined names, the text is 30
    // + 1 + 200 = 231 characters long and loses its last 9. A shorter text passes through substr
    // unchanged.
    UnicodeString text = fnames[0];
    if (fnames.Count() > 1)
        text += u"," + StringListToString(u',', fnames, 1, kSourceNamesJoined);
    return text.substr(0, kSourceDevodoresLength);
}

// The name messages give a member of a zip: the archive's path, then "\",
// then the member's name.
UnicodeString ZipMemberName(const UnicodeString& zip_name, const UnicodeString& member) {
    return zip_name + u"\\" + member;
}

UnicodeString BoolText(bool value) {
    return value ? u"True" : u"False";
}

} // namespace

// ---------------------------------------------------------------------------
// Creation

T_WholeZuruvizoHolder::T_WholeZuruvizoHolder(TGetCentreOfMainFormEvent AOnCentreOfMainForm,
                                             TOnMainListEntriesKnown AOnMainEntriesKnown,
                                             TKorvaneList AListType, bool AUsingStoplist,
                                             bool AUsingLemmaList, TTextTagHandler* aTextTagHandler,
                                             TTagsToTranslateList* TagsToTranslateList)
    : TKorvaneholder(
          std::move(AOnCentreOfMainForm), std::move(AOnMainEntriesKnown),
          [] {
              TTextsett_rec32 settings{};
              GetTextSettings(settings);
              return settings;
          }(),
          AUsingStoplist, AUsingLemmaList, aTextTagHandler, TagsToTranslateList) {
    // The tool in use decides which set of settings is loaded: the flag is false for tt_devodore
    // and true for any other tool. The same test is made again in UpdateSettingsFromTextbuf and
    // ComputeKWs, so a change to the rule has to be made in all three places.
    const bool key_words_tool = current_tool_var != tt_devodore;
    TKN_zuruvizo_settings_type32 settings{};
    GetZuruvizoSettings(key_words_tool, settings);
    // The span and the list type are given their values before the lists below are created, since
    // each of those receives this holder while it is still under construction.
    fmax_link_span = settings.links_max_min.max_span;
    global_panic_state = panic_no_panic;
    MainFile.ListType = AListType;
    // The key-word list has to come first: the plots, links and clusters are each given a pointer
    // to it, and the links also take the plots. SetKWsToThis repeats this order.
    fKWList = CreateKeyDevoDore(this, SignatureOfTool(current_tool_var));
    fPlots = CreateKNList<TKWPlotList>(this, fKWList.get());
    fKWLinks = CreateKNList<TKWLinkList>(this, fKWList.get(), fPlots.get());
    fClusterList = CreateKNList<TKWClusterList>(this, fKWList.get());
    GetZuruvizoSettings(key_words_tool, fKWList->KWSettings);
    fmax_link_span = fKWList->KWSettings.links_max_min.max_span;
    fmin_link_span = fKWList->KWSettings.links_max_min.min_span;
    fKWList->KWSettings.settings_language = TextSettings_Language();
    lists_made_ = std::make_unique<TStringList>();
    // The database is made once the key-word list exists, and the register is rebuilt last so that
    // it takes in every list created above.
    MakeKWDBList();
    RebuildBaseListList();
}

T_WholeZuruvizoHolder::~T_WholeZuruvizoHolder() {
    // The register holds plain pointers to the lists, so it is emptied before any of them is
    // freed. The lists then go in the reverse of the order they were made in, each before the list
    // it was built over. Spelling the order out keeps it independent of the order in which the
    // members are declared.
    KNBaseLists().Clear();
    // The database refers to the key words' statistics list.
    fKWDBList.reset();
    fClusterList.reset();
    fKWLinks.reset();
    fPlots.reset();
    fKWList.reset();
    reference_.reset();
}

// Makes the empty holder that a word list is read into, for the reference and for each text alike.
// It gets no callbacks, but it shares this holder's stop list and lemma choices and its tag
// handlers, so both sides of a comparison are read under the same choices.
std::unique_ptr<T_WholeDevodoreHolder> T_WholeZuruvizoHolder::NewDevodoreHolder() {
    return std::make_unique<T_WholeDevodoreHolder>(nullptr, nullptr, lt_word_list, Using_Stoplist,
                                                   Using_Lemmalist, TextTagHandler, TextTranslateTagHandler);
}

// ---------------------------------------------------------------------------
// Virtual operations

void T_WholeZuruvizoHolder::AddSettingsNotes() {
    if (!fKWList)
        return;
    // The language kept with the key words is put back first, so that the base class writes its
    // notes with that language in force and not one set since.
    SetTextSettings_Language(fKWList->KWSettings.settings_language);
    TKorvaneholder::AddSettingsNotes();
    if (MainFile.ListType == lt_KW_database_list)
        AddDatabaseNotes();
    if (MainFile.ListType != lt_keyword_list)
        return;
    TMyStreamableStringlist& notes = MainNotes();
    const TKN_zuruvizo_settings_type32& s = fKWList->KWSettings;
    AddNoteDetails(fKWList->DetailsOfCurrentSettings(), 1);
    const std::int32_t considered = compute_.words_considered;
    // The share is worked out against the words considered: 30 words below the minimum out of 120
    // give 25.0 percent. The max with 1 keeps the division valid when no word was considered, and
    // the factor 100.0 makes it a floating-point one.
    if (s.multiple_source_texts && compute_.below_min_texts > 0)
        notes.Add(kTab + Format(GeneralRuntime2Const::KNPercentKWsIgnoredforConsistency(),
                                {compute_.below_min_texts * 100.0 / std::max(1, considered),
                                 static_cast<double>(s.min_texts_percent)},
                                UserDefaultFormatSettings));
    // Minimal processing makes no plots (see ComputePlotsIfWanted), so the notes end here without
    // the counts that follow.
    if (GetFastMinimalProcessing(current_tool_var)) {
        notes.Add(kTab + GeneralRuntime2Const::KNMinimalProcessing());
        return;
    }
    const UnicodeString found = GeneralRuntime2Const::KNFunctionNFound();
    if (Using_Stoplist)
        notes.Add(kTab + Format(found,
                                {GeneralRuntime2Const::KNStopListItems(),
                                 static_cast<double>(fKWList->stoplist_types)},
                                UserDefaultFormatSettings));
    // The counts of links, clusters and plots are written just for key words that do not come from
    // multiple source texts.
    if (s.multiple_source_texts)
        return;
    const UnicodeString key_word_links =
        Format(GeneralRuntime2Const::KNAdjNoun(),
               {GeneralRuntime1Const::KNKeyword(), GeneralRuntime2Const::KNLinks()});
    notes.Add(
        Format(found, {key_word_links, static_cast<double>(fKWLinks->Count())}, UserDefaultFormatSettings));
    notes.Add(Format(found, {GeneralRuntime1Const::KNClusters(), static_cast<double>(fClusterList->Count())},
                     UserDefaultFormatSettings));
    notes.Add(Format(found, {GeneralRuntime1Const::KNPlots(), static_cast<double>(fPlots->Count())},
                     UserDefaultFormatSettings));
}

void T_WholeZuruvizoHolder::RebuildBaseListList() {
    // Has to be called whenever one of the lists is replaced, because the register stores their
    // addresses. Lists that do not exist at the time are skipped, which lets it run while fKWList
    // or fKWDBList is null. The associates and statistics lists belong to other lists, so their
    // owners are tested before they are reached.
    TKorvaneholder::RebuildBaseListList();
    for (TKNBaseLemmaMatchCapableList* list :
         {static_cast<TKNBaseLemmaMatchCapableList*>(fKWList.get()),
          static_cast<TKNBaseLemmaMatchCapableList*>(fPlots.get()),
          static_cast<TKNBaseLemmaMatchCapableList*>(fKWLinks.get()),
          static_cast<TKNBaseLemmaMatchCapableList*>(fClusterList.get()),
          static_cast<TKNBaseLemmaMatchCapableList*>(fKWDBList.get()),
          static_cast<TKNBaseLemmaMatchCapableList*>(fKWDBList ? fKWDBList->fShowingAssociatesList.get()
                                                               : nullptr),
          static_cast<TKNBaseLemmaMatchCapableList*>(fKWList ? fKWList->fKWStats.get() : nullptr)})
        if (list)
            KNBaseLists().Add(list, OnGetCentreOfMainForm());
    ResetAllGridHeadings();
}

// The result is null between SetKWsToNil and the next SetKWsToThis, so callers have to allow for
// that.
TKNEldestSister* T_WholeZuruvizoHolder::EldestSister() {
    return fKWList.get();
}

// The answer comes from the number of statistics rows, not from the settings; with no key-word
// list or no statistics it is false.
bool T_WholeZuruvizoHolder::KeyWordsBasedOnOneTextFile() {
    return fKWList && fKWList->fKWStats && fKWList->fKWStats->Count() == 1;
}

bool T_WholeZuruvizoHolder::MergeWith(TKorvaneholder& Another, const UnicodeString& AnothersFilename) {
    // Merging needs another holder of this same kind, with key words on both sides. A holder
    // cannot be merged with itself, since it would then be read and changed at once.
    auto* other = dynamic_cast<T_WholeZuruvizoHolder*>(&Another);
    if (other == nullptr || other == this || !fKWList || !other->fKWList)
        return false;
    // A database whose rows name texts it does not hold (a damaged file
    // read) cannot be merged: its numbers would name other texts of the
    // merged one. Refused before anything is merged.
    for (const TKWDBList* database : {fKWDBList.get(), other->fKWDBList.get()})
        if (database && !database->TextNumbersAreItsOwn())
            return false;
    TKNStatsList& stats = *fKWList->fKWStats;
    TKNStatsList& their_stats = *other->fKWList->fKWStats;
    // Counts read from files may be anything: their sum is held at the
    // field's limit, as the rows' sums are.
    const std::int32_t entries = CappedSum<std::int32_t>(std::int64_t{stats.Overall_stats.base.entries} +
                                                         their_stats.Overall_stats.base.entries);
    // The chain stops at the first part that fails, and the base class merges its own share only
    // after every part here has succeeded.
    const bool merged =
        fKWList->MergeWith(*other->fKWList) &&
        stats.MergeWith(their_stats, entries, static_cast<std::int16_t>(stats.Overall_stats.base.tokenlimit),
                        static_cast<std::int16_t>(their_stats.Overall_stats.base.tokenlimit)) &&
        fKWLinks->MergeWith(*other->fKWLinks) && fClusterList->MergeWith(*other->fClusterList) &&
        fPlots->MergeWith(*other->fPlots) && MergeDatabases(*other);
    return merged && TKorvaneholder::MergeWith(Another, AnothersFilename);
}

void T_WholeZuruvizoHolder::UpdateSearchReplaceFilenames(const UnicodeString& original,
                                                         const UnicodeString& replacement) {
    TKorvaneholder::UpdateSearchReplaceFilenames(original, replacement);
    if (!fKWList)
        return;
    // The result holder renames no statistics rows itself: the key words'
    // rows are renamed here, so that a moved source text can be found again.
    TKNStatsList& stats = *fKWList->fKWStats;
    // A row keeps its folder apart from its file's name: both may hold the
    // text replaced.
    stats.DoAFilenameSearchAndReplace(original, replacement, true);
    stats.DoAFilenameSearchAndReplace(original, replacement, false);
    TKN_zuruvizo_settings_type32& s = fKWList->KWSettings;
    // The source name in the settings is replaced only when the file it names can no longer be
    // found. The candidate is the first statistics row, already renamed above, and it is taken
    // only if that file exists; otherwise the old name stays.
    if (FileExists(FixedWideText(s.source_text_filename)) || stats.Count() == 0)
        return;
    const UnicodeString first = stats.Entry(0)->DataFormatted().filename;
    if (FileExists(first))
        SetFixedWideText(s.source_text_filename, first);
}

void T_WholeZuruvizoHolder::UpdateSettingsFromTextbuf(std::int32_t Atag, TKNBaseLemmaMatchCapableList* aList,
                                                      TKorvaneList AListType) {
    TKorvaneholder::UpdateSettingsFromTextbuf(Atag, aList, AListType);
    if (fKWDBList)
        fKWDBList->GetSettingsFromTEXTBUF();
    // The base class and the database see every tag, but the key-word settings are refreshed for
    // this one alone.
    if (Atag != kControllerSettingsChanged || !fKWList)
        return;
    // The shared settings are read into a local record and copied field by field. Assigning the
    // whole record would also replace the fields that describe the computed result, such as the
    // names of the source text and the reference.
    TKN_zuruvizo_settings_type32 shared{};
    GetZuruvizoSettings(current_tool_var != tt_devodore, shared);
    TKN_zuruvizo_settings_type32& s = fKWList->KWSettings;
    s.links_max_min = shared.links_max_min;
    fmax_link_span = shared.links_max_min.max_span;
    fmin_link_span = shared.links_max_min.min_span;
    TTextsett_rec32 text_settings{};
    GetTextSettings(text_settings);
    s.settings_language = text_settings.language_info;
    s.min_LL_P_value = shared.min_LL_P_value;
    s.min_token_or_texts_freq = shared.min_token_or_texts_freq;
    s.max_wanted = shared.max_wanted;
    s.exclude_negatives = shared.exclude_negatives;
    s.log_ratio_threshold = shared.log_ratio_threshold;
    s.BIC_score_threshold = shared.BIC_score_threshold;
}

// The outcome is logged even when there is no key-word list; the language and file names need one
// and are then left out.
void T_WholeZuruvizoHolder::WriteSettingsToLog(bool AResult, const UnicodeString& aProcedure) {
    AddToLogFile(GeneralRuntime1Const::KNSettings() +
                 Format(u": %s success: %s", {aProcedure, BoolText(AResult)}));
    if (!fKWList)
        return;
    const TKN_zuruvizo_settings_type32& s = fKWList->KWSettings;
    AddToLogFile(GeneralRuntime1Const::KNLanguage() + u": " + FixedWideText(s.settings_language.nome));
    AddToLogFile(GeneralRuntime1Const::KNReferenceCorpus() + u": " +
                 FixedWideText(s.ref_corpus_devodore_filename));
    AddToLogFile(GeneralRuntime1Const::KNSourceText() + u": " + FixedWideText(s.source_text_filename));
}

// ---------------------------------------------------------------------------
// Other operations

TKN_zuruvizo_settings_type32 T_WholeZuruvizoHolder::CopyKWSettings() const {
    return fKWList ? fKWList->KWSettings : TKN_zuruvizo_settings_type32{};
}

TOne_text_stats_rec T_WholeZuruvizoHolder::OverallKWStats() const {
    if (!fKWList || !fKWList->fKWStats)
        return TOne_text_stats_rec{};
    return fKWList->fKWStats->Overall_stats;
}

// Gives the key-word list away: the caller owns it from here on, and fKWList is null. Until
// SetKWsToThis supplies another, methods that test fKWList give up early; SaveToStream, for
// instance, returns false and ComputeKWs returns an empty result.
std::unique_ptr<TKeyDevoDore> T_WholeZuruvizoHolder::SetKWsToNil() {
    // The holder's lists must not keep pointing at a list it no longer has.
    std::unique_ptr<TKeyDevoDore> list = std::move(fKWList);
    MakeKWDBList();
    RebuildBaseListList();
    return list;
}

// Takes ownership of the list it is given. A null list is accepted and leaves the holder without
// plots, links and clusters as well.
void T_WholeZuruvizoHolder::SetKWsToThis(std::unique_ptr<TKeyDevoDore> aKWList) {
    fKWList = std::move(aKWList);
    // The plots, links and clusters take their text form from the key-word
    // list they were made over: they start afresh over the new one.
    fClusterList.reset();
    fKWLinks.reset();
    fPlots.reset();
    if (fKWList) {
        fPlots = CreateKNList<TKWPlotList>(this, fKWList.get());
        fKWLinks = CreateKNList<TKWLinkList>(this, fKWList.get(), fPlots.get());
        fClusterList = CreateKNList<TKWClusterList>(this, fKWList.get());
    }
    // The database is remade after the new key-word list is in place, and the register comes last
    // so that it points at the new lists.
    MakeKWDBList();
    RebuildBaseListList();
}

// ---------------------------------------------------------------------------
// The ".pmn" file

bool T_WholeZuruvizoHolder::SaveToStream(TStream& Stream) {
    try {
        // A database has a layout of its own, written by SaveDatabaseSections. Any type other than
        // a database or a key-word list is refused before anything is written.
        if (fKWList && MainFile.ListType == lt_KW_database_list)
            return SaveDatabaseSections(Stream);
        if (!fKWList || MainFile.ListType != lt_keyword_list)
            return false;
        // The count is set before the base class writes its part of the file. The sections that
        // follow are settings, colours, notes, text settings, key words, clusters, plots, links
        // and lastly the plots' word count as 32 bits. They carry no separators here, so
        // ReadKeyWordSections has to read them in exactly this order, and a change to one method
        // needs the same change in the other.
        SetKorvaneHolderMainListCount(fKWList->Count());
        if (!TKorvaneholder::SaveToStream(Stream) || !KWSettingsSaved(Stream, fKWList->KWSettings) ||
            !SavedColours(Stream) || !SavedNotes(Stream) || !SavedTextSettings(Stream))
            return false;
        const std::int32_t words_in_file = fPlots->words_in_file;
        return fKWList->SaveToStream(Stream) && fClusterList->SaveToStream(Stream) &&
               fPlots->SaveToStream(Stream) && fKWLinks->SaveToStream(Stream) &&
               Stream.WriteWhole(words_in_file);
    } catch (const std::exception&) {
        return false;
    }
}

void T_WholeZuruvizoHolder::ShowLanguageIfChanged(std::uint32_t previous_lcid) {
    // Only a change of primary language is announced. Under the Windows numbering 1033 and 2057
    // are both English, so going from one to the other shows nothing.
    if (!SamePrimaryLanguage(TextSettings_Language().lcid, previous_lcid))
        ShowProgressShortMessage(FixedWideText(TextSettings_Language().nome));
}

bool T_WholeZuruvizoHolder::ReadKeyWordSections(TStream& Stream) {
    // The old language is noted before ReadTextSettings can replace it, for the comparison in
    // ShowLanguageIfChanged below.
    const std::uint32_t previous_lcid = LCID();
    TKN_zuruvizo_settings_type32& s = fKWList->KWSettings;
    // The settings have to be read first, because their version number tells ReadColours which
    // layout to expect.
    if (!KWSettingsRead(Stream, s) || !ReadColours(Stream, s.version_number) || !ReadNotes(Stream) ||
        !ReadTextSettings(Stream))
        return false;
    // The lists are given the file's language before their words are read, so that the reading
    // already works under it.
    SetKNBaseListsLCIDToTextSettingsLCID();
    ShowLanguageIfChanged(previous_lcid);
    if (!fKWList->ReadFromStream(Stream))
        return false;
    HasAllDataFields = !fKWList->StoredListInfo().GetSomeDataFieldsMissing();
    std::int32_t words_in_file = 0;
    if (!fClusterList->ReadFromStream(Stream) || !fPlots->ReadFromStream(Stream) ||
        !fKWLinks->ReadFromStream(Stream) || !Stream.ReadWhole(words_in_file))
        return false;
    fPlots->words_in_file = words_in_file;
    // Both flags are derived from what was actually read, overriding the values stored in the
    // settings. Either links or clusters are enough for links_computed: 0 links with 5 clusters
    // still give 1.
    s.plot_computed = fPlots->Count() > 0 ? 1 : 0;
    s.links_computed = fKWLinks->Count() > 0 || fClusterList->Count() > 0 ? 1 : 0;
    fKWList->fKWStats->Set1Sort(main_sort, 1);
    return true;
}

bool T_WholeZuruvizoHolder::ReadWholeFromStream(TStream& Stream) {
    bool result = false;
    try {
        // The base class reads the leading part, and the list type is tested only after that to
        // choose which sections follow. Any other type leaves the result false.
        if (fKWList && TKorvaneholder::ReadWholeFromStream(Stream)) {
            if (MainFile.ListType == lt_keyword_list)
                result = ReadKeyWordSections(Stream);
            else if (MainFile.ListType == lt_KW_database_list)
                result = ReadDatabaseSections(Stream);
        }
        if (global_keeping_log)
            WriteSettingsToLog(result, u"ReadWholeFromStream");
        ResultsFileHandled(result);
        ShowProgressShortMessage(u"");
    } catch (const std::exception&) {
        result = false;
    }
    // Cleared after the try block, so that the display is released whether the read succeeded,
    // failed or threw.
    Global_Busy_Dont_Show_Data = false;
    return result;
}

bool T_WholeZuruvizoHolder::AddToZipFile(void* AZip, const UnicodeString& FName) {
    auto* zip = static_cast<TZipArchive*>(AZip);
    if (zip == nullptr || !zip->IsOpen() || !fKWList)
        return false;
    // SaveToStream chooses its layout by this type, so it is set before the save; the holder keeps
    // it afterwards.
    MainFile.ListType = lt_keyword_list;
    TCheckSignature check = fCheck;
    check.signature = SignatureOfTool(current_tool_var);
    // The type name is stored with its length in the first byte and the characters after it. A
    // name of 10 characters gives the byte 10, the 10 characters and then zeros. The length is
    // capped at the field's capacity, and clearing the field first leaves no remains of a longer
    // earlier name.
    const std::string_view text = list_signature32[lt_keyword_list];
    const std::size_t length = std::min<std::size_t>(text.size(), kTypeOfDataCapacity);
    std::memset(check.type_of_data, 0, sizeof check.type_of_data);
    check.type_of_data[0] = static_cast<std::uint8_t>(length);
    std::memcpy(check.type_of_data + 1, text.data(), length);
    // The holder's part rewrites the check record from fCheck.
    fCheck = check;
    TMemoryStream stream;
    try {
        if (!stream.WriteWhole(&check, static_cast<std::int64_t>(sizeof check)) || !SaveToStream(stream))
            return false;
        zip->AddMember(FName,
                       std::string_view(static_cast<const char*>(stream.Memory()),
                                        static_cast<std::size_t>(stream.Size())),
                       Now(), kArchiveAttribute);
        // The count is taken while the archive is still open. On success the archive is closed
        // here, so a caller who wants to add another member has to open it again.
        const bool has_entries = zip->EntryCount() > 0;
        zip->Close();
        return has_entries;
    } catch (const std::exception& e) {
        AddToLogFile(u"AddToZipFile: " + Utf8ToUtf16(e.what()));
        return false;
    }
}

// ---------------------------------------------------------------------------
// The computation

bool T_WholeZuruvizoHolder::ComputePlotsIfWanted(TBatchMode arg) {
    // Called back by ComputeOneKWList through the lambda in ComputeOneText. The times are cleared
    // first so that figures from an earlier text do not remain when no plots are made.
    Global_process_times.fill(0);
    // The time the key words took, then (below) the time of their plots.
    Global_process_times[lt_keyword_list] = ElapsedTime(false);
    if (GetFastMinimalProcessing(current_tool_var) || !fKWList)
        return false;
    TKN_zuruvizo_settings_type32& s = fKWList->KWSettings;
    bool plotted = false;
    // A simple run needs the source text on disk for its plots. In the batch modes ComputePlots is
    // called whether or not that file is found, and its result decides.
    if (FileExists(FixedWideText(s.source_text_filename)) || arg != simple_list)
        plotted = ComputePlots();
    s.plot_computed = plotted ? 1 : 0;
    if (plotted)
        Global_process_times[lt_KW_plot_list] = ElapsedTime(false);
    return plotted;
}

bool T_WholeZuruvizoHolder::ReadReferenceDevodore(const UnicodeString& ref_corpus_name,
                                                  const TStringList& fnames) {
    // The previous reference is let go before the new one is read. The new one stays in a local
    // pointer until every step has succeeded, so after a failure reference_ is null.
    reference_.reset();
    if (!fKWList)
        return false;
    auto holder = NewDevodoreHolder();
    RefCorpusLCID = 0;
    ShowProgressLongMessage(ref_corpus_name);
    bool read = false;
    try {
        // A missing file, a refused read and an exception all end in the same report and a false
        // result, on which ComputeKWs ends the run.
        read = FileExists(ref_corpus_name) && holder->ReadWholeFromFile(ref_corpus_name, tt_devodore).b1 != 0;
    } catch (const std::exception&) {
        read = false;
    }
    if (!read) {
        TZurUvizoComputeOne::ReportReferenceNotRead(ref_corpus_name);
        return false;
    }
    // The run takes over the text settings of the reference, and its language is passed on to
    // compute_ for use with the texts that follow.
    SetTextSettings(holder->TextSettings());
    RefCorpusLCID = holder->TextSettings_Language().lcid;
    compute_.RefCorpusLCID = RefCorpusLCID;
    TKNDevoDore& reference = holder->WLWords();
    if (reference.TextFormat() == fc_UTF16)
        fKWList->SetUnicode(true);
    // The reference is sorted once here, ahead of all the comparisons made against it.
    TZurUvizoComputeOne::EnsureDevodoreSortedForKWs(reference);
    fKWList->GetRunningWordsIntoSettings(*holder, reference_corpus);
    SetLCID(holder->LCID());
    TKN_zuruvizo_settings_type32& s = fKWList->KWSettings;
    SetFixedWideText(s.source_devodores, SourceDevodoresAsString(fnames));
    SetFixedWideText(s.ref_corpus_devodore_filename, ref_corpus_name);
    reference_ = std::move(holder);
    return true;
}

TKNFileFormat T_WholeZuruvizoHolder::ComputeOneText(const UnicodeString& name,
                                                    T_WholeDevodoreHolder& text_holder, TDateTime file_date) {
    // Counted before the computation, so the first text has number 1. Since reference_ is
    // dereferenced below, ReadReferenceDevodore must have succeeded beforehand.
    ++KWTextsRead;
    fKWList->KWSettings.settings_language = text_holder.TextSettings_Language();
    const TKNFileFormat outcome = compute_.ComputeOneKWList(
        name, KWTextsRead, *fKWList, *this, reference_->WLWords(), text_holder, batch_mode_, file_date,
        handle_amount_, can_warn_, [this](TBatchMode mode) { ComputePlotsIfWanted(mode); },
        ref_corpus_and_KW_mismatch, RunTextsTotal, stop_, [this] { ExportSheetOfText(); });
    // fc_Unknown means that no list came of this text. The two counters therefore drift apart: 5
    // texts read with 2 such outcomes leave KWTextsRead at 5 and KWListsMade at 3.
    if (outcome != fc_Unknown) {
        lists_made_->Add(ExtractFileName(FixedWideText(fKWList->KWSettings.source_text_filename)));
        ++KWListsMade;
    }
    return outcome;
}

void T_WholeZuruvizoHolder::WarnAfterAText() {
    // The questions are for a user at the screen, so batch runs, silent runs and stopped runs skip
    // them. The progress window is hidden before each dialog.
    if (batch_mode_ != simple_list || Global_run_without_error_messages || stop_)
        return;
    const TKN_zuruvizo_settings_type32& s = fKWList->KWSettings;
    if (s.devodore_has_lemmas && !s.full_lemma_processing) {
        HideProgressForQuestion();
        Kvane_error_dlgs_2::ProminorNotFullLemmaProcessing(nullptr);
    }
    // The limit itself is not reported: 49 percent brings up the message, 50 does not.
    if (handle_amount_ == KW_each_word_in_little && s.percent_little_wds_found_in_rc < kLowPercentFound) {
        HideProgressForQuestion();
        Kvane_error_dlgs_2::ProminorFoundLessThanNPercentMatches(nullptr, s.percent_little_wds_found_in_rc);
    }
}

void T_WholeZuruvizoHolder::ComputeKWsFromFile(const UnicodeString& name) {
    if (ShowProgressNOutOfandMessageProc)
        HandleScriptProgress(KWTextsRead, fTotalFilesToProcess);
    if (batch_mode_ == simple_list)
        ShowProgressOverallPercent(KWTextsRead, fTotalFilesToProcess);
    MyYieldProcess();
    auto text_holder = NewDevodoreHolder();
    ShowProgressLongMessage(name);
    bool read = false;
    try {
        read = FileExists(name) && text_holder->ReadWholeFromFile(name, tt_devodore).b1 != 0;
    } catch (const std::exception&) {
        read = false;
    }
    // A missing or unreadable text list is passed over without a message.
    if (!read)
        return;
    // The file's last write time goes with the text as its date; for a zip member the archive's
    // entry supplies it instead.
    TDateTime last_write = 0;
    TDateTime last_access = 0;
    GetFileTimes(name, last_write, last_access);
    last_outcome_ = ComputeOneText(name, *text_holder, last_write);
    WarnAfterAText();
}

TKNFileFormat T_WholeZuruvizoHolder::ComputeKWsFromZip(const UnicodeString& zip_name) {
    // The value returned is that of the last member that set it. Members that are empty, too large
    // or from another tool leave it alone, while one that cannot be extracted or is too short sets
    // it to fc_Unknown. An archive in which nothing was computed thus returns fc_Unknown, which
    // ComputeKWs treats as a failure.
    TKNFileFormat outcome = fc_Unknown;
    TZipArchive zip;
    try {
        zip.Open(zip_name);
    } catch (const EZipError& e) {
        AddToLogFile(Utf8ToUtf16(e.what()));
        return fc_Unknown;
    }
    if (Global_batch_mode && BatchProcedures.OnBatchFileNameAndMaxN)
        BatchProcedures.OnBatchFileNameAndMaxN(zip_name, GeneralRuntime2Const::KNCreating(),
                                               fTotalFilesToProcess);
    MyYieldProcess();
    const std::int64_t members = zip.EntryCount();
    for (std::int64_t i = 0;
         i < members && KWListsMade < kMostKWListsInARun && !stop_ && global_panic_state == panic_no_panic;
         ++i) {
        ShowProgressOverallPercent(KWTextsRead, fTotalFilesToProcess);
        TZipEntryDetails details;
        const UnicodeString member = zip.EntryName(i);
        // The declared size is tested before extraction, so an oversized member is never unpacked;
        // ReadEntry is given the same limit again.
        if (!zip.EntryDetails(i, details) || details.Size > MaxZipMemberBytes) {
            AddToLogFile(u"skipped " + ZipMemberName(zip_name, member) + u": larger than " +
                         IntToStr(MaxZipMemberBytes) + u" bytes or unreadable");
            continue;
        }
        std::string bytes;
        try {
            bytes = zip.ReadEntry(i, MaxZipMemberBytes);
        } catch (const EZipError& e) {
            AddToLogFile(Utf8ToUtf16(e.what()));
            outcome = fc_Unknown;
            continue;
        }
        if (bytes.empty())
            continue;
        // This has to come before the memcpy below, which would otherwise read past the end of a
        // short member.
        if (bytes.size() < sizeof(TCheckSignature)) {
            outcome = fc_Unknown;
            continue;
        }
        TCheckSignature check{};
        std::memcpy(&check, bytes.data(), sizeof check);
        TMemoryStream stream;
        stream.WriteWhole(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        stream.SetPosition(0);
        auto text_holder = NewDevodoreHolder();
        // The holder takes the member's check record; a member of another
        // tool is passed over as a file of another tool would be.
        text_holder->StartReadFromStream(stream);
        bool read = false;
        try {
            read =
                check.signature == CurrentSignature[tt_devodore] && text_holder->ReadWholeFromStream(stream);
        } catch (const std::exception&) {
            read = false;
        }
        if (read)
            outcome = ComputeOneText(ZipMemberName(zip_name, member), *text_holder, details.DateTime);
    }
    zip.Close();
    return outcome;
}

TKNComputeResultRec T_WholeZuruvizoHolder::ComputeKWs(const TStringList& fnames,
                                                      const UnicodeString& ref_corpus_name,
                                                      const UnicodeString& /*batch_filename*/,
                                                      TBatchMode ABatchMode, TKWHandlingAmount Ahandle_amount,
                                                      TKorvaneList AListType,
                                                      bool can_warn_about_consistency) {
    // State left by an earlier run is cleared before the first early return, so even a refused run
    // leaves fresh flags and no old failure message.
    Global_FailureMessage.clear();
    StartTiming();
    global_panic_state = panic_no_panic;
    Global_batch_mode = ABatchMode != simple_list;
    BatchProcedures.mode = ABatchMode;
    TKNComputeResultRec result{};
    stop_ = false;
    batch_mode_ = ABatchMode;
    handle_amount_ = Ahandle_amount;
    can_warn_ = can_warn_about_consistency;
    fTotalFilesToProcess = fnames.Count();
    CheckAllFnamesForZippedEntries(fnames);
    if (!fKWList)
        return result;
    // Key words are saved under the current tool's signature and settings.
    if (!IsKnownTool(current_tool_var)) {
        Global_FailureMessage =
            Format(u"Key words cannot be computed for tool %d, which is no tool of the suite.",
                   {static_cast<std::int32_t>(current_tool_var)});
        AddToLogFile(Global_FailureMessage);
        return result;
    }
    GetZuruvizoSettings(current_tool_var != tt_devodore, fKWList->KWSettings);
    // The count is tested first because fnames[0] needs at least one name. Only the first text and
    // the reference must exist; a later text that is missing is passed over by ComputeKWsFromFile.
    if (fnames.Count() == 0 || !FileExists(fnames[0]) || !FileExists(ref_corpus_name)) {
        result.OK = 0;
        result.insufficient_texts = 1;
        return result;
    }
    KWListsMade = 0;
    KWTextsRead = 0;
    KWSheetCount = 0;
    RunTextsTotal = 0;
    ref_corpus_and_KW_mismatch = 0;
    compute_.StartARun();
    // Set only after the early returns above. Every return from here on has to clear it, or the
    // display would stay blocked.
    Global_Busy_Dont_Show_Data = true;
    result.OK = ReadReferenceDevodore(ref_corpus_name, fnames) ? 1 : 0;
    // The panic states are compared by order: anything beyond panic_stop_at_EOF during the reading
    // of the reference suspends the run, even if the read itself succeeded.
    if (global_panic_state > panic_stop_at_EOF)
        result.suspended = 1;
    if (!result.OK || result.suspended) {
        Global_Busy_Dont_Show_Data = false;
        reference_.reset();
        return result;
    }
    lists_made_->Clear();
    StartRunWorkbook();
    ResetAllGridHeadings();
    fKWList->fKWStats->Clear();
    for (int i = 0; i < fnames.Count() && result.OK && global_panic_state == panic_no_panic && !stop_ &&
                    KWListsMade < kMostKWListsInARun;
         ++i) {
        const UnicodeString& name = fnames[i];
        if (IsAZipFile(name)) {
            const TKNFileFormat outcome = ComputeKWsFromZip(name);
            result.TextFormat = static_cast<std::uint8_t>(outcome);
            if (outcome == fc_Unknown) {
                result.zip_failure = 1;
                result.OK = 0;
            }
            // In the batch modes from this one upwards, the lists saved so far are packed after
            // each archive, under the archive's name without its extension. The test relies on the
            // order of the TBatchMode values.
            if (result.OK && ABatchMode >= folder_batchfiles_holding_individual_data &&
                AListType == lt_keyword_list && BatchProcedures.Zip_Too)
                result.OK = BatchZipFromTempDir(DefaultExtFromListType(lt_keyword_list),
                                                ChangeFileExt(ExtractFileName(name), u""), KWListsMade)
                                ? 1
                                : 0;
            continue;
        }
        last_outcome_ = fc_Unknown;
        // ComputeOneText raises the counter for each text it handles, so an unchanged value shows
        // that the file was not read. The format from an earlier text is then kept.
        const std::int32_t read_before = KWTextsRead;
        ComputeKWsFromFile(name);
        if (KWTextsRead != read_before)
            result.TextFormat = static_cast<std::uint8_t>(last_outcome_);
    }
    if (ABatchMode == simple_list) {
        StartStandardNotes(0, lt_keyword_list, GeneralRuntime1Const::KNKeyVoxtal(),
                           Format(GeneralRuntime2Const::KNBasedOnNmanyFiles(),
                                  {static_cast<double>(RunTextsTotal)}, UserDefaultFormatSettings));
        fKWList->ListModified = TListModificationsSet{mod_computation};
    }
    result.suspended = stop_ ? 1 : 0;
    // The loop above runs only under panic_no_panic, but this test also admits panic_stop_at_EOF:
    // a run ended in that way still has its finished lists packed.
    if (AListType == lt_keyword_list && global_panic_state <= panic_stop_at_EOF &&
        ABatchMode == one_batchfile_holding_individual_data && BatchProcedures.Zip_Too && result.OK && !stop_)
        result.OK = BatchZipFromTempDir(DefaultExtFromListType(lt_keyword_list),
                                        BatchProcedures.ZipShortFilename, KWListsMade)
                        ? 1
                        : 0;
    FinishRunWorkbook(result.OK && !stop_ && ABatchMode != simple_list);
    Global_Busy_Dont_Show_Data = false;
    // The reference is needed only while texts are being compared, so it is freed here and not
    // kept until the holder goes.
    reference_.reset();
    lists_made_->Clear();
    return result;
}

} // namespace kn
