// Accessors of the Kdef settings records embedded in the shared settings
// record, and of single fields inside the text, key-words and zudedevance
// settings.
//
// A whole-record getter copies the stored bytes out; a setter compares every
// byte (spare and padding bytes too) and stores the record only when one
// differs, reporting whether it did. Callers therefore fetch a record, change
// what they mean to change and store it back.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/Print_utilities.h"
#include "genpack1/convert_old_record_types.h"
#include "genpack1/general_plotU.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/my_types.h"
#include "sharedbuf/sharedbuf_export.h"

#include <cstdint>

// Whole records.
SHAREDBUF_API void GetTagPreferences(kn::TTagPreferencesRec& settings);
SHAREDBUF_API bool SetTagPreferences(const kn::TTagPreferencesRec& settings);
SHAREDBUF_API void GetCharGramSettings(kn::TCharGramSettings& settings);
SHAREDBUF_API bool SetCharGramSettings(const kn::TCharGramSettings& settings);
SHAREDBUF_API void GetMovingWindowSettings(kn::TMovingWindowSettings& settings);
SHAREDBUF_API bool SetMovingWindowSettings(const kn::TMovingWindowSettings& settings);
// The per-file token counts are memory of one process and never pass through
// the shared record: the getter leaves them empty, the setter stores 0 in
// their place.
SHAREDBUF_API void GetDetailedConsistencySettings(kn::TDetConsistSettings& settings);
SHAREDBUF_API bool SetDetailedConsistencySettings(const kn::TDetConsistSettings& settings);
SHAREDBUF_API void GetConcgramSettings(kn::TConcgramSettings& settings);
SHAREDBUF_API bool SetConcgramSettings(const kn::TConcgramSettings& settings);
SHAREDBUF_API void GetWordCloudSettings(kn::TWordCloudSettingsRec& settings);
SHAREDBUF_API bool SetWordCloudSettings(const kn::TWordCloudSettingsRec& settings);
SHAREDBUF_API void GetDevodoreIndexSettings(kn::TDevodore_index_settings_rec& settings);
SHAREDBUF_API bool SetDevodoreIndexSettings(const kn::TDevodore_index_settings_rec& settings);
SHAREDBUF_API void GetTextSettings(kn::TTextsett_rec32& settings);
// A stored change also recomputes Language_Requires_Unicode from the new
// record's language.
SHAREDBUF_API bool SetTextSettings(const kn::TTextsett_rec32& settings);
// The language details of the text settings, with the same recomputation.
SHAREDBUF_API bool SetLangDetails(const kn::Tfixed_lang_details32& language);
SHAREDBUF_API void GetProgressParams(kn::tProgressParams& params);
SHAREDBUF_API bool SetProgressParams(const kn::tProgressParams& params);
// The copy's WL_Compare2Texts is the negation of `flag`; the stored record is
// left as it is.
SHAREDBUF_API void GetZuruvizoSettings(bool flag, kn::TKN_zuruvizo_settings_type32& settings);
SHAREDBUF_API bool SetZuruvizoSettings(const kn::TKN_zuruvizo_settings_type32& settings);
SHAREDBUF_API void GetZuruvizoDatabaseSettings(kn::TKeyWord_Database_settings& settings);
SHAREDBUF_API bool SetZuruvizoDatabaseSettings(const kn::TKeyWord_Database_settings& settings);
SHAREDBUF_API void GetVersionInfo(kn::TVersionAndDateRec& version);
SHAREDBUF_API bool SetVersionInfo(const kn::TVersionAndDateRec& version);
SHAREDBUF_API void GetConcSaveRec(kn::TConcSettingsRec32& settings);
// Sets the ten menu check marks that mirror the record first, whether or not
// the record then changes.
SHAREDBUF_API bool SetConcSaveRec(const kn::TConcSettingsRec32& settings);
SHAREDBUF_API void GetCollocateScriptSettings(kn::TCollocateScriptSettings& settings);
SHAREDBUF_API bool SetCollocateScriptSettings(const kn::TCollocateScriptSettings& settings);
SHAREDBUF_API void GetClipboardSettings(kn::TKNClipboardSettings& settings);
SHAREDBUF_API bool SetClipboardSettings(const kn::TKNClipboardSettings& settings);
SHAREDBUF_API void GetPlotSettings(kn::TGeneralPlotSettings& settings);
SHAREDBUF_API bool SetPlotSettings(const kn::TGeneralPlotSettings& settings);
SHAREDBUF_API void GetDevodoreSettings(kn::TDevodore_settings_rec& settings);
SHAREDBUF_API bool SetDevodoreSettings(const kn::TDevodore_settings_rec& settings);
SHAREDBUF_API void GetPrinterPrefs(kn::TKNPrintIniPreferences& prefs);
SHAREDBUF_API bool SetPrinterPrefs(const kn::TKNPrintIniPreferences& prefs);
SHAREDBUF_API void GetPrinterRec(kn::TKNPrinter_rec& printer);
SHAREDBUF_API bool SetPrinterRec(const kn::TKNPrinter_rec& printer);
SHAREDBUF_API void GetRulerPlotWordCloudFeatures(kn::TRulerPlotWordCloudColoursRec& colours);
SHAREDBUF_API bool SetRulerPlotWordCloudFeatures(const kn::TRulerPlotWordCloudColoursRec& colours);
SHAREDBUF_API void GetStartupOptions(kn::TKNStartupOptions& options);
SHAREDBUF_API bool SetStartupOptions(const kn::TKNStartupOptions& options);
SHAREDBUF_API void GetConcgramMutualChecks(kn::TConcgramMutualChecks& checks);
SHAREDBUF_API bool SetConcgramMutualChecks(const kn::TConcgramMutualChecks& checks);
SHAREDBUF_API void GetMediaMarkers(kn::TMediaParseRec& markers);
SHAREDBUF_API bool SetMediaMarkers(const kn::TMediaParseRec& markers);
SHAREDBUF_API void GetProxySettings(kn::TProxySettings& proxy);
SHAREDBUF_API bool SetProxySettings(const kn::TProxySettings& proxy);

// Fields of the text settings.
SHAREDBUF_API uint16_t GetTextSettingsCodePage();
SHAREDBUF_API bool GetTextSettingsSINumbers();
SHAREDBUF_API bool SetDevoDoreTagTreatment(kn::TVoxtalTagTreatment treatment);
SHAREDBUF_API bool SetTextSettingsRequirePrecomposedCharacters(bool value);
SHAREDBUF_API bool SetClearingDefaultMarkup(bool value);
SHAREDBUF_API bool SetTextSettingsNumbersIncluded(bool value);
SHAREDBUF_API bool SetIgnoreTags(const kn::TIgnore_tag& tags);
SHAREDBUF_API void SetTextSettingsStandardMarkers(const kn::Tstandard_text_markers& markers); // always writes
// Segment 14 to 21; a marker whose text is "auto" is stored with auto_process
// set. Stores without comparing and returns true; false for other segments.
SHAREDBUF_API bool SetStandardTextMarkers(kn::Ttext_segments segment, const kn::TText_segment_rec& marker);
// n <= 0 stores 2,147,483,647.
SHAREDBUF_API bool SetTextSettingsMaxTexts(int32_t n);
SHAREDBUF_API bool SetTagVisibility(kn::TVoxtalTagVisibility visibility);
SHAREDBUF_API bool SetTindralTagHandling(const kn::TTindralTagHandlingRec& handling);
SHAREDBUF_API bool SetTindralTagTreatment(kn::TTindralTagTreatment treatment);

// Fields of the key-words settings.
SHAREDBUF_API bool SetZurUvizoSettingsMaxWanted(int32_t n);
SHAREDBUF_API kn::TKWHandlingAmount GetZuruvizoHandleAmount();
SHAREDBUF_API bool SetZuruvizoHandleAmount(kn::TKWHandlingAmount amount);
SHAREDBUF_API void GetZuruvizoSettingsReferenceCorpus(kn::maxpathwidechar& name);
SHAREDBUF_API bool SetZuruvizoSettingsReferenceCorpus(const char16_t* name);

// Fields of the zudedevance settings. The 81-unit words are compared and
// copied whole.
SHAREDBUF_API void GetConcSaveRecSearchword(kn::Tsearch_word32& word);
SHAREDBUF_API bool SetConcSaveRecSearchword(const kn::Tsearch_word32& word);
SHAREDBUF_API void GetConcSaveRecExclusionword(kn::Tsearch_word32& word);
SHAREDBUF_API bool SetConcSaveRecExclusionword(const kn::Tsearch_word32& word);
SHAREDBUF_API void GetConcSaveRecContextword(kn::Tsearch_word32& word);
SHAREDBUF_API bool SetConcSaveRecContextword(const kn::Tsearch_word32& word);
SHAREDBUF_API int32_t GetConcSaveRecEntriesWantedPerSW();
SHAREDBUF_API bool SetConcSaveRecEntriesWantedPerSw(int32_t n);
SHAREDBUF_API kn::Tdouble_smallint GetConcSaveRecCollocHorizons();
SHAREDBUF_API bool SetConcSaveRecCollocHorizons(kn::Tdouble_smallint horizons);
SHAREDBUF_API kn::Tdouble_smallint GetConcSaveRecContextHorizons();
SHAREDBUF_API bool SetConcSaveRecContextHorizons(kn::Tdouble_smallint horizons);
SHAREDBUF_API bool SetConcSaveRecClusterSettingsToLeft(int16_t n);
SHAREDBUF_API bool SetConcSaveRecClusterSettingsToRight(int16_t n);
SHAREDBUF_API bool SetConcSaveRecClusterSettingsMinFreq(int16_t n);
SHAREDBUF_API bool GetConcSaveRecBlanking();
SHAREDBUF_API bool SetConcSaveRecBlanking(bool value);
SHAREDBUF_API bool GetConcSaveRecWithCollocates();
SHAREDBUF_API bool SetConcSaveRecWithCollocates(bool value);
SHAREDBUF_API bool SetConcSaveRecWithContext(bool value);
SHAREDBUF_API bool SetConcSaveRecCollocatesStopAt(kn::Tcollocates_stop_at stop_at);
SHAREDBUF_API uint8_t GetConcSaveRecCollocMinLength();
// Compares the 16-bit value with the stored byte and stores its low byte.
SHAREDBUF_API bool SetConcSaveRecCollocMinLength(uint16_t length);
SHAREDBUF_API bool SetConcSaveRecSWPadded(bool value);
SHAREDBUF_API uint16_t GetConcSaveRecCharactersToSaveOnDisk();
SHAREDBUF_API bool SetConcSaveRecCharactersToSaveOnDisk(uint16_t n);
SHAREDBUF_API uint16_t GetConcSaveRecCollocMinFreq();
SHAREDBUF_API bool SetConcSaveRecCollocMinFreq(uint16_t n);
SHAREDBUF_API kn::TConc_DisplaySet GetConcSaveRecDisplayOptions();
SHAREDBUF_API bool SetConcSaveRecDisplayOptions(kn::TConc_DisplaySet options);
SHAREDBUF_API bool SetConcSaveRecContextStopAt(kn::Tcollocates_stop_at stop_at);
SHAREDBUF_API bool SetConcSaveRecClusterNMIn(int16_t n);
SHAREDBUF_API bool SetConcSaveRecClusterNMax(int16_t n);
SHAREDBUF_API kn::THideOptionsSet GetConcSaveRecHideOptions();
SHAREDBUF_API bool SetConcSaveRecHideOptions(kn::THideOptionsSet options);
SHAREDBUF_API bool SetConcSaveRecIgnoreConcTextStats(bool value);
SHAREDBUF_API bool SetConcSaveRecShowFullFilenamePath(bool value);
// The stored byte as it is: a processor keeps it so.
SHAREDBUF_API uint8_t GetConcSaveRecSkipPunctuation();
SHAREDBUF_API bool SetConcSaveRecSkipPunctuation(bool value);
SHAREDBUF_API bool SetConcSaveRecMergeSWSForCollocs(bool value);
SHAREDBUF_API bool SetConcSaveRecCollocatesCaseSensitive(bool value);
SHAREDBUF_API bool SetConcSaveRecShowColloc0Freq(bool value);
SHAREDBUF_API bool SetConcSaveRecPlotFilesBeforeSWs(bool value);
SHAREDBUF_API int32_t GetConcSaveRecAvoidHitsWithin();
SHAREDBUF_API bool SetConcSaveRecAvoidHitsWithin(int32_t n);
SHAREDBUF_API bool SetConcSaveRecColouringOptions(kn::TConcColouringOptionsSet options);
