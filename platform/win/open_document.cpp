/*
 * Turns an address or a file to edit into a program and an argument vector for StartProgramIn.
 * OpenDocument sorts the address into web, mail, file or refused, and gives xdg-open exactly one
 * argument; EditFile builds on the words of EditorCommand. Both find their program through
 * FindProgramInPath, whose empty result means there is nothing to start. SplitWindowsCommandLine
 * stands apart and only parses text.
 */
#include "platform/win/open_document.h"

#include "platform/rtl/sysutils.h"
#include "platform/win/programs.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {
namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

bool IsWebAddress(const UnicodeString& address) {
    const UnicodeString lower = LowerCase(std::u16string_view(address).substr(0, 8));
    return lower.starts_with(u"http://") || lower.starts_with(u"https://");
}

// A "mailto:" address (in any case) with an addressee and no control
// characters, which would let a received text add lines to the message.
bool IsMailAddress(const UnicodeString& address) {
    if (address.size() <= 7 || LowerCase(std::u16string_view(address).substr(0, 7)) != u"mailto:")
        return false;
    for (char16_t c : address)
        if (c < u' ' || c == 0x7F)
            return false;
    return true;
}

bool IsExistingFile(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts, while a folder or a device
    // does not.
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// An absolute path, so that no file name can be read as an option.
UnicodeString AbsolutePath(const UnicodeString& file) {
    if (!file.empty() && file[0] == u'/')
        return file;
    char folder[PATH_MAX];
    if (getcwd(folder, sizeof folder) == nullptr)
        return {};
    return Utf8ToUtf16(folder) + u"/" + file;
}

std::vector<UnicodeString> SplitAtBlanks(const std::string& text) {
    std::vector<UnicodeString> words;
    const UnicodeString all = Utf8ToUtf16(text);
    size_t i = 0;
    while (i < all.size()) {
        while (i < all.size() && IsBlank(all[i]))
            ++i;
        const size_t start = i;
        while (i < all.size() && !IsBlank(all[i]))
            ++i;
        if (i > start)
            words.push_back(all.substr(start, i - start));
    }
    return words;
}

} // namespace

std::vector<UnicodeString> SplitWindowsCommandLine(const UnicodeString& parameters) {
    std::vector<UnicodeString> arguments;
    const size_t n = parameters.size();
    size_t i = 0;
    for (;;) {
        while (i < n && IsBlank(parameters[i]))
            ++i;
        if (i >= n)
            break;
        UnicodeString argument;
        bool quoted = false;
        // Inside quotes a blank belongs to the argument; an unclosed quote therefore runs to the
        // end of the text.
        while (i < n && (quoted || !IsBlank(parameters[i]))) {
            size_t backslashes = 0;
            while (i < n && parameters[i] == u'\\') {
                ++backslashes;
                ++i;
            }
            if (i < n && parameters[i] == u'"') {
                // Backslashes are halved only before a quote: three and a quote give one backslash
                // and, as three is odd, a literal quote.
                argument.append(backslashes / 2, u'\\');
                if (backslashes % 2 == 1) {
                    argument += u'"';
                } else if (quoted && i + 1 < n && parameters[i + 1] == u'"') {
                    // With the step below, this consumes both quotes and leaves quoting open, so
                    // "a""b" gives a"b as one argument.
                    argument += u'"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                argument.append(backslashes, u'\\');
                if (i < n && (quoted || !IsBlank(parameters[i])))
                    argument += parameters[i++];
            }
        }
        // Added even when empty, which is how "" alone becomes an argument.
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

UnicodeString FindProgramInPath(const UnicodeString& name) {
    if (name.empty() || name.find(u'/') != UnicodeString::npos)
        return name;
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    const std::string file = Utf16ToUtf8(name);
    size_t start = 0;
    // With "<=" a trailing colon gives one last empty entry, which is skipped below; after the
    // last entry start is size + 1 and the loop ends.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        // An empty entry means the working folder: never looked in.
        if (end > start) {
            const std::string candidate = folders.substr(start, end - start) + "/" + file;
            // Folders usually carry the execute bit too, so the regular file test must go with
            // access.
            if (IsExistingFile(candidate) && access(candidate.c_str(), X_OK) == 0)
                return Utf8ToUtf16(candidate);
        }
        start = end + 1;
    }
    return {};
}

int OpenDocument(const UnicodeString& address) {
    UnicodeString argument;
    // The file test comes before the colon test, so an existing file named "a:b.txt" is opened and
    // not refused as an unknown scheme.
    if (IsWebAddress(address) || IsMailAddress(address))
        argument = address;
    else if (IsExistingFile(Utf16ToUtf8(address)))
        argument = AbsolutePath(address);
    else if (address.find(u':') != UnicodeString::npos)
        return kStartAccessDenied; // another scheme: "file:", "javascript:", ...
    else
        return kStartFileNotFound;
    const UnicodeString opener = FindProgramInPath(u"xdg-open");
    // The argument is empty when AbsolutePath could not get the working folder; that shares its
    // code with a missing opener.
    if (opener.empty() || argument.empty())
        return kStartNoAssociation;
    return StartProgramIn(opener, {argument}, u"");
}

std::vector<UnicodeString> EditorCommand() {
    std::vector<UnicodeString> words;
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            // A value of blanks alone gives no words, and the next variable is tried. Quotes have
            // no meaning here: "vi -n" gives two words.
            words = SplitAtBlanks(value);
            if (!words.empty())
                break;
        }
    }
    if (words.empty())
        words.push_back(u"xdg-open");
    // The list is never empty, but its first word becomes "" when the program is not found;
    // callers must check it.
    words[0] = FindProgramInPath(words[0]);
    return words;
}

int EditFile(const UnicodeString& file, const UnicodeString& folder) {
    std::vector<UnicodeString> command = EditorCommand();
    const bool exists = IsExistingFile(Utf16ToUtf8(file));
    const bool needs_file = command.size() == 1 && command[0].ends_with(u"/xdg-open");
    if (command[0].empty())
        return kStartFileNotFound;
    if (!exists && needs_file)
        return kStartFileNotFound;
    if (exists)
        command.push_back(AbsolutePath(file));
    // Copied before the erase shifts the words down. StartProgramIn puts the program first in argv
    // itself, so it must not stay among the arguments.
    const UnicodeString program = command[0];
    command.erase(command.begin());
    return StartProgramIn(program, command, exists ? UnicodeString() : folder);
}

} // namespace kn
