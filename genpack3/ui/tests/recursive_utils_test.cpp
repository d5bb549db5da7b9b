/*
 * Tests the wiring of one change handler on small forms built in code. The fixture makes two forms
 * and a handler bound to the second, so that a call counted on the first proves the change of
 * object. Place gives each control its name, owner and parent, and the tests then run the walk and
 * look at the events, the hint switches and the list of names.
 */
#include "genpack3/ui/recursive_utils.h"
#include "platform/testing/qt_application.h"
#include "platform/ui/qt/tms_controls_extra.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

class TSettingsForm : public TForm {
public:
    explicit TSettingsForm(TComponent* owner) : TForm(owner) {}
    // The count is kept per form, which tells on which of the two the handler ran.
    void SomethingChanged(TObject*) { ++changes; }
    void OwnHandler(TObject*) {}
    int changes = 0;
};

// Owner and parent are given apart, so that a control can belong to the form and still stand
// inside a panel.
template <class C> C* Place(TWinControl* parent, TComponent* owner, const char16_t* name) {
    auto* control = new C(owner);
    control->SetName(name);
    control->SetParent(parent);
    return control;
}

class EventWiring : public ::testing::Test {
protected:
    void SetUp() override {
        TestWidgetApplication("genpack3_tests");
        form_ = std::make_unique<TSettingsForm>(nullptr);
        other_form_ = std::make_unique<TSettingsForm>(nullptr);
        // The handler names another form: the wiring calls it on form_.
        handler_ = TNotifyEvent(other_form_.get(), &TSettingsForm::SomethingChanged);
    }

    std::unique_ptr<TSettingsForm> form_;
    std::unique_ptr<TSettingsForm> other_form_;
    TNotifyEvent handler_;
};

TEST_F(EventWiring, EmptyEventsGetTheHandlerAndOwnHandlersAreListed) {
    TForm& f = *form_;
    auto* check = Place<TCheckBox>(&f, &f, u"CheckBoxZip");
    auto* own = Place<TEdit>(&f, &f, u"EditOwn");
    own->SetOnChange(TNotifyEvent(form_.get(), &TSettingsForm::OwnHandler));
    auto* same_code = Place<TEdit>(&f, &f, u"EditSameCode");
    // Same method on another object: SameCode looks past the object, so this edit is not listed.
    same_code->SetOnChange(TNotifyEvent(other_form_.get(), &TSettingsForm::SomethingChanged));
    auto* radio = Place<TRadioGroup>(&f, &f, u"RadioSort");

    TStringList list;
    // Must be gone after the walk, which empties the list before it starts.
    list.Add(u"stale");
    TryToSetOnClickOrChange(f, f, handler_, &list);

    ASSERT_TRUE(check->OnClick());
    EXPECT_EQ(check->OnClick().Data(), form_.get());
    // The call counts on form_, although the handler was made for other_form_.
    check->OnClick()(check);
    EXPECT_EQ(form_->changes, 1);
    EXPECT_EQ(other_form_->changes, 0);
    EXPECT_TRUE(radio->OnClick().SameCode(handler_));
    EXPECT_TRUE(own->OnChange().SameCode(TNotifyEvent(form_.get(), &TSettingsForm::OwnHandler)));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0], u"EditOwn");

    // A second walk lists it once again, not twice.
    TryToSetOnClickOrChange(f, f, handler_, &list);
    // The events filled by the first walk now hold the shared code, so they add no names.
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(EventWiring, LabelsUnnamedControlsAndGlowButtonsAreLeftAlone) {
    TForm& f = *form_;
    auto* label = Place<TLabel>(&f, &f, u"LabelTitle");
    label->SetHint(u"a hint");
    auto* unnamed = Place<TCheckBox>(&f, &f, u"");
    auto* glow = Place<TAdvGlowButton>(&f, &f, u"GlowStart");
    auto* unnamed_panel = Place<TPanel>(&f, &f, u"");
    // It has a name of its own, but the walk doesn't enter its unnamed panel.
    auto* hidden_inside = Place<TCheckBox>(unnamed_panel, &f, u"CheckInside");

    TryToSetOnClickOrChange(f, f, handler_);
    EXPECT_FALSE(label->ShowHint());
    EXPECT_FALSE(unnamed->OnClick());
    EXPECT_FALSE(glow->OnClick());
    EXPECT_FALSE(hidden_inside->OnClick());
}

TEST_F(EventWiring, ContainersPassTheWalkOnToTheirControls) {
    TForm& f = *form_;
    auto* group = Place<TAdvGroupBox>(&f, &f, u"GroupOptions");
    group->SetHint(u"options");
    auto* in_group = Place<TCheckBox>(group, &f, u"CheckInGroup");
    auto* panel = Place<TAdvPanel>(&f, &f, u"PanelTools");
    auto* in_panel = Place<TAdvOfficeCheckBox>(panel, &f, u"CheckInPanel");
    auto* plain_panel = Place<TPanel>(&f, &f, u"PanelPlain");
    plain_panel->SetHint(u"plain");
    auto* in_plain = Place<TEdit>(plain_panel, &f, u"EditInPlain");

    TryToSetOnClickOrChange(f, f, handler_);
    // The three inner controls are wired although two of their containers take no part themselves.
    EXPECT_TRUE(in_group->OnClick());
    EXPECT_TRUE(in_panel->OnClick());
    EXPECT_TRUE(in_plain->OnChange());
    // TMS containers get nothing themselves; a plain panel is any control.
    EXPECT_FALSE(group->ShowHint());
    EXPECT_TRUE(plain_panel->ShowHint());
}

TEST_F(EventWiring, AHintTextSwitchesHintsOn) {
    struct Case {
        const char16_t* hint;
        bool show_before;
        bool show_after;
    };
    // Without a hint text the switch stays as it was, off or on; with one, it goes from off to on.
    const Case cases[] = {{u"", false, false}, {u"", true, true}, {u"Type a word", false, true}};
    for (const Case& c : cases) {
        TForm form(nullptr);
        auto* edit = Place<TEdit>(&form, &form, u"EditWord");
        edit->SetHint(c.hint);
        edit->SetShowHint(c.show_before);
        TryToSetOnClickOrChange(form, form, handler_);
        EXPECT_EQ(edit->ShowHint(), c.show_after) << Utf16ToUtf8(c.hint) << c.show_before;
    }
}

} // namespace
} // namespace kn
