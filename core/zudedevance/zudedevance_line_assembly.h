// Zudedevance line assembly: cutting the line of context around one hit out
// of a decoded text buffer and its character kinds, cleaning it in place into
// a one-line display string, and analysing it: where the hit starts (the
// midpoint), which words stand around it (the sort positions L50 to R51 with
// the strongest boundary in each gap) and where tags stand in it.
//
// Lines are 8-bit or UTF-16 text, as the zudedevance list's text format says
// (`wide` below). Kinds are always 16-bit, one per character, parallel to the
// text: the character-type bits (C1_*) of the character, or the suite's own
// marks for tags and text markers (see the constants below).
//
// The routines work in place and allocate nothing; a line cutter owns the
// scratch it needs (the line's kinds and the 102 sort positions), so cutting
// a hit allocates only the line buffer it hands to the caller.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "genpack1/my_types_mini.h"
#include "genpack1/search_engines_do.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kn {

class TCompactSortPositions;
class TTextTagHandler;

// ---------------------------------------------------------------------------
// Records of a line (stored byte for byte inside a zudedevance entry).

#pragma pack(push, 1)
// One word around the hit.
struct TSortInfoRec {
    int16_t start_position;    // first character, as an offset from the midpoint (negative to the left)
    int16_t coll_length;       // characters
    uint8_t barrier;           // Tcollocates_stop_at: strongest boundary in the gap away from the hit
    uint8_t Tag_number_1Based; // low byte of the tag last met while locating the word, 0 for none
};

// Foreground, then background.
using TForeBackColoursArray = std::array<TColor, 2>;

// One run of tag characters in a line.
struct TTagPositionRec {
    int16_t used_length;  // characters of the run
    int16_t tag_position; // 0-based index of the run in the line
    TForeBackColoursArray tag_colours;
    int16_t tagnumber_1Based; // tag-file tag n, kTagNumberInHit, or kTagNumberMarkerBase + marker
    uint8_t padding[2];
};

// What a line's tag-position list keeps beside its records.
struct TTagPositionsExtraRec {
    int32_t version;
    int32_t centre_sw_position;           // index in the line of the hit's first word
    uint8_t search_word_started_with_Tag; // Boolean
    uint8_t padding;
    int16_t tag_sort_numbers_1Based[11]; // positions 45 to 55
    uint8_t spare1[28];
    uint8_t spare2[4];
};
#pragma pack(pop)
static_assert(sizeof(TSortInfoRec) == 6 && offsetof(TSortInfoRec, coll_length) == 2 &&
              offsetof(TSortInfoRec, barrier) == 4 && offsetof(TSortInfoRec, Tag_number_1Based) == 5);
static_assert(sizeof(TTagPositionRec) == 16 && offsetof(TTagPositionRec, tag_position) == 2 &&
              offsetof(TTagPositionRec, tag_colours) == 4 &&
              offsetof(TTagPositionRec, tagnumber_1Based) == 12);
static_assert(sizeof(TTagPositionsExtraRec) == 64 &&
              offsetof(TTagPositionsExtraRec, centre_sw_position) == 4 &&
              offsetof(TTagPositionsExtraRec, search_word_started_with_Tag) == 8 &&
              offsetof(TTagPositionsExtraRec, tag_sort_numbers_1Based) == 10 &&
              offsetof(TTagPositionsExtraRec, spare1) == 32 && offsetof(TTagPositionsExtraRec, spare2) == 60);

// The eleven positions L05 to R05 kept in every line.
inline constexpr int kFixedSortPositions = span_R05 - span_L05 + 1;
using TFixedSortPositions = std::array<TSortInfoRec, kFixedSortPositions>;
// The scratch positions of one line, indexed by TZudedevance_span.
using TDynamicArray_of_Collocate_pos = std::array<TSortInfoRec, kZudedevanceSpanCount>;

// ---------------------------------------------------------------------------
// Kinds of line characters beside the character-type bits.

inline constexpr uint16_t kKindTagInHit = 0x0400;       // tag or ignored markup inside the hit
inline constexpr uint16_t kKindTagBase = 0x0800;        // + n: tag-file tag n; alone: ignored markup
inline constexpr uint16_t kKindMarkerStart = 0x8800;    // + k: first character of text marker k
inline constexpr int16_t kTagNumberInHit = 0x0400;      // tag number of a run of kKindTagInHit
inline constexpr int16_t kTagNumberMarkerBase = 0x0800; // + k: tag number of text marker k
// Code 1 in a line is dropped by the compaction.
inline constexpr char16_t kDroppedCharacter = 1;

// ---------------------------------------------------------------------------
// Free routines

// Copies count kinds and count characters (bytes or UTF-16 units); returns count.
int32_t CopyConcLineAndKinds(const uint16_t* source_kinds, uint16_t* dest_kinds, const void* source_text,
                             void* dest_text, int32_t count, bool wide);

// Blanks runs of `kind_sought` outside the hit with `fill_character`, keeping
// their kinds, and marks runs inside the hit (and the run right before it,
// over which the hit's start moves back) kKindTagInHit. `hit_start` is the
// index of the hit's first character in the line; at most `kinds_to_scan`
// kinds are looked at.
void BlankKindRunsOutsideSpan(int32_t hit_start, void* line_start, uint16_t* line_kinds, uint16_t kind_sought,
                              char16_t fill_character, int32_t hit_length, int32_t kinds_to_scan, bool wide);

// Compacts `count` source characters into dest (which may be source itself,
// with dest_kinds the same as source_kinds): white space collapses to one
// blank, code 1 is dropped with its kind, codes 25 and 24 become "<" and ">",
// a character 0 ends the line. `white_space` receives the number of white
// characters inside [hit_start, hit_end). Returns the midpoint: the output
// index of the first character inside the hit (0 when none was met).
// An 8-bit line is padded with blanks to the characters consumed and ended by
// 0, so dest needs count + 1 bytes; a UTF-16 line ends in two blanks and 0
// after its last character, so dest needs count + 3 units. `written`, when
// given, receives the characters (and kinds) written before the padding;
// `line_length`, when given, the characters before the line's 0.
int32_t CopyConcLineSpan(int32_t hit_start, int32_t hit_end, const void* source, void* dest,
                         int16_t& white_space, const uint16_t* source_kinds, const uint16_t* source_kinds_end,
                         uint16_t* dest_kinds, int32_t count, bool wide, int32_t* written = nullptr,
                         int32_t* line_length = nullptr);

// The tag sort numbers of positions 45 to 55: for each in turn, the 1-based
// index of the first tag run (searched from the one after the last match)
// that ends where the word starts; 0 when none does.
void ComputeTagSortNumbers(int32_t midpoint, const TFixedSortPositions& fixed_sort_positions,
                           const TTagPositionRec* tag_positions, int32_t tag_count,
                           int16_t (&tag_sort_numbers_1Based)[kFixedSortPositions]);

// ---------------------------------------------------------------------------
// The line cutter

// The buffer a hit was found in, as the text reader holds it.
struct TLineSourceBuffer {
    void* text = nullptr;            // the buffer start (8-bit or UTF-16 by `wide`)
    uint16_t* kinds = nullptr;       // one kind per character
    int32_t kinds_count = 0;         // kinds of the buffer (the reader's valid characters)
    bool wide = false;               // fc_UTF16 lines
    TTextTagHandler* tags = nullptr; // marks tag-file tags in the span when tags are wanted
    bool tags_wanted = false;        // the shared GetTagsWanted() is above 0
    int32_t tag_clearing_max = 0;    // longest tag the handler looks for
    TIgnore_tag ignore_tags{};       // from the text settings: openers, then closers at 6
};

// What cutting at a buffer's start took off the line's left half.
struct TLineLeftShortfall {
    int32_t shortfall = 0; // characters missing before the buffer start
    int32_t half = 0;      // characters of the line before the hit, after the shortfall
};

// Receives one sort position or tag run (in position order for each call).
using TSortInfoRecAppend = Delegate<void(const TSortInfoRec& rec)>;
using TTagPositionAppend = Delegate<void(const TTagPositionRec& rec)>;

// Where ComputeSortPositions puts what it found.
struct TSortPositionsTarget {
    TCompactSortPositions* fixed_sort_positions = nullptr; // positions 45 to 55
    TSortInfoRecAppend other_left_collocs;  // 44 down to the leftmost (nearest first, as read back)
    TSortInfoRecAppend other_right_collocs; // 56 up to the rightmost
};

// Cuts and analyses the lines of one text's hits. One lives in each
// zudedevance buffer processor; it is reused for every hit of the text.
class TZudedevanceLineCutter {
public:
    TZudedevanceLineCutter();

    // The line length (characters to save on disk). The line kinds are
    // sized to it, cleared, at the first line cut or written after it: most
    // texts of a rare word have no line.
    int32_t CharactersToSaveOnDisk() const { return fCharactersToSaveonDisk; }
    // Characters of a line buffer cut: the line, then room for the two
    // blanks and the terminator a UTF-16 line ends in.
    int32_t LineBufferCharacters() const { return fCharactersToSaveonDisk + 3; }
    void SetCharactersToSaveOnDisk(int32_t n);
    // The outermost positions computed besides L05 to R05: the outer of the
    // context, exclusion and collocate spans given.
    void SetOuterPositions(Tdouble_colloc_span context, Tdouble_colloc_span exclusion,
                           Tdouble_colloc_span collocates);
    int32_t LeftmostPosition() const { return fLeftmost; }
    int32_t RightmostPosition() const { return fRightmost; }

    // Cuts the line of one hit out of the buffer: allocates it
    // (LineBufferCharacters, by Global_AllocFuncts of the width; the caller
    // frees it with Global_DeleteFuncts), compacts it and leaves its kinds in
    // LineKinds(), and the line's length (its characters before its 0) in
    // CutLineLength().
    void CutZudedevanceLine(const TLineSourceBuffer& buffer, int32_t spaces_in_sw,
                            const TSearchFound_Rec& found, TLineLeftShortfall& shortfall, int16_t& midpoint,
                            int16_t& blank_adjustment, void*& line);

    // Fills the scratch positions from the line kinds of the last cut and
    // hands them to the target. `hit_characters` is the hit's length in the
    // text; the hit's start keeps its tag characters when the search word
    // contains a tag and the hit begins with one.
    void ComputeSortPositions(int32_t midpoint, int32_t blank_adjustment, int32_t line_length,
                              int32_t hit_characters, bool sw_contains_a_tag,
                              const TSortPositionsTarget& target);

    // Appends one record per tag run of the kinds; true when a run belongs to
    // a tag-file tag of the handler (null for none).
    static bool FindTagPositionsInLine(const TTagPositionAppend& append, const uint16_t* line_kinds,
                                       const uint16_t* line_kinds_end, const TTextTagHandler* tags);
    // The same over the line kinds of the last cut.
    bool FindTagPositionsInLine(const TTagPositionAppend& append, const TTextTagHandler* tags) const;

    const uint16_t* LineKinds() const { return ftemp_wchar_kinds.data(); }
    uint16_t* LineKinds() { return ReadyLineKinds(); }
    // One past the last usable line kind (characters to save + 1).
    const uint16_t* LineKindsEnd() const { return fTemp_wchar_kinds_end; }
    // The length of the line last cut, known from its compaction: the line
    // need not be read again for its 0.
    int32_t CutLineLength() const { return fCutLineLength; }
    const TDynamicArray_of_Collocate_pos& SortPositions() const { return fTempSortPositionsArray; }

private:
    uint16_t* ReadyLineKinds();

    int32_t fCharactersToSaveonDisk = 0;
    std::vector<uint16_t> ftemp_wchar_kinds;
    const uint16_t* fTemp_wchar_kinds_end = nullptr;
    int32_t fCutLineLength = 0;
    TDynamicArray_of_Collocate_pos fTempSortPositionsArray{};
    int32_t fLeftmost = span_L05;
    int32_t fRightmost = span_R05;
};

} // namespace kn
