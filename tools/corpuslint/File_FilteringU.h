// The relevance filter: a list of weighted filter terms (terms that make a
// text relevant and terms to avoid), and the scoring of a text against it.
// A text scores by its positive minus its negative term tokens, times the
// number of its segments that hold positive hits, per 100 words.
#pragma once

#include "genpack1/Useful_classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn {

// The filter terms, read from a file of search words. Before the terms are
// read the file's lines are checked: all must hold the same number of tabs,
// and a first column given twice with different settings is reported.
class TRelevanceFilterList : public TSimpleSearchlist {
public:
    TRelevanceFilterList();

    // The lines of the file do not all have the same number of tabs.
    bool unequal_strings = false;
    // The lines that give one term twice with different settings, one a
    // line, tabs shown as commas.
    UnicodeString repeated_search_terms;

    // Sorts and checks the lines; an exact repeat is emptied.
    void PreParseTheList(TStringList& list) override;
    UnicodeString PreParseAString(const UnicodeString& s) override;
    void Clear() override;
};

struct TRelevanceFilterRec {
    std::int32_t positive_terms_this_file = 0;
    std::int32_t negative_terms_this_file = 0;
    std::int32_t min_wordcount = 0;
    std::int32_t files_examined = 0;
    std::int32_t files_meeting_requirements = 0;
    // Every text scored adds its words to both; nothing reads them.
    std::int32_t filtered_wordcount_overall = 0;
    std::int32_t unfiltered_wordcount_overall = 0;
    float min_score = 0;
};

// A term that needs other search words, with its tokens, its number in the
// filter list and the count it needs.
struct TPosNeg_rec {
    std::int32_t pos_tokens = 0;
    std::int32_t neg_tokens = 0;
    std::int32_t filter_num = 0;
    std::int32_t other_Sws_Needed = 0;
};

class TPosNegList : public T4LongintList {
public:
    TPosNeg_rec GetARec(std::int32_t index) const;
    std::int32_t AddAREc(const TPosNeg_rec& rec);
};

// Hits of one term, and the tokens they give.
struct TScoreOneTermResult {
    std::int32_t hits = 0;
    std::int32_t pos_tokens = 0;
    std::int32_t neg_tokens = 0;
};

// What ScoreFile gives for a text.
struct TScoreFileOut {
    std::int32_t word_count = 0;
    std::int32_t positive_terms = 0;
    float score = 0;
};

// Finds the term in the text (or, for a term that ignores case, in the
// upper-cased text) and counts its tokens; each hit of a positive term marks
// its segment of the text in `dependent_segments` when the term needs other
// search words, else in `ordinary_segments`. Both hold one counter a segment.
void ScoreOneTerm(const TSearchContextRec& term, std::u16string_view text, std::u16string_view upper_text,
                  TScoreOneTermResult& result, std::vector<std::int32_t>& dependent_segments,
                  std::vector<std::int32_t>& ordinary_segments);

// Admits the dependent terms with positive tokens whose needed count is at
// most the density of positive terms per 1000 words: their segments count
// as ordinary, their tokens are added to `positive_total`, and each adds a
// positive term to `overall`.
void CountDependentTerms(const TPosNegList& list, std::int32_t word_count, TRelevanceFilterRec& overall,
                         const std::vector<std::int32_t>& dependent_segments,
                         std::vector<std::int32_t>& ordinary_segments, std::int32_t& positive_total);

// The number of entries above 0.
std::int32_t CoveredSegments(const std::vector<std::int32_t>& segments);

// Scores the file of that name against the filters, the text cut into
// `segments` parts of which at least `min_segments` must hold positive hits
// for any score. With `use_markup_data` only the text between the first
// start mark and the next end mark counts, else markup is removed. A
// missing file or one without words scores nothing.
void ScoreFile(const UnicodeString& name, const UnicodeString& start_mark, const UnicodeString& end_mark,
               TScoreFileOut& out, TRelevanceFilterRec& overall, std::int32_t segments,
               std::int32_t min_segments, const TRelevanceFilterList& filters, bool use_markup_data);

// Where "Filter relevant texts" copies a file: below the base folder's
// "filtered" folder (`filtered_name`), at the file's place below the base
// folder; a file outside the base folder goes straight into "filtered".
// Never a place outside "filtered".
UnicodeString FilteredCopyTarget(const UnicodeString& base_folder, const UnicodeString& filtered_name,
                                 const UnicodeString& file_name);

// Copies a file through a new file beside the target that replaces it
// whole, making the target's folders. False when it cannot.
bool CopyFileSafely(const UnicodeString& source, const UnicodeString& target);

} // namespace kn
