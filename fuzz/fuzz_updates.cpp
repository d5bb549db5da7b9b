// What the update check reads: a program's version note, the update
// server's control file with its overall build and its list of archives,
// the proxy setting, a downloaded archive unpacked by the version checker,
// the installation's update account file, and the journal of an update
// being installed, recovered in a folder of its own.
//
// Input: byte 0 chooses the reader; the rest is the data.
#include "fuzz/fuzz_common.h"
#include "korvane/WebUpdating_utilities.h"
#include "korvane/update_journal.h"
#include "korvane/update_schedule.h"
#include "platform/rtl/sysutils.h"
#include "platform/web/web_update.h"
#include "platform/win/file_version.h"
#include "verwatch/My_VersionUpdating_logic.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace kn;

namespace {

namespace fs = std::filesystem;

// The id of the staging folders the fixture has for a journal to name.
constexpr char kFixtureId[] = "0123456789abcdef";

std::string Identity(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " + path;
}

std::string NewFileIdentity(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return std::to_string(st.st_ino) + " " + std::to_string(st.st_mtim.tv_sec) + " " +
           std::to_string(st.st_mtim.tv_nsec);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Every entry under the folder, links and folders not followed: its inode.
std::map<std::string, ino_t> Entries(const std::string& folder) {
    std::map<std::string, ino_t> entries;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        struct stat st {};
        entries[it->path().string()] = lstat(it->path().c_str(), &st) == 0 ? st.st_ino : 0;
    }
    return entries;
}

// A program folder P (with "temp"), a data folder S and a folder E of the
// user's elsewhere: files in each, a staging folder of the fixture's id
// holding a new file and an old file's second name, a staging folder of
// unknown origin holding an old file, and links out to E where a staging
// folder and a file could be. The input is the journal, in which "@P",
// "@S" and "@E" stand for a folder's device, inode and name, "@N" for the
// staged new file's identity and "@O" for the old library's inode, so that
// it can name the fixture's own. After the recovery no file outside the
// staging folders the journal names was removed or replaced, other than by
// a file from one of those.
void RecoverFromJournal(std::string_view bytes) {
    const std::string root = fuzz::FreshFolder("journal");
    const std::string p = root + "/P", s = root + "/S", e = root + "/E";
    const std::string staging = p + "/.verwatch-staging-" + kFixtureId;
    for (const std::string& folder : {p + "/temp", s, e, staging, p + "/.verwatch-staging-ffffffffffffffff"})
        fs::create_directories(folder);
    const auto file = [](const std::string& name, const char* text) {
        fuzz::WriteFileAt(Utf8ToUtf16(name), text);
    };
    file(p + "/libkwic.so", "old library");
    file(p + "/tool", "old tool");
    file(p + "/temp/verwatch", "old checker");
    file(s + "/readme.txt", "old read me");
    file(e + "/mine.txt", "the user's own");
    file(staging + "/0.new", "new library");
    file(staging + "/1.new", "new read me");
    const bool linked = link((p + "/libkwic.so").c_str(), (staging + "/0.old").c_str()) == 0;
    file(p + "/.verwatch-staging-ffffffffffffffff/3.old", "an earlier update's old file");
    const bool links_made = symlink("../E", (p + "/.verwatch-staging-aaaaaaaaaaaaaaaa").c_str()) == 0 &&
                            symlink("../E/mine.txt", (p + "/link.txt").c_str()) == 0;
    if (!linked || !links_made)
        return;
    struct stat old {};
    lstat((p + "/libkwic.so").c_str(), &old);
    std::string text(bytes);
    text = Replaced(text, "@P", Identity(p));
    text = Replaced(text, "@S", Identity(s));
    text = Replaced(text, "@E", Identity(e));
    text = Replaced(text, "@N", NewFileIdentity(staging + "/0.new"));
    text = Replaced(text, "@O", std::to_string(old.st_ino));
    fuzz::WriteFileAt(Utf8ToUtf16(p + "/.verwatch-journal"), text);
    chmod((p + "/.verwatch-journal").c_str(), 0600);

    // The staging folders the journal names, and the files in them.
    std::vector<std::string> named;
    TUpdateJournal journal;
    if (ParseUpdateJournal(text, journal)) {
        TUpdateJournal again;
        // A journal that is read is written back the same.
        if (!ParseUpdateJournal(UpdateJournalText(journal), again) ||
            UpdateJournalText(again) != UpdateJournalText(journal))
            std::abort();
        for (const TJournalFolder& folder : journal.folders)
            if (folder.root < journal.roots.size())
                named.push_back(journal.roots[folder.root].path + "/" +
                                StagingFolderName(folder, journal.id));
    }
    const auto in_named = [&named](const std::string& path) {
        return std::any_of(named.begin(), named.end(), [&](const std::string& folder) {
            return path == folder || path.starts_with(folder + "/");
        });
    };
    const std::map<std::string, ino_t> before = Entries(root);
    std::set<ino_t> staged;
    for (const auto& [path, inode] : before)
        if (in_named(path))
            staged.insert(inode);

    RecoverInterruptedUpdate(Utf8ToUtf16(p));

    const std::map<std::string, ino_t> after = Entries(root);
    for (const auto& [path, inode] : before) {
        if (in_named(path) || path.ends_with("/.verwatch-journal") ||
            fs::is_directory(fs::symlink_status(path)))
            continue;
        const auto now = after.find(path);
        if (now == after.end() || (now->second != inode && !staged.contains(now->second)))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    fuzz::Handled([&] {
        switch (which % 8) {
        case 0: {
            TFileVersionParts parts;
            ReadVersionNoteFromBytes(input.Rest(), parts);
            break;
        }
        case 1: {
            TUpdateControlInfo info;
            UnicodeString why;
            // A control file that is refused is refused for a reason.
            if (!ParseUpdateControlFile(input.Rest(), info, &why) && why.empty())
                std::abort();
            break;
        }
        case 2: {
            TOverallBuild build{};
            ParseOverallBuild(Utf8ToUtf16(std::string(input.Rest())), build);
            break;
        }
        case 4: {
            std::vector<TUpdateFileEntry> files;
            if (ParseUpdateFileEntries(input.Rest(), files))
                for (const TUpdateFileEntry& file : files)
                    // Every archive is a bare name with a whole digest.
                    if (file.name.find(u'/') != UnicodeString::npos || file.sha256.size() != 64)
                        std::abort();
            break;
        }
        case 5: {
            // Every file an archive gives lands in one of the two folders.
            const UnicodeString root = Utf8ToUtf16(TempFolder()) + u"/unpack/";
            std::filesystem::remove_all(Utf16ToUtf8(root));
            ForceDirectories(root + u"P");
            ForceDirectories(root + u"S");
            const UnicodeString archive = fuzz::WriteFile(u"download.zip", input.Rest());
            UnzipOneDownload(archive, root + u"P/", root + u"S/", {});
            for (const auto& entry : std::filesystem::directory_iterator(Utf16ToUtf8(root)))
                if (entry.path().filename() != "P" && entry.path().filename() != "S")
                    std::abort();
            break;
        }
        case 6: {
            // The account file where the check looks for it, private to the
            // user as it must be to be read.
            const UnicodeString account = UpdateAccountFileName();
            ForceDirectories(ExtractFilePath(account));
            fuzz::WriteFileAt(account, input.Rest());
            chmod(Utf16ToUtf8(account).c_str(), 0600);
            TWebUpdate updater;
            SetUpdaterAccount(updater);
            break;
        }
        case 7:
            RecoverFromJournal(input.Rest());
            break;
        default: {
            UnicodeString server, port;
            ProxyFromSettingText(Utf8ToUtf16(std::string(input.Rest())), server, port);
            // A proxy is a host and a port, or nothing at all.
            if (server.empty() != port.empty())
                std::abort();
            break;
        }
        }
    });
    return 0;
}
