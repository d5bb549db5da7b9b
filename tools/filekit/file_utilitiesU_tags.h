// The rules of the "Tags" page apart from the window: the markup of one text
// checked for stretches between a start and an end mark that run too long
// and, for upper-case tags, for unequal counts of opening and closing tags,
// closing tags before their opening ones and opening tags left unclosed.
#pragma once

#include "genpack1/basic_types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn::file_utilities {

// Problem codes of a report.
inline constexpr std::int32_t kTagTooLong = 100;
inline constexpr std::int32_t kTagUnmatched = 200;
inline constexpr std::int32_t kTagCountsDiffer = 300;
// Characters of context given with a stretch.
inline constexpr std::int32_t kTagContextLength = 80;

// Tag texts, sorted, each with the positions it was found at.
class TStringListWithPositionsList : public TStringList {
public:
    TStringListWithPositionsList();
    ~TStringListWithPositionsList() override;
    void Clear() override;
    // Adds the text with its position, or the position to a known text's
    // positions when it is not there yet.
    void AddOne(const UnicodeString& s, std::int32_t Position);
    std::vector<std::int32_t>& Positions(int index) const {
        return *static_cast<std::vector<std::int32_t>*>(Objects(index));
    }
};

// Checks one text; every problem goes to the reporter, which answers true
// to stop the check.
class TTagChecker {
public:
    TTagChecker(const UnicodeString& aCommentTag, std::int32_t AMaxTagLen,
                const T2StringsAnd2IntegersBoolFunct& aProblemReport);

    // The whole check of a text: with upper_case_tags the three stages over
    // its markup, then the stretches from start to end.
    void CheckText(std::u16string_view text, std::u16string_view start, std::u16string_view end,
                   bool upper_case_tags);

    // The study callbacks, for a stretch x with its context, its share of
    // the text in percent and its 1-based position.
    bool DoThisAndMaybeQuit(const UnicodeString& context, const UnicodeString& x, std::int32_t hit_percent,
                            std::int32_t Position);
    bool DoWholeTextCheck(const UnicodeString& context, const UnicodeString& x, std::int32_t hit_percent,
                          std::int32_t Position);
    // Compares the counts of the n-th tag and its closing form.
    void CheckThroughTagsOf(int n, const UnicodeString& off_tag);
    // -1 when the stretch from an opening tag to its closing form is fine,
    // else kTagTooLong or kTagUnmatched with bad_tag_to_report set.
    std::int32_t MisMatchedTags(const UnicodeString& x);
    // Whether an unclosed tag (s1, with the text before it in s2) is an
    // unmatched tag: not when it stands inside an open comment.
    bool CheckIsComment(const T2StringsAndIntegerRec& rec) const;

    UnicodeString markup_only;
    UnicodeString bad_tag_to_report;
    UnicodeString comment_tag;
    TStringListWithPositionsList UPPER_taglist;
    std::int32_t processing_stage = 0;
    std::int32_t max_tag_length = 0;
    T2StringsAnd2IntegersBoolFunct problem_reporter;
};

// The report lines of one problem: the file's full name, then, for a known
// code, the problem indented by a tab.
std::vector<UnicodeString> TagProblemLines(const UnicodeString& file, const T2StringsAnd2IntegersRec& rec);

} // namespace kn::file_utilities
