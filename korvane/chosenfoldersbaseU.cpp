/*
 * Keeps the records behind a chooser's listing and turns a zip archive into a flat table that can
 * be walked level by level. Both list classes hang a heap-allocated holder on a line and free it
 * in their Clear and Delete overrides, while ReSort moves the holders without freeing them.
 * BuildZipTree fills the table that the two query methods then scan, and what they return are
 * positions in that table, not archive indexes. ClassifyListedItem keeps ZipIconIndex between
 * calls, so its answer for one item can depend on items classified before it.
 */
#include "korvane/chosenfoldersbaseU.h"

#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/zip_utils.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <memory>

namespace kn {

// While this is kIconIndexUnknown, no ".zip" file has taught its icon yet, the one state in which
// ClassifyListedItem looks at that extension.
int32_t ZipIconIndex = kIconIndexUnknown;
int32_t FolderIconIndex = kIconIndexUnknown;

// ---------------------------------------------------------------------------
// TZipList

TZipList::~TZipList() {
    // The base destructor can no longer reach this class's override, so the records have to be
    // freed here, while the lines still exist.
    TZipList::Clear();
}

void TZipList::Clear() {
    for (int i = 0; i < Count(); ++i)
        delete static_cast<TZipInfoHolder*>(Objects(i));
    // The qualified call empties the lines themselves; a plain Clear() would come back to this
    // override without end.
    TStringList::Clear();
}

void TZipList::Delete(int index) {
    // The index is checked before the record is freed, and the record is freed before the line
    // goes, since the line holds the pointer to it.
    CheckIndex(index);
    delete static_cast<TZipInfoHolder*>(Objects(index));
    TStringList::Delete(index);
}

int TZipList::AddEntry(const UnicodeString& text, zipinfo_rec rec) {
    // The unique_ptr owns the record until a line has it, so a throwing AddObject does not leak
    // it. Once release() has run, Clear or Delete must free it.
    auto holder = std::make_unique<TZipInfoHolder>(std::move(rec));
    const int at = AddObject(text, holder.get());
    holder.release();
    return at;
}

zipinfo_rec TZipList::GetDetails(int n) const {
    // A line without an object gives the same empty record as an index out of range. The caller
    // gets a copy, so changing it leaves the list as it was.
    if (n < 0 || n >= Count() || Objects(n) == nullptr)
        return {};
    return static_cast<const TZipInfoHolder*>(Objects(n))->Rec;
}

// ---------------------------------------------------------------------------
// TKNFileStringlist

TKNFileStringlist::~TKNFileStringlist() {
    TKNFileStringlist::Clear();
}

void TKNFileStringlist::Clear() {
    for (int i = 0; i < Count(); ++i)
        delete static_cast<TFileItemHolder*>(Objects(i));
    folders = 0;
    TStringList::Clear();
}

void TKNFileStringlist::Delete(int index) {
    CheckIndex(index);
    delete static_cast<TFileItemHolder*>(Objects(index));
    TStringList::Delete(index);
}

int TKNFileStringlist::AddItem(const UnicodeString& text, TKNFileItemRec rec) {
    auto holder = std::make_unique<TFileItemHolder>(std::move(rec));
    const int at = AddObject(text, holder.get());
    holder.release();
    return at;
}

TKNFileItemRec TKNFileStringlist::GetDetails(int n) const {
    if (n < 0 || n >= Count() || Objects(n) == nullptr)
        return {};
    return static_cast<const TFileItemHolder*>(Objects(n))->Rec;
}

namespace {

bool IsFolderKind(TFileItemType kind) {
    return kind == tf_folder || kind == tf_folder_in_zip;
}

// Works from "<" alone and never subtracts, so 64-bit sizes cannot overflow and unsigned
// attributes cannot wrap: 5 against 9 gives -1, 9 against 5 gives 1.
template <typename T> int Compare3(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

int CompareListedItems(const TKNFileItemRec& a, const TKNFileItemRec& b, win_filesort_type how,
                       bool descending) {
    // Both folder kinds count as folders alike, so that a mixed pair orders
    // the same way whichever side it is asked from.
    const bool a_folder = IsFolderKind(a.ItemType);
    const bool b_folder = IsFolderKind(b.ItemType);
    // The three folder cases return before the direction is applied; moving the negation up here
    // would send folders below the files in a descending list.
    if (a_folder && b_folder)
        return CompareText(a.Shortname, b.Shortname);
    if (a_folder)
        return -1;
    if (b_folder)
        return 1;
    // Equal values leave 0, and negating 0 changes nothing, so the stable sort keeps tied lines in
    // their order in both directions.
    int result = 0;
    switch (how) {
    case win_sort_nome:
        result = CompareText(a.Shortname, b.Shortname);
        break;
    case win_sort_tamanho:
        result = Compare3(a.Size, b.Size);
        break;
    case win_sort_tipo:
        result = CompareText(a.TypeName, b.TypeName);
        break;
    case win_sort_date:
        result = Compare3(a.ModDate, b.ModDate);
        break;
    case win_sort_atributos:
        result = Compare3(a.Attributes, b.Attributes);
        break;
    }
    return descending ? -result : result;
}

void TKNFileStringlist::ReSort(win_filesort_type how, bool descending) {
    // A stable sort of the lines, moved out and back in with their holders.
    struct Line {
        UnicodeString text;
        TFileItemHolder* holder;
    };
    std::vector<Line> lines;
    lines.reserve(static_cast<size_t>(Count()));
    for (int i = 0; i < Count(); ++i)
        lines.push_back({Strings(i), static_cast<TFileItemHolder*>(Objects(i))});
    // Used for a line without a holder, which then sorts as an ordinary file with an empty name
    // and size 0.
    static const TKNFileItemRec empty;
    std::stable_sort(lines.begin(), lines.end(), [&](const Line& x, const Line& y) {
        return CompareListedItems(x.holder ? x.holder->Rec : empty, y.holder ? y.holder->Rec : empty, how,
                                  descending) < 0;
    });
    const int32_t kept_folders = folders;
    TStringList::Clear(); // the holders move, they are not freed
    SetCapacity(static_cast<int>(lines.size()));
    for (Line& line : lines)
        AddObject(std::move(line.text), line.holder);
    folders = kept_folders;
}

// ---------------------------------------------------------------------------
// Member names

namespace {

bool IsSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

// The loop runs one step past the end so that the last part is closed like the others; the size
// test comes first so that name[i] is not read there. "a//b\c/" gives a, b and c.
TArray_of_string SplitPath(std::u16string_view name) {
    TArray_of_string parts;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || IsSeparator(name[i])) {
            if (i > start)
                parts.emplace_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

} // namespace

bool IsSafeZipMemberName(std::u16string_view stored_name) {
    if (stored_name.empty() || IsSeparator(stored_name[0]))
        return false;
    // A letter and a colon at the front are refused with or without a separator after them, so
    // both "c:/x" and "C:x" fail.
    if (stored_name.size() >= 2 && stored_name[1] == u':' &&
        ((stored_name[0] >= u'A' && stored_name[0] <= u'Z') ||
         (stored_name[0] >= u'a' && stored_name[0] <= u'z')))
        return false;
    const TArray_of_string parts = SplitPath(stored_name);
    if (parts.empty())
        return false;
    // Whole parts are compared: "a/../b" is refused, while "a/..b" passes.
    return std::none_of(parts.begin(), parts.end(),
                        [](const UnicodeString& part) { return part == u"." || part == u".."; });
}

TZipMemberNames ZipMemberNames(const UnicodeString& base_folder, const zipinfo_rec& rec) {
    const std::u16string_view stored(rec.StoredName);
    size_t cut = 0;
    // Searches backwards for the last separator and leaves `cut` just behind it. In
    // "letters/b.txt" the "/" is at index 7, so cut is 8 and the name splits into "letters/" and
    // "b.txt". Without a separator cut stays 0 and the whole name is the short name.
    for (size_t i = stored.size(); i > 0; --i) {
        if (IsSeparator(stored[i - 1])) {
            cut = i;
            break;
        }
    }
    TZipMemberNames names;
    names.Folder = IncludeTrailingPathDelimiter(base_folder) + rec.ParentFile + u"\\" +
                   UnicodeString(stored.substr(0, cut));
    names.Shortname = UnicodeString(stored.substr(cut));
    return names;
}

// ---------------------------------------------------------------------------
// TKNUnzipper

void TKNUnzipper::Clear() {
    archiveName_.clear();
    ZipDetailsList.Clear();
    GreatestDepth = -1;
}

bool TKNUnzipper::BuildZipTree(const UnicodeString& fname) {
    // Clearing first means that a failed Open leaves no entries of an earlier archive behind. The
    // new name is kept even then, so ArchiveName() does not show whether the table was read.
    Clear();
    archiveName_ = fname;
    try {
        Open(fname);
    } catch (const EZipError& e) {
        AddToLogFile(u"zip tree: " + Utf8ToUtf16(e.what()));
        return false;
    }
    const UnicodeString parent = ExtractFileName(fname);
    const int64_t count = EntryCount();
    for (int64_t i = 0; i < count; ++i) {
        MyYieldProcess();
        UnicodeString stored;
        TZipEntryDetails details;
        try {
            stored = EntryName(i);
        } catch (const EZipError&) {
            // One unreadable name costs only its own entry; the loop goes on with the next.
            continue;
        }
        if (!IsSafeZipMemberName(stored)) {
            AddToLogFile(u"zip tree: skipped unsafe member \"" + stored + u"\" of " + fname);
            continue;
        }
        EntryDetails(i, details);
        zipinfo_rec rec;
        rec.DisplayNames = SplitPath(stored);
        rec.ParentFile = parent;
        rec.StoredName = stored;
        // Taken from the archive's own index, so entries left out make gaps: if entry 1 of 0, 1
        // and 2 is skipped, the other two carry 1 and 3.
        rec.indexnum = static_cast<int32_t>(i + 1);
        // back() relies on the name test above, which lets no name through without at least one
        // part.
        rec.IsZipWithinZip = IsAZipFile(rec.DisplayNames.back());
        rec.isAFolder = (details.Size == 0 && details.CompressedSize == 0) || (details.Attr & 0x10) != 0;
        // Counts parts, not levels: "a/b/c.txt" gives 3, while FileOrFolderNumbersAtLevel finds it
        // at level 2.
        GreatestDepth = std::max(GreatestDepth, static_cast<int32_t>(rec.DisplayNames.size()));
        // Inside a member the suite keeps "/", whichever separator the
        // archive stored; "\\" only ever parts the archive from its member.
        UnicodeString text;
        for (const UnicodeString& part : rec.DisplayNames) {
            if (!text.empty())
                text += u'/';
            text += part;
        }
        ZipDetailsList.AddEntry(text, std::move(rec));
    }
    Close();
    return true;
}

namespace {

// True when a and b agree on their first k parts, a missing part counting
// as empty; case counts.
bool AgreeOn(const TArray_of_string& a, const TArray_of_string& b, size_t k) {
    static const UnicodeString none;
    for (size_t i = 0; i < k; ++i) {
        const UnicodeString& x = i < a.size() ? a[i] : none;
        const UnicodeString& y = i < b.size() ? b[i] : none;
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

std::vector<TZipLevelEntry> TKNUnzipper::FileOrFolderNumbersAtLevel(const TArray_of_string& path_items,
                                                                    int32_t level) const {
    std::vector<TZipLevelEntry> result;
    if (level < 0)
        return result;
    for (int j = 0; j < ZipDetailsList.Count(); ++j) {
        const auto* holder = static_cast<const TZipInfoHolder*>(ZipDetailsList.Objects(j));
        const TArray_of_string& names = holder->Rec.DisplayNames;
        // An entry at level n has n + 1 parts. For level 1 under "letters", "letters/b.txt" has 2
        // and is compared further, while "letters/old/c.txt" has 3 and is passed over.
        if (names.size() != static_cast<size_t>(level) + 1)
            continue;
        // Path parts beyond `level` have no effect. A path that is not empty but shorter than the
        // level matches nothing, because its missing parts count as empty and SplitPath keeps no
        // empty part.
        if (path_items.empty() || AgreeOn(names, path_items, static_cast<size_t>(level)))
            result.emplace_back(j, holder->Rec.isAFolder);
    }
    return result;
}

std::vector<int32_t> TKNUnzipper::TextFileNumbersStemmingFrom(const TFileItemPlusLevel& selection) const {
    std::vector<int32_t> result;
    // Only zippath_items counts here, not the item or ziplevel. An empty path compares zero parts,
    // so every member file in the table is returned.
    const TArray_of_string& path = selection.zippath_items;
    for (int j = 0; j < ZipDetailsList.Count(); ++j) {
        const zipinfo_rec& rec = static_cast<const TZipInfoHolder*>(ZipDetailsList.Objects(j))->Rec;
        if (rec.isAFolder || rec.IsZipWithinZip)
            continue;
        // Only what lies below the path: a file whose own name stands where
        // the path goes on is beside it, not under it.
        if (rec.DisplayNames.size() > path.size() && AgreeOn(rec.DisplayNames, path, path.size()))
            result.push_back(j);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Classifying

bool ClassifyListedItem(TKNFileItemRec& item) {
    const UnicodeString ext = ExtractFileExt(item.Shortname);
    // Compared before the extension is lowered, so case counts: ".knencrypted" does not set the
    // flag.
    item.Encrypted = ext == u".KNencrypted";
    if (ext == u".KNpreparsed")
        return false;
    const UnicodeString lower = LowerCase(ext);
    // The word-processor and spreadsheet formats, old and new.
    static const char16_t* const kWordExtensions[] = {u".rtf", u".doc", u".docx", u".xls", u".xlsx"};
    // Returning from here, and for PDF files below, keeps these files out of the icon test, so
    // they are not taken for archives even if they share the zip icon.
    if (std::any_of(std::begin(kWordExtensions), std::end(kWordExtensions),
                    [&](const char16_t* e) { return lower == e; })) {
        item.WordDoc = true;
        return true;
    }
    if (lower == u".pdf") {
        item.PDFDoc = true;
        return true;
    }
    // The first ".zip" file teaches the icon, and from then on the icon alone decides: with
    // ZipIconIndex at 7, a file reaching this point with image 7 becomes tf_zip_file whatever its
    // extension. Otherwise ItemType stays as the caller set it.
    if (ZipIconIndex == kIconIndexUnknown) {
        if (lower == u".zip") {
            item.ItemType = tf_zip_file;
            ZipIconIndex = item.ImageIndex;
        }
    } else if (item.ImageIndex == ZipIconIndex) {
        item.ItemType = tf_zip_file;
    }
    return true;
}

} // namespace kn
