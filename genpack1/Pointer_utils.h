// Zero-terminated strings kept either as 8-bit or as UTF-16 character arrays
// (zudedevance lines, stored words). Code that handles both picks the right
// allocator, comparer or stream reader from a two-entry table indexed by one
// Boolean: false for the 8-bit entry, true for the UTF-16 entry.
//
// The tables pass strings as untyped pointers; the typed routines below are
// their entries.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/win/locale.h"

#include <array>
#include <cstdint>

namespace kn {

// Flags passed to the locale comparison (NORM_IGNORECASE of collation.h, or 0).
extern uint32_t my_default_sort;
// An empty string, the source of empty copies.
extern const char16_t nowt[1];

// ---------------------------------------------------------------------------
// Typed routines

// A new zero-terminated copy of s; null for null.
char* MyNewPAnsichar(const char* s);
char16_t* MyNewPChar(const char16_t* s);
// A new array of n + 1 characters: the first n characters of s (fewer when s
// ends before) and zeros; an empty string when s is null or n <= 0.
char* CheckedNewLenPAnsichar(const char* s, int32_t n);
char16_t* CheckedNewLenPchar(const char16_t* s, int32_t n);
// Frees a string made by the routines above (null is ignored).
void DeletePAnsichar(char* p);
void DeletePChar(char16_t* p);
// Length up to the zero; 0 for null.
int32_t StrLenW(const char16_t* p);

// Ordinal comparisons (bytes as unsigned): negative, 0 or positive.
int32_t ComparePAnsichar(const char* a, const char* b);
int32_t ComparePchar(const char16_t* a, const char16_t* b);
// The locale comparison with the flags my_default_sort: -1, 0 or 1, and -2
// when the comparison cannot be made.
int32_t CompareLCIDPAnsichar(LCID lcid, const char* a, const char* b);
int32_t CompareLCIDPchar(LCID lcid, const char16_t* a, const char16_t* b);
// Appends to key a key whose byte order (as std::string comparison) is the
// order the two comparisons above give a text (8-bit or UTF-16; null reads
// as empty); false, with key as it was, when the comparison cannot be made.
bool AppendLCIDSortKey(LCID lcid, bool wide, const void* text, std::string& key);
// Word (a1, a2), then prefix (b1, b2), then suffix (c1, c2).
int32_t CompareWdPrefixSuffixPAnsichar(const char* a1, const char* a2, const char* b1, const char* b2,
                                       const char* c1, const char* c2);
int32_t CompareWdPrefixSuffixPchar(const char16_t* a1, const char16_t* a2, const char16_t* b1,
                                   const char16_t* b2, const char16_t* c1, const char16_t* c2);
int32_t CompareLCIDWdPrefixSuffixPAnsichar(LCID lcid, const char* a1, const char* a2, const char* b1,
                                           const char* b2, const char* c1, const char* c2);
int32_t CompareLCIDWdPrefixSuffixPchar(LCID lcid, const char16_t* a1, const char16_t* a2, const char16_t* b1,
                                       const char16_t* b2, const char16_t* c1, const char16_t* c2);
// 0 when s matches, non-zero otherwise: with `digits`, whether s holds a digit
// (the pattern is not used); with `starts`, whether s begins with pattern;
// with `ends`, whether it ends with it; otherwise whether it holds it
// anywhere. 1 when s or pattern is null. The locale is not used.
int32_t ComparePosPAnsichar(LCID lcid, const char* s, const char* pattern, bool starts, bool ends,
                            bool digits);
int32_t ComparePosPchar(LCID lcid, const char16_t* s, const char16_t* pattern, bool starts, bool ends,
                        bool digits);

// Stream forms: UTF-16 as a 32-bit signed count of characters and the
// characters; 8-bit as a 16-bit unsigned count of bytes and the bytes; no
// terminator. Readers return a new string (free it with the Delete routines)
// and raise EReadError for a count the stream cannot hold; the 8-bit writer
// raises EWriteError for a string longer than 65535 bytes.
char* StreamReadPAnsichar(TStream& stream);
char16_t* StreamReadPChar(TStream& stream);
void StreamWritePAnsichar(TStream& stream, const char* p);
void StreamWritePChar(TStream& stream, const char16_t* p);

// ---------------------------------------------------------------------------
// The tables: index false (0) the 8-bit entry, true (1) the UTF-16 entry.

using TAllocFunct = void* (*)(int32_t n); // n characters, zero-filled
using TLengthFunct = int32_t (*)(const void* p);
using TNewFunct = void* (*)(const void* s);
using TCheckedNewLenFunct = void* (*)(const void* s, int32_t n);
using TDeleteFunct = void (*)(void* p);
using TComparePosFunct = int32_t (*)(LCID lcid, const void* s, const void* pattern, bool starts, bool ends,
                                     bool digits);
using TCompareLCIDFunct = int32_t (*)(LCID lcid, const void* a, const void* b);
using TCompareLCIDWordPrefixSuffix = int32_t (*)(LCID lcid, const void* a1, const void* a2, const void* b1,
                                                 const void* b2, const void* c1, const void* c2);
using TCompareWordPrefixSuffix = int32_t (*)(const void* a1, const void* a2, const void* b1, const void* b2,
                                             const void* c1, const void* c2);
using TCompareFunct = int32_t (*)(const void* a, const void* b);
using TStreamReadFunct = void* (*)(TStream& stream);
using TStreamWriteFunct = void (*)(TStream& stream, const void* p);

extern const std::array<TAllocFunct, 2> Global_AllocFuncts;
extern const std::array<TLengthFunct, 2> Global_LengthFuncts;
extern const std::array<TNewFunct, 2> Global_NewFuncts;
extern const std::array<TCheckedNewLenFunct, 2> Global_CheckedNewLenFuncts;
extern const std::array<TDeleteFunct, 2> Global_DeleteFuncts;
extern const std::array<TComparePosFunct, 2> Global_ComparePosFuncts;
extern const std::array<TCompareLCIDFunct, 2> Global_CompareLCIDFuncts;
extern const std::array<TCompareLCIDWordPrefixSuffix, 2> Global_CompareLCIDWordPrefixSuffixs;

// A new zero-terminated text in a list's text form: UTF-16 when wide, else
// in the code page given; freed by Global_DeleteFuncts of that form.
void* NewTextInForm(const UnicodeString& text, bool wide, uint32_t code_page);
// The text of such a text; empty for none.
UnicodeString TextInForm(const void* text, bool wide, uint32_t code_page);
extern const std::array<TCompareWordPrefixSuffix, 2> Global_CompareWordPrefixSuffixs;
extern const std::array<TCompareFunct, 2> Global_CompareFuncts;
extern const std::array<TStreamReadFunct, 2> Global_StreamReadFuncts;
extern const std::array<TStreamWriteFunct, 2> Global_StreamWriteFuncts;

} // namespace kn
