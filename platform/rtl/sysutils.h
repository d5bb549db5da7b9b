// Run-time basics on UTF-16 strings: number formatting and parsing, string
// helpers with 1-based positions, file-name parts and simple file operations.
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace kn {

// ---------------------------------------------------------------------------
// Format settings

struct TFormatSettings {
    char16_t ThousandSeparator = u',';
    char16_t DecimalSeparator = u'.';
    char16_t DateSeparator = u'/';
    char16_t TimeSeparator = u':';
    char16_t ListSeparator = u',';
    UnicodeString CurrencyString = u"$";
    uint8_t CurrencyFormat = 0;
    uint8_t NegCurrFormat = 0;
    uint8_t CurrencyDecimals = 2;
    UnicodeString ShortDateFormat = u"M/d/yyyy";
    UnicodeString LongDateFormat = u"dddd, MMMM d, yyyy";
    UnicodeString ShortTimeFormat = u"h:mm AMPM";
    UnicodeString LongTimeFormat = u"h:mm:ss AMPM";
    UnicodeString TimeAMString = u"AM";
    UnicodeString TimePMString = u"PM";
    std::array<UnicodeString, 12> ShortMonthNames{u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                  u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    std::array<UnicodeString, 12> LongMonthNames{u"January",   u"February", u"March",    u"April",
                                                 u"May",       u"June",     u"July",     u"August",
                                                 u"September", u"October",  u"November", u"December"};
    // Index 0 is Sunday, as DayOfWeek - 1.
    std::array<UnicodeString, 7> ShortDayNames{u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
    std::array<UnicodeString, 7> LongDayNames{u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                              u"Thursday", u"Friday", u"Saturday"};
    uint16_t TwoDigitYearCenturyWindow = 50;
};

// The process-wide settings used by the routines without a settings argument.
// Starts as en-US; the program replaces it with the user's settings.
extern TFormatSettings FormatSettings;

// ---------------------------------------------------------------------------
// Format

// One argument of Format. String arguments are held by reference: build the
// argument list in the call itself, so that the strings outlive it.
class FormatArg {
public:
    enum class Kind : uint8_t { Int32, Int64, UInt64, Float, Char, String16, String8 };

    FormatArg(int v) : kind_(Kind::Int32), i_(v) {}
    FormatArg(unsigned v) : kind_(Kind::Int64), i_(v) {}
    FormatArg(long v) : kind_(Kind::Int64), i_(v) {}
    FormatArg(long long v) : kind_(Kind::Int64), i_(v) {}
    FormatArg(unsigned long v) : kind_(Kind::UInt64), u_(v) {}
    FormatArg(unsigned long long v) : kind_(Kind::UInt64), u_(v) {}
    FormatArg(double v) : kind_(Kind::Float), f_(v) {}
    FormatArg(float v) : kind_(Kind::Float), f_(v) {}
    FormatArg(long double v) : kind_(Kind::Float), f_(static_cast<double>(v)) {}
    FormatArg(char16_t v) : kind_(Kind::Char), c_(v) {}
    FormatArg(char v) : kind_(Kind::Char), c_(static_cast<unsigned char>(v)) {}
    FormatArg(const char16_t* v) : kind_(Kind::String16), s16_(v ? v : u"") {}
    FormatArg(const UnicodeString& v) : kind_(Kind::String16), s16_(v) {}
    FormatArg(std::u16string_view v) : kind_(Kind::String16), s16_(v) {}
    // 8-bit strings are taken as UTF-8.
    FormatArg(const char* v) : kind_(Kind::String8), s8_(v ? v : "") {}
    FormatArg(const std::string& v) : kind_(Kind::String8), s8_(v) {}
    FormatArg(std::string_view v) : kind_(Kind::String8), s8_(v) {}

    Kind kind() const { return kind_; }
    int64_t AsInt() const { return i_; }
    uint64_t AsUInt() const { return u_; }
    double AsFloat() const { return f_; }
    char16_t AsChar() const { return c_; }
    std::u16string_view AsString16() const { return s16_; }
    std::string_view AsString8() const { return s8_; }

private:
    Kind kind_;
    union {
        int64_t i_;
        uint64_t u_;
        double f_;
        char16_t c_;
    };
    std::u16string_view s16_;
    std::string_view s8_;
};

// Format with directives %[index:][-][width][.precision]type, where type is
// d u x f n e g s or %, and width or precision may be * (taken from the
// arguments). Floats round ties away from zero. A bad directive, a missing
// argument or an argument of the wrong type raises EConvertError.
UnicodeString Format(std::u16string_view format, std::initializer_list<FormatArg> args);
UnicodeString Format(std::u16string_view format, std::initializer_list<FormatArg> args,
                     const TFormatSettings& settings);
UnicodeString Format(std::u16string_view format, std::span<const FormatArg> args,
                     const TFormatSettings& settings);

// ---------------------------------------------------------------------------
// Numbers

enum class TFloatFormat : uint8_t { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Formats with a picture: sections "positive;negative;zero" of 0 # . , E+ E-
// and quoted literals. An empty picture gives FloatToStr.
UnicodeString FormatFloat(std::u16string_view format, double value);
UnicodeString FormatFloat(std::u16string_view format, double value, const TFormatSettings& settings);
UnicodeString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
UnicodeString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                          const TFormatSettings& settings);
// The shortest form with up to 15 significant digits.
UnicodeString FloatToStr(double value);
UnicodeString FloatToStr(double value, const TFormatSettings& settings);

// Rounds to the nearest whole number, halves to the even one.
int64_t Round(double value);

UnicodeString IntToStr(int64_t value);
// Upper-case hexadecimal of at least `digits` digits of the bits.
UnicodeString UIntToHex(uint64_t bits, int digits);
// A negative value shows the two's complement of its own width.
template <std::integral T> UnicodeString IntToHex(T value, int digits) {
    return UIntToHex(static_cast<std::make_unsigned_t<T>>(value), digits);
}

// Decimal, or hexadecimal after "$" or "0x", with an optional sign; blanks
// may lead. StrToInt raises EConvertError for text that is not a 32-bit
// integer (hexadecimal up to $FFFFFFFF, taken as its bits).
int32_t StrToInt(std::u16string_view text);
int32_t StrToIntDef(std::u16string_view text, int32_t default_value);
bool TryStrToInt(std::u16string_view text, int32_t& value);
int64_t StrToInt64(std::u16string_view text);
int64_t StrToInt64Def(std::u16string_view text, int64_t default_value);
bool TryStrToInt64(std::u16string_view text, int64_t& value);

// Decimal text with the settings' decimal separator and an optional exponent.
double StrToFloat(std::u16string_view text);
double StrToFloat(std::u16string_view text, const TFormatSettings& settings);
bool TryStrToFloat(std::u16string_view text, double& value);
bool TryStrToFloat(std::u16string_view text, double& value, const TFormatSettings& settings);

// ---------------------------------------------------------------------------
// Strings (positions are 1-based)

// Position of `sub` in `s` from `offset` on; 0 when absent or `sub` is empty.
int Pos(std::u16string_view sub, std::u16string_view s, int offset = 1);
// Up to `count` characters from position `index`; out-of-range parts give less.
UnicodeString Copy(std::u16string_view s, int index, int count);

// Remove characters <= U+0020 at either or both ends.
UnicodeString Trim(std::u16string_view s);
UnicodeString TrimLeft(std::u16string_view s);
UnicodeString TrimRight(std::u16string_view s);

// ASCII letters only.
UnicodeString UpperCase(std::u16string_view s);
UnicodeString LowerCase(std::u16string_view s);
// Every letter, each character mapped alone, so the length stays.
UnicodeString AnsiUpperCase(std::u16string_view s);
UnicodeString AnsiLowerCase(std::u16string_view s);

// Ordinal comparisons giving <0, 0, >0; the Text forms ignore ASCII case.
int CompareStr(std::u16string_view a, std::u16string_view b);
int CompareText(std::u16string_view a, std::u16string_view b);
bool SameText(std::u16string_view a, std::u16string_view b);

using TReplaceFlags = uint8_t;
constexpr TReplaceFlags rfReplaceAll = 1;
constexpr TReplaceFlags rfIgnoreCase = 2;
UnicodeString StringReplace(std::u16string_view s, std::u16string_view old_pattern,
                            std::u16string_view new_pattern, TReplaceFlags flags);

// ---------------------------------------------------------------------------
// File names (the path delimiter is '/')

constexpr char16_t PathDelim = u'/';

// Folder part with its trailing '/'.
UnicodeString ExtractFilePath(std::u16string_view file_name);
// Folder part without the trailing '/' (except for the root).
UnicodeString ExtractFileDir(std::u16string_view file_name);
UnicodeString ExtractFileName(std::u16string_view file_name);
// The extension with its '.', or empty.
UnicodeString ExtractFileExt(std::u16string_view file_name);
UnicodeString ChangeFileExt(std::u16string_view file_name, std::u16string_view extension);
UnicodeString IncludeTrailingPathDelimiter(std::u16string_view path);
UnicodeString ExcludeTrailingPathDelimiter(std::u16string_view path);

// ---------------------------------------------------------------------------
// Files (names in UTF-16, passed to the system in UTF-8)

// True for an existing file that is not a folder.
bool FileExists(std::u16string_view file_name);
bool DirectoryExists(std::u16string_view folder);
bool DeleteFile(std::u16string_view file_name);
// Fails when the new name exists already.
bool RenameFile(std::u16string_view old_name, std::u16string_view new_name);
// Renames `from` in one folder to `to` in another (folder handles, or
// AT_FDCWD, and names relative to them) without ever replacing an entry of
// the new name. Where the file system refuses such a rename (EINVAL from FUSE
// and network file systems), a hard link, which never replaces either, and
// the removal of the old name do it. False with errno set: EEXIST where the
// name is taken; the link's error where neither way is had.
bool RenameAtWithoutReplacing(int from_folder, const char* from, int to_folder, const char* to);
// Copies contents and the modification date through the safe writer (a
// temporary file beside the target, flushed, then renamed), so a failed copy
// leaves no part copy and an old target whole; a new target gets no
// permission the source lacks. With fail_if_exists an existing target (also
// one made while copying) is left alone and false returned.
bool CopyFile(std::u16string_view existing, std::u16string_view target, bool fail_if_exists);
// Creates the folder and every missing parent; true when it exists after.
bool ForceDirectories(std::u16string_view folder);

// Writes every byte to an open file descriptor, going on after a short write
// or an interrupting signal; false when a write fails (errno tells why).
bool FileWriteAll(int fd, std::string_view bytes);

} // namespace kn
