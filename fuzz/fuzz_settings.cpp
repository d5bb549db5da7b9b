// The controller's settings file: a whole "korvane.ini" read into the shared
// record (every section, its folders, fonts, colours and number pairs),
// written back and read again; and the value parsers on their own.
//
// Reading a settings file creates the folders it names and may copy the
// program's settings files into a folder it names. So that fuzzing never
// writes outside its own temporary folder, an input with a "/" other than
// right after "$userdir", or with "..", is passed over: every folder it can
// name then lies under the harness's private user folder.
//
// Input: byte 0 chooses: bit 0, the value parsers over the rest as UTF-16
// text; otherwise the rest is the settings file.
#include "engine_api/KN_shell_Only_Unit.h"
#include "engine_api/inifileU.h"
#include "fuzz/fuzz_common.h"
#include "sharedbuf/sharedbuf.h"

#include <string_view>

using namespace kn;

namespace {

// True when every "/" of the bytes follows "$userdir" (as 8-bit text or
// UTF-16 LE) and no ".." appears in either form.
bool NamesOnlyUserFolders(std::string_view bytes) {
    using namespace std::string_view_literals;
    constexpr std::string_view narrow = "$userdir"sv;
    constexpr std::string_view wide = "$\0u\0s\0e\0r\0d\0i\0r\0"sv;
    if (bytes.find(".."sv) != std::string_view::npos || bytes.find(".\0.\0"sv) != std::string_view::npos)
        return false;
    for (std::size_t at = bytes.find('/'); at != std::string_view::npos; at = bytes.find('/', at + 1)) {
        const std::string_view before = bytes.substr(0, at);
        if (!before.ends_with(narrow) && !before.ends_with(wide))
            return false;
    }
    return true;
}

void ReadSettingsFile(std::string_view bytes) {
    if (!NamesOnlyUserFolders(bytes))
        return;
    SetupSharedbufSharing();
    SetAllDefaults();
    UnicodeString name = fuzz::WriteFile(u"korvane.ini", bytes);
    if (!ReadOrWriteSettingsIni(name, true))
        return;
    UnicodeString written = fuzz::WriteFile(u"written.ini", {});
    if (ReadOrWriteSettingsIni(written, false))
        ReadOrWriteSettingsIni(written, true);
}

void ParseValues(std::string_view bytes) {
    UnicodeString text;
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2)
        text += static_cast<char16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      static_cast<std::uint8_t>(bytes[at + 1]) << 8);
    std::int32_t number = 0, first = 0, second = 0;
    ParseNameAndNumber(text, number);
    ParseTwoNumbers(text, u',', first, second);
    FontStyleText(FontStyleFromText(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    static const bool started = [] {
        CreateToolWindowLists();
        CreateBaseHeadingLists();
        return true;
    }();
    (void)started;
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    fuzz::Handled([&] {
        if (which & 1)
            ParseValues(input.Rest());
        else
            ReadSettingsFile(input.Rest());
    });
    return 0;
}
