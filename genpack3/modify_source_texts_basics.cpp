#include "genpack3/modify_source_texts_basics.h"

#include "genpack1/file_utils.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/registry_utils.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/codepages.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace kn {

UnicodeString modify_source_texts_logfullfilename;

namespace {

constexpr char16_t kTab = u'\t';

enum class TFileCoding : std::uint8_t { eight_bit, utf8_signed, utf16_le, utf16_be };

// A character of the decoded text and the bytes it came from.
struct TDecodedUnit {
    char16_t unit;
    std::size_t offset;
    std::size_t length;
};

struct TDecodedFile {
    std::string bytes;
    TFileCoding coding = TFileCoding::eight_bit;
    std::vector<TDecodedUnit> units;
};

std::optional<std::string> ReadBytes(const UnicodeString& file_name) {
    std::ifstream in(std::filesystem::path(Utf16ToUtf8(file_name)), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

bool WriteBytes(const UnicodeString& file_name, const std::string& bytes) {
    std::ofstream out(std::filesystem::path(Utf16ToUtf8(file_name)), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

TFileCoding CodingOf(const std::string& b) {
    if (b.size() >= 2 && b[0] == '\xFF' && b[1] == '\xFE')
        return TFileCoding::utf16_le;
    if (b.size() >= 2 && b[0] == '\xFE' && b[1] == '\xFF')
        return TFileCoding::utf16_be;
    if (b.size() >= 3 && b.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return TFileCoding::utf8_signed;
    return TFileCoding::eight_bit;
}

void DecodeUtf16(TDecodedFile& f, bool big_endian) {
    for (std::size_t i = 2; i + 1 < f.bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(f.bytes[i + (big_endian ? 1 : 0)]);
        const auto hi = static_cast<unsigned char>(f.bytes[i + (big_endian ? 0 : 1)]);
        f.units.push_back({static_cast<char16_t>(lo | (hi << 8)), i, 2});
    }
}

// Each sequence is decoded on its own, so a character's units point at its
// bytes; a supplementary character's second unit has no bytes of its own.
void DecodeUtf8(TDecodedFile& f) {
    std::size_t i = 3;
    while (i < f.bytes.size()) {
        const auto lead = static_cast<unsigned char>(f.bytes[i]);
        std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        len = std::min(len, f.bytes.size() - i);
        const UnicodeString decoded = Utf8ToUtf16(std::string_view(f.bytes).substr(i, len));
        for (std::size_t k = 0; k < decoded.size(); ++k)
            f.units.push_back({decoded[k], k == 0 ? i : i + len, k == 0 ? len : 0});
        if (decoded.empty())
            f.units.push_back({u'\uFFFD', i, len});
        i += len;
    }
}

void DecodeEightBit(TDecodedFile& f) {
    for (std::size_t i = 0; i < f.bytes.size(); ++i) {
        const UnicodeString one = CodePageToUnicode(CP_ACP, std::string_view(f.bytes).substr(i, 1));
        f.units.push_back({one.empty() ? u'?' : one.front(), i, 1});
    }
}

std::optional<TDecodedFile> Decoded(const UnicodeString& file_name) {
    std::optional<std::string> bytes = ReadBytes(file_name);
    if (!bytes)
        return std::nullopt;
    TDecodedFile f;
    f.bytes = std::move(*bytes);
    f.coding = CodingOf(f.bytes);
    switch (f.coding) {
    case TFileCoding::utf16_le:
    case TFileCoding::utf16_be:
        DecodeUtf16(f, f.coding == TFileCoding::utf16_be);
        break;
    case TFileCoding::utf8_signed:
        DecodeUtf8(f);
        break;
    case TFileCoding::eight_bit:
        DecodeEightBit(f);
        break;
    }
    return f;
}

std::string Encoded(TFileCoding coding, char16_t c) {
    switch (coding) {
    case TFileCoding::utf16_le:
        return {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    case TFileCoding::utf16_be:
        return {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
    case TFileCoding::utf8_signed:
        return Utf16ToUtf8(std::u16string_view(&c, 1));
    case TFileCoding::eight_bit:
        break;
    }
    return UnicodeToCodePage(CP_ACP, std::u16string_view(&c, 1));
}

// The indexes of the blanks among the n units from the 1-based position
// that lie outside a tag.
std::vector<std::size_t> BlanksOutsideTags(const std::vector<TDecodedUnit>& units, std::int32_t position,
                                           std::int32_t n) {
    std::vector<std::size_t> blanks;
    bool inside_tag = false;
    const std::size_t first = static_cast<std::size_t>(std::max(position, 1) - 1);
    for (std::size_t i = first; i < units.size() && i < first + static_cast<std::size_t>(std::max(n, 0));
         ++i) {
        const char16_t c = units[i].unit;
        if (c == u'<')
            inside_tag = true;
        else if (c == u'>')
            inside_tag = false;
        else if (c == u' ' && !inside_tag)
            blanks.push_back(i);
    }
    return blanks;
}

UnicodeString UnitsFrom(const std::vector<TDecodedUnit>& units, std::int32_t position, std::int32_t n) {
    UnicodeString s;
    const std::size_t first = static_cast<std::size_t>(std::max(position, 1) - 1);
    for (std::size_t i = first; i < units.size() && i < first + static_cast<std::size_t>(std::max(n, 0)); ++i)
        s.push_back(units[i].unit);
    return s;
}

// Replaces the blanks in the file's own bytes and answers the text as it was;
// nullopt when the file cannot be read or written.
std::optional<UnicodeString> ReplacedBlanks(const UnicodeString& file_name, char16_t character,
                                            std::int32_t position, std::int32_t n) {
    std::optional<TDecodedFile> f = Decoded(file_name);
    if (!f)
        return std::nullopt;
    const UnicodeString was = UnitsFrom(f->units, position, n);
    const std::vector<std::size_t> blanks = BlanksOutsideTags(f->units, position, n);
    if (blanks.empty())
        return was;
    const std::string replacement = Encoded(f->coding, character);
    std::string out;
    out.reserve(f->bytes.size() + blanks.size() * replacement.size());
    std::size_t copied = 0;
    for (std::size_t index : blanks) {
        const TDecodedUnit& u = f->units[index];
        out.append(f->bytes, copied, u.offset - copied);
        out += replacement;
        copied = u.offset + u.length;
    }
    out.append(f->bytes, copied, std::string::npos);
    if (!WriteBytes(file_name, out))
        return std::nullopt;
    return was;
}

std::int64_t FileSizeOf(const UnicodeString& file_name) {
    std::error_code error;
    const auto size = std::filesystem::file_size(std::filesystem::path(Utf16ToUtf8(file_name)), error);
    return error ? -1 : static_cast<std::int64_t>(size);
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
                                    std::int32_t byte_position, std::uint32_t /*code_page*/, bool is_UTF16) {
    text = WithStartAndCloseMarkers(text);
    try {
        if (is_UTF16)
            return InsertIntoFileW(file_name, text, false, byte_position / 2)
                       ? static_cast<std::int32_t>(text.size())
                       : 0;
        const std::int64_t before = FileSizeOf(file_name);
        if (before < 0 || !InsertIntoFileA(file_name, text, false, byte_position))
            return 0;
        return static_cast<std::int32_t>(FileSizeOf(file_name) - before);
    } catch (const std::exception&) {
        return 0;
    }
}

UnicodeString AlterFileW(const UnicodeString& file_name, char16_t character, std::int32_t position,
                         std::int32_t n) {
    return ReplacedBlanks(file_name, character, position, n).value_or(UnicodeString());
}

std::string AlterFileA(const UnicodeString& file_name, char character, std::int32_t position,
                       std::int32_t n) {
    const UnicodeString as_unicode = CodePageToUnicode(CP_ACP, std::string(1, character));
    if (as_unicode.empty())
        return {};
    const std::optional<UnicodeString> was = ReplacedBlanks(file_name, as_unicode.front(), position, n);
    return was ? UnicodeToCodePage(CP_ACP, *was) : std::string();
}

void EnsureBackup(const UnicodeString& file_name, TStringList& done) {
    if (file_name.empty())
        return;
    for (int i = 0; i < done.Count(); ++i)
        if (done[i] == file_name)
            return;
    CopyFile(file_name, ChangeFileExt(file_name, u".original"), true);
    done.Add(file_name);
}

UnicodeString LogDateReference(const UnicodeString& text, const UnicodeString& file_name,
                               const UnicodeString& initials, const UnicodeString& date_stamp,
                               const UnicodeString& search_word, std::int32_t position,
                               TModifySourceTexts kind) {
    TStringList log;
    if (DriveAndFileExist(modify_source_texts_logfullfilename))
        log.LoadFromFile(modify_source_texts_logfullfilename);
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
    log.SaveToFile(modify_source_texts_logfullfilename, teUnicode);
    return marker;
}

} // namespace kn
