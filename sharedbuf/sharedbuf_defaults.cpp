/*
 * Fills the shared settings record with factory values. SetAllDefaults zero-fills the fields first
 * and then runs two groups of steps, which mostly go through the ordinary setters. Settings
 * structures are either built from a zeroed local or read from the record, altered and stored
 * back; the second kind relies on the zero fill for whatever it doesn't assign.
 * SetAllFoldersToDefault is one of the steps and can also be called alone, in which case folders
 * it can't determine keep their present values. Both entry points log exceptions instead of
 * passing them on.
 */
#include "sharedbuf/sharedbuf_defaults.h"

#include "components/styledlist/user_and_system_utils.h"
#include "genpack1/Kdef.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_types.h"
#include "genpack3/kdef_default_consts.h"
#include "platform/rtl/shortcut.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/locale.h"
#include "platform/win/locale_facts.h"
#include "platform/win/temp_path.h"
#include "sharedbuf/sharedbuf_access.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_layout.h"
#include "sharedbuf/sharedbuf_names.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace kn;
using namespace kn::sharedbuf;

namespace {

// Serves as an upper limit that in practice excludes nothing.
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

// What the operating system's temporary-path call gives into a buffer of 256
// units: nothing when the path does not fit.
UnicodeString ReportedTempPath() {
    const UnicodeString path = GetSystemTempPath();
    // The terminating zero needs one of the 256 units, so 255 is the longest path accepted.
    return path.size() < 256 ? path : UnicodeString();
}

template <class T> T Zeroed() {
    // Sets every byte to 0, padding included, which overrides anything a constructor assigned. Use
    // it only for plain record types that can be copied as bytes.
    T value;
    std::memset(static_cast<void*>(&value), 0, sizeof value);
    return value;
}

// ---------------------------------------------------------------------------
// Folders

// The suite's documents folder, normalised as a 261-unit field holds it;
// empty (and logged) when there is none or it does not fit.
UnicodeString SuiteDocumentsFolder() {
    // Exceptions end here as an empty result, so the caller can still set the temporary zip folder
    // when the documents folder can't be found.
    try {
        const UnicodeString documents = NormalisedPath(GetMyDocumentsKvaneFolder());
        // Of the 261 units one is for the terminator, leaving 260 for the path.
        if (documents.size() <= kLongestName)
            return documents;
        AddToLogFile(u"SetAllFoldersToDefault: the documents folder is longer than 260 characters", true);
    } catch (const std::exception& error) {
        AddToLogFile(u"SetAllFoldersToDefault: " + Utf8ToUtf16(error.what()), true);
    }
    return {};
}

// Zero-fills the slot and stores the folder; a folder that does not fit
// leaves the slot empty.
void StoreFolder(const NameSlot& slot, std::u16string_view folder, const char* setter) {
    const RecordView record = Record();
    // Must come before the copy: a shortened path would name a different folder.
    if (folder.size() > kLongestName) {
        RefuseLongNameInSlot(record, slot, setter, folder.size());
        return;
    }
    // SlotBytes can give null, and then the clearing is skipped. Clearing the full slot keeps the
    // end of a longer former name from remaining behind the new terminator.
    if (uint8_t* bytes = SlotBytes(record, slot))
        std::memset(bytes, 0, kPathBytes);
    PutNameInSlot(record, slot, folder);
}

void StoreNormalised(const Field& field, const UnicodeString& path) {
    // The length isn't checked here, so the path must fit. The callers pass a temporary path of
    // fewer than 256 units or a documents folder of at most 260.
    char16_t units[kPathUnits];
    NormalisedPathW(path, units);
    Record().Write(field, 0, units, sizeof units);
}

// ---------------------------------------------------------------------------
// Settings records

void SetPrintDefaults() {
    // The measurement units follow the user's regional settings, but the margins are held in
    // inches either way: 1.0 on every side.
    auto prefs = Zeroed<TKNPrintIniPreferences>();
    prefs.units = static_cast<uint8_t>(UserDefaultMeasurements(0));
    std::fill(std::begin(prefs.MarginInches), std::end(prefs.MarginInches), 1.0f);
    SetPrinterPrefs(prefs);
}

void SetWordCloudDefaults() {
    // Options not named here are off or 0, because the structure starts zeroed and is stored
    // whole.
    auto cloud = Zeroed<TWordCloudSettingsRec>();
    cloud.background_shape = wc_plain;
    cloud.freq_related_colours = 1;
    cloud.wc_round_rect_no_pen = 1;
    cloud.horz_squeeze = 0.99f;
    cloud.vert_squeeze = 0.913f;
    cloud.min_font_size = 9;
    SetWordCloudSettings(cloud);
}

void SetWordListDefaults() {
    auto words = Zeroed<TDevodore_settings_rec>();
    // The ranges are inclusive-looking pairs that must stay in order: word length 1 to 49,
    // frequency 1 to 100000000.
    words.tokenlimit = 1000;
    words.min_texts = 1;
    words.maximumWordFrequency = 100000000;
    words.minimumWordFrequency = 1;
    words.minimumWordLength = 1;
    words.maximumWordLength = 49;
    SetDevodoreSettings(words);

    TDetConsistSettings consistency;
    consistency.User_settings.min_freq = 1;
    consistency.User_settings.min_devodores = 1;
    SetDetailedConsistencySettings(consistency);
}

void SetDatabaseAndPlotDefaults() {
    // Built from zero and stored whole, so earlier database settings don't survive.
    auto database = Zeroed<TKeyWord_Database_settings>();
    database.min_texts_for_database = 1;
    database.associate_min_texts = 5;
    database.min_KWs_per_text = 5;
    database.association_statistic = RelatStat_MI3;
    database.min_association_strength = 5.0f;
    database.clump_match_percent = 30;
    database.max_followups = 100;
    database.max_associate_entries = 200;
    SetZuruvizoDatabaseSettings(database);

    // Zeroing already gives uniform_plot its 0; the assignment merely spells the choice out.
    auto plot = Zeroed<TGeneralPlotSettings>();
    plot.hover_show_context_strings = 1;
    plot.include_context_strings_in_compute = 1;
    plot.uniform_plot = 0;
    plot.show_plot_info_using_buttons = 1;
    plot.context_len = 100;
    plot.max_source_entries = 5000;
    SetPlotSettings(plot);
}

void SetTextDefaults() {
    TTextsett_rec32 text;
    // Starts from the stored settings, so fields not assigned below keep their values; during
    // SetAllDefaults those are the zeros of the initial fill.
    GetTextSettings(text);
    text.max_texts = kMaxInt;
    // The marker array begins at segment kFirstTextSegment, so segment 15 is found by subtracting
    // that number.
    SetFixedWideText(text.standard_markers[15 - kFirstTextSegment].marker, EncodedCRLFTAB(u"auto"));
    Tfixed_lang_details32& language = text.language_info;
    // Has to be set before the language name further down, which is looked up from this locale.
    language.lcid = UserDefaultLCID();
    language.new_win_font.fontsize = 10;
    SetFixedWideText(language.new_win_font.fontname, u"Segoe UI");
    language.preference = lang_instalada;
    language.win_codepage = static_cast<uint16_t>(SystemAnsiCodePage());
    language.dos_codepage = 477;
    SetFixedWideText(language.nome, LocaleInfoText(language.lcid, LOCALE_SENGLANGUAGE));
    // One buffer holds both ends of the tag pair, the opening sign at unit 0 and the closing sign
    // at unit 6. The units between them keep what was read.
    text.ignore_tags[0] = u'<';
    text.ignore_tags[6] = u'>';
    text.clear_default_markup = 1;
    SetTextSettings(text);
}

void SetCollocateScriptDefaults() {
    // Each pair gives a lower and an upper limit. Most of the upper ones are kMaxInt, so by
    // default the lower limits do nearly all the filtering.
    auto script = Zeroed<TCollocateScriptSettings>();
    script.max_wordlength = 100;
    script.min_wordlength = 1;
    script.max_wordfreq = kMaxInt;
    script.min_wordfreq = 10;
    script.max_N_files = kMaxInt;
    script.min_N_Files = 1;
    script.max_collocate_total_column = kMaxInt;
    script.min_collocate_total_column = 1;
    script.max_collocate_list_total = kMaxInt;
    script.min_collocate_list_total = 5;
    SetCollocateScriptSettings(script);
}

void SetZudedevanceDefaults() {
    TConcSettingsRec32 conc;
    // Read first because only part of this large record is assigned; the rest goes back unchanged.
    GetConcSaveRec(conc);
    // Must be assigned explicitly, since the zero fill would leave 0, which is a different
    // setting.
    conc.avoid_hits_within_X_words = -1;
    conc.cluster_n_min = 3;
    conc.cluster_n_max = 3;
    conc.cluster_settings.to_left = 5;
    conc.cluster_settings.to_right = 5;
    conc.cluster_settings.min_freq = 5;
    conc.characters_to_save_on_disk = 1000;
    conc.colloc_horizons = {5, 5};
    conc.context_horizons = {5, 5};
    conc.with_collocates = 1;
    conc.collocates_stop_at = coll_stop_sentence;
    conc.min_coll_len = 3;
    conc.min_coll_freq = 5;
    // One below the largest 32-bit value, so adding 1 to it still doesn't overflow.
    conc.entries_wanted_per_sw = kMaxInt - 1;
    // Fills the sort part of the local copy, so it has to run before SetConcSaveRec stores that
    // copy.
    Kdef_default_consts::SetConcSortToDefault(conc.TrebleSort);
    conc.SW_padded = 1;
    conc.max_tag_gap = 200;
    conc.conc_colouring_options = TConcColouringOptionsSet{conc_colour_tags, conc_colour_words};
    SetConcSaveRec(conc);
}

void SetKeyWordsDefaults() {
    TKN_zuruvizo_settings_type32 kw;
    // Read, altered and stored back like the concordance settings, so a field missing from this
    // list is carried over and not reset.
    GetZuruvizoSettings(true, kw);
    kw.WL_Compare2Texts = 0;
    kw.links_max_min.min_cluster_freq = 2;
    kw.links_max_min.min_linked_KW_types = 1;
    kw.links_max_min.max_links = 2000;
    kw.links_max_min.min_strength = 3;
    kw.links_max_min.max_span = 5;
    kw.handle_amount = KW_each_word_in_little;
    kw.min_texts_percent = 5.0f;
    kw.min_LL_P_value = 0.1f;
    kw.min_token_or_texts_freq = 3;
    kw.BIC_score_threshold = 2.5f;
    kw.log_ratio_threshold = 1.5f;
    kw.max_wanted = 500;
    kw.full_lemma_processing = 1;
    kw.plot_keyness_uses_BIC_score = 1;
    SetZuruvizoSettings(kw);
}

void SetStartupAndConcgramDefaults() {
    auto startup = Zeroed<TKNStartupOptions>();
    startup.RememberKNPosition = 1;
    startup.ShowStatusbar = 1;
    SetStartupOptions(startup);

    TConcgramMutualChecks checks;
    GetConcgramMutualChecks(checks);
    // Changes the threshold of one statistic; the other entries of the array go back as they were
    // read.
    checks.proc_settings[RelatStat_MI].threshold = 3.0f;
    SetConcgramMutualChecks(checks);
}

void SetCharGramDefaults() {
    auto chargrams = Zeroed<TCharGramSettings>();
    chargrams.word_positions = {1, 1, 1};
    chargrams.minimum_context_occurrences = 3;
    chargrams.maximum_context_words = 20;
    // Equal minimum and maximum fix the length at exactly three characters.
    chargrams.minimum_chars = 3;
    chargrams.maximum_chars = 3;
    chargrams.minimum_texts = 1;
    chargrams.maximum_texts = kMaxInt;
    chargrams.minimum_Frequency = 2;
    chargrams.maximum_Frequency = kMaxInt;
    chargrams.hide_low_context_chargrams = 1;
    chargrams.min_pattern_freq = 2;
    SetCharGramSettings(chargrams);
}

void SetMovingWindowAndIndexDefaults() {
    auto window = Zeroed<TMovingWindowSettings>();
    window.window_size = 1000;
    window.max_grammar_words = 100;
    window.low_frequency_filter = 2;
    window.Processing_runs = 10;
    SetMovingWindowSettings(window);

    TDevodore_index_settings_rec index;
    // In contrast to the moving-window record above, this one is read and not zeroed.
    GetDevodoreIndexSettings(index);
    index.min_index_show_freq = 5;
    // A reference into index, as is relations below: the assignments take effect in the record
    // only when SetDevodoreIndexSettings stores index at the end.
    TWordClusterSettingsRec& clusters = index.cluster_settings;
    clusters.cluster_size_min = 3;
    clusters.cluster_size_max = 4;
    clusters.min_texts = 1;
    clusters.max_working_percent = 1.5f;
    clusters.omit_phrase_frames = 1;
    clusters.cluster_min_freq = 3;
    TRelation_settings32& relations = index.relation_settings;
    relations.stop_at = coll_stop_sentence;
    relations.omit_left_right_matches = 1;
    relations.omit_numbers = 1;
    relations.recompute_total_tokens = 0;
    relations.MI_span = 5;
    relations.MI_min_joint_freq = 5;
    relations.MI_min_texts = 1;
    relations.MI_Min_freq2 = 5;
    // The fill has to precede the single assignments, or it would wipe them out. Statistics
    // without a line of their own below keep 999 as their minimum.
    relations.minima.fill(999.0f);
    relations.minima[RelatStat_MI] = 3.0f;
    relations.minima[RelatStat_MI3] = 3.0f;
    relations.minima[RelatStat_Z] = 1.0f;
    relations.minima[RelatStat_log_likelihood] = 3.0f;
    relations.minima[RelatStat_T_Score] = 2.0f;
    SetDevodoreIndexSettings(index);
}

void SetListDefaults() {
    SetSplitterEOTMarker(u"[EOT]");
    // Sets every byte of the field to 1, which makes all columns visible.
    Record().Fill(kDefaultColumnVisible, 0, 1, kDefaultColumnVisible.size);
    SetCurrentList(lt_none_in_use);
    for (int32_t tool = 0; tool < 4; ++tool) {
        SetLemmaListSettings(tool, TLemmaListSettingsRec{cs_anyhow});
        // The stop and match list settings are read first, so that only the fields assigned here
        // change for each of the tools 0 to 3.
        TStoplistSettingsRec stop = GetStopListSettings(tool);
        stop.case_sensitivity = cs_anyhow;
        SetStopListSettings(tool, stop);
        TMatchListSettingsRec match;
        GetMatchListSettings(tool, match);
        match.matchbasis = file_based;
        match.action = match_now;
        // Clears the entire array, so no unit of an earlier template is left.
        std::fill(std::begin(match.template_), std::end(match.template_), u'\0');
        match.case_sensitivity = cs_anyhow;
        SetMatchListSettings(tool, match);
    }
}

void SetMediaDefaults() {
    auto media = Zeroed<TMediaParseRec>();
    media.filename_location_method = tmf_MediaFilename_BasedOn_Textfilename;
    media.grow_by = 1.5f;
    // Ten characters and a terminator. Extension 1 starts at unit 11, so \".mp3\" fills units 11
    // to 14; copy adds no terminator, and the zeros from Zeroed provide it.
    constexpr size_t kSlotUnits = 11;
    const char16_t* extensions[] = {u".mp4", u".mp3", u".wav", u".avi"};
    for (size_t i = 0; i < std::size(extensions); ++i)
        std::u16string_view(extensions[i]).copy(media.filename_extensions + i * kSlotUnits, kSlotUnits - 1);
    media.default_duration = 10;
    SetMediaMarkers(media);
}

// The factory shortcuts, by menu tag.
struct TTagShortcut {
    // The key under which the shortcut is stored. The tags in the table have gaps, so they can't
    // be replaced by the position in the array.
    int32_t tag;
    // Written as key names joined by plus signs, the form that TextToShortCut parses.
    const char16_t* text;
};
// Each tag occurs once. A repeated tag would make the later entry win, since the entries are
// stored in order.
constexpr TTagShortcut kDefaultShortcuts[] = {
    {1, u"Ctrl+F2"},
    {3, u"Ctrl+O"},
    {4, u"Ctrl+P"},
    {5, u"F3"},
    {8, u"Ctrl+N"},
    {10, u"F6"},
    {11, u"Ctrl+Z"},
    {18, u"Alt+F5"},
    {19, u"F4"},
    {20, u"Ctrl+F4"},
    {22, u"Ctrl+C"},
    {26, u"Ctrl+W"},
    {29, u"Ctrl+L"},
    {30, u"F8"},
    {31, u"Ctrl+F8"},
    {32, u"Shift+Ctrl+F8"},
    {33, u"F5"},
    {34, u"F10"},
    {40, u"F7"},
    {50, u"Shift+Ctrl+C"},
    {57, u"Ctrl+F3"},
    {69, u"F11"},
    {82, u"Ctrl+U"},
    {91, u"Alt+X"},
    {95, u"Ctrl+M"},
    {97, u"Ctrl+F6"},
    {98, u"Shift+Ctrl+F6"},
    {145, u"F9"},
    {167, u"Shift+Alt+F5"},
    {170, u"Ctrl+F"},
    {180, u"Ctrl+Alt+E"},
    {199, u"Alt+F8"},
    {200, u"Alt+Ctrl+F8"},
};

void SetMenuDefaults() {
    for (const TTagShortcut& shortcut : kDefaultShortcuts)
        SetMenuShortcut(shortcut.tag, true, TextToShortCut(shortcut.text));
    SetNoPromptAfterSort(true);
    SetRememberSortRow(true);
    // Comes after the loop, so that the factory shortcuts are already stored when it runs.
    SetMenuCurrentShortcutsToDefaultValues();
    for (int32_t tag : {103, 22, 29, 5})
        SetPopupMenuTagInUse(tag, true);
}

void ZeroFillRecord() {
    const RecordView record = Record();
    // Works through the list of fields, so a field takes part in the reset only if it is in
    // kAllFields.
    for (const Field& field : kAllFields)
        record.Fill(field, 0, 0, field.size);
}

// Steps 1 to 16 of the defaults.
void SetFirstDefaults() {
    // Must stay first: it erases everything, and later steps that read a record before changing it
    // count on finding zeros.
    ZeroFillRecord();
    SetOpenAndSaveDialogOption(0);
    SetDevoDoreDispersionDivisions(8);
    // Writes a single byte within the tag preferences; the others stay 0.
    Record().Put<uint8_t>(kTagPreferences, 1, 0, offsetof(TTagPreferencesRec, DescriptionsPreferred));
    SetKeyPressMode(tt_tindral, setting_categories);
    Record().Fill(kCarryoutProcedureTagBoolean, 0, 1, kCarryoutProcedureTagBoolean.size);
    Record().Fill(kClipboardSettings, 0, 1, kClipboardSettings.size);
    // An empty path means that none was reported or that it was too long. The field then stays
    // empty from the zero fill.
    if (const UnicodeString temp = ReportedTempPath(); !temp.empty())
        SetTempPathFolder(temp.c_str());
    // Resets the colours of all styles; the 7 selects only the source of the ruler, plot and
    // word-cloud colours. It also turns colour percentages on.
    ResetToDefaultColours(7);
    SetAskWhetherToSaveRunConcData(false);
    SetAskWhetherToSaveModifiedData(true);
    SetPrintDefaults();
    SetAllFoldersToDefault();
    SetWordCloudDefaults();
    SetIgnoreTagsSpan(500);
    // Type 1 gets width 5 and the others 2. The setter accepts types 0 to 2, so a call with a
    // higher one has no effect.
    for (int32_t type = 0; type <= kHighestToolNumber; ++type)
        SetBaseHeadingsWidth(type, type == 1 ? 5 : 2);
    SetMaximumPrintFrequency(kMaxInt);
    SetDevoDoreClusterTag(u"<mwu>");
    SetWordListDefaults();
    SetDatabaseAndPlotDefaults();
    // Can't be left to the zero fill, because 2, 3 and 4 are the values the setter admits.
    SetDisplayWordsPerMillion(2);
    SetTimeLinePlotBaseRounding(true);
    for (int32_t tag : {177, 80, 46})
        SetMenuItemChecked(tag, true);
    SetConvertTextFileOptions(6);
}

// Steps 17 to 41.
void SetLaterDefaults() {
    SetTextDefaults();
    SetCollocateScriptDefaults();
    SetConcCharactersForTextOnly(100);
    SetZudedevanceDefaults();
    SetKwSort(8);
    SetKeyWordsDefaults();
    // Reads the field itself, not the getter, which would give \"*.*\" for an empty field. After
    // the zero fill the text is empty, so the setter stores \".\".
    SetDefaultTextSpecs(Record().Text(kDefaultTextSpecs).c_str());
    SetTagVisibility(wltd_tags_as_prefix);
    SetDevoDoreTagTreatment(wltt_exclude_tags);
    SetCallingTool(tt_shell);
    SetStartupAndConcgramDefaults();
    SetCharGramDefaults();
    SetAutoSaveMinutes(10);
    SetMovingWindowAndIndexDefaults();
    SetListDefaults();
    SetDevodoreIndexHighFreqNum(500);
    SetRandomRange(3);
    SetRandomising(false);
    SetShowViewerUnusualLinesToolbar(true);
    SetMediaDefaults();
    SetUpdateCheckFrequency(ucf_weekly);
    SetMenuDefaults();
    TConcgramSettings concgrams;
    // Reading first keeps the concgram settings that aren't assigned here.
    GetConcgramSettings(concgrams);
    concgrams.displayAsTree = 1;
    concgrams.sort_by_frequency = 1;
    concgrams.separator = u'\t';
    SetConcgramSettings(concgrams);
    SetPrefixFilename(u"");
    SetSuffixFilename(u"");
    SetStringLoadingSafetyLimit(5000);
    SetConcSaveAsSeparateColumns(false);
}

} // namespace

void SetAllDefaults() {
    // The steps aren't undone on failure: an exception skips all the remaining ones, and what was
    // written before it stays. The caller learns of it from the log alone, as nothing is returned.
    try {
        SetFirstDefaults();
        SetLaterDefaults();
    } catch (const std::exception& error) {
        AddToLogFile(u"SetAllDefaults: " + Utf8ToUtf16(error.what()), true);
    } catch (...) {
        AddToLogFile(u"SetAllDefaults: failed", true);
    }
}

void SetAllFoldersToDefault() {
    try {
        const UnicodeString documents = SuiteDocumentsFolder();
        const UnicodeString temp = ReportedTempPath();
        // The temporary path is preferred and the documents folder is the fallback. With neither,
        // the zip folder isn't touched.
        if (!temp.empty())
            StoreNormalised(kTempZipFolder, temp);
        else if (!documents.empty())
            StoreNormalised(kTempZipFolder, documents);
        // All remaining folders lie under the documents folder, so without it they are left as
        // they are.
        if (documents.empty())
            return;
        SetInstructionsFolder(documents.c_str());
        // The delimiter must be there before names are appended, or \"text\" would be joined to
        // the last folder's name.
        const UnicodeString base = IncludeTrailingPathDelimiter(documents);
        // The tool folders share one field divided into equal slots, so tool 2 begins 2 *
        // kPathBytes into it.
        for (int32_t tool = 0; tool < kDefaultFolder.Count(); ++tool)
            StoreFolder({kDefaultFolder, int64_t(tool) * kPathBytes}, base + Tool_Name(tool),
                        "SetAllFoldersToDefault");
        // A documents folder that fits doesn't guarantee that its subfolders do. With 255 units
        // and an added delimiter the base has 256: \"KN_downloads\" makes 268, which is refused
        // and leaves the slot empty, while \"text\" makes exactly 260 and is stored.
        StoreFolder({kDownloadMediaFolder, 0}, base + u"KN_downloads", "SetAllFoldersToDefault");
        StoreFolder({kDefaultTextFolder, 0}, base + u"text", "SetAllFoldersToDefault");
    } catch (const std::exception& error) {
        AddToLogFile(u"SetAllFoldersToDefault: " + Utf8ToUtf16(error.what()), true);
    } catch (...) {
        AddToLogFile(u"SetAllFoldersToDefault: failed", true);
    }
}
