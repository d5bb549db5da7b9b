/*
 * Checks how colour runs are built from the layout records of a zudedevance line, and how
 * collocate, pattern and file name cells are altered for display. The run tests go through
 * RunsFixture, whose Build turns records into a layout, lets the builder refill the run list and
 * returns the runs as plain values to compare. Builder and run list last as long as the fixture,
 * so a test can follow what passes from one line to the next. The cell tests alter a cell made on
 * the spot and then compare its fields.
 */
#include "genpack1/file_utils_folders.h"
#include "tindral/TindralF_celltweaks_logic.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace kn {
namespace {

// Each role's text colour is 100 + role, its background 200 + role.
TWordHandling4ColourRecsArray StyleColours() {
    TWordHandling4ColourRecsArray colours{};
    for (std::size_t role = 0; role < colours.size(); ++role) {
        // Every role has its own pair of numbers, so a run that takes the wrong role, or swaps
        // text and background, fails the comparison.
        colours[role].colourset.colours[tct_text] = static_cast<TColor>(100 + role);
        colours[role].colourset.colours[tct_background] = static_cast<TColor>(200 + role);
    }
    return colours;
}

// The list holds one tag, so tag number 1 finds it and number 2 lies past its end.
std::vector<TVisibleTagRec> OneColouredTag(bool sem_colorir = false) {
    TVisibleTagRec tag;
    tag.stored.tag = u"<b>";
    tag.stored.foreground_colour = 0x0000FF;
    tag.stored.background_colour = 0x00FF00;
    tag.sem_colorir = sem_colorir;
    return {tag};
}

// A word (or tag) of the line at 1-based position 11 after a 3-character
// tag of saved tag 1.
TSortAndTagMergedRec Word(TExtraFontCategory kind, TZudedevance_span span = span_L03) {
    // Position 11 counted from 1 is offset 10 in a run. The tag of 3 characters therefore covers
    // [10,13), the word of 5 covers [13,18), and the two together [10,18); the expected runs below
    // are made of these numbers.
    TSortAndTagMergedRec rec;
    rec.colour_rec.applies_to = kind;
    rec.span_lugar = span;
    rec.string_position = 11;
    rec.tag_length = 3;
    rec.words_length = 5;
    rec.Tag_number_1Based = 1;
    return rec;
}

// A copy of one run by value, with offsets from 0 and the off end exclusive. The stream operator
// below lets a failed comparison print the runs readably.
struct LineRun {
    std::int32_t on, off;
    TColor text, background;
    bool operator==(const LineRun&) const = default;
};
std::ostream& operator<<(std::ostream& os, const LineRun& r) {
    return os << "[" << r.on << "," << r.off << ") " << r.text << "/" << r.background;
}

std::vector<LineRun> Runs(const TExtraFontList& list) {
    std::vector<LineRun> out;
    for (int i = 0; i < list.Count(); ++i) {
        TExtraFontRec r;
        list.GetAFontFrec(i, r);
        out.push_back({r.switch_on_at_char, r.switch_off_at_char, r.colour_rec.colours[tct_text],
                       r.colour_rec.colours[tct_background]});
    }
    // Sorting by start frees the expectations from the order inside the list. Two runs with the
    // same start would have no fixed order between them.
    std::sort(out.begin(), out.end(), [](const LineRun& a, const LineRun& b) { return a.on < b.on; });
    return out;
}

struct RunsFixture {
    TWordHandling4ColourRecsArray colours = StyleColours();
    std::vector<TVisibleTagRec> tags = OneColouredTag();
    TLineRunBuilder builder;
    TExtraFontList runs;

    // Colours and tags are passed by address at each call, so a test may replace f.tags between
    // two calls and the next Build uses the new ones. The layout ends with the call, while runs
    // keeps the result for tests that look at the list itself.
    std::vector<LineRun> Build(std::initializer_list<TSortAndTagMergedRec> recs,
                               TConcColouringOptionsSet colouring, bool monochrome = false) {
        TSortAndTagMergedList layout;
        for (const auto& r : recs)
            layout.Add(r);
        builder.Rebuild(layout, {&colours, &tags, colouring}, monochrome, runs);
        return Runs(runs);
    }
};

TEST(TindralCellTweaks, ACentreWordWithAColouredTagGivesTheTagAndTheSearchWordRuns) {
    RunsFixture f;
    // The record is of kind efc_sort1, yet its centre span gives the word the search word's
    // colours, and the tag keeps its saved ones in a run of its own. Outside the centre, a sort
    // word with both options gets a single run over tag and word, as the next test shows.
    const std::vector<LineRun> expected = {{10, 13, 0x0000FF, 0x00FF00},
                                           {13, 18, 100 + wh_searchword, 200 + wh_searchword}};
    EXPECT_EQ(f.Build({Word(efc_sort1, span_Centre)}, {conc_colour_tags, conc_colour_words}), expected);
}

TEST(TindralCellTweaks, RunsCoverWhatTheColouringAsksFor) {
    const struct {
        const char* name;
        TSortAndTagMergedRec rec;
        TConcColouringOptionsSet colouring;
        std::vector<LineRun> runs;
    } cases[] = {
        {"words only: after the tag",
         Word(efc_context_word),
         {conc_colour_words},
         {{13, 18, 100 + wh_contextword, 200 + wh_contextword}}},
        {"tags and words: tag and word",
         Word(efc_sort2),
         {conc_colour_tags, conc_colour_words},
         {{10, 18, 100 + wh_secondsort, 200 + wh_secondsort}}},
        {"tags only: the tag",
         Word(efc_sort3),
         {conc_colour_tags},
         {{10, 13, 100 + wh_thirdSort, 200 + wh_thirdSort}}},
        {"no colouring: nothing", Word(efc_sort1), {}, {}},
        {"a collocate highlight in search-word colours",
         Word(efc_colloc_highlight),
         {conc_colour_words},
         {{13, 18, 100 + wh_searchword, 200 + wh_searchword}}},
        {"a tag in its saved colours", Word(efc_tag), {conc_colour_tags}, {{10, 13, 0x0000FF, 0x00FF00}}},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, so no run or holder of the case before can affect the
        // result.
        RunsFixture f;
        EXPECT_EQ(f.Build({c.rec}, c.colouring), c.runs) << c.name;
    }
}

TEST(TindralCellTweaks, HiddenAndUncolouredTagsAndEmptyLeadIns) {
    RunsFixture f;
    TSortAndTagMergedRec hidden = Word(efc_sort1);
    hidden.hide_the_tag = true;
    EXPECT_TRUE(f.Build({hidden}, {conc_colour_tags}).empty());
    // Before an empty search word only tags are coloured.
    TSortAndTagMergedRec lead_in = Word(efc_sort1);
    // Words are asked for here, which would normally give [13,18); the flag turns that into the
    // tag's [10,13).
    lead_in.is_pre_SW_EMPTY = true;
    const std::vector<LineRun> tag_only = {{10, 13, 100 + wh_mainsort, 200 + wh_mainsort}};
    EXPECT_EQ(f.Build({lead_in}, {conc_colour_words}), tag_only);
    // A tag marked not to be coloured takes the style's tag colours.
    f.tags = OneColouredTag(true);
    const std::vector<LineRun> style_tag = {{10, 13, 100 + wh_tags, 200 + wh_tags}};
    EXPECT_EQ(f.Build({Word(efc_tag)}, {conc_colour_tags}), style_tag);
    TSortAndTagMergedRec unknown_tag = Word(efc_tag);
    // Number 2 has no saved tag behind it, so the style's tag colours are the fallback.
    unknown_tag.Tag_number_1Based = 2;
    f.tags = OneColouredTag();
    EXPECT_EQ(f.Build({unknown_tag}, {conc_colour_tags}), style_tag);
}

TEST(TindralCellTweaks, MonochromePrintingGivesNoRuns) {
    RunsFixture f;
    // The same record gives two runs in colour, so the empty result that follows comes from the
    // monochrome flag. The final count shows that the list was emptied and did not keep the
    // earlier two.
    EXPECT_EQ(f.Build({Word(efc_sort1, span_Centre)}, {conc_colour_tags, conc_colour_words}).size(), 2u);
    EXPECT_TRUE(f.Build({Word(efc_sort1, span_Centre)}, {conc_colour_tags, conc_colour_words}, true).empty());
    EXPECT_EQ(f.runs.Count(), 0);
}

TEST(TindralCellTweaks, RunHoldersAreReusedFromLineToLine) {
    RunsFixture f;
    const TConcColouringOptionsSet both{conc_colour_tags, conc_colour_words};
    f.Build({Word(efc_sort1, span_Centre), Word(efc_context_word)}, both);
    ASSERT_EQ(f.runs.Count(), 3);
    // The first line needs three runs: two for the centre word and one for the context word. The
    // second needs one, which leaves two holders spare, and the third takes both back. Comparing
    // addresses shows that no new holder was made.
    std::set<void*> first;
    for (int i = 0; i < f.runs.Count(); ++i)
        first.insert(f.runs.Items(i));
    f.Build({Word(efc_context_word)}, both);
    EXPECT_EQ(f.runs.Count(), 1);
    EXPECT_EQ(f.builder.SpareHolders(), 2u);
    f.Build({Word(efc_sort1, span_Centre), Word(efc_context_word)}, both);
    EXPECT_EQ(f.builder.SpareHolders(), 0u);
    for (int i = 0; i < f.runs.Count(); ++i)
        EXPECT_TRUE(first.count(f.runs.Items(i))) << i;
}

TGrid_data_rec NumberCell(float value) {
    TGrid_data_rec cell;
    cell.data_type = ddt_number;
    cell.n_and_disp.computed_value = value;
    // The text is "0" whatever the value, so the case with a count of 3 also shows that an
    // ordinary cell's text is left alone.
    cell.word_details[dgso_main] = u"0";
    return cell;
}

TEST(TindralCellTweaks, CollocateZerosAreNotApplicableWhereTheyMeanNothing) {
    // After the first flag, the state tells whether relationships are computed, whether zeros are
    // shown and whether the text is for the status bar. The two reasons for not applicable leave
    // different values: -999998 with no text for a zero in a position column, -999999 for a
    // relationship not yet computed. Both are whole numbers a float holds exactly, so comparing
    // with EXPECT_EQ is sound.
    const struct {
        const char* name;
        std::int32_t column;
        float value;
        TCollocateCellState state;
        bool non_applicable;
        float shown;
        const char16_t* text;
    } cases[] = {
        {"position column", 20, 0, {false, true, false, false, 19}, true, -999998, u""},
        {"position column, zeros shown", 20, 0, {false, true, true, false, 19}, false, 0, u"0"},
        {"position column, status bar", 20, 0, {false, true, false, true, 19}, false, 0, u"0"},
        {"standard column", 16, 0, {false, true, false, false, 19}, false, 0, u"0"},
        {"relationship not computed", 5, 0, {false, false, false, false, 19}, true, -999999, u"n/a"},
        {"relationship, status bar",
         5,
         0,
         {false, false, false, true, 19},
         true,
         -999999,
         u"not yet computed"},
        {"relationship computed", 5, 0, {false, true, false, false, 19}, false, 0, u"0"},
        {"a count", 20, 3, {false, true, false, false, 19}, false, 3, u"0"},
    };
    for (const auto& c : cases) {
        TGrid_data_rec cell = NumberCell(c.value);
        TweakCollocateCell(cell, c.column, c.state);
        EXPECT_EQ(cell.NonApplicable, c.non_applicable) << c.name;
        EXPECT_EQ(cell.n_and_disp.computed_value, c.shown) << c.name;
        EXPECT_EQ(cell.word_details[dgso_main], UnicodeString(c.text)) << c.name;
    }
    // The first flag asks for the special colour, which a number cell gets even when its value is
    // not zero.
    TGrid_data_rec marked = NumberCell(4);
    TweakCollocateCell(marked, 1, {true, true, false, false, 19});
    EXPECT_TRUE(marked.SpecialColourOrFontWanted);
    // A zero in column 20 with the first flag set, but the cell holds text, so neither field
    // changes.
    TGrid_data_rec text = NumberCell(0);
    text.data_type = ddt_string;
    TweakCollocateCell(text, 20, {true, false, false, false, 19});
    EXPECT_FALSE(text.NonApplicable);
    EXPECT_FALSE(text.SpecialColourOrFontWanted);
}

TEST(TindralCellTweaks, PatternStatusTextsGainTheFrequency) {
    TGrid_data_rec cell = NumberCell(1234);
    cell.word_details[dgso_main] = u"THE";
    // One cell goes through all three calls, so the one that changes the text must come last. The
    // frequency needs both the status flag and a column other than 0, and 1234 is written with a
    // thousands separator.
    TweakPatternCell(cell, 3, 0, false);
    EXPECT_EQ(cell.word_details[dgso_main], u"THE");
    TweakPatternCell(cell, 0, 0, true);
    EXPECT_EQ(cell.word_details[dgso_main], u"THE");
    TweakPatternCell(cell, 3, 0, true);
    EXPECT_EQ(cell.word_details[dgso_main], u"THE frequency: 1,234");
}

TEST(TindralCellTweaks, FilesOfUnknownStatusAreShownAsApproximate) {
    // A moved file counts as known, just like one that exists.
    for (const auto& [status, approximate] : {std::pair{fs_unknown, 1}, {fs_exists, 0}, {fs_moved, 0}}) {
        TGrid_data_rec cell;
        cell.FileStatus = status;
        TweakFilenameCell(cell);
        EXPECT_EQ(cell.GridHeading.ShowAsApproximate, approximate) << int(status);
    }
}

} // namespace
} // namespace kn
