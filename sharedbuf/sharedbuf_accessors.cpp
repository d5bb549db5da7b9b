#include "sharedbuf/sharedbuf_accessors.h"

#include "genpack1/ZivUdaVu.h"
#include "genpack1/logging_utilities.h"
#include "sharedbuf/sharedbuf_access.h"
#include "sharedbuf/sharedbuf_names.h"

using namespace kn;
using namespace kn::sharedbuf;

namespace {

template <class T> T Get(const Field& field) {
    return Record().Get<T>(field);
}
template <class T> bool Set(const Field& field, T value) {
    return Record().Change(field, value);
}
bool Flag(const Field& field) {
    return Record().Flag(field);
}
bool SetFlag(const Field& field, bool value) {
    return Record().ChangeFlag(field, value);
}
// For the flags that are written whatever they held: true unless there is
// no record to write to.
bool WriteFlag(const Field& field, bool value) {
    return Record().Put<uint8_t>(field, value ? 1 : 0);
}

// The 16-bit fields set from a 32-bit value: compared sign-extended, stored
// as the low 16 bits.
bool SetWidened16(const Field& field, int32_t value) {
    const RecordView record = Record();
    if (!record.Mapped() || record.Get<int16_t>(field) == value)
        return false;
    return record.Put(field, static_cast<int16_t>(value));
}

std::u16string StringOf(const Field& field, int64_t index = 0) {
    return NoThrow(std::u16string(), [&] { return Record().Text(field, index); });
}
const char16_t* PointerOf(const Field& field) {
    return Record().TextPointer(field);
}

bool SetText(const Field& field, const char16_t* text, int64_t index = 0) {
    return NoThrow(false, [&] { return Record().ChangeText(field, TextArg(text), index); });
}

// Compares, and when different zero-fills the field before copying, so no
// tail of an earlier text stays behind the new one.
bool SetTextZeroFilled(const Field& field, const char16_t* text) {
    return NoThrow(false, [&] {
        const RecordView record = Record();
        const std::u16string_view value = TextArg(text);
        return record.Mapped() && record.Text(field) != value && record.PutTextZeroFilled(field, value);
    });
}

// ---------------------------------------------------------------------------
// File and folder names: each field is one name slot (sharedbuf_names.h).

NameSlot WholeField(const Field& field) {
    return {field, 0};
}

bool SetFileName(const Field& field, const char16_t* name, const char* setter) {
    return NoThrow(false,
                   [&] { return ChangeNameInSlot(Record(), WholeField(field), TextArg(name), setter); });
}

bool SetPath(const Field& field, const char16_t* path, const char* setter) {
    return NoThrow(false,
                   [&] { return ChangePathInSlot(Record(), WholeField(field), TextArg(path), setter); });
}

// The tag-file setters store without comparing and report true, unless they
// are handed the field's own text.
bool SetTagsFileName(const Field& field, const char16_t* name, const char* setter) {
    return NoThrow(false, [&] {
        const RecordView record = Record();
        return record.Mapped() && name != record.TextPointer(field) &&
               WriteNameInSlot(record, WholeField(field), TextArg(name), setter);
    });
}

const Field& TempStringField(int32_t n) {
    return n == 1 ? kATempString1 : kATempString2;
}

const Field* BaseHeadingsWidthField(int32_t type) {
    switch (type) {
    case 0:
        return &kBaseHeadingsWidth0;
    case 1:
        return &kBaseHeadingsWidth1;
    case 2:
        return &kBaseHeadingsWidth2;
    default:
        return nullptr;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// 8-bit settings

uint8_t GetCurrentTMSStyle() {
    return Get<uint8_t>(kCurrentTMSStyle);
}
bool SetCurrentTMSStyle(uint8_t value) {
    return Set(kCurrentTMSStyle, value);
}
uint8_t GetKNHelpAccessMode() {
    return Get<uint8_t>(kKNHelpAccessMode);
}
bool SetKNHelpAccessMode(uint8_t value) {
    return Set(kKNHelpAccessMode, value);
}
uint8_t GetCurrentList() {
    return Get<uint8_t>(kCurrentList);
}
bool SetCurrentList(uint8_t value) {
    return Set(kCurrentList, value);
}
uint8_t GetUpdateCheckFrequency() {
    return Get<uint8_t>(kUpdateCheckFrequency);
}
bool SetUpdateCheckFrequency(uint8_t value) {
    return Set(kUpdateCheckFrequency, value);
}
uint8_t GetConvertTextFileOptions() {
    return Get<uint8_t>(kConvertTextFileOptions);
}
bool SetConvertTextFileOptions(uint8_t value) {
    return Set(kConvertTextFileOptions, value);
}
uint8_t GetOpenAndSaveDialogOption() {
    return Get<uint8_t>(kOpenAndSaveDialogOption);
}
bool SetOpenAndSaveDialogOption(uint8_t value) {
    return Set(kOpenAndSaveDialogOption, value);
}
uint8_t GetTextsChosenFor() {
    return Get<uint8_t>(kTextsChosenFor);
}
bool SetTextsChosenFor(uint8_t tool) {
    return Set(kTextsChosenFor, tool);
}
uint8_t GetCallingTool() {
    return Get<uint8_t>(kCallingTool);
}
void SetCallingTool(uint8_t tool) {
    Record().Put(kCallingTool, tool);
}
uint8_t GetTimeLinePlotBase() {
    return Get<uint8_t>(kTimeLinePlotBase);
}
bool SetTimeLinePlotBase(uint8_t value) {
    return Set(kTimeLinePlotBase, value);
}
uint8_t GetDisplayWordsPerMillion() {
    return Get<uint8_t>(kDisplayWordsPerMillion);
}
bool SetDisplayWordsPerMillion(uint8_t value) {
    return value >= 2 && value <= 4 && Set(kDisplayWordsPerMillion, value);
}
uint8_t GetKwSort() {
    return Get<uint8_t>(kKwSort);
}
bool SetKwSort(uint8_t value) {
    return Set(kKwSort, value);
}

// ---------------------------------------------------------------------------
// 32-bit settings

int32_t GetKeyboardChoice() {
    return Get<int32_t>(kKeyboardChoice);
}
bool SetKeyboardChoice(int32_t value) {
    return Set(kKeyboardChoice, value);
}
int32_t GetTempOne32char() {
    return Get<int32_t>(kTempOne32char);
}
bool SetTempOne32char(int32_t value) {
    return Set(kTempOne32char, value);
}
int32_t GetTagsWanted() {
    return Get<int32_t>(kTagsWanted);
}
bool SetTagsWanted(int32_t value) {
    if (!Set(kTagsWanted, value))
        return false;
    if (value > 0)
        Record().Change<uint8_t>(kTextSettings, 1, 0, offsetof(TTextsett_rec32, Devodore_tag_treatment));
    return true;
}
int32_t GetTagsExcludeWanted() {
    return Get<int32_t>(kTagsExcludeWanted);
}
bool SetTagsExcludeWanted(int32_t value) {
    return Set(kTagsExcludeWanted, value);
}
int32_t GetTagsTranslateWanted() {
    return Get<int32_t>(kTagsTranslateWanted);
}
bool SetTagsTranslateWanted(int32_t value) {
    return Set(kTagsTranslateWanted, value);
}
int32_t GetConcCharactersForTextOnly() {
    return Get<int32_t>(kConcCharactersForTextOnly);
}
bool SetConcCharactersForTextOnly(int32_t value) {
    return Set(kConcCharactersForTextOnly, value);
}
int32_t GetAutoSaveMinutes() {
    return Get<int32_t>(kAutoSaveMinutes);
}
bool SetAutoSaveMinutes(int32_t value) {
    return Set(kAutoSaveMinutes, value);
}
int32_t GetTimesEndOfTextHeaderCut() {
    return Get<int32_t>(kTimesEndOfTextHeaderCut);
}
bool SetTimesEndOfTextHeaderCut(int32_t value) {
    return Set(kTimesEndOfTextHeaderCut, value);
}
void IncTimesEndOfTextHeaderCut() {
    // Wraps like the 32-bit counter it is, without signed overflow.
    const auto next = static_cast<uint32_t>(GetTimesEndOfTextHeaderCut()) + 1u;
    Record().Put(kTimesEndOfTextHeaderCut, static_cast<int32_t>(next));
}
int32_t GetDefaultMonitor() {
    return Get<int32_t>(kDefaultMonitor);
}
bool SetDefaultMonitor(int32_t value) {
    return Set(kDefaultMonitor, value);
}
int32_t GetCutStartOfTextLine() {
    return Get<int32_t>(kCutStartOfTextLine);
}
bool SetCutStartOfTextLine(int32_t value) {
    return Set(kCutStartOfTextLine, value);
}
int32_t GetTempLongint() {
    return Get<int32_t>(kTempLongint);
}
bool SetTempLongint(int32_t value) {
    return Set(kTempLongint, value);
}
int32_t GetCurrentEntries() {
    return Get<int32_t>(kCurrentEntries);
}
bool SetCurrentEntries(int32_t value) {
    return Set(kCurrentEntries, value);
}
int32_t GetMaximumPrintFrequency() {
    return Get<int32_t>(kMaximumPrintFrequency);
}
bool SetMaximumPrintFrequency(int32_t value) {
    return Set(kMaximumPrintFrequency, value);
}
int32_t GetMinimumPrintFrequency() {
    return Get<int32_t>(kMinimumPrintFrequency);
}
bool SetMinimumPrintFrequency(int32_t value) {
    return Set(kMinimumPrintFrequency, value);
}
int32_t GetStringLoadingSafetyLimit() {
    return Get<int32_t>(kStringLoadingSafetyLimit);
}
bool SetStringLoadingSafetyLimit(int32_t value) {
    return Set(kStringLoadingSafetyLimit, value);
}
int32_t GetTotalBytes() {
    return Get<int32_t>(kTotalBytes);
}
bool SetTotalBytes(int32_t value) {
    return Set(kTotalBytes, value);
}

// ---------------------------------------------------------------------------
// 16-bit settings

int16_t GetFileChooseListStyle() {
    return Get<int16_t>(kFileChooseListStyle);
}
bool SetFileChooseListStyle(int32_t value) {
    return SetWidened16(kFileChooseListStyle, value);
}
uint16_t GetDevodoreIndexHighFreqNum() {
    return Get<uint16_t>(kDevodoreIndexHighFreqNum);
}
bool SetDevodoreIndexHighFreqNum(uint16_t value) {
    return Set(kDevodoreIndexHighFreqNum, value);
}
uint16_t GetDevoDoreDispersionDivisions() {
    return Get<uint16_t>(kDevoDoreDispersionDivisions);
}
bool SetDevoDoreDispersionDivisions(uint16_t value) {
    return Set(kDevoDoreDispersionDivisions, value);
}
int16_t GetIgnoreTagsSpan() {
    return Get<int16_t>(kIgnoreTagsSpan);
}
bool SetIgnoreTagsSpan(int32_t value) {
    return SetWidened16(kIgnoreTagsSpan, value);
}
uint16_t GetRandomRange() {
    return Get<uint16_t>(kRandomRange);
}
bool SetRandomRange(uint16_t value) {
    return Set(kRandomRange, value);
}

int16_t GetBaseHeadingsWidth(int32_t type) {
    const Field* field = BaseHeadingsWidthField(type);
    return field ? Get<int16_t>(*field) : 2;
}
bool SetBaseHeadingsWidth(int32_t type, int16_t width) {
    const Field* field = BaseHeadingsWidthField(type);
    return field && Set(*field, width);
}

// ---------------------------------------------------------------------------
// Flags

bool GetLogging() {
    return Flag(kLogging);
}
bool SetLogging(bool value) {
    global_keeping_log = value;
    return WriteFlag(kLogging, value);
}
bool GetAutoSave() {
    return Flag(kAutoSave);
}
bool SetAutoSave(bool value) {
    return SetFlag(kAutoSave, value);
}
bool GetHasCustomDeadKeyList() {
    return Flag(kHasCustomDeadKeyList);
}
bool SetHasCustomDeadKeyList(bool value) {
    return SetFlag(kHasCustomDeadKeyList, value);
}
bool GetRememberSortRow() {
    return Flag(kRememberSortRow);
}
bool SetRememberSortRow(bool value) {
    return SetFlag(kRememberSortRow, value);
}
bool GetTempBoolean() {
    return Flag(kTempBoolean);
}
bool SetTempBoolean(bool value) {
    return SetFlag(kTempBoolean, value);
}
bool GetUNCNetworkFilesChecking() {
    return Flag(kUNCNetworkFilesChecking);
}
bool SetUNCNetworkFilesChecking(bool value) {
    return SetFlag(kUNCNetworkFilesChecking, value);
}
bool GetPostProcessSaveFilenames() {
    return Flag(kPostProcessSaveFilenames);
}
bool SetPostProcessSaveFilenames(bool value) {
    return SetFlag(kPostProcessSaveFilenames, value);
}
void SetColoursDone() {
    WriteFlag(kColoursDone, true);
}
bool GetShouldColourPercentages() {
    return Flag(kShouldColourPercentages);
}
bool SetShouldColourPercentages(bool value) {
    return SetFlag(kShouldColourPercentages, value);
}
void SetDefDirDone() {
    WriteFlag(kDefDirDone, true);
}
bool GetExactWordLength() {
    return Flag(kExactWordLength);
}
bool SetExactWordLength(bool value) {
    return SetFlag(kExactWordLength, value);
}
void SetAllSettingsDone() {
    WriteFlag(kAllSettingsDone, true);
}
bool GetRestrictTo3LetterExtensions() {
    return Flag(kRestrictTo3LetterExtensions);
}
bool SetRestrictTo3LetterExtensions(bool value) {
    return SetFlag(kRestrictTo3LetterExtensions, value);
}
bool GetTagModified() {
    return Flag(kTagModified);
}
bool SetTagModified(bool value) {
    return SetFlag(kTagModified, value);
}
bool GetTagsExcludeModified() {
    return Flag(kTagsExcludeModified);
}
bool SetTagsExcludeModified(bool value) {
    return SetFlag(kTagsExcludeModified, value);
}
bool GetTagTranslateModified() {
    return Flag(kTagTranslateModified);
}
bool SetTagTranslateModified(bool value) {
    return SetFlag(kTagTranslateModified, value);
}
bool GetTextSelectingWithin() {
    return Flag(kTextSelectingWithin);
}
bool SetTextSelectingWithin(bool value) {
    return SetFlag(kTextSelectingWithin, value);
}
bool GetTextSelectingBetween() {
    return Flag(kTextSelectingBetween);
}
bool SetTextSelectingBetween(bool value) {
    return SetFlag(kTextSelectingBetween, value);
}
bool GetConcFileNameWanted() {
    return Flag(kConcFileNameWanted);
}
bool SetConcFileNameWanted(bool value) {
    return SetFlag(kConcFileNameWanted, value);
}
bool GetTindralParam() {
    return Flag(kTindralParam);
}
bool SetTindralParam(bool value) {
    return WriteFlag(kTindralParam, value);
}
bool GetCutLowerCaseWordsFromDevodores() {
    return Flag(kCutLowerCaseWordsFromDevodores);
}
bool SetCutLowerCaseWordsFromDevodores(bool value) {
    return WriteFlag(kCutLowerCaseWordsFromDevodores, value);
}
bool GetUserHasMSWord() {
    return Flag(kUserHasMSWord);
}
bool SetUserHasMSWord(bool value) {
    return SetFlag(kUserHasMSWord, value);
}
bool GetIsDoublingWords() {
    return Flag(kIsDoublingWords);
}
bool SetIsDoublingWords(bool value) {
    return WriteFlag(kIsDoublingWords, value);
}
bool GetLemmaHeadWordFreqOnly() {
    return Flag(kLemmaHeadWordFreqOnly);
}
bool SetLemmaHeadWordFreqOnly(bool value) {
    return SetFlag(kLemmaHeadWordFreqOnly, value);
}
bool GetLemmaOmitHeadWordInDevodore() {
    return Flag(kLemmaOmitHeadWordInDevodore);
}
bool SetLemmaOmitHeadWordInDevodore(bool value) {
    return SetFlag(kLemmaOmitHeadWordInDevodore, value);
}
bool GetSavingFileOrderIndex() {
    return Flag(kSavingFileOrderIndex);
}
bool SetSavingFileOrderIndex(bool value) {
    return SetFlag(kSavingFileOrderIndex, value);
}
bool GetSavingDevodoreIndex() {
    return Flag(kSavingDevodoreIndex);
}
bool SetSavingDevodoreIndex(bool value) {
    return SetFlag(kSavingDevodoreIndex, value);
}
bool GetRandomising() {
    return Flag(kRandomising);
}
bool SetRandomising(bool value) {
    return SetFlag(kRandomising, value);
}
bool GetMenuAltered() {
    return Flag(kMenuAltered);
}
void SetMenuAltered(bool value) {
    WriteFlag(kMenuAltered, value);
}
bool GetShowViewerUnusualLinesToolbar() {
    return Flag(kShowViewerUnusualLinesToolbar);
}
bool SetShowViewerUnusualLinesToolbar(bool value) {
    return SetFlag(kShowViewerUnusualLinesToolbar, value);
}
bool GetUserHasUsedKvane() {
    return Flag(kUserHasUsedKvane);
}
bool SetUserHasUsedKvane(bool value) {
    return SetFlag(kUserHasUsedKvane, value);
}
bool GetThisTextFileWanted() {
    return Record().Mapped() && !Flag(kThisTextFileUnwanted);
}
bool GetTimeLinePlotBaseRounding() {
    return Flag(kTimeLinePlotBaseRounding);
}
bool SetTimeLinePlotBaseRounding(bool value) {
    return SetFlag(kTimeLinePlotBaseRounding, value);
}
bool GetNoPromptAfterSort() {
    return Flag(kNoPromptAfterSort);
}
bool SetNoPromptAfterSort(bool value) {
    return SetFlag(kNoPromptAfterSort, value);
}
bool GetConcSaveAsSeparateColumns() {
    return Flag(kConcSaveAsSeparateColumns);
}
bool SetConcSaveAsSeparateColumns(bool value) {
    return SetFlag(kConcSaveAsSeparateColumns, value);
}
bool GetAskWhetherToSaveModifiedData() {
    return Flag(kAskWhetherToSaveModifiedData);
}
bool SetAskWhetherToSaveModifiedData(bool value) {
    return SetFlag(kAskWhetherToSaveModifiedData, value);
}
bool GetAskWhetherToSaveRunConcData() {
    return Flag(kAskWhetherToSaveRunConcData);
}
bool SetAskWhetherToSaveRunConcData(bool value) {
    return SetFlag(kAskWhetherToSaveRunConcData, value);
}

// ---------------------------------------------------------------------------
// Texts

std::u16string GetPrefixFname() {
    return StringOf(kPrefixFname);
}
bool SetPrefixFilename(const char16_t* name) {
    return SetFileName(kPrefixFname, name, "SetPrefixFilename");
}
std::u16string GetSuffixFname() {
    return StringOf(kSuffixFname);
}
bool SetSuffixFilename(const char16_t* name) {
    return SetFileName(kSuffixFname, name, "SetSuffixFilename");
}
const char16_t* GetCustomLanguageTagsLoaded() {
    return PointerOf(kCustomLanguageTagsLoaded);
}
bool SetCustomLanguageTagsLoaded(const char16_t* text) {
    return SetText(kCustomLanguageTagsLoaded, text);
}
std::u16string GetConc_Context_W_TXT_Marker() {
    return StringOf(kConc_Context_W_TXT_Marker);
}
bool SetConc_Context_W_TXT_Marker(const char16_t* text) {
    return SetText(kConc_Context_W_TXT_Marker, text);
}
std::u16string GetConc_SW_TXT_Marker() {
    return StringOf(kConc_SW_TXT_Marker);
}
bool SetConc_SW_TXT_Marker(const char16_t* text) {
    return SetText(kConc_SW_TXT_Marker, text);
}
void GetSplitterEOTMarker(char16_t (&marker)[31]) {
    Record().Read(kSplitterEOTMarker, 0, marker, sizeof marker);
}
bool SetSplitterEOTMarker(const char16_t* text) {
    return SetText(kSplitterEOTMarker, text);
}
const char16_t* GetEndOfDocHeader() {
    return PointerOf(kEndOfDocHeader);
}
bool SetEndOfDocHeader(const char16_t* text) {
    return SetTextZeroFilled(kEndOfDocHeader, text);
}
const char16_t* GetDevoDoreClusterTag() {
    return PointerOf(kDevoDoreClusterTag);
}
bool SetDevoDoreClusterTag(const char16_t* text) {
    return SetTextZeroFilled(kDevoDoreClusterTag, text);
}

const char16_t* GetDefaultTextSpecs() {
    const char16_t* specs = PointerOf(kDefaultTextSpecs);
    return specs[0] == 0 ? u"*.*" : specs;
}
bool SetDefaultTextSpecs(const char16_t* text) {
    return NoThrow(false, [&] {
        const RecordView record = Record();
        const std::u16string_view value = TextArg(text);
        if (!record.Mapped() || record.Text(kDefaultTextSpecs) == value)
            return false;
        return record.PutText(kDefaultTextSpecs, value.empty() ? u"." : value);
    });
}

std::u16string GetATempString(int32_t n) {
    return StringOf(TempStringField(n));
}
bool SetATempString(const char16_t* text, int32_t n) {
    return SetText(TempStringField(n), text);
}
const char16_t* GetTempPathFolder() {
    return PointerOf(kTempPathFolder);
}
bool SetTempPathFolder(const char16_t* folder) {
    return SetFileName(kTempPathFolder, folder, "SetTempPathFolder");
}
const char16_t* GetDownloadMediaFolder() {
    return PointerOf(kDownloadMediaFolder);
}
bool SetDownloadMediaFolder(const char16_t* path) {
    return SetPath(kDownloadMediaFolder, path, "SetDownloadMediaFolder");
}
const char16_t* GetTempURL() {
    return PointerOf(kTempURL);
}
bool SetTempURL(const char16_t* text) {
    return SetText(kTempURL, text);
}
const char16_t* GetMyTempFilename() {
    return PointerOf(kMyTempFilename);
}
bool SetMyTempFilename(const char16_t* name) {
    return SetFileName(kMyTempFilename, name, "SetMyTempFilename");
}
const char16_t* GetNamesOfFavouriteLanguages() {
    return PointerOf(kNamesOfFavouriteLanguages);
}
bool SetNamesOfFavouriteLanguages(const char16_t* text) {
    return SetText(kNamesOfFavouriteLanguages, text);
}

const char16_t* GetInstructionsFolder() {
    return PointerOf(kInstructionsFolder);
}
bool SetInstructionsFolder(const char16_t* folder) {
    return NoThrow(false, [&] {
        const RecordView record = Record();
        const std::u16string_view value = TextArg(folder);
        if (!record.Mapped() || record.Text(kInstructionsFolder) == value)
            return false;
        const UnicodeString normal = NormalisedPath(UnicodeString(value));
        const NameSlot slot = WholeField(kInstructionsFolder);
        if (normal.size() > kLongestName)
            return RefuseLongNameInSlot(record, slot, "SetInstructionsFolder", normal.size());
        // A folder given differently counts as a change even when it
        // normalises to the stored one.
        ChangeNormalisedPathInSlot(record, slot, normal, "SetInstructionsFolder");
        return true;
    });
}

const char16_t* GetTagsToExcludeFilename() {
    return PointerOf(kTagsToExcludeFilename);
}
bool SetTagsToExcludeFilename(const char16_t* name) {
    return SetTagsFileName(kTagsToExcludeFilename, name, "SetTagsToExcludeFilename");
}
const char16_t* GetTagsToIncludeFilename() {
    return PointerOf(kTagsToIncludeFilename);
}
bool SetTagsToIncludeFilename(const char16_t* name) {
    return SetTagsFileName(kTagsToIncludeFilename, name, "SetTagsToIncludeFilename");
}
const char16_t* GetTagsToTranslateFilename() {
    return PointerOf(kTagsToTranslateFilename);
}
bool SetTagsToTranslateFilename(const char16_t* name) {
    return SetTagsFileName(kTagsToTranslateFilename, name, "SetTagsToTranslateFilename");
}
const char16_t* GetUserReadWriteFolder() {
    return PointerOf(kUserReadWriteFolder);
}
bool SetUserReadWriteFolder(const char16_t* path) {
    return SetPath(kUserReadWriteFolder, path, "SetUserReadWriteFolder");
}
const char16_t* GetHelpfilename() {
    return PointerOf(kHelpfilename);
}
bool SetHelpfilename(const char16_t* name) {
    return SetFileName(kHelpfilename, name, "SetHelpfilename");
}
const char16_t* GetDefaultTextFolder() {
    return PointerOf(kDefaultTextFolder);
}
bool SetDefaultTextFolder(const char16_t* path) {
    return SetPath(kDefaultTextFolder, path, "SetDefaultTextFolder");
}

const char16_t* GetTheLogFilename() {
    return PointerOf(kTheLogFilename);
}
bool SetTheLogFileName(const char16_t* name) {
    return NoThrow(false, [&] {
        const std::u16string_view value = TextArg(name);
        if (value.size() > kLongestName)
            return RefuseLongNameInSlot(Record(), WholeField(kTheLogFilename), "SetTheLogFileName",
                                        value.size());
        if (!Record().ChangeText(kTheLogFilename, value))
            return false;
        SetLogFilename(UnicodeString(value));
        return true;
    });
}

const char16_t* GetTempZipFolder() {
    return PointerOf(kTempZipFolder);
}
bool SetTempZipFolder(const char16_t* path) {
    return SetPath(kTempZipFolder, path, "SetTempZipFolder");
}
const char16_t* GetZudedevanceSWFilename() {
    return PointerOf(kZudedevanceSWFilename);
}
bool SetZudedevanceSWFilename(const char16_t* name) {
    return SetFileName(kZudedevanceSWFilename, name, "SetZudedevanceSWFilename");
}
const char16_t* GetUserDLLFileName() {
    return PointerOf(kUserDLLFileName);
}
bool SetUserDLLFileName(const char16_t* name) {
    return SetFileName(kUserDLLFileName, name, "SetUserDLLFileName");
}

// ---------------------------------------------------------------------------
// Scratch values

void GetTemp2Longint(T2Longint& pair) {
    pair = Get<T2Longint>(kTemp2Longint);
}
bool SetTemp2Longint(const T2Longint& pair) {
    return Set(kTemp2Longint, pair);
}
void GetTemp2Int64(T2Int64& pair) {
    pair = Get<T2Int64>(kTemp2Int64);
}
bool SetTemp2Int64(const T2Int64& pair) {
    return Set(kTemp2Int64, pair);
}

void GetTempVariant(TVarData& value) {
    value = Get<TVarData>(kTempVariant);
    // Whatever pointer another process left there must not reach this one.
    if (!VarHoldsWholeValue(value))
        value = VarEmpty();
}
bool SetTempVariant(const TVarData& value) {
    const RecordView record = Record();
    if (!record.Mapped() || !VarHoldsWholeValue(value))
        return false;
    TVarData stored;
    GetTempVariant(stored);
    if (VarSameValue(stored, value))
        return false;
    return record.Put(kTempVariant, value);
}
