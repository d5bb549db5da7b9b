// The file-and-folder walker of the suite's file helpers: the files under a
// head folder that fit a set of masks, gathered folder by folder, then
// handed out one by one with progress events, or as one detailed list.
//
// Masks are separated by ";" and matched without case as the shell matches
// them ("*.*" also fits a name without a dot). An excluded folder is one
// whose own name equals one of the ";"-separated names exactly, or fits the
// excluded sub-folder mask; it is skipped with everything below it. Hidden
// files and folders (names beginning with ".") are left out unless asked
// for. Folders come in order: the head folder first, then its sub-folders
// (when wanted) depth first, each level in name order; files of a folder in
// name order. Links to folders are not followed, so a cycle cannot trap the
// walk.
//
// With ReadZipfiles, a zip archive is not listed itself: its members that
// fit the masks are, in the archive's folder, each named as the archive's
// path, ".zip\" and the member's stored name. A member whose name is
// absolute or holds ".." is left out.
#pragma once

#include "genpack1/Useful_classes.h"
#include "genpack1/basic_types.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn {

// Told of each file: its full name and search record.
using TIteratorFileEvent = Delegate<void(const UnicodeString& full_name, const TMySimpleSearchRec& record)>;
// The share of files processed, in percent; the answer is not used.
using TIteratorPercentEvent = Delegate<bool(std::int32_t percent)>;
// The 0-based number of the folder whose files come next.
using TIteratorFolderNumberEvent = Delegate<void(std::int32_t folder)>;
// A folder's name: found (processing) or examined (walking).
using TIteratorFolderEvent = Delegate<void(const UnicodeString& folder)>;
// A folder's name and its number of matching files, before its files.
using TIteratorFolderCountEvent = Delegate<void(const UnicodeString& folder, std::int32_t files)>;

class TFileAndDirIterator {
public:
    // Settings.
    void SetSubfolders(bool value) { fSubfolders = value; }
    void SetIncludeSubFolders(bool value) { fSubfolders = value; }
    bool IncludeSubFolders() const { return fSubfolders; }
    void SetExcludedDirs(const UnicodeString& names);
    // Sub-folders whose names fit this mask (";"-separated) are skipped too.
    void SetExcludedSubFolderMask(const UnicodeString& masks);
    void SetStartFolder(const UnicodeString& folder) { fStartFolder = folder; }
    void SetHeadDir(const UnicodeString& folder) { fStartFolder = folder; }
    const UnicodeString& HeadDir() const { return fStartFolder; }
    void SetFileMask(const UnicodeString& masks);
    const UnicodeString& FileMask() const { return fMaskText; }
    void SetReadZipfiles(bool value) { fReadZipfiles = value; }
    bool ReadZipfiles() const { return fReadZipfiles; }
    void SetIncludeHidden(bool value) { fIncludeHidden = value; }
    // With names only, the walk reads the folders and looks at no file: the
    // listings hold the full names, and no search records or sizes (OnFile
    // is given an empty record).
    void SetNamesOnly(bool value) { fNamesOnly = value; }

    // Events of ProcessAllFilesFound and of the walk.
    TIteratorFileEvent OnFile;
    TIteratorPercentEvent OnFilesProgress;
    TIteratorFolderNumberEvent OnFolderProgress;
    TIteratorFolderEvent OnFolderFound;
    TIteratorFolderCountEvent OnFolderBeingProcessed;
    TIteratorFolderEvent OnFolderExamined;

    // Walks the folders and collects the matching files; the number found.
    std::int32_t IterateFindingFiles();
    std::int32_t FilesFound() const { return fFilesFound; }
    // Folders examined by the last walk.
    std::int32_t FoldersFound() const { return fFoldersFound; }

    // The folders that held matching files, in the walk's order.
    std::int32_t FolderCount() const { return static_cast<std::int32_t>(fListings.size()); }
    // The full names of the files of folder i; empty past the end.
    const std::vector<UnicodeString>& fGetOneFolderful(std::int32_t i) const;
    // The folder of listing i; empty past the end.
    UnicodeString FolderName(std::int32_t i) const;
    // What the walk saw of each file of folder i, in the order of its full
    // names: the search record (date, and size cut to 32 bits) and the whole
    // size, -1 for a file that could not be looked at. A caller that needs
    // a file's size and date takes them here rather than asking the disk
    // again. Empty past the end, and for a walk of names only.
    const std::vector<TMySimpleSearchRec>& FolderRecords(std::int32_t i) const;
    const std::vector<std::int64_t>& FolderFileSizes(std::int32_t i) const;

    // Empties the listing (and, when `detailed_too`, the detailed list).
    void Clear(bool detailed_too);
    // Ends a walk or ProcessAllFilesFound after the current file.
    void Stop() { fStopped = true; }
    bool Stopped() const { return fStopped; }

    // Hands every collected file to OnFile in listing order, with the
    // folder events before each folder's files and the files progress after
    // each file. Stop ends it after the current file.
    void ProcessAllFilesFound();
    // Files handed on by the current or last ProcessAllFilesFound.
    std::int32_t FilesProcessed() const { return fFilesProcessed; }

    // The collected files as one list, sorted on `sort_1`, ties on
    // `sort_2`, ascending (dates oldest first); ss_none keeps listing order.
    void BuildDetailedList(TMySimpleSearchRecSort sort_1, TMySimpleSearchRecSort sort_2);
    TFolderEfficientFileStringlist& DetailedList() { return fDetailed; }

private:
    struct TListing {
        UnicodeString folder;
        std::vector<UnicodeString> full_names;
        std::vector<TMySimpleSearchRec> records;
        std::vector<std::int64_t> sizes;
    };
    const TListing* Listing(std::int32_t i) const;
    void Walk(const std::string& folder, int depth);
    void AddZipMembers(const std::string& archive, TListing& listing) const;
    bool Excluded(std::u16string_view name) const;
    bool Matches(std::u16string_view name) const;

    bool fSubfolders = false;
    bool fReadZipfiles = false;
    bool fIncludeHidden = false;
    bool fNamesOnly = false;
    bool fStopped = false;
    UnicodeString fStartFolder;
    UnicodeString fMaskText;
    std::vector<UnicodeString> fMasks;
    std::vector<UnicodeString> fExcluded;
    std::vector<UnicodeString> fExcludedMasks;
    std::vector<TListing> fListings;
    std::int32_t fFilesFound = 0;
    std::int32_t fFoldersFound = 0;
    std::int32_t fFilesProcessed = 0;
    TFolderEfficientFileStringlist fDetailed;
};

} // namespace kn
