// The file-and-folder walker of the suite's file helpers: the files under a
// start folder that fit a set of masks, gathered folder by folder.
//
// Masks are separated by ";" and matched without case, as the suite's other
// masks are. An excluded folder is one whose own name equals one of the
// ";"-separated names exactly; it is skipped with everything below it.
// Folders come in order: the start folder first, then its sub-folders (when
// wanted) depth first, each level in name order; files of a folder in name
// order. Links to folders are not followed, so a cycle cannot trap the walk.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn {

class TFileAndDirIterator {
public:
    void SetSubfolders(bool value) { fSubfolders = value; }
    void SetExcludedDirs(const UnicodeString& names);
    void SetStartFolder(const UnicodeString& folder) { fStartFolder = folder; }
    void SetFileMask(const UnicodeString& masks);

    // Walks the folders and collects the matching files; the number found.
    std::int32_t IterateFindingFiles();

    // The folders that held matching files, in the walk's order.
    std::int32_t FolderCount() const { return static_cast<std::int32_t>(fFolders.size()); }
    // The full names of the files of folder i.
    const std::vector<UnicodeString>& fGetOneFolderful(std::int32_t i) const;

private:
    void Walk(const std::string& folder, int depth);
    bool Excluded(std::u16string_view name) const;
    bool Matches(std::u16string_view name) const;

    bool fSubfolders = false;
    UnicodeString fStartFolder;
    std::vector<UnicodeString> fMasks;
    std::vector<UnicodeString> fExcluded;
    std::vector<std::vector<UnicodeString>> fFolders;
};

} // namespace kn
