/*
 * Checks the accessors of the shared record field by field, inside this process. Many tests bring
 * the record into a known state with memset or Put, call a setter or getter, and compare raw bytes
 * through Read, TextAt or Snapshot, so a wrong offset shows up even when a getter and its setter
 * agree with each other. Tables of cases give the offset of each field, and a loop runs the same
 * steps on each row. The later tests cover return values, cut or refused texts, normalised
 * folders, variants and tool indexes. Log settings of the process that some setters also change
 * are saved and restored.
 */
#include "genpack1/logging_utilities.h"
#include "sharedbuf/tests/sharedbuf_test_support.h"

#include <functional>
#include <gtest/gtest.h>
#include <numeric>

namespace kn::test_support {
namespace {

using Accessors = RecordFixture;

// One row of the setter table: size is the number of bytes the call must change in a zeroed
// record, which can be less than the width of the field.
struct SetterCase {
    const char* name;
    int32_t offset;
    int32_t size;
    std::function<void()> set;
};

// Every setter is given a value none of whose bytes is 0, so each byte of
// its field must change, and nothing else may.
TEST_F(Accessors, EachScalarSetterWritesExactlyTheBytesOfItsOwnField) {
    // SetLogging also switches global_keeping_log, which lives outside the record and is not reset
    // by the memset, so it is saved here and put back at the end.
    const bool keeping_log = global_keeping_log;
    // Some rows differ from the pattern. SetDisplayWordsPerMillion gets 3, since values such as 1
    // and 5 are refused. IncTimesEndOfTextHeaderCut has size 1 although its field has four bytes:
    // counting from 0 to 1 alters only the lowest byte. The heading widths are not stored in index
    // order: index 0 is at 97870, 1 at 97866 and 2 at 97868.
    const SetterCase cases[] = {
        {"SetCurrentTMSStyle", 40036, 1, [] { SetCurrentTMSStyle(0x85); }},
        {"SetKNHelpAccessMode", 40508, 1, [] { SetKNHelpAccessMode(0x85); }},
        {"SetCurrentList", 40509, 1, [] { SetCurrentList(0x85); }},
        {"SetKeyboardChoice", 43864, 4, [] { SetKeyboardChoice(int32_t(0x81828384)); }},
        {"SetUpdateCheckFrequency", 46924, 1, [] { SetUpdateCheckFrequency(0x85); }},
        {"SetConvertTextFileOptions", 46925, 1, [] { SetConvertTextFileOptions(0x85); }},
        {"SetOpenAndSaveDialogOption", 46926, 1, [] { SetOpenAndSaveDialogOption(0x85); }},
        {"SetTextsChosenFor", 46927, 1, [] { SetTextsChosenFor(0x85); }},
        {"SetCallingTool", 46928, 1, [] { SetCallingTool(0x85); }},
        {"SetTimeLinePlotBase", 50704, 1, [] { SetTimeLinePlotBase(0x85); }},
        {"SetDisplayWordsPerMillion", 54000, 1, [] { SetDisplayWordsPerMillion(3); }},
        {"SetKwSort", 54968, 1, [] { SetKwSort(0x85); }},
        {"SetTempOne32char", 97800, 4, [] { SetTempOne32char(int32_t(0x81828384)); }},
        {"SetTagsWanted", 97804, 4, [] { SetTagsWanted(int32_t(0x81828384)); }},
        {"SetTagsExcludeWanted", 97808, 4, [] { SetTagsExcludeWanted(int32_t(0x81828384)); }},
        {"SetTagsTranslateWanted", 97812, 4, [] { SetTagsTranslateWanted(int32_t(0x81828384)); }},
        {"SetConcCharactersForTextOnly", 97816, 4, [] { SetConcCharactersForTextOnly(int32_t(0x81828384)); }},
        {"SetAutoSaveMinutes", 97820, 4, [] { SetAutoSaveMinutes(int32_t(0x81828384)); }},
        {"SetTimesEndOfTextHeaderCut", 97824, 4, [] { SetTimesEndOfTextHeaderCut(int32_t(0x81828384)); }},
        {"SetDefaultMonitor", 97828, 4, [] { SetDefaultMonitor(int32_t(0x81828384)); }},
        {"SetCutStartOfTextLine", 97836, 4, [] { SetCutStartOfTextLine(int32_t(0x81828384)); }},
        {"SetTempLongint", 97840, 4, [] { SetTempLongint(int32_t(0x81828384)); }},
        {"SetCurrentEntries", 97844, 4, [] { SetCurrentEntries(int32_t(0x81828384)); }},
        {"SetMaximumPrintFrequency", 97848, 4, [] { SetMaximumPrintFrequency(int32_t(0x81828384)); }},
        {"SetMinimumPrintFrequency", 97852, 4, [] { SetMinimumPrintFrequency(int32_t(0x81828384)); }},
        {"SetStringLoadingSafetyLimit", 97856, 4, [] { SetStringLoadingSafetyLimit(int32_t(0x81828384)); }},
        {"SetTotalBytes", 97860, 4, [] { SetTotalBytes(int32_t(0x81828384)); }},
        {"SetFileChooseListStyle", 97864, 2, [] { SetFileChooseListStyle(int16_t(0x8182)); }},
        {"SetDevodoreIndexHighFreqNum", 97872, 2, [] { SetDevodoreIndexHighFreqNum(0x8182); }},
        {"SetDevoDoreDispersionDivisions", 97874, 2, [] { SetDevoDoreDispersionDivisions(0x8182); }},
        {"SetIgnoreTagsSpan", 97876, 2, [] { SetIgnoreTagsSpan(int16_t(0x8182)); }},
        {"SetRandomRange", 97880, 2, [] { SetRandomRange(0x8182); }},
        {"SetLogging", 97882, 1, [] { SetLogging(true); }},
        {"SetAutoSave", 97883, 1, [] { SetAutoSave(true); }},
        {"SetHasCustomDeadKeyList", 97884, 1, [] { SetHasCustomDeadKeyList(true); }},
        {"SetRememberSortRow", 97885, 1, [] { SetRememberSortRow(true); }},
        {"SetTempBoolean", 97886, 1, [] { SetTempBoolean(true); }},
        {"SetKNShellInitialised", 97887, 1, [] { SetKNShellInitialised(true); }},
        {"SetUNCNetworkFilesChecking", 97888, 1, [] { SetUNCNetworkFilesChecking(true); }},
        {"SetPostProcessSaveFilenames", 97889, 1, [] { SetPostProcessSaveFilenames(true); }},
        {"SetColoursDone", 97891, 1, [] { SetColoursDone(); }},
        {"SetShouldColourPercentages", 97892, 1, [] { SetShouldColourPercentages(true); }},
        {"SetDefDirDone", 97893, 1, [] { SetDefDirDone(); }},
        {"SetExactWordLength", 97894, 1, [] { SetExactWordLength(true); }},
        {"SetAllSettingsDone", 97895, 1, [] { SetAllSettingsDone(); }},
        {"SetRestrictTo3LetterExtensions", 97896, 1, [] { SetRestrictTo3LetterExtensions(true); }},
        {"SetTagModified", 97897, 1, [] { SetTagModified(true); }},
        {"SetTagsExcludeModified", 97898, 1, [] { SetTagsExcludeModified(true); }},
        {"SetTagTranslateModified", 97899, 1, [] { SetTagTranslateModified(true); }},
        {"SetTextSelectingWithin", 97900, 1, [] { SetTextSelectingWithin(true); }},
        {"SetTextSelectingBetween", 97901, 1, [] { SetTextSelectingBetween(true); }},
        {"SetConcFileNameWanted", 97902, 1, [] { SetConcFileNameWanted(true); }},
        {"SetTindralParam", 97903, 1, [] { SetTindralParam(true); }},
        {"SetCutLowerCaseWordsFromDevodores", 97904, 1, [] { SetCutLowerCaseWordsFromDevodores(true); }},
        {"SetUserHasMSWord", 97905, 1, [] { SetUserHasMSWord(true); }},
        {"SetIsDoublingWords", 97906, 1, [] { SetIsDoublingWords(true); }},
        {"SetLemmaHeadWordFreqOnly", 97907, 1, [] { SetLemmaHeadWordFreqOnly(true); }},
        {"SetLemmaOmitHeadWordInDevodore", 97908, 1, [] { SetLemmaOmitHeadWordInDevodore(true); }},
        {"SetSavingFileOrderIndex", 97910, 1, [] { SetSavingFileOrderIndex(true); }},
        {"SetSavingDevodoreIndex", 97911, 1, [] { SetSavingDevodoreIndex(true); }},
        {"SetRandomising", 97913, 1, [] { SetRandomising(true); }},
        {"SetMenuAltered", 97914, 1, [] { SetMenuAltered(true); }},
        {"SetShowViewerUnusualLinesToolbar", 97916, 1, [] { SetShowViewerUnusualLinesToolbar(true); }},
        {"SetUserHasUsedKvane", 97917, 1, [] { SetUserHasUsedKvane(true); }},
        {"SetTimeLinePlotBaseRounding", 97919, 1, [] { SetTimeLinePlotBaseRounding(true); }},
        {"SetNoPromptAfterSort", 97920, 1, [] { SetNoPromptAfterSort(true); }},
        {"SetConcSaveAsSeparateColumns", 97921, 1, [] { SetConcSaveAsSeparateColumns(true); }},
        {"SetAskWhetherToSaveModifiedData", 97922, 1, [] { SetAskWhetherToSaveModifiedData(true); }},
        {"SetAskWhetherToSaveRunConcData", 97923, 1, [] { SetAskWhetherToSaveRunConcData(true); }},
        {"SetBaseHeadingsWidth 0", 97870, 2, [] { SetBaseHeadingsWidth(0, int16_t(0x8182)); }},
        {"SetBaseHeadingsWidth 1", 97866, 2, [] { SetBaseHeadingsWidth(1, int16_t(0x8182)); }},
        {"SetBaseHeadingsWidth 2", 97868, 2, [] { SetBaseHeadingsWidth(2, int16_t(0x8182)); }},
        {"IncTimesEndOfTextHeaderCut", 97824, 1, [] { IncTimesEndOfTextHeaderCut(); }},
        {"SetShellWnd", 97772, 4, [] { SetShellWnd(0x81828384); }},
        {"SetProgressWnd", 97776, 4, [] { SetProgressWnd(0x81828384); }},
        {"SetTemp2Longint", 43868, 8,
         [] {
             // Two 32-bit numbers make up the eight bytes; a setter that stored only one of them
             // would change four.
             SetTemp2Longint({int32_t(0x81828384), int32_t(0x85868788)});
         }},
        {"SetTemp2Int64", 43880, 16,
         [] {
             SetTemp2Int64({int64_t(0x8182838485868788), int64_t(0x898A8B8C8D8E8F90)});
         }},
    };
    for (const SetterCase& c : cases) {
        // Each row starts from zeros, so an earlier row cannot hide a missing write, and a setter
        // that skips equal values still has a new value to store.
        std::memset(At(0), 0, sharedbuf::kRecordSize);
        const Bytes before = Snapshot();
        c.set();
        std::vector<int32_t> expected(c.size);
        // Builds the list of offsets that must differ: offset 97880 with size 2 gives 97880 and
        // 97881. A changed byte outside the field would make the two lists unequal as well.
        std::iota(expected.begin(), expected.end(), c.offset);
        EXPECT_EQ(Changed(before, Snapshot()), expected) << c.name;
    }
    global_keeping_log = keeping_log;
}

TEST_F(Accessors, RandomRangeIsStoredLittleEndianAtItsOffset) {
    EXPECT_TRUE(SetRandomRange(7));
    // A 16-bit 7 has its low byte first, 07 then 00. The table test above proves which bytes are
    // touched but not their order.
    EXPECT_EQ(Read(97880, 2), (Bytes{0x07, 0x00}));
}

// One row of the getter table. Results are widened to int64_t so that getters of different widths,
// flags included, share one function type.
struct GetterCase {
    const char* name;
    int32_t offset;
    int32_t size;
    std::function<int64_t()> get;
};

// Bytes 01 (02 (03 04)) at a field's offset read as 1, 0x0201 or 0x04030201.
TEST_F(Accessors, EachScalarGetterReadsItsOwnField) {
    // The offsets match those of the setter table, so both directions are tied to the same bytes.
    // GetDisplayWordsPerMillion must return the raw byte 1 even though its setter refuses 1.
    const GetterCase cases[] = {
        {"GetCurrentTMSStyle", 40036, 1, [] { return int64_t(GetCurrentTMSStyle()); }},
        {"GetKNHelpAccessMode", 40508, 1, [] { return int64_t(GetKNHelpAccessMode()); }},
        {"GetCurrentList", 40509, 1, [] { return int64_t(GetCurrentList()); }},
        {"GetKeyboardChoice", 43864, 4, [] { return int64_t(GetKeyboardChoice()); }},
        {"GetUpdateCheckFrequency", 46924, 1, [] { return int64_t(GetUpdateCheckFrequency()); }},
        {"GetConvertTextFileOptions", 46925, 1, [] { return int64_t(GetConvertTextFileOptions()); }},
        {"GetOpenAndSaveDialogOption", 46926, 1, [] { return int64_t(GetOpenAndSaveDialogOption()); }},
        {"GetTextsChosenFor", 46927, 1, [] { return int64_t(GetTextsChosenFor()); }},
        {"GetCallingTool", 46928, 1, [] { return int64_t(GetCallingTool()); }},
        {"GetTimeLinePlotBase", 50704, 1, [] { return int64_t(GetTimeLinePlotBase()); }},
        {"GetDisplayWordsPerMillion", 54000, 1, [] { return int64_t(GetDisplayWordsPerMillion()); }},
        {"GetKwSort", 54968, 1, [] { return int64_t(GetKwSort()); }},
        {"GetTempOne32char", 97800, 4, [] { return int64_t(GetTempOne32char()); }},
        {"GetTagsWanted", 97804, 4, [] { return int64_t(GetTagsWanted()); }},
        {"GetTagsExcludeWanted", 97808, 4, [] { return int64_t(GetTagsExcludeWanted()); }},
        {"GetTagsTranslateWanted", 97812, 4, [] { return int64_t(GetTagsTranslateWanted()); }},
        {"GetConcCharactersForTextOnly", 97816, 4, [] { return int64_t(GetConcCharactersForTextOnly()); }},
        {"GetAutoSaveMinutes", 97820, 4, [] { return int64_t(GetAutoSaveMinutes()); }},
        {"GetTimesEndOfTextHeaderCut", 97824, 4, [] { return int64_t(GetTimesEndOfTextHeaderCut()); }},
        {"GetDefaultMonitor", 97828, 4, [] { return int64_t(GetDefaultMonitor()); }},
        {"GetCutStartOfTextLine", 97836, 4, [] { return int64_t(GetCutStartOfTextLine()); }},
        {"GetTempLongint", 97840, 4, [] { return int64_t(GetTempLongint()); }},
        {"GetCurrentEntries", 97844, 4, [] { return int64_t(GetCurrentEntries()); }},
        {"GetMaximumPrintFrequency", 97848, 4, [] { return int64_t(GetMaximumPrintFrequency()); }},
        {"GetMinimumPrintFrequency", 97852, 4, [] { return int64_t(GetMinimumPrintFrequency()); }},
        {"GetStringLoadingSafetyLimit", 97856, 4, [] { return int64_t(GetStringLoadingSafetyLimit()); }},
        {"GetTotalBytes", 97860, 4, [] { return int64_t(GetTotalBytes()); }},
        {"GetFileChooseListStyle", 97864, 2, [] { return int64_t(GetFileChooseListStyle()); }},
        {"GetDevodoreIndexHighFreqNum", 97872, 2, [] { return int64_t(GetDevodoreIndexHighFreqNum()); }},
        {"GetDevoDoreDispersionDivisions", 97874, 2,
         [] { return int64_t(GetDevoDoreDispersionDivisions()); }},
        {"GetIgnoreTagsSpan", 97876, 2, [] { return int64_t(GetIgnoreTagsSpan()); }},
        {"GetRandomRange", 97880, 2, [] { return int64_t(GetRandomRange()); }},
        {"GetLogging", 97882, 1, [] { return int64_t(GetLogging()); }},
        {"GetAutoSave", 97883, 1, [] { return int64_t(GetAutoSave()); }},
        {"GetHasCustomDeadKeyList", 97884, 1, [] { return int64_t(GetHasCustomDeadKeyList()); }},
        {"GetRememberSortRow", 97885, 1, [] { return int64_t(GetRememberSortRow()); }},
        {"GetTempBoolean", 97886, 1, [] { return int64_t(GetTempBoolean()); }},
        {"GetKNShellInitialised", 97887, 1, [] { return int64_t(GetKNShellInitialised()); }},
        {"GetUNCNetworkFilesChecking", 97888, 1, [] { return int64_t(GetUNCNetworkFilesChecking()); }},
        {"GetPostProcessSaveFilenames", 97889, 1, [] { return int64_t(GetPostProcessSaveFilenames()); }},
        {"GetShouldColourPercentages", 97892, 1, [] { return int64_t(GetShouldColourPercentages()); }},
        {"GetExactWordLength", 97894, 1, [] { return int64_t(GetExactWordLength()); }},
        {"GetRestrictTo3LetterExtensions", 97896, 1,
         [] { return int64_t(GetRestrictTo3LetterExtensions()); }},
        {"GetTagModified", 97897, 1, [] { return int64_t(GetTagModified()); }},
        {"GetTagsExcludeModified", 97898, 1, [] { return int64_t(GetTagsExcludeModified()); }},
        {"GetTagTranslateModified", 97899, 1, [] { return int64_t(GetTagTranslateModified()); }},
        {"GetTextSelectingWithin", 97900, 1, [] { return int64_t(GetTextSelectingWithin()); }},
        {"GetTextSelectingBetween", 97901, 1, [] { return int64_t(GetTextSelectingBetween()); }},
        {"GetConcFileNameWanted", 97902, 1, [] { return int64_t(GetConcFileNameWanted()); }},
        {"GetTindralParam", 97903, 1, [] { return int64_t(GetTindralParam()); }},
        {"GetCutLowerCaseWordsFromDevodores", 97904, 1,
         [] { return int64_t(GetCutLowerCaseWordsFromDevodores()); }},
        {"GetUserHasMSWord", 97905, 1, [] { return int64_t(GetUserHasMSWord()); }},
        {"GetIsDoublingWords", 97906, 1, [] { return int64_t(GetIsDoublingWords()); }},
        {"GetLemmaHeadWordFreqOnly", 97907, 1, [] { return int64_t(GetLemmaHeadWordFreqOnly()); }},
        {"GetLemmaOmitHeadWordInDevodore", 97908, 1,
         [] { return int64_t(GetLemmaOmitHeadWordInDevodore()); }},
        {"GetSavingFileOrderIndex", 97910, 1, [] { return int64_t(GetSavingFileOrderIndex()); }},
        {"GetSavingDevodoreIndex", 97911, 1, [] { return int64_t(GetSavingDevodoreIndex()); }},
        {"GetRandomising", 97913, 1, [] { return int64_t(GetRandomising()); }},
        {"GetMenuAltered", 97914, 1, [] { return int64_t(GetMenuAltered()); }},
        {"GetShowViewerUnusualLinesToolbar", 97916, 1,
         [] { return int64_t(GetShowViewerUnusualLinesToolbar()); }},
        {"GetUserHasUsedKvane", 97917, 1, [] { return int64_t(GetUserHasUsedKvane()); }},
        {"GetTimeLinePlotBaseRounding", 97919, 1, [] { return int64_t(GetTimeLinePlotBaseRounding()); }},
        {"GetNoPromptAfterSort", 97920, 1, [] { return int64_t(GetNoPromptAfterSort()); }},
        {"GetConcSaveAsSeparateColumns", 97921, 1, [] { return int64_t(GetConcSaveAsSeparateColumns()); }},
        {"GetAskWhetherToSaveModifiedData", 97922, 1,
         [] { return int64_t(GetAskWhetherToSaveModifiedData()); }},
        {"GetAskWhetherToSaveRunConcData", 97923, 1,
         [] { return int64_t(GetAskWhetherToSaveRunConcData()); }},
        {"GetBaseHeadingsWidth 0", 97870, 2, [] { return int64_t(GetBaseHeadingsWidth(0)); }},
        {"GetBaseHeadingsWidth 1", 97866, 2, [] { return int64_t(GetBaseHeadingsWidth(1)); }},
        {"GetBaseHeadingsWidth 2", 97868, 2, [] { return int64_t(GetBaseHeadingsWidth(2)); }},
        {"GetShellWnd", 97772, 4, [] { return int64_t(GetShellWnd()); }},
        {"GetProgressWnd", 97776, 4, [] { return int64_t(GetProgressWnd()); }},
    };
    for (const GetterCase& c : cases) {
        std::memset(At(0), 0, sharedbuf::kRecordSize);
        Bytes pattern(c.size);
        std::iota(pattern.begin(), pattern.end(), 1);
        // The bytes are placed directly in the record, without the setter, so a getter cannot pass
        // by sharing a wrong offset with it.
        Put(c.offset, pattern);
        int64_t expected = 0;
        // Walks from the highest byte down, as the stored order is low byte first. For four bytes
        // the steps give 4, 1027, 262914 and 67305985, which is 0x04030201.
        for (int32_t i = c.size - 1; i >= 0; --i)
            expected = expected * 256 + pattern[i];
        EXPECT_EQ(c.get(), expected) << c.name;
    }
    std::memset(At(0), 0, sharedbuf::kRecordSize);
    // GetThisTextFileWanted reads its byte the other way round: 0 gives true and 1 gives false. It
    // cannot be a row of the table, where a byte of 1 is expected to read as 1.
    EXPECT_TRUE(GetThisTextFileWanted());
    Put(97918, {1});
    EXPECT_FALSE(GetThisTextFileWanted());
}

// Two units whose bytes are all non-zero.
const std::u16string kTwoUnits = u"\u4142\u4344";

// One row for a text setter, called with a pointer to zero-terminated UTF-16 text. SetATempString
// needs a lambda for its extra index.
struct TextSetterCase {
    const char* name;
    int32_t offset;
    std::function<bool(const char16_t*)> set;
};

TEST_F(Accessors, EachTextSetterWritesItsTextAtItsOwnOffset) {
    // SetTheLogFileName also changes the log name this process uses, so the old name is kept and
    // restored after the loop.
    const UnicodeString log_name = GetLogFilename();
    // SetATempString has two places: index 1 goes to 87854, and indexes 2 and 0 both go to 88376.
    const TextSetterCase cases[] = {
        {"SetPrefixFilename", 37948, SetPrefixFilename},
        {"SetSuffixFilename", 38470, SetSuffixFilename},
        {"SetCustomLanguageTagsLoaded", 53372, SetCustomLanguageTagsLoaded},
        {"SetConc_Context_W_TXT_Marker", 53474, SetConc_Context_W_TXT_Marker},
        {"SetConc_SW_TXT_Marker", 53536, SetConc_SW_TXT_Marker},
        {"SetSplitterEOTMarker", 53598, SetSplitterEOTMarker},
        {"SetEndOfDocHeader", 58124, SetEndOfDocHeader},
        {"SetDevoDoreClusterTag", 86988, SetDevoDoreClusterTag},
        {"SetDefaultTextSpecs", 87030, SetDefaultTextSpecs},
        {"SetATempString 1", 87854, [](const char16_t* t) { return SetATempString(t, 1); }},
        {"SetATempString 2", 88376, [](const char16_t* t) { return SetATempString(t, 2); }},
        {"SetATempString 0", 88376, [](const char16_t* t) { return SetATempString(t, 0); }},
        {"SetTempPathFolder", 88898, SetTempPathFolder},
        {"SetDownloadMediaFolder", 89942, SetDownloadMediaFolder},
        {"SetTempURL", 90464, SetTempURL},
        {"SetMyTempFilename", 90986, SetMyTempFilename},
        {"SetNamesOfFavouriteLanguages", 91508, SetNamesOfFavouriteLanguages},
        {"SetInstructionsFolder", 92030, SetInstructionsFolder},
        {"SetTagsToExcludeFilename", 92552, SetTagsToExcludeFilename},
        {"SetTagsToIncludeFilename", 93074, SetTagsToIncludeFilename},
        {"SetTagsToTranslateFilename", 93596, SetTagsToTranslateFilename},
        {"SetUserReadWriteFolder", 94118, SetUserReadWriteFolder},
        {"SetHelpfilename", 94640, SetHelpfilename},
        {"SetDefaultTextFolder", 95162, SetDefaultTextFolder},
        {"SetTheLogFileName", 95684, SetTheLogFileName},
        {"SetTempZipFolder", 96206, SetTempZipFolder},
        {"SetZudedevanceSWFilename", 96728, SetZudedevanceSWFilename},
        {"SetUserDLLFileName", 97250, SetUserDLLFileName},
    };
    for (const TextSetterCase& c : cases) {
        std::memset(At(0), 0, sharedbuf::kRecordSize);
        const Bytes before = Snapshot();
        EXPECT_TRUE(c.set(kTwoUnits.c_str())) << c.name;
        // Two units are four bytes and none of them is 0, so exactly four offsets change; a
        // terminating zero written over a zero does not show.
        EXPECT_EQ(Changed(before, Snapshot()),
                  (std::vector<int32_t>{c.offset, c.offset + 1, c.offset + 2, c.offset + 3}))
            << c.name;
    }
    SetLogFilename(log_name);
}

// The function returns a string by value, so getters that return a string and those that return a
// pointer into the record fit the same row type.
struct TextGetterCase {
    const char* name;
    int32_t offset;
    std::function<std::u16string()> get;
};

TEST_F(Accessors, EachTextGetterReadsItsOwnField) {
    const TextGetterCase cases[] = {
        {"GetPrefixFname", 37948, GetPrefixFname},
        {"GetSuffixFname", 38470, GetSuffixFname},
        {"GetCustomLanguageTagsLoaded", 53372, GetCustomLanguageTagsLoaded},
        {"GetConc_Context_W_TXT_Marker", 53474, GetConc_Context_W_TXT_Marker},
        {"GetConc_SW_TXT_Marker", 53536, GetConc_SW_TXT_Marker},
        {"GetSplitterEOTMarker", 53598,
         [] {
             // This getter fills a buffer of the caller instead of returning a text; 31 units
             // leave room for 30 and the terminating zero.
             char16_t marker[31];
             GetSplitterEOTMarker(marker);
             return std::u16string(marker);
         }},
        {"GetEndOfDocHeader", 58124, GetEndOfDocHeader},
        {"GetDevoDoreClusterTag", 86988, GetDevoDoreClusterTag},
        {"GetDefaultTextSpecs", 87030, GetDefaultTextSpecs},
        {"GetATempString 1", 87854, [] { return GetATempString(1); }},
        {"GetATempString 2", 88376, [] { return GetATempString(2); }},
        {"GetTempPathFolder", 88898, GetTempPathFolder},
        {"GetDownloadMediaFolder", 89942, GetDownloadMediaFolder},
        {"GetTempURL", 90464, GetTempURL},
        {"GetMyTempFilename", 90986, GetMyTempFilename},
        {"GetNamesOfFavouriteLanguages", 91508, GetNamesOfFavouriteLanguages},
        {"GetInstructionsFolder", 92030, GetInstructionsFolder},
        {"GetTagsToExcludeFilename", 92552, GetTagsToExcludeFilename},
        {"GetTagsToIncludeFilename", 93074, GetTagsToIncludeFilename},
        {"GetTagsToTranslateFilename", 93596, GetTagsToTranslateFilename},
        {"GetUserReadWriteFolder", 94118, GetUserReadWriteFolder},
        {"GetHelpfilename", 94640, GetHelpfilename},
        {"GetDefaultTextFolder", 95162, GetDefaultTextFolder},
        {"GetTheLogFilename", 95684, GetTheLogFilename},
        {"GetTempZipFolder", 96206, GetTempZipFolder},
        {"GetZudedevanceSWFilename", 96728, GetZudedevanceSWFilename},
        {"GetUserDLLFileName", 97250, GetUserDLLFileName},
    };
    for (const TextGetterCase& c : cases) {
        std::memset(At(0), 0, sharedbuf::kRecordSize);
        // Only four bytes are copied, without a terminator; the zeros from the memset end the text
        // after two units.
        std::memcpy(At(c.offset), kTwoUnits.data(), 4);
        EXPECT_EQ(c.get(), kTwoUnits) << c.name;
    }
}

TEST_F(Accessors, SixteenBitSettersTakingAWideValueCompareItSignExtended) {
    Put(97864, {0xFF, 0xFF});
    EXPECT_EQ(GetFileChooseListStyle(), -1);
    EXPECT_FALSE(SetFileChooseListStyle(-1));
    // 65535 is compared as a wide number with the stored -1, so it counts as new and the setter
    // answers true, although its low 16 bits are the same FF FF and the bytes stay as they were.
    EXPECT_TRUE(SetFileChooseListStyle(65535));
    EXPECT_EQ(Read(97864, 2), (Bytes{0xFF, 0xFF}));
    // Only the low 16 bits are stored: 0x12345 becomes 0x2345, with 45 before 23 in memory.
    EXPECT_TRUE(SetIgnoreTagsSpan(0x12345));
    EXPECT_EQ(Read(97876, 2), (Bytes{0x45, 0x23}));
}

TEST_F(Accessors, SettersRefuseValuesOutsideTheirRangeAndChangeNothing) {
    // The refusals are checked by their result and against the whole record, so a setter that
    // answers false but writes anyway is caught.
    const Bytes before = Snapshot();
    EXPECT_FALSE(SetDisplayWordsPerMillion(5));
    EXPECT_FALSE(SetDisplayWordsPerMillion(1));
    EXPECT_FALSE(SetBaseHeadingsWidth(7, 9));
    EXPECT_FALSE(SetBaseHeadingsWidth(-1, 9));
    EXPECT_EQ(Snapshot(), before);
    // Reading with an index outside the table is answered with 2 rather than refused, here for 7
    // and for 5.
    EXPECT_EQ(GetBaseHeadingsWidth(7), 2);
    EXPECT_EQ(GetBaseHeadingsWidth(5), 2);
    EXPECT_TRUE(SetDisplayWordsPerMillion(3));
    EXPECT_FALSE(SetDisplayWordsPerMillion(3));
    EXPECT_EQ(GetDisplayWordsPerMillion(), 3);
}

TEST_F(Accessors, SettersReportAChangeOnlyForANewValue) {
    // The field starts as 0, so storing 0 is no change. The empty text is treated in the same way
    // below.
    EXPECT_FALSE(SetAutoSaveMinutes(0));
    EXPECT_TRUE(SetAutoSaveMinutes(25));
    EXPECT_FALSE(SetAutoSaveMinutes(25));
    EXPECT_FALSE(SetPrefixFilename(u""));
    EXPECT_TRUE(SetPrefixFilename(u"/p/prefix.txt"));
    EXPECT_FALSE(SetPrefixFilename(u"/p/prefix.txt"));
    EXPECT_TRUE(SetPrefixFilename(u"/p/Prefix.txt"));
    EXPECT_TRUE(SetAutoSave(true));
    EXPECT_FALSE(SetAutoSave(true));
}

TEST_F(Accessors, SomeFlagSettersAlwaysWriteAndReportAChange) {
    // These setters do not report whether the value was new: true comes back even when the same
    // flag is stored twice.
    const std::function<bool(bool)> setters[] = {SetTindralParam, SetCutLowerCaseWordsFromDevodores,
                                                 SetIsDoublingWords};
    for (const auto& set : setters) {
        // The byte is still 0 here, so false is stored over false and the answer is true all the
        // same.
        EXPECT_TRUE(set(false));
        EXPECT_TRUE(set(true));
        EXPECT_TRUE(set(true));
    }
    EXPECT_TRUE(GetTindralParam() && GetCutLowerCaseWordsFromDevodores() && GetIsDoublingWords());
    SetMenuAltered(true);
    EXPECT_TRUE(GetMenuAltered());
    SetCallingTool(12);
    EXPECT_EQ(GetCallingTool(), 12);
    IncTimesEndOfTextHeaderCut();
    IncTimesEndOfTextHeaderCut();
    EXPECT_EQ(GetTimesEndOfTextHeaderCut(), 2);
}

TEST_F(Accessors, LoggingSetterAlsoSwitchesThisProcesssRunLog) {
    const bool keeping_log = global_keeping_log;
    // Storing the same flag twice answers true both times below, so the result says nothing about
    // a change. The process flag global_keeping_log follows the stored flag in each direction.
    EXPECT_TRUE(SetLogging(false));
    EXPECT_FALSE(global_keeping_log);
    EXPECT_TRUE(SetLogging(true));
    EXPECT_TRUE(SetLogging(true));
    EXPECT_TRUE(global_keeping_log && GetLogging());
    global_keeping_log = keeping_log;

    const UnicodeString log_name = GetLogFilename();
    // The name goes into the record and also becomes the log name of this process, which is why it
    // is saved and restored around the call.
    EXPECT_TRUE(SetTheLogFileName(u"/logs/run.log"));
    EXPECT_EQ(GetLogFilename(), u"/logs/run.log");
    SetLogFilename(log_name);
}

TEST_F(Accessors, TagsWantedAboveZeroAlsoSetsTheWordListTagTreatment) {
    // -2 is stored as a new value but leaves the byte at 44936 at 0, while 3 is above zero and
    // also sets that byte to 1. The setter table can therefore use 0x81828384 for SetTagsWanted:
    // as a signed number it is negative, so no byte outside the field changes.
    EXPECT_TRUE(SetTagsWanted(-2));
    EXPECT_EQ(Read(44936, 1), (Bytes{0}));
    EXPECT_TRUE(SetTagsWanted(3));
    EXPECT_EQ(Read(44936, 1), (Bytes{1}));
    EXPECT_FALSE(SetTagsWanted(3));
}

TEST_F(Accessors, TextsLongerThanTheirFieldAreCutAndAlwaysTerminated) {
    const std::u16string forty(40, u'm');
    // Forty units are cut to 30. The terminator is at byte 53474 + 60 = 53534, and the next text
    // field starts at 53536, so one unit more would run into it.
    EXPECT_TRUE(SetConc_Context_W_TXT_Marker(forty.c_str()));
    EXPECT_EQ(GetConc_Context_W_TXT_Marker(), std::u16string(30, u'm'));
    EXPECT_EQ(Read(53474 + 60, 2), (Bytes{0, 0}));
    EXPECT_TRUE(SetConc_Context_W_TXT_Marker(forty.c_str())) << "the cut text differs from the one given";

    const std::u16string long_url(300, u'u');
    EXPECT_TRUE(SetTempURL(long_url.c_str()));
    // The field takes 260 units and a terminator, 522 bytes in all, from 90464 up to the next
    // field at 90986.
    EXPECT_EQ(std::u16string(GetTempURL()), std::u16string(260, u'u'));
}

TEST_F(Accessors, HeaderMarkerAndClusterTagLeaveNoTailOfAnEarlierText) {
    const std::u16string hundred(100, u'h');
    EXPECT_TRUE(SetEndOfDocHeader(hundred.c_str()));
    EXPECT_EQ(std::u16string(GetEndOfDocHeader()), std::u16string(80, u'h'));
    EXPECT_TRUE(SetEndOfDocHeader(u"end"));
    // The field held 80 units of h, and only three units are needed for the new text, yet the
    // other 78 must be zero: 3 + 78 = 81. Comparing the whole field, and not just the text up to
    // the first zero, shows that no h is left.
    EXPECT_EQ(TextAt(58124, 81), u"end" + std::u16string(78, u'\0'));

    // A text taken from the field itself survives the clearing.
    EXPECT_TRUE(SetEndOfDocHeader(u"<end-of-header>"));
    // The argument points one unit into the field, past the "<". Clearing the field before taking
    // a copy of the text would leave nothing to store.
    EXPECT_TRUE(SetEndOfDocHeader(GetEndOfDocHeader() + 1));
    EXPECT_EQ(std::u16string(GetEndOfDocHeader()), u"end-of-header>");

    EXPECT_TRUE(SetDevoDoreClusterTag(u"<unit>"));
    EXPECT_FALSE(SetDevoDoreClusterTag(u"<unit>"));
    EXPECT_TRUE(SetDevoDoreClusterTag(u""));
    EXPECT_EQ(std::u16string(GetDevoDoreClusterTag()), u"");
    // 42 bytes are 21 units, the whole field up to the next one at 87030, so the six units of the
    // earlier tag must be gone.
    EXPECT_EQ(Read(86988, 42), Bytes(42, 0));
}

TEST_F(Accessors, DefaultTextSpecsReadAllFilesWhileEmptyAndStoreADotForAnEmptyText) {
    EXPECT_EQ(std::u16string(GetDefaultTextSpecs()), u"*.*");
    // The empty text equals the empty field, so this is no change. The dot appears further down,
    // where the empty text replaces *.txt.
    EXPECT_FALSE(SetDefaultTextSpecs(u""));
    EXPECT_TRUE(SetDefaultTextSpecs(u"*.txt"));
    EXPECT_EQ(std::u16string(GetDefaultTextSpecs()), u"*.txt");
    EXPECT_TRUE(SetDefaultTextSpecs(u""));
    // The length 2 is given because the literal holds a zero that would otherwise end it. The dot
    // is thus checked together with its terminator.
    EXPECT_EQ(TextAt(87030, 2), std::u16string(u".\0", 2));
    EXPECT_TRUE(SetDefaultTextSpecs(u"abcdefghijklmnop"));
    // Ten units fit in this field, so the last six letters of sixteen are dropped.
    EXPECT_EQ(std::u16string(GetDefaultTextSpecs()), u"abcdefghij");
}

TEST_F(Accessors, FolderSettersStoreTheNormalisedPathOverTheWholeField) {
    EXPECT_TRUE(SetDefaultTextFolder(u"/data/texts/"));
    EXPECT_EQ(std::u16string(GetDefaultTextFolder()), u"/data/texts");
    EXPECT_FALSE(SetDefaultTextFolder(u"/data/texts"));
    // The given path is normalised before the comparison, so a trailing slash or a /./ step makes
    // no difference to the stored /data/texts.
    EXPECT_FALSE(SetDefaultTextFolder(u"/data/./texts/"));

    // A leftover after the terminating zero is a difference, and is cleared.
    Put(96206, {'/', 0, 'a', 0, 0, 0, 'x', 0});
    // The field reads as /a already, but an x is left after its terminator. The comparison covers
    // all 522 bytes, so the same path counts as a change and the x is overwritten with 0.
    EXPECT_TRUE(SetTempZipFolder(u"/a"));
    Bytes expected(522, 0);
    expected[0] = '/';
    expected[2] = 'a';
    EXPECT_EQ(Read(96206, 522), expected);

    // The instructions folder is compared as given and stored normalised.
    EXPECT_TRUE(SetInstructionsFolder(u"/help/"));
    EXPECT_EQ(std::u16string(GetInstructionsFolder()), u"/help");
    // The stored text is /help and the argument /help/, so the raw comparison finds a difference
    // and the same call answers true again. Only the normalised form matches.
    EXPECT_TRUE(SetInstructionsFolder(u"/help/"));
    EXPECT_FALSE(SetInstructionsFolder(u"/help"));
}

TEST_F(Accessors, TagFileSettersStoreWithoutComparingUnlessHandedTheirOwnText) {
    EXPECT_TRUE(SetTagsToExcludeFilename(u"/tags/x.txt"));
    // A copy at another address has the same letters but is not the field's own text, so the
    // setter answers true; the pointer from the getter is recognised and answers false.
    const std::u16string same = u"/tags/x.txt";
    EXPECT_TRUE(SetTagsToExcludeFilename(same.c_str()));
    EXPECT_FALSE(SetTagsToExcludeFilename(GetTagsToExcludeFilename()));
    EXPECT_EQ(std::u16string(GetTagsToExcludeFilename()), u"/tags/x.txt");
}

// One row for a file or folder name setter. The flag always_true marks the setters that report a
// change even when the field already holds the result.
struct NameSetterCase {
    const char* name;
    int32_t offset;
    std::function<bool(const char16_t*)> set;
    bool always_true;
};

// A cut name would name another file, so a name that does not fit empties
// the field, whatever it held.
TEST_F(Accessors, AFileOrFolderNameLongerThanTheFieldEmptiesItInsteadOfBeingCut) {
    const UnicodeString log_name = GetLogFilename();
    const NameSetterCase cases[] = {
        {"SetPrefixFilename", 37948, SetPrefixFilename, false},
        {"SetSuffixFilename", 38470, SetSuffixFilename, false},
        {"SetTempPathFolder", 88898, SetTempPathFolder, false},
        {"SetDownloadMediaFolder", 89942, SetDownloadMediaFolder, false},
        {"SetMyTempFilename", 90986, SetMyTempFilename, false},
        {"SetInstructionsFolder", 92030, SetInstructionsFolder, false},
        {"SetTagsToExcludeFilename", 92552, SetTagsToExcludeFilename, true},
        {"SetTagsToIncludeFilename", 93074, SetTagsToIncludeFilename, true},
        {"SetTagsToTranslateFilename", 93596, SetTagsToTranslateFilename, true},
        {"SetUserReadWriteFolder", 94118, SetUserReadWriteFolder, false},
        {"SetHelpfilename", 94640, SetHelpfilename, false},
        {"SetDefaultTextFolder", 95162, SetDefaultTextFolder, false},
        {"SetTheLogFileName", 95684, SetTheLogFileName, false},
        {"SetTempZipFolder", 96206, SetTempZipFolder, false},
        {"SetZudedevanceSWFilename", 96728, SetZudedevanceSWFilename, false},
        {"SetUserDLLFileName", 97250, SetUserDLLFileName, false},
    };
    // One unit for the slash and 299 for the letters make 300, more than the 260 a field can hold;
    // the next text has 1 + 259 = 260 and is the longest that fits with its terminator.
    const std::u16string too_long = u"/" + std::u16string(299, u'n');
    const std::u16string longest = u"/" + std::u16string(259, u'n');
    for (const NameSetterCase& c : cases) {
        std::memset(At(0), 0, sharedbuf::kRecordSize);
        // The field first holds /old, so emptying it is a real change and each setter must answer
        // true. A setter that merely refused the long name would leave /old behind.
        Put(c.offset, {'/', 0, 'o', 0, 'l', 0, 'd', 0});
        EXPECT_TRUE(c.set(too_long.c_str())) << c.name;
        EXPECT_EQ(Read(c.offset, 522), Bytes(522, 0)) << c.name;
        // The same long name now meets an empty field: setters that compare find nothing to change
        // and answer false, while the always_true ones still answer true.
        EXPECT_EQ(c.set(too_long.c_str()), c.always_true) << c.name << " on an empty field";
        EXPECT_EQ(Read(c.offset, 522), Bytes(522, 0)) << c.name;
        EXPECT_TRUE(c.set(longest.c_str())) << c.name;
        EXPECT_EQ(TextAt(c.offset, 261), longest + u'\0') << c.name << " keeps a name that fits";
    }
    SetLogFilename(log_name);
}

TEST_F(Accessors, ScratchValuesPassThroughTheRecord) {
    EXPECT_TRUE(SetTemp2Longint({5, 100}));
    EXPECT_FALSE(SetTemp2Longint({5, 100}));
    T2Longint pair{};
    GetTemp2Longint(pair);
    EXPECT_EQ(pair.n1, 5);
    EXPECT_EQ(pair.n2, 100);
    EXPECT_EQ(Read(43868, 8), (Bytes{5, 0, 0, 0, 100, 0, 0, 0}));

    EXPECT_TRUE(SetTemp2Int64({1000, 2500}));
    T2Int64 media{};
    GetTemp2Int64(media);
    EXPECT_EQ(media.n1, 1000);
    EXPECT_EQ(media.n2, 2500);
}

TEST_F(Accessors, OnlyVariantsThatHoldTheirWholeValueAreStored) {
    EXPECT_TRUE(SetTempVariant(VarFromDouble(3.0)));
    EXPECT_FALSE(SetTempVariant(VarFromInteger(3))) << "variants of equal value are not different";
    EXPECT_TRUE(SetTempVariant(VarFromDouble(2.5)));
    EXPECT_FALSE(SetTempVariant(VarFromDouble(2.5)));

    const Bytes before = Snapshot();
    // A string variant holds a pointer, which means nothing in another process. It is refused, and
    // the double 2.5 stays in the record.
    TVarData text = VarEmpty();
    text.VType = varUString;
    text.VPointer = 0x1234;
    EXPECT_FALSE(SetTempVariant(text));
    EXPECT_EQ(Snapshot(), before);

    TVarData read = VarEmpty();
    GetTempVariant(read);
    EXPECT_EQ(read.VType, varDouble);
    EXPECT_EQ(read.VDouble, 2.5);

    // A reference another process left in the record never reaches this one.
    Put(97784, {0x02, 0x01, 0, 0, 0, 0, 0, 0, 0x34, 0x12, 0, 0, 0, 0, 0, 0});
    // The bytes put at 97784 are type 0x0102, the value of varUString, and eight bytes later the
    // pointer 0x1234. The getter must also replace the 2.5 that the caller's variable still holds,
    // handing back an empty variant.
    GetTempVariant(read);
    EXPECT_EQ(read.VType, varEmpty);
    EXPECT_EQ(read.VPointer, 0u);
}

struct IndexCase {
    int32_t tool;
    bool in_range;
};

// Tool numbers are masked to 7 bits, then checked against the 18 entries.
TEST_F(Accessors, ToolIndexesOutsideTheirArrayTouchNoByte) {
    // 17 + 128 = 145 masks to 17, the last entry, and is accepted. -1 has all bits set and masks
    // to 127, so it is refused like 18 and 127.
    const IndexCase cases[] = {{0, true},   {17, true},   {17 + 128, true},
                               {18, false}, {127, false}, {-1, false}};
    for (const IndexCase& c : cases) {
        // Zeros make the value 7 new for each row, so the setters answer true when the index is in
        // range and false only for a refused index.
        std::memset(At(0), 0, sharedbuf::kRecordSize);
        const Bytes before = Snapshot();
        EXPECT_EQ(SetActiveMainToolWindow(c.tool, 7), c.in_range) << c.tool;
        EXPECT_EQ(SetActiveChildToolWindow(c.tool, 7), c.in_range) << c.tool;
        EXPECT_EQ(SetToolsOpen(c.tool, 7), c.in_range) << c.tool;
        EXPECT_EQ(GetActiveMainToolWindow(c.tool), c.in_range ? 7u : 0u) << c.tool;
        EXPECT_EQ(GetToolsOpen(c.tool), c.in_range ? 7 : 0) << c.tool;
        if (!c.in_range) {
            // An unchanged snapshot after the three setters shows that a refused index wrote
            // nowhere, not even next to its array.
            EXPECT_EQ(Snapshot(), before) << c.tool;
        }
    }
}

} // namespace
} // namespace kn::test_support
