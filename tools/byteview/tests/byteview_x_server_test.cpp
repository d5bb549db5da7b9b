// The file viewer as a user meets it on an X server of the test's own with
// a window manager: the text named on the command line shows its decoded
// lines beside the bytes, at the size the window opens with there.
#include "platform/testing/x_server_session.h"
#include "tindral/frame/tests/child_program_fixture.h"
#include "tools/byteview/tests/viewer_picture.h"

#include <QImage>
#include <QString>
#include <filesystem>
#include <gtest/gtest.h>

namespace kn {
namespace {

// The screens the viewer is looked at on: a laptop's, and a wide one of
// little height.
class ByteviewOnXServer : public test_support::UtilityProgramFixture {
protected:
    ByteviewOnXServer() : UtilityProgramFixture("byteview-x") {}
};

TEST_F(ByteviewOnXServer, TheTextNamedOnTheCommandLineShowsItsDecodedLinesInThePane) {
    const std::string file = folder_ + "/bakery.txt";
    std::filesystem::copy_file(KN_BYTEVIEW_SAMPLES "/texts/bakery_cp1252.txt", file);
    std::filesystem::create_directories(KN_BYTEVIEW_SHOTS);
    struct Screen {
        int width;
        int height;
    };
    for (const Screen screen : {Screen{1280, 1000}, Screen{1500, 800}}) {
        const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        SCOPED_TRACE(size);
        test_support::XServerSession x(screen.width, screen.height);
        const std::string why = x.Start();
        ASSERT_TRUE(why.empty()) << "the test needs an X server of its own: " << why;
        // The picture is kept for a look at the window as the X server
        // shows it.
        const std::string picture = KN_BYTEVIEW_SHOTS "/byteview-x-server-" + size + ".png";
        std::filesystem::remove(picture);
        Write("driver.txt", "wait-status 10 " + file + " 20\ngrab " + picture + "\nclose\n");
        status_.reset();
        pid_ = x.StartProgram(Utf16ToUtf8(ProgramFolder()) + "byteview", {file},
                              {"KORVANE_DIALOG_TRANSCRIPT=" + folder_ + "/transcript.txt",
                               "KORVANE_TEST_DRIVER=" + folder_ + "/driver.txt"});
        ASSERT_NE(pid_, 0) << "byteview could not be started";
        ASSERT_TRUE(WaitForEnd(std::chrono::seconds(40))) << Transcript();
        EXPECT_EQ(ExitStatus(), 0) << Transcript();
        const QImage shot(QString::fromStdString(picture));
        ASSERT_FALSE(shot.isNull()) << Transcript();
        EXPECT_GT(test_support::DarkPixelsOnTheRight(shot), 100)
            << "the text pane shows nothing: " << picture;
    }
}

} // namespace
} // namespace kn
