// Walking folders for the files that match the chosen masks (and the members
// of zip archives found there), and the listing of one folder's files with
// its saved form.
//
// A zip member is named by the archive's path, then "\", then the member's
// name as the archive stores it: "/data/x.zip\a/b.txt".
#pragma once

#include "genpack1/Useful_classes.h"
#include "genpack1/basic_types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>

namespace kn {

enum TMySearchRecSort : uint8_t {
    sr_sort_none,
    sr_sort_by_name,      // ignoring case, A to Z
    sr_sort_by_date,      // newest first
    sr_sort_by_size,      // smallest first
    sr_sort_by_attr,      // smallest first
    sr_sort_by_extension, // ignoring case, A to Z
};

// Found files, each in a TMySearchRecHolder the list owns.
class TMySearchRecList : public TList {
public:
    ~TMySearchRecList() override;
    TMySearchRecSort fSort = sr_sort_none;

    // Adds a copy of the record.
    int Add(const TMySearchRec& rec);
    using TList::Add;
    // The index of the entry with the same size, date and name (case
    // counts); -1 when there is none. A sorted list is searched by halving.
    int32_t Find(const TMySearchRec& R);
    int32_t IndexOF(const TMySearchRec& R) { return Find(R); }
    // A copy of entry i; a zeroed record for a bad index.
    TMySearchRec GetAMySearchRec(int32_t i) const;
    void SetSort(TMySearchRecSort order);
    // A 4-byte count, then per entry 20 bytes (date 8, size 4, attributes 4,
    // number within the archive 2, 2 unused) and the name as a stream string.
    bool ReadFromStream(TStream& stream);
    bool SaveToStream(TStream& stream);

protected:
    void Notify(void* item, TListNotification action) override;
};

using TFileNameEvent = Delegate<void(const UnicodeString& name)>;
using TCheckFileAcceptableEvent = Delegate<bool(const TMySearchRec& rec, bool in_a_zip)>;
using TZipReadingEvent = Delegate<void(int32_t number, int32_t out_of)>;
using TDoneZipReadingEvent = Delegate<void(int32_t zips_handled)>;
using TZipProblemEvent = Delegate<void(void* sender)>;

// The walker. Masks are separated by ";"; excluded-folder masks are tested
// against whole paths and begin with "*/".
class TPeruseDir {
public:
    TPeruseDir(const UnicodeString& filemask, const UnicodeString& dirmask, const UnicodeString& zipmask,
               const UnicodeString& excluded_dirs_mask, const UnicodeString& excluded_exts,
               bool ACheckingMACOS_files, bool zips_too, bool aTreatZipsLikeAnyOtherFile,
               bool AAcceptSystemFiles, bool AAcceptHiddenFiles, bool AAcceptHiddenFolders);

    // Adds the accepted files of the folder (and the members of its zip
    // archives) to the list when one is given; true when any was accepted.
    bool HandleAllFilesIn(const UnicodeString& dir, TMySearchRecList* ASearchRecList);
    // Reports every sub-folder, at every depth, through OnFoundDir.
    void ProcessAllSubDirectories(const UnicodeString& s);

    bool IsExcludedFolder(const UnicodeString& path) const;
    bool HasExcludedExtension(const UnicodeString& name) const;
    static bool IsDot_UnderscoreFile(const UnicodeString& name);
    bool PassesHiddenFileFolderTest(uint32_t attributes, bool is_folder) const;
    static bool fIsAZipfile(const UnicodeString& name);
    void AddAZip(TMySearchRecList* list, const UnicodeString& folder, const UnicodeString& zip);
    // Called for an entry of an archive that cannot be read.
    void ZipSkipped();

    const UnicodeString& ZipExtension() const { return fZipExtension; }
    int32_t TotalFilesInZips() const { return ftotal_files_in_zips; }
    int32_t ZipsExamined() const { return fzips_examined; }
    int32_t SubDirsFound() const { return fsubdir_counter; }

    TFileNameEvent OnZipStartReading;
    TCheckFileAcceptableEvent OnCheckFileAcceptable;
    TFileNameEvent OnFoundDir;
    TZipReadingEvent OnZipReading;
    TDoneZipReadingEvent OnDoneZipReading;
    TZipProblemEvent OnZipProblem;

private:
    bool Accepted(const TMySearchRec& rec, bool in_zip) const;
    void WalkFolder(const UnicodeString& folder, const UnicodeString& mask);

    UnicodeString fFilemaskStr;
    TArray_of_string fFilemasks, fDirmasks, fZipMasks, fDirExcludeMasks, fExtExcludeMasks;
    UnicodeString fZipExtension = u".zip";
    bool fCheckingMACOS_files, fExamineZips, fTreatZipsLikeAnyOtherFile;
    bool fAcceptSystemFiles, fAcceptHiddenFiles, fAcceptHiddenFolders;
    int32_t ftotal_files_in_zips = 0, fzips_examined = 0, fsubdir_counter = 0;
};

// One folder's listing.
class TFolderful {
public:
    explicit TFolderful(const UnicodeString& ADirname);

    TMySearchRecSort fSort = sr_sort_none;
    int32_t dirnum() const { return fdirnum; }
    void SetDirnum(int32_t n) { fdirnum = n; }
    int32_t Starts() const { return fstarts; }
    void SetStarts(int32_t n) { fstarts = n; }
    int32_t Ends() const { return fends; }
    void SetEnds(int32_t n) { fends = n; }
    // Null once the list has been released by Clear.
    TMySearchRecList* ListOfFiles() const { return fThisList.get(); }
    const UnicodeString& DirName() const { return fDirname; }

    // Releases the list.
    void Clear();
    void FillList(TPeruseDir& walker);

    UnicodeString fGetAShortName(int32_t index) const;
    UnicodeString fGetAFullname(int32_t index) const;
    // Renames the file to new_name (a full name) and keeps its new short
    // name; raises an Exception "cannot rename ..." when that fails.
    void fSetAFullName(int32_t index, const UnicodeString& new_name);
    TMySearchRec fGetASearchRec(int32_t index) const;
    TMySimpleSearchRec fGetASimpleSearchRec(int32_t index) const;
    int32_t GetAFileSize(int32_t index) const;
    bool fGetIsZipfile(int32_t index) const;
    int32_t fGetTotalFiles() const;
    bool fEmpty() const { return fGetTotalFiles() == 0; }
    const UnicodeString& fGetDirName() const { return fDirname; }
    void fSetSort(TMySearchRecSort order);

    // The order byte, Starts, Ends and dirnum, the folder as a stream string,
    // then the list; stream errors reach the caller.
    bool ReadFromStream(TStream& stream);
    bool SaveToStream(TStream& stream);
    bool ReadFromFile(const UnicodeString& name);
    bool SaveToFile(const UnicodeString& name);

private:
    bool Valid(int32_t index) const;

    int32_t fdirnum = 0;
    int32_t fstarts = 0, fends = 0;
    std::unique_ptr<TMySearchRecList> fThisList;
    UnicodeString fDirname;
};

} // namespace kn
