// The desktop's clipboard: text and picture arrive together, the picture as
// an image with its pixels; a text alone replaces both.
#include "platform/testing/qt_application.h"
#include "platform/ui/qt/clipboard_qt.h"

#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <gtest/gtest.h>

namespace kn {
namespace {

// Sends text and pictures through two clipboards and reads them back: the desktop's through Qt's
// own mime data, the private one through PrivateClipboardText and PrivateClipboardPicture. In
// both, a picture is set without text before the final text alone, which must leave no picture
// behind.
TEST(QtClipboard, TextAndPictureArriveTogetherAndATextAloneReplacesThem) {
    NeedGuiApplication("clipboard_qt_test");
    TQtClipboard clipboard;
    TClipboardPicture picture;
    picture.Width = 3;
    picture.Height = 2;
    // Pixels run row by row from the top as 0xAARRGGBB: with a width of 3, pixel (2, 1) is entry 1
    // * 3 + 2 = 5, the last one.
    picture.Pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF123456};
    const UnicodeString text = u"a\tb\r\nc\td";
    clipboard.Open();
    clipboard.SetTextAndPicture(&text, picture);
    clipboard.Close();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QString("a\tb\r\nc\td"));
    ASSERT_TRUE(data->hasImage());
    const QImage image = qvariant_cast<QImage>(data->imageData());
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(2, 1), 0xFF123456u);

    // The picture without text.
    clipboard.SetTextAndPicture(nullptr, picture);
    // Asked for again after each change, because Qt may drop the old mime data once the
    // clipboard's contents are replaced.
    data = QGuiApplication::clipboard()->mimeData();
    EXPECT_FALSE(data->hasText());
    EXPECT_TRUE(data->hasImage());

    clipboard.SetText(u"plain");
    data = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(data->text(), QString("plain"));
    EXPECT_FALSE(data->hasImage());
}

TEST(PrivateClipboard, KeepsThePictureUntilATextAloneReplacesIt) {
    TClipboardPicture picture;
    picture.Width = 1;
    picture.Height = 1;
    picture.Pixels = {0xFF010203};
    PrivateClipboard()->SetTextAndPicture(nullptr, picture);
    EXPECT_EQ(PrivateClipboardText(), u"");
    EXPECT_EQ(PrivateClipboardPicture().Pixels, picture.Pixels);
    PrivateClipboard()->SetText(u"t");
    EXPECT_EQ(PrivateClipboardText(), u"t");
    // A width of 0 means that no picture is held.
    EXPECT_EQ(PrivateClipboardPicture().Width, 0);
}

} // namespace
} // namespace kn
