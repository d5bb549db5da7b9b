/*
 * Works out what encoding a file's bytes are in and reads, converts, edits or scrambles whole
 * texts on that basis. A file is read into memory at once, classified by FileBufferType or decoded
 * by DecodeTextFile, changed in memory and then written back in one replacement through
 * SafeReplaceFile. The insert functions refuse container formats before they touch the disk, then
 * make the backup, then write. Scrambling uses the plain key on the text before the key itself is
 * scrambled into the header; unscrambling recovers the key first and the text second.
 */
#include "genpack1/file_utils.h"

#include "genpack1/ZivUdaVu.h"
#include "genpack1/basic_string_functions.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/text_decoding.h"
#include "platform/rtl/utf16_bytes.h"
#include "platform/win/codepages.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kn {
namespace {

bool StartsWith(const uint8_t* p, int64_t size, std::initializer_list<uint8_t> head) {
    // The length test comes first, so a buffer shorter than the signature gives false and is not
    // read past its end.
    if (size < static_cast<int64_t>(head.size()))
        return false;
    size_t i = 0;
    for (uint8_t b : head)
        if (p[i++] != b)
            return false;
    return true;
}

bool StartsWith(std::string_view bytes, std::initializer_list<uint8_t> head) {
    return StartsWith(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size()),
                      head);
}

// ---------------------------------------------------------------------------
// Whole files

std::string ReadWholeFile(const UnicodeString& file_name) {
    TFileStream f(file_name, fmOpenRead | fmShareDenyNone);
    std::string bytes(static_cast<size_t>(f.Size()), '\0');
    // An empty file skips the read and comes back as an empty string.
    if (!bytes.empty())
        f.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
}

// Every whole-file rewrite goes through the one safe-replace routine.
bool ReplaceFileContents(const UnicodeString& file_name, std::string_view bytes, bool keep_time) {
    return SafeReplaceFile(file_name, bytes, keep_time);
}

// FileBufferType moves the pointer it is given past a mark, but here that is a local copy. The
// caller still holds the mark in its bytes and has to skip it by itself.
TKNFileFormatAndSignatureLen FormatOf(std::string_view bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    return FileBufferType(p, static_cast<int64_t>(bytes.size()));
}

// These are containers, not running text, so bytes inserted into them would break their structure.
// Both insert functions test this before making a backup.
bool IsBinaryFormat(TKNFileFormat f) {
    return f == fc_early_Word || f == fc_Storage || f == fc_Zip;
}

void MakeBackup(const UnicodeString& file_name) {
    // A ".bak" file is its own backup name: copying it onto itself would
    // empty it.
    const UnicodeString backup = ChangeFileExt(file_name, u".bak");
    if (backup != file_name)
        CopyFile(file_name, backup, false);
}

// Turns a 1-based position into a byte offset behind the mark, clamped to whole units. With an
// 11-byte UTF-16 file and a 2-byte mark there are 4 units: position 3 gives offset 6, and position
// 100 gives offset 10, leaving the odd last byte after the insertion. A position below 1 means the
// start of the text.
size_t InsertionPoint(int32_t position, size_t mark, size_t unit, size_t size) {
    const size_t units = (size - mark) / unit;
    const size_t index = position < 1 ? 0 : std::min<size_t>(static_cast<size_t>(position) - 1, units);
    return mark + index * unit;
}

// Inserts into the bytes of a UTF-16 file, in its byte order.
bool InsertIntoUtf16Bytes(const UnicodeString& file_name, std::string bytes, const UnicodeString& text,
                          int32_t position) {
    const bool big_endian = StartsWith(bytes, {0xFE, 0xFF});
    // Without a mark the text is taken as little-endian and insertion may begin at byte 0; with
    // one, nothing can go in front of the mark.
    const size_t mark = big_endian || StartsWith(bytes, {0xFF, 0xFE}) ? 2 : 0;
    bytes.insert(InsertionPoint(position, mark, 2, bytes.size()),
                 big_endian ? Utf16BeBytes(text) : Utf16LeBytes(text));
    return ReplaceFileContents(file_name, bytes, false);
}

// A file of fewer than 4 bytes has no format, but a mark still tells UTF-16.
bool IsUtf16File(std::string_view bytes) {
    const TKNFileFormat f = FormatOf(bytes).fmt;
    return f == fc_UTF16 || f == fc_UTF16_BigEndian || StartsWith(bytes, {0xFF, 0xFE}) ||
           StartsWith(bytes, {0xFE, 0xFF});
}

} // namespace

UnicodeString DecodedByMark(std::string_view bytes, uint16_t code_page) {
    DecodedTextFile decoded = DecodeTextFile(bytes, code_page);
    if (decoded.encoding == TextFileEncoding::Utf8 || decoded.encoding == TextFileEncoding::EightBit)
        return EnsurePrecomposed(decoded.text);
    // A member of a local object is not moved from by a plain return, so std::move saves copying
    // the whole text.
    return std::move(decoded.text);
}

// The tests run from certain to uncertain: 2-byte mark, container signatures, then the detector
// that weighs the contents as text. The size is not reduced when the pointer moves, so a caller
// that reads on must subtract signature_length.
TKNFileFormatAndSignatureLen FileBufferType(const uint8_t*& p, int64_t size) {
    TKNFileFormatAndSignatureLen r;
    if (p == nullptr || size < 4)
        return r;
    // The first byte goes into the low half whatever the machine, so FF FE always reads as 0xFEFF
    // and FE FF as 0xFFFE.
    const uint16_t w = static_cast<uint16_t>(p[0] | (p[1] << 8));
    if (w == 0xFEFF || w == 0xFFFE) {
        r.fmt = w == 0xFEFF ? fc_UTF16 : fc_UTF16_BigEndian;
        r.signature_length = 2;
        p += 2;
        return r;
    }
    if (StartsWith(p, size, {0xD0, 0xCF, 0x11, 0xE0}))
        r.fmt = fc_Storage;
    else if (StartsWith(p, size, {0xDB, 0xA5, 0x2D, 0x00}))
        r.fmt = fc_early_Word;
    else if (StartsWith(p, size, {0x50, 0x4B, 0x03, 0x04}))
        r.fmt = fc_Zip;
    if (r.fmt != fc_Unknown)
        return r;
    // The text's encoding as every reader of text files decides it.
    const TextFileEncodingFound found =
        FoundTextFileEncoding(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(size)));
    switch (found.encoding) {
    case TextFileEncoding::Utf16LE:
        r.fmt = fc_UTF16;
        break;
    case TextFileEncoding::Utf16BE: // only after a mark, taken above
        r.fmt = fc_UTF16_BigEndian;
        break;
    case TextFileEncoding::Utf8:
        // Pure 7-bit text counts as ASCII only without a signature; after EF BB BF it stays UTF-8,
        // so that writers keep treating it as such.
        r.fmt = found.seven_bit && found.mark_length == 0 ? fc_ASCII : fc_UTF8;
        break;
    case TextFileEncoding::EightBit:
        r.fmt = fc_ANSI;
        break;
    }
    if (found.mark_length == 3) {
        r.UTF8_signed = true;
        r.signature_length = 3;
        p += 3;
    }
    return r;
}

TKNFileFormat FileContentsFormat(const UnicodeString& file_name) {
    // The stream is opened outside the try block, so a file that cannot be opened raises, while a
    // failure during reading gives fc_Unknown.
    TFileStream f(file_name, fmOpenRead | fmShareDenyNone);
    try {
        const int64_t size = f.Size();
        if (size < 4)
            return fc_Unknown;
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        f.ReadBuffer(bytes.data(), size);
        const uint8_t* p = bytes.data();
        return FileBufferType(p, size).fmt;
    } catch (const Exception&) {
        return fc_Unknown;
    }
}

bool LooksLikeBinaryFile(const UnicodeString& file_name) {
    std::vector<uint8_t> bytes(4096);
    int64_t size = 0;
    try {
        // Opening happens inside the try block here, so a missing file gives false. Read may
        // deliver fewer bytes than asked for, and the count it returns bounds all that follows.
        TFileStream f(file_name, fmOpenRead | fmShareDenyNone);
        size = f.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
    } catch (const Exception&) {
        return false;
    }
    if (size < 4)
        return false;
    const uint8_t* p = bytes.data();
    switch (FileBufferType(p, size).fmt) {
    case fc_UTF16:
    case fc_UTF16_BigEndian:
    case fc_Zip:
    case fc_Storage:
    case fc_early_Word:
        return false;
    default:
        // The search stops at the bytes really read: the rest of the buffer is zero-filled and
        // would make every file shorter than 4,096 bytes look binary.
        return std::find(bytes.begin(), bytes.begin() + size, uint8_t{0}) != bytes.begin() + size;
    }
}

void HandleTextFileReading(TStream& stream, TPcharOfObjectProc unicode_text, TPAnsicharOfObjectProc ansi_text,
                           bool want_utf16, uint16_t code_page, TKNFileFormat& found) {
    const int64_t size = stream.Size();
    if (size < 4)
        return;
    // Held in 16-bit units so that UTF-16 text is aligned; two zero units
    // after the data end it as 8-bit and as UTF-16 text, whatever its length.
    std::vector<char16_t> buffer(static_cast<size_t>(size / 2 + 2), u'\0');
    auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
    stream.SetPosition(0);
    stream.ReadBuffer(bytes, size);
    const uint8_t* p = bytes;
    const TKNFileFormatAndSignatureLen r = FileBufferType(p, size);
    found = r.fmt;
    // The pointer already stands behind any signature, so the mark does not reach the callback as
    // text.
    const char* narrow = reinterpret_cast<const char*>(p);
    auto to_unicode = [&](const UnicodeString& text) {
        if (unicode_text)
            unicode_text(text.c_str());
    };
    auto to_ansi = [&](const char* text) {
        if (ansi_text)
            ansi_text(text);
    };
    switch (r.fmt) {
    case fc_ASCII:
    case fc_UTF8:
        // The temporary strings made here live until the callback returns, which keeps the
        // pointers good for the call and no longer.
        if (want_utf16)
            to_unicode(Utf8ToUtf16(narrow));
        else if (r.fmt == fc_ASCII)
            to_ansi(narrow);
        else
            to_ansi(UnicodeToCodePage(CP_ACP, Utf8ToUtf16(narrow)).c_str());
        break;
    case fc_ANSI:
        if (want_utf16)
            to_unicode(ConvertedFromANSI(narrow, code_page));
        else
            to_ansi(narrow);
        break;
    case fc_UTF16_BigEndian:
        // Swapping starts at unit 1 because big-endian text is recognised only by its mark, which
        // fills unit 0 and is skipped below. The closing zero units are unchanged by the swap.
        for (size_t i = 1; i < buffer.size(); ++i)
            buffer[i] = static_cast<char16_t>((buffer[i] >> 8) | (buffer[i] << 8));
        [[fallthrough]];
    case fc_UTF16:
        // The signature length is in bytes and the buffer in units: 2 becomes 1 with a mark, and 0
        // stays 0 without.
        if (unicode_text)
            unicode_text(buffer.data() + r.signature_length / 2);
        break;
    default:
        break;
    }
}

UnicodeString ConvertedFromANSI(const char* text, uint16_t code_page) {
    if (text == nullptr)
        return {};
    return CodePageToUnicode(code_page, text);
}

bool ConvertTextFileToUnicode(const UnicodeString& file_name, uint16_t code_page) {
    if (!FileExists(file_name))
        return false;
    TStringList lines;
    // Splitting into lines and joining them again is what gives all lines the same ending.
    lines.SetText(DecodedByMark(ReadWholeFile(file_name), code_page));
    return ReplaceFileContents(file_name, Utf16LeWithMark(lines.Text()), true);
}

// UTF-8 gives false here, although it is Unicode too: the question is whether the file is stored
// in 16-bit units.
bool TextFormatToWhetherUnicode(TKNFileFormat format) {
    return format == fc_UTF16 || format == fc_UTF16_BigEndian;
}

bool VariantFlavoursOfUTF16(TKNFileFormat a, TKNFileFormat b) {
    return TextFormatToWhetherUnicode(a) && TextFormatToWhetherUnicode(b);
}

// The order is that of the stored numbers, so big-endian UTF-16 (8) sorts after zip (7) and not
// beside little-endian UTF-16 (4).
int32_t FileFormatComparison(TKNFileFormat a, TKNFileFormat b) {
    return a == b ? 0 : a > b ? 1 : -1;
}

bool StringIsInUnicode(const void* p, int64_t size) {
    if (p == nullptr || size <= 3)
        return false;
    const auto* b = static_cast<const uint8_t*>(p);
    return StartsWith(b, size, {0xFF, 0xFE}) || StartsWith(b, size, {0xFE, 0xFF}) ||
           IsTextUnicode(p, static_cast<size_t>(size));
}

bool TextFileInUnicode(const UnicodeString& file_name) {
    if (!FileExists(file_name))
        return false;
    const std::string bytes = ReadWholeFile(file_name);
    return StringIsInUnicode(bytes.data(), static_cast<int64_t>(bytes.size()));
}

UnicodeString TextFileContents(const UnicodeString& file_name) {
    if (!FileExists(file_name))
        return {};
    TPossiblyDodgyTextStringlist list;
    list.LoadFromFile(file_name);
    return list.Text();
}

bool SavedTextAsStream(const UnicodeString& text, const UnicodeString& file_name) {
    // Stopping here keeps an existing file from being replaced by a bare mark.
    if (text.empty())
        return false;
    return SafeReplaceFile(file_name, Utf16LeWithMark(text));
}

bool InsertIntoFileA(const UnicodeString& file_name, const UnicodeString& text, bool backup,
                     int32_t position) {
    std::string bytes = ReadWholeFile(file_name);
    const TKNFileFormatAndSignatureLen format = FormatOf(bytes);
    if (IsBinaryFormat(format.fmt))
        return false;
    if (backup)
        MakeBackup(file_name);
    // IsUtf16File is asked rather than the format alone, since a marked file of 2 or 3 bytes has
    // the format fc_Unknown.
    if (IsUtf16File(bytes))
        return InsertIntoUtf16Bytes(file_name, std::move(bytes), text, position);
    const size_t mark = format.UTF8_signed ? 3 : 0;
    const std::string encoded = format.fmt == fc_UTF8 ? Utf16ToUtf8(text) : UnicodeToCodePage(CP_ACP, text);
    // The position counts bytes, not characters: in a signed file holding "abc", position 2 gives
    // offset 4, between "a" and "b". In UTF-8 the caller must pass the start of a character.
    bytes.insert(InsertionPoint(position, mark, 1, bytes.size()), encoded);
    return ReplaceFileContents(file_name, bytes, false);
}

bool InsertIntoFileW(const UnicodeString& file_name, const UnicodeString& text, bool backup,
                     int32_t position) {
    std::string bytes = ReadWholeFile(file_name);
    if (IsBinaryFormat(FormatOf(bytes).fmt))
        return false;
    if (backup)
        MakeBackup(file_name);
    if (IsUtf16File(bytes))
        return InsertIntoUtf16Bytes(file_name, std::move(bytes), text, position);
    // From here the position counts units of the decoded text, not bytes: a two-byte UTF-8 letter
    // that decodes to one unit moves later positions by one. The whole file changes encoding, not
    // just the inserted part.
    UnicodeString decoded = DecodedByMark(bytes, CP_ACP);
    const size_t at = position < 1 ? 0 : std::min<size_t>(static_cast<size_t>(position) - 1, decoded.size());
    decoded.insert(at, text);
    return ReplaceFileContents(file_name, Utf16LeWithMark(decoded), false);
}

void TPossiblyDodgyTextStringlist::LoadFromFile(std::u16string_view file_name, TTextEncoding encoding) {
    const std::string bytes = ReadWholeFile(UnicodeString(file_name));
    // Set on every load, also to false, so a reused list does not keep the answer for its previous
    // file.
    SignedUTF8 = bytes.size() > 2 && StartsWith(bytes, {0xEF, 0xBB, 0xBF});
    if (encoding != teDefault) {
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        // Writing left the position at the end; without this the load would start there.
        stream.SetPosition(0);
        LoadFromStream(stream, encoding);
        return;
    }
    SetText(DecodeTextFile(bytes).text);
}

void TPossiblyDodgyTextStringlist::SetText(std::u16string_view text) {
    // Both ways out of this method call EndUpdate; a new early return needs it as well.
    BeginUpdate();
    if (LineBreak() != u"\r\n") {
        TStringList::SetText(text);
        EndUpdate();
        return;
    }
    Clear();
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\r' && c != u'\n' && c != u'\0')
            continue;
        Add(UnicodeString(text.substr(start, i - start)));
        // CR LF is one break, so "a", CR LF, CR LF, "b" gives "a", an empty line and "b".
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text that ends with a break adds no empty last line.
    if (start < text.size())
        Add(UnicodeString(text.substr(start)));
    EndUpdate();
}

namespace {

// One unit more than the key may take, so the buffer still ends in a zero behind a key of full
// length.
constexpr size_t ScrambleHeaderUnits = 51;
constexpr size_t ScrambleKeyUnits = 50;
constexpr int32_t ScrambleRestart = 256;

} // namespace

UnicodeString TextFileContentsEsculhambado(const UnicodeString& plain, const UnicodeString& key) {
    // U+001A cannot come back through the character rule, and a key or text
    // cut short by a zero would be scrambled in part only.
    if (key.empty() || key[0] == 0)
        throw EScrambleError(u"A text cannot be scrambled with an empty key");
    if (plain.find(u'\x1A') != UnicodeString::npos)
        throw EScrambleError(u"A text holding the character U+001A cannot be scrambled");
    std::array<char16_t, ScrambleHeaderUnits> key_buffer{};
    const size_t used = std::min(key.size(), ScrambleKeyUnits);
    std::copy_n(key.begin(), used, key_buffer.begin());
    if (std::find(key_buffer.begin(), key_buffer.begin() + used, u'\x1A') != key_buffer.begin() + used)
        throw EScrambleError(u"A key holding the character U+001A cannot be used for scrambling");

    // Filling with U+FFFF first provides the header's padding; a key of 6 units leaves units 6 to
    // 50 as they are here.
    UnicodeString result(ScrambleHeaderUnits + plain.size(), u'\xFFFF');
    std::copy(plain.begin(), plain.end(), result.begin() + ScrambleHeaderUnits);
    // This must run before the next line, which scrambles the key in place and leaves nothing
    // usable on the text.
    StagedIsIt(result.data() + ScrambleHeaderUnits, key_buffer.data(), ScrambleRestart);
    IsItSharedbufNuncaMuda(key_buffer.data());
    // The reader cuts the key at its first U+FFFF.
    if (std::find(key_buffer.begin(), key_buffer.begin() + used, u'\xFFFF') != key_buffer.begin() + used)
        throw EScrambleError(u"This key cannot be stored in a scrambled file; choose another one");
    std::copy_n(key_buffer.begin(), used, result.begin());
    return result;
}

UnicodeString TextFileContentsDesculhambado(const UnicodeString& scrambled) {
    if (scrambled.size() < ScrambleHeaderUnits + 1)
        return {};
    std::array<char16_t, ScrambleHeaderUnits> key_buffer{};
    std::copy_n(scrambled.begin(), ScrambleKeyUnits, key_buffer.begin());
    std::replace(key_buffer.begin(), key_buffer.end(), u'\xFFFF', u'\0');
    const auto key_end = std::find(key_buffer.begin(), key_buffer.end(), u'\0');
    // Clears whatever stood behind the end of the key, so the buffer matches the zero-padded one
    // the writer used.
    std::fill(key_end, key_buffer.end(), u'\0');
    if (key_buffer[0] == 0)
        throw EScrambleError(u"The scrambled file is damaged: its header holds no key");
    IsItSharedbufNuncaMuda(key_buffer.data());
    UnicodeString plain = scrambled.substr(ScrambleHeaderUnits);
    StagedIsIt(plain.data(), key_buffer.data(), ScrambleRestart);
    return plain;
}

} // namespace kn
