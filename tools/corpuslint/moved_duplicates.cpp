/*
 * Moves files into "moved" folders under a changed name and brings them back by a list kept in
 * each such folder. MoveAside groups the files by folder and writes the list before the first
 * move, while RestoreListed moves first and shortens the list afterwards. An interruption can thus
 * leave a listed name without its file, which the next restore drops, but not a moved file without
 * its name. Lists come in two formats: the current one escapes names and goes with MovedName, the
 * old one holds them raw for files moved under their own names.
 */
#include "tools/corpuslint/moved_duplicates.h"

#include "platform/rtl/safe_file.h"
#include "platform/rtl/short_names.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/file_services.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>

namespace kn::moved_duplicates {
namespace {

// A name from a list is joined to a folder, so it has to be a single path component: "", ".", ".."
// and "a/b" are refused.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The next line of a list, without its line feed and one carriage return
// before it.
std::string NextLine(std::string_view& bytes) {
    // Without a line feed the rest of the bytes is the line, and the second min keeps the cut
    // within the view. "a\r\nb" gives "a", then "b", then leaves the view empty, which ends the
    // callers' loops.
    const std::size_t end = std::min(bytes.find('\n'), bytes.size());
    std::string line(bytes.substr(0, end));
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// The name a line escapes; nothing for a "\" before anything but "\", "n"
// or "r", or at the end.
std::optional<std::string> Unescaped(const std::string& line) {
    std::string name;
    name.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\') {
            name += line[i];
            continue;
        }
        // Steps onto the character after the backslash, so the loop's own increment then passes
        // both. A backslash that ends the line has nothing to escape and spoils the whole name.
        if (++i == line.size())
            return std::nullopt;
        switch (line[i]) {
        case '\\':
            name += '\\';
            break;
        case 'n':
            name += '\n';
            break;
        case 'r':
            name += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return name;
}

// The inverse of Unescaped. File names may contain line feeds, which would split an entry in two,
// and a final carriage return, which NextLine would strip. The backslash is doubled so that a name
// holding a real backslash followed by "n" does not read back as a line feed.
std::string Escaped(const std::string& name) {
    std::string line;
    line.reserve(name.size());
    for (const char c : name) {
        if (c == '\\')
            line += "\\\\";
        else if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += c;
    }
    return line;
}

// Each name once, in the order first met.
class TNamesInOrder {
public:
    // False for a name already held; the set answers that, the vector keeps the order.
    bool Add(const UnicodeString& name) {
        if (!seen_.insert(name).second)
            return false;
        names_.push_back(name);
        return true;
    }
    std::vector<UnicodeString> Take() { return std::move(names_); }

private:
    std::unordered_set<UnicodeString> seen_;
    std::vector<UnicodeString> names_;
};

UnicodeString InFolder(const UnicodeString& folder, const UnicodeString& name) {
    return IncludeTrailingPathDelimiter(folder) + name;
}

// The list's bytes; nothing when it exists but cannot be read, so that a
// list is never replaced by one that forgot what it held.
std::optional<std::string> ReadListBytes(const UnicodeString& list_file) {
    std::ifstream in(Utf16ToUtf8(list_file), std::ios::binary);
    // A list that does not exist counts as an empty one, the normal state of a new folder. One
    // that exists but will not open gives nothing, and callers then leave it untouched.
    if (!in)
        return FileExists(list_file) ? std::nullopt : std::optional<std::string>(std::string());
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return bytes;
}

std::optional<std::vector<UnicodeString>> ReadList(const UnicodeString& list_file,
                                                   std::vector<UnicodeString> (*parse)(std::string_view)) {
    const std::optional<std::string> bytes = ReadListBytes(list_file);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

// Written raw because ParseOldList takes backslashes literally; escaping here would change the
// names on the next read.
std::string OldListBytes(const std::vector<UnicodeString>& names) {
    std::string bytes;
    for (const UnicodeString& name : names)
        bytes += Utf16ToUtf8(name) + "\n";
    return bytes;
}

// An empty list is kept as no file at all, so the last name restored also removes the list. Having
// nothing to delete counts as success.
bool WriteList(const UnicodeString& list_file, const std::string& bytes) {
    if (bytes.empty())
        return !FileExists(list_file) || DeleteFile(list_file);
    return SafeReplaceFile(list_file, bytes);
}

// A move within one file system is a rename whose folders are flushed once
// for the whole run; across file systems the copy is made whole first.
bool MoveOne(const UnicodeString& from, const UnicodeString& to) {
    if (RenameFile(from, to))
        return true;
    // `errno` has to be read straight after the failed rename, before another call can change it.
    // Other failures, such as a missing permission, are not retried as a copy.
    return errno == EXDEV && MoveFileWriteThrough(from, to);
}

void FlushFolders(const std::set<UnicodeString>& folders) {
    // The "." only makes a path inside the folder, since the call takes a file and flushes the
    // folder that holds it.
    for (const UnicodeString& folder : folders)
        FlushFolderOfFile(InFolder(folder, u"."));
}

// The files of one "moved" folder, moved under its list. Each done or passed
// over counts in `done`; false when a stop ended the run.
bool MoveIntoOneFolder(const UnicodeString& moved_folder, const std::vector<UnicodeString>& files,
                       std::int32_t& done, std::int32_t total, const TKeepGoing& keep_going,
                       std::int32_t& moved) {
    // Fixed in advance so that `done` ends at the same place on each way out. From 10 with five
    // files, two of them passed over in planning, the loop reaches 13 and the last assignment
    // makes it 15.
    const std::int32_t done_after = done + static_cast<std::int32_t>(files.size());
    const UnicodeString list_file = InFolder(moved_folder, kListName);
    std::optional<std::vector<UnicodeString>> listed;
    if (DirectoryExists(moved_folder) || ForceDirectories(moved_folder))
        listed = ReadList(list_file, ParseList);
    // No folder or no readable list means nothing is moved here, as the names could not be
    // recorded. The result is still true, so the next folder gets its turn.
    if (!listed) {
        done = done_after;
        return true;
    }
    // Taken before new names are added, to tell entries of earlier runs from those of this one.
    std::unordered_set<UnicodeString> was_listed(listed->begin(), listed->end());
    struct TPlanned {
        UnicodeString file, name;
        bool newly_listed;
    };
    std::vector<TPlanned> planned;
    std::unordered_set<UnicodeString> names;
    for (const UnicodeString& file : files) {
        const UnicodeString name = ExtractFileName(file);
        // Two source files of one name would land on the same target, so the first wins and the
        // second stays where it is. A file already present under the moved name is likewise not
        // overwritten.
        if (!IsPlainName(Utf16ToUtf8(name)) || !names.insert(name).second ||
            FileExists(InFolder(moved_folder, MovedName(name))))
            continue;
        const bool newly_listed = !was_listed.contains(name);
        if (newly_listed)
            listed->push_back(name);
        planned.push_back({file, name, newly_listed});
    }
    // The list goes to disk with all planned names before any file moves. If that write fails, no
    // file is touched.
    if (planned.empty() || !WriteList(list_file, ListBytes(*listed))) {
        done = done_after;
        return true;
    }
    std::unordered_set<UnicodeString> unmoved;
    std::set<UnicodeString> source_folders;
    bool going = true;
    for (std::size_t i = 0; i < planned.size(); ++i) {
        // Once false, `going` stays false and the callback is not asked again. The loop still runs
        // on, because the names left unmoved have to be collected.
        going = going && (!keep_going || keep_going(done, total));
        ++done;
        const TPlanned& one = planned[i];
        if (going && MoveOne(one.file, InFolder(moved_folder, MovedName(one.name)))) {
            ++moved;
            source_folders.insert(ExtractFilePath(one.file));
        } else if (one.newly_listed) {
            // Only names this run added are taken back; an entry from an earlier run stays even if
            // its move fails now.
            unmoved.insert(one.name);
        }
    }
    if (!unmoved.empty()) {
        std::erase_if(*listed, [&](const UnicodeString& name) { return unmoved.contains(name); });
        // The result can be ignored: a name left over without its file is dropped by the next
        // restore.
        WriteList(list_file, ListBytes(*listed));
    }
    // A rename changes two folders, so the target is flushed along with the sources.
    source_folders.insert(moved_folder);
    FlushFolders(source_folders);
    done = done_after;
    return going;
}

// Brings back the listed files of one list: `moved_name` gives each one's
// name in the moved folder. The names that stay.
std::vector<UnicodeString> RestoreFromList(const UnicodeString& moved_folder,
                                           const std::vector<UnicodeString>& listed,
                                           UnicodeString (*moved_name)(const UnicodeString&),
                                           const TRestoreFailed& failed, const TKeepGoing& keep_going,
                                           std::int32_t& done, std::int32_t total, bool& going,
                                           std::int32_t& found) {
    // The list holds no folders, so files go back to the parent of the moved folder: from
    // "/c/texts/moved" the name "a.txt" returns as "/c/texts/a.txt". ExtractFilePath keeps the
    // trailing delimiter, which is why `parent + name` needs none.
    const UnicodeString parent = ExtractFilePath(ExcludeTrailingPathDelimiter(moved_folder));
    std::vector<UnicodeString> staying;
    for (const UnicodeString& name : listed) {
        going = going && (!keep_going || keep_going(done, total));
        ++done;
        // What a stop leaves is neither looked at nor counted: it stays listed.
        if (!going) {
            staying.push_back(name);
            continue;
        }
        const UnicodeString moved = InFolder(moved_folder, moved_name(name));
        // Nothing lies under the moved name, so the entry has no use and leaves the list by not
        // being added to `staying`.
        if (!FileExists(moved))
            continue;
        ++found;
        const UnicodeString target = parent + name;
        // An existing target is never overwritten. The file stays aside and listed for another
        // try, and the caller hears of it; it has already been counted in `found`.
        if (FileExists(target) || !MoveOne(moved, target)) {
            staying.push_back(name);
            if (failed)
                failed(moved, target);
        }
    }
    return staying;
}

UnicodeString AsItIs(const UnicodeString& name) {
    return name;
}

} // namespace

// Restoring works the name out again from the listed one, so equal input must always give equal
// output. The limit is in UTF-8 bytes, not characters: 100 Cyrillic letters take 200.
UnicodeString MovedName(const UnicodeString& name) {
    const std::string bytes = Utf16ToUtf8(name);
    const std::string suffix = Utf16ToUtf8(kMovedSuffix);
    if (bytes.size() + suffix.size() <= kMostNamePartBytes)
        return name + kMovedSuffix;
    // The whole name, which the list gives back, finds the shortened one.
    return Utf8ToUtf16(NameWithinLimit(bytes, suffix, bytes));
}

// Lines with a bad escape, blank lines and names that are not plain are skipped one by one,
// without giving up the rest. Repeated names are kept once.
std::vector<UnicodeString> ParseList(std::string_view bytes) {
    TNamesInOrder names;
    while (!bytes.empty()) {
        const std::optional<std::string> name = Unescaped(NextLine(bytes));
        if (name && IsPlainName(*name))
            names.Add(Utf8ToUtf16(*name));
    }
    return names.Take();
}

std::string ListBytes(const std::vector<UnicodeString>& names) {
    std::string bytes;
    for (const UnicodeString& name : names)
        bytes += Escaped(Utf16ToUtf8(name)) + "\n";
    return bytes;
}

std::vector<UnicodeString> ParseOldList(std::string_view bytes) {
    TNamesInOrder names;
    while (!bytes.empty()) {
        const std::string line = NextLine(bytes);
        // Old files lie under their own names, so an entry with the list's own name would move the
        // list itself out of the folder.
        if (IsPlainName(line) && Utf8ToUtf16(line) != kOldListName)
            names.Add(Utf8ToUtf16(line));
    }
    return names.Take();
}

std::int32_t MoveAside(const std::vector<TMoveAside>& files, const TKeepGoing& keep_going) {
    // Folder by folder, each in the order its first file came.
    std::vector<UnicodeString> folders;
    std::map<UnicodeString, std::vector<UnicodeString>> by_folder;
    for (const TMoveAside& one : files) {
        std::vector<UnicodeString>& of_folder = by_folder[one.moved_folder];
        // Empty means the folder was met just now, so it is noted once. Files for folders A, B, A
        // give the order A, B, with the first and third file under A. The map alone would sort the
        // folders by name.
        if (of_folder.empty())
            folders.push_back(one.moved_folder);
        of_folder.push_back(one.file);
    }
    // Counted over all folders, so progress runs through one range instead of starting again for
    // each.
    const std::int32_t total = static_cast<std::int32_t>(files.size());
    std::int32_t done = 0, moved = 0;
    for (const UnicodeString& folder : folders)
        if (!MoveIntoOneFolder(folder, by_folder[folder], done, total, keep_going, moved))
            break;
    return moved;
}

// Returns how many listed files were found in the moved folder, including those that could not be
// brought back. Each list is handled on its own, so one that cannot be read does not hold up the
// other.
std::int32_t RestoreListed(const UnicodeString& moved_folder, const TRestoreFailed& failed,
                           const TKeepGoing& keep_going) {
    const UnicodeString list_file = InFolder(moved_folder, kListName);
    const UnicodeString old_list_file = InFolder(moved_folder, kOldListName);
    const std::optional<std::vector<UnicodeString>> listed = ReadList(list_file, ParseList);
    const std::optional<std::vector<UnicodeString>> old_listed = ReadList(old_list_file, ParseOldList);
    const std::int32_t total =
        static_cast<std::int32_t>((listed ? listed->size() : 0) + (old_listed ? old_listed->size() : 0));
    std::int32_t done = 0, found = 0;
    // Shared by both passes: after a stop in the old list the second pass only copies its names to
    // `staying`, and its list is written back with all of them.
    bool going = true;
    if (old_listed) {
        const std::vector<UnicodeString> staying =
            RestoreFromList(moved_folder, *old_listed, AsItIs, failed, keep_going, done, total, going, found);
        WriteList(old_list_file, OldListBytes(staying));
    }
    if (listed) {
        const std::vector<UnicodeString> staying =
            RestoreFromList(moved_folder, *listed, MovedName, failed, keep_going, done, total, going, found);
        WriteList(list_file, ListBytes(staying));
    }
    // One flush of both folders covers all the renames, and none is needed when no file was found.
    if (found > 0)
        FlushFolders({moved_folder, ExtractFilePath(ExcludeTrailingPathDelimiter(moved_folder))});
    return found;
}

} // namespace kn::moved_duplicates
