/*
 * Keeps an ini file as a list of sections, each with its lines in order, and searches it from the
 * top with case ignored. In memory the values are plain text; quotes and escapes exist only in the
 * file form, put on by GetStrings and taken off by SetStrings, so the two must change together.
 * The typed readers and writers go through ReadString and WriteString. Edits touch only memory
 * until UpdateFile is called, and comment lines are not kept, so saving drops them.
 */
#include "platform/rtl/inifiles.h"

#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <utility>

namespace kn {

namespace {

// The name part of a line: the text before its first "=", or the whole line.
std::u16string_view NameOf(std::u16string_view line) {
    const size_t eq = line.find(u'=');
    return eq == std::u16string_view::npos ? line : line.substr(0, eq);
}

// Index of the first line naming `ident`, or -1.
int IndexOfName(const std::vector<UnicodeString>& lines, std::u16string_view ident) {
    // The first match wins when a name is repeated. A line without "=" is passed over even when
    // its whole text equals ident, since it holds no value.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(u'=') != UnicodeString::npos && SameText(NameOf(lines[i]), ident))
            return static_cast<int>(i);
    }
    return -1;
}

UnicodeString Joined(std::u16string_view name, std::u16string_view value) {
    UnicodeString line(name);
    line += u'=';
    line += value;
    return line;
}

// A line heads a section only when it is "[" name "]" with no "=" in it: a
// key such as "[v0]" whose value ends in "]" is still a value line.
bool IsSectionHeader(std::u16string_view line) {
    return line.size() >= 2 && line.front() == u'[' && line.back() == u']' &&
           line.find(u'=') == std::u16string_view::npos;
}

// Values that the file form would not give back as they are (blanks at an
// end are trimmed, a line break splits the line) are written in double
// quotes, with "\", CR and LF inside as \\, \r and \n; a value that is itself
// in double quotes is quoted again so that reading keeps its own.
bool NeedsQuotes(std::u16string_view value) {
    // What Trim takes off the ends.
    const auto blank = [](char16_t c) { return c <= u' '; };
    if (value.empty())
        return false;
    // A lone double quote needs no quoting, because Unquoted too asks for at least two characters.
    // A backslash is no reason either: outside quotes it is read back as it stands.
    return blank(value.front()) || blank(value.back()) ||
           (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') ||
           value.find_first_of(u"\r\n") != std::u16string_view::npos;
}

UnicodeString Quoted(std::u16string_view value) {
    UnicodeString quoted;
    quoted.reserve(value.size() + 2);
    quoted += u'"';
    for (const char16_t c : value) {
        if (c == u'\\')
            quoted += u"\\\\";
        else if (c == u'\r')
            quoted += u"\\r";
        else if (c == u'\n')
            quoted += u"\\n";
        else
            quoted += c;
    }
    quoted += u'"';
    return quoted;
}

// The value as written by Quoted, or the value itself when it is not quoted.
UnicodeString Unquoted(std::u16string_view value) {
    if (value.size() < 2 || value.front() != u'"' || value.back() != u'"')
        return UnicodeString(value);
    const std::u16string_view inner = value.substr(1, value.size() - 2);
    UnicodeString text;
    text.reserve(inner.size());
    for (size_t i = 0; i < inner.size(); ++i) {
        const char16_t c = inner[i];
        // At the last character next is a null, so a closing backslash is kept as text, like one
        // before a character that forms no escape.
        const char16_t next = i + 1 < inner.size() ? inner[i + 1] : u'\0';
        if (c == u'\\' && (next == u'\\' || next == u'r' || next == u'n')) {
            text += next == u'r' ? u'\r' : next == u'n' ? u'\n' : u'\\';
            // Skips the second half of the pair: in backslash, backslash, n the second backslash
            // would otherwise join the n as a line feed.
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}

std::atomic<TIniRefusalReporter> g_refusal_reporter{nullptr};

} // namespace

TMemIniFile::TMemIniFile(UnicodeString file_name) : file_name_(std::move(file_name)) {
    // A missing file leaves the object empty. The loaded file's encoding is not carried over to
    // encoding_, so UpdateFile saves in the default UTF-16LE unless SetEncoding was called.
    if (!file_name_.empty() && FileExists(file_name_)) {
        TStringList lines;
        lines.LoadFromFile(file_name_);
        SetStrings(lines);
    }
}

const TMemIniFile::Section* TMemIniFile::FindSection(std::u16string_view name) const {
    for (const Section& s : sections_) {
        if (SameText(s.name, name))
            return &s;
    }
    return nullptr;
}

TMemIniFile::Section* TMemIniFile::FindSection(std::u16string_view name) {
    // as_const picks the const overload; without it this method would call itself without end.
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

// Sections are added only here, which keeps their names unique with case ignored: asking for
// "MAIN" when "Main" exists yields that section under its first spelling. The reference lasts only
// until sections are next added or removed.
TMemIniFile::Section& TMemIniFile::AddSection(std::u16string_view name) {
    if (Section* s = FindSection(name))
        return *s;
    sections_.push_back(Section{UnicodeString(name), {}});
    return sections_.back();
}

UnicodeString TMemIniFile::ReadString(std::u16string_view section, std::u16string_view ident,
                                      std::u16string_view default_value) const {
    if (const Section* s = FindSection(section)) {
        const int i = IndexOfName(s->lines, ident);
        if (i >= 0) {
            const UnicodeString& line = s->lines[i];
            // Only the first "=" splits, so "a=b=c" gives "b=c". A key with nothing after its "="
            // gives an empty text, not the default.
            return line.substr(line.find(u'=') + 1);
        }
    }
    return UnicodeString(default_value);
}

void SetIniRefusalReporter(TIniRefusalReporter reporter) {
    g_refusal_reporter.store(reporter);
}

UnicodeString IniNameRefusal(std::u16string_view section, std::u16string_view ident) {
    const auto blank = [](char16_t c) { return c <= u' '; };
    if (section.find(u'=') != std::u16string_view::npos)
        return u"The ini section name \"" + UnicodeString(section) +
               u"\" holds \"=\" and could not be read back; the value of \"" + UnicodeString(ident) +
               u"\" is not written.";
    if (!ident.empty() && (blank(ident.front()) || blank(ident.back())))
        return u"The ini key \"" + UnicodeString(ident) + u"\" of section \"" + UnicodeString(section) +
               u"\" has a blank at an end and could not be read back; its value is not written.";
    return {};
}

void TMemIniFile::WriteString(std::u16string_view section, std::u16string_view ident,
                              std::u16string_view value) {
    // Checked before AddSection, so a refused write does not leave a new empty section behind.
    if (const UnicodeString refusal = IniNameRefusal(section, ident); !refusal.empty()) {
        // Loaded once into a local, so that a reporter unset by another thread between the test
        // and the call is not called through null.
        if (const TIniRefusalReporter report = g_refusal_reporter.load())
            report(refusal);
        // Comes after the report, so that the reason is told before a debug build stops here.
        assert(false && "an ini name that cannot be read back");
        return;
    }
    Section& s = AddSection(section);
    const int i = IndexOfName(s.lines, ident);
    // An existing line keeps its place and its own spelling of the name: writing 7 to "WIDTH" over
    // "Width=5" gives "Width=7".
    if (i >= 0)
        s.lines[i] = Joined(NameOf(s.lines[i]), value);
    else
        s.lines.push_back(Joined(ident, value));
}

int32_t TMemIniFile::ReadInteger(std::u16string_view section, std::u16string_view ident,
                                 int32_t default_value) const {
    UnicodeString text = ReadString(section, ident, u"");
    // Turns "0x1F" into "$1F", which reads as 31. The size test leaves a bare "0x" alone; it is no
    // number and gives the default.
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
        text = u"$" + text.substr(2);
    return StrToIntDef(text, default_value);
}

void TMemIniFile::WriteInteger(std::u16string_view section, std::u16string_view ident, int32_t value) {
    WriteString(section, ident, IntToStr(value));
}

bool TMemIniFile::ReadBool(std::u16string_view section, std::u16string_view ident, bool default_value) const {
    return ReadInteger(section, ident, default_value ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(std::u16string_view section, std::u16string_view ident, bool value) {
    WriteString(section, ident, value ? u"1" : u"0");
}

double TMemIniFile::ReadFloat(std::u16string_view section, std::u16string_view ident,
                              double default_value) const {
    const UnicodeString text = ReadString(section, ident, u"");
    double value = 0;
    if (!text.empty() && TryStrToFloat(text, value, FormatSettings))
        return value;
    return default_value;
}

void TMemIniFile::WriteFloat(std::u16string_view section, std::u16string_view ident, double value) {
    WriteString(section, ident, FloatToStr(value, FormatSettings));
}

bool TMemIniFile::SectionExists(std::u16string_view section) const {
    return FindSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(std::u16string_view section, std::u16string_view ident) const {
    const Section* s = FindSection(section);
    return s != nullptr && IndexOfName(s->lines, ident) >= 0;
}

void TMemIniFile::ReadSections(TStringList& strings) const {
    strings.Clear();
    for (const Section& s : sections_)
        strings.Add(s.name);
}

void TMemIniFile::ReadSection(std::u16string_view section, TStringList& strings) const {
    strings.Clear();
    if (const Section* s = FindSection(section)) {
        for (const UnicodeString& line : s->lines) {
            if (line.find(u'=') != UnicodeString::npos)
                strings.Add(UnicodeString(NameOf(line)));
        }
    }
}

void TMemIniFile::ReadSectionValues(std::u16string_view section, TStringList& strings) const {
    strings.Clear();
    if (const Section* s = FindSection(section)) {
        for (const UnicodeString& line : s->lines)
            strings.Add(line);
    }
}

// Removes the first line of that name. The section stays even when no lines are left in it, so
// SectionExists still returns true.
void TMemIniFile::DeleteKey(std::u16string_view section, std::u16string_view ident) {
    if (Section* s = FindSection(section)) {
        const int i = IndexOfName(s->lines, ident);
        if (i >= 0)
            s->lines.erase(s->lines.begin() + i);
    }
}

void TMemIniFile::EraseSection(std::u16string_view section) {
    std::erase_if(sections_, [&](const Section& s) { return SameText(s.name, section); });
}

void TMemIniFile::Clear() {
    sections_.clear();
}

void TMemIniFile::GetStrings(TStringList& lines) const {
    lines.Clear();
    for (const Section& s : sections_) {
        lines.Add(u"[" + s.name + u"]");
        for (const UnicodeString& line : s.lines) {
            const size_t eq = line.find(u'=');
            const std::u16string_view value =
                eq == UnicodeString::npos ? std::u16string_view() : std::u16string_view(line).substr(eq + 1);
            // A line without "=" has an empty value here, which needs no quotes, so it is added
            // unchanged and the quoted branch never works with an eq of npos.
            lines.Add(NeedsQuotes(value) ? line.substr(0, eq + 1) + Quoted(value) : line);
        }
        lines.Add(u"");
    }
}

void TMemIniFile::SetStrings(const TStringList& lines) {
    sections_.clear();
    Section* current = nullptr;
    for (int i = 0; i < lines.Count(); ++i) {
        const UnicodeString line = Trim(lines[i]);
        if (line.empty() || line[0] == u';')
            continue;
        if (IsSectionHeader(line)) {
            // current is set again at each header because AddSection may grow sections_ and move
            // its elements. A repeated header goes on filling the section already there, and "[ A
            // ]" is stored as "A".
            current = &AddSection(Trim(std::u16string_view(line).substr(1, line.size() - 2)));
            continue;
        }
        // Lines before the first section (a file's comment header) belong to
        // no section and are dropped.
        if (current == nullptr)
            continue;
        // The value is trimmed before it is unquoted, so blanks around the quotes go while blanks
        // inside them survive.
        const size_t eq = line.find(u'=');
        if (eq == UnicodeString::npos)
            current->lines.push_back(line);
        else
            current->lines.push_back(Joined(Trim(std::u16string_view(line).substr(0, eq)),
                                            Unquoted(Trim(std::u16string_view(line).substr(eq + 1)))));
    }
}

// Built from memory alone, without reading the file again, so changes another program made to it
// since loading are not carried over.
void TMemIniFile::UpdateFile() {
    TStringList lines;
    GetStrings(lines);
    lines.SaveToFile(file_name_, encoding_);
}

} // namespace kn
