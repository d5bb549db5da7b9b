// Selection markers, chosen-text records and their counts, and small text
// helpers shared by the programs: coding of line breaks, tabs and wildcards
// typed in single-line boxes, quotes, path repair and fixed-size fields.
//
// Part of Kdef: included at the end of Kdef.h.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "genpack1/file_utils.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kn {

// Include or exclude; all markers or any.
enum Ttext_select : std::uint8_t { incluir_and, incluir_or, excluir_and, excluir_or };

// A selection marker as the shared settings record stores it. The three
// texts are zero-terminated, at most 80 units each.
struct TSelectTextFile_RecW {
    eightywidechar seekStart;  // the text before the first wildcard
    eightywidechar seek_wilds; // the wildcards in their coded form
    eightywidechar seekEnd;    // the text after the first wildcard
    std::uint8_t padding1[2];
    std::int32_t length_of_seek;    // length of seekStart
    std::uint8_t ato_necessario;    // Ttext_select
    std::uint8_t contains_wildcard; // Boolean
    std::uint8_t padding2[2];
};
static_assert(sizeof(TSelectTextFile_RecW) == 496 && offsetof(TSelectTextFile_RecW, seek_wilds) == 162 &&
              offsetof(TSelectTextFile_RecW, seekEnd) == 324 &&
              offsetof(TSelectTextFile_RecW, length_of_seek) == 488 &&
              offsetof(TSelectTextFile_RecW, ato_necessario) == 492 &&
              offsetof(TSelectTextFile_RecW, contains_wildcard) == 493);

// The 8-bit form of older settings.
struct TSelectTextFile_RecA {
    eightychar seekStart;
    eightychar seek_wilds;
    eightychar seekEnd;
    std::uint8_t padding1;
    std::int32_t length_of_seek;
    std::uint8_t ato_necessario;    // Ttext_select
    std::uint8_t contains_wildcard; // Boolean
    std::uint8_t padding2[2];
};
static_assert(sizeof(TSelectTextFile_RecA) == 252 && offsetof(TSelectTextFile_RecA, seek_wilds) == 81 &&
              offsetof(TSelectTextFile_RecA, seekEnd) == 162 &&
              offsetof(TSelectTextFile_RecA, length_of_seek) == 244 &&
              offsetof(TSelectTextFile_RecA, ato_necessario) == 248 &&
              offsetof(TSelectTextFile_RecA, contains_wildcard) == 249);

inline constexpr int kSelectTextSlots = 28;
using Ttext_select_withinsW = std::array<TSelectTextFile_RecW, kSelectTextSlots>;
using Ttext_select_betweensW = std::array<TSelectTextFile_RecW, kSelectTextSlots>;
using Ttext_select_withinsA = std::array<TSelectTextFile_RecA, kSelectTextSlots>;
using Ttext_select_betweensA = std::array<TSelectTextFile_RecA, kSelectTextSlots>;
static_assert(sizeof(Ttext_select_withinsW) == 13888 && sizeof(Ttext_select_withinsA) == 7056);

// One chosen text in the form chosen-texts files store. In a file
// FolderIndex holds -(n + 1), whose sign marks this layout; `jump_to` is
// written as 0 (the list of jump-to positions lives in memory only).
struct TChosenFile_BaseRec {
    std::int32_t FolderIndex;
    std::int32_t Zip_Num;
    double FileDate;
    std::int64_t Size;
    std::int32_t Words;
    std::uint8_t encrypted; // Boolean: a scrambled text
    std::uint8_t spare_B[3];
    std::uint8_t Wanted;     // TFileWantedType
    std::uint8_t Spare_Kind; // TKNFileFormat, reserved
    std::uint8_t KindOfFile; // TKNFileFormat
    std::uint8_t padding;
    std::int32_t version;
    double TextualDateAndTime; // offset Julian date of the text's own date
    std::int32_t hits;
    std::uint8_t spare[8];
    std::int32_t jump_to;
};
static_assert(sizeof(TChosenFile_BaseRec) == 64 && offsetof(TChosenFile_BaseRec, Zip_Num) == 4 &&
              offsetof(TChosenFile_BaseRec, FileDate) == 8 && offsetof(TChosenFile_BaseRec, Size) == 16 &&
              offsetof(TChosenFile_BaseRec, Words) == 24 && offsetof(TChosenFile_BaseRec, encrypted) == 28 &&
              offsetof(TChosenFile_BaseRec, spare_B) == 29 && offsetof(TChosenFile_BaseRec, Wanted) == 32 &&
              offsetof(TChosenFile_BaseRec, Spare_Kind) == 33 &&
              offsetof(TChosenFile_BaseRec, KindOfFile) == 34 &&
              offsetof(TChosenFile_BaseRec, version) == 36 &&
              offsetof(TChosenFile_BaseRec, TextualDateAndTime) == 40 &&
              offsetof(TChosenFile_BaseRec, hits) == 48 && offsetof(TChosenFile_BaseRec, spare) == 52 &&
              offsetof(TChosenFile_BaseRec, jump_to) == 60);

// A chosen text in memory: the stored part, its short name (written
// separately), its jump-to positions and its folder.
struct TChosenFileDetailsFullRec {
    TChosenFile_BaseRec basics{};
    UnicodeString ShortFileName;
    void* jump_to = nullptr;
    UnicodeString Path;
    // The size and date in basics are not looked up yet: a reader takes
    // them from the file it opens.
    bool details_pending = false;
};

// Counts of one choice of texts.
struct TMultipleFilesHandledRec {
    std::int32_t format_totals[9]; // indexed by TKNFileFormat
    std::int32_t moved_to_temp;
    std::int32_t HTML_Texts;
    std::int32_t Within_a_Zip;
    std::int32_t total_wanted;
    std::int32_t hits;
    std::int32_t wdcount;
    std::int32_t format_needed_conversion;
};
static_assert(sizeof(TMultipleFilesHandledRec) == 64 &&
              offsetof(TMultipleFilesHandledRec, moved_to_temp) == 36 &&
              offsetof(TMultipleFilesHandledRec, format_needed_conversion) == 60);

struct T1ChosenFileAlteredFields {
    std::uint8_t moved_to_temp;        // Boolean
    std::uint8_t converted_to_Unicode; // Boolean
    std::uint8_t padding1[2];
    std::int32_t hits;
    std::int32_t wdcount;
    std::uint8_t padding2[4];
    std::int64_t Complete_File_size;
    std::uint8_t HTML_text;    // Boolean
    std::uint8_t Within_a_Zip; // Boolean
    std::uint8_t UTFSigned;    // Boolean
    std::uint8_t BigEndian;    // Boolean
    std::int32_t file_Signature_bytes;
    std::uint8_t ResultingFormat; // TKNFileFormat
    std::uint8_t OriginalFormat;  // TKNFileFormat
    std::uint8_t Wanted;          // TFileWantedType
    std::uint8_t padding3[5];
};
static_assert(sizeof(T1ChosenFileAlteredFields) == 40 && offsetof(T1ChosenFileAlteredFields, hits) == 4 &&
              offsetof(T1ChosenFileAlteredFields, wdcount) == 8 &&
              offsetof(T1ChosenFileAlteredFields, Complete_File_size) == 16 &&
              offsetof(T1ChosenFileAlteredFields, HTML_text) == 24 &&
              offsetof(T1ChosenFileAlteredFields, BigEndian) == 27 &&
              offsetof(T1ChosenFileAlteredFields, file_Signature_bytes) == 28 &&
              offsetof(T1ChosenFileAlteredFields, ResultingFormat) == 32 &&
              offsetof(T1ChosenFileAlteredFields, OriginalFormat) == 33 &&
              offsetof(T1ChosenFileAlteredFields, Wanted) == 34);

struct TFileInfoExtraStatsRec {
    std::int64_t total_bytes;
    std::int32_t zips_added;
    std::int32_t version;
    std::uint8_t spare[24];
};
static_assert(sizeof(TFileInfoExtraStatsRec) == 40 && offsetof(TFileInfoExtraStatsRec, zips_added) == 8 &&
              offsetof(TFileInfoExtraStatsRec, version) == 12);

// The selection record of a marker text: the wildcards are coded, the text
// before the first one goes to seekStart, the coded wildcards to seek_wilds
// and the rest to seekEnd, each cut to 80 units.
TSelectTextFile_RecW StringToTSelectTextFile_RecW(const UnicodeString& text);
// The marker text back: seekStart, the wildcards as typed, seekEnd.
UnicodeString TSelectTextFile_RecWToString(const TSelectTextFile_RecW& rec);

Ttext_select SelectAtAllTypeFromNumber(std::int16_t option);
Ttext_select SelectWithinTypeFromNumber(std::int16_t option);

// Codes "*", "?" and "#" that are neither first nor last and have no double
// quote beside them (29, 28, 27); then "<Enter>" becomes CR LF and "<Tab>" TAB.
UnicodeString EncodedCRLFTAB(const UnicodeString& text);
// The readable form of a coded text.
UnicodeString EncodedCRLFTABToReadableStr(const UnicodeString& text);

// A text holding an apostrophe gets the four curly apostrophes appended.
void CheckForCurlyApostrophes(UnicodeString& text);
// Without its first and last character when it begins and ends with '"'.
UnicodeString CutOutsideQuotes(const UnicodeString& text);
// Trimmed; a drive alone or a drive followed by a name gets "\" after its colon.
UnicodeString CorrectedPathname(const UnicodeString& path);
UnicodeString ChrClearedFromString(char16_t c, const UnicodeString& text);
// Removes the part again and again until it no longer occurs.
UnicodeString SubStrClearedFromString(const UnicodeString& part, const UnicodeString& text);

void StringToTenWidechar(std::u16string_view text, tenwidechar& field);
UnicodeString TenWideCharTostring(const tenwidechar& field);
void StringToThirtyWideChar(std::u16string_view text, thirtywidechar& field);

UnicodeString TextFormatAsString(TKNFileFormat format);

} // namespace kn
