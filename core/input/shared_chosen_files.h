// The chosen texts of a run: the files a run works on, the folders they lie
// in, free-text notes and a small block of totals; adding files and folders,
// removing duplicates and vanished files, text formats, sorting, and the
// chosen-texts stream. TKNFileDetails adds the files: the ".chosen_texts"
// hand-over file in the private temporary folder, plain lists of file names.
//
// A zip member is a chosen file whose folder is the archive's path and whose
// short name is the member's name as the archive stores it; its full name is
// the archive's path, "\" and the member's name.
//
// The chosen-texts stream (little-endian):
//   57  TCheckSignature: the controller's signature number, save_height = the
//       class version, type_of_data "KORVANE_CHOSEN_TEXTS_(<number>)"
//   40  TFileInfoExtraStatsRec (older streams: 16 bytes)
//    4  int32 file count N, then N entries: 64 bytes of TChosenFile_BaseRec
//       (FolderIndex stored as -(index + 1); older streams: 50 bytes), the
//       short name as a stream string, the jump-to list in its stream form
//   4+2n folders: int32 count of UTF-16 units, then the lines, each ended by
//       CR LF (older streams: n 8-bit bytes)
//   4+2n notes, the same way
#pragma once

#include "genpack1/JulianDateRoutines.h"
#include "genpack1/Kdef.h"
#include "genpack1/PeruseDir.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/basic_types.h"
#include "genpack1/file_utils.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

enum TChosenFileSort_type : std::uint8_t {
    chosen_caminho,          // folder index: the order folders were added in
    chosen_nome_arquivo,     // short name, ignoring case
    chosen_tamanho,          // size
    chosen_palavras,         // words
    chosen_tipo_de_arquivo,  // text format
    chosen_randomico,        // random order
    chosen_data_textual,     // textual date
    chosen_whether_unwanted, // wanted state
};
// Sort kinds of levels 0 to 2.
using TChosenFileStage = std::array<TChosenFileSort_type, 3>;

// How a choice was read from a file.
enum TVLFileReadMode : std::uint8_t { tvl_failed, tvl_KN_Format, tvl_txt };

struct TChosenDirRec {
    bool brand_new = false;
    std::int32_t index = -1;
};

// A chosen file as the adding routines take it. The holder takes the jump-to
// list over; without one it makes an empty list. A file listed by name
// alone has its size and date looked up from the disk when first asked for
// (details_pending): a long listing need not look at every file.
struct TChosenFileRec {
    TChosenFile_BaseRec data{};
    UnicodeString ShortFileName;
    std::unique_ptr<T1LongintList> jump_to;
    bool details_pending = false;
};

// One chosen file; it owns its jump-to list.
class TChosenFileHolder {
public:
    explicit TChosenFileHolder(TChosenFileRec rec);
    TChosenFile_BaseRec data{};
    UnicodeString ShortFileName;
    std::unique_ptr<T1LongintList> jump_to;
    bool details_pending = false;
};

// The holders, in order.
class TChosenFilesList {
public:
    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    TChosenFileHolder& Get(std::int32_t index) const { return *items_.at(static_cast<size_t>(index)); }
    void Add(std::unique_ptr<TChosenFileHolder> holder) { items_.push_back(std::move(holder)); }
    void Delete(std::int32_t index) { items_.erase(items_.begin() + index); }
    void Exchange(std::int32_t a, std::int32_t b) { std::swap(items_.at(a), items_.at(b)); }
    void Clear() { items_.clear(); }
    std::vector<std::unique_ptr<TChosenFileHolder>>& Items() { return items_; }

private:
    std::vector<std::unique_ptr<TChosenFileHolder>> items_;
};

using TChosenFilesErrorEvent = Delegate<void(void* sender)>;

class TSharedChosenFilesClass {
public:
    TSharedChosenFilesClass(bool ARestrictTo3LetterExtensions, TChosenFilesErrorEvent AOnError,
                            tool_type ATool);
    virtual ~TSharedChosenFilesClass();
    TSharedChosenFilesClass(const TSharedChosenFilesClass&) = delete;
    TSharedChosenFilesClass& operator=(const TSharedChosenFilesClass&) = delete;

    // Empties notes, files and folders; the totals stay.
    void ClearThem();

    // Appends the file (no duplicate test); refuses ".KNpreparsed" and, with
    // the 3-letter restriction, long extensions other than ".html" and
    // ".knencrypted". A negative FolderIndex is resolved from aPath.
    bool AddedAFile(TChosenFileRec D, const UnicodeString& aPath);
    // AddedAFile unless a file of the same size, folder and short name is in.
    bool AddIfNotInAlready(TChosenFileRec D, const UnicodeString& aPath);
    // A file on disk by its full name; an empty or missing file is not added.
    bool ToolAddAFile(const UnicodeString& LongFilename);
    // The files of a folder that fit the mask (with sub-folders, and the
    // members of zip archives, when asked); the number of files added.
    std::int32_t AddedFolderContents(const UnicodeString& aPath, const UnicodeString& AMask, bool WithSubDirs,
                                     bool WithinZips);

    void AdjustDetailsOf(std::int32_t item_num, const T1ChosenFileAlteredFields& details);
    // Removes files equal in size, date, zip member, folder and short name.
    void CheckDuplicates();
    // Removes files equal in size, folder and short name; leaves the list
    // sorted by size.
    void RemoveDuplicates();
    // Removes files (and zip members) that no longer exist; the files left.
    std::int32_t CheckFilesExist();
    void CheckForUnicode(bool& mixed_formats, bool& someUTF8, bool& someANSI);
    void ConvertUTF8sToUnicode(std::uint16_t ANSICodepage);
    void DoASort(bool main_sort_ascending);
    void SetSortTo(const TChosenFileStage& Value) { CurrentSort = Value; }
    // Adds every file of another choice by its folder's path, without its
    // jump-to positions.
    void CopyFrom(const TSharedChosenFilesClass& Another);
    void Delete(std::int32_t index);

    // The first file of that size, folder and short name (exact); -1 when none.
    std::int32_t FileIndex(std::int64_t ASize, const UnicodeString& aPath,
                           const UnicodeString& AShortname) const;
    // The folder's index, compared exactly; -1 when absent.
    std::int32_t GetFolderIndex(const UnicodeString& aPath) const;
    TChosenDirRec GetFolderInfo(const UnicodeString& adir);
    // The record, its short name, jump-to list and folder; sets
    // starting_a_folder and finishing_a_folder. Beyond the end: an empty
    // result and OnError. A size and date not looked at yet are looked up,
    // unless the caller reads the file and takes them from there
    // (look_at_file false: details_pending tells it).
    TChosenFileDetailsFullRec GetFullFileDetails(std::int32_t index, bool look_at_file = true);
    // Whether the file at the index is to be read from jump-to positions.
    bool HasJumpPlaces(std::int32_t index) const;
    // The size and date a reader found, for a file not looked at yet.
    void TakeDetailsFoundByReading(std::int32_t index, const TChosenFileDetailsFullRec& details);
    UnicodeString FolderName(std::int32_t index) const;
    UnicodeString FullFilename(std::int32_t index) const;
    // For a zip member, the temporary file the member was extracted to.
    UnicodeString TempFilewithZipOpened(std::int32_t index) const;
    std::vector<std::int64_t> ComputedByteDivisions(std::int32_t divs) const;
    UnicodeString SuggestedFilename() const;
    void StopCollecting();

    // Never raise: a stream error gives false.
    bool ReadFromStream(TStream& Stream);
    bool SaveToStream(TStream& Stream);

    double TextualDateAndTime(std::int32_t n) const;
    TKNFileFormat KindOfFile(std::int32_t n) const;
    void SetKindOfFile(std::int32_t n, TKNFileFormat format);
    // Dates set by the text chooser
    // The text's own date (an offset Julian date) of the file at the index;
    // nothing outside the list.
    void SetFileDate(std::int32_t index, double date);
    std::int64_t TotalBytes() const;
    std::int32_t ZipsAdded() const { return fExtraStats.zips_added; }
    std::int32_t FileCount() const { return fFiles.Count(); }
    std::int32_t FolderCount() const { return fFolders.Count(); }
    // The files with every size and date looked up.
    TChosenFilesList& Files();
    const TChosenFilesList& Files() const;
    TStringList& Folders() { return fFolders; }
    const TStringList& Folders() const { return fFolders; }
    TStringList& Notes() { return fNotes; }
    const TStringList& Notes() const { return fNotes; }
    tool_type Tool() const { return fTool; }
    TChosenFileSort_type MainSort() const { return CurrentSort[0]; }
    void SetMainSort(TChosenFileSort_type sort) { CurrentSort[0] = sort; }
    TChosenFileSort_type Sort2() const { return CurrentSort[1]; }
    void SetSort2(TChosenFileSort_type sort) { CurrentSort[1] = sort; }

    std::int32_t version = 1;
    TCheckSignature fCheck{};
    bool RestrictTo3LetterExtensions;
    bool ThoroughCheckOfFileType = false;
    std::array<bool, 3> SortsAscending{true, true, true};
    std::array<bool, 3> SortsWanted{true, true, false};
    TChosenFileStage CurrentSort{};
    bool Has_Sorted = false;
    bool Sorting = false;
    bool starting_a_folder = false;
    bool finishing_a_folder = false;

    TChosenFilesErrorEvent OnError;
    TDoneZipReadingEvent OnZipRead;
    TFileNameEvent OnFolder;
    TProgressChangedFunct OnFilesPercent;

private:
    void EnterFolder(const UnicodeString& dir);
    bool AddFoundFile(const TMySearchRec& SR, bool InAZip);
    void ZipReadDone(std::int32_t zips_handled);
    bool ZipMemberExists(const UnicodeString& name) const;
    void NoteFormatOfFile(std::int32_t index, TKNFileFormat format, bool& mixed_formats, bool& someUTF8,
                          bool& someANSI);
    void ReportPercent(std::int32_t index, std::int32_t& last);
    std::int32_t CompareOnLevel(const TChosenFileHolder& a, const TChosenFileHolder& b, int level) const;
    void SortRange(std::int32_t first, std::int32_t last, int level);
    template <typename Hash, typename Same> void RemoveSameInSizeRuns(Hash hash, Same same);
    bool ReadEntries(TStream& Stream);
    void LookAtFile(TChosenFileHolder& file, std::int32_t index) const;
    // A pending file's size and date, now known, counted into the total.
    void SettleDetails(TChosenFileHolder& file, std::int64_t size, TDateTime written) const;
    void LookAtPendingFiles() const;
    bool ReadLines(TStream& Stream, bool wide, TStringList& lines);

    TChosenFilesList fFiles;
    TStringList fNotes;
    TStringList fFolders;
    // Filled in as pending sizes are looked up, which leaves the choice as it
    // was: so from const readers too.
    mutable TFileInfoExtraStatsRec fExtraStats{};
    mutable bool fSomeDetailsPending = false;
    TPeruseDir* peruse = nullptr;
    // The added-zips count when the walk began: the walker reports the zips
    // it has read so far, not one at a time.
    std::int32_t zips_added_before_walk = 0;
    bool check_duplicates_needed = false;
    std::int32_t tempfolderPos = -1;
    tool_type fTool;
};

class TKNFileDetails : public TSharedChosenFilesClass {
public:
    TKNFileDetails(bool ARestrictTo3LetterExtensions, tool_type ATool,
                   TChosenFilesErrorEvent AOnError = nullptr);

    // The private temporary folder, the tool's display name and ".chosen_texts".
    UnicodeString TempFilename() const;
    bool SavedToTempFile();
    bool LoadedChosenFromTempFile();
    // Replaces the file whole: an old file stays as it was when writing fails.
    bool SaveAllChosenToFile(const UnicodeString& AFilename);
    TVLFileReadMode ReadChosenFromFile(const UnicodeString& AFilename);
    // Lines of a full file name and, after a TAB, a date text.
    TVLFileReadMode ReadChosenFromPlainTextFile(const UnicodeString& AFilename);
    // The full names, one a line, as UTF-16 with its mark.
    bool WriteAllChosenToFileAsPlainText(const UnicodeString& AFilename);

    static UnicodeString SizeAsString(std::int64_t ASize);
    static UnicodeString WordsAsString(std::int32_t aWords);
    static UnicodeString WantedAsString(TFileWantedType aWanted);
    static UnicodeString FormatJulianDateAsString(double aDate, TTimeLinePlotbase Plotbasis);
};

// The first jump-to position of a list, at least 1; 0 for none.
std::int32_t FirstJumpPosition(T1LongintList* list);
// Drops the first position and gives the next, as FirstJumpPosition does.
std::int32_t NextJumpPosition(T1LongintList* list);

// This system runs natively, so there is no Wine layer to detect.
bool RunningUnderWine();
// Whether a routine known to misbehave under Wine should be skipped.
bool AvoidDodgyRoutine(const UnicodeString& name);

} // namespace kn
