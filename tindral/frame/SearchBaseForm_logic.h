// What the grid search dialogs decide without their windows: the conditions
// offered for a column, the values sought as the row test reads them, the
// texts of the conditions, and where each "Find" starts and goes on. The
// dialogs are tindral/frame/SearchBaseForm.h and search_requirementsF.h.
#pragma once

#include "genpack3/search_categorising.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn {

// The three commands the search dialog serves.
inline constexpr std::int32_t kDeleteIfCommand = 85;
inline constexpr std::int32_t kFindCommand = 170;
inline constexpr std::int32_t kColourCategoriesCommand = 194;

struct TConditionOption {
    TSearchRequirementSeeks how = ccp_Ignore;
    UnicodeString text;
};
// The conditions offered for a column of that kind, in table order, each
// as the list shows it with "within" words.
std::vector<TConditionOption> ConditionOptions(bool numeric, bool zudedevance, std::int32_t within);

// A value sought as the row test reads it: its markers become flags, it is
// upper-cased unless case-sensitive, and `number` takes it as a number when
// it is one (unchanged otherwise).
void PrepareSoughtValue(UnicodeString& text, TMySearchFlags& flags, float& number);
// A requirement ready for the test: `found` -1, the values and the
// neighbour word prepared (the second value for "between", the word for
// the within-N-words-of-W conditions).
void PrepareRequirement(TSearchRequirementRec& requirement);

// "condition: ..." for one requirement; "conditions: (a) and (b)" and the
// like while the second is the current one and active.
UnicodeString ConditionsText(const TDoubleSearchCategoryRec& category, TConditionOrder current);
// The link type of the "Additional requirement" choice.
TSearchRequirementLinkType LinkTypeOfChoice(int item_index);

// Where a search begins: "Find all" at row 0; "Find" at the row recorded,
// not below 0 going down. Past the last row going down, or below row 0
// going up, the pass has ended and nothing is searched.
struct TFindStart {
    bool search = true;
    std::int32_t row = 0;
};
TFindStart FindStartRow(bool find_next, bool up, std::int32_t find_from_row, std::int32_t last_row);
// The row the next "Find" starts at after a search found `total` rows
// (the row found, or -1): next to the row found in the search direction;
// after a pass with no hits, the first row of the direction again. "Find
// all" leaves the row the test recorded.
std::int32_t FindFromRowAfter(bool find_next, bool up, std::int32_t row_found, std::int32_t total,
                              std::int32_t last_row, std::int32_t recorded);
// "Row n" (a 1-based grid row) after "Find", "n hits" after "Find all" and
// whenever nothing was found.
UnicodeString FindHitText(bool find_next, std::int32_t row_found, std::int32_t total);

// One "Find" (find_next) or "Find all" over the list's rows with the
// categories, as the search dialog runs it: the row test, then the list's
// FindFromRow for the next "Find".
struct TFindOutcome {
    UnicodeString hit_text;
    std::int32_t row_found = -1;
    std::int32_t total = 0;
};
TFindOutcome RunConditionSearch(TKNBaseDataClass& list, TSearchCategoryRecArrayArray& categories,
                                bool find_next, bool up, std::int32_t action_tag, bool record_rows);

} // namespace kn
