/*
 * Tests the rows of a list against categorising conditions, each a pair of requirements joined by
 * a link, and marks, deletes or colours the rows that meet them. CheckAllForCondition walks the
 * grid; for each row FillRequirement copies the row's values into the requirements, and
 * CategConditionsMet then judges from those copies alone. Filling must therefore come before
 * judging. The first requirement of a pair also carries the results for the whole condition: its
 * colour, its count of rows found and the percentage. TRequirementsArrayHolder writes one such
 * pair to a stream and reads it back.
 */
#include "genpack3/search_categorising.h"

#include "genpack1/Useful_classes.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/colour_utils.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions_lists.h"
#include "genpack3/work_KN_base.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace kn {

namespace {

constexpr TColor kWhite = 0xFFFFFF;
// Written as the leading count by SaveToStream, and the largest count LoadFromStream accepts.
constexpr std::int32_t kStoredRequirementCount = 2;
constexpr std::size_t kComparedBytes = 100; // the stored part before the text reference

float LowBound(const TSearchRequirementRec& r) {
    // Only the lower bound can come from another column; the upper bound of a range is always
    // n_seek_high.
    return r.Compare_with_OtherDataColumn ? r.n_other_data_column_actual : r.n_seek_low;
}

bool NumericalMet(const TSearchRequirementRec& r) {
    switch (r.how) {
    case ccp_Equals:
        return r.Compare_with_OtherDataColumn ? r.n_actual == r.n_other_data_column_actual
                                              : r.n_seek_low == r.n_actual;
    case ccp_Between:
        // Both ends belong to the range: with bounds 2 and 5, the values 2 and 5 meet it. Greater
        // than and less than leave the bound itself out.
        return r.n_actual >= LowBound(r) && r.n_actual <= r.n_seek_high;
    case ccp_GreaterThan:
        return r.n_actual > LowBound(r);
    case ccp_LessThan:
        return r.n_actual < LowBound(r);
    default:
        return false;
    }
}

// Compares the strings as they stand. FillRequirement puts the row's text in capitals unless the
// case flag is set, so for such a condition the sought text must already be in capitals. Empty
// sought text makes the starts-with and ends-with tests true for any row.
bool TextMet(const TSearchRequirementRec& r) {
    const UnicodeString& s = r.s_actual;
    const UnicodeString& seek = r.s_seek_base;
    switch (r.how) {
    case ccp_Equals:
        return s == seek;
    case ccp_StartsWith:
        return s.size() >= seek.size() && s.compare(0, seek.size(), seek) == 0;
    case ccp_EndsWith:
        return s.size() >= seek.size() && s.compare(s.size() - seek.size(), seek.size(), seek) == 0;
    case ccp_Between:
        // Plain string order, so a longer word sorts after its own beginning: from "M" to "P"
        // takes in "NO" and "P" but not "PA".
        return seek <= s && s <= r.s_seek_high;
    case ccp_GreaterThan:
        return s > seek;
    case ccp_LessThan:
        return s < seek;
    default:
        return false;
    }
}

bool RequirementMet(const TSearchRequirementRec& r) {
    switch (r.how) {
    case ccp_Equals:
    case ccp_StartsWith:
    case ccp_EndsWith:
    case ccp_Between:
    case ccp_GreaterThan:
    case ccp_LessThan:
        // Starts and ends with are text tests whatever the column holds.
        if (r.data_numerical && r.how != ccp_StartsWith && r.how != ccp_EndsWith)
            return NumericalMet(r);
        return TextMet(r);
    case ccp_FoundAnywhereIn:
    case ccp_FoundWithinNWordsOfSearchword:
    case ccp_FoundWithinNWordsToLeftOfSearchword:
    case ccp_FoundWithinNWordsToRightOfSearchword:
    case ccp_FoundWithinNWordsOf:
    case ccp_FoundWithinNWordsToLeftOf:
    case ccp_FoundWithinNWordsToRightOf:
        // One test serves all these kinds because FillRequirement has already cut s_actual down to
        // the stretch of words that counts. The side and the span are not checked again here.
        return PosWordFoundIn(r.s_seek_base, r.s_actual, r.seek_low_flags, 1) > 0;
    case ccp_WordLengthEquals:
        // Length is counted in UTF-16 units, so a character outside the basic plane counts as two.
        return static_cast<float>(r.s_actual.size()) == r.n_seek_low;
    case ccp_WordLengthGreaterThan:
        return static_cast<float>(r.s_actual.size()) > r.n_seek_low;
    case ccp_WordLengthLessThan:
        return static_cast<float>(r.s_actual.size()) < r.n_seek_low;
    case ccp_is_deleted:
        return r.is_deleted != 0;
    case ccp_is_joined_head:
        return r.is_joined_head != 0;
    case ccp_is_Joined_member:
        return r.is_joined_member != 0;
    case ccp_is_marked:
        return r.is_marked != 0;
    case ccp_is_matched:
        return r.is_matched != 0;
    default:
        return false;
    }
}

// With the second requirement met, "or" succeeds, "and" needs the first as well, and "but not"
// fails. With it unmet, only "but not" can succeed, and only if the first was met. An ignored
// first requirement arrives here as false, which leaves "or" as the one link that can succeed.
bool SecondDecides(TSearchRequirementLinkType link, bool first_result, bool second_result) {
    if (second_result)
        return link == ccl_or || (link == ccl_and && first_result);
    return link == ccl_but_not && first_result;
}

// The values of action_tag that change rows. With any other value the rows are only tested and
// counted.
constexpr std::int32_t kActionMark = 18;
constexpr std::int32_t kActionDelete = 85;
constexpr std::int32_t kActionColour = 194;

bool WithinNWordsOfSearchword(TSearchRequirementSeeks how) {
    return how == ccp_FoundWithinNWordsOfSearchword || how == ccp_FoundWithinNWordsToLeftOfSearchword ||
           how == ccp_FoundWithinNWordsToRightOfSearchword;
}

bool WithinNWordsOfNeighbour(TSearchRequirementSeeks how) {
    return how == ccp_FoundWithinNWordsOf || how == ccp_FoundWithinNWordsToLeftOf ||
           how == ccp_FoundWithinNWordsToRightOf;
}

void FillRequirement(TSearchRequirementRec& r, TKNBaseListObject& row, std::int32_t list_row) {
    r.is_deleted = row.IsDeleted();
    r.is_joined_head = row.HasJoined();
    r.is_joined_member = row.JoinedElsewhere();
    r.is_marked = row.IsMarked();
    r.is_matched = row.IsMatched();
    if (r.Compare_with_OtherDataColumn && r.other_data_column > 0 && r.other_data_numerical)
        r.n_other_data_column_actual = row.GetAValueAsSingle(list_row, r.other_data_column).computed_value;
    if (r.data_numerical) {
        // A numerical column needs no text, so s_actual is not touched for it.
        r.n_actual = row.GetAValueAsSingle(list_row, r.original_data_column).computed_value;
        return;
    }
    UnicodeString text = row.GetAWordPlusAffixesAsString(list_row, r.original_data_column);
    if (!r.seek_low_flags.Contains(myCaseIsSensitive))
        text = AnsiUpperCase(text);
    const std::int32_t midpoint = row.ThisListsZudedevanceMidpoint();
    // The text is narrowed here, either around the search word itself or around the occurrence of
    // neighbour_word nearest to it, so that RequirementMet can simply look for the sought word in
    // what is left.
    if (WithinNWordsOfSearchword(r.how))
        text = NManyWordsContext(r.how, text, midpoint + 1, r.word_span);
    else if (WithinNWordsOfNeighbour(r.how))
        text = NearestContextToMidpoint(r.how, text, r.neighbour_word, r.word_span, midpoint,
                                        r.neighbour_flags, r.neighbour_flags);
    r.s_actual = std::move(text);
}

void MarkRow(TKNBaseDataClass& list, TKNBaseListObject& row) {
    // A marked row keeps the mark it has and is not counted again in MarcacoesExistentes.
    if (row.IsMarked())
        return;
    row.EnsurePrivateObjExists();
    // The value depends on the count before this row is added: the first mark in a list gets 1,
    // later ones get 2.
    row.PrivateObj()->SetMarcacao(list.MarcacoesExistentes > 0 ? 2 : 1);
    ++list.MarcacoesExistentes;
}

// True when the row meets a condition; applies the action to it.
bool RowMeetsConditions(TKNBaseDataClass& list, TSearchCategoryRecArrayArray& conditions,
                        std::int32_t list_row, std::int32_t action_tag) {
    TKNBaseListObject* row = list.Get(list_row);
    if (!row)
        return false;
    // The old colour goes before the tests, so a row that no longer meets any condition ends
    // without one.
    if (action_tag == kActionColour)
        row->ClearCategoryColour(list.PredefinedSetColumnNumber());
    TConditionsMetRecArray colours;
    bool met_any = false;
    for (TDoubleSearchCategoryRec& condition : conditions) {
        for (TSearchRequirementRec& r : condition.requirement)
            if (r.how != ccp_Ignore)
                FillRequirement(r, *row, list_row);
        if (!CategConditionsMet(condition))
            continue;
        met_any = true;
        TSearchRequirementRec& first = condition.requirement[cct_FIRST];
        // There is no early exit after a hit: a row that meets two conditions counts in both and
        // gives both colours. The sum over the conditions can therefore exceed the number of rows.
        ++first.found;
        if (action_tag == kActionMark)
            MarkRow(list, *row);
        else if (action_tag == kActionDelete) {
            list.ListModified.Include(mod_deleting);
            // PrivateObj() is used only once this call has made sure the object exists.
            row->EnsurePrivateObjExists();
            row->PrivateObj()->SetDeleted(true);
        } else if (action_tag == kActionColour) {
            list.ListModified.Include(mod_display);
            colours.push_back({first.colour});
        }
    }
    if (action_tag == kActionColour && !colours.empty())
        row->SetCategoryColour(MeanColourOf(colours), list.PredefinedSetColumnNumber());
    return met_any;
}

// Restores the list's frequency conversion however the walk ends.
class TFreqConversionGuard {
public:
    TFreqConversionGuard(TKNBaseDataClass& list, bool during) : list_(list) {
        // Conversion stays on only for a walk that stops at its first find. The destructor sets
        // the flag to true whatever it was before.
        list_.allow_freq_conversion = during;
    }
    ~TFreqConversionGuard() { list_.allow_freq_conversion = true; }
    TFreqConversionGuard(const TFreqConversionGuard&) = delete;
    TFreqConversionGuard& operator=(const TFreqConversionGuard&) = delete;

private:
    TKNBaseDataClass& list_;
};

} // namespace

// Walks from start, itself included, to the last row or, upwards, to row 0. Field n is the grid
// row of the find, and stays -1 when nothing is found or when stop_at_find is false; total adds up
// the hits of all the conditions.
TIntegerAndTotalRec CheckAllForCondition(TKNBaseDataClass& list, TSearchCategoryRecArrayArray& conditions,
                                         std::int32_t start, std::int32_t action_tag, bool stop_at_find,
                                         bool update_FindFromRow, bool search_upwards) {
    TIntegerAndTotalRec result{-1, 0};
    const std::int32_t count = list.Count();
    // Brings any start into the list. For an empty list start becomes 0 and the loop below does
    // not run.
    start = std::clamp(start, 0, std::max(count - 1, 0));
    TFreqConversionGuard guard(list, stop_at_find);
    for (TDoubleSearchCategoryRec& condition : conditions)
        condition.requirement[cct_FIRST].found = 0;
    const std::int32_t step = search_upwards ? -1 : 1;
    for (std::int32_t grid_row = start; grid_row >= 0 && grid_row < count; grid_row += step) {
        MyYieldProcess();
        // While the panic state is set, the remaining rows are stepped over without being tested
        // or changed, and the totals below are still worked out.
        if (global_panic_state != panic_no_panic)
            continue;
        // The row on screen and the row in the list can differ. Tests and actions use list_row,
        // while FindFromRow and the result give grid_row.
        const std::int32_t list_row = list.ConvertedForFrequency(grid_row, list.BaseGridKindOf());
        if (list_row < 0 || list_row >= count || !RowMeetsConditions(list, conditions, list_row, action_tag))
            continue;
        if (update_FindFromRow)
            list.FindFromRow = grid_row;
        if (stop_at_find) {
            result.n = grid_row;
            break;
        }
    }
    for (TDoubleSearchCategoryRec& condition : conditions) {
        TSearchRequirementRec& first = condition.requirement[cct_FIRST];
        result.total += first.found;
        // The share is of the whole list even if the walk started late or stopped early: one find
        // in a list of 200 rows gives 0.5.
        first.found_percent =
            count > 0 ? static_cast<float>(first.found) * 100 / static_cast<float>(count) : 0;
    }
    return result;
}

// Reads only what FillRequirement stored, and changes nothing. The `opposite` switch turns round
// the first requirement's result, not the second's.
bool CategConditionsMet(const TDoubleSearchCategoryRec& condition) {
    const TSearchRequirementRec& first = condition.requirement[cct_FIRST];
    const TSearchRequirementRec& second = condition.requirement[cct_SECOND];
    const TSearchRequirementLinkType link = condition.link_type;
    bool first_result = false;
    if (first.how != ccp_Ignore) {
        first_result = RequirementMet(first);
        if (first.opposite)
            first_result = !first_result;
        // A met first requirement settles the matter under "or", and under any link when there is
        // no second requirement.
        if (first_result && (link == ccl_or || second.how == ccp_Ignore))
            return true;
        // Under any link but "or", a failed first requirement cannot be made good by the second,
        // so that one is not tested.
        if (!first_result && link != ccl_or)
            return false;
    }
    if (second.how == ccp_Ignore)
        return false;
    return SecondDecides(link, first_result, RequirementMet(second));
}

// The requirements must already hold the row's values. Hits are appended to met and added to the
// found counts; neither is cleared here, so that is up to the caller.
void AnyCategConditionsMet(TSearchCategoryRecArrayArray& conditions, TConditionsMetRecArray& met) {
    for (TDoubleSearchCategoryRec& condition : conditions) {
        if (!CategConditionsMet(condition))
            continue;
        TSearchRequirementRec& first = condition.requirement[cct_FIRST];
        met.push_back({first.colour});
        ++first.found;
    }
}

TColor MeanColourOf(const TConditionsMetRecArray& met) {
    if (met.empty())
        return kWhite;
    TColor result = met.front().colour;
    // The colours are mixed one at a time into the result so far, in the order of the list. A
    // single colour comes back unchanged.
    for (std::size_t i = 1; i < met.size(); ++i)
        result = MixColors(result, met[i].colour, 128);
    return result;
}

UnicodeString NearestContextToMidpoint(TSearchRequirementSeeks how, const UnicodeString& line,
                                       const UnicodeString& word, std::int32_t span, std::int32_t midpoint,
                                       TMySearchFlags flags, TMySearchFlags flags2) {
    const std::unique_ptr<T1LongintList> positions =
        CharacterPositionsWordFoundIn(word, u"", u"", line, span, flags, flags2);
    if (!positions || positions->Count() == 0)
        return {};
    std::int32_t nearest = positions->GetAValue(0);
    for (std::int32_t i = 1; i < positions->Count(); ++i) {
        const std::int32_t p = positions->GetAValue(i);
        // A strict comparison, so on a tie the position listed first stays: with midpoint 10,
        // positions 7 and 13 give 7, while 4 and 12 give 12.
        if (std::abs(p - midpoint) < std::abs(nearest - midpoint))
            nearest = p;
    }
    return NManyWordsContext(how, line, nearest, span);
}

bool IdenticalSearchRequirements(const TSearchRequirementRec& a, const TSearchRequirementRec& b) {
    const auto& sa = static_cast<const TSearchRequirementStoredRec&>(a);
    const auto& sb = static_cast<const TSearchRequirementStoredRec&>(b);
    // The leading bytes are compared raw, so the result depends on the layout of the stored
    // record: a field moved across the limit enters or leaves the comparison. The strings are
    // compared by content.
    return std::memcmp(&sa, &sb, kComparedBytes) == 0 && a.s_seek_base == b.s_seek_base &&
           a.s_seek_high == b.s_seek_high && a.neighbour_word == b.neighbour_word;
}

// Writes a 4-byte count, then for each requirement the raw stored record followed by its
// s_seek_base. LoadFromStream reads in the same order and relies on the same record size, so the
// two must change together.
bool TRequirementsArrayHolder::SaveToStream(TStream& stream) const {
    try {
        const std::int32_t count = kStoredRequirementCount;
        if (stream.Write(&count, 4) != 4)
            return false;
        for (const TSearchRequirementRec& r : data.requirement) {
            // A copy of the stored part, so clearing the references and adding the link leaves
            // data as it is.
            TSearchRequirementStoredRec stored = r;
            stored.linked_stored = 0;
            stored.s_seek_base_stored = 0;
            stored.spare_link_type = data.link_type;
            if (stream.Write(&stored, sizeof stored) != static_cast<std::int64_t>(sizeof stored) ||
                !WriteAString(stream, r.s_seek_base))
                return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TRequirementsArrayHolder::LoadFromStream(TStream& stream) {
    // Starts from defaults, so nothing of an earlier condition survives. A load that fails midway
    // can leave the first requirement filled in, so the answer has to be checked.
    data = TDoubleSearchCategoryRec{};
    try {
        std::int32_t count = 0;
        // A count of 0 is accepted and leaves the default condition; a negative count or one above
        // 2 is refused before any record is read.
        if (stream.Read(&count, 4) != 4 || count < 0 || count > kStoredRequirementCount)
            return false;
        for (std::int32_t i = 0; i < count; ++i) {
            TSearchRequirementStoredRec stored;
            if (stream.Read(&stored, sizeof stored) != static_cast<std::int64_t>(sizeof stored))
                return false;
            // Run-time references mean nothing once read back.
            stored.linked_stored = 0;
            stored.s_seek_base_stored = 0;
            const std::uint8_t link_byte = stored.spare_link_type;
            // The link belongs to the condition; the byte only carries it.
            stored.spare_link_type = ccl_and;
            TSearchRequirementRec& r = data.requirement[static_cast<std::size_t>(i)];
            // Assigns the stored part only; the run-time fields keep their defaults.
            static_cast<TSearchRequirementStoredRec&>(r) = stored;
            r.s_seek_base = ReadAString(stream);
            // Both records carry the link, but only the first one's is used. It is checked as a
            // plain number before the cast, and a byte above ccl_spare leaves the default link.
            if (i == cct_FIRST && link_byte <= ccl_spare)
                data.link_type = static_cast<TSearchRequirementLinkType>(link_byte);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace kn
