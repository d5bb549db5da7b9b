// Small helpers every program uses: locale casing, paths, drive tests, the
// low-disk-space and overwrite questions, new names for batch output, the
// program's build date, attribute letters, counts with thousands separators,
// code pages of locales and a byte-order swap for UTF-16 text.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>

namespace kn {

inline constexpr char16_t CRLF[] = u"\r\n";
inline constexpr char16_t HexCharactersStr[] = u"0123456789ABCDEFabcdef";
// Characters that mark a hexadecimal number.
inline constexpr char16_t HexSignalStr[] = u"Xx$Hh";
inline constexpr uint8_t UTF8_signature[3] = {0xEF, 0xBB, 0xBF};
inline constexpr float inch_to_cm = 2.54f;
inline constexpr float inch_to_mm = 25.4f;
inline constexpr float inch_to_mm100 = 2540.0f;
inline constexpr float mm_to_inch = static_cast<float>(1 / 25.4);

struct TWorkAreaRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};
// The desktop's work area. Empty in this library, which has no screen; the
// user-interface layer fills it once an application object exists.
extern TWorkAreaRect Work_Area;

// The user's default locale settings, read when the library loads.
extern TFormatSettings UserDefaultFormatSettings;

// Bit i set when drive letter A + i is present. Always 0: there are no drive
// letters here.
extern uint32_t DriveBits;

// A string list that names its language.
class TLanguageStringlist : public TStringList {
public:
    explicit TLanguageStringlist(uint32_t language) : Language(language) {}
    uint32_t Language;
    bool SaveUnicode = true;
};

// ---------------------------------------------------------------------------
// Characters and case

bool IsOrdinaryNumberChar(char16_t c); // "0" to "9" only
bool IsADigitChar(char16_t c);         // any Unicode decimal digit

// The locale's linguistic casing; the result has the text's length.
UnicodeString Uppercase(uint32_t lcid, const UnicodeString& text);
UnicodeString Lowercase(uint32_t lcid, const UnicodeString& text);
// Locale-independent Unicode casing.
UnicodeString Uppercase(const UnicodeString& text);
UnicodeString Lowercase(const UnicodeString& text);
// In place, on zero-terminated text.
void UppercaseIt(uint32_t lcid, char16_t* text);
void LowercaseIt(uint32_t lcid, char16_t* text);

// Doubles each "&" (so a menu shows it), except one directly followed by
// another "&" and a last one directly preceded by one.
UnicodeString DoubleAnyAmpersands(const UnicodeString& text);

// The first of at most `count` characters from `text` that equals `c`; nullptr
// when none. `text` itself when it is nullptr or count's low 16 bits are 0.
const char16_t* StrLScanW(const char16_t* text, char16_t c, uint32_t count);
// Swaps the bytes of every code unit up to the first one that is zero.
void StrSwapByteOrder(char16_t* text);

// ---------------------------------------------------------------------------
// Paths, drives and files

// A path longer than 3 characters in its full form, without a trailing
// delimiter; shorter paths unchanged.
UnicodeString NormalisedPath(const UnicodeString& path);
// The same, zero-filled into `out`, at most 260 characters.
void NormalisedPathW(const UnicodeString& path, char16_t (&out)[261]);

// The folder itself, then its sub-folders as full paths (with `recursive`,
// every folder below it, each directly followed by its own sub-folders).
// Names beginning "." and links are skipped.
std::unique_ptr<TStringList> ListOfSubFolders(const UnicodeString& folder, bool recursive);

// There are no drive letters here: false, and DriveBits becomes 0.
bool ValidDrive(char16_t drive_letter);
bool ValidDriveW(char16_t drive_letter);
bool Fixed_Drive(const UnicodeString& root);

bool sIsADirectory(const UnicodeString& name);
bool FileNameHasWildCards(const UnicodeString& name);

// Letters of the attribute bits (read-only 1, hidden 2, system 4, folder
// 0x10, archive 0x20) in the order r a s h d.
UnicodeString AttributesToStr(uint32_t attributes);

// False for an empty path; true when the disk holding it has at least
// `minimum` bytes free or its free space cannot be read; otherwise asks.
bool ProceedIfLittleDiskSpace(const UnicodeString& path, int64_t minimum);
// True when the file does not exist; otherwise asks, and on Yes first copies
// the file to the same name with the extension ".bak".
bool CheckedForOverWrite(const UnicodeString& file_name);
// Changes the name until no file has it, numbering from the batch counter:
// report.txt becomes report_001.txt, then report_001_002.txt. Always true.
bool ForcedToBeNewFile(UnicodeString& file_name);
void SetBatchFileStartNumberTo(int32_t number);
int32_t GetBatchFileStartNumber();

// The system's text for the last error code (at most 255 characters).
UnicodeString GetLastErrorString();

// ---------------------------------------------------------------------------
// Locale, numbers and time

// The locale's default ANSI code page, or the system's when it has none.
uint32_t LCIDToCodePage(uint32_t lcid);
// 0 (inches) for a locale of the US measurement system, else 1 (centimetres).
int32_t UserDefaultMeasurements(uint32_t lcid);

// The number with thousands separators and no decimals.
UnicodeString IntToDecStr(int32_t value, const TFormatSettings& settings);
UnicodeString IntToDecStr(const TFormatSettings& settings, int64_t value);
// The number as "####,.00"; "*" when it cannot be formatted.
UnicodeString RealToDecStr(const TFormatSettings& settings, float value);

float Int64ToSingle(int64_t value);
UnicodeString BooleanToStr(bool value);
bool StrToBoolean(const UnicodeString& text);

int32_t TodayAsLongint();
// Whole seconds, rounded, of the part of a day between the moment and now.
int32_t SecondsElapsedSince(TDateTime moment);
// The moment's time of day in whole seconds, rounded.
int32_t TodaysTimeInSeconds(TDateTime moment);

// The last-write time of the running program's file, taken as its build date.
TDateTime Compilation_DateTime();
UnicodeString Compilation_Date();
UnicodeString Compilation_DateAndTime();
UnicodeString Compilation_Year();

// Starts the unit if it has not started yet (and the units below it).
void StartZivUdaVu();

// ---------------------------------------------------------------------------
// Scrambling text: a reversible XOR with a key, not encryption

// The built-in value of the suite's fixed key: 14 printable ASCII characters.
inline constexpr char16_t nunca_muda_senhatory_default[] = u"Kv7#qP2!mZ9$xR";
// The suite's fixed key, a setting whose default is the built-in value; text
// scrambled under one value reads back only under the same value.
extern UnicodeString nunca_muda_senhatory;

// Scrambles (or unscrambles) zero-terminated text in place: character i with
// key character (i mod restart) mod length(key). A character equal to its key
// character, or whose result would be U+001A, stays as it is. Nothing happens
// for null or empty text or key.
void StagedIsIt(char16_t* text, const char16_t* key, int32_t restart);
// The same with the fixed key, cycling through it without restarts.
void IsItSharedbufNuncaMuda(char16_t* text);

} // namespace kn
