// The tag colour chooser over a holder with saved tags: its list, its
// messages to the owner and its sizes.
#include "core/shell/ui/tests/menu_test_support.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/TMS_utils.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "platform/win/messages.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Tool_image_basics.h"
#include "tindral/tag_colour_chooserF.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace kn {
namespace {

using Posted = std::pair<std::uint32_t, std::int32_t>;

// Builds a saved tag in one expression. The label, description and colours go in the stored part,
// while the flag beside it decides whether the tag starts unchecked.
TVisibleTagRec Tag(const char16_t* label, const char16_t* description, TColor fore, TColor back,
                   bool not_coloured) {
    TVisibleTagRec t;
    t.stored.tag = label;
    t.stored.description = description;
    t.stored.foreground_colour = fore;
    t.stored.background_colour = back;
    t.sem_colorir = not_coloured;
    return t;
}

// Sets a hidden window as the owner that the chooser reports to. Tests copy tags from the holder
// into the form, work its controls, and compare the messages that reached the owner with those
// expected.
class TagColourChooserTest : public test_support::MenuRecordFixture {
protected:
    void SetUp() override {
        MenuRecordFixture::SetUp();
        // The image height is global and outlives the fixture, so it is kept here and put back in
        // TearDown. The height tests count on the 16 set next.
        saved_image_height_ = Tool_image_basics::GlobalImageHeight;
        Tool_image_basics::GlobalImageHeight = 16;
        Screen.SetFixedMetrics(96, 1024);
        // Only the tag colour message is recorded, as a pair of its two parameters. Whatever else
        // the window receives is ignored.
        owner_ = AllocateHWnd([this](TMessage& m) {
            if (m.Msg == WM_KN_TAG_COLOURS)
                posted_.emplace_back(m.WParam, static_cast<std::int32_t>(m.LParam));
        });
        holder_ = std::make_unique<T_WholeTindralHolder>(lt_zudedevance_list, nullptr, nullptr, false, false);
        form_ = std::make_unique<TFormTagColourChooser>(nullptr);
        // Lets the form be shown, closed and painted as usual without appearing on the screen. It
        // has to be set before the first Show.
        form_->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    }
    // The form goes before the owner window, since it posts messages to that window's handle.
    void TearDown() override {
        form_.reset();
        holder_.reset();
        DeallocateHWnd(owner_);
        Screen.SetFixedMetrics(0, 0);
        Tool_image_basics::GlobalImageHeight = saved_image_height_;
        MenuRecordFixture::TearDown();
    }
    // The form's messages are posted, so they arrive only once the queue is pumped. The record is
    // emptied on return, so each call gives just what came since the last one.
    std::vector<Posted> Delivered() {
        PumpMessages();
        return std::exchange(posted_, {});
    }
    // The first two tags start checked and the third unchecked, which lets a test click in both
    // directions.
    void CopyThreeTags() {
        holder_->SetArrayOfSavedTags({Tag(u"<n>", u"noun", 0x0000FF, 0xFFFFFF, false),
                                      Tag(u"<v>", u"verb", 0x00FF00, 0x000000, false),
                                      Tag(u"<a>", u"adjective", 0xFF0000, 0xFFFFFF, true)});
        form_->CopyTagsFrom(owner_, *holder_);
    }

    HWND owner_ = 0;
    std::vector<Posted> posted_;
    std::unique_ptr<T_WholeTindralHolder> holder_;
    std::unique_ptr<TFormTagColourChooser> form_;
    std::int32_t saved_image_height_ = 0;
};

TEST_F(TagColourChooserTest, ListsEachSavedTagCheckedWhenColouredWithItsColours) {
    // Read from the current style, so the test holds whatever text colour the style has.
    const TColor style_text = GetABaseTMSTextColour_TAGS(Global_TMSStyle);
    holder_->SetArrayOfSavedTags(
        {Tag(u"<n>", u"noun", 0x0000FF, 0x00FFFF, false), Tag(u"<x>", u"other", style_text, 0x00FFFF, true)});
    form_->CopyTagsFrom(owner_, *holder_);
    ASSERT_EQ(form_->CheckListBox1->Items().Count(), 2);
    EXPECT_TRUE(form_->CheckListBox1->Checked(0));
    EXPECT_FALSE(form_->CheckListBox1->Checked(1));
    EXPECT_EQ(form_->labels[1], u"<x>");
    EXPECT_EQ(form_->descriptions[0], u"noun");
    EXPECT_FALSE(form_->TagNotColoured(0));
    EXPECT_TRUE(form_->TagNotColoured(1));
    // The colours hang on the string list as objects, one beside each tag. The cast must match the
    // type stored there, and the lambda returns a copy.
    auto colours = [&](int i) { return static_cast<TColoursHolder*>(form_->colourstrings.Objects(i))->data; };
    EXPECT_EQ(colours(0).colours[tct_text], 0x0000FF);
    EXPECT_EQ(colours(0).colours[tct_background], 0x00FFFF);
    // This tag was given the style's own text colour, and -2 is kept in place of that colour.
    EXPECT_EQ(colours(1).colours[tct_text], -2) << "a tag in the default colour shows its picture";
}

TEST_F(TagColourChooserTest, CheckingAndUncheckingATagTellsTheOwnerAndFlagsTheTag) {
    CopyThreeTags();
    // A click toggles the check. Tag 1 was checked, so the owner gets index 1 with 0, and tag 2,
    // unchecked at first, later gives index 2 with 1.
    form_->CheckListBox1->ClickCheck(1);
    EXPECT_EQ(Delivered(), (std::vector<Posted>{{1, 0}}));
    EXPECT_TRUE(form_->TagNotColoured(1));
    form_->CheckListBox1->ClickCheck(2);
    EXPECT_EQ(Delivered(), (std::vector<Posted>{{2, 1}}));
    EXPECT_FALSE(form_->TagNotColoured(2));
    form_->CheckListBox1->SetChecked(0, false);
    EXPECT_TRUE(Delivered().empty()) << "only the user's clicks are told";
}

TEST_F(TagColourChooserTest, SelectAllAndNoneTellTheOwnerAndSetEveryCheck) {
    CopyThreeTags();
    form_->ButtonSelectNone->Click();
    // One message stands for all three tags, with 2147483647 where a single tag's index would be
    // and the new state as the second value.
    EXPECT_EQ(Delivered(), (std::vector<Posted>{{2147483647u, 0}}));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(form_->CheckListBox1->Checked(i)) << i;
    form_->ButtonSelectAll->Click();
    EXPECT_EQ(Delivered(), (std::vector<Posted>{{2147483647u, 1}}));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(form_->CheckListBox1->Checked(i)) << i;
}

TEST_F(TagColourChooserTest, ShowingChecksItem77AndHidingUnchecksItAndTellsTheOwner) {
    CopyThreeTags();
    form_->Show();
    EXPECT_TRUE(GetMenuItemChecked(77));
    form_->Close();
    EXPECT_FALSE(GetMenuItemChecked(77));
    // The record was not emptied after Show, so a single entry also proves that showing the form
    // posted nothing.
    EXPECT_EQ(Delivered(), (std::vector<Posted>{{2147483646u, 1}}));
}

TEST_F(TagColourChooserTest, AHolderWithoutSavedTagsGivesAnEmptyListAndNoHeight) {
    // No tags were set on the holder, so this is the empty case: no items, no strings and a height
    // of 0 rather than that of one row.
    form_->CopyTagsFrom(owner_, *holder_);
    EXPECT_EQ(form_->CheckListBox1->Items().Count(), 0);
    EXPECT_EQ(form_->colourstrings.Count(), 0);
    EXPECT_EQ(form_->Height(), 0);
}

TEST_F(TagColourChooserTest, TheWindowFitsTheTagsUpToTwentyPictures) {
    CopyThreeTags();
    const int item = form_->CheckListBox1->ItemHeight();
    // Each row takes its item height and 4 more: with items 19 high, three tags would give 3 * 23
    // = 69.
    EXPECT_EQ(form_->Height(), 3 * (item + 4));
    std::vector<TVisibleTagRec> many(30, Tag(u"<t>", u"t", 0xFF, 0xFFFFFF, false));
    holder_->SetArrayOfSavedTags(many);
    form_->CopyTagsFrom(owner_, *holder_);
    // Thirty tags pass the limit, so the height stops at twenty images of 16, which is 320,
    // however high an item is.
    EXPECT_EQ(form_->Height(), 20 * 16);
}

TEST_F(TagColourChooserTest, ItemHeightAndFontFollowTheTextFontSize) {
    // Size 5 shows the lower limits: the item stays at the image height of 16 and the font at 8.
    // The larger sizes keep their own font size and get higher items.
    struct Case {
        std::int32_t size;
        int item_height;
        std::int32_t font_size;
    } const cases[] = {{10, 19, 10}, {5, 16, 8}, {20, 32, 20}};
    for (const Case& c : cases) {
        form_->SetCheckListboxHeight(c.size);
        EXPECT_EQ(form_->CheckListBox1->ItemHeight(), c.item_height) << c.size;
        EXPECT_EQ(form_->CheckListBox1->Font().Size, c.font_size) << c.size;
    }
}

TEST_F(TagColourChooserTest, ItemsShowLabelsOrDescriptionsAsChosen) {
    CopyThreeTags();
    form_->settings.show_tag_descriptions = 0;
    form_->Show();
    // grab() paints the list at once, without waiting for the event loop, so the strings compared
    // next are those of a painted list.
    form_->CheckListBox1->Widget()->grab();
    EXPECT_EQ(form_->colourstrings[2], u"<a>");
    form_->ButtonDescriptions->Click();
    // Painted again after the button, since the same entry must now hold the description in place
    // of the label.
    form_->CheckListBox1->Widget()->grab();
    EXPECT_EQ(form_->colourstrings[2], u"adjective");
}

} // namespace
} // namespace kn
