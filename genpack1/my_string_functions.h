// Character-level helpers for short texts: user entries, list entries, grid
// cells and file names. Each returns a new string unless it works "in place".
//
// White space means the Unicode white-space test of platform/rtl/character.h;
// a space is U+0020 only. Positions are 1-based. Routines marked "yields"
// call MyYieldProcess once per character or occurrence, so that long texts
// keep the user interface alive; they allocate one output, never per character.
// The pixel measurements of this unit are in my_string_functions_ui.h.
#pragma once

#include "platform/rtl/sysutils.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kn {

// ---------------------------------------------------------------------------
// Stripping and collapsing

// Every run of spaces reduced to one space; yields.
UnicodeString StrippedDoubleSpaces(std::u16string_view text);
// Every c removed; yields.
UnicodeString StrippedOfChar(std::u16string_view text, char16_t c);
UnicodeString StrippedOfCommas(std::u16string_view text);
// Every character that occurs in `set` removed; yields.
UnicodeString StrippedOfChars(std::u16string_view text, std::u16string_view set);
// Menu accelerator marks removed: "&&" becomes "&", a single "&" disappears.
UnicodeString StrippedOfSingleAmpersands(std::u16string_view text);
// Occurrences of s standing right after an occurrence of s are deleted, so
// each run of s keeps one.
UnicodeString StrippedDoubleStrs(std::u16string_view text, std::u16string_view s);
// Every space whose next visible character is punctuation is removed.
UnicodeString StrippedSpacesBeforePunctuation(std::u16string_view text);
// At most the first `max` characters, each run of characters at or below
// U+0020 replaced by one space; max <= 0 gives an empty text.
UnicodeString StripWhiteSpaceAndCRLFW(std::u16string_view text, int32_t max);
// White space removed at both ends.
UnicodeString WideTrimSpaceOnly(std::u16string_view text);
// Trimmed of white space, then every double quote removed.
UnicodeString DoubleQuotesRemoved(std::u16string_view text);
// The text without its first character when that is c.
UnicodeString RemovedInitialChar(std::u16string_view text, char16_t c);

// ---------------------------------------------------------------------------
// Replacing

// In place, every c1 becomes c2; returns the number replaced; yields per occurrence.
int32_t Replace1With2In(char16_t c1, char16_t c2, UnicodeString& text);
int32_t Replace1With2In(char c1, char c2, std::string& text);
UnicodeString ReplacedCharWithChar(char16_t c1, char16_t c2, std::u16string_view text);
// In place, every a becomes c, then every b becomes d; returns the total.
int32_t Replace2With4In(char16_t a, char16_t b, char16_t c, char16_t d, UnicodeString& text);
// Every character that occurs in `set` becomes c.
UnicodeString ReplaceAnyOfTheseWithChar(std::u16string_view text, std::u16string_view set, char16_t c);
// In place, for each i below the shorter length, every from[i] becomes to[i],
// one pair after the other.
void ReplaceEachOfTheseWithEachOfChar(UnicodeString& text, std::u16string_view from, std::u16string_view to);
// Every space replaced by "_".
UnicodeString UnderscoredStr(std::u16string_view text);
// Replaces old by new_text in 8-bit text, the first occurrence or, with
// rfReplaceAll, every one. With rfIgnoreCase a text byte matches when it is
// equal, or when its ASCII upper case equals the byte of old upper-cased by
// the system code page's rules.
std::string AnsiStringReplace(std::string_view text, std::string_view old, std::string_view new_text,
                              TReplaceFlags flags);

// ---------------------------------------------------------------------------
// Quoting, shortening, file names

// Trimmed of white space, between double quotes.
UnicodeString DoubleQuotesAdded(std::u16string_view text);
// The first n characters, and "…" after them when cut and `ellipsis` is set.
UnicodeString FirstXCharactersOfString(std::u16string_view text, int32_t n, bool ellipsis);
UnicodeString BackwardsStr(std::u16string_view text);
// Each character followed by a space.
UnicodeString InterspersedWithSpaces(std::u16string_view text);
// The characters a file name cannot hold: " ' * . / : < > ? \ |
inline constexpr std::u16string_view InvalidFilenameChars = u"\"'*./:<>?\\|";
// Each of InvalidFilenameChars becomes ")" for ">", "(" for "<", else "_".
UnicodeString AcceptableFilename(std::u16string_view text);
// In place, appends the extension (given with its dot) when the name has none.
void EnsureFileHasExtension(UnicodeString& file_name, std::u16string_view extension);
// The insertion placed before the extension's dot (at the end when there is
// none), or appended when before_extension is false.
UnicodeString FilenameWithInsertion(std::u16string_view file_name, std::u16string_view insertion,
                                    bool before_extension);

// ---------------------------------------------------------------------------
// Character tests and positions

// No character is a lower-case letter (true for an empty text).
bool IsAllUppercase(std::u16string_view text);
bool ContainsAPercent(std::u16string_view text);
bool ContainsAlphanumCharacter(std::u16string_view text);
// Position of the first character above U+0020; -1 when none.
int32_t FirstCharPosAboveSpace(std::u16string_view text);
// The first lower-case letter when it comes before any upper-case or
// title-case letter, number or currency symbol; otherwise U+0000.
char16_t FirstCharIsLowerCase(std::u16string_view text);
// From the end: true at the first letter of a case, number or currency
// symbol, false at the first punctuation or when nothing decides.
bool LastCharIsNotPunctuation(std::u16string_view text);
// The nearest position before (backwards) or after pos whose character is
// above U+0020 and not white space; -1 when none.
int32_t NextOrLastNonSpaceCharPos(int32_t pos, std::u16string_view text, bool backwards);
// The character there; U+0000 when there is none.
char16_t NextOrLastNonSpaceChar(int32_t pos, std::u16string_view text, bool backwards);
// From pos on: a letter or digit gives false, the first other visible
// character gives whether it is punctuation; the end gives false.
bool NextValidCharIsPunctuation(int32_t pos, std::u16string_view text);
// The first c of the zero-terminated buffer that stands outside double- or
// single-quoted stretches (a quote after a backslash does not close one);
// null when there is none.
const char* FirstCharInBufferNotInQuotes(const char* buffer, char c);

// ---------------------------------------------------------------------------
// Checking

// The wrapping sum of the buffer's whole 32-bit words.
uint32_t CheckSumOfABufferful(const void* buffer, int32_t length);

} // namespace kn
