// The word-cloud options over a zudedevance's patterns and collocates.
#include "core/shell/ui/tests/menu_test_support.h"
#include "core/zudedevance/collocate_list.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_patterns.h"
#include "genpack3/headingsU.h"
#include "platform/ui/message_box.h"
#include "tindral/frame/WordCloudOptionsF.h"

#include <gtest/gtest.h>
#include <memory>

namespace kn {
namespace {

// Gives each test a patterns list and a collocates list with the same five headings, and one
// options form for both. A test puts a list in the form's raw list pointer and calls DoShowStuff,
// which fills the caption and the headings from that list.
class WordCloudOptionsTest : public test_support::MenuRecordFixture {
protected:
    void SetUp() override {
        MenuRecordFixture::SetUp();
        holder_ = std::make_unique<T_WholeTindralHolder>(lt_zudedevance_list, nullptr, nullptr, false, false);
        patterns_ = CreateKNList<TPatternsList>(holder_.get(), &holder_->ZudedevanceList(), 0);
        collocates_ = CreateCollocateList(holder_.get(), &holder_->ZudedevanceList(), 0);
        // With equal headings, any difference between the two lists in a test comes from their
        // kind. The casts give the braced list one element type, which a range-for over it needs.
        for (TKNBaseLemmaMatchCapableList* list :
             {static_cast<TKNBaseLemmaMatchCapableList*>(patterns_.get()),
              static_cast<TKNBaseLemmaMatchCapableList*>(collocates_.get())})
            for (const char16_t* text : {u"N", u"Word", u"Freq. ", u"Texts", u"Total"}) {
                TGrid_head32 heading;
                heading.heading = text;
                list->GridHeadings()->AddOne(heading);
            }
        form_ = std::make_unique<TFormWordCloudOptions>(nullptr);
    }
    // Taken down in the reverse order of making: the form may still point at a list, and both
    // lists were created from the holder.
    void TearDown() override {
        form_.reset();
        collocates_.reset();
        patterns_.reset();
        holder_.reset();
        MenuRecordFixture::TearDown();
    }
    std::unique_ptr<T_WholeTindralHolder> holder_;
    std::unique_ptr<TPatternsList> patterns_;
    std::unique_ptr<TCollocateList> collocates_;
    std::unique_ptr<TFormWordCloudOptions> form_;
};

TEST_F(WordCloudOptionsTest, TheCaptionNamesTheDataAndTheListShowsHeadingsFromTheSecond) {
    form_->list = patterns_.get();
    form_->DoShowStuff(nullptr);
    EXPECT_EQ(form_->Caption(), u"Choose a column of Word data to use");
    // Five headings give four items because the first, "N", is left out. Item 0 is thus heading 1
    // and item 3 is heading 4, each shown after two blanks.
    ASSERT_EQ(form_->ListBoxHeadings->Items().Count(), 4);
    EXPECT_EQ(form_->ListBoxHeadings->Items()[0], u"  Word");
    EXPECT_EQ(form_->ListBoxHeadings->Items()[3], u"  Total");

    // The same form is used again: a new list takes effect with the next DoShowStuff.
    form_->list = collocates_.get();
    form_->DoShowStuff(nullptr);
    EXPECT_EQ(form_->Caption(), u"Choose a column of number data to use");
}

TEST_F(WordCloudOptionsTest, OKOnAConfirmedHeadingSetsTheColumnOfTheListsKind) {
    MessageBoxTestMode boxes;
    struct Case {
        TKNBaseLemmaMatchCapableList* list;
        bool word_column;
    } const cases[] = {{patterns_.get(), true}, {collocates_.get(), false}};
    for (const Case& c : cases) {
        // Both columns start at 0, so the check below also catches a click that sets the column of
        // the wrong kind.
        c.list->cloudData.word_column = 0;
        c.list->cloudData.frequency_column = 0;
        form_->list = c.list;
        form_->DoShowStuff(nullptr);
        // Item 1 is "Freq. ". As the list starts at the second heading, the column stored is the
        // item index plus one, here 2.
        form_->ListBoxHeadings->SetItemIndex(1);
        // The question is asked inside ButtonOKClick, so its answer must be waiting before the
        // click.
        boxes.QueueAnswer(mrYes);
        form_->ButtonOKClick(nullptr);
        EXPECT_EQ(c.list->cloudData.word_column, c.word_column ? 2 : 0);
        EXPECT_EQ(c.list->cloudData.frequency_column, c.word_column ? 0 : 2);
        const auto shown = boxes.Transcript().back();
        // The heading "Freq. " is named trimmed.
        EXPECT_NE(shown.Text.find(u"use data from Freq. column"), UnicodeString::npos)
            << Utf16ToUtf8(shown.Text);
    }
}

TEST_F(WordCloudOptionsTest, NoToTheQuestionOrNoHeadingChangesNothing) {
    MessageBoxTestMode boxes;
    form_->list = collocates_.get();
    // No heading here has the index 16, so a column written by mistake could not pass for the old
    // value.
    collocates_->cloudData.frequency_column = 16;
    form_->DoShowStuff(nullptr);
    // No heading is selected yet: the click has to return without even asking.
    form_->ButtonOKClick(nullptr);
    EXPECT_TRUE(boxes.Transcript().empty());
    form_->ListBoxHeadings->SetItemIndex(1);
    boxes.QueueAnswer(mrNo);
    form_->ButtonOKClick(nullptr);
    EXPECT_EQ(collocates_->cloudData.frequency_column, 16);
    // Neither click may end the dialog, so the user can still choose another heading.
    EXPECT_EQ(form_->ModalResult(), 0);
}

TEST_F(WordCloudOptionsTest, AskingForAListShowsTheDialogModallyAndTellsItsAnswer) {
    MessageBoxTestMode boxes;
    // One answer for each dialog, used in order: Cancel goes to the collocates and OK to the
    // patterns.
    boxes.QueueAnswers({mrCancel, mrOk});
    EXPECT_FALSE(AskWordCloudOptionsFor(*collocates_));
    EXPECT_TRUE(AskWordCloudOptionsFor(*patterns_));
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Title, u"Word Cloud Options");
    EXPECT_EQ(shown[1].Answer, mrOk);
}

} // namespace
} // namespace kn
