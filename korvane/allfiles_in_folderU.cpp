/*
 * Fills a TKNFileStringlist with the items of a disk folder or of one level inside a zip archive.
 * Both functions empty the caller's list first and add one TKNFileItemRec per item, but only the
 * folder listing filters by kind and mask and sorts at the end. They share FolderIconIndex: the
 * folder listing sets it from the first folder it meets while it is unknown, and the zip listing
 * reads it.
 */
#include "korvane/allfiles_in_folderU.h"

#include "genpack1/WideMasks.h"
#include "genpack1/zip_utils.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/file_services.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace kn {

namespace {

// A missing list is a caller's mistake, so it throws before anything is read or changed.
void RequireList(const TKNFileStringlist* list) {
    if (list == nullptr)
        throw std::logic_error("FileList not allocated");
}

// What a link points to: false for a broken link, else whether it is a
// folder and, for a file, its size.
bool FollowLink(const UnicodeString& full_name, bool& is_folder, int64_t& size) {
    // With an error code the filesystem calls report failure instead of throwing, so one bad link
    // cannot stop a whole listing.
    std::error_code error;
    const std::filesystem::path path(Utf16ToUtf8(full_name));
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        return false;
    is_folder = std::filesystem::is_directory(status);
    size = 0;
    if (!is_folder) {
        // A target whose size cannot be read is treated like a broken link and left out.
        const auto bytes = std::filesystem::file_size(path, error);
        if (error)
            return false;
        size = static_cast<int64_t>(bytes);
    }
    return true;
}

} // namespace

void ListFolderItems(const UnicodeString& folder, const UnicodeString& mask_text, uint32_t item_kinds,
                     TKNFileStringlist* list, bool descending, win_filesort_type sort_column,
                     bool parsing_names, TShellInformation& shell) {
    RequireList(list);
    list->Clear();
    TArray_of_string masks;
    BuildAMask(masks, mask_text);
    // The plain "*.*" skips mask matching altogether, so names without a dot are listed too.
    const bool every_file = mask_text == u"*.*";

    const std::vector<TFolderEntry> entries = ListFolder(folder, u"*");
    list->SetCapacity(static_cast<int>(entries.size()));
    const UnicodeString prefix = IncludeTrailingPathDelimiter(folder);
    for (const TFolderEntry& entry : entries) {
        // For a link this tests the link's own hidden attribute, as it is not followed until
        // below.
        if ((entry.Attr & faHidden) != 0 && (item_kinds & kListHidden) == 0)
            continue;
        const UnicodeString full_name = prefix + entry.Name;
        bool is_folder = (entry.Attr & faDirectory) != 0;
        int64_t size = entry.Size;
        // Replaces the link's own kind and size with those of its target, so a link to a folder is
        // listed as a folder. It has to come before the test of kinds.
        if ((entry.Attr & faSymLink) != 0 && !FollowLink(full_name, is_folder, size))
            continue;
        // Asking for files alone drops folders here, links to folders included. Folders that pass
        // are not held against the mask.
        if ((item_kinds & (is_folder ? kListFolders : kListFiles)) == 0)
            continue;

        TKNFileItemRec item;
        item.Shortname = entry.Name;
        // Linux keeps no archive bit: the folder listing gives one to every
        // plain file, which would tell the user nothing.
        item.Attributes = entry.Attr & ~faArchive;
        if (is_folder) {
            item.ItemType = tf_folder;
            item.Size = 0;
        } else {
            item.ItemType = tf_ordinary_file;
            item.Size = size;
            // The mask is tried before anything is asked of the desktop, so
            // a large folder costs little for the files it leaves out. Masks
            // fit the file's own name, as the system's file-name rules have it.
            if (!every_file && WhereInAMask(entry.Name, masks) < 0)
                continue;
        }
        shell.Describe(full_name, is_folder, item.TypeName, item.ImageIndex);
        if (is_folder) {
            // The first folder's icon is kept and given to later folders, so they all look alike.
            if (FolderIconIndex == kIconIndexUnknown)
                FolderIconIndex = item.ImageIndex;
            else
                item.ImageIndex = FolderIconIndex;
            ++list->folders;
        } else if (!ClassifyListedItem(item)) {
            // A file that ClassifyListedItem turns down is left out; folders do not go through
            // that test.
            continue;
        }
        TDateTime last_write = 0, last_access = 0;
        if (GetFileTimes(full_name, last_write, last_access))
            item.ModDate = ThroughDosFileTime(last_write);
        // The list's text is the full path or the bare name, as parsing_names says; Shortname
        // holds the bare name either way.
        list->AddItem(parsing_names ? full_name : entry.Name, std::move(item));
    }
    // Sorting waits until the list is complete, so it is done once.
    list->ReSort(sort_column, descending);
}

void ListZipLevel(const TArray_of_string& path_items, int32_t level, TKNUnzipper& unzipper,
                  TKNFileStringlist* list) {
    RequireList(list);
    list->Clear();
    const UnicodeString base = unzipper.ArchiveName() + u"\\";
    bool open = false;
    try {
        unzipper.Open(unzipper.ArchiveName());
        // Remembers that the archive did open: details are asked for, and Close is called, only
        // then.
        open = true;
    } catch (const EZipError&) {
        // The entries are still shown, without sizes or dates.
    }
    const std::vector<TZipLevelEntry> entries = unzipper.FileOrFolderNumbersAtLevel(path_items, level);
    list->SetCapacity(static_cast<int>(entries.size()));
    for (const auto& [index, is_folder] : entries) {
        TKNFileItemRec item;
        item.ZipRec = unzipper.ZipDetailsList.GetDetails(index);
        // The level counts from 0 and picks one part of the entry's path: for a/b/c.txt, level 2
        // gives c.txt. It must not be negative.
        item.Shortname = item.ZipRec.DisplayNames[static_cast<size_t>(level)];
        if (is_folder) {
            item.ItemType = tf_folder_in_zip;
            item.ImageIndex = FolderIconIndex;
        } else {
            item.ImageIndex = ZipIconIndex;
            item.ItemType = IsAZipFile(item.Shortname) ? tf_zip_in_zip : tf_file_in_zip;
            TZipEntryDetails details;
            // indexnum counts from 1 and EntryDetails from 0, so record 1 asks for entry 0. If
            // this fails the item is still listed, with its size and date left at their defaults.
            if (open && unzipper.EntryDetails(item.ZipRec.indexnum - 1, details)) {
                item.Size = details.Size;
                item.ModDate = details.DateTime;
            }
        }
        UnicodeString text = base + item.Shortname;
        list->AddItem(std::move(text), std::move(item));
    }
    if (open)
        unzipper.Close();
}

} // namespace kn
