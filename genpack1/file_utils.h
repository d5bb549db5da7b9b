// Recognising the format of text files and reading, converting and writing
// whole text files; scrambled text files.
#pragma once

#include "genpack1/basic_types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kn {

// The text format of a file or buffer; the numbers are stored in saved lists
// and settings.
enum TKNFileFormat : uint8_t {
    fc_Unknown = 0,         // not tested, too short, or not classified
    fc_ASCII = 1,           // every byte examined is below 0x80
    fc_ANSI = 2,            // 8-bit text that is not well-formed UTF-8
    fc_UTF8 = 3,            // UTF-8, with or without the signature
    fc_UTF16 = 4,           // UTF-16 little-endian, with or without FF FE
    fc_early_Word = 5,      // older word-processor document (DB A5 2D 00)
    fc_Storage = 6,         // compound-storage document (D0 CF 11 E0)
    fc_Zip = 7,             // zip archive (50 4B 03 04)
    fc_UTF16_BigEndian = 8, // UTF-16 big-endian, known only by its mark FE FF
};

struct TKNFileFormatAndSignatureLen {
    TKNFileFormat fmt = fc_Unknown;
    bool UTF8_signed = false;     // the buffer began with EF BB BF
    int32_t signature_length = 0; // bytes of mark skipped: 2, 3 or 0
};

// Raised for a text that cannot be scrambled and for a damaged scrambled form.
class EScrambleError : public Exception {
public:
    using Exception::Exception;
};

// The format of `size` bytes at `p`; `p` is moved past a recognised mark.
TKNFileFormatAndSignatureLen FileBufferType(const uint8_t*& p, int64_t size);
// The format of a whole file; fc_Unknown below 4 bytes or when reading fails.
// A file that cannot be opened raises EFOpenError.
TKNFileFormat FileContentsFormat(const UnicodeString& file_name);

// Whether a file given as a text holds no text: not UTF-16, nor a zip,
// compound-storage or word-processor file (which are read in their own way),
// yet with a zero byte among its first 4,096, as programs, pictures and
// other binary files have and no 8-bit text does. False for a file that
// cannot be read.
bool LooksLikeBinaryFile(const UnicodeString& file_name);

// Reads the whole stream, finds its format (stored in `found`, left alone
// below 4 bytes) and hands the text to one callback, zero-terminated and
// valid during the call: decoded UTF-16 with `want_utf16` (8-bit text in
// `code_page`), otherwise the 8-bit bytes; UTF-16 files always go to the
// UTF-16 callback. Zip, compound-storage and word-processor files call nothing.
void HandleTextFileReading(TStream& stream, TPcharOfObjectProc unicode_text, TPAnsicharOfObjectProc ansi_text,
                           bool want_utf16, uint16_t code_page, TKNFileFormat& found);
// The text of a file's bytes as every text file is read (DecodeTextFile,
// 8-bit text in `code_page`), 8-bit and UTF-8 text made precomposed as the
// corpus reader makes it.
UnicodeString DecodedByMark(std::string_view bytes, uint16_t code_page);
// Zero-terminated 8-bit text in a code page to UTF-16.
UnicodeString ConvertedFromANSI(const char* text, uint16_t code_page);

// Rewrites a text file as UTF-16 little-endian with its mark and CR LF after
// every line, decoding it by its mark or, without one, by its contents and
// `code_page`; keeps its last-write time. False when the file does not exist.
bool ConvertTextFileToUnicode(const UnicodeString& file_name, uint16_t code_page);

bool TextFormatToWhetherUnicode(TKNFileFormat format);
bool VariantFlavoursOfUTF16(TKNFileFormat a, TKNFileFormat b);
// 0 equal, 1 when a is greater, -1 when smaller, by number.
int32_t FileFormatComparison(TKNFileFormat a, TKNFileFormat b);

// More than 3 bytes beginning with FF FE or FE FF, or passing the Unicode-text test.
bool StringIsInUnicode(const void* p, int64_t size);
bool TextFileInUnicode(const UnicodeString& file_name);
// The file's lines joined with CR LF, one after the last; empty when the file
// does not exist.
UnicodeString TextFileContents(const UnicodeString& file_name);
// Writes FF FE and the text's units; false for an empty text (nothing is
// touched) or when the file cannot be written.
bool SavedTextAsStream(const UnicodeString& text, const UnicodeString& file_name);

// Inserts text before 1-based byte `position` (after any UTF-8 signature) of
// an 8-bit or UTF-8 file, encoded as the file is; every other byte stays. A
// UTF-16 file is edited as InsertIntoFileW does. With `backup` the file is
// first copied to the ".bak" name. False when the file is not text or cannot
// be written; a file that cannot be read raises.
bool InsertIntoFileA(const UnicodeString& file_name, const UnicodeString& text, bool backup,
                     int32_t position);
// Inserts text before 1-based UTF-16 unit `position` (after the mark) of a
// UTF-16 file, in the file's byte order; every other byte stays. Any other
// text file is decoded, given the text and saved as UTF-16 little-endian
// with its mark.
bool InsertIntoFileW(const UnicodeString& file_name, const UnicodeString& text, bool backup,
                     int32_t position);

// Scrambled texts. A scrambled form is 51 header units (the per-file key, at
// most 50 units, scrambled with the suite's fixed key, then U+FFFF up to and
// including the 51st unit) followed by the text scrambled with the per-file
// key. SavedTextAsStream writes it with the mark FF FE in front.

// The scrambled form of a text under a per-file key (its first 50 units).
// Raises EScrambleError for an empty key and for text the scrambling cannot
// give back: a text holding U+001A, or a key whose header form would hold
// U+001A or U+FFFF.
UnicodeString TextFileContentsEsculhambado(const UnicodeString& plain, const UnicodeString& key);
// The plain text of a scrambled form; empty for a form shorter than 52 units.
// Raises EScrambleError when the header holds no key.
UnicodeString TextFileContentsDesculhambado(const UnicodeString& scrambled);

// A string list that also tells whether the file it last loaded began with
// the UTF-8 signature, and that ends lines at CR, LF, CR LF or a zero. Both
// override the list's own, so they hold through a TStringList& and through
// every loader that sets the text.
class TPossiblyDodgyTextStringlist : public TStringList {
public:
    bool SignedUTF8 = false;
    // With teDefault the file is read as every text file is (DecodeTextFile);
    // another encoding is taken as given.
    void LoadFromFile(std::u16string_view file_name, TTextEncoding encoding = teDefault) override;
    // With the default CR LF break a line ends at CR, LF, CR LF or a zero;
    // with another LineBreak the text is cut at each occurrence of it.
    void SetText(std::u16string_view text) override;
    void SetTextStr(std::u16string_view text) { SetText(text); }
};

} // namespace kn
