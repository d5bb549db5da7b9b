#include "tools/corpuslint/moved_duplicates.h"

#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/file_services.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

namespace kn::moved_duplicates {
namespace {

bool IsPlainName(const std::string& line) {
    return !line.empty() && line != "." && line != ".." && line.find('/') == std::string::npos &&
           line.find('\0') == std::string::npos && Utf8ToUtf16(line) != kListName;
}

UnicodeString ListFile(const UnicodeString& moved_folder) {
    return IncludeTrailingPathDelimiter(moved_folder) + kListName;
}

// The folder's list; nothing when it exists but cannot be read, so that
// a list is never replaced by one that forgot what it held.
std::optional<std::vector<UnicodeString>> ReadList(const UnicodeString& moved_folder) {
    const std::string path = Utf16ToUtf8(ListFile(moved_folder));
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return FileExists(ListFile(moved_folder))
                   ? std::nullopt
                   : std::optional<std::vector<UnicodeString>>(std::vector<UnicodeString>{});
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return ParseList(bytes);
}

bool WriteList(const UnicodeString& moved_folder, const std::vector<UnicodeString>& names) {
    if (names.empty())
        return !FileExists(ListFile(moved_folder)) || DeleteFile(ListFile(moved_folder));
    return SafeReplaceFile(ListFile(moved_folder), ListBytes(names));
}

} // namespace

std::vector<UnicodeString> ParseList(std::string_view bytes) {
    std::vector<UnicodeString> names;
    while (!bytes.empty()) {
        const std::size_t end = std::min(bytes.find('\n'), bytes.size());
        std::string line(bytes.substr(0, end));
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!IsPlainName(line))
            continue;
        const UnicodeString name = Utf8ToUtf16(line);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

std::string ListBytes(const std::vector<UnicodeString>& names) {
    std::string bytes;
    for (const UnicodeString& name : names)
        bytes += Utf16ToUtf8(name) + "\n";
    return bytes;
}

bool MoveAside(const UnicodeString& file, const UnicodeString& moved_folder) {
    const UnicodeString name = ExtractFileName(file);
    if (name == kListName || (!DirectoryExists(moved_folder) && !ForceDirectories(moved_folder)))
        return false;
    const UnicodeString target = IncludeTrailingPathDelimiter(moved_folder) + name;
    std::optional<std::vector<UnicodeString>> listed = ReadList(moved_folder);
    if (!listed || FileExists(target))
        return false;
    // Listed before it is moved: a file that went without its line could
    // never be restored, a line without its file is passed over.
    const bool was_listed = std::find(listed->begin(), listed->end(), name) != listed->end();
    if (!was_listed) {
        listed->push_back(name);
        if (!WriteList(moved_folder, *listed))
            return false;
    }
    if (MoveFileWriteThrough(file, target))
        return true;
    if (!was_listed) {
        listed->pop_back();
        WriteList(moved_folder, *listed);
    }
    return false;
}

std::int32_t RestoreListed(const UnicodeString& moved_folder, const TRestoreFailed& failed) {
    const std::optional<std::vector<UnicodeString>> listed = ReadList(moved_folder);
    if (!listed)
        return 0;
    const UnicodeString parent = ExtractFilePath(ExcludeTrailingPathDelimiter(moved_folder));
    std::vector<UnicodeString> staying;
    std::int32_t found = 0;
    for (const UnicodeString& name : *listed) {
        const UnicodeString moved = IncludeTrailingPathDelimiter(moved_folder) + name;
        if (!FileExists(moved))
            continue;
        ++found;
        const UnicodeString target = parent + name;
        if (FileExists(target) || !MoveFileWriteThrough(moved, target)) {
            staying.push_back(name);
            if (failed)
                failed(moved, target);
        }
    }
    WriteList(moved_folder, staying);
    return found;
}

} // namespace kn::moved_duplicates
