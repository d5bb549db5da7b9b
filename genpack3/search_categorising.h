// Conditions on the rows of a result list: a condition is a pair of search
// requirements joined by "and", "or" or "but not". These routines evaluate a
// condition on values already filled in from a row, colour rows by the
// conditions they meet, and keep a condition in a stream.
#pragma once

#include "genpack1/Kdef_requirements.h"
#include "genpack1/basic_types.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kn {

enum TConditionOrder : std::uint8_t { cct_FIRST, cct_SECOND };

// One condition: two requirements, their texts as shown to the user, and
// how they are joined.
struct TDoubleSearchCategoryRec {
    std::array<TSearchRequirementRec, 2> requirement{};
    std::array<UnicodeString, 2> text_version;
    TSearchRequirementLinkType link_type = ccl_and;
};
using TSearchCategoryRecArrayArray = std::vector<TDoubleSearchCategoryRec>;

struct TConditionsMetRec {
    TColor colour = 0;
};
using TConditionsMetRecArray = std::vector<TConditionsMetRec>;

// Whether the row whose values the requirements hold meets the condition.
bool CategConditionsMet(const TDoubleSearchCategoryRec& condition);
// Evaluates every condition; for each one met appends its first
// requirement's colour to `met` and adds one to that requirement's `found`.
void AnyCategConditionsMet(TSearchCategoryRecArrayArray& conditions, TConditionsMetRecArray& met);
// White for no colours, else the colours mixed half and half in turn.
TColor MeanColourOf(const TConditionsMetRecArray& met);
// The context (NManyWordsContext of `how` and `span`) around the occurrence
// of `word` in `line` nearest to `midpoint` (the first of equal distances);
// empty when the word does not occur. flags are the word's search flags,
// flags2 those of the context.
UnicodeString NearestContextToMidpoint(TSearchRequirementSeeks how, const UnicodeString& line,
                                       const UnicodeString& word, std::int32_t span, std::int32_t midpoint,
                                       TMySearchFlags flags, TMySearchFlags flags2);
// The same stored bytes (offsets 0 to 99) and the same three texts sought.
bool IdenticalSearchRequirements(const TSearchRequirementRec& a, const TSearchRequirementRec& b);

class TKNBaseDataClass;

// Walks the list's grid rows from start (downwards, or upwards to row 0),
// fills each condition's requirements from the row and tests them. For a
// row that meets a condition, by action tag: 18 marks it, 85 marks it
// deleted, 194 colours its category cell with the mean colour of the
// conditions met; other tags only find and count. Answers the row found
// (with stop_at_find) or -1, and the number of rows found. A stop request
// makes the remaining rows count as not found.
TIntegerAndTotalRec CheckAllForCondition(TKNBaseDataClass& list, TSearchCategoryRecArrayArray& conditions,
                                         std::int32_t start, std::int32_t action_tag, bool stop_at_find,
                                         bool update_FindFromRow, bool search_upwards);

// Keeps one condition. Stream form: a 32-bit count (2), then per
// requirement its 104 stored bytes and its first text as a stream string.
// The link type travels in the spare byte at offset 49 of each requirement;
// a zero byte (files written before) reads as "and".
class TRequirementsArrayHolder {
public:
    TRequirementsArrayHolder() = default;
    explicit TRequirementsArrayHolder(const TDoubleSearchCategoryRec& record) : data(record) {}
    // False when a write fails.
    bool SaveToStream(TStream& stream) const;
    // False on a short read, a damaged text or a count other than 0 to 2;
    // the record is zeroed first.
    bool LoadFromStream(TStream& stream);

    TDoubleSearchCategoryRec data;
};

} // namespace kn
