// What the update check reads: a program's version note, the update
// server's control file with its overall build and its list of archives,
// the proxy setting, a downloaded archive unpacked by the version checker,
// the installation's update account file, and the journal of an update
// being installed.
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

#include <filesystem>
#include <sys/stat.h>

using namespace kn;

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
        case 7: {
            // A journal that is read is written back the same, every
            // file's new and old copies lie in a staging folder it names, and
            // no name holds a zero byte (the system would read a shorter
            // name than the one checked).
            TUpdateJournal journal;
            if (ParseUpdateJournal(input.Rest(), journal)) {
                TUpdateJournal again;
                if (!ParseUpdateJournal(UpdateJournalText(journal), again) ||
                    UpdateJournalText(again) != UpdateJournalText(journal))
                    std::abort();
                const auto whole = [](const std::string& name) {
                    return name.find('\0') == std::string::npos;
                };
                for (const std::string& folder : journal.staging_folders)
                    if (!whole(folder))
                        std::abort();
                for (const TJournalFile& file : journal.files)
                    if (file.staged.find(kUpdateStagingPrefix) == std::string::npos ||
                        file.backup.find(kUpdateStagingPrefix) == std::string::npos || !whole(file.target) ||
                        !whole(file.staged) || !whole(file.backup))
                        std::abort();
            }
            break;
        }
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
