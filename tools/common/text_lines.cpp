/*
 * Resolves a name to either a plain file or a member of a zip archive and reads it whole. The line
 * loader builds on the byte loader, which shares its splitting of the name with the existence
 * check. Standard exceptions from opening or reading an archive become false here instead of
 * reaching the caller.
 */
#include "tools/common/text_lines.h"

#include "genpack1/zip_utils.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/text_decoding.h"
#include "platform/zip/zip_archive.h"

#include <exception>

namespace kn {
namespace {

// The member's archive and stored name; false for a plain file name.
bool MemberOf(const UnicodeString& name, UnicodeString& archive, UnicodeString& member) {
    if (!IsWithinAZipFile(name, UnicodeString()))
        return false;
    archive = ZipFileFullFileName(name, UnicodeString());
    member = ZipFileWantedFileNameWithin(name, UnicodeString());
    // A name that yields only one half, such as an archive with an empty member name, is treated
    // as a plain file name.
    return !archive.empty() && !member.empty();
}

} // namespace

bool TextFileOrMemberExists(const UnicodeString& name) {
    UnicodeString archive;
    UnicodeString member;
    if (!MemberOf(name, archive, member))
        return FileExists(name);
    try {
        TZipArchive zip;
        zip.Open(archive);
        // Entry 0 is a real member, so only a negative index means missing.
        return zip.FindEntry(member) >= 0;
    } catch (const std::exception&) {
        return false;
    }
}

bool LoadTextBytes(const UnicodeString& name, std::string& bytes) {
    bytes.clear();
    UnicodeString archive;
    UnicodeString member;
    try {
        if (!MemberOf(name, archive, member)) {
            if (!FileExists(name))
                return false;
            bytes = ReadFileBytes(name);
            return true;
        }
        TZipArchive zip;
        zip.Open(archive);
        bytes = zip.ReadEntry(member);
        return true;
    } catch (const std::exception&) {
        bytes.clear();
        return false;
    }
}

bool LoadTextLines(const UnicodeString& name, TStringList& lines) {
    lines.Clear();
    std::string bytes;
    if (!LoadTextBytes(name, bytes))
        return false;
    lines.SetText(DecodeTextFile(bytes).text);
    return true;
}

} // namespace kn
