/*
 * Checks access to the properties of controls and components by name: looking up a property's
 * kind, listing the names, and reading and writing values. Most checks set a value by one road and
 * read it by the other, by name against the control's own getter, so both must reach the same
 * state. Names are matched without regard to case, and Qt's own properties stay hidden. Each test
 * calls App() first, because Qt widgets need an application object before they are made.
 */
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/published_properties.h"
#include "platform/ui/qt/tests/test_app.h"
#include "platform/ui/qt/tms_controls.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace kn {
namespace {

struct Handler {
    void Clicked(TObject*) {}
};

TEST(PublishedProperties, EachPropertyHasTheKindOfItsType) {
    App();
    TAdvGlowButton glow(nullptr);
    TElEdit edit(nullptr);
    TAdvSpinEdit spin(nullptr);
    TForm form(nullptr);
    // The tkUnknown rows are names that must not be found: the glow button publishes no Text, and
    // objectName and geometry belong to Qt's QObject and QWidget. The row "onshow" asks for OnShow
    // in another case.
    const struct {
        QObject* object;
        const char16_t* name;
        TTypeKind kind;
    } cases[] = {
        {&glow, u"ImageIndex", tkInteger},   {&glow, u"Tag", tkInt64},
        {&glow, u"ShowHint", tkEnumeration}, {&glow, u"Caption", tkUString},
        {&glow, u"Images", tkClass},         {&glow, u"OnClick", tkMethod},
        {&edit, u"PasswordChar", tkWChar},   {&edit, u"OnChange", tkMethod},
        {&spin, u"FloatValue", tkFloat},     {&form, u"OnShow", tkMethod},
        {&form, u"onshow", tkMethod},        {&glow, u"Text", tkUnknown},
        {&glow, u"objectName", tkUnknown},   {&glow, u"geometry", tkUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.name));
        EXPECT_EQ(GetPropInfo(c.object, c.name).Kind, c.kind);
        EXPECT_EQ(IsPublishedProp(c.object, c.name), c.kind != tkUnknown);
    }
}

TEST(PublishedProperties, TheListIsSortedByNameAndHoldsOnlyPublishedNames) {
    App();
    TAdvGlowButton glow(nullptr);
    const std::vector<TPropInfo> list = GetPropList(&glow);
    ASSERT_FALSE(list.empty());
    // Strictly less, so a name that is listed twice fails as well as one out of order.
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_LT(CompareText(list[i - 1].Name, list[i].Name), 0);
    std::vector<UnicodeString> names;
    for (const TPropInfo& p : list)
        names.push_back(p.Name);
    for (const char16_t* name : {u"Caption", u"Images", u"OnClick", u"ShowHint", u"Tag"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << Utf16ToUtf8(name);
    EXPECT_EQ(std::find(names.begin(), names.end(), u"objectName"), names.end());
    // No object gives an empty list rather than an error; the cast gives the null pointer its
    // type.
    EXPECT_TRUE(GetPropList(static_cast<QObject*>(nullptr)).empty());
}

TEST(PublishedProperties, ValuesAreReadAndWrittenByName) {
    App();
    TEdit edit(nullptr);
    SetPropValue(&edit, u"Text", QVariant(QStringLiteral("abc")));
    EXPECT_EQ(edit.Text(), u"abc");
    SetPropValue(&edit, u"ShowHint", QVariant(true));
    EXPECT_TRUE(edit.ShowHint());
    // The text went in as a QString but comes out as a UnicodeString, the suite's own string type.
    EXPECT_EQ(GetPropValue(&edit, u"Text").value<UnicodeString>(), u"abc");

    Handler handler;
    const TNotifyEvent event(&handler, &Handler::Clicked);
    SetPropValue(&edit, u"OnChange", QVariant::fromValue(event));
    EXPECT_TRUE(edit.OnChange() == event);
    EXPECT_TRUE(GetPropValue(&edit, u"OnChange").value<TNotifyEvent>() == event);

    TAdvGlowButton glow(nullptr);
    TImageList images;
    // An object property read as a number is the object's address, so 0 means that none is set. A
    // Boolean reads as 0 or 1 and an integer as itself.
    EXPECT_EQ(GetOrdProp(&glow, u"Images"), 0);
    SetPropValue(&glow, u"Images", QVariant::fromValue(&images));
    EXPECT_EQ(glow.Images(), &images);
    EXPECT_EQ(GetOrdProp(&glow, u"Images"), reinterpret_cast<intptr_t>(&images));
    EXPECT_EQ(GetOrdProp(&glow, u"ShowHint"), 0);
    glow.SetImageIndex(7);
    EXPECT_EQ(GetOrdProp(&glow, u"ImageIndex"), 7);
}

TEST(PublishedProperties, TheSuitesNamesWinOverQtsOwnPropertiesInAnyCase) {
    App();
    // Inside a disabled, unshown panel Qt's own "enabled" and "visible" are
    // false, while the edit's own switches are on.
    TPanel panel(nullptr);
    // The panel is disabled and never shown, which makes Qt's state of the edit false without
    // touching the edit's own switches. The two assertions below confirm this, since otherwise the
    // test could not tell the two sources apart.
    panel.SetEnabled(false);
    TEdit edit(nullptr);
    edit.SetParent(&panel);
    ASSERT_FALSE(edit.isEnabled());
    ASSERT_FALSE(edit.isVisible());
    const struct {
        const char16_t* asked;
        const char16_t* found;
    } cases[] = {
        {u"Enabled", u"Enabled"}, {u"enabled", u"Enabled"}, {u"ENABLED", u"Enabled"},
        {u"Visible", u"Visible"}, {u"visible", u"Visible"}, {u"width", u"Width"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.asked));
        // The answer carries the published spelling, not the one asked for: "ENABLED" gives
        // "Enabled".
        const TPropInfo info = GetPropInfo(&edit, c.asked);
        EXPECT_EQ(info.Name, c.found);
        EXPECT_EQ(info.Kind, info.Name == u"Width" ? tkInteger : tkEnumeration);
        // Only the two switches are read as Booleans. They must be true here, while Qt's
        // properties of the same names would give false.
        if (info.Kind == tkEnumeration) {
            EXPECT_TRUE(GetPropValue(&edit, c.asked).toBool());
        }
    }
    SetPropValue(&edit, u"enabled", QVariant(false));
    EXPECT_FALSE(edit.Enabled());
    SetPropValue(&edit, u"Visible", QVariant(false));
    EXPECT_FALSE(edit.Visible());
    EXPECT_EQ(GetOrdProp(&edit, u"visible"), 0);
}

TEST(PublishedProperties, ComponentsPublishTheirNameBoundsAndFont) {
    App();
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    auto* label = new TLabel(&form);
    auto* item = new TMenuItem(&form);
    for (QObject* object : {static_cast<QObject*>(edit), static_cast<QObject*>(label),
                            static_cast<QObject*>(&form), static_cast<QObject*>(item)}) {
        SCOPED_TRACE(object->metaObject()->className());
        EXPECT_EQ(GetPropInfo(object, u"Name").Kind, tkUString);
        // A menu item is a component but no control, so it has a Name but neither bounds nor a
        // Font.
        const bool control = object != item;
        for (const char16_t* name : {u"Left", u"Top", u"Width", u"Height"})
            EXPECT_EQ(GetPropInfo(object, name).Kind, control ? tkInteger : tkUnknown) << Utf16ToUtf8(name);
        EXPECT_EQ(GetPropInfo(object, u"Font").Kind, control ? tkClass : tkUnknown);
    }

    SetPropValue(edit, u"Name", QVariant(QStringLiteral("EditWord")));
    EXPECT_EQ(form.FindComponent(u"EditWord"), edit);
    // Names are unique within the form regardless of case, so "editword" clashes with "EditWord".
    // The refused write leaves the label's name empty as it was.
    EXPECT_THROW(SetPropValue(label, u"Name", QVariant(QStringLiteral("editword"))), EComponentError);
    EXPECT_EQ(label->Name(), u"");
    SetPropValue(edit, u"Left", QVariant(12));
    SetPropValue(edit, u"Top", QVariant(34));
    SetPropValue(edit, u"Width", QVariant(56));
    SetPropValue(edit, u"Height", QVariant(78));
    // Four separate writes add up to one rectangle, so each must leave the other three values
    // alone.
    EXPECT_EQ(edit->Widget()->geometry(), QRect(12, 34, 56, 78));
    EXPECT_EQ(GetPropValue(edit, u"Height").toInt(), 78);

    // The font is passed by reference and copied on writing.
    TFont big;
    big.Size = 20;
    edit->SetFont(big);
    // The number is the address of the edit's own font, not of a copy made for the call.
    EXPECT_EQ(GetOrdProp(edit, u"Font"), reinterpret_cast<intptr_t>(&edit->Font()));
    // The value read from one control can be written straight to another. The label takes over
    // size 20 into its own font object, and having a font of its own switches ParentFont off.
    SetPropValue(label, u"Font", GetPropValue(edit, u"Font"));
    EXPECT_EQ(label->Font().Size, 20);
    EXPECT_NE(&label->Font(), &edit->Font());
    EXPECT_FALSE(label->ParentFont());
}

TEST(PublishedProperties, AMissingPropertyOrAWrongValueRaisesAPropertyError) {
    App();
    TEdit edit(nullptr);
    TLabel label(nullptr);
    // The label has no Images, so this fails on the name before the value matters.
    EXPECT_THROW(SetPropValue(&label, u"Images", QVariant(0)), EPropertyError);
    EXPECT_THROW(GetPropValue(&label, u"Nothing"), EPropertyError);
    EXPECT_THROW(GetOrdProp(&label, u"Images"), EPropertyError);
    // Text exists but is a string, which has no ordinal value.
    EXPECT_THROW(GetOrdProp(&edit, u"Text"), EPropertyError);
    // The property exists, but an integer cannot be turned into an event.
    EXPECT_THROW(SetPropValue(&edit, u"OnChange", QVariant(3)), EPropertyError);
    TAdvSpinEdit spin(nullptr);
    // A text may not stand for a number it does not spell; "many" raises an error instead of being
    // stored as 0.
    EXPECT_THROW(SetPropValue(&spin, u"Value", QVariant(QStringLiteral("many"))), EPropertyError);
}

} // namespace
} // namespace kn
