/*
 * Copies settings between callers and one shared record, either as whole embedded records or as
 * single fields inside them. The exported functions name a field constant and, for a part, a byte
 * offset built with offsetof; small helpers turn these into Read, Change or Put on the view that
 * Record() returns. Nothing is cached here between calls, so the shared record is the state that
 * getters and setters have in common. A caller that fetches a whole record and stores it back also
 * writes back its older copy of the other fields, undoing a single-field setter called in between.
 * Storing the text settings or their language also refreshes a derived flag, and storing the
 * zudedevance settings refreshes menu check marks.
 */
#include "sharedbuf/sharedbuf_records.h"

#include "genpack1/Kdef.h"
#include "genpack1/locale_utilities.h"
#include "sharedbuf/sharedbuf_access.h"
#include "sharedbuf/sharedbuf_layout.h"
#include "sharedbuf/sharedbuf_names.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <cstddef>
#include <cstring>
#include <limits>

using namespace kn;
using namespace kn::sharedbuf;

namespace {

// Copies through bytes (Read zero-fills when there is no record), since some
// records are not trivially constructible.
template <class T> void GetWhole(const Field& field, T& out) {
    // The byte count comes from the argument's type and not from the field, so T must have exactly
    // the layout stored at that field.
    Record().Read(field, 0, &out, sizeof(T));
}
// The comparison covers the whole of T, so a difference in one member makes the entire record be
// written, not just that member.
template <class T> bool SetWhole(const Field& field, const T& in) {
    return Record().Change(field, in);
}

// A field of an embedded record: T at byte `at` of the record's field.
template <class T> T GetPart(const Field& field, size_t at) {
    // Left uninitialised on purpose: Read fills all sizeof(T) bytes, with zeros when there is no
    // record. Getters built on this therefore return 0, false or an all-zero value in that case,
    // and the caller cannot tell it from a stored zero.
    T value;
    Record().Read(field, static_cast<int64_t>(at), &value, sizeof(T));
    return value;
}
// The width written is sizeof(T), taken from the argument unless the caller spells T out. The
// parameter type of a setter must therefore match the width of the stored member, or neighbouring
// bytes would be compared and overwritten too.
template <class T> bool SetPart(const Field& field, size_t at, const T& value) {
    // In this typed form the byte offset is the last argument; in the form that takes a pointer
    // and a size it comes right after the field.
    return Record().Change(field, value, 0, static_cast<int64_t>(at));
}
bool SetFlagPart(const Field& field, size_t at, bool value) {
    return Record().ChangeFlag(field, value, 0, static_cast<int64_t>(at));
}

// ---------------------------------------------------------------------------
// Text settings

constexpr size_t kLanguageRequiresUnicodeAt = offsetof(TTextsett_rec32, Language_Requires_Unicode);

// The stored flag follows the stored language.
void RecomputeLanguageRequiresUnicode(uint32_t lcid) {
    // Works on the record already stored, so it has to run after the new language is in place; a
    // whole-record store made later would overwrite the byte again. Put writes 1 or 0 without
    // comparing, and its result is dropped because the caller has already established that
    // something changed.
    Record().Put<uint8_t>(kTextSettings, LanguageRequiresUnicode(lcid) ? 1 : 0, 0,
                          kLanguageRequiresUnicodeAt);
}

bool TextSettingsFlag(size_t at, bool value) {
    return SetFlagPart(kTextSettings, at, value);
}

// ---------------------------------------------------------------------------
// Zudedevance settings

template <class T> bool SetConcPart(size_t at, const T& value) {
    return SetPart(kConcSaveRec, at, value);
}
bool SetConcFlag(size_t at, bool value) {
    return SetFlagPart(kConcSaveRec, at, value);
}
// Adds the offset of the embedded cluster record to an offset inside it. If cluster_settings began
// at byte 40 and min_freq lay 4 bytes into the cluster record, the result would be 44.
constexpr size_t ClusterAt(size_t at_in_cluster) {
    return offsetof(TConcSettingsRec32, cluster_settings) + at_in_cluster;
}

// The word is an array passed by reference, so sizeof gives the size of the whole array and not of
// a pointer. Units after the terminating zero are copied out as well.
void GetConcWord(size_t at, Tsearch_word32& word) {
    Record().Read(kConcSaveRec, static_cast<int64_t>(at), word, sizeof word);
}
// Compares the whole array, so two words that read the same but differ after the terminating zero
// count as different, and the setter stores and reports true.
bool SetConcWord(size_t at, const Tsearch_word32& word) {
    return Record().Change(kConcSaveRec, static_cast<int64_t>(at), word, sizeof word);
}

// The menu check marks that mirror options of the zudedevance settings.
void CheckConcMenuItems(const TConcSettingsRec32& settings) {
    // The marks are taken from the record passed in, not from the stored one. The single-field
    // setters below, such as those for SW_padded, blanking, the display options and the hide
    // options, do not call this function, so a mark follows them only when SetConcSaveRec runs or
    // the caller sets it.
    SetMenuItemChecked(87, settings.SW_padded != 0);
    SetMenuItemChecked(100, settings.conc_display_setting.Contains(conc_hide_tag_file_tags));
    SetMenuItemChecked(101, settings.conc_display_setting.Contains(conc_sentence_only));
    SetMenuItemChecked(112, settings.conc_display_setting.Contains(conc_tag_string_only));
    SetMenuItemChecked(117, settings.hideOptions.Contains(hide_empty_tags));
    SetMenuItemChecked(118, settings.hideOptions.Contains(hide_sentence_tags));
    SetMenuItemChecked(119, settings.hideOptions.Contains(hide_paragraph_tags));
    SetMenuItemChecked(120, settings.hideOptions.Contains(hide_heading_tags));
    SetMenuItemChecked(121, settings.hideOptions.Contains(hide_section_tags));
    SetMenuItemChecked(181, settings.blanking != 0);
}

} // namespace

// ---------------------------------------------------------------------------
// Whole records

void GetTagPreferences(TTagPreferencesRec& settings) {
    GetWhole(kTagPreferences, settings);
}
bool SetTagPreferences(const TTagPreferencesRec& settings) {
    return SetWhole(kTagPreferences, settings);
}
void GetCharGramSettings(TCharGramSettings& settings) {
    GetWhole(kCharGramSettings, settings);
}
bool SetCharGramSettings(const TCharGramSettings& settings) {
    return SetWhole(kCharGramSettings, settings);
}
void GetMovingWindowSettings(TMovingWindowSettings& settings) {
    GetWhole(kMovingWindowSettings, settings);
}
bool SetMovingWindowSettings(const TMovingWindowSettings& settings) {
    return SetWhole(kMovingWindowSettings, settings);
}

// TDetConsistSettings holds a container, so it cannot be filled by a byte copy. The bytes go into
// the fixed-layout TDetConsistSettingsShared first and are then carried over member by member; a
// new member has to be added both here and in the setter.
void GetDetailedConsistencySettings(TDetConsistSettings& settings) {
    TDetConsistSettingsShared stored;
    GetWhole(kDetailedConsistencySettings, stored);
    settings.BasedOnNFiles = stored.BasedOnNFiles;
    // Any stored byte other than 0 becomes true, while the setter writes exactly 1 or 0. A stored
    // 2 would thus read as true and, when stored back, become 1 and count as a change.
    settings.spare_ShowAsRowPercent = stored.spare_ShowAsRowPercent != 0;
    settings.spare_ShowAsNormalised = stored.spare_ShowAsNormalised != 0;
    settings.User_settings = stored.User_settings;
    // Drops counts the caller's object may still hold from earlier use, which would otherwise
    // stand beside settings they do not belong to.
    settings.file_token_counts.clear();
}
bool SetDetailedConsistencySettings(const TDetConsistSettings& settings) {
    TDetConsistSettingsShared shared{};
    shared.BasedOnNFiles = settings.BasedOnNFiles;
    shared.spare_ShowAsRowPercent = settings.spare_ShowAsRowPercent ? 1 : 0;
    shared.spare_ShowAsNormalised = settings.spare_ShowAsNormalised ? 1 : 0;
    shared.User_settings = settings.User_settings;
    // A constant in this place keeps a caller's own counts from ever making two otherwise equal
    // records compare as different.
    shared.file_token_counts = 0;
    return SetWhole(kDetailedConsistencySettings, shared);
}

void GetConcgramSettings(TConcgramSettings& settings) {
    GetWhole(kConcgramSettings, settings);
}
bool SetConcgramSettings(const TConcgramSettings& settings) {
    return SetWhole(kConcgramSettings, settings);
}
void GetWordCloudSettings(TWordCloudSettingsRec& settings) {
    GetWhole(kWordCloudSettings, settings);
}
bool SetWordCloudSettings(const TWordCloudSettingsRec& settings) {
    return SetWhole(kWordCloudSettings, settings);
}
void GetDevodoreIndexSettings(TDevodore_index_settings_rec& settings) {
    GetWhole(kDevodoreIndexSettings, settings);
}
bool SetDevodoreIndexSettings(const TDevodore_index_settings_rec& settings) {
    return SetWhole(kDevodoreIndexSettings, settings);
}

void GetTextSettings(TTextsett_rec32& settings) {
    GetWhole(kTextSettings, settings);
}
// The caller's value of Language_Requires_Unicode does not survive a stored change: the record
// goes in with it, and the recomputation then replaces it. When the bytes are all equal the
// function returns early and the flag stays as stored.
bool SetTextSettings(const TTextsett_rec32& settings) {
    if (!SetWhole(kTextSettings, settings))
        return false;
    RecomputeLanguageRequiresUnicode(settings.language_info.lcid);
    return true;
}
bool SetLangDetails(const Tfixed_lang_details32& language) {
    // Only the language_info bytes inside the text settings are compared and written, so the other
    // text settings keep their stored values.
    constexpr int64_t at = offsetof(TTextsett_rec32, language_info);
    if (!Record().Change(kTextSettings, at, &language, sizeof language))
        return false;
    // The lcid comes from the argument, which at this point equals what has just been stored, so
    // no second read is needed.
    RecomputeLanguageRequiresUnicode(language.lcid);
    return true;
}

void GetProgressParams(tProgressParams& params) {
    GetWhole(kProgressParams, params);
}
bool SetProgressParams(const tProgressParams& params) {
    return SetWhole(kProgressParams, params);
}
void GetZuruvizoSettings(bool flag, TKN_zuruvizo_settings_type32& settings) {
    GetWhole(kZuruvizoSettings, settings);
    // Overrides the value just read, so it must follow GetWhole. With flag true the copy holds 0,
    // with false it holds 1. A caller that hands this copy to SetZuruvizoSettings stores that
    // value along with the rest.
    settings.WL_Compare2Texts = flag ? 0 : 1;
}
bool SetZuruvizoSettings(const TKN_zuruvizo_settings_type32& settings) {
    return SetWhole(kZuruvizoSettings, settings);
}
void GetZuruvizoDatabaseSettings(TKeyWord_Database_settings& settings) {
    GetWhole(kZuruvizoDatabaseSettings, settings);
}
bool SetZuruvizoDatabaseSettings(const TKeyWord_Database_settings& settings) {
    return SetWhole(kZuruvizoDatabaseSettings, settings);
}
void GetVersionInfo(TVersionAndDateRec& version) {
    GetWhole(kVersionInfo, version);
}
bool SetVersionInfo(const TVersionAndDateRec& version) {
    return SetWhole(kVersionInfo, version);
}

void GetConcSaveRec(TConcSettingsRec32& settings) {
    GetWhole(kConcSaveRec, settings);
}
bool SetConcSaveRec(const TConcSettingsRec32& settings) {
    // Runs before the store because SetWhole's result is returned directly; the marks need nothing
    // from the stored record.
    CheckConcMenuItems(settings);
    return SetWhole(kConcSaveRec, settings);
}

void GetCollocateScriptSettings(TCollocateScriptSettings& settings) {
    GetWhole(kCollocateScriptSettings, settings);
}
bool SetCollocateScriptSettings(const TCollocateScriptSettings& settings) {
    return SetWhole(kCollocateScriptSettings, settings);
}
void GetClipboardSettings(TKNClipboardSettings& settings) {
    GetWhole(kClipboardSettings, settings);
}
bool SetClipboardSettings(const TKNClipboardSettings& settings) {
    return SetWhole(kClipboardSettings, settings);
}
void GetPlotSettings(TGeneralPlotSettings& settings) {
    GetWhole(kPlotSettings, settings);
}
bool SetPlotSettings(const TGeneralPlotSettings& settings) {
    return SetWhole(kPlotSettings, settings);
}
void GetDevodoreSettings(TDevodore_settings_rec& settings) {
    GetWhole(kDevodoreSettings, settings);
}
bool SetDevodoreSettings(const TDevodore_settings_rec& settings) {
    return SetWhole(kDevodoreSettings, settings);
}
void GetPrinterPrefs(TKNPrintIniPreferences& prefs) {
    GetWhole(kPrinterPrefs, prefs);
}
bool SetPrinterPrefs(const TKNPrintIniPreferences& prefs) {
    return SetWhole(kPrinterPrefs, prefs);
}
void GetPrinterRec(TKNPrinter_rec& printer) {
    GetWhole(kPrinterRec, printer);
}
bool SetPrinterRec(const TKNPrinter_rec& printer) {
    return SetWhole(kPrinterRec, printer);
}
void GetRulerPlotWordCloudFeatures(TRulerPlotWordCloudColoursRec& colours) {
    GetWhole(kRulerPlotWordCloudFeatures, colours);
}
bool SetRulerPlotWordCloudFeatures(const TRulerPlotWordCloudColoursRec& colours) {
    return SetWhole(kRulerPlotWordCloudFeatures, colours);
}
void GetStartupOptions(TKNStartupOptions& options) {
    GetWhole(kStartupOptions, options);
}
bool SetStartupOptions(const TKNStartupOptions& options) {
    return SetWhole(kStartupOptions, options);
}
void GetConcgramMutualChecks(TConcgramMutualChecks& checks) {
    GetWhole(kConcgramMutualChecks, checks);
}
bool SetConcgramMutualChecks(const TConcgramMutualChecks& checks) {
    return SetWhole(kConcgramMutualChecks, checks);
}
void GetMediaMarkers(TMediaParseRec& markers) {
    GetWhole(kMediaMarkers, markers);
}
bool SetMediaMarkers(const TMediaParseRec& markers) {
    return SetWhole(kMediaMarkers, markers);
}
void GetProxySettings(TProxySettings& proxy) {
    GetWhole(kProxySettings, proxy);
}
bool SetProxySettings(const TProxySettings& proxy) {
    return SetWhole(kProxySettings, proxy);
}

// ---------------------------------------------------------------------------
// Fields of the text settings

uint16_t GetTextSettingsCodePage() {
    // Two offsets are added because the code page sits in the language record, which itself sits
    // in the text settings. The result is 0 when there is no record.
    return GetPart<uint16_t>(kTextSettings, offsetof(TTextsett_rec32, language_info) +
                                                offsetof(Tfixed_lang_details32, win_codepage));
}
bool GetTextSettingsSINumbers() {
    // Read as a byte and compared with 0, not read as a bool, since a byte other than 0 or 1 is
    // not a valid bool value.
    return GetPart<uint8_t>(kTextSettings,
                            offsetof(TTextsett_rec32, handle_International_System_of_Units_numbers)) != 0;
}
bool SetDevoDoreTagTreatment(TVoxtalTagTreatment treatment) {
    // uint8_t is spelled out so that one byte is compared and written whatever the size of the
    // enum type. Deducing T from the argument could cover the bytes after the field as well.
    return SetPart<uint8_t>(kTextSettings, offsetof(TTextsett_rec32, Devodore_tag_treatment), treatment);
}
bool SetTextSettingsRequirePrecomposedCharacters(bool value) {
    return TextSettingsFlag(offsetof(TTextsett_rec32, RequirePrecomposedCharacters), value);
}
bool SetClearingDefaultMarkup(bool value) {
    return TextSettingsFlag(offsetof(TTextsett_rec32, clear_default_markup), value);
}
bool SetTextSettingsNumbersIncluded(bool value) {
    return TextSettingsFlag(offsetof(TTextsett_rec32, numbers_included), value);
}
bool SetIgnoreTags(const TIgnore_tag& tags) {
    return SetPart(kTextSettings, offsetof(TTextsett_rec32, ignore_tags), tags);
}
// Replaces the markers of all segments at once and takes auto_process as the caller set it; the
// handling of "auto" belongs to SetStandardTextMarkers alone.
void SetTextSettingsStandardMarkers(const Tstandard_text_markers& markers) {
    Record().Put(kTextSettings, markers, 0, offsetof(TTextsett_rec32, standard_markers));
}
bool SetStandardTextMarkers(Ttext_segments segment, const TText_segment_rec& marker) {
    // Keeps the index below from going negative or past the last marker, either of which would
    // address bytes belonging to other settings.
    if (segment < kFirstTextSegment || segment > kLastTextSegment)
        return false;
    // A copy is needed because the argument is const and auto_process may have to change. For a
    // text other than "auto" the caller's own auto_process is stored as given.
    TText_segment_rec stored = marker;
    if (FixedWideText(marker.marker) == u"auto")
        stored.auto_process = 1;
    // The markers lie one after another from the first segment on, so segment 14 is at the start
    // of standard_markers and segment 16 lies two TText_segment_rec sizes further.
    const size_t at = offsetof(TTextsett_rec32, standard_markers) +
                      size_t(segment - kFirstTextSegment) * sizeof(TText_segment_rec);
    return Record().Put(kTextSettings, stored, 0, static_cast<int64_t>(at));
}
bool SetTextSettingsMaxTexts(int32_t n) {
    // Zero and negative counts become the largest int32_t, so code that compares a running count
    // with the limit needs no special case for "no limit". Since 0 and -5 store the same number,
    // setting one after the other reports no change.
    const int32_t stored = n <= 0 ? std::numeric_limits<int32_t>::max() : n;
    return SetPart(kTextSettings, offsetof(TTextsett_rec32, max_texts), stored);
}
bool SetTagVisibility(TVoxtalTagVisibility visibility) {
    return SetPart<uint8_t>(kTextSettings, offsetof(TTextsett_rec32, tag_visibility), visibility);
}
bool SetTindralTagHandling(const TTindralTagHandlingRec& handling) {
    return SetPart(kTextSettings, offsetof(TTextsett_rec32, Tindral_tag_Handling), handling);
}
// Touches one byte of the record that SetTindralTagHandling stores whole, so a later call of that
// function replaces the treatment set here.
bool SetTindralTagTreatment(TTindralTagTreatment treatment) {
    return SetPart<uint8_t>(kTextSettings,
                            offsetof(TTextsett_rec32, Tindral_tag_Handling) +
                                offsetof(TTindralTagHandlingRec, treatment),
                            treatment);
}

// ---------------------------------------------------------------------------
// Fields of the key-words settings

namespace {

// Used by both the getter and the setter of the reference corpus name, so that they address the
// same slot.
constexpr size_t kReferenceCorpusAt = offsetof(TKN_zuruvizo_settings_type32, ref_corpus_devodore_filename);

} // namespace

// Stores n as given, zero and negative values included, unlike SetTextSettingsMaxTexts, which
// replaces them.
bool SetZurUvizoSettingsMaxWanted(int32_t n) {
    return SetPart(kZuruvizoSettings, offsetof(TKN_zuruvizo_settings_type32, max_wanted), n);
}
// The stored byte is cast to the enum as it is; with no record the result is the value 0 of the
// enum.
TKWHandlingAmount GetZuruvizoHandleAmount() {
    return TKWHandlingAmount(
        GetPart<uint8_t>(kZuruvizoSettings, offsetof(TKN_zuruvizo_settings_type32, handle_amount)));
}
bool SetZuruvizoHandleAmount(TKWHandlingAmount amount) {
    return SetPart<uint8_t>(kZuruvizoSettings, offsetof(TKN_zuruvizo_settings_type32, handle_amount), amount);
}
void GetZuruvizoSettingsReferenceCorpus(maxpathwidechar& name) {
    // Copies the full array, including units after the terminating zero. These can be the rest of
    // an earlier, longer name, because the setter writes the new name and one zero and leaves what
    // follows.
    Record().Read(kZuruvizoSettings, kReferenceCorpusAt, name, sizeof name);
}
// A name of up to 260 units is stored when its text differs from the current one. With 261 units
// or more the slot is emptied, and the result then tells whether it held anything before, so true
// does not prove that the name was stored.
bool SetZuruvizoSettingsReferenceCorpus(const char16_t* name) {
    // Comparing builds a std::u16string and refusing a long name builds a log line, both of which
    // can throw when memory runs out. NoThrow wraps the work for that reason, with false as its
    // fallback result.
    return NoThrow(false, [&] {
        return ChangeNameInSlot(Record(), {kZuruvizoSettings, kReferenceCorpusAt}, TextArg(name),
                                "SetZuruvizoSettingsReferenceCorpus");
    });
}

// ---------------------------------------------------------------------------
// Fields of the zudedevance settings

void GetConcSaveRecSearchword(Tsearch_word32& word) {
    GetConcWord(offsetof(TConcSettingsRec32, zudedevance_word), word);
}
bool SetConcSaveRecSearchword(const Tsearch_word32& word) {
    return SetConcWord(offsetof(TConcSettingsRec32, zudedevance_word), word);
}
void GetConcSaveRecExclusionword(Tsearch_word32& word) {
    GetConcWord(offsetof(TConcSettingsRec32, exclusion_word), word);
}
bool SetConcSaveRecExclusionword(const Tsearch_word32& word) {
    return SetConcWord(offsetof(TConcSettingsRec32, exclusion_word), word);
}
void GetConcSaveRecContextword(Tsearch_word32& word) {
    GetConcWord(offsetof(TConcSettingsRec32, zudedevance_context_word), word);
}
bool SetConcSaveRecContextword(const Tsearch_word32& word) {
    return SetConcWord(offsetof(TConcSettingsRec32, zudedevance_context_word), word);
}
int32_t GetConcSaveRecEntriesWantedPerSW() {
    return GetPart<int32_t>(kConcSaveRec, offsetof(TConcSettingsRec32, entries_wanted_per_sw));
}
bool SetConcSaveRecEntriesWantedPerSw(int32_t n) {
    return SetConcPart(offsetof(TConcSettingsRec32, entries_wanted_per_sw), n);
}
Tdouble_smallint GetConcSaveRecCollocHorizons() {
    return GetPart<Tdouble_smallint>(kConcSaveRec, offsetof(TConcSettingsRec32, colloc_horizons));
}
bool SetConcSaveRecCollocHorizons(Tdouble_smallint horizons) {
    return SetConcPart(offsetof(TConcSettingsRec32, colloc_horizons), horizons);
}
Tdouble_smallint GetConcSaveRecContextHorizons() {
    return GetPart<Tdouble_smallint>(kConcSaveRec, offsetof(TConcSettingsRec32, context_horizons));
}
bool SetConcSaveRecContextHorizons(Tdouble_smallint horizons) {
    return SetConcPart(offsetof(TConcSettingsRec32, context_horizons), horizons);
}
// Parameter and field are both 16-bit here and in the next two setters, and ClusterAt gives the
// place inside the embedded cluster record, so the rest of that record is left alone.
bool SetConcSaveRecClusterSettingsToLeft(int16_t n) {
    return SetConcPart(ClusterAt(offsetof(TTindralCluster_rec, to_left)), n);
}
bool SetConcSaveRecClusterSettingsToRight(int16_t n) {
    return SetConcPart(ClusterAt(offsetof(TTindralCluster_rec, to_right)), n);
}
bool SetConcSaveRecClusterSettingsMinFreq(int16_t n) {
    return SetConcPart(ClusterAt(offsetof(TTindralCluster_rec, min_freq)), n);
}
bool GetConcSaveRecBlanking() {
    return GetPart<uint8_t>(kConcSaveRec, offsetof(TConcSettingsRec32, blanking)) != 0;
}
bool SetConcSaveRecBlanking(bool value) {
    return SetConcFlag(offsetof(TConcSettingsRec32, blanking), value);
}
bool GetConcSaveRecWithCollocates() {
    return GetPart<uint8_t>(kConcSaveRec, offsetof(TConcSettingsRec32, with_collocates)) != 0;
}
bool SetConcSaveRecWithCollocates(bool value) {
    return SetConcFlag(offsetof(TConcSettingsRec32, with_collocates), value);
}
bool SetConcSaveRecWithContext(bool value) {
    return SetConcFlag(offsetof(TConcSettingsRec32, with_context), value);
}
// The enum is narrowed to the one byte that the record keeps for it, as in
// SetConcSaveRecContextStopAt.
bool SetConcSaveRecCollocatesStopAt(Tcollocates_stop_at stop_at) {
    return SetConcPart<uint8_t>(offsetof(TConcSettingsRec32, collocates_stop_at), stop_at);
}
uint8_t GetConcSaveRecCollocMinLength() {
    return GetPart<uint8_t>(kConcSaveRec, offsetof(TConcSettingsRec32, min_coll_len));
}
bool SetConcSaveRecCollocMinLength(uint16_t length) {
    constexpr size_t at = offsetof(TConcSettingsRec32, min_coll_len);
    const RecordView record = Record();
    // The Mapped test has to come first. Without a record the getter gives 0, so a length of 5
    // would look like a difference and go on to the store. The comparison is made at 16 bits,
    // before the value is narrowed.
    if (!record.Mapped() || GetConcSaveRecCollocMinLength() == length)
        return false;
    // A length above 255 never equals the stored byte, so it is written on each call. With 260, 4
    // is stored and true returned, and a second call with 260 compares it with 4 and does the same
    // again.
    return record.Put<uint8_t>(kConcSaveRec, static_cast<uint8_t>(length), 0, at);
}
bool SetConcSaveRecSWPadded(bool value) {
    return SetConcFlag(offsetof(TConcSettingsRec32, SW_padded), value);
}
uint16_t GetConcSaveRecCharactersToSaveOnDisk() {
    return GetPart<uint16_t>(kConcSaveRec, offsetof(TConcSettingsRec32, characters_to_save_on_disk));
}
bool SetConcSaveRecCharactersToSaveOnDisk(uint16_t n) {
    return SetConcPart(offsetof(TConcSettingsRec32, characters_to_save_on_disk), n);
}
uint16_t GetConcSaveRecCollocMinFreq() {
    return GetPart<uint16_t>(kConcSaveRec, offsetof(TConcSettingsRec32, min_coll_freq));
}
bool SetConcSaveRecCollocMinFreq(uint16_t n) {
    return SetConcPart(offsetof(TConcSettingsRec32, min_coll_freq), n);
}
TConc_DisplaySet GetConcSaveRecDisplayOptions() {
    return GetPart<TConc_DisplaySet>(kConcSaveRec, offsetof(TConcSettingsRec32, conc_display_setting));
}
// Replaces the whole set. To switch one option, read the set with GetConcSaveRecDisplayOptions,
// alter it and store it back, or the other options are lost.
bool SetConcSaveRecDisplayOptions(TConc_DisplaySet options) {
    return SetConcPart(offsetof(TConcSettingsRec32, conc_display_setting), options);
}
bool SetConcSaveRecContextStopAt(Tcollocates_stop_at stop_at) {
    return SetConcPart<uint8_t>(offsetof(TConcSettingsRec32, context_stop_at), stop_at);
}
// The minimum and the maximum are stored independently; neither setter looks at the other value,
// so keeping them in step is up to the caller.
bool SetConcSaveRecClusterNMIn(int16_t n) {
    return SetConcPart(offsetof(TConcSettingsRec32, cluster_n_min), n);
}
bool SetConcSaveRecClusterNMax(int16_t n) {
    return SetConcPart(offsetof(TConcSettingsRec32, cluster_n_max), n);
}
THideOptionsSet GetConcSaveRecHideOptions() {
    return GetPart<THideOptionsSet>(kConcSaveRec, offsetof(TConcSettingsRec32, hideOptions));
}
// Stores the complete set, so options missing from the argument are switched off.
bool SetConcSaveRecHideOptions(THideOptionsSet options) {
    return SetConcPart(offsetof(TConcSettingsRec32, hideOptions), options);
}
bool SetConcSaveRecIgnoreConcTextStats(bool value) {
    return SetConcFlag(offsetof(TConcSettingsRec32, ignore_conc_text_stats), value);
}
bool SetConcSaveRecShowFullFilenamePath(bool value) {
    return SetConcFlag(offsetof(TConcSettingsRec32, show_full_filename_path), value);
}
// Returns the byte without reducing it to 0 or 1, unlike GetConcSaveRecBlanking: a stored 2 comes
// back as 2 and not as true.
uint8_t GetConcSaveRecSkipPunctuation() {
    return GetPart<uint8_t>(kConcSaveRec, offsetof(TConcSettingsRec32, skip_punctuation));
}
bool SetConcSaveRecSkipPunctuation(bool value) {
    return SetConcFlag(offsetof(TConcSettingsRec32, skip_punctuation), value);
}
bool SetConcSaveRecMergeSWSForCollocs(bool value) {
    return SetConcFlag(offsetof(TConcSettingsRec32, merge_sws_for_collocs), value);
}
bool SetConcSaveRecCollocatesCaseSensitive(bool value) {
    return SetConcFlag(offsetof(TConcSettingsRec32, collocates_case_sensitive), value);
}
bool SetConcSaveRecShowColloc0Freq(bool value) {
    return SetConcFlag(offsetof(TConcSettingsRec32, show_colloc_0Freq), value);
}
bool SetConcSaveRecPlotFilesBeforeSWs(bool value) {
    return SetConcFlag(offsetof(TConcSettingsRec32, plotFilesBeforeSWs), value);
}
int32_t GetConcSaveRecAvoidHitsWithin() {
    return GetPart<int32_t>(kConcSaveRec, offsetof(TConcSettingsRec32, avoid_hits_within_X_words));
}
// No range is applied: zero and negative distances are stored as given.
bool SetConcSaveRecAvoidHitsWithin(int32_t n) {
    return SetConcPart(offsetof(TConcSettingsRec32, avoid_hits_within_X_words), n);
}
bool SetConcSaveRecColouringOptions(TConcColouringOptionsSet options) {
    return SetConcPart(offsetof(TConcSettingsRec32, conc_colouring_options), options);
}
