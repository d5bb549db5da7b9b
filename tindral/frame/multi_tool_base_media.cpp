// The tool windows' media: the shared temporary URL played in the "Sound and
// Video" window.
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/frame/KNPasLibFormU.h"
#include "tindral/frame/multi_tool_base.h"

#include <QCoreApplication>
#include <memory>

namespace kn {
namespace {

std::unique_ptr<TFormKNPasLibVCL>& PlayerWindow() {
    static std::unique_ptr<TFormKNPasLibVCL> window;
    return window;
}

// The file as named when it exists, else the same name in one of the
// folders; empty when none has it. Only the name's last part goes into a
// folder, as a full path appended to a folder names nothing.
UnicodeString FoundMediaFile(const UnicodeString& name) {
    if (FileExists(name))
        return name;
    TMediaParseRec markers{};
    GetMediaMarkers(markers);
    const char16_t* download = GetDownloadMediaFolder();
    for (const UnicodeString& folder :
         {UnicodeString(download != nullptr ? download : u""), FixedWideText(markers.media_folder)}) {
        if (folder.empty())
            continue;
        const UnicodeString candidate = IncludeTrailingPathDelimiter(folder) + ExtractFileName(name);
        if (FileExists(candidate))
            return candidate;
    }
    return {};
}

} // namespace

TStringIntAndBoolean PlayTempMediaFile() {
    TStringIntAndBoolean result;
    const char16_t* url = GetTempURL();
    result.w = url != nullptr ? UnicodeString(url) : UnicodeString();
    if (result.w.empty())
        return result;
    const UnicodeString file = FoundMediaFile(result.w);
    if (file.empty())
        return result;
    if (PlayerWindow() == nullptr) {
        PlayerWindow() = std::make_unique<TFormKNPasLibVCL>(nullptr);
        // A window must go before the application does, not with the
        // program's statics.
        qAddPostRoutine(FreeMediaPlayerWindow);
    }
    T2Int64 times{};
    GetTemp2Int64(times);
    constexpr std::int32_t kMillisecondsFormat = 2;
    return PlayerWindow()->PlayASoundOrVideoFile(file, true, kMillisecondsFormat, 0, 0, times.n1, times.n2);
}

TFormKNPasLibVCL* MediaPlayerWindow() {
    return PlayerWindow().get();
}

void FreeMediaPlayerWindow() {
    PlayerWindow().reset();
}

} // namespace kn
