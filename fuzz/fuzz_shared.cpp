// The shared settings record as another process may have written it, the
// 16-byte message datagrams the processes of an instance post each other,
// and the kernel's memory status the progress window shows.
//
// Input: byte 0 % 3 chooses the reader: 0 the record, 1 datagrams, 2 the
// memory status. For the record, bytes 1 to 3 give the offset (modulo the
// record's size) at which the rest is written into an otherwise zeroed
// record before every accessor reads its field. For datagrams, the rest is
// cut into datagrams of byte 1 % 24 bytes (0: 16) sent to this process's own
// socket, then pumped. For the memory status, the rest is the text of
// /proc/meminfo.
#include "fuzz/fuzz_common.h"
#include "genpack1/Kdef.h"
#include "genpack1/My_streammemlists.h"
#include "platform/win/memory_status.h"
#include "platform/win/messages.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_layout.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kn;

namespace {

// Reads every text the record holds to its end, as a tool would.
void Touch(const char16_t* text) {
    if (text == nullptr)
        return;
    volatile std::size_t length = std::u16string_view(text).size();
    (void)length;
}

void ReadRecord() {
    for (const char16_t* (*text)() : {GetCustomLanguageTagsLoaded,
                                      GetEndOfDocHeader,
                                      GetDevoDoreClusterTag,
                                      GetDefaultTextSpecs,
                                      GetTempPathFolder,
                                      GetDownloadMediaFolder,
                                      GetTempURL,
                                      GetMyTempFilename,
                                      GetNamesOfFavouriteLanguages,
                                      GetInstructionsFolder,
                                      GetTagsToExcludeFilename,
                                      GetTagsToIncludeFilename,
                                      GetTagsToTranslateFilename,
                                      GetUserReadWriteFolder,
                                      GetHelpfilename,
                                      GetDefaultTextFolder,
                                      GetTheLogFilename,
                                      GetTempZipFolder,
                                      GetZudedevanceSWFilename,
                                      GetUserDLLFileName})
        Touch(text());
    for (std::int32_t tool = 0; tool < 18; ++tool) {
        for (std::int32_t kind = 0; kind < 4; ++kind)
            Touch(GetLemmaMatchStopFilename(tool, kind));
        Touch(GetLastMainToolFileName(tool));
        Touch(GetLastOpenedFolder(tool));
        Touch(GetDefaultFolder(tool));
        GetLemmaListSettings(tool);
        GetStopListSettings(tool);
        TMatchListSettingsRec match{};
        GetMatchListSettings(tool, match);
        TFilenameWideStringAndInteger chosen;
        GetChosenTextFiles(tool, chosen);
    }
    for (std::int32_t type = 0; type < 64; ++type)
        Touch(GetLastUsedFile(type));
    TTextsett_rec32 text_settings{};
    GetTextSettings(text_settings);
    TKN_zuruvizo_settings_type32 zuruvizo{};
    GetZuruvizoSettings(true, zuruvizo);
    TConcSettingsRec32 conc{};
    GetConcSaveRec(conc);
    TVersionAndDateRec version{};
    GetVersionInfo(version);
    TDevodore_settings_rec devodore{};
    GetDevodoreSettings(devodore);
    TGeneralPlotSettings plot{};
    GetPlotSettings(plot);
}

// This process's socket, named as the message layer names it.
int SendDatagram(const std::string& path, std::string_view bytes) {
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), std::min(path.size() + 1, sizeof address.sun_path - 1));
    const auto sent = sendto(fd, bytes.data(), bytes.size(), MSG_DONTWAIT,
                             reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(fd);
    return static_cast<int>(sent);
}

void ReadDatagrams(std::string_view rest, std::uint8_t option) {
    static std::uint32_t received = 0;
    static const HWND own = AllocateHWnd([](TMessage& m) { received += m.Msg; });
    if (own == 0)
        return;
    const std::string path = RuntimeFolder() + "/" + std::to_string(getpid());
    std::size_t size = option % 24;
    if (size == 0)
        size = 16;
    for (std::size_t at = 0; at < rest.size() && at < 64 * size; at += size)
        SendDatagram(path, rest.substr(at, size));
    PumpMessages();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    // The record as this process reads it, and a second view of the same
    // block through which the input plays the other process writing it.
    static TFixedMap* writer = [] {
        SetupSharedbufSharing();
        return new TFixedMap(kSharedbufMapName, sharedbuf::kRecordSize);
    }();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    fuzz::Handled([&] {
        if (which % 3 == 2) {
            // The figures read must make a percentage within the bar.
            if (const std::optional<TGlobalMemory> memory = ParseMemInfo(input.Rest())) {
                const std::int32_t percent = AvailableMemoryPercent(*memory);
                if (percent < 0 || percent > 100)
                    std::abort();
            }
        } else if (which % 3 == 0) {
            std::uint8_t* record = writer->Base();
            if (record == nullptr || writer->RealSize() < sharedbuf::kRecordSize)
                return;
            std::uint32_t offset = input.Choice();
            offset = offset << 8 | input.Choice();
            offset = offset << 8 | input.Choice();
            offset %= static_cast<std::uint32_t>(sharedbuf::kRecordSize);
            std::memset(record, 0, static_cast<std::size_t>(sharedbuf::kRecordSize));
            const std::size_t n = std::min<std::size_t>(input.RestSize(), sharedbuf::kRecordSize - offset);
            std::memcpy(record + offset, input.RestData(), n);
            ReadRecord();
        } else {
            const std::uint8_t option = input.Choice();
            ReadDatagrams(input.Rest(), option);
        }
    });
    return 0;
}
