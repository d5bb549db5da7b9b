// Fast in-place routines over raw character buffers: searching, blanking,
// replacing, compacting, comparing runs, and two additive checksums.
//
// The text readers clean whole chunks with these, so none of them allocates,
// raises or builds a string object; each is a single linear pass. Counts are
// numbers of characters (bytes for the 8-bit forms, UTF-16 units for the W
// forms); a count of 0 or below does nothing. Routines that compact "write a
// zero after the result": the buffer must hold count + 1 characters, as a
// zero-terminated string does.
#pragma once

#include <cstdint>
#include <string_view>

namespace kn {

// Searching. Each returns the address of the first hit inside the first
// count characters, or null.
const char* FastStrPos(const char* text, const char* pattern, int32_t count);
const char16_t* FastStrPosW(const char16_t* text, const char16_t* pattern, int32_t count);
// Case-insensitive: a text character matches pattern position i when it
// equals either form's character i; the two forms must be of equal length.
const char* FastStrIPos(const char* text, const char* pattern, const char* upper_pattern, int32_t count);
const char16_t* FastStrIPosW(const char16_t* text, const char16_t* pattern, const char16_t* upper_pattern,
                             int32_t count);
const char* FastStrScan(const char* text, char c, int32_t count);
const char16_t* FastStrScanW(const char16_t* text, char16_t c, int32_t count);

// Replacing and blanking in place.
void ReplaceCharacterBySpaceA(char* text, char c, int32_t count);
void ReplaceCharacterBySpaceW(char16_t* text, char16_t c, int32_t count);
void ReplaceChar1ByChar2(char16_t* text, char16_t c1, char16_t c2, int32_t count);
void ReplaceControlCharsBySpaceA(char* text, int32_t count);
void ReplaceControlCharsBySpaceW(char16_t* text, int32_t count);
// A carriage return becomes a space, and so does a line feed right after it.
void ReplaceCarriageReturnsBySpaceA(char* text, int32_t count);
void ReplaceCarriageReturnsBySpaceW(char16_t* text, int32_t count);
void ReplaceTabsBySpace(char* text, int32_t count);
void BlankOutSomeBytesA(char* text, int32_t count);
void BlankOutSomeBytesW(char16_t* text, int32_t count);
void ZeroSomeBytesW(char16_t* text, int32_t count);
// Character-class words of the search engine written by the two routines below.
inline constexpr uint16_t kClassDefined = 0x200;
inline constexpr uint16_t kClassDefinedAlpha = 0x300;
// Zero-width joiners (U+200D) count as defined, non-joiners (U+200C) as
// letters, so that words joined by them stay whole.
void SetZeroWidthJoinersToDefined(const char16_t* text, uint16_t* classes, int32_t count);
void SetZeroWidthNonJoinersToDefinedAlpha(const char16_t* text, uint16_t* classes, int32_t count);
// `lower` and `upper` list extra lower-case bytes (above "z") and their
// upper-case partners in the same order; at most 128 of them count.
void CapitaliseABuffer(char* text, std::string_view lower, std::string_view upper, int32_t count);
// Inside each run of bytes above 32, lower-case letters standing before the
// run's first capital become spaces.
void CutLowercaseWords(char* text, std::string_view lower, std::string_view upper, int32_t count);
// The first `first` characters and the `second` after them change places.
void Swap2Strings(char16_t* text, int32_t first, int32_t second);

// Compacting in place (the result starts at the buffer's start).
// Runs of spaces become one space; returns the new length.
int32_t RemoveRedundantSpaceW(char16_t* text, int32_t count);
// Each run of CR LF pairs keeps one pair.
void CutDoubleCRLFsW(char16_t* text, int32_t count);
// Removes every line feed; returns the new length (no zero written).
int32_t LengthConvertedToUnix(char* text, int32_t count);
// Removes every span from an `open` byte to the next `close` byte, both
// included; an `open` with no `close` after it is removed alone.
void ClearBetweenChars(char* text, char open, char close, int32_t count);
// As ClearBetweenChars, but `close` must lie within max_span bytes of
// `open`; without compact the span is overwritten by spaces instead.
void CleanBetweenChars(char* text, char open, char close, int32_t count, int32_t max_span, bool compact);

// Comparing.
int32_t EqualContentsA(const char* a, const char* b, int32_t count);
int32_t EqualContentsW(const char16_t* a, const char16_t* b, int32_t count);
// 0 when equal; otherwise count - k - 1, k the index of the first difference.
int32_t HowFarEqualContentsA(const char* a, const char* b, int32_t count);
int32_t HowFarEqualContentsW(const char16_t* a, const char16_t* b, int32_t count);
// p when its first two bytes are a UTF-16 byte-order mark, else null.
const void* UnicodeSigned(const void* p);
// p when its first two bytes are FE FF (big-endian UTF-16), else null.
const void* UnicodeByteReversed(const void* p);

// Additive checksums with wrap-around: they find accidental change only.
// Sum of n little-endian 16-bit words, modulo 65536.
uint32_t My2Checksum(const void* p, int32_t n);
// Sum of the n div 4 little-endian 32-bit words in n bytes, modulo 2^32.
uint32_t My4Checksum(const void* p, int32_t n);

} // namespace kn
