// Accessors of the single values of the shared settings record: scalar
// settings, flags, text fields and the scratch values that programs hand to
// each other.
//
// Setters that return bool compare first, write only a different value and
// report whether they wrote; the exceptions are noted. Without a mapped
// record every setter reports false. Texts come in as
// zero-terminated UTF-16 (a null pointer is an empty text). Getters of the
// pointer kind return the text inside the record itself: it stays valid while
// the library is loaded, shows later changes by any process and must not be
// written through.
#pragma once

#include "platform/rtl/variant.h"
#include "sharedbuf/sharedbuf_export.h"

#include <cstdint>
#include <string>

namespace kn {

#pragma pack(push, 1)
struct T2Longint {
    int32_t n1;
    int32_t n2;
};
struct T2Int64 {
    int64_t n1;
    int64_t n2;
};
#pragma pack(pop)

} // namespace kn

// 8-bit settings.
SHAREDBUF_API uint8_t GetCurrentTMSStyle();
SHAREDBUF_API bool SetCurrentTMSStyle(uint8_t value);
SHAREDBUF_API uint8_t GetKNHelpAccessMode();
SHAREDBUF_API bool SetKNHelpAccessMode(uint8_t value);
SHAREDBUF_API uint8_t GetCurrentList();
SHAREDBUF_API bool SetCurrentList(uint8_t value);
SHAREDBUF_API uint8_t GetUpdateCheckFrequency();
SHAREDBUF_API bool SetUpdateCheckFrequency(uint8_t value);
SHAREDBUF_API uint8_t GetConvertTextFileOptions();
SHAREDBUF_API bool SetConvertTextFileOptions(uint8_t value);
SHAREDBUF_API uint8_t GetOpenAndSaveDialogOption();
SHAREDBUF_API bool SetOpenAndSaveDialogOption(uint8_t value);
SHAREDBUF_API uint8_t GetTextsChosenFor();
SHAREDBUF_API bool SetTextsChosenFor(uint8_t tool);
SHAREDBUF_API uint8_t GetCallingTool();
SHAREDBUF_API void SetCallingTool(uint8_t tool); // always writes
SHAREDBUF_API uint8_t GetTimeLinePlotBase();
SHAREDBUF_API bool SetTimeLinePlotBase(uint8_t value);
SHAREDBUF_API uint8_t GetDisplayWordsPerMillion();
SHAREDBUF_API bool SetDisplayWordsPerMillion(uint8_t value); // only 2, 3 or 4
SHAREDBUF_API uint8_t GetKwSort();
SHAREDBUF_API bool SetKwSort(uint8_t value);

// 32-bit settings.
SHAREDBUF_API int32_t GetKeyboardChoice();
SHAREDBUF_API bool SetKeyboardChoice(int32_t value);
SHAREDBUF_API int32_t GetTempOne32char();
SHAREDBUF_API bool SetTempOne32char(int32_t value);
SHAREDBUF_API int32_t GetTagsWanted();
// A stored value above 0 also sets the text settings' word-list tag treatment to 1.
SHAREDBUF_API bool SetTagsWanted(int32_t value);
SHAREDBUF_API int32_t GetTagsExcludeWanted();
SHAREDBUF_API bool SetTagsExcludeWanted(int32_t value);
SHAREDBUF_API int32_t GetTagsTranslateWanted();
SHAREDBUF_API bool SetTagsTranslateWanted(int32_t value);
SHAREDBUF_API int32_t GetConcCharactersForTextOnly();
SHAREDBUF_API bool SetConcCharactersForTextOnly(int32_t value);
SHAREDBUF_API int32_t GetAutoSaveMinutes();
SHAREDBUF_API bool SetAutoSaveMinutes(int32_t value);
SHAREDBUF_API int32_t GetTimesEndOfTextHeaderCut();
SHAREDBUF_API bool SetTimesEndOfTextHeaderCut(int32_t value);
SHAREDBUF_API void IncTimesEndOfTextHeaderCut();
SHAREDBUF_API int32_t GetDefaultMonitor();
SHAREDBUF_API bool SetDefaultMonitor(int32_t value);
SHAREDBUF_API int32_t GetCutStartOfTextLine();
SHAREDBUF_API bool SetCutStartOfTextLine(int32_t value);
SHAREDBUF_API int32_t GetTempLongint();
SHAREDBUF_API bool SetTempLongint(int32_t value);
SHAREDBUF_API int32_t GetCurrentEntries();
SHAREDBUF_API bool SetCurrentEntries(int32_t value);
SHAREDBUF_API int32_t GetMaximumPrintFrequency();
SHAREDBUF_API bool SetMaximumPrintFrequency(int32_t value);
SHAREDBUF_API int32_t GetMinimumPrintFrequency();
SHAREDBUF_API bool SetMinimumPrintFrequency(int32_t value);
SHAREDBUF_API int32_t GetStringLoadingSafetyLimit();
SHAREDBUF_API bool SetStringLoadingSafetyLimit(int32_t value);
SHAREDBUF_API int32_t GetTotalBytes();
SHAREDBUF_API bool SetTotalBytes(int32_t value);

// 16-bit settings. The two that take a 32-bit value compare it with the
// stored value sign-extended and store its low 16 bits.
SHAREDBUF_API int16_t GetFileChooseListStyle();
SHAREDBUF_API bool SetFileChooseListStyle(int32_t value);
SHAREDBUF_API uint16_t GetDevodoreIndexHighFreqNum();
SHAREDBUF_API bool SetDevodoreIndexHighFreqNum(uint16_t value);
SHAREDBUF_API uint16_t GetDevoDoreDispersionDivisions();
SHAREDBUF_API bool SetDevoDoreDispersionDivisions(uint16_t value);
SHAREDBUF_API int16_t GetIgnoreTagsSpan();
SHAREDBUF_API bool SetIgnoreTagsSpan(int32_t value);
SHAREDBUF_API uint16_t GetRandomRange();
SHAREDBUF_API bool SetRandomRange(uint16_t value);
// Types 0 to 2; any other type reads 2 and cannot be set.
SHAREDBUF_API int16_t GetBaseHeadingsWidth(int32_t type);
SHAREDBUF_API bool SetBaseHeadingsWidth(int32_t type, int16_t width);

// Flags.
SHAREDBUF_API bool GetLogging();
// Always writes and returns true; also switches this process's run log.
SHAREDBUF_API bool SetLogging(bool value);
SHAREDBUF_API bool GetAutoSave();
SHAREDBUF_API bool SetAutoSave(bool value);
SHAREDBUF_API bool GetHasCustomDeadKeyList();
SHAREDBUF_API bool SetHasCustomDeadKeyList(bool value);
SHAREDBUF_API bool GetRememberSortRow();
SHAREDBUF_API bool SetRememberSortRow(bool value);
SHAREDBUF_API bool GetTempBoolean();
SHAREDBUF_API bool SetTempBoolean(bool value);
SHAREDBUF_API bool GetUNCNetworkFilesChecking();
SHAREDBUF_API bool SetUNCNetworkFilesChecking(bool value);
SHAREDBUF_API bool GetPostProcessSaveFilenames();
SHAREDBUF_API bool SetPostProcessSaveFilenames(bool value);
SHAREDBUF_API void SetColoursDone();
SHAREDBUF_API bool GetShouldColourPercentages();
SHAREDBUF_API bool SetShouldColourPercentages(bool value);
SHAREDBUF_API void SetDefDirDone();
SHAREDBUF_API bool GetExactWordLength();
SHAREDBUF_API bool SetExactWordLength(bool value);
SHAREDBUF_API void SetAllSettingsDone();
SHAREDBUF_API bool GetRestrictTo3LetterExtensions();
SHAREDBUF_API bool SetRestrictTo3LetterExtensions(bool value);
SHAREDBUF_API bool GetTagModified();
SHAREDBUF_API bool SetTagModified(bool value);
SHAREDBUF_API bool GetTagsExcludeModified();
SHAREDBUF_API bool SetTagsExcludeModified(bool value);
SHAREDBUF_API bool GetTagTranslateModified();
SHAREDBUF_API bool SetTagTranslateModified(bool value);
SHAREDBUF_API bool GetTextSelectingWithin();
SHAREDBUF_API bool SetTextSelectingWithin(bool value);
SHAREDBUF_API bool GetTextSelectingBetween();
SHAREDBUF_API bool SetTextSelectingBetween(bool value);
SHAREDBUF_API bool GetConcFileNameWanted();
SHAREDBUF_API bool SetConcFileNameWanted(bool value);
SHAREDBUF_API bool GetTindralParam();
SHAREDBUF_API bool SetTindralParam(bool value); // always writes, returns true
SHAREDBUF_API bool GetCutLowerCaseWordsFromDevodores();
SHAREDBUF_API bool SetCutLowerCaseWordsFromDevodores(bool value); // always writes, returns true
SHAREDBUF_API bool GetUserHasMSWord();
SHAREDBUF_API bool SetUserHasMSWord(bool value);
SHAREDBUF_API bool GetIsDoublingWords();
SHAREDBUF_API bool SetIsDoublingWords(bool value); // always writes, returns true
SHAREDBUF_API bool GetLemmaHeadWordFreqOnly();
SHAREDBUF_API bool SetLemmaHeadWordFreqOnly(bool value);
SHAREDBUF_API bool GetLemmaOmitHeadWordInDevodore();
SHAREDBUF_API bool SetLemmaOmitHeadWordInDevodore(bool value);
SHAREDBUF_API bool GetSavingFileOrderIndex();
SHAREDBUF_API bool SetSavingFileOrderIndex(bool value);
SHAREDBUF_API bool GetSavingDevodoreIndex();
SHAREDBUF_API bool SetSavingDevodoreIndex(bool value);
SHAREDBUF_API bool GetRandomising();
SHAREDBUF_API bool SetRandomising(bool value);
SHAREDBUF_API bool GetMenuAltered();
SHAREDBUF_API void SetMenuAltered(bool value); // always writes
SHAREDBUF_API bool GetShowViewerUnusualLinesToolbar();
SHAREDBUF_API bool SetShowViewerUnusualLinesToolbar(bool value);
SHAREDBUF_API bool GetUserHasUsedKvane();
SHAREDBUF_API bool SetUserHasUsedKvane(bool value);
// The stored flag says the text file is unwanted; this reads its negation.
SHAREDBUF_API bool GetThisTextFileWanted();
SHAREDBUF_API bool GetTimeLinePlotBaseRounding();
SHAREDBUF_API bool SetTimeLinePlotBaseRounding(bool value);
SHAREDBUF_API bool GetNoPromptAfterSort();
SHAREDBUF_API bool SetNoPromptAfterSort(bool value);
SHAREDBUF_API bool GetConcSaveAsSeparateColumns();
SHAREDBUF_API bool SetConcSaveAsSeparateColumns(bool value);
SHAREDBUF_API bool GetAskWhetherToSaveModifiedData();
SHAREDBUF_API bool SetAskWhetherToSaveModifiedData(bool value);
SHAREDBUF_API bool GetAskWhetherToSaveRunConcData();
SHAREDBUF_API bool SetAskWhetherToSaveRunConcData(bool value);

// Texts. A plain text longer than its field is cut to the field's capacity
// - 1. A file or folder name longer than 260 units is never cut, since a cut
// name names another file: the field is emptied instead, a line is logged,
// and the setter reports a change when the field was not empty already.
SHAREDBUF_API std::u16string GetPrefixFname();
SHAREDBUF_API bool SetPrefixFilename(const char16_t* name);
SHAREDBUF_API std::u16string GetSuffixFname();
SHAREDBUF_API bool SetSuffixFilename(const char16_t* name);
SHAREDBUF_API const char16_t* GetCustomLanguageTagsLoaded();
SHAREDBUF_API bool SetCustomLanguageTagsLoaded(const char16_t* text);
SHAREDBUF_API std::u16string GetConc_Context_W_TXT_Marker();
SHAREDBUF_API bool SetConc_Context_W_TXT_Marker(const char16_t* text);
SHAREDBUF_API std::u16string GetConc_SW_TXT_Marker();
SHAREDBUF_API bool SetConc_SW_TXT_Marker(const char16_t* text);
// Copies all 31 units of the field, the unused tail included.
SHAREDBUF_API void GetSplitterEOTMarker(char16_t (&marker)[31]);
SHAREDBUF_API bool SetSplitterEOTMarker(const char16_t* text);
SHAREDBUF_API const char16_t* GetEndOfDocHeader();
SHAREDBUF_API bool SetEndOfDocHeader(const char16_t* text); // zero-fills before copying
SHAREDBUF_API const char16_t* GetDevoDoreClusterTag();
SHAREDBUF_API bool SetDevoDoreClusterTag(const char16_t* text); // zero-fills before copying
// "*.*" while the field is empty; setting an empty text stores ".".
SHAREDBUF_API const char16_t* GetDefaultTextSpecs();
SHAREDBUF_API bool SetDefaultTextSpecs(const char16_t* text);
// n = 1 is the first scratch string, any other n the second.
SHAREDBUF_API std::u16string GetATempString(int32_t n);
SHAREDBUF_API bool SetATempString(const char16_t* text, int32_t n);
SHAREDBUF_API const char16_t* GetTempPathFolder();
SHAREDBUF_API bool SetTempPathFolder(const char16_t* folder);
SHAREDBUF_API const char16_t* GetDownloadMediaFolder();
SHAREDBUF_API bool SetDownloadMediaFolder(const char16_t* path);
SHAREDBUF_API const char16_t* GetTempURL();
SHAREDBUF_API bool SetTempURL(const char16_t* text);
SHAREDBUF_API const char16_t* GetMyTempFilename();
SHAREDBUF_API bool SetMyTempFilename(const char16_t* name);
SHAREDBUF_API const char16_t* GetNamesOfFavouriteLanguages();
SHAREDBUF_API bool SetNamesOfFavouriteLanguages(const char16_t* text);
// Compares the folder as given, stores it normalised.
SHAREDBUF_API const char16_t* GetInstructionsFolder();
SHAREDBUF_API bool SetInstructionsFolder(const char16_t* folder);
// These three store without comparing and return true, except when handed
// the field's own text, which gives false.
SHAREDBUF_API const char16_t* GetTagsToExcludeFilename();
SHAREDBUF_API bool SetTagsToExcludeFilename(const char16_t* name);
SHAREDBUF_API const char16_t* GetTagsToIncludeFilename();
SHAREDBUF_API bool SetTagsToIncludeFilename(const char16_t* name);
SHAREDBUF_API const char16_t* GetTagsToTranslateFilename();
SHAREDBUF_API bool SetTagsToTranslateFilename(const char16_t* name);
SHAREDBUF_API const char16_t* GetUserReadWriteFolder();
SHAREDBUF_API bool SetUserReadWriteFolder(const char16_t* path);
SHAREDBUF_API const char16_t* GetHelpfilename();
SHAREDBUF_API bool SetHelpfilename(const char16_t* name);
SHAREDBUF_API const char16_t* GetDefaultTextFolder();
SHAREDBUF_API bool SetDefaultTextFolder(const char16_t* path);
// A newly stored name also becomes this process's run-log file.
SHAREDBUF_API const char16_t* GetTheLogFilename();
SHAREDBUF_API bool SetTheLogFileName(const char16_t* name);
SHAREDBUF_API const char16_t* GetTempZipFolder();
SHAREDBUF_API bool SetTempZipFolder(const char16_t* path);
SHAREDBUF_API const char16_t* GetZudedevanceSWFilename();
SHAREDBUF_API bool SetZudedevanceSWFilename(const char16_t* name);
SHAREDBUF_API const char16_t* GetUserDLLFileName();
SHAREDBUF_API bool SetUserDLLFileName(const char16_t* name);

// Scratch values handed between programs.
SHAREDBUF_API void GetTemp2Longint(kn::T2Longint& pair);
SHAREDBUF_API bool SetTemp2Longint(const kn::T2Longint& pair);
SHAREDBUF_API void GetTemp2Int64(kn::T2Int64& pair);
SHAREDBUF_API bool SetTemp2Int64(const kn::T2Int64& pair);
// Only variants that hold their whole value in their 16 bytes can pass
// between processes: the setter refuses any other kind (false), and the
// getter reads such a kind, should one be stored, as an empty variant.
SHAREDBUF_API void GetTempVariant(kn::TVarData& value);
SHAREDBUF_API bool SetTempVariant(const kn::TVarData& value);
