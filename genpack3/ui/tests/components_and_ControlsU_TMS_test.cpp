/*
 * Tests the TMS helpers on real controls that are made without being shown. The fixture saves the
 * global image height and puts it back, since several tests set it to 20 to get round numbers. The
 * sizing tests work out positions by hand, and the list box and spin edit tests read back what the
 * controls hold. The cloning tests use two owners when the copy is to succeed and one shared owner
 * when the name is to stop it halfway.
 */
#include "components/styledlist/tool_imagelist_master.h"
#include "genpack3/ui/components_and_ControlsU_TMS.h"
#include "platform/testing/qt_application.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "suite/Tool_image_basics.h"
#include "suite/Tool_imagelists.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace kn {

// An edit that publishes its name and bounds, as the controls a form
// designer places do.
class TPlacedEdit : public TEdit {
    Q_OBJECT
    Q_PROPERTY(kn::UnicodeString Name READ Name WRITE SetNameProp)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
public:
    // A Q_OBJECT class in a source file needs its generated code brought in by the .moc include at
    // the file's end.
    explicit TPlacedEdit(TComponent* owner) : TEdit(owner) {}
    // Passes writes of the published Name on to SetName, so that cloning by property changes the
    // component's real name.
    void SetNameProp(const UnicodeString& name) { SetName(name); }
};

namespace {

using Tool_image_basics::GlobalImageHeight;

// Its empty method gives events a real object and code, so that a copied handler can be told from
// an empty one.
struct Listener {
    void Changed(TObject*) {}
};

class ControlHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt widgets can't be made before an application object exists, so this comes first in
        // each test.
        TestWidgetApplication("genpack3_tests");
        saved_height_ = GlobalImageHeight;
    }
    // The height is a global that other tests read too, so it must not keep a test's value.
    void TearDown() override { GlobalImageHeight = saved_height_; }

    int saved_height_ = 0;
    Listener listener_;
};

TEST_F(ControlHelpers, ToolbarStripPlacesItsControlsForTheImageSize) {
    // The gaps below hold for 96 pixels an inch: a twelfth of that is 8.
    ASSERT_EQ(Screen.PixelsPerInch(), 96);
    GlobalImageHeight = 20;
    TPanel box(nullptr);
    box.SetBounds(0, 0, 400, 10);
    auto add = [&](TControl* control, int width, int height) {
        control->SetParent(&box);
        control->SetBounds(0, 30, width, height);
        return control;
    };
    TControl* first = add(new TAdvGlowButton(&box), 40, 10);
    TControl* second = add(new TAdvGlowButton(&box), 40, 10);
    // 8 + 40 + 8 + 40 + 8 = 104, so the answer includes a gap after the last control. The box
    // becomes 20 x 1.8 = 36 high.
    EXPECT_EQ(AdjustSizesInToolbar(box), 104);
    EXPECT_EQ(box.Height(), 36);
    EXPECT_EQ(first->Left(), 8);
    EXPECT_EQ(second->Left(), 56);
    EXPECT_EQ(first->Top(), 0);
    EXPECT_EQ(first->Height(), 36);
    EXPECT_EQ(static_cast<TAdvGlowButton*>(first)->Images(), &ImageListMain());

    // Other controls take nine tenths of the height, centred; combo boxes
    // and office check boxes keep theirs.
    TControl* edit = add(new TEdit(&box), 50, 20);
    TControl* check = add(new TAdvOfficeCheckBox(&box), 60, 17);
    TControl* combo = add(new TElComboBox(&box), 70, 22);
    // Each new control adds its width and one gap of 8: 50 + 8, 60 + 8 and 70 + 8.
    EXPECT_EQ(AdjustSizesInToolbar(box), 104 + 58 + 68 + 78);
    EXPECT_EQ(edit->Left(), 104);
    // Nine tenths of 36 is 32.4, which becomes 32 and leaves (36 - 32) / 2 = 2 above the edit.
    EXPECT_EQ(edit->Height(), 32);
    EXPECT_EQ(edit->Top(), 2);
    EXPECT_EQ(check->Height(), 17);
    EXPECT_EQ(check->Top(), 10); // 9.5 rounds to the even 10
    EXPECT_EQ(combo->Height(), 22);
    // The combo box keeps its 22, so (36 - 22) / 2 = 7.
    EXPECT_EQ(combo->Top(), 7);
}

TEST_F(ControlHelpers, SmoothButtonsAreSizedAndGivenTheirPicture) {
    GlobalImageHeight = 20;
    QApplication::setFont(QFont(QApplication::font().family(), 10));
    TAdvSmoothButtonWithStatus button(nullptr);
    // An index set beforehand shows that a negative number leaves the picture alone.
    button.SetImageIndex(5);
    ConfigureASmoothButton(button, -1, 1.0F);
    EXPECT_EQ(button.Height(), 27); // 20 x 1.35
    EXPECT_EQ(button.Font().Size, 8);
    EXPECT_EQ(button.FontScale(), Tool_image_basics::GlobalMonitorFontScale);
    EXPECT_EQ(button.Images(), nullptr);
    EXPECT_EQ(button.ImageIndex(), 5);

    const int number = Tool_imagelists::MainPictures().front().number;
    ConfigureASmoothButton(button, number, 1.5F);
    // 20 x 1.5 = 30, brought to the nearest image height; the picture's index is looked up for
    // that height. The font size grows by the same factor, from 8 to 12.
    const int h = IntegerToNearestImageHeight(30);
    EXPECT_EQ(button.Font().Size, 12);
    EXPECT_EQ(button.Images(), &ImageListMain_Times(1.5F));
    EXPECT_EQ(button.ImageIndex(), Tool_imagelists::ImageListMainNum(number, h));
}

TEST_F(ControlHelpers, SmoothListBoxTakesTheStringsInOneUpdate) {
    TAdvSmoothListBox listbox(nullptr);
    listbox.AddItem(u"old");
    // Read after the old item is in, so that the difference below counts the refreshes of the
    // filling alone.
    const int refreshes = listbox.Refreshes();
    TStringList list;
    list.Add(u"one");
    list.Add(u"two");
    list.Add(u"three");
    SetStringlistToAdvSmoothItems(list, listbox);
    ASSERT_EQ(listbox.ItemCount(), 3);
    EXPECT_EQ(listbox.Item(0).Caption, u"one");
    EXPECT_EQ(listbox.Item(2).Caption, u"three");
    // One refresh for three items, and an update count back at 0, show that the start and the end
    // of the update pair up.
    EXPECT_EQ(listbox.Refreshes(), refreshes + 1);
    EXPECT_EQ(listbox.UpdateCount(), 0);
}

TEST_F(ControlHelpers, SpinEditsDirectlyInTheBoxGetFloatLimits) {
    TAdvGroupBox box(nullptr);
    auto* direct = new TAdvSpinEditWithLimits(&box);
    direct->SetParent(&box);
    auto* panel = new TPanel(&box);
    panel->SetParent(&box);
    // Its parent is the panel, which makes it a grandchild of the box, and the limits must not
    // reach it.
    auto* nested = new TAdvSpinEditWithLimits(panel);
    nested->SetParent(panel);
    SetAdvSpineditsMinMax(box, 0.5F, 2.5F);
    EXPECT_TRUE(direct->CheckMinValue());
    EXPECT_TRUE(direct->CheckMaxValue());
    EXPECT_DOUBLE_EQ(direct->MinFloatValue(), 0.5);
    // Values outside 0.5 to 2.5 are brought to the nearer limit: 9.0 to 2.5 and -3.0 to 0.5.
    direct->SetFloatValue(9.0);
    EXPECT_DOUBLE_EQ(direct->FloatValue(), 2.5);
    direct->SetFloatValue(-3.0);
    EXPECT_DOUBLE_EQ(direct->FloatValue(), 0.5);
    EXPECT_FALSE(nested->CheckMaxValue());
    nested->SetFloatValue(9.0);
    EXPECT_DOUBLE_EQ(nested->FloatValue(), 9.0);
}

TEST_F(ControlHelpers, PropertyListsFollowKindsAndLeaveOutTheExcluded) {
    TPlacedEdit edit(nullptr);
    std::vector<UnicodeString> names;
    EXPECT_TRUE(GetPropertyList(edit, names, TypeKindBit(tkMethod), u""));
    EXPECT_EQ(names, std::vector<UnicodeString>{u"OnChange"});
    // The excluded names stand in one string with a comma on each side; Left and Top drop out and
    // the rest come back sorted.
    EXPECT_TRUE(GetPropertyList(edit, names, TypeKindBit(tkInteger), u",Left,Top,"));
    EXPECT_EQ(names, (std::vector<UnicodeString>{u"Color", u"Height", u"Width"}));
    // With all five integer names excluded the answer is false, and the names from the call before
    // are gone.
    EXPECT_FALSE(GetPropertyList(edit, names, TypeKindBit(tkInteger), u",Color,Height,Left,Top,Width,"));
    EXPECT_TRUE(names.empty());
}

TEST_F(ControlHelpers, CloningCopiesValuesAndEventsButNotThePosition) {
    // Separate owners let both edits bear the same name; within one owner the copying of Name
    // would fail.
    TPanel owner_a(nullptr);
    TPanel owner_b(nullptr);
    auto* source = new TPlacedEdit(&owner_a);
    source->SetParent(&owner_a);
    source->SetName(u"EditWord");
    source->SetBounds(10, 20, 120, 24);
    source->SetText(u"cat");
    source->SetColor(0x00FF00);
    source->SetHint(u"a word");
    source->SetOnChange(TNotifyEvent(&listener_, &Listener::Changed));
    auto* target = new TPlacedEdit(&owner_b);
    target->SetParent(&owner_b);
    // These bounds differ from the source's in all four numbers, so a wrongly copied Left or Top
    // would show.
    target->SetBounds(300, 400, 50, 10);

    EXPECT_TRUE(CloneComponents(*source, *target));
    EXPECT_EQ(target->Name(), u"EditWord");
    EXPECT_EQ(target->Text(), u"cat");
    EXPECT_EQ(target->Color(), 0x00FF00);
    EXPECT_EQ(target->Hint(), u"a word");
    EXPECT_EQ(target->Width(), 120);
    EXPECT_EQ(target->Height(), 24);
    // Equal events mean that both the object and the method came across.
    EXPECT_EQ(target->OnChange(), source->OnChange());
    EXPECT_EQ(target->Left(), 300);
    EXPECT_EQ(target->Top(), 400);
}

TEST_F(ControlHelpers, CloningWithinOneOwnerStopsAtTheName) {
    TPanel owner(nullptr);
    auto* source = new TPlacedEdit(&owner);
    source->SetName(u"EditA");
    source->SetBounds(0, 0, 120, 24);
    source->SetText(u"cat");
    source->SetColor(0x0000FF);
    source->SetHint(u"hint");
    source->SetOnChange(TNotifyEvent(&listener_, &Listener::Changed));
    auto* target = new TPlacedEdit(&owner);
    // The target has its own name under the shared owner, so giving it EditA as well is the error
    // that ends the copying.
    target->SetName(u"EditB");
    target->SetBounds(0, 0, 50, 10);

    EXPECT_FALSE(CloneComponents(*source, *target));
    // Color, Height and Hint come before Name; OnChange, Text and Width after.
    EXPECT_EQ(target->Color(), 0x0000FF);
    EXPECT_EQ(target->Height(), 24);
    EXPECT_EQ(target->Hint(), u"hint");
    EXPECT_EQ(target->Name(), u"EditB");
    EXPECT_FALSE(target->OnChange());
    EXPECT_EQ(target->Text(), u"");
    EXPECT_EQ(target->Width(), 50);
}

// Repeats the copy with plain TEdit controls, so that name, bounds and font come from the
// properties TEdit itself publishes, without the additions of TPlacedEdit.
TEST_F(ControlHelpers, CloningRealEditsCopiesNameSizeAndFontButNotThePosition) {
    TPanel owner_a(nullptr);
    TPanel owner_b(nullptr);
    auto* source = new TEdit(&owner_a);
    source->SetParent(&owner_a);
    source->SetName(u"EditWord");
    source->SetBounds(10, 20, 120, 24);
    source->SetText(u"cat");
    source->SetColor(0x00FF00);
    TFont font;
    font.Size = 14;
    source->SetFont(font);
    source->SetOnChange(TNotifyEvent(&listener_, &Listener::Changed));
    auto* target = new TEdit(&owner_b);
    target->SetParent(&owner_b);
    target->SetBounds(300, 400, 50, 10);

    EXPECT_TRUE(CloneComponents(*source, *target));
    EXPECT_EQ(target->Name(), u"EditWord");
    EXPECT_EQ(target->Text(), u"cat");
    EXPECT_EQ(target->Color(), 0x00FF00);
    EXPECT_EQ(target->Font().Size, 14);
    // A font taken from the parent would replace the copied one, so ParentFont has to be off on
    // the target.
    EXPECT_FALSE(target->ParentFont());
    EXPECT_EQ(target->Width(), 120);
    EXPECT_EQ(target->Height(), 24);
    EXPECT_EQ(target->OnChange(), source->OnChange());
    EXPECT_EQ(target->Left(), 300);
    EXPECT_EQ(target->Top(), 400);
}

TEST_F(ControlHelpers, CloningRealEditsWithinOneOwnerStopsAtTheName) {
    TPanel owner(nullptr);
    auto* source = new TEdit(&owner);
    source->SetName(u"EditA");
    source->SetBounds(0, 0, 120, 24);
    source->SetText(u"cat");
    source->SetColor(0x0000FF);
    source->SetHint(u"hint");
    TFont font;
    font.Size = 14;
    source->SetFont(font);
    source->SetOnChange(TNotifyEvent(&listener_, &Listener::Changed));
    // As with TPlacedEdit, the shared owner makes the copying of Name fail.
    auto* target = new TEdit(&owner);
    target->SetName(u"EditB");
    target->SetBounds(0, 0, 50, 10);

    EXPECT_FALSE(CloneComponents(*source, *target));
    // Color, Font, Height and Hint come before Name; OnChange, Text and
    // Width after.
    EXPECT_EQ(target->Color(), 0x0000FF);
    // Font sorts between Color and Height, so the size of 14 arrives before the error at Name.
    EXPECT_EQ(target->Font().Size, 14);
    EXPECT_EQ(target->Height(), 24);
    EXPECT_EQ(target->Hint(), u"hint");
    EXPECT_EQ(target->Name(), u"EditB");
    EXPECT_FALSE(target->OnChange());
    EXPECT_EQ(target->Text(), u"");
    EXPECT_EQ(target->Width(), 50);
}

} // namespace
} // namespace kn

#include "components_and_ControlsU_TMS_test.moc"
