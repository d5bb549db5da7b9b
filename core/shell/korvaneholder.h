// One tool's whole result document: the list of its result lists, the text
// settings they were made with, the main notes, the extra-data block and the
// colour block, and the common head of every saved result file.
//
// Saved-result head (little-endian; strings are stream strings):
//   0    57 bytes  check record (TCheckSignature); byte 56 is 9 (TAB) when
//                  the extra-data block follows
//   57   464 bytes the extra-data record's stored part
//   521  4 + 2n    the parent file name (holder version 18 and later; older
//                  blocks carry 20 spare bytes instead)
//   then           the tool holder's own sections
#pragma once

#include "core/shell/work_derived.h"
#include "genpack1/KNBaseHolderUnit.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_fontruns.h"
#include "genpack1/Kdef_selection.h"
#include "genpack1/basic_types.h"
#include "genpack1/convert_old_record_types.h"
#include "genpack1/general_plotU.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/types.h"
#include "platform/rtl/ustring.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kn {

class TRtfWriter;
class TTextTagHandler;
class TTagsToTranslateList;
class TSharedChosenFilesClass;

// The lowest holder version this build writes.
inline constexpr std::int32_t kKorvaneHolderVersionFloor = 19;
// From this version on the extra-data block carries the parent file name.
inline constexpr std::int32_t kParentFilenameVersion = 18;
// Byte 56 of the check record when the extra-data block follows.
inline constexpr std::uint8_t kExtraStuffMarker = 9;
// The command a tool posts to itself when a script reports progress.
inline constexpr std::uint16_t kScriptProgressCommand = 5640;

// The extra-data record. Bytes 464-467 are the slot of the parent name's
// 32-bit string reference; a reference fits no 4-byte slot here, so the
// slot stays zero and the name lives in the record's holder.
#pragma pack(push, 1)
struct TKorvaneHolderExtraStuff {
    std::int32_t KorvaneHolderVersion;
    std::uint8_t spare_Bools[52];
    std::int32_t main_list_count;
    std::int32_t Saved_RelativeEntropyBasis;
    std::uint8_t spare_integers[96];
    std::uint8_t spare_singles[104];
    std::uint8_t spare_doubles[200];
    std::uint32_t parent_filename_slot; // always 0, never saved
    std::uint8_t spare_extra[4];        // not saved
};
#pragma pack(pop)
static_assert(sizeof(TKorvaneHolderExtraStuff) == 472);
static_assert(offsetof(TKorvaneHolderExtraStuff, spare_Bools) == 4 &&
              offsetof(TKorvaneHolderExtraStuff, main_list_count) == 56 &&
              offsetof(TKorvaneHolderExtraStuff, Saved_RelativeEntropyBasis) == 60 &&
              offsetof(TKorvaneHolderExtraStuff, spare_integers) == 64 &&
              offsetof(TKorvaneHolderExtraStuff, spare_singles) == 160 &&
              offsetof(TKorvaneHolderExtraStuff, spare_doubles) == 264 &&
              offsetof(TKorvaneHolderExtraStuff, parent_filename_slot) == 464 &&
              offsetof(TKorvaneHolderExtraStuff, spare_extra) == 468);
// The bytes of the record that are saved raw.
inline constexpr std::int64_t kExtraStuffSavedBytes =
    offsetof(TKorvaneHolderExtraStuff, parent_filename_slot);
static_assert(kExtraStuffSavedBytes == 464);
// The bytes a block older than version 18 carries in place of the name.
inline constexpr std::int64_t kOldExtraStuffSpareBytes = 20;

// Holds one extra-data record with its parent file name.
class TKorvaneHolderExtraStuffHolder {
public:
    TKorvaneHolderExtraStuffHolder() = default;

    std::int32_t MainListCount() const { return Data.main_list_count; }
    void SetMainListCount(std::int32_t n) { Data.main_list_count = n; }
    std::int32_t KorvaneHolderVersion() const { return Data.KorvaneHolderVersion; }
    void SetKorvaneHolderVersion(std::int32_t v) { Data.KorvaneHolderVersion = v; }

    // Zero-fills the record and reads the block of the version found in it;
    // false when it was not read whole (never raises).
    bool ReadFromStream(TStream& stream);
    // The 464 bytes, then the parent name; false when not written whole
    // (never raises).
    bool SaveToStream(TStream& stream) const;

    TKorvaneHolderExtraStuff Data{};
    UnicodeString parent_filename;
};

// The centre of the tool's main window, handed to each result list.
using TGetCentreOfMainFormEvent = std::function<TPoint()>;
// Told the main list's entry count while a file is read.
using TOnMainListEntriesKnown = std::function<void(std::int32_t entries)>;
// Progress of script runs.
using TShowProgressNOutOfandMessageProc =
    std::function<void(std::int32_t n, std::int32_t out_of, const UnicodeString& msg)>;
// Re-applies the menu check states of the tool's data module; the tool frame
// sets it, so that the holder needs no window code.
using TRedoMenuItemsCheckStatesHook = std::function<void()>;
void SetRedoMenuItemsCheckStatesHook(TRedoMenuItemsCheckStatesHook hook);

// The holder's result lists (not owned).
class TKNBaseListList {
public:
    // Gives the list the holder's centre-of-form callback first.
    void Add(TKNBaseLemmaMatchCapableList* list, const TGetCentreOfMainFormEvent& aOnGetFormCentre);
    // nullptr for n out of range.
    TKNBaseLemmaMatchCapableList* Items(std::int32_t n) const;
    std::int32_t Count() const { return static_cast<std::int32_t>(lists_.size()); }
    void Clear() { lists_.clear(); }

private:
    std::vector<TKNBaseLemmaMatchCapableList*> lists_;
};

class TKorvaneholder : public TKNBaseHolder {
public:
    TKorvaneholder(TGetCentreOfMainFormEvent AOnCentreOfMainForm, TOnMainListEntriesKnown AOnMainEntriesKnown,
                   const TTextsett_rec32& ATextSettings, bool AUsingStoplist, bool AUsingLemmaList,
                   TTextTagHandler* ATextTagHandler, TTagsToTranslateList* aTextTranslateTagHandler);
    ~TKorvaneholder() override;

    // --- virtual operations
    std::int32_t GetRelativeEntropyBasis() override;
    // List types of the result lists whose modifications matter; types above
    // 47 are left out.
    virtual TKorvaneList_set ModifiedLists();
    // Shows the failed-to-read message and notes the file.
    virtual void HandleDudFile(const UnicodeString& aMessage);
    // Records a file read or saved with the controller and clears every
    // list's modifications.
    virtual void ResultsFileHandled(bool ok);
    virtual void ResetAllGridHeadings();
    // The tool holders add their lists after calling it.
    virtual void RebuildBaseListList();
    virtual void CheckMenuItemsAfterLoadFromFile();
    // This holder's main list takes the text format of Another's; a holder
    // without a main list is a programming error.
    virtual void CopyUnicodeSettingsFrom(TKorvaneholder& Another);
    // The main list; none here.
    virtual TKNEldestSister* EldestSister();
    // The holder part after the check record.
    virtual bool ReadWholeFromStream(TStream& Stream);
    // Rewrites the check record at the start of the stream, then writes the
    // extra-data block where the stream stood.
    virtual bool SaveToStream(TStream& Stream);
    // Opens and checks a result file: (read whole, has all data fields).
    // Opening failure raises to the caller.
    virtual T2_BooleanRec ReadWholeFromFile(const UnicodeString& fname, std::int32_t as_tool);
    // Writes the whole file and replaces the file with it, keeping the
    // previous file as its ".bak" copy. False when anything failed; the
    // previous file is then untouched.
    virtual bool SaveToFile(const UnicodeString& fname, std::int32_t cheight, std::int32_t cwidth,
                            std::int32_t pixels);
    virtual bool AddToZipFile(void* AZip, const UnicodeString& fname);
    virtual void UpdateSearchReplaceFilenames(const UnicodeString& search, const UnicodeString& replacement);
    virtual void UpdateSettingsFromTextbuf(std::int32_t aTag);
    virtual void UpdateSettingsFromTextbuf(std::int32_t aTag, TKNBaseLemmaMatchCapableList* aList,
                                           TKorvaneList aListType);
    virtual void WriteSettingsToLog(bool AResult, const UnicodeString& aProcedure);

    // --- the saved-result file
    // Fills and writes the check record at the stream's position; true when
    // all 57 bytes were written.
    bool StartSaveToFile(TStream& stream, std::int32_t cheight, std::int32_t cwidth, std::int32_t pixels);
    // Reads the check record; true when complete and signed by the current
    // tool.
    bool StartReadFromStream(TStream& s);

    // --- section helpers (never raise: stream errors give false)
    bool SavedNotes(TStream& Stream);
    bool ReadNotes(TStream& Stream);
    bool SavedTextSettings(TStream& Stream);
    bool ReadTextSettings(TStream& Stream);
    bool KWSettingsSaved(TStream& Stream, TKN_zuruvizo_settings_type32& ASett);
    bool KWSettingsRead(TStream& Stream, TKN_zuruvizo_settings_type32& ASett);
    bool SavedColours(TStream& Stream);
    bool ReadColours(TStream& Stream, std::int32_t aVersionNumber);

    // --- helpers
    void SaveAParentFilenameInExtraStuff(const UnicodeString& aFname);
    UnicodeString ExtraStuffParentFilename() const;
    void SetKNBaseListsLCIDToTextSettingsLCID();
    bool DoesListModifiedMatter(const TListModificationsSet& aListModSet) const;
    TIntegerAndBooleanRec TryToGetClientHeightOrWidth(std::int32_t aScreenMax, bool is_height) const;
    void TryToSetAMenuItemChecked(std::int32_t n, bool Value);
    void ClearMainFile();
    // Capitalises the zero-terminated text in place; its length in characters.
    std::int32_t Capitalised(void* p, bool in_UNicode);
    void CheckAllFnamesForZippedEntries(const TStringList& fnames);
    void CheckAllFnamesForZippedEntries(const TSharedChosenFilesClass& fnames);
    void HandleScriptProgress(std::int32_t n, std::int32_t out_of);
    bool SetProgressShowProc(TShowProgressNOutOfandMessageProc proc);
    void UpdateKNShell(std::int32_t aTag);
    void StartProcessUsingTextTagHandler();
    void ReCheckTags();
    // Columns 2 up to min(20, heading count - 1) of a list whose headings
    // were not customised take the default visibility of its type.
    void SetDefaultColumnVisibility(TKNBaseLemmaMatchCapableList& aList, TKorvaneList aListType);
    // The cell of a statistics list shown with a heading row and a
    // row-number column; zero-filled while the grids must not paint or when
    // the list is no statistics list.
    TGrid_data_rec AStatsFilenameDataRec(TKNBaseDataClass* aList, std::int32_t TheCol, std::int32_t TheRow);

    // --- properties
    const TCheckSignature& Check() const { return fCheck; }
    std::int32_t CheckDPI() const { return -fCheck.screen_res; }
    std::int32_t CheckHeight() const { return fCheck.save_height; }
    std::int32_t CheckWidth() const { return fCheck.save_width; }
    const TTextsett_rec32& TextSettings() const { return ftextsettings; }
    // A max_texts of 0 or less becomes 2147483647.
    void SetTextSettings(const TTextsett_rec32& value);
    const Tfixed_lang_details32& TextSettings_Language() const { return ftextsettings.language_info; }
    // Also sets the LCID of the holder and so of its lists.
    void SetTextSettings_Language(const Tfixed_lang_details32& value);
    std::uint8_t TextSettings_TagDisplay() const { return ftextsettings.tag_visibility; }
    void SetTextSettings_TagDisplay(std::uint8_t value) { ftextsettings.tag_visibility = value; }
    const TTindralTagHandlingRec& TextSettings_TindralTagHandling() const {
        return ftextsettings.Tindral_tag_Handling;
    }
    void SetTextSettings_TindralTagHandling(const TTindralTagHandlingRec& value) {
        ftextsettings.Tindral_tag_Handling = value;
    }
    std::uint8_t TextSettings_VoxtalTagTreatment() const { return ftextsettings.Devodore_tag_treatment; }
    void SetTextSettings_VoxtalTagTreatment(std::uint8_t value) {
        ftextsettings.Devodore_tag_treatment = value;
    }
    std::int32_t KorvaneHolderVersionNumber() const { return KorvaneExtraStuff->KorvaneHolderVersion(); }
    // Keeps the larger of the stored and the new value.
    void SetKorvaneHolderVersionNumber(std::int32_t value);
    std::int32_t KorvaneHolderMainListCount() const { return KorvaneExtraStuff->MainListCount(); }
    void SetKorvaneHolderMainListCount(std::int32_t value) { KorvaneExtraStuff->SetMainListCount(value); }
    std::int32_t RelativeEntropyBasis() const { return KorvaneExtraStuff->Data.Saved_RelativeEntropyBasis; }
    void SetRelativeEntropyBasis(std::int32_t value) {
        KorvaneExtraStuff->Data.Saved_RelativeEntropyBasis = value;
    }
    TtriBool AtLeastOneTextFileInPlace() const { return fAtLeastOneTextFileInPlace; }
    void SetAtLeastOneTextFileInPlace(TtriBool value) { fAtLeastOneTextFileInPlace = value; }
    std::int32_t TotalFilesToProcess() const { return fTotalFilesToProcess; }
    void SetTotalFilesToProcess(std::int32_t value) { fTotalFilesToProcess = value; }
    std::int32_t ZipsAdded() const { return fzips_added; }
    void SetZipsAdded(std::int32_t value) { fzips_added = value; }
    TMyStreamableStringlist& MainNotes() { return *fNotes; }
    TKNBaseListList& KNBaseLists() { return *fKNBaseLists; }
    TKNBaseLemmaMatchCapableList* KNBaseFilenames() const { return fKNBaseFilenames; }
    void SetKNBaseFilenames(TKNBaseLemmaMatchCapableList* list) { fKNBaseFilenames = list; }
    const TGetCentreOfMainFormEvent& OnGetCentreOfMainForm() const { return fOnGetCentreOfMainForm; }
    void SetOnGetCentreOfMainForm(TGetCentreOfMainFormEvent event) {
        fOnGetCentreOfMainForm = std::move(event);
    }
    const TMessageStringEvent& OnDudFile() const { return fOnDudFile; }
    void SetOnDudFile(TMessageStringEvent event) { fOnDudFile = event; }
    const TOnMainListEntriesKnown& OnMainListEntriesKnown() const { return fOnMainListEntriesKnown; }
    void SetOnMainListEntriesKnown(TOnMainListEntriesKnown event) {
        fOnMainListEntriesKnown = std::move(event);
    }

    // --- Notes (korvaneholder_notes.cpp)
    // Empties the notes and writes the standard opening of a new result: the
    // procedure, the main file's list type, the run's files, formats, markup,
    // selections and lists, then the settings notes.
    void StartStandardNotes(std::int32_t aBatchNumber, TKorvaneList aListType,
                            const UnicodeString& aProcedure, const UnicodeString& aMessage);
    // The text-settings lines; each tool holder adds its own after calling it.
    virtual void AddSettingsNotes();
    // A line with the time the list type's computation took; none for 200 ms
    // or less.
    void AddATimingNote(TKorvaneList list);
    // The non-empty lines of Details, the first indented by one tab less than
    // the others.
    void AddNoteDetails(std::unique_ptr<TStringList> Details, std::int32_t tabs);
    void AddOneDuringMainComputationNote(const UnicodeString& aMessage);
    // A dated line with the user's name, then the procedure and the message.
    void AddOneLaterNote(const UnicodeString& aMessage, const UnicodeString& AProcedureName);
    // Takes Another's Unicode settings and appends its notes after a dated
    // line naming its file.
    virtual bool MergeWith(TKorvaneholder& Another, const UnicodeString& AnothersFilename);
    // Adds filechanges, the text file just read, to the run's totals.
    void UpdateAllFileHandledInfo(bool first_file);
    // The number of text formats read, and "count format" of each, joined by ",".
    std::int32_t TotalKNFormats() const;
    UnicodeString TotalKNFormatStrs() const;
    // Whether some text read is in a format that is not Unicode.
    bool SomeTextIsNotInUnicode() const;
    // Recommends Unicode when texts of more than one format were read and
    // some of them are not in Unicode.
    void WarnAboutMixedFormats();
    // Asks whether to go on when a zip file must be made in sections; the
    // answer (a modal result).
    int WarnTooManyFilesInZipfile(std::int32_t n);
    // Writes the names of TextFiles, found (those with an object) and not
    // found, to the file-info file and opens it in the editor.
    void CopyFilenamesInfoToNotepad(const TStringList& TextFiles);
    // The result file's name (or the last folder and suggested name) with
    // "(hhnn)_FileInfo.txt" in place of its extension.
    UnicodeString FileInfoFilename();
    // Saves text as the file-info file (making its folder when missing) and
    // opens it in the editor; the file's name, or empty when it could not be
    // saved (the failure is shown).
    UnicodeString SaveFileInfoAndEdit(TStringList& text);
    // --- end of Notes

    // --- Batch result files (korvaneholder_batch.cpp)
    // Saves this result as result n (from 1) of out_of into the batch folder
    // of BatchProcedures: into the numbered sub-folder "n div 512" +
    // "gFg7guj" when the batch has 512 results or more and keeps individual
    // results in one file, else into the folder itself. The name is the
    // source's last name part with the main list type's extension, made new
    // against the files there and every result the batch has saved. False
    // when the source name is unsafe, the folder cannot be made or the save
    // failed; nothing is recorded then.
    bool BatchSaveToTempDir(const UnicodeString& OriginalSourceFilename, std::int32_t n, std::int32_t out_of,
                            TDateTime aFileDate);
    // Zips the results the batch saved whose extension is TheseDataFileExts
    // (".lst") into BatchRootFolder + the zip name made from
    // SuggestedShortZipname: moved in whole, or section by section from the
    // numbered sub-folders. False when nothing was zipped: an existing zip
    // the user would not have replaced (every result stays where it is), an
    // unsafe zip name, or an archive that could not be written.
    bool BatchZipFromTempDir(const UnicodeString& TheseDataFileExts,
                             const UnicodeString& SuggestedShortZipname, std::int32_t NumberofFiles);
    // The number of files (folder entries left out) in the zip archive; 0
    // when it does not exist or cannot be read.
    static std::int32_t ZipMemberCount(const UnicodeString& file);
    // --- end of Batch result files

    // --- Exports (korvaneholder_exports.cpp)
    // Each export settles the export settings, then takes the wanted rows
    // (grid row 0 is the heading row) and, of each, the wanted columns with
    // a visible heading. The text, XML and RTF exports write no file and
    // give false when no row was exported; every file replaces any earlier
    // one whole, and a failed write gives false.
    // UTF-16LE with byte-order mark, one TAB-joined line per row.
    virtual bool SaveListAsTXT(TKNBaseLemmaMatchCapableList& aList, const UnicodeString& fname);
    // UTF-8 with byte-order mark.
    virtual bool SaveListAsXML(TKNBaseLemmaMatchCapableList& aList, const UnicodeString& fname);
    // The writer is emptied and filled with the document before it is saved.
    virtual bool SaveListAsRTF(TKNBaseLemmaMatchCapableList& aList, const UnicodeString& fname,
                               TRtfWriter& RTFEdit);
    // The workbook's save result; a failure shows the failed-to-save message.
    virtual bool SaveListAsExcel(TKNBaseLemmaMatchCapableList& aList, const UnicodeString& fname);
    // Starts a workbook of one sheet with the list's formats.
    virtual void DoStartAnExcelFile(TExcel_job_task disambiguator, TKNBaseLemmaMatchCapableList& aList);
    // Saves and closes the open workbook when the name has a file part;
    // false (with the failed-to-save message) when it could not be saved.
    virtual bool DoCloseAnExcelfile(const UnicodeString& aFilename, std::int32_t aprocedure_signal);
    // A new workbook: sheet 1 named after the list type, the merged title
    // row, the added header and the format comment, the column totals.
    void StartAndDefineHeaderExcelFile(TKNBaseLemmaMatchCapableList& aList);
    void StartAndDefineHeaderExcelFile(TKNBaseLemmaMatchCapableList& aList,
                                       const UnicodeString& added_header_str);
    // --- end of Exports

    // --- public fields
    std::unique_ptr<TKorvaneHolderExtraStuffHolder> KorvaneExtraStuff;
    TTagsToTranslateList* TextTranslateTagHandler = nullptr;
    TShowProgressNOutOfandMessageProc ShowProgressNOutOfandMessageProc;
    UnicodeString OpenedFilename;
    UnicodeString SuggestedFilename;
    TMultipleFilesHandledRec AllFilesHandledInfo{};
    T1ChosenFileAlteredFields filechanges{};
    TGeneralPlotSettings plot_settings{};
    TTextTagHandler* TextTagHandler = nullptr;
    std::unique_ptr<TStringList> dud_source_Files;
    std::unique_ptr<TStringList> dud_compute_files;
    bool ReplaceTagsWithDescriptions = false;
    bool HasAllDataFields = true;
    UnicodeString OneBatchFname;
    TKN_MainFile_rec MainFile;
    UnicodeString error_filename;
    UnicodeString SourceTextFilename;
    UnicodeString ResultsToExcelFilename;
    bool NewTabsheetMade = false;
    bool Using_Stoplist = false;
    bool Using_Lemmalist = false;

private:
    // The two ways of BatchZipFromTempDir; false when an archive was not
    // written. Raise EZipError when the archive cannot be opened or written.
    bool ZipBatchWhole(const UnicodeString& root, const UnicodeString& zip_name, const UnicodeString& comment,
                       const UnicodeString& ext, std::int32_t NumberofFiles);
    // With a zip per section, `standing_answer` is the replace answer given
    // for all zips (0 until given).
    bool ZipBatchBySections(const UnicodeString& root, const UnicodeString& zip_name,
                            const UnicodeString& comment, const UnicodeString& ext, bool zip_per_section,
                            int& standing_answer);

protected:
    // The new version of the file a save writes into as it goes; it replaces
    // the old file only when committed. A test may hand out one that fails.
    // Raises EFCreateError when no new file can be made.
    virtual std::unique_ptr<TSafeFileStream> NewSaveStream(const UnicodeString& fname,
                                                           TOldFileKeeping old_file);
    // The head and SaveToStream streamed into the file, which replaces the
    // old one (kept as asked) only once written whole. False, the old file
    // untouched, when a section fails or the file cannot be made or written.
    bool SaveWholeToFile(const UnicodeString& fname, std::int32_t cheight, std::int32_t cwidth,
                         std::int32_t pixels, TOldFileKeeping old_file);

    TCheckSignature fCheck{};
    std::uint8_t vestigial_spare[192] = {};
    TtriBool fAtLeastOneTextFileInPlace = quem_sabe;
    TKNBaseLemmaMatchCapableList* fKNBaseFilenames = nullptr;
    std::int32_t fzips_added = 0;
    std::int32_t fTotalFilesToProcess = 0;
    TTextsett_rec32 ftextsettings{};
    std::unique_ptr<TMyStreamableStringlist> fNotes;
    TMessageStringEvent fOnDudFile;
    std::unique_ptr<TKNBaseListList> fKNBaseLists;
    TOnMainListEntriesKnown fOnMainListEntriesKnown;
    TGetCentreOfMainFormEvent fOnGetCentreOfMainForm;
};

} // namespace kn
