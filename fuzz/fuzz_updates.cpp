// What the update check reads: a program's version note, the update
// server's control file with its overall build and its list of archives,
// and the proxy setting.
//
// Input: byte 0 chooses the reader; the rest is the data.
#include "fuzz/fuzz_common.h"
#include "korvane/update_schedule.h"
#include "platform/web/web_update.h"
#include "platform/win/file_version.h"

using namespace kn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    fuzz::Handled([&] {
        switch (which % 5) {
        case 0: {
            TFileVersionParts parts;
            ReadVersionNoteFromBytes(input.Rest(), parts);
            break;
        }
        case 1: {
            TUpdateControlInfo info;
            ParseUpdateControlFile(input.Rest(), info);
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
