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
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_LT(CompareText(list[i - 1].Name, list[i].Name), 0);
    std::vector<UnicodeString> names;
    for (const TPropInfo& p : list)
        names.push_back(p.Name);
    for (const char16_t* name : {u"Caption", u"Images", u"OnClick", u"ShowHint", u"Tag"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << Utf16ToUtf8(name);
    EXPECT_EQ(std::find(names.begin(), names.end(), u"objectName"), names.end());
    EXPECT_TRUE(GetPropList(static_cast<QObject*>(nullptr)).empty());
}

TEST(PublishedProperties, ValuesAreReadAndWrittenByName) {
    App();
    TEdit edit(nullptr);
    SetPropValue(&edit, u"Text", QVariant(QStringLiteral("abc")));
    EXPECT_EQ(edit.Text(), u"abc");
    SetPropValue(&edit, u"ShowHint", QVariant(true));
    EXPECT_TRUE(edit.ShowHint());
    EXPECT_EQ(GetPropValue(&edit, u"Text").value<UnicodeString>(), u"abc");

    Handler handler;
    const TNotifyEvent event(&handler, &Handler::Clicked);
    SetPropValue(&edit, u"OnChange", QVariant::fromValue(event));
    EXPECT_TRUE(edit.OnChange() == event);
    EXPECT_TRUE(GetPropValue(&edit, u"OnChange").value<TNotifyEvent>() == event);

    TAdvGlowButton glow(nullptr);
    TImageList images;
    EXPECT_EQ(GetOrdProp(&glow, u"Images"), 0);
    SetPropValue(&glow, u"Images", QVariant::fromValue(&images));
    EXPECT_EQ(glow.Images(), &images);
    EXPECT_EQ(GetOrdProp(&glow, u"Images"), reinterpret_cast<intptr_t>(&images));
    EXPECT_EQ(GetOrdProp(&glow, u"ShowHint"), 0);
    glow.SetImageIndex(7);
    EXPECT_EQ(GetOrdProp(&glow, u"ImageIndex"), 7);
}

TEST(PublishedProperties, AMissingPropertyOrAWrongValueRaisesAPropertyError) {
    App();
    TEdit edit(nullptr);
    TLabel label(nullptr);
    EXPECT_THROW(SetPropValue(&label, u"Images", QVariant(0)), EPropertyError);
    EXPECT_THROW(GetPropValue(&label, u"Nothing"), EPropertyError);
    EXPECT_THROW(GetOrdProp(&label, u"Images"), EPropertyError);
    EXPECT_THROW(GetOrdProp(&edit, u"Text"), EPropertyError);
    EXPECT_THROW(SetPropValue(&edit, u"OnChange", QVariant(3)), EPropertyError);
    TAdvSpinEdit spin(nullptr);
    EXPECT_THROW(SetPropValue(&spin, u"Value", QVariant(QStringLiteral("many"))), EPropertyError);
}

} // namespace
} // namespace kn
