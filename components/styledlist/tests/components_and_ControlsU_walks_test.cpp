#include "components/styledlist/components_and_ControlsU_walks.h"
#include "genpack1/my_ruZadav.h"
#include "platform/testing/qt_application.h"
#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/tms_controls.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

// A form with a named panel holding a named check box, a named glow button
// with an image list, an unnamed panel owning and holding a named edit (as a
// frame does), and a label.
class WalkForm : public ::testing::Test {
protected:
    void SetUp() override {
        panel = Place(new TPanel(&form), u"Panel1", &form);
        box = Place(new TCheckBox(&form), u"CheckBoxZip", panel);
        glow = Place(new TAdvGlowButton(&form), u"GlowOK", &form);
        glow->SetImages(&images);
        hidden_panel = Place(new TPanel(&form), u"", &form);
        hidden_edit = Place(new TEdit(hidden_panel), u"EditWord", hidden_panel);
        label = Place(new TLabel(&form), u"Label1", &form);
    }
    template <class T> T* Place(T* control, const char16_t* name, TWinControl* parent) {
        control->SetName(name);
        control->SetParent(parent);
        return control;
    }
    static std::vector<void*> Items(const TList& list) {
        std::vector<void*> items;
        for (int i = 0; i < list.Count(); ++i)
            items.push_back(list.Items(i));
        return items;
    }

    // The application comes first: the form is a widget.
    QApplication& app = TestWidgetApplication("styledlist_tests");
    TForm form{nullptr};
    TImageList images;
    TPanel* panel;
    TCheckBox* box;
    TAdvGlowButton* glow;
    TPanel* hidden_panel;
    TEdit* hidden_edit;
    TLabel* label;
};

TEST_F(WalkForm, ClassCollectionTakesEachComponentOnceAndThoseWithImages) {
    TList list;
    const TClass classes[] = {ClassOf<TCheckBox>, ClassOf<TCustomEdit>};
    LoadAllRelevantComponentsOfForm(&form, classes, &list);
    // The check box is met as the form's component and as the panel's
    // child; the unnamed panel hides its edit.
    EXPECT_EQ(Items(list),
              (std::vector<void*>{static_cast<TComponent*>(box), static_cast<TComponent*>(glow)}));

    TList none;
    LoadAllRelevantComponentsOfForm(&form, {}, &none);
    EXPECT_EQ(none.Count(), 0);
    LoadAllRelevantComponentsOfForm(&form, classes, nullptr);
}

TEST_F(WalkForm, PropertyWalkAppendsEveryMeetingOfANamedComponentAndDescendsUnnamedOnes) {
    TList list;
    FindComponentsWPropertyOfTypes(&form, &list, u"ShowHint", 1);
    // ShowHint is off everywhere. The check box is met as the form's
    // component and as the panel's child (no duplicate test); the edit only
    // as the unnamed panel's child.
    std::vector<void*> expected = {
        static_cast<TComponent*>(panel),       static_cast<TComponent*>(box),
        static_cast<TComponent*>(box),         static_cast<TComponent*>(glow),
        static_cast<TComponent*>(hidden_edit), static_cast<TComponent*>(label),
    };
    EXPECT_EQ(Items(list), expected);
}

struct Calls {
    std::vector<TComponent*> seen;
    std::vector<int32_t> values;
    void Component(TComponent* c) { seen.push_back(c); }
    void Control(TControl* c, int32_t value) {
        seen.push_back(c);
        values.push_back(value);
    }
};

TEST_F(WalkForm, AProcedureRunsOnceForEachClassOfTheArrayAComponentBelongsTo) {
    Calls calls;
    const TClass classes[] = {ClassOf<TCheckBox>, ClassOf<TTwoStateControl>, ClassOf<TPanel>};
    SetAllOfXTypesComponentsToDoThis(&form, classes, TDoThisProc::Of<&Calls::Component>(&calls));
    // Panel1; the check box twice as the form's and twice as Panel1's; the
    // unnamed panel is not called.
    EXPECT_EQ(calls.seen, (std::vector<TComponent*>{panel, box, box, box, box}));

    Calls children;
    SetAllOfXTypesChildControlsToDoThisInt(hidden_panel, classes, 7, {});
    const TClass edits[] = {ClassOf<TCustomEdit>};
    SetAllOfXTypesChildControlsToDoThisInt(hidden_panel, edits, 7,
                                           TDoThisIntegerProc::Of<&Calls::Control>(&children));
    EXPECT_EQ(children.seen, (std::vector<TComponent*>{hidden_edit}));
    EXPECT_EQ(children.values, (std::vector<int32_t>{7}));
}

TEST_F(WalkForm, WalksYieldBeforeEachTopLevelComponent) {
    int yields = 0;
    auto count = [&] { ++yields; };
    const TYieldProcessProc saved = Global_YieldProcessProc;
    Global_YieldProcessProc = TYieldProcessProc::Of(count);
    TList list;
    const TClass classes[] = {ClassOf<TCheckBox>};
    LoadAllRelevantComponentsOfForm(&form, classes, &list);
    Global_YieldProcessProc = saved;
    EXPECT_EQ(yields, form.ComponentCount());
}

TEST_F(WalkForm, ImagesPropertyCountsOnlyWhenPublishedAndAssigned) {
    EXPECT_FALSE(ObjHasPropertyAndNotValue(label, u"Images", 0));
    EXPECT_TRUE(ObjHasPropertyAndNotValue(glow, u"Images", 0));
    glow->SetImages(nullptr);
    EXPECT_FALSE(ObjHasPropertyAndNotValue(glow, u"Images", 0));
    EXPECT_FALSE(ObjHasPropertyAndNotValue(nullptr, u"Images", 0));
    // A string property has no ordinal value.
    EXPECT_FALSE(ObjHasPropertyAndNotValue(hidden_edit, u"Text", 0));
}

TEST_F(WalkForm, TrySetPropValueAnswersFalseInsteadOfRaising) {
    EXPECT_FALSE(TrySetPropValue(label, u"Images", &images));
    EXPECT_FALSE(TrySetPropValue(label, u"NoSuchThing", QVariant(1)));
    EXPECT_FALSE(TrySetPropValue(glow, u"OnClick", QVariant(1)));
    EXPECT_TRUE(TrySetPropValue(glow, u"Images", &images));
    EXPECT_EQ(glow->Images(), &images);
    EXPECT_TRUE(TrySetPropValue(box, u"ShowHint", QVariant(true)));
    EXPECT_TRUE(box->ShowHint());
}

// Counts the holders it frees.
struct CountedHolder : TMyComponentHolder {
    CountedHolder(const TMyComponentRec& e, int& frees) : TMyComponentHolder(e), frees_(frees) {}
    ~CountedHolder() override { ++frees_; }
    int& frees_;
};

TEST(MyComponentList, ClearFreesTheAttachedHolders) {
    int frees = 0;
    {
        TMyComponentList list;
        const TMyComponentRec rec{ClassOf<TCheckBox>, nullptr};
        list.AddObject(u"a", new CountedHolder(rec, frees));
        list.AddObject(u"b", nullptr);
        list.Clear();
        EXPECT_EQ(frees, 1);
        EXPECT_EQ(list.Count(), 0);
        list.AddObject(u"c", new CountedHolder(rec, frees));
        EXPECT_TRUE(static_cast<TMyComponentHolder*>(list.Objects(0))->data.classe == ClassOf<TCheckBox>);
    }
    EXPECT_EQ(frees, 2);
}

} // namespace
} // namespace kn
