// Search requirements on the columns of a result list, and the two texts
// that put a requirement into words: one for the list of conditions offered
// in the requirement dialog (with placeholders), one for a filled-in
// requirement.
#pragma once

#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/ustring.h"

#include <cstddef>
#include <cstdint>

namespace kn {

// The condition of a requirement (one byte).
enum TSearchRequirementSeeks : std::uint8_t {
    ccp_Ignore,
    ccp_Equals,
    ccp_StartsWith,
    ccp_EndsWith,
    ccp_Between,
    ccp_GreaterThan,
    ccp_LessThan,
    ccp_FoundAnywhereIn,
    ccp_FoundWithinNWordsOfSearchword,
    ccp_FoundWithinNWordsToLeftOfSearchword,
    ccp_FoundWithinNWordsToRightOfSearchword,
    ccp_FoundWithinNWordsOf,
    ccp_FoundWithinNWordsToLeftOf,
    ccp_FoundWithinNWordsToRightOf,
    ccp_WordLengthEquals,
    ccp_WordLengthGreaterThan,
    ccp_WordLengthLessThan,
    ccp_is_deleted,
    ccp_is_joined_head,
    ccp_is_Joined_member,
    ccp_is_marked,
    ccp_is_matched,
    ccp_spare4
};

enum TSearchRequirementLinkType : std::uint8_t { ccl_and, ccl_or, ccl_but_not, ccl_spare };

// The part of a requirement that is stored: 104 bytes, little-endian. The
// words at offsets 36 and 100 stand where a run-time reference lies (the
// linked requirement, the first text); they carry no meaning in a stream,
// are written as 0 and cleared by readers.
#pragma pack(push, 1)
struct TSearchRequirementStoredRec {
    std::int32_t original_data_column = 0; // the column tested
    TColor colour = 0;                     // of rows that meet it
    std::int32_t found = 0;                // rows that met it
    std::int32_t word_span = 0;            // for the within-N-words conditions
    float n_seek_low = 0, n_seek_high = 0; // the numbers sought
    float n_actual = 0;
    float found_percent = 0;
    TSearchRequirementSeeks how = ccp_Ignore;
    std::uint8_t pad33[3] = {};
    std::uint32_t linked_stored = 0;
    TMySearchFlags seek_low_flags, neighbour_flags, seek_high_flags;
    std::uint8_t opposite = 0; // the condition is negated
    std::uint8_t data_numerical = 0, other_data_numerical = 0;
    std::uint8_t Compare_with_OtherDataColumn = 0; // the value sought is another column's
    std::uint8_t activated = 0;
    std::uint8_t spareB6 = 0;
    TSearchRequirementLinkType spare_link_type = ccl_and;
    std::uint8_t pad50[2] = {};
    std::int32_t other_data_column = 0;
    float n_other_data_column_actual = 0;
    std::uint8_t is_joined_head = 0, is_joined_member = 0, is_marked = 0, is_matched = 0, is_deleted = 0;
    std::uint8_t bools[3] = {};
    std::uint8_t spares[32] = {};
    std::uint32_t s_seek_base_stored = 0;
};
#pragma pack(pop)

static_assert(sizeof(TSearchRequirementStoredRec) == 104);
static_assert(offsetof(TSearchRequirementStoredRec, colour) == 4 &&
              offsetof(TSearchRequirementStoredRec, word_span) == 12 &&
              offsetof(TSearchRequirementStoredRec, n_seek_low) == 16 &&
              offsetof(TSearchRequirementStoredRec, found_percent) == 28 &&
              offsetof(TSearchRequirementStoredRec, how) == 32 &&
              offsetof(TSearchRequirementStoredRec, linked_stored) == 36 &&
              offsetof(TSearchRequirementStoredRec, seek_low_flags) == 40 &&
              offsetof(TSearchRequirementStoredRec, seek_high_flags) == 42 &&
              offsetof(TSearchRequirementStoredRec, opposite) == 43 &&
              offsetof(TSearchRequirementStoredRec, Compare_with_OtherDataColumn) == 46 &&
              offsetof(TSearchRequirementStoredRec, spare_link_type) == 49 &&
              offsetof(TSearchRequirementStoredRec, other_data_column) == 52 &&
              offsetof(TSearchRequirementStoredRec, n_other_data_column_actual) == 56 &&
              offsetof(TSearchRequirementStoredRec, is_joined_head) == 60 &&
              offsetof(TSearchRequirementStoredRec, is_deleted) == 64 &&
              offsetof(TSearchRequirementStoredRec, bools) == 65 &&
              offsetof(TSearchRequirementStoredRec, s_seek_base_stored) == 100);

// A requirement in memory: the stored part, then the linked requirement and
// the texts, which are never written as references.
struct TSearchRequirementRec : TSearchRequirementStoredRec {
    TSearchRequirementRec* linked = nullptr; // the next requirement joined to this one
    UnicodeString s_seek_base, s_seek_high;  // the texts sought (low and high)
    UnicodeString neighbour_word;            // the other word of conditions 11 to 13
    UnicodeString s_actual;
};

// The text of a condition in the condition list, with the placeholders "!C"
// (the column), "!X" and "!Y" (the values) and "!W" (the other word), and
// 99999 for the word count; empty when the condition is not offered for such
// a column (or is not a condition).
UnicodeString ConditionDropdownOption(TSearchRequirementSeeks how, bool zudedevance_line_column,
                                      bool numerical_column);

// A filled-in requirement in words; "NOT " in front when negated.
UnicodeString SearchRequirementToText(TSearchRequirementSeeks how, const UnicodeString& seek_text,
                                      const UnicodeString& other_column_heading,
                                      const UnicodeString& high_seek_text,
                                      const UnicodeString& neighbour_word,
                                      const UnicodeString& column_heading, std::int32_t column_number,
                                      std::int32_t other_column_number, std::int32_t word_span,
                                      bool numerical, bool compare_with_other_column, bool negated);

} // namespace kn
