/*
 * Turns a list of file types into two text files in the user's data folder and starts the
 * desktop's tools on them. WriteDesktopAssociations builds each text and puts the files in place
 * one after the other, or removes both for an empty list. RefreshDesktopDatabases belongs after
 * it, since the tools read the folders as they find them. DesktopMimeType ties the two files
 * together: both take their type names from it, so the entry names the same types the package
 * declares.
 */
#include "platform/win/desktop_associations.h"

#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/open_document.h"
#include "platform/win/programs.h"
#include "platform/win/user_folders.h"

namespace kn {

namespace {

// Works on UTF-8 bytes, which is sound because the four characters are ASCII and never occur
// inside a longer sequence. The apostrophe is left alone, so attribute values must stand in double
// quotes.
std::string XmlEscaped(const UnicodeString& text) {
    std::string out;
    for (const char c : Utf16ToUtf8(text)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A file that is already gone counts as removed, so clearing the associations twice succeeds both
// times.
bool RemoveIfPresent(const UnicodeString& file) {
    return !FileExists(file) || DeleteFile(file);
}

bool WriteFileIn(const UnicodeString& file, const std::string& bytes) {
    return ForceDirectories(ExtractFileDir(file)) && SafeReplaceFile(file, bytes);
}

} // namespace

UnicodeString DesktopMimeType(const UnicodeString& extension) {
    // One leading full stop is dropped: ".pmn" and "pmn" both give application/x-korvane-pmn.
    const UnicodeString bare = !extension.empty() && extension[0] == u'.' ? extension.substr(1) : extension;
    return u"application/x-korvane-" + bare;
}

UnicodeString DesktopMimePackageFileName() {
    const UnicodeString data = UserDataFolder();
    return data.empty() ? UnicodeString() : data + u"/mime/packages/korvane.xml";
}

UnicodeString DesktopEntryFileName() {
    const UnicodeString data = UserDataFolder();
    return data.empty() ? UnicodeString() : data + u"/applications/korvane.desktop";
}

std::string DesktopMimePackageText(const std::vector<TDesktopFileType>& types) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const TDesktopFileType& type : types) {
        text += "  <mime-type type=\"" + XmlEscaped(DesktopMimeType(type.extension)) + "\">\n";
        text += "    <comment>" + XmlEscaped(type.comment) + "</comment>\n";
        // The extension goes in whole, so its full stop matters here: ".pmn" gives "*.pmn", but
        // "pmn" would give "*pmn".
        text += "    <glob pattern=\"" + XmlEscaped(u"*" + type.extension) + "\"/>\n";
        text += "  </mime-type>\n";
    }
    text += "</mime-info>\n";
    return text;
}

UnicodeString DesktopExecQuoted(const UnicodeString& program) {
    // Inside the quotes of an Exec argument, these four take a backslash.
    UnicodeString quoted = u"\"";
    for (const char16_t c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    // Then the key is a string value, whose own escapes come on top, and a
    // field code starts with "%".
    UnicodeString value;
    // The order of the passes matters, as this one must double the backslashes the first one
    // added. A "$" in the path becomes "\$" there and "\\$" here; a single backslash ends up as
    // four.
    for (const char16_t c : quoted) {
        switch (c) {
        case u'\\':
            value += u"\\\\";
            break;
        case u'\n':
            value += u"\\n";
            break;
        case u'\t':
            value += u"\\t";
            break;
        case u'\r':
            value += u"\\r";
            break;
        case u'%':
            value += u"%%";
            break;
        default:
            value += c;
        }
    }
    return value;
}

std::string DesktopEntryText(const UnicodeString& program, const std::vector<TDesktopFileType>& types) {
    UnicodeString mime_types;
    for (const TDesktopFileType& type : types)
        mime_types += DesktopMimeType(type.extension) + u";";
    // The "%f" is joined on after the quoting, so its percent sign stays single and remains a
    // field code.
    const UnicodeString text = u"[Desktop Entry]\n"
                               u"Type=Application\n"
                               u"Name=Korvane\n"
                               u"NoDisplay=true\n"
                               u"Exec=" +
                               DesktopExecQuoted(program) + u" %f\n" + u"MimeType=" + mime_types + u"\n";
    return Utf16ToUtf8(text);
}

bool WriteDesktopAssociations(const UnicodeString& program, const std::vector<TDesktopFileType>& types) {
    const UnicodeString package = DesktopMimePackageFileName();
    const UnicodeString entry = DesktopEntryFileName();
    // Both names are checked before anything is touched, so a missing data folder changes nothing.
    if (package.empty() || entry.empty())
        return false;
    if (types.empty())
        return RemoveIfPresent(package) && RemoveIfPresent(entry);
    // The package goes first; if it cannot be written, the entry is left as it was.
    return WriteFileIn(package, DesktopMimePackageText(types)) &&
           WriteFileIn(entry, DesktopEntryText(program, types));
}

std::vector<UnicodeString> RefreshDesktopDatabases() {
    std::vector<UnicodeString> failures;
    const UnicodeString data = UserDataFolder();
    if (data.empty())
        return failures;
    const struct {
        const char16_t* program;
        UnicodeString folder;
    } refreshes[] = {{u"update-mime-database", data + u"/mime"},
                     {u"update-desktop-database", data + u"/applications"}};
    for (const auto& refresh : refreshes) {
        const UnicodeString path = FindProgramInPath(refresh.program);
        // A tool that is not installed is no failure and adds no line.
        if (path.empty())
            continue;
        const int started = StartProgram(path, {refresh.folder});
        // A failed start is noted and the loop goes on, so one tool does not hold back the other.
        if (started != kStartOk)
            failures.push_back(Format(u"%s could not be started (%d)", {path, started}));
    }
    return failures;
}

} // namespace kn
