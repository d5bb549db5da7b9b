// Character-type classes of text, as the suite's search and counting code
// expects them from the operating system: one 16-bit class word per UTF-16
// unit or per byte, built from ICU's character properties.
//
// The table for UTF-16 is computed once, for all 65,536 units; 8-bit text is
// classified through a 256-entry table per code page, also made once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kn {

// The basic class bits of a character.
constexpr uint16_t C1_UPPER = 0x0001;   // upper-case letter (Lu)
constexpr uint16_t C1_LOWER = 0x0002;   // lower-case letter (Ll)
constexpr uint16_t C1_DIGIT = 0x0004;   // decimal digit (Nd)
constexpr uint16_t C1_SPACE = 0x0008;   // white space, and the zero-width space
constexpr uint16_t C1_PUNCT = 0x0010;   // punctuation and symbols (P*, S*)
constexpr uint16_t C1_CNTRL = 0x0020;   // control character (Cc)
constexpr uint16_t C1_BLANK = 0x0040;   // TAB and space separators (Zs)
constexpr uint16_t C1_XDIGIT = 0x0080;  // 0-9, A-F, a-f and their full-width forms
constexpr uint16_t C1_ALPHA = 0x0100;   // letters and spacing or non-spacing marks
constexpr uint16_t C1_DEFINED = 0x0200; // an assigned code point

// The information types: the basic classes, the direction classes and the
// further classes.
constexpr uint32_t CT_CTYPE1 = 1;
constexpr uint32_t CT_CTYPE2 = 2;
constexpr uint32_t CT_CTYPE3 = 4;

// Direction classes (CT_CTYPE2), from the Unicode bidi class of a character;
// 0 for the classes that have no counterpart here (marks, embeddings).
constexpr uint16_t C2_LEFTTORIGHT = 1;      // L
constexpr uint16_t C2_RIGHTTOLEFT = 2;      // R and AL
constexpr uint16_t C2_EUROPENUMBER = 3;     // EN
constexpr uint16_t C2_EUROPESEPARATOR = 4;  // ES
constexpr uint16_t C2_EUROPETERMINATOR = 5; // ET
constexpr uint16_t C2_ARABICNUMBER = 6;     // AN
constexpr uint16_t C2_COMMONSEPARATOR = 7;  // CS
constexpr uint16_t C2_BLOCKSEPARATOR = 8;   // B
constexpr uint16_t C2_SEGMENTSEPARATOR = 9; // S
constexpr uint16_t C2_WHITESPACE = 10;      // WS
constexpr uint16_t C2_OTHERNEUTRAL = 11;    // ON
constexpr uint16_t C2_NOTAPPLICABLE = 0;

// Further class bits (CT_CTYPE3): an approximation from Unicode categories
// that covers what the suite's painters test.
constexpr uint16_t C3_NONSPACING = 0x0001; // non-spacing mark (Mn)
constexpr uint16_t C3_SYMBOL = 0x0008;     // symbols (S*)
constexpr uint16_t C3_ALPHA = 0x8000;      // letters (L*)

// The direction class and the further class bits of a code point.
uint16_t CodePointDirectionClass(uint32_t code_point);
uint16_t CodePointClass3(uint32_t code_point);

// Types of count UTF-16 units for an information type (CT_CTYPE1, CT_CTYPE2
// or CT_CTYPE3); both units of a surrogate pair take the type of their code
// point. False, writing nothing, for any other information type.
bool ClassifyUTF16Types(uint32_t info_type, const char16_t* text, size_t count, uint16_t* types);

// The class word of a code point (any plane).
uint16_t CodePointClass(uint32_t code_point);

// The class word of one UTF-16 unit taken alone; a surrogate gives C1_DEFINED.
uint16_t CharClass(char16_t unit);

// Class words of count UTF-16 units. Both units of a surrogate pair take the
// class of their code point; a lone surrogate gives C1_DEFINED.
void ClassifyUTF16(const char16_t* text, size_t count, uint16_t* classes);

// The 256 class words of the bytes of a code page (0 = the system code page);
// nullptr when the code page cannot be converted. A byte that stands for no
// single UTF-16 unit gets the class of the first unit it converts to.
const uint16_t* CodePageClassTable(uint32_t code_page);

// Class words of count bytes in a code page; false, writing nothing, when the
// code page cannot be converted.
bool ClassifyCodePage(uint32_t code_page, const char* text, size_t count, uint16_t* classes);

// The name of a UTF-16 unit's Unicode general category, taken alone (a
// surrogate gives "Surrogate"): "UppercaseLetter", "Control", "MathSymbol"
// and so on, one name per category of the Unicode data.
const char16_t* GeneralCategoryName(char16_t unit);

} // namespace kn
