// Fills the text chooser's left-hand listing: the items of one folder, or
// the entries at one level inside an opened zip archive.
#pragma once

#include "korvane/chosenfoldersbaseU.h"

#include <cstdint>

namespace kn {

// What the desktop tells of a file or folder: its type name (the comment of
// its MIME type) and the index of its icon in the process's image list
// (every folder sharing one). The chooser's window supplies the real one.
class TShellInformation {
public:
    virtual ~TShellInformation() = default;
    virtual void Describe(const UnicodeString& full_name, bool is_folder, UnicodeString& type_name,
                          int32_t& icon_index) = 0;
};

// The item kinds ListFolderItems lists, as bits.
inline constexpr uint32_t kListFiles = 1;
inline constexpr uint32_t kListFolders = 2;
inline constexpr uint32_t kListHidden = 4;

// Replaces the list's contents with the items of the folder: files that fit
// one of the masks of `mask_text` (";"-separated, case ignored; "*.*" takes
// every file) and that ClassifyListedItem accepts, and folders, whatever the
// masks say; hidden items (names starting ".") only with kListHidden. A
// link is listed as what it points to; a broken one is left out. Each text
// is the full name when `parsing_names` is set, else the short name. The
// list ends sorted by the column and direction. A folder that cannot be
// read gives an empty list. Raises std::logic_error without a list.
void ListFolderItems(const UnicodeString& folder, const UnicodeString& mask_text, uint32_t item_kinds,
                     TKNFileStringlist* list, bool descending, win_filesort_type sort_column,
                     bool parsing_names, TShellInformation& shell);

// Replaces the list's contents with the entries lying directly at `level`
// under the path in the archive whose tree the unzipper holds, in archive
// order; each text is the archive's name, "\" and the entry's own name.
// Files carry the size and date of their entry. Raises std::logic_error
// without a list.
void ListZipLevel(const TArray_of_string& path_items, int32_t level, TKNUnzipper& unzipper,
                  TKNFileStringlist* list);

} // namespace kn
