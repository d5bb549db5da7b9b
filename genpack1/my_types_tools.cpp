/*
 * Maps tool numbers to display names and program files, and back from a running program's file
 * name to its number. The table is indexed directly by tool number, with bounds checked first. The
 * download addresses are all built on one process-wide base address, so replacing it changes each
 * address composed afterwards.
 */
#include "genpack1/my_types_tools.h"

#include "platform/rtl/sysutils.h"
#include "platform/win/programs.h"

namespace kn {

namespace {

struct ToolRow {
    const char16_t* name;
    const char16_t* file_name;
};

// Display names and program files by tool number. Number 6 names no tool;
// 11's name is a pattern that takes the version number.
constexpr ToolRow kTools[] = {
    {u"Voxtal", u"voxtal.exe"},
    {u"Tindral", u"tindral.exe"},
    {u"Prominor", u"prominor.exe"},
    {u"ZoveRurid", u"gramscan.exe"},
    {u"KNConcGram", u"concgrid.exe"},
    {u"Aligner", u"alignview.exe"},
    {u"", u""},
    {u"Minimal Pairs", u"pairscan.exe"},
    {u"File Utilities", u"filekit.exe"},
    {u"Character Profiler", u"charscope.exe"},
    {u"Language Chooser", u"langdef.exe"},
    {u"KN%d General API DLL", u"engine_api.dll"},
    {u"File Viewer", u"byteview.exe"},
    {u"Corpus Checker", u"corpuslint.exe"},
    {u"Korvane version check", u"verwatch.exe"},
    {u"Text Converter", u"textmorph.exe"},
    {u"Korvane", u"korvane.exe"},
    {u"", u""},
};
// A row added or dropped without changing kHighestToolNumber stops the build, since a shifted row
// would give tools each other's names.
static_assert(std::size(kTools) == kHighestToolNumber + 1);

constexpr char16_t kDefaultUpdateServer[] = u"https://korvane.org/";

UnicodeString& UpdateServer() {
    // Built on first use and shared through the reference: the setter assigns to it, the getter
    // hands out a copy.
    static UnicodeString address = kDefaultUpdateServer;
    return address;
}

bool IsTool(int tool) {
    return tool >= 0 && tool <= kHighestToolNumber;
}

// The program file name without a final ".exe": the name a running program
// has on this platform.
UnicodeString WithoutExe(const UnicodeString& file_name) {
    // The length must exceed 4, so a bare ".exe" stays whole instead of becoming an empty name.
    if (file_name.size() > 4 &&
        SameText(std::u16string_view(file_name).substr(file_name.size() - 4), u".exe"))
        return file_name.substr(0, file_name.size() - 4);
    return file_name;
}

} // namespace

UnicodeString Tool_Name(int tool) {
    if (!IsTool(tool))
        return {};
    // Only this row is a pattern; with version 8 it gives "KN8 General API DLL".
    if (tool == tt_API_tool)
        return Format(kTools[tool].name, {KNVersionNumber});
    return kTools[tool].name;
}

UnicodeString GetShortToolFilename(int tool) {
    if (!IsTool(tool))
        return {};
    return kTools[tool].file_name;
}

UnicodeString GetFullToolFilename(int tool) {
    return ProgramFolder() + GetShortToolFilename(tool);
}

tool_type ToolFromProgramFileName(const UnicodeString& file_name) {
    for (int tool = 0; tool <= kHighestToolNumber; ++tool) {
        const UnicodeString name = WithoutExe(GetShortToolFilename(tool));
        // Rows 6 and 17 have empty names and are skipped, so an empty file name ends at 17 as
        // well. Row 11 keeps its ".dll", as only ".exe" is cut.
        if (!name.empty() && SameText(name, file_name))
            return static_cast<tool_type>(tool);
    }
    return tt_no_tool_at_all;
}

UnicodeString UpdateServerBaseAddress() {
    return UpdateServer();
}

bool SetUpdateServerBaseAddress(const UnicodeString& address) {
    constexpr std::u16string_view scheme = u"https://";
    if (address.size() <= scheme.size() ||
        !SameText(std::u16string_view(address).substr(0, scheme.size()), scheme))
        return false;
    // The addresses below append their parts directly, so the final "/" must be present.
    UpdateServer() = address.back() == u'/' ? address : address + u'/';
    return true;
}

bool UpdateServerIsDefault() {
    return UpdateServer() == kDefaultUpdateServer;
}

UnicodeString KNCurrentDownloadFolder() {
    return UpdateServerBaseAddress() + Format(u"downloads/version%d/", {KNVersionNumber});
}

UnicodeString KorvaneHelpURL() {
    return KNCurrentDownloadFolder() + u"HTML/";
}

UnicodeString KNVerifiqueINF() {
    return KNCurrentDownloadFolder() + Format(u"KNUpdate%d.inf", {KNVersionNumber});
}

} // namespace kn
