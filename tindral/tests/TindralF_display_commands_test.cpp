// The zudedevancer's display commands (padding, whole sentences, tag
// sections, the two colourings) and the list of file names, on a
// zudedevance of "love" made over the samples.
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "platform/testing/scoped_env.h"
#include "platform/ui/file_dialogs.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/tests/tindral_window_fixture.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// Drives the window's menu commands by number through form_->DoCommand and checks the outcome in
// two places: the settings inside the holder, and the shared record that GetConcSaveRec copies
// out. Most tests call MakeZudedevance first, since the commands act on a holder with lines; one
// leaves it out to see that the same commands then do nothing. The base fixture supplies form_ and
// boxes_, which answers and records the message boxes.
class TindralDisplayCommandsTest : public test_support::TindralWindowFixture {
protected:
    TindralDisplayCommandsTest() : TindralWindowFixture("tindral_display_commands") {}

    void MakeZudedevance() {
        ChooseSamples();
        StartZudedevanceOf(u"love");
    }
    // Gives a reference into the holder, so each read after a command sees the current value. The
    // test without data reads Shared() instead.
    TConcSettingsRec32& Settings() { return form_->Holder()->Settings(); }
    // A copy taken at the moment of the call. It doesn't follow later changes, so call it again
    // after each command.
    static TConcSettingsRec32 Shared() {
        TConcSettingsRec32 settings{};
        GetConcSaveRec(settings);
        return settings;
    }
    // Whether a note of the holder holds the text.
    bool Noted(const UnicodeString& text) {
        const TStringList& notes = form_->Holder()->MainNotes();
        for (int i = 0; i < notes.Count(); ++i)
            if (notes[i].find(text) != UnicodeString::npos)
                return true;
        return false;
    }
};

TEST_F(TindralDisplayCommandsTest, PaddingFollowsTheMenuCheckInTheHolderTheSettingsAndTheGrid) {
    MakeZudedevance();
    // On, off, on: whatever the setting was at the start, the last two rounds each have to change
    // it.
    for (const bool padded : {true, false, true}) {
        // The check goes in before the command, because command 87 takes its value from the menu
        // item and doesn't flip the option itself. With the two lines swapped, each round would
        // see the previous round's check.
        SetMenuItemChecked(87, padded);
        form_->DoCommand(87);
        EXPECT_EQ(Settings().SW_padded != 0, padded);
        EXPECT_EQ(Shared().SW_padded != 0, padded);
        EXPECT_EQ(form_->KNGridZudedevance->PaddingSearchWord(), padded);
    }
}

TEST_F(TindralDisplayCommandsTest, SentenceAndTagSectionViewsToggleOneOptionEach) {
    const struct {
        int code;
        TConc_display_options option;
        TConc_display_options other;
    } cases[] = {
        {101, conc_sentence_only, conc_tag_string_only},
        {112, conc_tag_string_only, conc_sentence_only},
    };
    MakeZudedevance();
    // Each command is sent twice. The first must flip its own option and leave the other as it
    // was, the second must bring the first value back. Everything is compared with the value read
    // beforehand, so the defaults may change without breaking the test.
    for (const auto& c : cases) {
        const bool before = Settings().conc_display_setting.Contains(c.option);
        const bool other = Settings().conc_display_setting.Contains(c.other);
        form_->DoCommand(c.code);
        EXPECT_NE(Settings().conc_display_setting.Contains(c.option), before) << c.code;
        EXPECT_EQ(Settings().conc_display_setting.Contains(c.other), other) << c.code;
        form_->DoCommand(c.code);
        EXPECT_EQ(Settings().conc_display_setting.Contains(c.option), before) << c.code;
    }
}

TEST_F(TindralDisplayCommandsTest, TagAndWordColouringToggleInTheHolderAndTheSharedSettings) {
    const struct {
        int code;
        TConcColouringOptions option;
        TConcColouringOptions other;
    } cases[] = {
        {138, conc_colour_tags, conc_colour_words},
        {165, conc_colour_words, conc_colour_tags},
    };
    MakeZudedevance();
    for (const auto& c : cases) {
        const bool before = Settings().conc_colouring_options.Contains(c.option);
        const bool other = Settings().conc_colouring_options.Contains(c.other);
        form_->DoCommand(c.code);
        EXPECT_NE(Settings().conc_colouring_options.Contains(c.option), before) << c.code;
        EXPECT_EQ(Settings().conc_colouring_options.Contains(c.other), other) << c.code;
        // Read while the option is flipped. The starting value came from the holder, so this also
        // requires the shared record to have moved along with it.
        EXPECT_EQ(Shared().conc_colouring_options.Contains(c.option), !before) << c.code;
        form_->DoCommand(c.code);
        EXPECT_EQ(Settings().conc_colouring_options.Contains(c.option), before) << c.code;
    }
}

TEST_F(TindralDisplayCommandsTest, WithoutDataTheViewAndColouringCommandsChangeNothing) {
    form_->Show();
    // No zudedevance is made here, only the window shown. Command 163 is among the codes, so the
    // empty transcript at the end also means that the list of file names asks nothing when there
    // is no data.
    const TConcSettingsRec32 before = Shared();
    for (const int code : {101, 112, 138, 165, 163})
        form_->DoCommand(code);
    const TConcSettingsRec32 after = Shared();
    EXPECT_EQ(after.conc_colouring_options, before.conc_colouring_options);
    EXPECT_EQ(after.conc_display_setting, before.conc_display_setting);
    EXPECT_TRUE(boxes_->Transcript().empty());
}

TEST_F(TindralDisplayCommandsTest, TheListOfFileNamesAsksForAMatchingZudedevanceOnlyWhenNamesAreSound) {
    // The list goes to the text editor, here one that does nothing.
    ScopedEnv editor("VISUAL", "/bin/true");
    MakeZudedevance();
    FileDialogTestMode dialogs;
    const UnicodeString title = u"Choose a matching .tdr file for file-names";

    // Declined: no dialog, and the list is made all the same.
    boxes_->QueueAnswer(mrNo);
    form_->DoCommand(163);
    // ASSERT rather than EXPECT, since the next line indexes the first entry.
    ASSERT_EQ(boxes_->Transcript().size(), 1u);
    EXPECT_NE(boxes_->Transcript()[0].Text.find(title), UnicodeString::npos);
    EXPECT_TRUE(dialogs.Transcript().empty());
    EXPECT_TRUE(Noted(u"Statistics List: "));

    // Accepted: a .tdr file is asked for.
    boxes_->QueueAnswer(mrYes);
    dialogs.QueueAnswer(u"");
    form_->DoCommand(163);
    ASSERT_EQ(dialogs.Transcript().size(), 1u);
    EXPECT_EQ(dialogs.Transcript()[0].Title, title);
    EXPECT_EQ(dialogs.Transcript()[0].FileTypeIndex, 1);
    ASSERT_FALSE(dialogs.Transcript()[0].FileTypes.empty());

    // Faulty names found on loading: the dialog comes without the question.
    form_->Holder()->ZudedevanceList().Dud_TDR_Filenames_found = true;
    // Only the box transcript is emptied. The dialog transcript keeps its entry from the accepted
    // case, which is why two dialogs are expected below although this command opens just one.
    boxes_->ClearTranscript();
    dialogs.QueueAnswer(u"");
    form_->DoCommand(163);
    EXPECT_TRUE(boxes_->Transcript().empty());
    EXPECT_EQ(dialogs.Transcript().size(), 2u);
}

} // namespace
} // namespace kn
