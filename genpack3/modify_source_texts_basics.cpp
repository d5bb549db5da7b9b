#include "genpack3/modify_source_texts_basics.h"

#include "genpack1/file_utils.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/registry_utils.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/codepages.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace kn {

UnicodeString modify_source_texts_logfullfilename;

namespace {

constexpr char16_t kTab = u'\t';

// A text file decoded so that each unit can be traced to its bytes. The
// encoding is decided as the text reader decides it (FileBufferType); 8-bit
// text is read in the system code page.
struct TDecodedFile {
    std::string bytes;
    TKNFileFormat format = fc_Unknown;
    bool big_endian = false;
    UnicodeString text;
    // The first byte of each unit of text in bytes.
    std::vector<std::uint32_t> offsets;

    bool Utf16() const { return format == fc_UTF16 || format == fc_UTF16_BigEndian; }
};

std::string ReadBytes(const UnicodeString& file_name) {
    TFileStream f(file_name, fmOpenRead | fmShareDenyNone);
    std::string bytes(static_cast<std::size_t>(f.Size()), '\0');
    if (!bytes.empty())
        f.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return bytes;
}

// nullopt for a file that holds no text (an archive or a word-processor file).
std::optional<TDecodedFile> Decoded(const UnicodeString& file_name) {
    TDecodedFile f;
    f.bytes = ReadBytes(file_name);
    const auto* start = reinterpret_cast<const std::uint8_t*>(f.bytes.data());
    const std::uint8_t* p = start;
    const TKNFileFormatAndSignatureLen found = FileBufferType(p, static_cast<std::int64_t>(f.bytes.size()));
    f.format = found.fmt;
    const auto mark = static_cast<std::size_t>(p - start);
    switch (f.format) {
    case fc_early_Word:
    case fc_Storage:
    case fc_Zip:
        return std::nullopt;
    case fc_UTF16:
    case fc_UTF16_BigEndian:
        // Units are byte pairs after the mark.
        f.big_endian = f.format == fc_UTF16_BigEndian;
        for (std::size_t i = mark; i + 1 < f.bytes.size(); i += 2) {
            const auto first = static_cast<std::uint8_t>(f.bytes[i]);
            const auto second = static_cast<std::uint8_t>(f.bytes[i + 1]);
            f.text.push_back(static_cast<char16_t>(f.big_endian ? first << 8 | second : second << 8 | first));
            f.offsets.push_back(static_cast<std::uint32_t>(i));
        }
        return f;
    case fc_UTF8:
    case fc_ASCII:
    case fc_ANSI:
    case fc_Unknown:
        break;
    }
    f.text = CodePageToUnicode(f.format == fc_UTF8 ? CP_UTF8 : CP_ACP, std::string_view(f.bytes).substr(mark),
                               f.offsets);
    for (std::uint32_t& offset : f.offsets)
        offset += static_cast<std::uint32_t>(mark);
    return f;
}

// A character in the file's own encoding.
std::string Encoded(const TDecodedFile& f, char16_t c) {
    if (f.Utf16())
        return f.big_endian ? std::string{static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)}
                            : std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    return UnicodeToCodePage(f.format == fc_UTF8 ? CP_UTF8 : CP_ACP, std::u16string_view(&c, 1));
}

// The units from the 1-based position on, at most n of them.
std::pair<std::size_t, std::size_t> UnitRange(std::size_t size, std::int32_t position, std::int32_t n) {
    const std::size_t first = std::min(static_cast<std::size_t>(std::max(position, 1) - 1), size);
    return {first, first + std::min(static_cast<std::size_t>(std::max(n, 0)), size - first)};
}

// The indexes of the blanks in the range that lie outside a tag.
std::vector<std::size_t> BlanksOutsideTags(const UnicodeString& text,
                                           std::pair<std::size_t, std::size_t> range) {
    std::vector<std::size_t> blanks;
    bool inside_tag = false;
    for (std::size_t i = range.first; i < range.second; ++i) {
        const char16_t c = text[i];
        if (c == u'<')
            inside_tag = true;
        else if (c == u'>')
            inside_tag = false;
        else if (c == u' ' && !inside_tag)
            blanks.push_back(i);
    }
    return blanks;
}

// Replaces the blanks in the file's own bytes and answers the text as it was.
// nullopt when the file cannot be read or rewritten; a failed rewrite leaves
// the file as it was.
std::optional<UnicodeString> ReplacedBlanks(const UnicodeString& file_name, char16_t character,
                                            std::int32_t position, std::int32_t n) {
    std::optional<TDecodedFile> f = Decoded(file_name);
    if (!f)
        return std::nullopt;
    const auto range = UnitRange(f->text.size(), position, n);
    UnicodeString was = f->text.substr(range.first, range.second - range.first);
    const std::vector<std::size_t> blanks = BlanksOutsideTags(f->text, range);
    if (blanks.empty())
        return was;
    const std::string replacement = Encoded(*f, character);
    // A blank is one byte in 8-bit text and UTF-8, one byte pair in UTF-16.
    const std::size_t blank_length = f->Utf16() ? 2 : 1;
    std::string out;
    out.reserve(f->bytes.size() + blanks.size() * replacement.size());
    std::size_t copied = 0;
    for (std::size_t index : blanks) {
        const std::size_t offset = f->offsets[index];
        // A blank the conversion made up (no bytes of its own) stays as it is.
        if (offset < copied || offset + blank_length > f->bytes.size())
            continue;
        out.append(f->bytes, copied, offset - copied);
        out += replacement;
        copied = offset + blank_length;
    }
    out.append(f->bytes, copied, std::string::npos);
    if (!SafeReplaceFile(file_name, out))
        return std::nullopt;
    return was;
}

// Inserts the text before the 1-based byte position (after any UTF-8
// signature) of an 8-bit or UTF-8 file: UTF-8 files get UTF-8, any other the
// code page asked for. The bytes inserted (units for a UTF-16 file, edited
// as such); -1 when the file is not text or cannot be rewritten.
std::int64_t InsertedIntoEightBitFile(const UnicodeString& file_name, const UnicodeString& text,
                                      std::int32_t position, std::uint32_t code_page) {
    std::string bytes = ReadBytes(file_name);
    const auto* start = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::uint8_t* p = start;
    const TKNFileFormatAndSignatureLen found = FileBufferType(p, static_cast<std::int64_t>(bytes.size()));
    if (found.fmt == fc_early_Word || found.fmt == fc_Storage || found.fmt == fc_Zip)
        return -1;
    if (found.fmt == fc_UTF16 || found.fmt == fc_UTF16_BigEndian) // in its own byte order
        return InsertIntoFileA(file_name, text, false, position) ? static_cast<std::int64_t>(text.size())
                                                                 : -1;
    const auto mark = static_cast<std::size_t>(p - start);
    const std::string encoded = UnicodeToCodePage(found.fmt == fc_UTF8 ? CP_UTF8 : code_page, text);
    if (encoded.empty() && !text.empty())
        return -1; // a code page that cannot be converted
    const std::size_t at =
        mark + std::min(static_cast<std::size_t>(std::max(position, 1) - 1), bytes.size() - mark);
    bytes.insert(at, encoded);
    return SafeReplaceFile(file_name, bytes) ? static_cast<std::int64_t>(encoded.size()) : -1;
}

} // namespace

UnicodeString NowAsInteger() {
    return ThenAsInteger(Now());
}

UnicodeString ThenAsInteger(TDateTime date) {
    return FormatDateTime(u"yyyymmddhhnn", date);
}

TDateTime IntegerStrToDayAndTime(const UnicodeString& text) {
    if (text.size() != 12 || text.find(u' ') != UnicodeString::npos)
        return Now();
    auto part = [&](std::size_t start, std::size_t length, std::int32_t fallback) {
        return static_cast<std::uint16_t>(
            StrToIntDef(std::u16string_view(text).substr(start, length), fallback));
    };
    return EncodeDate(part(0, 4, 2006), part(4, 2, 1), part(6, 2, 1)) +
           EncodeTime(part(8, 2, 1), part(10, 2, 1), 0, 0);
}

TModifySourceTexts StringToModification(const UnicodeString& text) {
    for (std::size_t i = 1; i < modification_effected.size(); ++i)
        if (modification_effected[i] == text)
            return static_cast<TModifySourceTexts>(i);
    return mst_none;
}

UnicodeString LogParameters(const UnicodeString& line, const UnicodeString& separator, std::int32_t n) {
    if (separator.empty() || n < 1)
        return {};
    std::size_t start = 0;
    std::int32_t counted = 0;
    UnicodeString field;
    while (counted < n && start <= line.size()) {
        const std::size_t found = line.find(separator, start);
        const std::size_t end = found == UnicodeString::npos ? line.size() : found;
        field = line.substr(start, end - start);
        ++counted;
        // A separator as the last character ends the line: no empty field follows.
        if (found == UnicodeString::npos || found + separator.size() >= line.size())
            break;
        start = found + separator.size();
    }
    return counted == n ? field : UnicodeString();
}

UnicodeString WithStartAndCloseMarkers(const UnicodeString& text) {
    UnicodeString result = text;
    if (result.empty() || result.front() != u'<')
        result.insert(0, u"<ut_");
    if (result.back() != u'>')
        result += u"/>";
    return result;
}

std::int32_t InsertedIntoSourceText(const UnicodeString& file_name, UnicodeString& text,
                                    std::int32_t byte_position, std::uint32_t code_page, bool is_UTF16) {
    text = WithStartAndCloseMarkers(text);
    try {
        if (is_UTF16)
            return InsertIntoFileW(file_name, text, false, byte_position / 2)
                       ? static_cast<std::int32_t>(text.size())
                       : 0;
        const std::int64_t inserted = InsertedIntoEightBitFile(file_name, text, byte_position, code_page);
        return inserted < 0 ? 0 : static_cast<std::int32_t>(inserted);
    } catch (const std::exception&) { // std::bad_alloc too
        return 0;
    }
}

UnicodeString AlterFileW(const UnicodeString& file_name, char16_t character, std::int32_t position,
                         std::int32_t n) {
    try {
        return ReplacedBlanks(file_name, character, position, n).value_or(UnicodeString());
    } catch (const std::exception&) { // std::bad_alloc too
        return {};
    }
}

std::string AlterFileA(const UnicodeString& file_name, char character, std::int32_t position,
                       std::int32_t n) {
    try {
        const UnicodeString as_unicode = CodePageToUnicode(CP_ACP, std::string(1, character));
        if (as_unicode.empty())
            return {};
        const std::optional<UnicodeString> was = ReplacedBlanks(file_name, as_unicode.front(), position, n);
        return was ? UnicodeToCodePage(CP_ACP, *was) : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

bool EnsureBackup(const UnicodeString& file_name, TStringList& done) {
    if (file_name.empty())
        return false;
    for (int i = 0; i < done.Count(); ++i)
        if (done[i] == file_name)
            return true;
    const UnicodeString copy = ChangeFileExt(file_name, u".original");
    const std::filesystem::path copy_path(Utf16ToUtf8(copy));
    std::error_code error;
    const std::filesystem::file_status found = std::filesystem::symlink_status(copy_path, error);
    if (std::filesystem::exists(found)) {
        // A link or a folder under that name is no copy of the text.
        if (!std::filesystem::is_regular_file(found))
            return false;
    } else if (!CopyFile(file_name, copy, true)) {
        // The name was free: whatever stands there now is this copy's remains.
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(copy_path, error)))
            std::filesystem::remove(copy_path, error);
        return false;
    }
    done.Add(file_name);
    return true;
}

UnicodeString LogDateReference(const UnicodeString& text, const UnicodeString& file_name,
                               const UnicodeString& initials, const UnicodeString& date_stamp,
                               const UnicodeString& search_word, std::int32_t position,
                               TModifySourceTexts kind) {
    TStringList log;
    try {
        if (DriveAndFileExist(modify_source_texts_logfullfilename))
            log.LoadFromFile(modify_source_texts_logfullfilename);
    } catch (const std::exception&) {
        return {};
    }
    const UnicodeString number = IntToStr(log.Count() + 1);
    const UnicodeString marker =
        WithStartAndCloseMarkers(initials.empty() ? u"_" + number : initials + number);
    const UnicodeString who = initials.empty() ? Registry_Current_User() : initials;
    const UnicodeString kind_name = kind <= mst_undo ? modification_effected[kind] : UnicodeString();
    UnicodeString line;
    for (const UnicodeString& field : {who, date_stamp, file_name, marker, kind_name, IntToStr(position)})
        line += field + kTab;
    if (kind == mst_set)
        line += UnicodeString(2, kTab) + WithStartAndCloseMarkers(text);
    else if (kind == mst_search_word)
        line += text + kTab + search_word + kTab;
    line += kTab;
    log.Add(line);
    try {
        log.SaveToFile(modify_source_texts_logfullfilename, teUnicode);
    } catch (const std::exception&) {
        return {};
    }
    return marker;
}

} // namespace kn
