/*
 * Adds saving, colour and list handling to an in-memory ini file. Reads and writes work on the
 * entries in memory; UpdateFile is what puts them on disk, after copying the old file aside.
 * WriteMultiString and ReadMultiString are a pair that share the "[v" and "[c" key forms and the
 * global tick flag.
 */
#include "genpack1/IniFileBase.h"

#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kn {

// The flag is consulted at each call: a list saved with ticks still gives its texts when read with
// the flag off, but no objects are set.
bool MEMINI_include_checklistbox_checkeds = false;
const UnicodeString ident_YES = u"YES";
const UnicodeString ident_NO = u"NO";

namespace {

// The warning header, in the order it stands in a file.
constexpr std::array<const char16_t*, 4> kHeaderLines{
    u"Automatically generated file. CAREFUL!!!",
    u"A program from Tovrin created this settings file.",
    u"; Delete it if you want.",
    u"; Modify it at your own risk!",
};

// Compares whole lines without regard to case.
bool HoldsLine(const TStringList& lines, std::u16string_view line) {
    for (int i = 0; i < lines.Count(); ++i) {
        if (SameText(lines[i], line))
            return true;
    }
    return false;
}

// R.G.B with decimal parts, split at the first two "."; false when a part is
// not a whole number.
bool TryReadRgb(std::u16string_view text, TColor& colour) {
    // With no dot at all, first + 1 wraps to 0 and the second search fails too, so one test covers
    // both cases.
    const size_t first = text.find(u'.');
    const size_t second = text.find(u'.', first + 1);
    if (second == std::u16string_view::npos)
        return false;
    int32_t r = 0, g = 0, b = 0;
    if (!TryStrToInt(text.substr(0, first), r) ||
        !TryStrToInt(text.substr(first + 1, second - first - 1), g) ||
        !TryStrToInt(text.substr(second + 1), b))
        return false;
    // Unsigned arithmetic: large parts wrap instead of overflowing.
    const uint32_t value = uint32_t(r) + 256u * uint32_t(g) + 65536u * (uint32_t(b) % 256u);
    colour = static_cast<TColor>(value);
    return true;
}

// A marker compared with null, never a real object to follow or free.
void* const kTicked = reinterpret_cast<void*>(intptr_t{1});

} // namespace

TMyMemIniFile::TMyMemIniFile(UnicodeString file_name) : TMemIniFile(std::move(file_name)) {
    SetEncoding(teUnicode);
}

void TMyMemIniFile::UpdateFile() {
    TStringList lines;
    GetStrings(lines);
    lines.Insert(0, u"");
    // Going from the last header line to the first leaves them in reading order, since each is put
    // at the top.
    for (size_t i = kHeaderLines.size(); i-- > 0;) {
        if (!HoldsLine(lines, kHeaderLines[i]))
            lines.Insert(0, kHeaderLines[i]);
    }
    // The backup must come before the save, which replaces the file; its result is ignored, so a
    // first save without an old file still goes ahead.
    SaveABackup();
    lines.SaveToFile(FileName(), teUnicode);
}

bool TMyMemIniFile::SaveABackup() {
    if (FileName().empty() || !FileExists(FileName()))
        return false;
    return CopyFile(FileName(), ChangeFileExt(FileName(), u".ini.Backup"), false);
}

TColor TMyMemIniFile::ReadColor(std::u16string_view section, std::u16string_view name,
                                TColor default_colour) const {
    // A missing entry yields the default's own text, which then takes the same path as a stored
    // one.
    UnicodeString text = ReadString(section, name, ColorToString(default_colour));
    if (text.find(u'.') != UnicodeString::npos) {
        TColor colour = 0;
        return TryReadRgb(text, colour) ? colour : default_colour;
    }
    if (!text.empty() && text[0] == u'#')
        text.erase(0, 1);
    return StringToColor(text);
}

void TMyMemIniFile::WriteColor(std::u16string_view section, std::u16string_view name, TColor colour) {
    WriteString(section, name, ColorToString(colour));
}

void TMyMemIniFile::WriteOneStringObj(std::u16string_view section, std::u16string_view text, int n,
                                      const void* object) {
    const bool ticked = MEMINI_include_checklistbox_checkeds && object != nullptr;
    WriteString(section, (ticked ? u"[c" : u"[v") + IntToStr(n) + u"]", text);
}

void TMyMemIniFile::WriteMultiString(std::u16string_view section, const TStringList& list, int max_count) {
    // Erasing first removes higher-numbered keys left by a longer earlier list.
    EraseSection(section);
    const int count = std::min(max_count, list.Count());
    for (int i = 0; i < count; ++i)
        WriteOneStringObj(section, list[i], i, list.Objects(i));
}

void TMyMemIniFile::ReadMultiString(std::u16string_view section, TStringList& list) const {
    ReadSectionValues(section, list);
    if (list.Count() > 0) {
        const UnicodeString& last = list[list.Count() - 1];
        int32_t index = 0;
        if (last.starts_with(u"i=") && TryStrToInt(std::u16string_view(last).substr(2), index))
            list.Delete(list.Count() - 1);
    }
    for (int i = 0; i < list.Count(); ++i) {
        // A copy is needed because the item is overwritten below. The split is at the first "=",
        // so "[v0]=a=b" gives "a=b".
        const UnicodeString line = list[i];
        const size_t eq = line.find(u'=');
        if (eq == UnicodeString::npos)
            continue;
        // Only the key marks a ticked item: an item's own text may hold "[c".
        if (MEMINI_include_checklistbox_checkeds &&
            std::u16string_view(line).substr(0, eq).find(u"[c") != std::u16string_view::npos)
            list.SetObjects(i, kTicked);
        list.SetStrings(i, line.substr(eq + 1));
    }
}

} // namespace kn
