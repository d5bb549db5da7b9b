/*
 * Prepares search conditions and runs them over a list's rows, with no window involved. Sought
 * values are first turned into flags, text and numbers; RunConditionSearch then picks a start row,
 * calls the row test and words the result. The state that lasts between searches is the list's
 * FindFromRow: FindStartRow reads it and FindFromRowAfter works out its next value. A row number
 * outside the list is used on purpose there, as the sign that a pass has ended.
 */
#include "tindral/frame/SearchBaseForm_logic.h"

#include "genpack1/Useful_classes.h"
#include "genpack3/work_KN_base.h"
#include "platform/rtl/sysutils.h"

namespace kn {

namespace {

// The scan goes on behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, since an empty one matches everywhere and the
// loop would not end.
void ReplaceAll(UnicodeString& text, std::u16string_view from, std::u16string_view to) {
    for (std::size_t at = text.find(from); at != UnicodeString::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::vector<TConditionOption> ConditionOptions(bool numeric, bool zudedevance, std::int32_t within) {
    std::vector<TConditionOption> options;
    for (int how = ccp_Ignore; how <= ccp_spare4; ++how) {
        UnicodeString text =
            ConditionDropdownOption(static_cast<TSearchRequirementSeeks>(how), zudedevance, numeric);
        // Kinds without a text are skipped, so a position in the result is not the enum value;
        // that is why each option carries its own kind.
        if (text.empty())
            continue;
        ReplaceAll(text, u"!C", u"");
        // The number 99999 stands in the text for the word distance: with within 5 it becomes "5".
        // Trimming waits until the end because dropping a marker can leave blanks at the edges.
        ReplaceAll(text, u"99999", IntToStr(within));
        ReplaceAll(text, u"!W", u"W");
        ReplaceAll(text, u"!X", u"X");
        ReplaceAll(text, u"!Y", u"Y");
        options.push_back({static_cast<TSearchRequirementSeeks>(how), Trim(text)});
    }
    return options;
}

void PrepareSoughtValue(UnicodeString& text, TMySearchFlags& flags, float& number) {
    // The flags must be read first, because they decide whether the text may be upper-cased.
    flags = FlagsFromSW(text);
    if (!flags.Contains(myCaseIsSensitive))
        text = UpperCase(text);
    double value = 0;
    std::int32_t whole = 0;
    // The result is narrowed to float, so large whole numbers lose digits: 16777217 becomes
    // 16777216.
    if (TryStrToFloat(text, value))
        number = static_cast<float>(value);
    else if (TryStrToInt(text, whole))
        number = static_cast<float>(whole);
}

void PrepareRequirement(TSearchRequirementRec& requirement) {
    requirement.found = -1;
    PrepareSoughtValue(requirement.s_seek_base, requirement.seek_low_flags, requirement.n_seek_low);
    if (requirement.how == ccp_Between)
        PrepareSoughtValue(requirement.s_seek_high, requirement.seek_high_flags, requirement.n_seek_high);
    // This range test relies on the within-N-words kinds standing next to each other in the enum;
    // a kind inserted between them would be treated as one too.
    if (requirement.how >= ccp_FoundWithinNWordsOf && requirement.how <= ccp_FoundWithinNWordsToRightOf) {
        float unused = 0;
        PrepareSoughtValue(requirement.neighbour_word, requirement.neighbour_flags, unused);
    }
}

UnicodeString ConditionsText(const TDoubleSearchCategoryRec& category, TConditionOrder current) {
    // A link type other than "or" and "but not" reads as "and", which includes the ccl_spare that
    // LinkTypeOfChoice gives for an index of -1.
    if (current == cct_SECOND && category.requirement[cct_SECOND].activated) {
        const UnicodeString format = category.link_type == ccl_or        ? u"conditions: (%s) or (%s)"
                                     : category.link_type == ccl_but_not ? u"conditions: (%s) but not (%s)"
                                                                         : u"conditions: (%s) and (%s)";
        return Format(format, {category.text_version[cct_FIRST], category.text_version[cct_SECOND]});
    }
    return Format(u"condition: %s", {category.text_version[current]});
}

TSearchRequirementLinkType LinkTypeOfChoice(int item_index) {
    switch (item_index) {
    case 0:
        return ccl_and;
    case 1:
        return ccl_or;
    case 2:
        return ccl_but_not;
    default:
        return ccl_spare;
    }
}

TFindStart FindStartRow(bool find_next, bool up, std::int32_t find_from_row, std::int32_t last_row) {
    if (!find_next)
        return {true, 0};
    // With last row 9, a hit on row 9 going down records 10, so the next "Find" stops here;
    // FindFromRowAfter then gives 0 and the one after that starts over. Going up, a hit on row 0
    // records -1 and the restart is at row 9.
    if ((up && find_from_row < 0) || (!up && find_from_row > last_row))
        return {false, 0};
    return {true, std::max(find_from_row, 0)};
}

std::int32_t FindFromRowAfter(bool find_next, bool up, std::int32_t row_found, std::int32_t total,
                              std::int32_t last_row, std::int32_t recorded) {
    if (!find_next)
        return recorded;
    if (total == 0 || row_found < 0)
        return up ? last_row : 0;
    return up ? row_found - 1 : row_found + 1;
}

UnicodeString FindHitText(bool find_next, std::int32_t row_found, std::int32_t total) {
    if (find_next && total != 0 && row_found >= 0)
        return Format(u"Row %.0n", {static_cast<double>(row_found) + 1});
    return Format(u"%.0n hits", {static_cast<double>(find_next && total != 0 ? 0 : total)});
}

TFindOutcome RunConditionSearch(TKNBaseDataClass& list, TSearchCategoryRecArrayArray& categories,
                                bool find_next, bool up, std::int32_t action_tag, bool record_rows) {
    TFindOutcome outcome;
    const std::int32_t last_row = list.Count() - 1;
    if (!find_next)
        list.FindFromRow = 0;
    const TFindStart start = FindStartRow(find_next, up, list.FindFromRow, last_row);
    if (start.search && !categories.empty()) {
        // The panic state is global, so it is reset right before the row test to keep an earlier
        // operation's state out of this search.
        global_panic_state = panic_no_panic;
        const TIntegerAndTotalRec result =
            CheckAllForCondition(list, categories, start.row, action_tag, find_next, record_rows, up);
        outcome.row_found = result.n;
        outcome.total = result.total;
    }
    outcome.hit_text = FindHitText(find_next, outcome.row_found, outcome.total);
    // FindFromRow is read again here, after the row test, because "Find all" keeps whatever the
    // test left in it.
    list.FindFromRow =
        FindFromRowAfter(find_next, up, outcome.row_found, outcome.total, last_row, list.FindFromRow);
    return outcome;
}

} // namespace kn
