/*
 * Checks the scoring of text files against a weighted list of wanted and avoided terms, and the
 * checks made while such a list is loaded. Each test writes its filter lines to a real file, loads
 * them into the fixture's filters_, and then scores a generated text whose length and word
 * positions are known, so the expected score can be worked out by hand. Filters have to be loaded
 * before Score is called, because Score passes on whatever filters_ holds at that moment.
 */
#include "platform/win/instance.h"
#include "tools/corpuslint/File_FilteringU.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kn {
namespace file_filteringu_test {

namespace fs = std::filesystem;

// A filter line: term, two empty context columns, span 0, the other search
// words it needs, its weight.
std::string Term(const std::string& term, int weight, int others = 0) {
    return term + "\t\t\t0\t" + std::to_string(others) + "\t" + std::to_string(weight);
}

// `words` words of filler with the given words at their 0-based places.
std::string Text(int words, const std::vector<std::pair<int, std::string>>& placed) {
    // Every place starts as "filler", which no filter names, so only the placed words can score.
    // Places must be below `words`; the index is not checked.
    std::vector<std::string> all(static_cast<std::size_t>(words), "filler");
    for (const auto& [at, word] : placed)
        all[static_cast<std::size_t>(at)] = word;
    std::string text;
    for (const std::string& word : all)
        text += word + " ";
    return text + "\r\n";
}

class FileFiltering : public testing::Test {
protected:
    // The folder has a fixed name, so anything left by an interrupted run is removed before the
    // test writes its own files.
    void SetUp() override {
        folder_ = fs::path(TempFolder()) / "file_filtering";
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    UnicodeString Write(const std::string& name, const std::string& text) const {
        // Binary mode keeps "\r\n" as written on every platform. The stream is a temporary, so it
        // is flushed and closed at the end of this statement, before a caller can open the file.
        std::ofstream(folder_ / name, std::ios::binary) << text;
        return Utf8ToUtf16((folder_ / name).string());
    }
    // Loads the filter lines as the relevance page does.
    void LoadFilters(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        filters_.LoadFromFile(Write("filters.txt", text), false);
    }
    // Overwrites the same t.txt on each call and starts from a fresh result, but passes the
    // fixture's overall_, which is carried from one call to the next within a test.
    TScoreFileOut Score(const std::string& text, int segments, int min_segments) {
        TScoreFileOut out;
        ScoreFile(Write("t.txt", text), u"", u"", out, overall_, segments, min_segments, filters_, false);
        return out;
    }

    fs::path folder_;
    TRelevanceFilterList filters_;
    TRelevanceFilterRec overall_;
};

TEST_F(FileFiltering, AScoreIsPositiveLessNegativeTokensTimesCoveragePerHundredWords) {
    struct Case {
        const char* what;
        std::vector<std::string> filters;
        std::vector<std::pair<int, std::string>> placed;
        int segments, min_segments;
        float score;
    };
    const std::vector<std::string> plus3_minus1 = {Term("alpha", 3), Term("~omega", 1)};
    // Worked for 250 words: two alphas at 3 less one omega at 1 is 5, and 5 * 100 / 250 = 2.0.
    // With five segments of 50 words, places 10 and 200 cover two, which doubles the score to 4.0.
    // Places 10 and 20 cover only one, under the minimum of two, so the score is 0. In the last
    // case 1 - 3 * 2 = -5 gives -2.0: a score may go below zero.
    const Case cases[] = {
        {"one segment", plus3_minus1, {{10, "alpha"}, {20, "alpha"}, {30, "omega"}}, 1, 0, 2.0f},
        {"hits in two fifths", plus3_minus1, {{10, "alpha"}, {200, "alpha"}, {30, "omega"}}, 5, 2, 4.0f},
        {"both in the first fifth", plus3_minus1, {{10, "alpha"}, {20, "alpha"}, {30, "omega"}}, 5, 2, 0.0f},
        {"more avoided than wanted",
         {Term("~omega", 2), Term("alpha", 1)},
         {{10, "alpha"}, {20, "omega"}, {30, "omega"}, {40, "omega"}},
         1,
         0,
         -2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadFilters(c.filters);
        const TScoreFileOut out = Score(Text(250, c.placed), c.segments, c.min_segments);
        EXPECT_EQ(out.word_count, 250);
        // Counts different terms, not hits: alpha is found twice in some cases and still adds one.
        EXPECT_EQ(out.positive_terms, 1);
        EXPECT_NEAR(out.score, c.score, 1e-4);
    }
}

TEST_F(FileFiltering, ATermNeedingOtherSearchWordsCountsOnlyWhenEnoughPositiveTermsAreFound) {
    LoadFilters({Term("alpha", 1), Term("beta", 1), Term("gamma", 1, 6)});
    // (2 ordinary + 1) per 1000 of 500 words is 6: admitted.
    TScoreFileOut out = Score(Text(500, {{10, "alpha"}, {20, "beta"}, {30, "gamma"}}), 1, 0);
    // Once admitted, gamma is itself one of the positive terms, which makes three.
    EXPECT_EQ(out.positive_terms, 3);
    EXPECT_NEAR(out.score, 3 * 100.0f / 500, 1e-4);
    // (1 + 1) per 1000 is 4: left out.
    out = Score(Text(500, {{10, "alpha"}, {30, "gamma"}}), 1, 0);
    EXPECT_EQ(out.positive_terms, 1);
    EXPECT_NEAR(out.score, 1 * 100.0f / 500, 1e-4);
}

TEST_F(FileFiltering, AMissingOrWordlessTextScoresNothing) {
    LoadFilters({Term("alpha", 1)});
    TScoreFileOut out;
    // Calls ScoreFile directly because the Score helper would create the file first.
    ScoreFile(Utf8ToUtf16((folder_ / "missing.txt").string()), u"", u"", out, overall_, 1, 0, filters_,
              false);
    EXPECT_EQ(out.word_count, 0);
    EXPECT_EQ(out.score, 0);
    // Spaces and a line end hold no word, so the division by the word count has nothing to divide
    // by; the file exists but counts as empty.
    out = Score("  \r\n", 1, 0);
    EXPECT_EQ(out.word_count, 0);
}

TEST_F(FileFiltering, TheFilterFileIsCheckedForUnequalLinesAndRepeatedTerms) {
    // The first line has five columns and the second six, which is what sets unequal_strings.
    LoadFilters({"alpha\t\t\t0\t1", Term("beta", 1)});
    EXPECT_TRUE(filters_.unequal_strings);

    LoadFilters({Term("alpha", 1), Term("alpha", 2), Term("beta", 1)});
    EXPECT_FALSE(filters_.unequal_strings);
    // The same term with two weights is reported with both of its lines, their tabs shown as
    // commas.
    EXPECT_EQ(filters_.repeated_search_terms, u"alpha,,,0,0,1\r\nalpha,,,0,0,2\r\n");

    // An exact repeat is dropped without a word.
    LoadFilters({Term("beta", 1), Term("alpha", 1), Term("beta", 1)});
    EXPECT_TRUE(filters_.repeated_search_terms.empty());
    EXPECT_FALSE(filters_.unequal_strings);
    // Three lines went in and two remain. The list also no longer holds what the earlier loads put
    // there, so each load replaces the one before.
    EXPECT_EQ(filters_.Count(), 2);
}

TEST_F(FileFiltering, CoveredSegmentsCountsTheMarkedOnes) {
    // A segment counts once however high its mark: 2, 1 and 5 make three covered segments, not
    // eight.
    EXPECT_EQ(CoveredSegments({0, 2, 0, 1, 5}), 3);
    EXPECT_EQ(CoveredSegments({}), 0);
}

} // namespace file_filteringu_test
} // namespace kn
