#include "platform/suite/Kvane_error_dlgs_1.h"
#include "platform/ui/message_box.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(KvaneErrorDlgs1, FileErrorsShowOneErrorBoxNamingTheFile) {
    struct Case {
        void (*show)(const UnicodeString&);
        UnicodeString text;
    };
    const Case cases[] = {
        {Kvane_error_dlgs_1::FailedToFind, u"Couldn't find file called /d/a 100%.txt"},
        {Kvane_error_dlgs_1::FailedToRead, u"Failed to read /d/a 100%.txt"},
        {Kvane_error_dlgs_1::FailedToSave, u"Failed to save /d/a 100%.txt"},
        {Kvane_error_dlgs_1::CantPlayMedia, u"Failed to play\n/d/a 100%.txt"},
    };
    for (const Case& c : cases) {
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        c.show(u"/d/a 100%.txt");
        const auto shown = boxes.Transcript();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Title, u"Error");
        EXPECT_EQ(shown[0].Text, c.text);
        EXPECT_EQ(shown[0].ButtonSet, mbOKOnly);
        EXPECT_EQ(shown[0].Icon, TMsgDlgIcon::Error);
    }
}

} // namespace
} // namespace kn
