// The layout of the shared settings record: every field from byte 0 to byte
// 97,927, in order, with its size and the size of one element.
//
// Programs built separately map the same record, so every offset here is part
// of a cross-process format and must never move. The compile-time checks
// below make sure the fields follow each other without a gap or an overlap,
// end exactly at the record's size, and that each embedded Kdef record still
// has the size the record reserves for it.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/Kdef_griddata.h"
#include "genpack1/Kdef_selection.h"
#include "genpack1/Print_utilities.h"
#include "genpack1/convert_old_record_types.h"
#include "genpack1/general_plotU.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace kn::sharedbuf {

// One past the last byte: the final field starts at 97,924 and takes 4 bytes, giving 97,928.
// FieldsRunWithoutGap() compares the end of the last field with this number, so neither can change
// without the other.
inline constexpr int32_t kRecordSize = 97928;

// Bytes of one file-name or folder field (261 UTF-16 units).
inline constexpr int32_t kPathBytes = 522;
// Counts two-byte units where kPathBytes counts bytes: 261 x 2 = 522. The two numbers are written
// out separately, so a change to one has to be made by hand in the other.
inline constexpr int32_t kPathUnits = 261;

// One field of the record. A field that holds an array is `size` bytes made
// of elements of `unit` bytes each (a text field of N units has unit = size).
struct Field {
    // Distance in bytes from the start of the record.
    int32_t offset;
    // Bytes of the whole field, not the number of elements.
    int32_t size;
    // Has to be positive and divide size exactly, because Count() divides by it.
    // FieldsRunWithoutGap() enforces this for the fields listed in kAllFields.
    int32_t unit;

    // Gives elements, not characters. kMatchListSettings yields 424 / 106 = 4, while a single text
    // field such as kPrefixFname yields 522 / 522 = 1.
    constexpr int32_t Count() const { return size / unit; }
    // The end is exclusive, so it is also the offset the following field must have:
    // kWordHandling1Colours ends at 0 + 624 = 624, where kWordHandling4Colours starts.
    constexpr int32_t End() const { return offset + size; }
};

// Setting unit to the full size makes Count() return 1 and lets Fits() compare a type with the
// whole field.
constexpr Field Scalar(int32_t offset, int32_t size) {
    return {offset, size, size};
}
// The second argument is the total in bytes and the third the bytes of one element. The element
// count is never passed: it follows from the division, as in 16 / 4 = 4 for kStopListSettings.
constexpr Field Array(int32_t offset, int32_t size, int32_t unit) {
    return {offset, size, unit};
}

// The shared form of TDetConsistSettings. In the record the in-memory array
// file_token_counts is a 4-byte reference of the process that stored it; it
// means nothing to another process, so the shared copy keeps 0 there.
#pragma pack(push, 1)
struct TDetConsistSettingsShared {
    // With packing set to 1 the members sit at exactly the sum of the sizes before them, so
    // inserting or resizing one shifts everything behind it.
    int32_t BasedOnNFiles;
    uint8_t spare_ShowAsRowPercent; // Boolean
    uint8_t spare_ShowAsNormalised; // Boolean
    // Holds the place of 6 bytes: 4 + 1 + 1 + 6 = 12, the offset at which User_settings must
    // begin.
    uint8_t spareBools[6];
    // Has to be exactly 44 bytes long, since it starts at 12 and file_token_counts is pinned to
    // 56.
    TDetConsistUserSettings User_settings;
    uint32_t file_token_counts; // always 0 in the shared record
};
#pragma pack(pop)
// The total is 12 + 44 + 4 = 60 bytes, the size of kDetailedConsistencySettings. The two offset
// checks also catch changes that cancel out in the total, such as one member growing while another
// shrinks.
static_assert(sizeof(TDetConsistSettingsShared) == 60 &&
              offsetof(TDetConsistSettingsShared, User_settings) == 12 &&
              offsetof(TDetConsistSettingsShared, file_token_counts) == 56);

// A 16-byte variant value (type code and value).
inline constexpr int32_t kVariantBytes = 16;

// ---------------------------------------------------------------------------
// The fields, in record order.

inline constexpr int32_t kColourStyles = 13;
// Together with kColourStyles this fixes 13 x 12 = 156 entries in both colour tables. A further
// style or item would enlarge the tables and push every later field out of place.
inline constexpr int32_t kColourItems = 12;

inline constexpr Field kWordHandling1Colours = Array(0, 624, 4); // 13 styles x 12 colours
// Has the same 156 entries as the table before it, but at 20 bytes each: 156 x 20 = 3120.
inline constexpr Field kWordHandling4Colours =
    Array(624, 3120, 20); // 13 styles x 12 TMyCanvasColourRecAndTypeface
inline constexpr Field kRelationMatchWanted = Array(3744, 4, 1);   // Boolean by tool 0-3
// The record for tool n starts at 3748 + 106 x n, so tool 1 is at 3854. That is not a multiple of
// 4, so code must not assume four-byte alignment for an element.
inline constexpr Field kMatchListSettings = Array(3748, 424, 106); // TMatchListSettingsRec by tool 0-3
inline constexpr Field kLemmaListSettings = Array(4172, 4, 1);     // TLemmaListSettingsRec by tool 0-3
inline constexpr Field kStopListSettings = Array(4176, 16, 4);     // TStoplistSettingsRec by tool 0-3
// Sixteen names of 522 bytes make 8352. The declaration records only the total of 4 x 4, so the
// order of the two indexes has to be agreed between the programs that use it.
inline constexpr Field kLemmaMatchStopFilenames = Array(4192, 8352, kPathBytes); // 4 tools x 4 list kinds
// One byte for each of the 16 names in kLemmaMatchStopFilenames. The two counts are checked
// together further down.
inline constexpr Field kLemmaMatchStopWanted = Array(12544, 16, 1);              // 4 tools x 4 list kinds
inline constexpr Field kOutputResultsCase = Array(12560, 4, 1);
inline constexpr Field kNewChoiceOfTextFiles = Array(12564, 4, 1);
inline constexpr Field kUseUserFilter = Array(12568, 4, 1);
inline constexpr Field kWizardStartsAutomatically = Array(12572, 4, 1);
inline constexpr Field kRemoveDuplicatesAutomatically = Array(12576, 4, 1);
inline constexpr Field kFastMinimalProcessing = Array(12580, 4, 1);
// Unused stretches are declared as fields too. Without this one the walk would expect the next
// field at 12,584, find 12,588 and stop the build.
inline constexpr Field kReserved12584 = Scalar(12584, 4);
// Has five elements, unlike the four-element arrays before it. It ends at 12,593, and three bytes
// of padding bring the window handles to 12,596, a multiple of 4.
inline constexpr Field kSettingsAlteredByTool = Array(12588, 5, 1);
inline constexpr Field kPadding12593 = Scalar(12593, 3);
// Each handle gets 4 bytes whatever the width of a native handle in the program, so 18 of them
// take 72 bytes. A wider handle cannot be stored here unchanged.
inline constexpr Field kActiveMainToolWindow = Array(12596, 72, 4); // 18 window handles
inline constexpr Field kActiveChildToolWindow = Array(12668, 72, 4);
inline constexpr Field kKeypressMode = Array(12740, 18, 1);
inline constexpr Field kPadding12758 = Scalar(12758, 2);
inline constexpr Field kToolsOpen = Array(12760, 72, 4);
// The name for tool n starts at 12,832 + 522 x n. Only tools 0-9 have a slot; index 10 would give
// 18,052, which is the first byte of kLastOpenedFolder.
inline constexpr Field kLastMainToolFileName = Array(12832, 5220, kPathBytes); // tools 0-9
inline constexpr Field kLastOpenedFolder = Array(18052, 5220, kPathBytes);     // tools 0-9
// Covers all 18 tool numbers (18 x 522 = 9396), unlike the two path arrays before it, so an index
// that is valid here may be too high for those.
inline constexpr Field kDefaultFolder = Array(23272, 9396, kPathBytes);        // tools 0-17
inline constexpr Field kChosenTextFiles = Array(32668, 5280, 528); // TFilenameWideStringAndInteger, tools 0-9
inline constexpr Field kPrefixFname = Scalar(37948, kPathBytes);
inline constexpr Field kSuffixFname = Scalar(38470, kPathBytes);
inline constexpr Field kLastUsedFile23 = Scalar(38992, kPathBytes); // list type 23
inline constexpr Field kLastUsedFile2 = Scalar(39514, kPathBytes);  // list type 2
inline constexpr Field kCurrentTMSStyle = Scalar(40036, 1);
inline constexpr Field kPadding40037 = Scalar(40037, 3);
inline constexpr Field kTagPreferences = Scalar(40040, 60);
inline constexpr Field kCharGramSettings = Scalar(40100, 124);
inline constexpr Field kMovingWindowSettings = Scalar(40224, 68);
// Laid out as TDetConsistSettingsShared, not as the in-memory TDetConsistSettings, so the two need
// converting member by member. The token reference that must stay 0 is at 40,292 + 56 = 40,348.
inline constexpr Field kDetailedConsistencySettings = Scalar(40292, 60);
inline constexpr Field kConcgramSettings = Scalar(40352, 96);
inline constexpr Field kWordCloudSettings = Scalar(40448, 60);
inline constexpr Field kKNHelpAccessMode = Scalar(40508, 1);
inline constexpr Field kCurrentList = Scalar(40509, 1);
inline constexpr Field kPadding40510 = Scalar(40510, 2);
inline constexpr Field kDevodoreIndexSettings = Scalar(40512, 3352);
inline constexpr Field kKeyboardChoice = Scalar(43864, 4);
// Declared as one scalar, so Count() gives 1 and no element size is recorded for these 8 bytes.
inline constexpr Field kTemp2Longint = Scalar(43868, 8);
// Moves the next field from 43,876 to 43,880, which is a multiple of 8.
inline constexpr Field kReserved43876 = Scalar(43876, 4);
inline constexpr Field kTemp2Int64 = Scalar(43880, 16);
inline constexpr Field kTextSettings = Scalar(43896, 3028);
inline constexpr Field kUpdateCheckFrequency = Scalar(46924, 1);
inline constexpr Field kConvertTextFileOptions = Scalar(46925, 1);
inline constexpr Field kOpenAndSaveDialogOption = Scalar(46926, 1);
inline constexpr Field kTextsChosenFor = Scalar(46927, 1);
inline constexpr Field kCallingTool = Scalar(46928, 1);
inline constexpr Field kPadding46929 = Scalar(46929, 3);
inline constexpr Field kProgressParams = Scalar(46932, 832);
// Brings kZuruvizoSettings to 47,768, a multiple of 8; the progress parameters end 4 bytes
// earlier.
inline constexpr Field kReserved47764 = Scalar(47764, 4);
inline constexpr Field kZuruvizoSettings = Scalar(47768, 2664);
inline constexpr Field kZuruvizoDatabaseSettings = Scalar(50432, 68);
inline constexpr Field kVersionInfo = Scalar(50500, 204);
inline constexpr Field kTimeLinePlotBase = Scalar(50704, 1);
inline constexpr Field kPadding50705 = Scalar(50705, 3);
inline constexpr Field kConcSaveRec = Scalar(50708, 2580);
inline constexpr Field kCollocateScriptSettings = Scalar(53288, 84);
// This and the next three text fields have even sizes (102, 62, 62 and 62 bytes), so each starts
// on a two-byte boundary without padding between them.
inline constexpr Field kCustomLanguageTagsLoaded = Scalar(53372, 102); // 51 units
inline constexpr Field kConc_Context_W_TXT_Marker = Scalar(53474, 62); // 31 units
inline constexpr Field kConc_SW_TXT_Marker = Scalar(53536, 62);        // 31 units
inline constexpr Field kSplitterEOTMarker = Scalar(53598, 62);         // 31 units
// The flag for grid kind g and column c is at 53,660 + 21 x g + c; kind 2, column 3 is at 53,705.
// The 231 bytes end on an odd offset, hence the single padding byte that follows.
inline constexpr Field kDefaultColumnVisible = Array(53660, 231, 21);  // 11 grid kinds x 21 Booleans
inline constexpr Field kPadding53891 = Scalar(53891, 1);
inline constexpr Field kClipboardSettings = Scalar(53892, 24);
inline constexpr Field kPlotSettings = Scalar(53916, 60);
inline constexpr Field kDevodoreSettings = Scalar(53976, 24);
inline constexpr Field kDisplayWordsPerMillion = Scalar(54000, 1);
inline constexpr Field kPadding54001 = Scalar(54001, 3);
inline constexpr Field kPrinterPrefs = Scalar(54004, 348);
inline constexpr Field kPrinterRec = Scalar(54352, 572);
inline constexpr Field kRulerPlotWordCloudFeatures = Scalar(54924, 44);
inline constexpr Field kKwSort = Scalar(54968, 1);
inline constexpr Field kPadding54969 = Scalar(54969, 1);
// The shortcut for menu tag t is at 54,970 + 2 x t. The last one, tag 224, is at 55,418 and ends
// where the default shortcuts begin.
inline constexpr Field kMenuCurrentShortcuts = Array(54970, 450, 2); // by menu tag 0-224
inline constexpr Field kMenuDefaultShortcuts = Array(55420, 450, 2);
// This and the next two arrays hold one byte for each menu tag and are indexed alike: tag 10 is at
// 55,880, 56,105 and 56,330.
inline constexpr Field kPopupMenuTagInUse = Array(55870, 225, 1);
inline constexpr Field kMenuItemChecked = Array(56095, 225, 1);
inline constexpr Field kCarryoutProcedureTagBoolean = Array(56320, 225, 1);
inline constexpr Field kStartupOptions = Scalar(56545, 5);
inline constexpr Field kPadding56550 = Scalar(56550, 2);
inline constexpr Field kConcgramMutualChecks = Scalar(56552, 256);
inline constexpr Field kMediaMarkers = Scalar(56808, 1316);
inline constexpr Field kEndOfDocHeader = Scalar(58124, 162); // 81 units
inline constexpr Field kPadding58286 = Scalar(58286, 2);
// Rule r is at 58,288 + 496 x (r - 1), which puts rule 28 at 71,680. Using the rule number itself
// as the index would skip the first rule and send rule 28 into kTextSelectWithin.
inline constexpr Field kTextSelectBetween = Array(58288, 13888, 496); // rules 1-28 at index 0-27
inline constexpr Field kTextSelectWithin = Array(72176, 13888, 496);
inline constexpr Field kProxySettings = Scalar(86064, 908);
inline constexpr Field kPercentColourRanges = Array(86972, 16, 4);
inline constexpr Field kDevoDoreClusterTag = Scalar(86988, 42); // 21 units
inline constexpr Field kDefaultTextSpecs = Scalar(87030, 22);   // 11 units
inline constexpr Field kReserved87052 = Scalar(87052, 802);
// From here to kUserDLLFileName the record is a run of 19 slots of 522 bytes, the reserved one
// included: 19 x 522 = 9918, and 87,854 + 9918 = 97,772, where kShellWnd starts.
inline constexpr Field kATempString1 = Scalar(87854, kPathBytes);
inline constexpr Field kATempString2 = Scalar(88376, kPathBytes);
inline constexpr Field kTempPathFolder = Scalar(88898, kPathBytes);
inline constexpr Field kReserved89420 = Scalar(89420, kPathBytes);
inline constexpr Field kDownloadMediaFolder = Scalar(89942, kPathBytes);
inline constexpr Field kTempURL = Scalar(90464, kPathBytes);
inline constexpr Field kMyTempFilename = Scalar(90986, kPathBytes);
inline constexpr Field kNamesOfFavouriteLanguages = Scalar(91508, kPathBytes);
inline constexpr Field kInstructionsFolder = Scalar(92030, kPathBytes);
inline constexpr Field kTagsToExcludeFilename = Scalar(92552, kPathBytes);
inline constexpr Field kTagsToIncludeFilename = Scalar(93074, kPathBytes);
inline constexpr Field kTagsToTranslateFilename = Scalar(93596, kPathBytes);
inline constexpr Field kUserReadWriteFolder = Scalar(94118, kPathBytes);
inline constexpr Field kHelpfilename = Scalar(94640, kPathBytes);
inline constexpr Field kDefaultTextFolder = Scalar(95162, kPathBytes);
inline constexpr Field kTheLogFilename = Scalar(95684, kPathBytes);
inline constexpr Field kTempZipFolder = Scalar(96206, kPathBytes);
inline constexpr Field kZudedevanceSWFilename = Scalar(96728, kPathBytes);
inline constexpr Field kUserDLLFileName = Scalar(97250, kPathBytes);
inline constexpr Field kShellWnd = Scalar(97772, 4);
inline constexpr Field kProgressWnd = Scalar(97776, 4);
inline constexpr Field kReserved97780 = Scalar(97780, 4);
// Starts at 97,784, a multiple of 8, thanks to the reserved 4 bytes before it. A value that is
// itself a pointer would only have meaning in the process that stored it.
inline constexpr Field kTempVariant = Scalar(97784, kVariantBytes);
inline constexpr Field kTempOne32char = Scalar(97800, 4);
inline constexpr Field kTagsWanted = Scalar(97804, 4);
inline constexpr Field kTagsExcludeWanted = Scalar(97808, 4);
inline constexpr Field kTagsTranslateWanted = Scalar(97812, 4);
inline constexpr Field kConcCharactersForTextOnly = Scalar(97816, 4);
inline constexpr Field kAutoSaveMinutes = Scalar(97820, 4);
inline constexpr Field kTimesEndOfTextHeaderCut = Scalar(97824, 4);
inline constexpr Field kDefaultMonitor = Scalar(97828, 4);
inline constexpr Field kReserved97832 = Scalar(97832, 4);
inline constexpr Field kCutStartOfTextLine = Scalar(97836, 4);
inline constexpr Field kTempLongint = Scalar(97840, 4);
inline constexpr Field kCurrentEntries = Scalar(97844, 4);
inline constexpr Field kMaximumPrintFrequency = Scalar(97848, 4);
inline constexpr Field kMinimumPrintFrequency = Scalar(97852, 4);
inline constexpr Field kStringLoadingSafetyLimit = Scalar(97856, 4);
inline constexpr Field kTotalBytes = Scalar(97860, 4);
inline constexpr Field kFileChooseListStyle = Scalar(97864, 2);
// The three widths are not stored in numeric order: 1, 2 and 0 lie at 97,866, 97,868 and 97,870.
// They cannot be read as an array indexed by their number.
inline constexpr Field kBaseHeadingsWidth1 = Scalar(97866, 2);
inline constexpr Field kBaseHeadingsWidth2 = Scalar(97868, 2);
inline constexpr Field kBaseHeadingsWidth0 = Scalar(97870, 2);
inline constexpr Field kDevodoreIndexHighFreqNum = Scalar(97872, 2);
inline constexpr Field kDevoDoreDispersionDivisions = Scalar(97874, 2);
inline constexpr Field kIgnoreTagsSpan = Scalar(97876, 2);
inline constexpr Field kReserved97878 = Scalar(97878, 2);
inline constexpr Field kRandomRange = Scalar(97880, 2);
// From here to kAskWhetherToSaveRunConcData the fields are single bytes side by side. Writing one
// of them as a two-byte or four-byte value would overwrite its neighbours.
inline constexpr Field kLogging = Scalar(97882, 1);
inline constexpr Field kAutoSave = Scalar(97883, 1);
inline constexpr Field kHasCustomDeadKeyList = Scalar(97884, 1);
inline constexpr Field kRememberSortRow = Scalar(97885, 1);
inline constexpr Field kTempBoolean = Scalar(97886, 1);
inline constexpr Field kKNShellInitialised = Scalar(97887, 1);
inline constexpr Field kUNCNetworkFilesChecking = Scalar(97888, 1);
inline constexpr Field kPostProcessSaveFilenames = Scalar(97889, 1);
inline constexpr Field kReserved97890 = Scalar(97890, 1);
inline constexpr Field kColoursDone = Scalar(97891, 1);
inline constexpr Field kShouldColourPercentages = Scalar(97892, 1);
inline constexpr Field kDefDirDone = Scalar(97893, 1);
inline constexpr Field kExactWordLength = Scalar(97894, 1);
inline constexpr Field kAllSettingsDone = Scalar(97895, 1);
inline constexpr Field kRestrictTo3LetterExtensions = Scalar(97896, 1);
inline constexpr Field kTagModified = Scalar(97897, 1);
inline constexpr Field kTagsExcludeModified = Scalar(97898, 1);
inline constexpr Field kTagTranslateModified = Scalar(97899, 1);
inline constexpr Field kTextSelectingWithin = Scalar(97900, 1);
inline constexpr Field kTextSelectingBetween = Scalar(97901, 1);
inline constexpr Field kConcFileNameWanted = Scalar(97902, 1);
inline constexpr Field kTindralParam = Scalar(97903, 1);
inline constexpr Field kCutLowerCaseWordsFromDevodores = Scalar(97904, 1);
inline constexpr Field kUserHasMSWord = Scalar(97905, 1);
inline constexpr Field kIsDoublingWords = Scalar(97906, 1);
inline constexpr Field kLemmaHeadWordFreqOnly = Scalar(97907, 1);
inline constexpr Field kLemmaOmitHeadWordInDevodore = Scalar(97908, 1);
inline constexpr Field kReserved97909 = Scalar(97909, 1);
inline constexpr Field kSavingFileOrderIndex = Scalar(97910, 1);
inline constexpr Field kSavingDevodoreIndex = Scalar(97911, 1);
inline constexpr Field kReserved97912 = Scalar(97912, 1);
inline constexpr Field kRandomising = Scalar(97913, 1);
inline constexpr Field kMenuAltered = Scalar(97914, 1);
inline constexpr Field kReserved97915 = Scalar(97915, 1);
inline constexpr Field kShowViewerUnusualLinesToolbar = Scalar(97916, 1);
inline constexpr Field kUserHasUsedKvane = Scalar(97917, 1);
inline constexpr Field kThisTextFileUnwanted = Scalar(97918, 1);
inline constexpr Field kTimeLinePlotBaseRounding = Scalar(97919, 1);
inline constexpr Field kNoPromptAfterSort = Scalar(97920, 1);
inline constexpr Field kConcSaveAsSeparateColumns = Scalar(97921, 1);
inline constexpr Field kAskWhetherToSaveModifiedData = Scalar(97922, 1);
inline constexpr Field kAskWhetherToSaveRunConcData = Scalar(97923, 1);
// Closes the record: 97,924 + 4 = 97,928. Its bytes belong to the format even though they are
// reserved.
inline constexpr Field kReserved97924 = Scalar(97924, 4);

// Every field in record order; the checks below walk it.
inline constexpr Field kAllFields[] = {
    kWordHandling1Colours,
    kWordHandling4Colours,
    kRelationMatchWanted,
    kMatchListSettings,
    kLemmaListSettings,
    kStopListSettings,
    kLemmaMatchStopFilenames,
    kLemmaMatchStopWanted,
    kOutputResultsCase,
    kNewChoiceOfTextFiles,
    kUseUserFilter,
    kWizardStartsAutomatically,
    kRemoveDuplicatesAutomatically,
    kFastMinimalProcessing,
    kReserved12584,
    kSettingsAlteredByTool,
    kPadding12593,
    kActiveMainToolWindow,
    kActiveChildToolWindow,
    kKeypressMode,
    kPadding12758,
    kToolsOpen,
    kLastMainToolFileName,
    kLastOpenedFolder,
    kDefaultFolder,
    kChosenTextFiles,
    kPrefixFname,
    kSuffixFname,
    kLastUsedFile23,
    kLastUsedFile2,
    kCurrentTMSStyle,
    kPadding40037,
    kTagPreferences,
    kCharGramSettings,
    kMovingWindowSettings,
    kDetailedConsistencySettings,
    kConcgramSettings,
    kWordCloudSettings,
    kKNHelpAccessMode,
    kCurrentList,
    kPadding40510,
    kDevodoreIndexSettings,
    kKeyboardChoice,
    kTemp2Longint,
    kReserved43876,
    kTemp2Int64,
    kTextSettings,
    kUpdateCheckFrequency,
    kConvertTextFileOptions,
    kOpenAndSaveDialogOption,
    kTextsChosenFor,
    kCallingTool,
    kPadding46929,
    kProgressParams,
    kReserved47764,
    kZuruvizoSettings,
    kZuruvizoDatabaseSettings,
    kVersionInfo,
    kTimeLinePlotBase,
    kPadding50705,
    kConcSaveRec,
    kCollocateScriptSettings,
    kCustomLanguageTagsLoaded,
    kConc_Context_W_TXT_Marker,
    kConc_SW_TXT_Marker,
    kSplitterEOTMarker,
    kDefaultColumnVisible,
    kPadding53891,
    kClipboardSettings,
    kPlotSettings,
    kDevodoreSettings,
    kDisplayWordsPerMillion,
    kPadding54001,
    kPrinterPrefs,
    kPrinterRec,
    kRulerPlotWordCloudFeatures,
    kKwSort,
    kPadding54969,
    kMenuCurrentShortcuts,
    kMenuDefaultShortcuts,
    kPopupMenuTagInUse,
    kMenuItemChecked,
    kCarryoutProcedureTagBoolean,
    kStartupOptions,
    kPadding56550,
    kConcgramMutualChecks,
    kMediaMarkers,
    kEndOfDocHeader,
    kPadding58286,
    kTextSelectBetween,
    kTextSelectWithin,
    kProxySettings,
    kPercentColourRanges,
    kDevoDoreClusterTag,
    kDefaultTextSpecs,
    kReserved87052,
    kATempString1,
    kATempString2,
    kTempPathFolder,
    kReserved89420,
    kDownloadMediaFolder,
    kTempURL,
    kMyTempFilename,
    kNamesOfFavouriteLanguages,
    kInstructionsFolder,
    kTagsToExcludeFilename,
    kTagsToIncludeFilename,
    kTagsToTranslateFilename,
    kUserReadWriteFolder,
    kHelpfilename,
    kDefaultTextFolder,
    kTheLogFilename,
    kTempZipFolder,
    kZudedevanceSWFilename,
    kUserDLLFileName,
    kShellWnd,
    kProgressWnd,
    kReserved97780,
    kTempVariant,
    kTempOne32char,
    kTagsWanted,
    kTagsExcludeWanted,
    kTagsTranslateWanted,
    kConcCharactersForTextOnly,
    kAutoSaveMinutes,
    kTimesEndOfTextHeaderCut,
    kDefaultMonitor,
    kReserved97832,
    kCutStartOfTextLine,
    kTempLongint,
    kCurrentEntries,
    kMaximumPrintFrequency,
    kMinimumPrintFrequency,
    kStringLoadingSafetyLimit,
    kTotalBytes,
    kFileChooseListStyle,
    kBaseHeadingsWidth1,
    kBaseHeadingsWidth2,
    kBaseHeadingsWidth0,
    kDevodoreIndexHighFreqNum,
    kDevoDoreDispersionDivisions,
    kIgnoreTagsSpan,
    kReserved97878,
    kRandomRange,
    kLogging,
    kAutoSave,
    kHasCustomDeadKeyList,
    kRememberSortRow,
    kTempBoolean,
    kKNShellInitialised,
    kUNCNetworkFilesChecking,
    kPostProcessSaveFilenames,
    kReserved97890,
    kColoursDone,
    kShouldColourPercentages,
    kDefDirDone,
    kExactWordLength,
    kAllSettingsDone,
    kRestrictTo3LetterExtensions,
    kTagModified,
    kTagsExcludeModified,
    kTagTranslateModified,
    kTextSelectingWithin,
    kTextSelectingBetween,
    kConcFileNameWanted,
    kTindralParam,
    kCutLowerCaseWordsFromDevodores,
    kUserHasMSWord,
    kIsDoublingWords,
    kLemmaHeadWordFreqOnly,
    kLemmaOmitHeadWordInDevodore,
    kReserved97909,
    kSavingFileOrderIndex,
    kSavingDevodoreIndex,
    kReserved97912,
    kRandomising,
    kMenuAltered,
    kReserved97915,
    kShowViewerUnusualLinesToolbar,
    kUserHasUsedKvane,
    kThisTextFileUnwanted,
    kTimeLinePlotBaseRounding,
    kNoPromptAfterSort,
    kConcSaveAsSeparateColumns,
    kAskWhetherToSaveModifiedData,
    kAskWhetherToSaveRunConcData,
    kReserved97924,
};

// True when the fields start at 0, each begins where the one before ends,
// each is a whole number of its elements, and the last ends at kRecordSize.
constexpr bool FieldsRunWithoutGap() {
    // The offset the next field must have. Starting from 0 forces the first entry to begin at the
    // first byte of the record.
    int32_t next = 0;
    // The walk follows the order of the table, so a field that is declared but not listed, listed
    // twice or listed out of order breaks the chain just as a wrong offset does.
    for (const Field& field : kAllFields) {
        // The offset test finds both gaps and overlaps. Empty fields need their own test because
        // they would not disturb the chain, and unit is tested before it is used as a divisor. For
        // the column flags 231 % 21 is 0; a unit of 20 would leave 11 and fail.
        if (field.offset != next || field.size <= 0 || field.unit <= 0 || field.size % field.unit != 0)
            return false;
        next = field.End();
    }
    // Catches a missing tail, which the loop cannot see: without the last entry next would stop at
    // 97,924.
    return next == kRecordSize;
}
// Evaluated while compiling. It proves that neighbours meet, not that they are where they used to
// be: moving the boundary between two fields still passes, so existing offsets have to be kept by
// hand.
static_assert(FieldsRunWithoutGap(), "the shared record's fields must run from 0 to 97,928 without a gap");

// The embedded records keep the sizes the record reserves for them, and can
// be copied byte for byte.
template <class T> constexpr bool Fits(const Field& field) {
    // Compares the type with one element, which for a scalar field is the whole field; array
    // lengths therefore need a separate Count() check. Only the size is compared, so swapping two
    // members of equal size inside a record would pass and still change the shared format.
    return sizeof(T) == static_cast<size_t>(field.unit) && std::is_trivially_copyable_v<T>;
}
// 624 / 4 = 156 = 13 x 12, which ties the byte size of the table to the style and item counts.
static_assert(Fits<TColor>(kWordHandling1Colours) &&
              kWordHandling1Colours.Count() == kColourStyles * kColourItems);
static_assert(Fits<TMyCanvasColourRecAndTypeface>(kWordHandling4Colours) &&
              kWordHandling4Colours.Count() == kColourStyles * kColourItems);
// This type has no field of its own to pass to Fits(), so its size is pinned directly.
static_assert(sizeof(TMyCanvasColourRec) == 16);
static_assert(Fits<TMatchListSettingsRec>(kMatchListSettings) && kMatchListSettings.Count() == 4);
static_assert(Fits<TLemmaListSettingsRec>(kLemmaListSettings) && kLemmaListSettings.Count() == 4);
static_assert(Fits<TStoplistSettingsRec>(kStopListSettings) && kStopListSettings.Count() == 4);
static_assert(kLemmaMatchStopFilenames.Count() == 16 && kLemmaMatchStopWanted.Count() == 16);
// The window array has 72 / 4 = 18 slots, so kHighestToolNumber has to be 17. Raising it stops the
// build here instead of letting the new tool index past the end of the arrays.
static_assert(kActiveMainToolWindow.Count() == kHighestToolNumber + 1 && kKeypressMode.Count() == 18 &&
              kToolsOpen.Count() == 18 && kDefaultFolder.Count() == 18);
static_assert(kLastMainToolFileName.Count() == 10 && kLastOpenedFolder.Count() == 10);
static_assert(Fits<TFilenameWideStringAndInteger>(kChosenTextFiles) && kChosenTextFiles.Count() == 10);
static_assert(Fits<TTagPreferencesRec>(kTagPreferences));
static_assert(Fits<TCharGramSettings>(kCharGramSettings));
static_assert(Fits<TMovingWindowSettings>(kMovingWindowSettings));
// Checks the shared form on purpose, because the in-memory type is not what the record stores.
static_assert(Fits<TDetConsistSettingsShared>(kDetailedConsistencySettings));
static_assert(Fits<TConcgramSettings>(kConcgramSettings));
static_assert(Fits<TWordCloudSettingsRec>(kWordCloudSettings));
static_assert(Fits<TDevodore_index_settings_rec>(kDevodoreIndexSettings));
static_assert(Fits<TTextsett_rec32>(kTextSettings));
static_assert(Fits<tProgressParams>(kProgressParams));
static_assert(Fits<TKN_zuruvizo_settings_type32>(kZuruvizoSettings));
static_assert(Fits<TKeyWord_Database_settings>(kZuruvizoDatabaseSettings));
static_assert(Fits<TVersionAndDateRec>(kVersionInfo));
static_assert(Fits<TConcSettingsRec32>(kConcSaveRec));
static_assert(Fits<TCollocateScriptSettings>(kCollocateScriptSettings));
static_assert(Fits<TDefault_columns_Visible>(kDefaultColumnVisible) && kDefaultColumnVisible.Count() == 11);
static_assert(Fits<TKNClipboardSettings>(kClipboardSettings));
static_assert(Fits<TGeneralPlotSettings>(kPlotSettings));
static_assert(Fits<TDevodore_settings_rec>(kDevodoreSettings));
static_assert(Fits<TKNPrintIniPreferences>(kPrinterPrefs));
static_assert(Fits<TKNPrinter_rec>(kPrinterRec));
static_assert(Fits<TRulerPlotWordCloudColoursRec>(kRulerPlotWordCloudFeatures));
// The shortcut type spans all 225 entries, so it is compared with the size of the field, 450
// bytes, and not with its two-byte unit as Fits() would do.
static_assert(sizeof(TMenu_tag_Shortcuts) == kMenuCurrentShortcuts.size &&
              sizeof(TMenu_tag_Shortcuts) == kMenuDefaultShortcuts.size &&
              kMenuCurrentShortcuts.Count() == 225);
static_assert(sizeof(TMenu_tag_Booleans) == kPopupMenuTagInUse.size &&
              sizeof(TMenu_tag_Booleans) == kMenuItemChecked.size &&
              sizeof(TMenu_tag_Booleans) == kCarryoutProcedureTagBoolean.size);
static_assert(Fits<TKNStartupOptions>(kStartupOptions));
static_assert(Fits<TConcgramMutualChecks>(kConcgramMutualChecks));
static_assert(Fits<TMediaParseRec>(kMediaMarkers));
// Each rule takes 496 bytes and 28 x 496 = 13,888. The last test also holds the type for a
// complete rule set to that size, so it can be copied to or from a field in one piece.
static_assert(Fits<TSelectTextFile_RecW>(kTextSelectBetween) && kTextSelectBetween.Count() == 28 &&
              Fits<TSelectTextFile_RecW>(kTextSelectWithin) && sizeof(Ttext_select_withinsW) == 13888);
static_assert(Fits<TProxySettings>(kProxySettings));
// The type covers all four 4-byte elements, 16 bytes together, so Fits(), which would compare it
// with 4, cannot be used.
static_assert(sizeof(TPercentColourRanges) == kPercentColourRanges.size);

} // namespace kn::sharedbuf
