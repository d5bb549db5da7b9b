// The batch chooser over a zip of saved results: members listed in archive
// order, handed over only when they are the running tool's, stepped through
// with plus and minus, and deleted from the zip.
#include "genpack1/my_types.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/qt_application.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/zip/zip_archive.h"
#include "tindral/BatchChooseU.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

// A saved result's bytes: its header, then a body.
std::string Member(std::int32_t signature, const std::string& body) {
    // The header's bytes go first and the body straight after, so a reader can take
    // sizeof(TCheckSignature) bytes as the header and treat the rest as the body. Every header
    // field but the signature stays zero.
    TCheckSignature check{};
    check.signature = signature;
    std::string bytes(sizeof check, '\0');
    std::memcpy(bytes.data(), &check, sizeof check);
    return bytes + body;
}

// Runs the chooser off screen with an open handler that records what it is handed. The handler
// adds one entry to opened and one to bodies at each call, so the two stay in step.
class BatchChooseTest : public TempFileFixture {
protected:
    BatchChooseTest() : TempFileFixture(u"batch_choose_test") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        TestWidgetApplication("tindral_tests");
        // The running tool is a global that decides which members are handed over. It is saved
        // here and put back in TearDown, or the change would reach later tests.
        saved_tool_ = current_tool_var;
        current_tool_var = tt_tindral;
        form = std::make_unique<TFormBatchChoose>(nullptr);
        form->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
        form->OnOpenBatchFile = [this](TMemoryStream& stream, TCheckSignature&, const UnicodeString& name,
                                       int) {
            // Reads the whole stream, header included, then keeps what follows the header. For the
            // member a.tdr that leaves the body "a.tdr".
            std::string bytes(static_cast<std::size_t>(stream.Size()), '\0');
            stream.ReadBuffer(bytes.data(), stream.Size());
            opened.push_back(name);
            bodies.push_back(bytes.substr(sizeof(TCheckSignature)));
            return true;
        };
    }
    void TearDown() override {
        form.reset();
        current_tool_var = saved_tool_;
        TempFileFixture::TearDown();
    }

    // Four results, the third of another tool when asked.
    UnicodeString MakeZip(bool one_foreign = false) {
        const std::int32_t own = CurrentSignature[tt_tindral];
        TZipArchive zip;
        zip.Create(Path(u"batch.zip"));
        // The names are not in alphabetical order, so a chooser that sorted its list would give a,
        // b, c, d and fail the order check.
        for (const char16_t* name : {u"d.tdr", u"b.tdr", u"c.tdr", u"a.tdr"}) {
            const bool foreign = one_foreign && UnicodeString(name) == u"c.tdr";
            // A foreign member differs only in its signature, 1000 above the running tool's. Each
            // body is the member's own name, which shows later which member was read.
            zip.AddMember(name, Member(foreign ? own + 1000 : own, Utf16ToUtf8(name)));
        }
        // A zip's directory is written at its end, so the archive must be closed before its path
        // goes to a reader.
        zip.Close();
        return Path(u"batch.zip");
    }
    T2_BooleanRec Open(const UnicodeString& zip) {
        TKN_MainFile_rec file;
        file.filename = zip;
        return form->OpenAZipAndChoose(file);
    }

    std::unique_ptr<TFormBatchChoose> form;
    std::vector<UnicodeString> opened;
    std::vector<std::string> bodies;

private:
    tool_type saved_tool_ = tt_tindral;
};

TEST_F(BatchChooseTest, MembersAreListedInArchiveOrderAndMinusOnTheFirstOpensTheLast) {
    const T2_BooleanRec shown = Open(MakeZip());
    EXPECT_TRUE(shown.b1);
    EXPECT_EQ(form->Caption(), u"based on 4 files");
    ASSERT_EQ(form->ListBox1->Items().Count(), 4);
    const std::vector<UnicodeString> names = {u"d.tdr", u"b.tdr", u"c.tdr", u"a.tdr"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form->ListBox1->Items()[i], names[static_cast<std::size_t>(i)]);

    form->ListBox1->SetItemIndex(0);
    form->OpenSelected();
    // One back from index 0 wraps to index 3, the last of the four, which is a.tdr.
    form->ListKeyDown(kBatchKeyMinus);
    EXPECT_EQ(opened, (std::vector<UnicodeString>{u"d.tdr", u"a.tdr"}));
    EXPECT_EQ(bodies.back(), "a.tdr");
    EXPECT_EQ(form->OpenFileNum(), 3);
    form->ListKeyDown(kBatchKeyPadPlus); // from the last to the first
    EXPECT_EQ(opened.back(), u"d.tdr");
    EXPECT_EQ(form->OpenFileNum(), 0);
}

TEST_F(BatchChooseTest, PlusAndMinusKeysPressedOnTheListStepThroughTheMembers) {
    Open(MakeZip());
    // The key events go to the Qt list inside the control, so the test covers the way from a key
    // press to a step and not just ListKeyDown.
    auto* list = form->ListBox1->Widget()->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    form->ListBox1->SetItemIndex(0);
    // The keypad modifier matters for digits: keypad 6 steps forward and keypad 4 back, while 6 of
    // the main keys leaves the open member as it was. The equals key steps forward as plus does.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int open;
    } presses[] = {
        {Qt::Key_Minus, Qt::NoModifier, 3},    // the first opens, then the last
        {Qt::Key_Plus, Qt::KeypadModifier, 0}, // from the last round to the first
        {Qt::Key_6, Qt::KeypadModifier, 1},     {Qt::Key_4, Qt::KeypadModifier, 0},
        {Qt::Key_Minus, Qt::KeypadModifier, 3}, {Qt::Key_Equal, Qt::NoModifier, 0},
        {Qt::Key_6, Qt::NoModifier, 0}, // a digit of the main keys is no step
    };
    // Each press starts from the member the one before it left open, so the rows hold only in this
    // order.
    for (const auto& press : presses) {
        SCOPED_TRACE(press.key);
        QKeyEvent event(QEvent::KeyPress, press.key, press.modifiers);
        QCoreApplication::sendEvent(list, &event);
        EXPECT_EQ(form->OpenFileNum(), press.open);
        EXPECT_EQ(form->ListBox1->ItemIndex(), press.open);
    }
    // Seven presses give seven handovers: the first press gives two, d.tdr as the selected member
    // and then a.tdr as the step, and the last gives none.
    EXPECT_EQ(opened, (std::vector<UnicodeString>{u"d.tdr", u"a.tdr", u"d.tdr", u"b.tdr", u"d.tdr", u"a.tdr",
                                                  u"d.tdr"}));
}

TEST_F(BatchChooseTest, AnotherToolsMemberIsNotHandedOverAndDeletingLeavesThree) {
    Open(MakeZip(true));
    // Index 2 is c.tdr, the member with the foreign signature. After the refusal the open number
    // is still -1, so there is nothing for a deletion to act on.
    form->ListBox1->SetItemIndex(2);
    form->OpenSelected();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(form->OpenFileNum(), -1);
    EXPECT_FALSE(form->DeletedCurrentFromZip()); // nothing open

    form->ListBox1->SetItemIndex(1);
    form->OpenSelected();
    ASSERT_EQ(opened, std::vector<UnicodeString>{u"b.tdr"});
    EXPECT_TRUE(form->DeletedCurrentFromZip());
    // The name of the deleted member stays readable after the deletion.
    EXPECT_EQ(form->OpenFileName, u"b.tdr");
    // The archive is opened afresh from disk, so the count proves that the deletion reached the
    // file and not just the list.
    TZipArchive zip;
    zip.Open(Path(u"batch.zip"));
    ASSERT_EQ(zip.EntryCount(), 3);
    EXPECT_EQ(zip.FindEntry(u"b.tdr"), -1);
}

TEST_F(BatchChooseTest, AnUnreadableZipIsNamedInTheError) {
    // The text begins with the mark of a zip entry, but no directory follows it.
    Write(u"broken.zip", "PK\x03\x04 not a whole archive");
    try {
        Open(Path(u"broken.zip"));
        // Without this the test would pass when Open returns normally.
        ADD_FAILURE() << "no error raised";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, u"can't read " + Path(u"broken.zip"));
    }
}

TEST_F(BatchChooseTest, OpeningWhileBusyDoesNothing) {
    Open(MakeZip());
    form->ListBox1->SetItemIndex(0);
    // The same selection opens once the flag is cleared, so it was the flag that held the first
    // attempt back.
    form->BatchChooseBusy = true;
    form->OpenSelected();
    EXPECT_TRUE(opened.empty());
    form->BatchChooseBusy = false;
    form->OpenSelected();
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(BatchChooseTest, AHandlerThatRefusesClosesTheWindowWithOk) {
    Open(MakeZip());
    // Takes the place of the recording handler. Its false leaves no member open, hence the -1
    // below.
    form->OnOpenBatchFile = [](TMemoryStream&, TCheckSignature&, const UnicodeString&, int) { return false; };
    form->ListBox1->SetItemIndex(0);
    form->OpenSelected();
    EXPECT_EQ(form->ModalResult(), mrOk);
    EXPECT_EQ(form->OpenFileNum(), -1);
}

} // namespace
} // namespace kn
