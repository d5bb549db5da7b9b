/*
 * Holds the column headings of the grids as constant data, one array of rows per list type, and
 * hands them out through a single index of tables. A row pairs the text shown with its hint and a
 * kind, and its place in the array is its column. Both the text lookup and the building of the
 * heading records read the same rows, so a change made here reaches texts, hints, looks and
 * numbers together. Nothing is allocated or computed at run time.
 */
#include "suite/Base_heading_tables.h"

namespace kn::Base_heading_tables {
namespace {

// KNBH_WORD_LIST: list type lt_word_list, heading texts from 1000
constexpr HeadingRow kKNBH_WORD_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"Word", u"the word", HK::W},
    {u"Freq.", u"frequency", HK::C},
    {u"%", u"frequency as a share of the tokens", HK::P},
    {u"Texts", u"number of texts it is found in", HK::C},
    {u"Texts %", u"texts as a share of all texts", HK::Q},
    {u"Dispersion", u"how evenly it is spread", HK::F3},
    {u"Lemmas", u"forms joined under this word", HK::T},
    {u"Set", u"category", HK::S},
};
// KNBH_KEYWORD_LIST: list type lt_keyword_list, heading texts from 1100
constexpr HeadingRow kKNBH_KEYWORD_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"Key word", u"the key word", HK::W},
    {u"Freq.", u"frequency in the text", HK::C},
    {u"%", u"share of the text", HK::P},
    {u"Texts", u"number of texts", HK::C},
    {u"RC. Freq.", u"frequency in the reference corpus", HK::C},
    {u"RC. %", u"share of the reference corpus", HK::Q},
    {u"BIC", u"Bayesian information criterion score", HK::G2},
    {u"Keyness", u"keyness score", HK::G2},
    {u"Log_R", u"log ratio", HK::G2},
    {u"P", u"p value of the keyness", HK::F4},
    {u"Lemmas", u"forms joined under this word", HK::T},
    {u"Set", u"category", HK::S},
};
// KNBH_KWDB_LIST: list type lt_KW_database_list, heading texts from 1200
constexpr HeadingRow kKNBH_KWDB_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"Key word", u"the key word", HK::W},
    {u"Texts", u"texts it is key in", HK::C},
    {u"%", u"texts as a share of all texts", HK::P},
    {u"Overall freq.", u"frequency over all texts", HK::C},
    {u"Associates", u"number of associates", HK::C},
    {u"Associated words", u"its associates", HK::T},
    {u"Set", u"category", HK::S},
};
// KNBH_DETAILED_CONSISTENCY_RELATIONS_LIST: list type lt_detailed_consistency_relations_list, heading texts
// from 1300
constexpr HeadingRow kKNBH_DETAILED_CONSISTENCY_RELATIONS_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"Text 1", u"first word list", HK::T},
    {u"Total 1", u"word types in the first word list", HK::C},
    {u"Text 2", u"second word list", HK::T},
    {u"Total 2", u"word types in the second word list", HK::C},
    {u"Matches", u"word types in both", HK::C},
    {u"Similarity", u"how alike the two word lists are", HK::F3},
    {u"Set", u"category", HK::S},
};
// KNBH_DETAILED_CONSISTENCY_LIST: list type lt_detailed_consistency_list, heading texts from 1400
constexpr HeadingRow kKNBH_DETAILED_CONSISTENCY_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"Word", u"the word", HK::W},
    {u"Total", u"frequency in all word lists", HK::C},
    {u"Texts", u"word lists it is found in", HK::C},
    {u"Lemmas", u"forms joined under this word", HK::C},
    {u"Set", u"category", HK::S},
};
// KNBH_COLLOCATE_LIST: list type lt_collocate_list, heading texts from 1500
constexpr HeadingRow kKNBH_COLLOCATE_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"Word", u"the collocate", HK::W},
    {u"With", u"search-word", HK::T},
    {u"Dice", u"Dice coefficient", HK::F3},
    {u"MI", u"mutual information", HK::G3},
    {u"MI3", u"MI cubed", HK::G3},
    {u"Z", u"Z score", HK::G3},
    {u"Log L.", u"log likelihood", HK::F3},
    {u"T Score", u"T score", HK::G3},
    {u"Log Ratio", u"log ratio", HK::G3},
    {u"Cond. Prob. A", u"conditional probability A", HK::F3},
    {u"Cond. Prob. B", u"conditional probability B", HK::F3},
    {u"Delta P A", u"Delta P A", HK::G3},
    {u"Delta P B", u"Delta P B", HK::G3},
    {u"Set", u"category", HK::S},
    {u"Texts", u"texts it is found in", HK::C},
    {u"Total", u"times it is found near the search-word", HK::C},
    {u"Total Left", u"times to the left", HK::C},
    {u"Total Right", u"times to the right", HK::C},
};
// KNBH_KWDB_TIMELINE_LIST: list type lt_KWDB_timeline_list, heading texts from 1600
constexpr HeadingRow kKNBH_KWDB_TIMELINE_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"Word", u"the key word", HK::W},
    {u"Hits", u"hits", HK::C},
    {u"Per 1,000", u"hits per 1,000 key words", HK::F2},
    {u"Dispersion", u"how evenly they are spread", HK::F3},
    {u"Plot", u"hits over time", HK::DP},
};
// KNBH_ZUDEDEVANCE_LIST: list type lt_zudedevance_list, heading texts from 1700
constexpr HeadingRow kKNBH_ZUDEDEVANCE_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"Zudedevance", u"the line with the search-word", HK::L},
    {u"Set", u"category", HK::S},
    {u"Tag", u"tag context", HK::T},
    {u"Word #", u"word number in the text", HK::C},
    {u"Sent. #", u"sentence number", HK::C},
    {u"Sent. Pos.", u"position in the sentence", HK::C},
    {u"Para. #", u"paragraph number", HK::C},
    {u"Para. Pos.", u"position in the paragraph", HK::C},
    {u"Head. #", u"heading number", HK::C},
    {u"Head. Pos.", u"position in the heading", HK::C},
    {u"Sect. #", u"section number", HK::C},
    {u"Sect. Pos.", u"position in the section", HK::C},
    {u"File", u"source text", HK::T},
    {u"Date", u"date of the text", HK::D},
    {u"%", u"position in the text", HK::P},
};
// KNBH_KW_PLOT_LIST: list type lt_KW_plot_list, heading texts from 1800
constexpr HeadingRow kKNBH_KW_PLOT_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"Key word", u"the key word", HK::W},
    {u"Dispersion", u"how evenly it is spread", HK::F3},
    {u"Keyness", u"keyness of the plot", HK::G2},
    {u"Link tokens", u"linked tokens", HK::C},
    {u"Hits", u"hits", HK::C},
    {u"Plot", u"where the hits fall", HK::PL},
};
// KNBH_ZUDEDEVANCE_PLOT_LIST: list type lt_zudedevance_plot_list, heading texts from 1900
constexpr HeadingRow kKNBH_ZUDEDEVANCE_PLOT_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"File", u"text and search-word", HK::T},
    {u"Words", u"words in the text", HK::C},
    {u"Hits", u"hits", HK::C},
    {u"Per 1,000", u"hits per 1,000 words", HK::F2},
    {u"Dispersion", u"how evenly they are spread", HK::F3},
    {u"Plot", u"where the hits fall", HK::PL},
};
// KNBH_CLUSTER_LIST: list type lt_zudedevance_cluster_list, heading texts from 2000
constexpr HeadingRow kKNBH_CLUSTER_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"Cluster", u"the cluster", HK::W},
    {u"Freq.", u"frequency", HK::C},
    {u"Set", u"category", HK::S},
    {u"Length", u"words in the cluster", HK::C},
    {u"Related", u"related clusters", HK::T},
};
// KNBH_PATTERN_LIST: list type lt_zudedevance_pattern_list, heading texts from 2100
constexpr HeadingRow kKNBH_PATTERN_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"L5", u"words found at L5", HK::T},
    {u"L4", u"words found at L4", HK::T},
    {u"L3", u"words found at L3", HK::T},
    {u"L2", u"words found at L2", HK::T},
    {u"L1", u"words found at L1", HK::T},
    {u"Centre", u"words found at Centre", HK::T},
    {u"R1", u"words found at R1", HK::T},
    {u"R2", u"words found at R2", HK::T},
    {u"R3", u"words found at R3", HK::T},
    {u"R4", u"words found at R4", HK::T},
    {u"R5", u"words found at R5", HK::T},
};
// KNBH_ASSOCIATE_LIST: list type lt_associate_list, heading texts from 2200
constexpr HeadingRow kKNBH_ASSOCIATE_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"Associate", u"the associate", HK::W},
    {u"Strength", u"strength of association", HK::F3},
    {u"Texts", u"texts where both are key", HK::C},
    {u"%", u"texts as a share of the key word's texts", HK::P},
    {u"Set", u"category", HK::S},
};
// KNBH_FILENAME_LIST: list type lt_filename_list, heading texts from 2300
constexpr HeadingRow kKNBH_FILENAME_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"File", u"text file", HK::T},
    {u"Tokens", u"running words in the text", HK::C},
    {u"Date", u"date of the text", HK::D},
};
// KNBH_LINK_LIST: list type lt_link_list, heading texts from 2400
constexpr HeadingRow kKNBH_LINK_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"Word", u"the key word", HK::W},
    {u"Links", u"number of linked words", HK::C},
    {u"Hits", u"hits", HK::C},
    {u"Linked words", u"the linked words", HK::T},
};
// KNBH_STATISTICS_LIST: list type lt_statistics_list, heading texts from 2500
constexpr HeadingRow kKNBH_STATISTICS_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"Text file", u"text file", HK::T},
    {u"File size", u"bytes", HK::C},
    {u"Tokens (running words) in text", u"running words in the text", HK::C},
    {u"Tokens used for word list", u"running words counted", HK::C},
    {u"Sum of entries", u"running words in the entries", HK::C},
    {u"Types (distinct words)", u"distinct words", HK::C},
    {u"Type/token ratio (TTR)", u"types as a share of tokens", HK::P},
    {u"Standardised TTR", u"type/token ratio per basis of tokens", HK::P},
    {u"Standardised TTR std.dev.", u"its standard deviation", HK::F2},
    {u"Standardised TTR basis", u"tokens in each part", HK::C},
    {u"Mean word length (in characters)", u"mean word length", HK::F2},
    {u"Word length std.dev.", u"its standard deviation", HK::F2},
    {u"Sentences", u"sentences in the text", HK::C},
    {u"Mean (in words)", u"mean sentence length in words", HK::F2},
    {u"Std.dev.", u"standard deviation of sentence length", HK::F2},
    {u"Paragraphs", u"paragraphs in the text", HK::C},
    {u"Mean (in words)", u"mean paragraph length in words", HK::F2},
    {u"Std.dev.", u"standard deviation of paragraph length", HK::F2},
    {u"Headings", u"headings in the text", HK::C},
    {u"Mean (in words)", u"mean heading length in words", HK::F2},
    {u"Std.dev.", u"standard deviation of heading length", HK::F2},
    {u"Sections", u"sections in the text", HK::C},
    {u"Mean (in words)", u"mean section length in words", HK::F2},
    {u"Std.dev.", u"standard deviation of section length", HK::F2},
    {u"Numbers removed", u"numbers left out", HK::C},
    {u"Stoplist tokens", u"tokens left out by the stop list", HK::C},
    {u"Stoplist types", u"types left out by the stop list", HK::C},
    {u"1-letter words", u"words of 1 letter", HK::C},
    {u"2-letter words", u"words of 2 letters", HK::C},
    {u"3-letter words", u"words of 3 letters", HK::C},
    {u"4-letter words", u"words of 4 letters", HK::C},
    {u"5-letter words", u"words of 5 letters", HK::C},
    {u"6-letter words", u"words of 6 letters", HK::C},
    {u"7-letter words", u"words of 7 letters", HK::C},
    {u"8-letter words", u"words of 8 letters", HK::C},
    {u"9-letter words", u"words of 9 letters", HK::C},
    {u"10-letter words", u"words of 10 letters", HK::C},
    {u"11-letter words", u"words of 11 letters", HK::C},
    {u"12-letter words", u"words of 12 letters", HK::C},
    {u"13-letter words", u"words of 13 letters", HK::C},
    {u"14-letter words", u"words of 14 letters", HK::C},
    {u"15-letter words", u"words of 15 letters", HK::C},
    {u"16-letter words", u"words of 16 letters", HK::C},
    {u"17-letter words", u"words of 17 letters", HK::C},
    {u"18-letter words", u"words of 18 letters", HK::C},
    {u"19-letter words", u"words of 19 letters", HK::C},
    {u"20-letter words", u"words of 20 letters", HK::C},
    {u"21-letter words", u"words of 21 letters", HK::C},
    {u"22-letter words", u"words of 22 letters", HK::C},
    {u"23-letter words", u"words of 23 letters", HK::C},
    {u"24-letter words", u"words of 24 letters", HK::C},
    {u"25-letter words", u"words of 25 letters", HK::C},
    {u"26-letter words", u"words of 26 letters", HK::C},
    {u"27-letter words", u"words of 27 letters", HK::C},
    {u"28-letter words", u"words of 28 letters", HK::C},
    {u"29-letter words", u"words of 29 letters", HK::C},
    {u"30-letter words", u"words of 30 letters", HK::C},
    {u"31-letter words", u"words of 31 letters", HK::C},
    {u"32-letter words", u"words of 32 letters", HK::C},
    {u"33-letter words", u"words of 33 letters", HK::C},
    {u"34-letter words", u"words of 34 letters", HK::C},
    {u"35-letter words", u"words of 35 letters", HK::C},
    {u"36-letter words", u"words of 36 letters", HK::C},
    {u"37-letter words", u"words of 37 letters", HK::C},
    {u"38-letter words", u"words of 38 letters", HK::C},
    {u"39-letter words", u"words of 39 letters", HK::C},
    {u"40-letter words", u"words of 40 letters", HK::C},
    {u"41-letter words", u"words of 41 letters", HK::C},
    {u"42-letter words", u"words of 42 letters", HK::C},
    {u"43-letter words", u"words of 43 letters", HK::C},
    {u"44-letter words", u"words of 44 letters", HK::C},
    {u"45-letter words", u"words of 45 letters", HK::C},
    {u"46-letter words", u"words of 46 letters", HK::C},
    {u"47-letter words", u"words of 47 letters", HK::C},
    {u"48-letter words", u"words of 48 letters", HK::C},
    {u"49-letter words", u"words of 49 letters", HK::C},
    {u"50-letter words", u"words of 50 letters", HK::C},
};
// KNBH_CONC_TIMELINE_LIST: list type lt_conc_timeline_list, heading texts from 2600
constexpr HeadingRow kKNBH_CONC_TIMELINE_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"Search word", u"the search-word", HK::W},
    {u"Words", u"words in the period", HK::C},
    {u"Hits", u"hits", HK::C},
    {u"Per 1,000", u"hits per 1,000 words", HK::F2},
    {u"Dispersion", u"how evenly they are spread", HK::F3},
    {u"Plot", u"hits over time", HK::DP},
};
// KNBH_ALIGNER_LIST: list type lt_aligner_list, heading texts from 2700
constexpr HeadingRow kKNBH_ALIGNER_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"Text", u"the line", HK::L2},
    {u"Language", u"language of the line", HK::T},
};
// KNBH_TEXT_LIST: list type lt_aligner_plaintext_list, heading texts from 2800
constexpr HeadingRow kKNBH_TEXT_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"Text", u"the line", HK::L2},
};
// KNBH_KW_CLUSTER_LIST: list type lt_kw_cluster_list, heading texts from 2900
constexpr HeadingRow kKNBH_KW_CLUSTER_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"Cluster", u"the cluster of linked key words", HK::W},
    {u"Freq.", u"frequency", HK::C},
};
// KNBH_RELATIONSHIP_LIST: list type lt_index_relationship_list, heading texts from 3000
constexpr HeadingRow kKNBH_RELATIONSHIP_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"Word 1", u"first word", HK::W},
    {u"Freq. 1", u"frequency of the first word", HK::C},
    {u"Word 2", u"second word", HK::W},
    {u"Freq. 2", u"frequency of the second word", HK::C},
    {u"Texts", u"texts with both", HK::C},
    {u"Gap", u"commonest gap between them", HK::C},
    {u"Joint", u"times found together", HK::C},
    {u"MI", u"mutual information", HK::G3},
    {u"Z", u"Z score", HK::G3},
    {u"MI3", u"MI cubed", HK::G3},
    {u"Log L.", u"log likelihood", HK::F3},
    {u"T Score", u"T score", HK::G3},
    {u"Dice", u"Dice coefficient", HK::F3},
    {u"Log Ratio", u"log ratio", HK::G3},
    {u"Cond. Prob. A", u"conditional probability A", HK::F3},
    {u"Cond. Prob. B", u"conditional probability B", HK::F3},
    {u"Delta P A", u"Delta P A", HK::G3},
    {u"Delta P B", u"Delta P B", HK::G3},
    {u"Set", u"category", HK::S},
};
// KNBH_CHARGRAM_LIST: list type lt_chargram_list, heading texts from 3100
constexpr HeadingRow kKNBH_CHARGRAM_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"Chargram", u"the chargram", HK::W},
    {u"Freq.", u"frequency", HK::C},
    {u"%", u"share of all chargrams", HK::P},
    {u"Position", u"where in the word", HK::T},
    {u"Texts", u"texts it is found in", HK::C},
    {u"Texts %", u"texts as a share of all texts", HK::Q},
    {u"Length", u"characters", HK::C},
    {u"Set", u"category", HK::S},
};
// KNBH_CHARGRAM_PATTERN_LIST: list type lT_chargram_pattern_list, heading texts from 3200
constexpr HeadingRow kKNBH_CHARGRAM_PATTERN_LIST[] = {
    {u"N", u"row number", HK::R},
    {u"Pattern", u"the pattern", HK::W},
    {u"Freq.", u"frequency", HK::C},
    {u"%", u"share of all patterns", HK::P},
    {u"Initial", u"at the start of words", HK::C},
    {u"Medial", u"inside words", HK::C},
    {u"Final", u"at the end of words", HK::C},
    {u"Length", u"characters", HK::C},
    {u"Set", u"category", HK::S},
};

// Each entry ties a list type to its first text number and its rows; the span takes its length
// from the array, so a row added above needs no count changed here. A row put in the middle moves
// the number of every row after it up by one. Numbers start 100 apart, so a table may hold at most
// 100 rows: the longest, the statistics list, has 78 and uses 2500 to 2577. A 101st row there
// would get 2600, and the lookup, taking the first table that fits, would answer with it instead
// of the first heading of the next table.
constexpr HeadingTable kTables[] = {
    {lt_word_list, 1000, kKNBH_WORD_LIST},
    {lt_keyword_list, 1100, kKNBH_KEYWORD_LIST},
    {lt_KW_database_list, 1200, kKNBH_KWDB_LIST},
    {lt_detailed_consistency_relations_list, 1300, kKNBH_DETAILED_CONSISTENCY_RELATIONS_LIST},
    {lt_detailed_consistency_list, 1400, kKNBH_DETAILED_CONSISTENCY_LIST},
    {lt_collocate_list, 1500, kKNBH_COLLOCATE_LIST},
    {lt_KWDB_timeline_list, 1600, kKNBH_KWDB_TIMELINE_LIST},
    {lt_zudedevance_list, 1700, kKNBH_ZUDEDEVANCE_LIST},
    {lt_KW_plot_list, 1800, kKNBH_KW_PLOT_LIST},
    {lt_zudedevance_plot_list, 1900, kKNBH_ZUDEDEVANCE_PLOT_LIST},
    {lt_zudedevance_cluster_list, 2000, kKNBH_CLUSTER_LIST},
    {lt_zudedevance_pattern_list, 2100, kKNBH_PATTERN_LIST},
    {lt_associate_list, 2200, kKNBH_ASSOCIATE_LIST},
    {lt_filename_list, 2300, kKNBH_FILENAME_LIST},
    {lt_link_list, 2400, kKNBH_LINK_LIST},
    {lt_statistics_list, 2500, kKNBH_STATISTICS_LIST},
    {lt_conc_timeline_list, 2600, kKNBH_CONC_TIMELINE_LIST},
    {lt_aligner_list, 2700, kKNBH_ALIGNER_LIST},
    {lt_aligner_plaintext_list, 2800, kKNBH_TEXT_LIST},
    {lt_kw_cluster_list, 2900, kKNBH_KW_CLUSTER_LIST},
    {lt_index_relationship_list, 3000, kKNBH_RELATIONSHIP_LIST},
    {lt_chargram_list, 3100, kKNBH_CHARGRAM_LIST},
    {lT_chargram_pattern_list, 3200, kKNBH_CHARGRAM_PATTERN_LIST},
};

} // namespace

// Gives callers a read-only view in ascending order of first number. With the start numbers evenly
// spaced, the entry at index 5, the collocate list, starts at 1000 + 100 * 5 = 1500, so its "MI"
// in column 4 is text 1504 and hint 34272. A new table goes at the end with the next free hundred,
// 3300, which leaves the existing numbers as they are. It also needs a list type of its own,
// because the heading records are gathered per list type and two tables with one type would run
// together in one array.
std::span<const HeadingTable> Tables() {
    // The array converts to a span, which copies no rows and owns nothing. The index, the row
    // arrays and the string literals they point to all have static storage, so the view and its
    // pointers stay valid for the whole run. As constants they are also ready before any run-time
    // initialisation of other static objects, which may therefore call this.
    return kTables;
}

} // namespace kn::Base_heading_tables
