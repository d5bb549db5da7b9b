/*
 * Scores files by how often, and how evenly spread, the terms of a filter list occur in them, and
 * copies files into a folder for the filtered ones. ScoreFile reads one text and runs each term
 * through ScoreOneTerm, which counts hits and marks the segments of the text they fall in. Terms
 * that need other terms around them are set aside and settled by CountDependentTerms after the
 * loop. The score joins the weighted hits, the number of segments covered and the length of the
 * text.
 */
#include "tools/corpuslint/File_FilteringU.h"

#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_string_functions_lists.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kn {
namespace {

// The first two tab-separated columns of a line, which name the term.
UnicodeString FirstColumns(const UnicodeString& line) {
    // "war<tab>peace<tab>5" written with real tabs gives the first two columns; a line with fewer
    // than two tabs comes back whole.
    std::size_t tab = line.find(u'\t');
    if (tab != UnicodeString::npos)
        tab = line.find(u'\t', tab + 1);
    return tab == UnicodeString::npos ? line : line.substr(0, tab);
}

UnicodeString FirstColumn(const UnicodeString& line) {
    const std::size_t tab = line.find(u'\t');
    return tab == UnicodeString::npos ? line : line.substr(0, tab);
}

std::int32_t TabsIn(const UnicodeString& line) {
    return static_cast<std::int32_t>(std::count(line.begin(), line.end(), u'\t'));
}

UnicodeString TabsAsCommas(UnicodeString line) {
    std::replace(line.begin(), line.end(), u'\t', u',');
    return line;
}

} // namespace

TRelevanceFilterList::TRelevanceFilterList() : TSimpleSearchlist(DefaultSimpleSearchSettings()) {}

// Also resets what PreParseTheList found, so the flag and the repeats don't outlive the list they
// describe.
void TRelevanceFilterList::Clear() {
    TSimpleSearchlist::Clear();
    unequal_strings = false;
    repeated_search_terms.clear();
}

// Sorts the list and then looks for two things: lines with differing numbers of columns, and terms
// that occur more than once. The first finding ends the check, so repeats are only looked for when
// all lines have the same number of tabs.
void TRelevanceFilterList::PreParseTheList(TStringList& list) {
    TSimpleSearchlist::PreParseTheList(list);
    list.Sort();
    if (list.Count() == 0)
        return;
    // The first line after sorting sets the number that the others must match. An empty line
    // counts as having no tabs.
    const std::int32_t tabs = TabsIn(list[0]);
    for (int i = 1; i < list.Count(); ++i)
        if (TabsIn(list[i]) != tabs) {
            unequal_strings = true;
            return;
        }
    // In a list of one column, repeated lines are left as they are.
    if (tabs == 0)
        return;
    // Sorted, so lines of one term stand together.
    for (int i = 0; i < list.Count(); ++i) {
        if (list[i].empty())
            continue;
        const UnicodeString term = FirstColumn(FirstColumns(list[i]));
        for (int j = i + 1; j < list.Count() && FirstColumn(list[j]) == term; ++j) {
            // An exact repeat is blanked, not deleted, so the indexes of both loops stay right. Of
            // "war, 1", "war, 1" and "war, 2", the second is blanked and the first and third are
            // recorded as a repeated term.
            if (list[j] == list[i])
                list.SetStrings(j, u"");
            else if (!list[j].empty())
                repeated_search_terms += TabsAsCommas(list[i]) + u"\r\n" + TabsAsCommas(list[j]) + u"\r\n";
        }
    }
}

UnicodeString TRelevanceFilterList::PreParseAString(const UnicodeString& s) {
    return s;
}

// The four numbers have no names in storage, so their order here must match the order in AddAREc.
TPosNeg_rec TPosNegList::GetARec(std::int32_t index) const {
    const T4_longint_rec r = GetAValue(index);
    return TPosNeg_rec{r.long0, r.long1, r.long2, r.long3};
}

std::int32_t TPosNegList::AddAREc(const TPosNeg_rec& rec) {
    return AddOne(T4_longint_rec{rec.pos_tokens, rec.neg_tokens, rec.filter_num, rec.other_Sws_Needed});
}

// Fills `result` from zero for one term and adds its hits to one of the two segment arrays. The
// arrays are not cleared, because they collect the marks of all terms of a file.
void ScoreOneTerm(const TSearchContextRec& term, std::u16string_view text, std::u16string_view upper_text,
                  TScoreOneTermResult& result, std::vector<std::int32_t>& dependent_segments,
                  std::vector<std::int32_t>& ordinary_segments) {
    result = TScoreOneTermResult{};
    const bool case_sensitive = term.mainwd.flags.Contains(myCaseIsSensitive);
    // The positions found refer to this view, so its own length is used below to turn them into
    // segments.
    const std::u16string_view searched = case_sensitive ? text : upper_text;
    const auto positions = CharacterPositionsWordFoundIn(
        term.mainwd.wd, term.context_words[0].wd, term.context_words[1].wd, searched, term.context_seek_span,
        term.mainwd.flags, term.context_words[0].flags);
    // No list of positions counts as no hits, and the return that follows keeps the null pointer
    // from being used further on.
    result.hits = positions ? positions->Count() : 0;
    if (result.hits == 0)
        return;
    // The wanted number acts as a weight: 3 hits with a weight of 2 give 6 tokens, and 0 is taken
    // as 1.
    const std::int32_t weight = term.n_wanted == 0 ? 1 : term.n_wanted;
    // A term to avoid adds to the negative tokens only; it marks no segment, so it can't raise the
    // coverage.
    if (term.mainwd.flags.Contains(mySW_To_Avoid)) {
        result.neg_tokens += result.hits * weight;
        return;
    }
    result.pos_tokens += result.hits * weight;
    // Marks of dependent terms are kept apart, because whether such terms count is not known until
    // the whole list has been searched.
    std::vector<std::int32_t>& marked = term.otherSWs_required > 0 ? dependent_segments : ordinary_segments;
    const auto segments = static_cast<std::int64_t>(marked.size());
    const auto length = static_cast<std::int64_t>(searched.size());
    if (segments == 0 || length == 0)
        return;
    for (std::int32_t i = 0; i < positions->Count(); ++i) {
        // With 10 segments and 1,000 characters, position 250 falls in segment 2. The product is
        // worked out in 64 bits, so long texts don't overflow it, and the limits keep the index
        // inside the array.
        const std::int64_t segment =
            std::min<std::int64_t>(positions->GetAValue(i) * segments / length, segments - 1);
        ++marked[static_cast<std::size_t>(std::max<std::int64_t>(segment, 0))];
    }
}

void CountDependentTerms(const TPosNegList& list, std::int32_t word_count, TRelevanceFilterRec& overall,
                         const std::vector<std::int32_t>& dependent_segments,
                         std::vector<std::int32_t>& ordinary_segments, std::int32_t& positive_total) {
    if (word_count <= 0)
        return;
    std::int32_t with_positive = 0;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        if (list.GetARec(i).pos_tokens > 0)
            ++with_positive;
    // Positive terms per 1,000 words, rounded: 3 ordinary and 2 dependent terms in 1,000 words
    // give 5. It is fixed before the loop, so accepting one term doesn't make it easier for the
    // next.
    const auto density = static_cast<std::int32_t>(
        Round(static_cast<double>(overall.positive_terms_this_file + with_positive) * 1000.0 / word_count));
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const TPosNeg_rec rec = list.GetARec(i);
        // With a density of 5, a term that needs 5 is accepted and one that needs 6 is passed
        // over.
        if (rec.pos_tokens <= 0 || rec.other_Sws_Needed > density)
            continue;
        for (std::size_t s = 0; s < dependent_segments.size() && s < ordinary_segments.size(); ++s)
            if (dependent_segments[s] > 0)
                ++ordinary_segments[s];
        positive_total += rec.pos_tokens;
        ++overall.positive_terms_this_file;
    }
}

std::int32_t CoveredSegments(const std::vector<std::int32_t>& segments) {
    // Counts segments that were hit, not hits: 3, 0 and 1 give 2.
    return static_cast<std::int32_t>(
        std::count_if(segments.begin(), segments.end(), [](std::int32_t n) { return n > 0; }));
}

// Resets `out` and the per-file counts in `overall` first, while the word counts in `overall` add
// up over the files. The early returns therefore leave a missing or empty file with a score of
// zero.
void ScoreFile(const UnicodeString& name, const UnicodeString& start_mark, const UnicodeString& end_mark,
               TScoreFileOut& out, TRelevanceFilterRec& overall, std::int32_t segments,
               std::int32_t min_segments, const TRelevanceFilterList& filters, bool use_markup_data) {
    out = TScoreFileOut{};
    overall.positive_terms_this_file = 0;
    overall.negative_terms_this_file = 0;
    // At least one segment, so that a hit always has a place to be marked.
    const auto size = static_cast<std::size_t>(std::max(segments, 1));
    std::vector<std::int32_t> dependent_segments(size, 0);
    std::vector<std::int32_t> ordinary_segments(size, 0);
    if (!FileExists(name))
        return;
    UnicodeString text = GetTextFromFile(name);
    if (use_markup_data)
        text = Trim(ExtractMarkupDataFromText(text, start_mark, end_mark));
    else
        text = WithoutMarkup(text, filters.Settings.markup_search_span);
    // A text without words leaves here, so the divisions by the word count further down never meet
    // zero.
    const std::int32_t word_count = BasicWordCount(text);
    if (word_count <= 0)
        return;
    overall.filtered_wordcount_overall += word_count;
    overall.unfiltered_wordcount_overall += word_count;
    const UnicodeString upper_text = AnsiUpperCase(text);
    TPosNegList dependent;
    std::int32_t positive_total = 0;
    std::int32_t negative_total = 0;
    for (std::int32_t i = 0; i < filters.Count(); ++i) {
        MyYieldProcess();
        TSearchContextRec term = filters.GetASearchRec(i);
        if (term.n_wanted == 0)
            term.n_wanted = 1;
        TScoreOneTermResult result;
        ScoreOneTerm(term, text, upper_text, result, dependent_segments, ordinary_segments);
        if (result.hits == 0)
            continue;
        // The term waits in `dependent`, since the density it is measured against needs the number
        // of positive ordinary terms, which is complete only after the loop.
        if (term.otherSWs_required > 0) {
            dependent.AddAREc(TPosNeg_rec{result.pos_tokens, result.neg_tokens, i, term.otherSWs_required});
            continue;
        }
        if (result.pos_tokens > 0)
            ++overall.positive_terms_this_file;
        if (result.neg_tokens > 0)
            ++overall.negative_terms_this_file;
        positive_total += result.pos_tokens;
        negative_total += result.neg_tokens;
    }
    CountDependentTerms(dependent, word_count, overall, dependent_segments, ordinary_segments,
                        positive_total);
    // Set before the tests below, so a file that fails them still reports its words and positive
    // terms along with a score of zero.
    out.word_count = word_count;
    out.positive_terms = overall.positive_terms_this_file;
    // A file with nothing but terms to avoid scores zero, not less.
    if (positive_total == 0)
        return;
    const std::int32_t coverage = CoveredSegments(ordinary_segments);
    // Hits crowded into too few parts of the text don't count: 3 covered segments with a minimum
    // of 4 leave the score at zero.
    if (min_segments > coverage)
        return;
    // With 12 positive and 2 negative tokens, 5 segments and 1,000 words, this is 10 * 5 = 50, and
    // then 50 * 100 / 1,000 = 5. More negative than positive tokens give a score below zero.
    double score = static_cast<double>(positive_total - negative_total) * coverage;
    if (score != 0)
        score = score * 100.0 / word_count;
    out.score = static_cast<float>(score);
}

// Keeps the sub-folders below the base: for base "/c" and name "kept", "/c/a/b.txt" becomes
// "/c/kept/a/b.txt". The paths are compared as text only, without touching the disk.
UnicodeString FilteredCopyTarget(const UnicodeString& base_folder, const UnicodeString& filtered_name,
                                 const UnicodeString& file_name) {
    namespace fs = std::filesystem;
    const fs::path base = fs::path(Utf16ToUtf8(base_folder)).lexically_normal();
    const fs::path file = fs::path(Utf16ToUtf8(file_name)).lexically_normal();
    fs::path below = file.lexically_relative(base);
    // A file outside the base would lead out of the target folder through "..", so only its bare
    // name is used: "/d/x.txt" becomes "/c/kept/x.txt". Two such files of the same name get the
    // same target.
    if (below.empty() || below.is_absolute() || *below.begin() == "..")
        below = file.filename();
    return Utf8ToUtf16(((base / Utf16ToUtf8(filtered_name)) / below).string());
}

// Reads the whole source into memory before the target is touched, so a source that can't be read
// leaves an existing target as it was. The file has to fit in memory.
bool CopyFileSafely(const UnicodeString& source, const UnicodeString& target) {
    std::ifstream in(std::filesystem::path(Utf16ToUtf8(source)), std::ios::binary);
    if (!in)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file doesn't set this state, so only a real read error is refused
    // here; an empty source is copied as an empty file.
    if (in.bad())
        return false;
    ForceDirectories(ExtractFilePath(target));
    return SafeReplaceFile(target, bytes);
}

} // namespace kn
