// The records and lists the text chooser shows a folder or a zip archive
// through: one record per listed item, a sortable list of them, and an
// archive reader that keeps a flat table of every entry of a zip file with
// its path parts, so that the archive can be browsed level by level.
#pragma once

#include "genpack1/basic_types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/ustring.h"
#include "platform/zip/zip_archive.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace kn {

enum TFileItemType : uint8_t {
    tf_ordinary_file = 0,
    tf_folder = 1,
    tf_zip_file = 2,
    tf_folder_in_zip = 3,
    tf_file_in_zip = 4,
    tf_zip_in_zip = 5,
    tf_special_folder = 6,
};

// One archive entry.
struct zipinfo_rec {
    // The entry's path inside the archive split at every "/" or "\", empty
    // parts dropped; the last part is the entry's own name.
    TArray_of_string DisplayNames;
    // The archive's short file name.
    UnicodeString ParentFile;
    // The name exactly as the archive stores it, so that a member's full
    // name ("<archive>\<stored name>") finds the entry again.
    UnicodeString StoredName;
    bool IsZipWithinZip = false;
    bool isAFolder = false;
    // The entry's index in the archive plus 1.
    int32_t indexnum = 0;
};

struct TKNFileItemRec {
    bool Encrypted = false;
    bool PDFDoc = false;
    bool WordDoc = false;
    UnicodeString Shortname;
    UnicodeString TypeName; // the shell's type name
    zipinfo_rec ZipRec;     // for items inside an archive
    TFileItemType ItemType = tf_ordinary_file;
    int32_t ImageIndex = 0;
    uint32_t Attributes = 0;
    int64_t Size = 0;
    TDateTime ModDate = 0; // local time of the last write
};

struct TFileItemPlusLevel {
    TKNFileItemRec item;
    int32_t ziplevel = 0;           // depth inside an archive, 0 at its top
    TArray_of_string zippath_items; // the folder names walked into
};

class TFileItemHolder {
public:
    explicit TFileItemHolder(TKNFileItemRec rec) : Rec(std::move(rec)) {}
    TKNFileItemRec Rec;
};

class TZipInfoHolder {
public:
    explicit TZipInfoHolder(zipinfo_rec rec) : Rec(std::move(rec)) {}
    zipinfo_rec Rec;
};

// One line per archive entry: the entry's path with "\" between its parts,
// its record as the line's object. The list owns the records.
class TZipList : public TStringList {
public:
    ~TZipList() override;
    void Clear() override;
    void Delete(int index) override;
    int AddEntry(const UnicodeString& text, zipinfo_rec rec);
    // A copy of entry n's record; an empty one out of range.
    zipinfo_rec GetDetails(int n) const;
};

enum win_filesort_type : uint8_t {
    win_sort_nome = 0,
    win_sort_tamanho = 1,
    win_sort_tipo = 2,
    win_sort_date = 3,
    win_sort_atributos = 4,
};

// One line per listed item: its full name, its record as the line's object.
// The list owns the records.
class TKNFileStringlist : public TStringList {
public:
    ~TKNFileStringlist() override;
    // Empties the list and sets `folders` to 0.
    void Clear() override;
    void Delete(int index) override;
    int AddItem(const UnicodeString& text, TKNFileItemRec rec);
    // Sorts folders first, in ascending name order whatever the direction,
    // then the files by the column; items that compare equal keep their order.
    void ReSort(win_filesort_type how, bool descending);
    // A copy of item n; an all-zero record out of range.
    TKNFileItemRec GetDetails(int n) const;

    // Folders the folder listing added.
    int32_t folders = 0;
};

// The item comparison ReSort uses (negative when a goes first).
int CompareListedItems(const TKNFileItemRec& a, const TKNFileItemRec& b, win_filesort_type how,
                       bool descending);

// A pair of FileOrFolderNumbersAtLevel: an entry's index in the details list
// and whether it is a folder.
using TZipLevelEntry = std::pair<int32_t, bool>;

// A zip archive's entries as a table the chooser can walk. The archive is
// open only while BuildZipTree runs, or while a caller has opened it.
class TKNUnzipper : public TZipArchive {
public:
    TKNUnzipper() { Clear(); }

    // Empties the archive name and the details list; GreatestDepth := -1.
    void Clear();
    // Fills the details list with the entries of the archive, in archive
    // order. Entries whose names are empty, absolute (starting with "/", "\"
    // or a drive letter) or hold a "." or ".." part are left out, each with a
    // log line; the others keep their archive index + 1 as `indexnum`. False,
    // with an empty list, when the archive cannot be read.
    bool BuildZipTree(const UnicodeString& fname);
    // The entries lying directly at `level` under the path (every entry at
    // that level for an empty path), in archive order.
    std::vector<TZipLevelEntry> FileOrFolderNumbersAtLevel(const TArray_of_string& path_items,
                                                           int32_t level) const;
    // The details-list indexes of every member file (no folder, no archive
    // inside the archive) under the selection's path.
    std::vector<int32_t> TextFileNumbersStemmingFrom(const TFileItemPlusLevel& selection) const;

    const UnicodeString& ArchiveName() const { return archiveName_; }
    void SetArchiveName(const UnicodeString& name) { archiveName_ = name; }

    TZipList ZipDetailsList;
    // The most path parts of any entry; -1 after Clear.
    int32_t GreatestDepth = -1;

private:
    UnicodeString archiveName_;
};

// True when a stored member name may be listed, stored or read: not empty,
// not absolute, no "." or ".." part.
bool IsSafeZipMemberName(std::u16string_view stored_name);

// Where a stored member is filed when it is chosen from `base_folder`: the
// folder "<base>/<archive short name>\<member's folder as stored>" and the
// member's short name; so folder + short name is the archive path, "\" and
// the stored name ("/d/set.zip\letters/b.txt").
struct TZipMemberNames {
    UnicodeString Folder;
    UnicodeString Shortname;
};
TZipMemberNames ZipMemberNames(const UnicodeString& base_folder, const zipinfo_rec& rec);

// Sets the item's Encrypted, PDFDoc and WordDoc flags and its zip kind from
// its short name; false for an item that is never listed.
bool ClassifyListedItem(TKNFileItemRec& item);

// The icon indexes learned while listing, -999999 while unknown. The zip
// icon is that of the first ".zip" file classified; every file shown with
// it is an archive from then on.
inline constexpr int32_t kIconIndexUnknown = -999999;
extern int32_t ZipIconIndex;
extern int32_t FolderIconIndex;

} // namespace kn
