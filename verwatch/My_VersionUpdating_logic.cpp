#include "verwatch/My_VersionUpdating_logic.h"

#include "genpack1/my_types_tools.h"
#include "genpack3/KN8_installable_files_types.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sha256.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/programs.h"
#include "platform/win/temp_path.h"
#include "platform/zip/zip_archive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {

namespace {

using namespace KN8_installable_files_types;

bool IsPathSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

bool HoldsParentPart(std::u16string_view name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsPathSeparator(name[end]))
            ++end;
        if (name.substr(start, end - start) == u"..")
            return true;
        start = end + 1;
    }
    return false;
}

bool IsAbsoluteName(std::u16string_view name) {
    const bool drive = name.size() >= 2 && name[1] == u':';
    return (!name.empty() && IsPathSeparator(name[0])) || drive;
}

// The folder a file goes to, and the name it is installed under there.
struct TInstallTarget {
    UnicodeString file;
    bool executable = false;
    bool own_program = false;
};

bool TargetOf(const UnicodeString& name, const UnicodeString& program_folder,
              const UnicodeString& data_folder, TInstallTarget& target) {
    const TInstallPlace place = InstallPlaceByKind(name);
    if (place == TInstallPlace::not_installed)
        return false;
    if (ExeTypeFromExtension(ExtractFileExt(name)) == ini || name == kProtectedFileName)
        return false;
    const bool program = place == TInstallPlace::program_folder;
    target.own_program = name == GetShortToolFilename(tt_version_checker);
    // The running version checker cannot replace itself: the controller
    // puts its new copy in place before it next starts it.
    const UnicodeString folder =
        program ? program_folder + (target.own_program ? u"temp/" : u"") : data_folder;
    target.file = program ? SuiteFilePath(folder + name) : folder + name;
    target.executable = ExeTypeFromExtension(ExtractFileExt(name)) == exe;
    return true;
}

bool WriteInstalledFile(const TInstallTarget& target, std::string_view bytes) {
    if (target.own_program)
        ForceDirectories(ExtractFilePath(target.file));
    if (!SafeReplaceFile(target.file, bytes))
        return false;
    if (target.executable && chmod(Utf16ToUtf8(target.file).c_str(), 0755) != 0)
        return false;
    // The controller checks the new copy against this digest before it
    // runs it.
    return !target.own_program || SafeReplaceFile(target.file + u".sha256", Sha256Hex(bytes) + "\n");
}

} // namespace

TInstallPlace InstallPlaceByKind(const UnicodeString& file_name) {
    const std::uint8_t kind = ExeTypeFromExtension(ExtractFileExt(file_name));
    if (kind == kNoExeType || kind == zipped || kind == res)
        return TInstallPlace::not_installed;
    if (kind == exe || kind == dll || kind == bpl)
        return TInstallPlace::program_folder;
    return TInstallPlace::data_folder;
}

UnicodeString MemberInstallName(const UnicodeString& stored_name, bool& refused) {
    refused = IsAbsoluteName(stored_name) || HoldsParentPart(stored_name);
    if (refused)
        return {};
    std::size_t start = stored_name.size();
    while (start > 0 && !IsPathSeparator(stored_name[start - 1]))
        --start;
    const UnicodeString name = stored_name.substr(start);
    return name == u"." || name == u".." ? UnicodeString() : name;
}

std::int32_t UnzipOneDownload(const UnicodeString& archive, const UnicodeString& program_folder,
                              const UnicodeString& data_folder, const std::function<void()>& yield) {
    std::int32_t written = 0;
    try {
        TZipArchive zip;
        zip.Open(archive);
        for (std::int64_t i = 0; i < zip.EntryCount(); ++i) {
            if (yield)
                yield();
            bool refused = false;
            const UnicodeString name = MemberInstallName(zip.EntryName(i), refused);
            TInstallTarget target;
            if (name.empty() || !TargetOf(name, program_folder, data_folder, target))
                continue;
            const std::string bytes = zip.ReadEntry(i);
            if (!bytes.empty() && WriteInstalledFile(target, bytes))
                ++written;
        }
    } catch (const EZipError&) {
        // A damaged archive gives what was written before the damage.
    }
    return written;
}

UnicodeString VersionCheckerDownloadFolder() {
    return IncludeTrailingPathDelimiter(GetSystemTempPath()) + u"Kvane/";
}

void CleanDownloadFolder(const UnicodeString& folder) {
    DIR* dir = opendir(Utf16ToUtf8(folder).c_str());
    if (dir == nullptr)
        return;
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && SameText(Utf8ToUtf16(name.substr(name.size() - 4)), u".zip"))
            // unlinkat removes a link itself, never its target, and leaves
            // a folder alone.
            unlinkat(fd, name.c_str(), 0);
    }
    closedir(dir);
}

UnicodeString ChooseDataFolder(const UnicodeString& named_folder,
                               const UnicodeString& documents_kvane_folder) {
    return IncludeTrailingPathDelimiter(named_folder.empty() ? documents_kvane_folder : named_folder);
}

void TakeStartArguments(const std::vector<UnicodeString>& arguments) {
    if (!arguments.empty())
        SetUpdateServerBaseAddress(arguments.front());
}

UnicodeString FinalRunStatus(bool downloads_succeeded, bool unzip_succeeded, std::int32_t file_count) {
    if (!downloads_succeeded)
        return u"download problem";
    if (unzip_succeeded)
        return Format(u"No problems. %d files updated today", {file_count});
    return u"problem extracting the download";
}

bool RunEndsTheProgram(bool downloads_succeeded, bool unzip_succeeded, std::int32_t file_count) {
    return downloads_succeeded && unzip_succeeded && file_count > 0;
}

} // namespace kn
