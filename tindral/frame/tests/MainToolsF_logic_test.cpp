/*
 * Tests of the decisions a tool window takes apart from its widgets: asking about unsaved data,
 * sharing a width between two headings, jumping to a grid row, offering tags as a prefix and
 * merging open data with a saved list. All but the merge tests call a function with plain values
 * and compare its result, mostly from a table of cases. The merge tests work on real files: the
 * fixture sets the current tool and empties a folder, lists are saved there, and one is read back
 * as the open data and merged with another through a second holder.
 */
#include "core/input/TagHandlingGeneral.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/kdef_mini.h"
#include "platform/rtl/sysutils.h"
#include "tindral/frame/MainToolsF_logic.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace kn {
namespace {

TEST(SaveQuestion, AsksOnlyAboutModifiedDataWhenTheSettingsAskAndAFailedSaveCancels) {
    struct Case {
        const char* what;
        bool modified;
        bool ask_setting;
        int answer;
        bool save_succeeds;
        int result;
        bool asked;
        bool saved;
    };
    // The first two rows offer a Yes that must not be fetched: with nothing modified, or with the
    // setting off, the result is kSaveNothingAsked and neither callback runs. In the last row the
    // answer is Yes but the save returns false, so the result becomes kSaveCancel instead of
    // kSaveYes.
    const Case cases[] = {
        {"nothing modified", false, true, kSaveYes, true, kSaveNothingAsked, false, false},
        {"setting off", true, false, kSaveYes, true, kSaveNothingAsked, false, false},
        {"Cancel", true, true, kSaveCancel, true, kSaveCancel, true, false},
        {"No", true, true, kSaveNo, true, kSaveNo, true, false},
        {"Yes, saved", true, true, kSaveYes, true, kSaveYes, true, true},
        {"Yes, save failed", true, true, kSaveYes, false, kSaveCancel, true, true},
    };
    for (const Case& c : cases) {
        bool asked = false;
        bool saved = false;
        // The question and the save are passed as callbacks, so the flags can tell a step that was
        // skipped from one that ran with the same outcome.
        const int result = SaveQuestionAnswer(
            c.modified, c.ask_setting,
            [&] {
                asked = true;
                return c.answer;
            },
            [&] {
                saved = true;
                return c.save_succeeds;
            });
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
        EXPECT_EQ(saved, c.saved) << c.what;
    }
}

TEST(SaveQuestion, NamesEachModifiedKindOnce) {
    TKorvaneList_set kinds;
    EXPECT_EQ(ModifiedKindsText(kinds), u"");
    kinds.Include(lt_zudedevance_list);
    kinds.Include(lt_notes);
    EXPECT_EQ(ModifiedKindsText(kinds), u"zudedevance and notes");
    // The two plot kinds share one word, so including both still gives a single "plot". The order
    // of the text is fixed: plot comes before notes although notes were included first.
    kinds.Include(lt_KW_plot_list);
    kinds.Include(lt_zudedevance_plot_list);
    EXPECT_EQ(ModifiedKindsText(kinds), u"zudedevance, plot and notes");
}

TEST(TwoColumnHeaders, TheFirstTakesTheWidthGivenAndTheSecondTheRest) {
    const std::vector<TStringAndIntegerRec> headings = MakeTwoColumnHeaders(u"a", u"b", 60);
    ASSERT_EQ(headings.size(), 2u);
    EXPECT_EQ(headings[0].s, u"a");
    EXPECT_EQ(headings[0].i, 60);
    EXPECT_EQ(headings[1].s, u"b");
    // The two widths are shares of 100, so 60 for the first leaves 100 - 60 = 40.
    EXPECT_EQ(headings[1].i, 40);
}

TEST(GoToRow, ShowsTheRowTenBelowTheTopAndStopsAtTheLastRow) {
    struct Case {
        std::int32_t row;
        std::int32_t top_row;
        std::int32_t expected_top;
        std::int32_t expected_row;
    };
    // 100 data rows below the heading row: the last row is 100.
    const Case cases[] = {
        {12, 40, 2, 13}, {11, 40, 40, 12}, {150, 1, 140, 100}, {0, 5, 5, 1}, {99, 1, 89, 100}};
    for (const Case& c : cases) {
        // The resulting row is one more than the row passed in, held between 1 and 100: 12 gives
        // 13, while 99 and 150 both give 100. The top row changes only from row 12 on, to ten less
        // than the row passed in: 12 gives 2, but 11 leaves the top at 40.
        const TGridRowPlace place = GoToRowPlace(c.row, c.top_row, 100);
        EXPECT_EQ(place.top_row, c.expected_top) << c.row;
        EXPECT_EQ(place.row, c.expected_row) << c.row;
    }
}

TEST(TagsAsPrefix, OfferedOnlyForTagsThatAreKeptAndNotYetPrefixes) {
    const struct {
        bool carries;
        TVoxtalTagTreatment treatment;
        TVoxtalTagVisibility visibility;
        bool offered;
    } cases[] = {
        {true, wltt_include_tags, wltd_no_tags, true},
        {true, wltt_only_tagged_words, wltd_tags_as_suffix, true},
        {false, wltt_include_tags, wltd_no_tags, false},
        {true, wltt_exclude_tags, wltd_no_tags, false},
        {true, wltt_include_tags, wltd_tags_as_prefix, false},
    };
    // Each of the last three cases breaks one condition alone: no tags carried, tags excluded,
    // tags already shown as a prefix. Tags shown as a suffix can still be offered as a prefix.
    for (const auto& c : cases)
        EXPECT_EQ(TagsAsPrefixWorthOffering(c.carries, c.treatment, c.visibility), c.offered)
            << c.carries << " " << int(c.treatment) << " " << int(c.visibility);
}

// Merging the data with a saved list, on zudedevances saved in a folder of
// the test's own.
class MergeWithSavedListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The current tool is a global, so its value is kept here and put back in TearDown;
        // otherwise later tests in the same process would run as tt_tindral.
        saved_tool_ = current_tool_var;
        current_tool_var = tt_tindral;
        folder_ = std::filesystem::temp_directory_path() / "merge_with_saved_list";
        // A run that was broken off may have left its files behind, and a leftover link.tdr would
        // make create_symlink throw.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder_);
        current_tool_var = saved_tool_;
    }

    UnicodeString Path(const std::string& name) const { return Utf8ToUtf16((folder_ / name).string()); }
    // The holder is given a pointer to the fixture's tags_, so it must not outlive the fixture.
    // The tests keep their holders in local variables, which end before it does.
    std::unique_ptr<T_WholeTindralHolder> NewHolder() {
        auto holder =
            std::make_unique<T_WholeTindralHolder>(lt_zudedevance_list, nullptr, &tags_, false, false);
        holder->MainFile.ListType = lt_zudedevance_list;
        return holder;
    }
    // A saved zudedevance holding the note.
    UnicodeString Saved(const std::string& name, const UnicodeString& note) {
        std::unique_ptr<T_WholeTindralHolder> holder = NewHolder();
        holder->MainNotes().Add(note);
        EXPECT_TRUE(holder->SaveToFile(Path(name), 300, 400, 96));
        return Path(name);
    }
    // Data opened from the file.
    std::unique_ptr<T_WholeTindralHolder> Opened(const UnicodeString& file) {
        std::unique_ptr<T_WholeTindralHolder> holder = NewHolder();
        EXPECT_NE(holder->ReadWholeFromFile(file, tt_tindral).b1, 0);
        // The name is set here because the merge tests compare it afterwards: a merge empties it,
        // a failed one must leave it alone.
        holder->MainFile.filename = file;
        return holder;
    }

    TTindralTextTagHandler tags_{1033, 1252};
    std::filesystem::path folder_;
    tool_type saved_tool_ = tt_tindral;
};

TEST_F(MergeWithSavedListTest, TheOwnFileIsRecognisedUnderAnyOfItsNames) {
    const UnicodeString a = Saved("a.tdr", u"a");
    const UnicodeString b = Saved("b.tdr", u"b");
    std::filesystem::create_symlink(folder_ / "a.tdr", folder_ / "link.tdr");
    // The folder must exist, or the system could not resolve "sub/../a.tdr" to a.tdr.
    std::filesystem::create_directories(folder_ / "sub");
    EXPECT_TRUE(MergeTakesOwnFile(a, a));
    EXPECT_TRUE(MergeTakesOwnFile(Path("link.tdr"), a));
    EXPECT_TRUE(MergeTakesOwnFile(Path("sub/../a.tdr"), a));
    EXPECT_FALSE(MergeTakesOwnFile(b, a));
    // Names compare exactly: another case is another file.
    EXPECT_FALSE(MergeTakesOwnFile(Path("A.tdr"), a));
    // Unsaved data have no file that a chosen one could be.
    EXPECT_FALSE(MergeTakesOwnFile(b, u""));
}

TEST_F(MergeWithSavedListTest, AMergeNotesTheProcedureAndSuggestsTheJoinedNameInsteadOfTheOwnFile) {
    const UnicodeString a = Saved("a.tdr", u"note of a");
    const UnicodeString b = Saved("b.tdr", u"note of b");
    std::unique_ptr<T_WholeTindralHolder> data = Opened(a);
    std::unique_ptr<T_WholeTindralHolder> second = NewHolder();
    UnicodeString caption;
    ASSERT_TRUE(MergeWithSavedList(*data, second.get(), b, tt_tindral, caption));
    // Both parts keep their folders, so for a folder /t the name is "/t/a and /t/b.tdr": only the
    // extension of the first is dropped.
    const UnicodeString joined = ChangeFileExt(a, u"") + u" and " + b;
    EXPECT_EQ(caption, joined);
    EXPECT_EQ(data->SuggestedFilename, joined);
    // With the file name empty, the merged data no longer count as the file a.tdr; the joined name
    // is only a suggestion.
    EXPECT_TRUE(data->MainFile.filename.empty());
    EXPECT_NE(data->MainNotes().Text().find(u"procedure: merge " + b + u" with " + a), UnicodeString::npos)
        << Utf16ToUtf8(data->MainNotes().Text());
}

TEST_F(MergeWithSavedListTest, AFileThatCannotBeReadLeavesTheDataAsTheyWere) {
    const UnicodeString a = Saved("a.tdr", u"note of a");
    {
        // The inner block closes the stream, so the text is on disk before the merge tries to read
        // it.
        std::ofstream damaged(folder_ / "damaged.tdr", std::ios::binary);
        damaged << "not a saved list";
    }
    for (const UnicodeString& other : {Path("missing.tdr"), Path("damaged.tdr")}) {
        std::unique_ptr<T_WholeTindralHolder> data = Opened(a);
        const UnicodeString notes = data->MainNotes().Text();
        std::unique_ptr<T_WholeTindralHolder> second = NewHolder();
        // A text that no merge would produce shows that the caption is not even cleared on
        // failure.
        UnicodeString caption = u"unchanged";
        EXPECT_FALSE(MergeWithSavedList(*data, second.get(), other, tt_tindral, caption))
            << Utf16ToUtf8(other);
        EXPECT_EQ(caption, u"unchanged");
        EXPECT_EQ(data->MainFile.filename, a);
        EXPECT_EQ(data->MainNotes().Text(), notes);
    }
    std::unique_ptr<T_WholeTindralHolder> data = Opened(a);
    UnicodeString caption;
    // Here the file is readable but there is no second holder to take it, which must fail in the
    // same way.
    EXPECT_FALSE(MergeWithSavedList(*data, nullptr, Saved("b.tdr", u"b"), tt_tindral, caption));
    EXPECT_EQ(data->MainFile.filename, a);
}

} // namespace
} // namespace kn
