// Character-level helpers for short texts: user entries, list entries, grid
// cells and file names. Each returns a new string unless it works "in place".
//
// White space means the Unicode white-space test of platform/rtl/character.h;
// a space is U+0020 only. Positions are 1-based. Routines marked "yields"
// call MyYieldProcess once per character or occurrence, so that long texts
// keep the user interface alive; they allocate one output, never per character.
// The pixel measurements of this unit are in my_string_functions_ui.h.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "genpack1/my_types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// ===========================================================================
// Tags and markup in text
//
// A tag runs from an opening character to the first closing character after
// it, both included; by default "<" and ">". A switched-off tag begins with
// "</". Positions are 1-based; "not found" is 0.

// The tag-delimiter setting from and to its text form, '<*>,[*]'.
TIgnore_tag StringToIgnoreTag(std::u16string_view text);
UnicodeString IgnoreTagToString(const TIgnore_tag& tags);

// True when the text begins with "</".
bool IsAnOffTag(std::u16string_view tag);
// '<p>' gives '</p>', 'p' gives '/p', empty stays empty.
UnicodeString SameTagButSwitchedOff(std::u16string_view tag);
// '<s>' with 5 gives '<s "5">'; a text not ending with ">" is unchanged.
UnicodeString TagOnNumbered(std::u16string_view tag, int32_t n);

// The text with the opener in front and the closer at the end, each added
// only when not already there; empty gives opener and closer.
UnicodeString BracketedWith(std::u16string_view text, char16_t opener, char16_t closer);
UnicodeString Angle_Bracketed(std::u16string_view text);
UnicodeString Round_Bracketed(std::u16string_view text);
// The first character dropped when it is the opener, the last when it is the
// closer.
UnicodeString UNBracketedWith(std::u16string_view text, char16_t opener, char16_t closer);
UnicodeString UNAngle_Bracketed(std::u16string_view text);
bool IsAngleBracketed(std::u16string_view text);
// The text holds a "<" with a ">" after it.
bool AngleBracketedSubstringInString(std::u16string_view text);

// A word split from the first tag in front of it (prefix), after it or
// inside it (suffix).
TPalavraStr PalavraFromString(std::u16string_view text);

// The text without its tags. A tag is dropped when its closer lies at most
// max_tag_length characters after its opener; an opener without a closer
// runs to the end of the text. max_tag_length <= 0 leaves the text as it is.
// Linear in the length of the text.
UnicodeString WithoutMarkup(std::u16string_view text, int32_t max_tag_length);
UnicodeString WithoutMarkup(std::u16string_view text, char16_t opener, char16_t closer,
                            int32_t max_tag_length);
// Only the tags, one span from every opener to the first closer after it
// ('a<b<c>d' gives '<b<c><c>').
UnicodeString MarkupWithoutText(std::u16string_view text);
UnicodeString MarkupWithoutText(std::u16string_view text, char16_t opener, char16_t closer);
// The lines of a file joined with CR LF after each, without markup. Raises
// the stream error of a file that cannot be opened.
UnicodeString MarkupFreeTextFromAFile(std::u16string_view file_name, int32_t max_tag_length);
// "</p>", "</div>" and "</head>", in any case, become CR LF.
UnicodeString ParaDivHeadingEndToCRLF(std::u16string_view text);
// "<" becomes "&lt;" and ">" "&gt;".
UnicodeString AnyAngleBracketsToHTML(std::u16string_view text);

// The first tag of the text that is opened but never closed; empty when
// there is none. Switched-off tags, tags with lower-case letters (when
// upper_case_only), tags with "%" (when skip_percent_tags) and tags whose
// switched-off form occurs in the text are passed over, and so is a tag the
// veto answers false for. The first two strings are not used.
UnicodeString OpenWithoutCloseTagInText(std::u16string_view first, std::u16string_view second,
                                        std::u16string_view text, bool skip_percent_tags,
                                        bool upper_case_only, int32_t context_length,
                                        const T2StringsAndIntegerBoolFunct& veto = nullptr);
// The up to n characters before position pos.
UnicodeString PrecedingContext(std::u16string_view text, int32_t n, int32_t pos);
// The tags of the text; with a limit, counting stops once the count exceeds
// it (so at most limit + 1).
int32_t NumberOfTagsWithinChunk(std::u16string_view text);
int32_t NumberOfTagsWithinChunk(std::u16string_view text, int32_t limit);

// Hands each tag found to a callback; a callback answering true stops.
// First form: the span and the running count, with the limit; gives the
// number of spans handed over.
using TStringAndIntegerLimitFunct = bool (*)(const TStringAndIntegerRec& rec, int32_t limit);
int32_t FindAndStudyStringInText(std::u16string_view text, char16_t opener, char16_t closer, int32_t limit,
                                 TStringAndIntegerLimitFunct fn);
// Second form: the n characters before the tag, the tag, its percentage
// position in the text and its position; gives 0.
int32_t FindAndStudyStringInText(std::u16string_view text, char16_t opener, char16_t closer,
                                 const TContextAndStringAtAndQuitFunct& fn, int32_t n);
// Third form: each occurrence of a substring with n characters either side.
int32_t FindAndStudyStringInText(std::u16string_view text, std::u16string_view substring,
                                 const TContextsAndStringAtAndQuitFunct& fn, int32_t n);

// The text between "<name>" and "</name>" (case matters, no attributes).
UnicodeString SimpleTagValue(std::u16string_view name, std::u16string_view text, bool& found);
UnicodeString TrimmedSimpleTagValue(std::u16string_view name, std::u16string_view text, bool& found);
// The text between the first start marker and the first end marker from
// there on; empty when either is missing.
UnicodeString ExtractMarkupDataFromText(std::u16string_view text, std::u16string_view start_marker,
                                        std::u16string_view end_marker);
// Splits a text with colour marks "<#" hex ">" before words into plain runs
// (object 0) and coloured words with their trailing space (object: the
// colour). An invalid colour raises EConvertError.
std::unique_ptr<TStringList> StringlistFromStringWithHexColourWords(std::u16string_view text);

// Character references typed by users, "{CHR(65)}", "{chr(x41)}", "#66",
// "#x42;", resolved to characters.
UnicodeString KNFormattedReadableStringToWorkString(std::u16string_view text);
// Every character with a code below the limit written as "{CHR(n)}".
UnicodeString KNFormattedWorkStringToReadableString(std::u16string_view text, int32_t limit);
// The number inside a braced reference made ready for StrToInt: upper
// case, a leading "X" as "$", a trailing "H" dropped with "$" in front.
UnicodeString BracedNumberStrToDigitalformat(std::u16string_view text);

// ===========================================================================
// Number lists and ranges: the short form '1-3,5,7-9'

// Each number + offset in decimal.
std::unique_ptr<TStringList> TArrayOfIntegersToStringlist(const std::vector<int32_t>& numbers,
                                                          int32_t offset);
// The short form of numbers + offset, and of an ascending list of number
// lines (lines that are not integers are skipped).
UnicodeString HumanAbbreviatedNumberListString(const std::vector<int32_t>& numbers, int32_t offset);
UnicodeString HumanAbbreviatedNumberListString(const TStringList& lines);
// Every number of the short form, ranges expanded, minus offset.
std::vector<int32_t> HumanAbbreviatedNumberListStringAsIntegers(std::u16string_view text, int32_t offset);
// '1-3,5' gives '1,2,3,5'.
UnicodeString HumanAbbreviatedNumberListStringExpanded(std::u16string_view text);
// The n-th number (from 1) of the expanded form; the last one when there are
// fewer.
UnicodeString ANumberInHumanString(std::u16string_view text, int32_t n);
// Two-digit month numbers replaced by the user's short month names.
UnicodeString HumanAbbreviatedNumberListStringToMonths(std::u16string_view text);
// Inserts n into an ascending list of numbers unless it is there. A line
// that is not an integer raises EConvertError.
void ForceItemsToInclude(TStringList& lines, int32_t n);
// Sets the flags of the numbers of a range text: items 'm', 'a-b', '-m'
// (from the first flag) and 'm-' (to the last); numbers past the ends mark
// the first or last flag. Yields once per item.
void ConvertStringToRangeOfBoolean(std::u16string_view text, bool zero_based, std::vector<bool>& flags);

// ---------------------------------------------------------------------------
// Code pages and fixed-size copies (8-bit text and UTF-16)

// Buffers the fixed-size copies fill and return; each call overwrites them,
// so a result must be copied before the next call.
extern char copyA[256];
extern char16_t copyW[256];
// The 8-bit line break.
inline constexpr char Ansicrlf[] = "\r\n";

// `length` bytes in a code page (0: the system's) to UTF-16; null bytes give
// an empty text.
UnicodeString ConvertedToString(int32_t code_page, const char* bytes, int32_t length);
// Bytes up to the first zero, in the code page of a locale.
UnicodeString ConvertedToString(uint32_t locale, const std::string& bytes);
// Bytes in the system code page.
UnicodeString ConvertedToString(const std::string& bytes);
// Zero-terminated UTF-16 to a code page (0: the system's); characters the page
// cannot hold become "?"; null text gives an empty string.
std::string ConvertedFromString(int32_t code_page, const char16_t* text);
std::string ConvertedFromString(uint32_t locale, const char16_t* text);
std::string ConvertedFromString(const char16_t* text);

// Copies into copyW or copyA (cleared first), at most 255 characters and a zero.
// The bytes in the locale's code page.
const char16_t* GetCopyOfAnsiEncodedAsUnicode(const std::string& bytes, uint32_t locale);
// The bytes unchanged; the locale is not used.
const char* GetCopyOfAnsiEncodedAsAnsi(const std::string& bytes, uint32_t locale);
// The text unchanged; the locale is not used.
const char16_t* GetCopyOfSTringEncodedASUnicode(std::u16string_view text, uint32_t locale);
// The text in the locale's code page.
const char* GetCopyOfSTringEncodedAsAnsi(std::u16string_view text, uint32_t locale);

// The code point when below 0x10000, otherwise "?".
char16_t WideCharFromCardinal(uint32_t code);
UnicodeString WideStringFromCardinal(uint32_t code);

// Appends the lines, each followed by CR LF, as UTF-16 units (a new file
// starts with FF FE).
void UnicodeAppendToTextFile(const UnicodeString& file_name, const TStringList& lines);
// Appends the lines, each in the system code page followed by CR LF, to an
// existing file; a missing file raises EFOpenError.
void AnsiAppendToTextFile(const UnicodeString& file_name, const TStringList& lines);

} // namespace kn

// Splitting, joining and trimming lists, tabbed lines and custom sorts, and words in running text.
#include "genpack1/my_string_functions_lists.h"
// Sentences, line breaks, quick word lists, n-grams and repeated sentences.
#include "genpack1/my_string_functions_sentences.h"
// The text of .docx documents.
#include "genpack1/my_string_functions_docx.h"
