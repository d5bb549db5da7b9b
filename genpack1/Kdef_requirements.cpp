/*
 * Puts search conditions into words, as a template for the condition list or as a sentence for a
 * filled-in requirement. Both public functions prepare the two sides of the condition and hand
 * them to ConditionText, which holds the wording, so a change there shows in both.
 * ConditionDropdownOption first asks Offered whether the condition suits the kind of column;
 * SearchRequirementToText makes no such check and words whatever it is given. An empty text means
 * there is nothing to show, and it passes through unchanged.
 */
#include "genpack1/Kdef_requirements.h"

#include "genpack1/GeneralRuntime1Const.h"
#include "platform/rtl/sysutils.h"

namespace kn {

namespace {

// The three patterns take the same arguments in the same order: text sought, column, word count,
// then the word it is near. WithinText can therefore swap one for another without the callers
// changing.
constexpr std::u16string_view kWithinOf = u"%s found in %s within %d words of %s";
constexpr std::u16string_view kWithinLeftOf = u"%s found in %s within %d words left of %s";
constexpr std::u16string_view kWithinRightOf = u"%s found in %s within %d words right of %s";
// The word count that stands for "N" in the condition list.
constexpr int32_t kPlaceholderSpan = 99999;

// The texts of the row-state conditions 17 to 21; empty for any other.
UnicodeString RowStateText(TSearchRequirementSeeks how) {
    switch (how) {
    case ccp_is_deleted:
        return u"item is deleted";
    case ccp_is_joined_head:
        return u"item heads a joined group";
    case ccp_is_Joined_member:
        return u"item is a member of a joined group";
    case ccp_is_marked:
        return u"item is marked";
    case ccp_is_matched:
        return u"item is matched";
    default:
        return {};
    }
}

// Only the direction matters here. The search-word and other-word variants share a pattern, and
// the caller supplies the matching last word; the variants without a direction reach the default.
std::u16string_view WithinText(TSearchRequirementSeeks how) {
    switch (how) {
    case ccp_FoundWithinNWordsToLeftOfSearchword:
    case ccp_FoundWithinNWordsToLeftOf:
        return kWithinLeftOf;
    case ccp_FoundWithinNWordsToRightOfSearchword:
    case ccp_FoundWithinNWordsToRightOf:
        return kWithinRightOf;
    default:
        return kWithinOf;
    }
}

UnicodeString SearchWordText() {
    return GeneralRuntime1Const::KNSearchWord();
}

// The seek text of a word-length test: without its enclosing single quotes
// when that is a number, else "??".
UnicodeString LengthSought(const UnicodeString& seek) {
    UnicodeString s = seek;
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    // Just one pair is removed, so '7' becomes 7.
    if (s.size() >= 2 && s.front() == u'\'' && s.back() == u'\'')
        s = s.substr(1, s.size() - 2);
    int32_t i = 0;
    double d = 0;
    // The text is returned as typed, not reformatted from the parsed number.
    if (TryStrToInt(s, i) || TryStrToFloat(s, d))
        return s;
    return u"??";
}

// The text of a condition with its two sides, or empty.
UnicodeString ConditionText(TSearchRequirementSeeks how, const UnicodeString& a, const UnicodeString& b,
                            const UnicodeString& high, const UnicodeString& word, int32_t span,
                            bool numerical) {
    // Sides a and b are the column and the value sought. The other arguments matter only to some
    // cases: high to the between test, word and span to the within tests, and numerical to the
    // choice between "above" or "below" and alphabetical wording.
    switch (how) {
    case ccp_Ignore:
        return u"ignore";
    case ccp_Equals:
        return Format(u"%s = %s", {a, b});
    case ccp_StartsWith:
        return Format(u"%s starts with %s", {a, b});
    case ccp_EndsWith:
        return Format(u"%s ends with %s", {a, b});
    case ccp_Between:
        return Format(u"%s is between %s and %s", {a, b, high});
    case ccp_GreaterThan:
        return Format(numerical ? u"%s is above %s" : u"%s follows %s alphabetically", {a, b});
    case ccp_LessThan:
        return Format(numerical ? u"%s is below %s" : u"%s before %s alphabetically", {a, b});
    case ccp_FoundAnywhereIn:
        // The sides are swapped because the sentence starts with the text sought: b "cat" and a
        // "Notes column text" give "cat found anywhere in Notes column text". The within cases
        // below do the same.
        return Format(u"%s found anywhere in %s", {b, a});
    case ccp_FoundWithinNWordsOfSearchword:
    case ccp_FoundWithinNWordsToLeftOfSearchword:
    case ccp_FoundWithinNWordsToRightOfSearchword: {
        // The search word is fetched from the run-time constants, so the word argument is ignored
        // for these three conditions.
        const UnicodeString sw = SearchWordText();
        return Format(WithinText(how), {b, a, span, sw});
    }
    case ccp_FoundWithinNWordsOf:
    case ccp_FoundWithinNWordsToLeftOf:
    case ccp_FoundWithinNWordsToRightOf:
        return Format(WithinText(how), {b, a, span, word});
    case ccp_WordLengthEquals:
    case ccp_WordLengthGreaterThan:
    case ccp_WordLengthLessThan: {
        // The column side is wrapped first, so the outer pattern sees one left-hand text, as in
        // "length of Word column text is above 5".
        const UnicodeString length_of = Format(u"length of %s", {a});
        const std::u16string_view pattern = how == ccp_WordLengthEquals        ? u"%s = %s"
                                            : how == ccp_WordLengthGreaterThan ? u"%s is above %s"
                                                                               : u"%s is below %s";
        return Format(pattern, {length_of, b});
    }
    default:
        // Row states describe the whole row, so neither side is passed on. A value that is no
        // condition, such as ccp_spare4, ends here too and yields an empty text.
        return RowStateText(how);
    }
}

// Whether the condition list offers the condition for such a column.
bool Offered(TSearchRequirementSeeks how, bool line, bool num) {
    switch (how) {
    case ccp_Ignore:
        return true;
    case ccp_Equals:
    case ccp_Between:
        return !line;
    case ccp_StartsWith:
    case ccp_EndsWith:
    case ccp_WordLengthEquals:
    case ccp_WordLengthGreaterThan:
    case ccp_WordLengthLessThan:
        return !line && !num;
    case ccp_GreaterThan:
    case ccp_LessThan:
        // This excludes only line columns that hold text; a numerical line column still gets both
        // order tests.
        return num || !line;
    case ccp_FoundAnywhereIn:
    case ccp_FoundWithinNWordsOf:
    case ccp_FoundWithinNWordsToLeftOf:
    case ccp_FoundWithinNWordsToRightOf:
        return !num;
    case ccp_FoundWithinNWordsOfSearchword:
    case ccp_FoundWithinNWordsToLeftOfSearchword:
    case ccp_FoundWithinNWordsToRightOfSearchword:
        return line && !num;
    case ccp_is_deleted:
    case ccp_is_joined_head:
    case ccp_is_Joined_member:
    case ccp_is_marked:
    case ccp_is_matched:
        return true;
    default:
        return false;
    }
}

} // namespace

UnicodeString ConditionDropdownOption(TSearchRequirementSeeks how, bool zudedevance_line_column,
                                      bool numerical_column) {
    // This check has to come first, because ConditionText would word a known condition for any
    // column.
    if (!Offered(how, zudedevance_line_column, numerical_column))
        return {};
    // For ccp_Between this gives "!C is between !X and !Y". A new pattern must keep the
    // placeholders in these positions.
    return ConditionText(how, u"!C", u"!X", u"!Y", u"!W", kPlaceholderSpan, numerical_column);
}

// For example, heading "Word", seek text "cat", ccp_StartsWith and negated give "NOT Word column
// text starts with cat".
UnicodeString SearchRequirementToText(TSearchRequirementSeeks how, const UnicodeString& seek_text,
                                      const UnicodeString& other_column_heading,
                                      const UnicodeString& high_seek_text,
                                      const UnicodeString& neighbour_word,
                                      const UnicodeString& column_heading, int32_t column_number,
                                      int32_t other_column_number, int32_t word_span, bool numerical,
                                      bool compare_with_other_column, bool negated) {
    UnicodeString a, b;
    if (!compare_with_other_column) {
        a = Format(numerical ? u"%s column value" : u"%s column text", {column_heading});
        b = seek_text;
    } else if (column_heading != other_column_heading) {
        a = Format(u"value of column %s", {column_heading});
        b = Format(u"value of column %s", {other_column_heading});
    } else {
        // Two columns with the same heading would read alike, so their numbers tell them apart, as
        // in "col 2 (Freq) value = col 5 (Freq) value".
        a = Format(u"col %d (%s) value", {column_number, column_heading});
        b = Format(u"col %d (%s) value", {other_column_number, other_column_heading});
    }
    if (how == ccp_WordLengthEquals || how == ccp_WordLengthGreaterThan || how == ccp_WordLengthLessThan)
        b = LengthSought(b);
    UnicodeString text = ConditionText(how, a, b, high_seek_text, neighbour_word, word_span, numerical);
    // The emptiness test keeps a condition without wording from becoming a bare "NOT ".
    if (negated && !text.empty())
        text = Format(u"NOT %s", {text});
    return text;
}

} // namespace kn
