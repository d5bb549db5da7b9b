// The file associations dialog as the user drives it: the ticks, the choice
// of setting or clearing, OK; over the registry store and the desktop's
// files in the test's own folders.
#include "genpack1/Kdef.h"
#include "genpack1/my_types.h"
#include "korvane/file_associationsU.h"
#include "korvane/tests/controller_window_test_state.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/win/programs.h"
#include "platform/win/registry_store.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace kn {
namespace {

// Drives the file associations dialog through its own controls and then reads back what it left in
// the registry store, the message box and the desktop's files. SetUp plants keys and shows one
// form. RunWith then ticks extensions, picks setting or clearing, presses OK and returns the modal
// result. A test may call it several times on that form, and each run starts from the store the
// last one left. The environment is redirected before the form exists, so the desktop files land
// under X in the test's own folder.
class FileAssociationsDialog : public TempFileFixture {
protected:
    // PATH names a folder that is not created here, so refresh programs installed on the machine
    // are not found. Only the test that sets its own PATH gets any to run.
    FileAssociationsDialog()
        : TempFileFixture(u"file_associations"), config_("XDG_CONFIG_HOME", Utf16ToUtf8(Path(u"config"))),
          data_("XDG_DATA_HOME", Utf16ToUtf8(Path(u"X"))), path_("PATH", Utf16ToUtf8(Path(u"nobin"))) {}
    void SetUp() override {
        TempFileFixture::SetUp();
        test_support::StartControllerWindowTestState();
        // What older releases left: a class key of each root.
        TRegistry reg;
        reg.SetRootKey(TRegistryRoot::HKEY_CLASSES_ROOT);
        ASSERT_TRUE(reg.OpenKey(u"Tindral file", true));
        reg.SetRootKey(TRegistryRoot::HKEY_LOCAL_MACHINE);
        // Creating DefaultIcon creates its parent too, so removing the older name has to cope with
        // a key that has a child.
        ASSERT_TRUE(reg.OpenKey(u"Software\\Classes\\Korvane Aligner file\\DefaultIcon", true));
        form_ = std::make_unique<TFormFileAssociations>(nullptr);
        form_->Show();
    }
    void TearDown() override {
        // The form goes first, while the folders and the redirected environment it worked with
        // still stand.
        form_.reset();
        TempFileFixture::TearDown();
    }
    // Only these extensions ticked, then OK with the radio item.
    int RunWith(const std::vector<UnicodeString>& ticked, int radio) {
        // Each item is set either way, so ticks from an earlier run, or the ticks the form starts
        // with, never leak into this one.
        TStringList& items = form_->ElCheckGroup1->Items();
        for (int i = 0; i < items.Count(); ++i)
            form_->ElCheckGroup1->SetItemChecked(i, std::find(ticked.begin(), ticked.end(), items[i]) !=
                                                        ticked.end());
        form_->RadioGroup1->SetItemIndex(radio);
        // The form is reused, so without this reset a run that set no result would return the
        // previous run's mrOk.
        form_->SetModalResult(mrNone);
        // The answer must be waiting before the click, because the box opens inside it.
        dialogs_.QueueAnswer(mrOk);
        form_->AdvGlowButtonOK->Click();
        return form_->ModalResult();
    }
    // Opens without creating, so looking for a key cannot make it exist. The "(missing)" text
    // keeps an absent key apart from one whose default value is empty.
    UnicodeString Default(TRegistryRoot root, const UnicodeString& key) {
        TRegistry reg;
        reg.SetRootKey(root);
        return reg.OpenKey(key, false) ? reg.ReadString(u"") : UnicodeString(u"(missing)");
    }
    UnicodeString Hkcu(const UnicodeString& key) { return Default(TRegistryRoot::HKEY_CURRENT_USER, key); }
    bool Exists(std::u16string_view name) const { return std::filesystem::exists(Utf16ToUtf8(Path(name))); }

    ScopedEnv config_;
    ScopedEnv data_;
    ScopedEnv path_;
    MessageBoxTestMode dialogs_;
    std::unique_ptr<TFormFileAssociations> form_;
};

TEST_F(FileAssociationsDialog, OnShowEverySuiteExtensionIsListedTickedAndSettingIsChosen) {
    EXPECT_EQ(form_->Caption(), u"File Associations");
    const TStringList& items = form_->ElCheckGroup1->Items();
    // Text() ends every item with a line break, the last included: ".a;.b" would have to read
    // ".a\r\n.b\r\n".
    EXPECT_EQ(items.Text(), StringReplace(KNFileExtensions(), u";", u"\r\n", rfReplaceAll) + u"\r\n");
    ASSERT_GT(items.Count(), 5);
    for (int i = 0; i < items.Count(); ++i)
        EXPECT_TRUE(form_->ElCheckGroup1->ItemChecked(i)) << i;
    EXPECT_EQ(form_->RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(form_->RadioGroup1->Items()[0], u"Set any checked");
}

TEST_F(FileAssociationsDialog, SettingWritesTheFourKeysRemovesOlderNamesAndTellsTheDesktop) {
    const UnicodeString me = ProgramFileName();
    EXPECT_EQ(RunWith({u".pmn", u".vwr"}, 0), mrOk);
    EXPECT_EQ(Hkcu(u"Software\\Classes\\.vwr"), u".VWR_file");
    EXPECT_EQ(Hkcu(u"Software\\Classes\\.VWR_file"), u"Korvane .VWR_files");
    // The icon file differs by extension, 5 for .vwr and 2 for .pmn, while the open command is the
    // same running program for both.
    EXPECT_EQ(Hkcu(u"Software\\Classes\\.VWR_file\\DefaultIcon"), GetFullToolFilename(5));
    // Both parts are quoted so that a program path or a file name with blanks stays one argument.
    EXPECT_EQ(Hkcu(u"Software\\Classes\\.VWR_file\\shell\\open\\command"), u"\"" + me + u"\" \"%1\"");
    EXPECT_EQ(Hkcu(u"Software\\Classes\\.pmn"), u".PMN_file");
    EXPECT_EQ(Hkcu(u"Software\\Classes\\.PMN_file"), u"Korvane .PMN_files");
    EXPECT_EQ(Hkcu(u"Software\\Classes\\.PMN_file\\DefaultIcon"), GetFullToolFilename(2));
    EXPECT_EQ(Hkcu(u"Software\\Classes\\.PMN_file\\shell\\open\\command"), u"\"" + me + u"\" \"%1\"");
    EXPECT_EQ(Hkcu(u"Software\\Classes\\.tdr"), u"(missing)") << "not ticked";
    // This key and the next are the ones SetUp planted; setting removes them although neither
    // belongs to a ticked extension.
    EXPECT_EQ(Default(TRegistryRoot::HKEY_CLASSES_ROOT, u"Tindral file"), u"(missing)");
    EXPECT_EQ(Default(TRegistryRoot::HKEY_LOCAL_MACHINE, u"Software\\Classes\\Korvane Aligner file"),
              u"(missing)");

    const auto shown = dialogs_.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(
        shown[0].Text.find(u"The following file-types are now associated with Korvane\rin the desktop's "
                           u"file types (freedesktop entries):"),
        UnicodeString::npos)
        << Utf16ToUtf8(shown[0].Text);
    EXPECT_NE(shown[0].Text.find(u".pmn;.vwr"), UnicodeString::npos);

    const std::string package = Read(u"X/mime/packages/korvane.xml");
    EXPECT_NE(package.find("<mime-type type=\"application/x-korvane-pmn\">\n"
                           "    <comment>Korvane .PMN_files</comment>\n"
                           "    <glob pattern=\"*.pmn\"/>"),
              std::string::npos)
        << package;
    EXPECT_NE(package.find("<mime-type type=\"application/x-korvane-vwr\">\n"
                           "    <comment>Korvane .VWR_files</comment>\n"
                           "    <glob pattern=\"*.vwr\"/>"),
              std::string::npos);
    // Counts opening tags only, as a closing tag has a slash after its bracket. Two means that no
    // unticked extension got a type.
    size_t types = 0;
    for (size_t at = package.find("<mime-type "); at != std::string::npos;
         at = package.find("<mime-type ", at + 1))
        ++types;
    EXPECT_EQ(types, 2u);
    const std::string entry = Read(u"X/applications/korvane.desktop");
    EXPECT_NE(entry.find("\nExec=\"" + Utf16ToUtf8(me) + "\" %f\n"), std::string::npos) << entry;
    // The closing semicolon and line break pin the end of the list, so a third type would fail the
    // match.
    EXPECT_NE(entry.find("\nMimeType=application/x-korvane-pmn;application/x-korvane-vwr;\n"),
              std::string::npos);
}

TEST_F(FileAssociationsDialog, ClearingRemovesTheTickedKeysAndTheDesktopFollowsTheStore) {
    ASSERT_EQ(RunWith({u".pmn", u".vwr"}, 0), mrOk);
    // Drops the first run's box, so the count of one below is for the clearing alone.
    dialogs_.ClearTranscript();
    EXPECT_EQ(RunWith({u".vwr"}, 1), mrOk);
    EXPECT_EQ(Hkcu(u"Software\\Classes\\.vwr"), u"(missing)");
    EXPECT_EQ(Hkcu(u"Software\\Classes\\.VWR_file"), u"(missing)");
    EXPECT_EQ(Hkcu(u"Software\\Classes\\.VWR_file\\shell\\open\\command"), u"(missing)");
    // Clearing touches the ticked extensions only: .pmn was unticked in this run and keeps its
    // keys and its desktop type.
    EXPECT_EQ(Hkcu(u"Software\\Classes\\.pmn"), u".PMN_file");
    EXPECT_EQ(Read(u"X/mime/packages/korvane.xml").find("x-korvane-vwr"), std::string::npos);
    EXPECT_NE(Read(u"X/mime/packages/korvane.xml").find("x-korvane-pmn"), std::string::npos);
    EXPECT_NE(Read(u"X/applications/korvane.desktop").find("\nMimeType=application/x-korvane-pmn;\n"),
              std::string::npos);
    ASSERT_EQ(dialogs_.Transcript().size(), 1u);
    EXPECT_NE(dialogs_.Transcript()[0].Text.find(u"now no longer associated"), UnicodeString::npos);

    // With the last association gone both desktop files are deleted, not left behind with empty
    // lists.
    EXPECT_EQ(RunWith({u".pmn"}, 1), mrOk);
    EXPECT_FALSE(Exists(u"X/mime/packages/korvane.xml"));
    EXPECT_FALSE(Exists(u"X/applications/korvane.desktop"));
}

TEST_F(FileAssociationsDialog, NothingTickedFailsToSetButClearsWithAnEmptyList) {
    EXPECT_EQ(RunWith({}, 0), mrCancel);
    ASSERT_EQ(dialogs_.Transcript().size(), 1u);
    EXPECT_NE(dialogs_.Transcript()[0].Text.find(u"failed to alter the registry"), UnicodeString::npos)
        << Utf16ToUtf8(dialogs_.Transcript()[0].Text);
    dialogs_.ClearTranscript();
    EXPECT_EQ(RunWith({}, 1), mrOk);
    ASSERT_EQ(dialogs_.Transcript().size(), 1u);
    const UnicodeString text = dialogs_.Transcript()[0].Text;
    EXPECT_NE(text.find(u"no longer associated"), UnicodeString::npos);
    // The text ends at the break before the list, so its last unit is the break itself.
    EXPECT_EQ(text.substr(text.size() - 1), u"\r") << "the list after the line break is empty";
}

// A line break shows as a blank where the box keeps to one line: no blank
// stands before or after one, so no two blanks ever meet.
TEST_F(FileAssociationsDialog, TheMessagesKeepNoBlankBesideALineBreak) {
    const struct {
        int choice;
        const char16_t* start;
    } cases[] = {
        {0, u"The following file-types are now associated with Korvane\rin the desktop's file types"},
        {1, u"The following file-types are now no longer associated with Korvane\rin the desktop's file "
            u"types"},
    };
    // The order matters: the first case sets .pmn and the second, on the same form and store,
    // clears it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        dialogs_.ClearTranscript();
        EXPECT_EQ(RunWith({u".pmn"}, c.choice), mrOk);
        ASSERT_EQ(dialogs_.Transcript().size(), 1u);
        const UnicodeString text = dialogs_.Transcript()[0].Text;
        EXPECT_TRUE(text.starts_with(c.start)) << Utf16ToUtf8(text);
        for (const char16_t* gap : {u" \r", u"\r ", u"  "})
            EXPECT_EQ(text.find(gap), UnicodeString::npos) << Utf16ToUtf8(text);
    }
}

TEST_F(FileAssociationsDialog, DesktopFilesThatCannotBeWrittenFailTheRun) {
    std::filesystem::create_directories(Utf16ToUtf8(Path(u"X")));
    // A plain file named mime makes it impossible to create the packages folder below it. Unlike
    // permission bits, this also stops a superuser.
    Write(u"X/mime", "a file where the folder belongs");
    EXPECT_EQ(RunWith({u".pmn"}, 0), mrCancel);
    ASSERT_EQ(dialogs_.Transcript().size(), 1u);
    EXPECT_NE(dialogs_.Transcript()[0].Text.find(u"failed to alter the registry"), UnicodeString::npos);
}

// A stand-in for a refresh program that records the argument it was given.
void WriteRecordingStub(const std::string& file, const std::string& record) {
    // The record is written under a temporary name and then renamed, so once it exists it is
    // complete and the waiting test cannot read half a line.
    std::ofstream(file) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + record + ".tmp' && mv '" + record +
                               ".tmp' '" + record + "'\n";
    chmod(file.c_str(), 0755);
}

// Polls every 10 milliseconds for up to 10 seconds, so the test need not assume the refresh
// programs have ended when the click returns. The steady clock keeps the limit unaffected by
// changes of the system time.
bool WaitForFile(const std::string& file) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        if (std::filesystem::exists(file))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(FileAssociationsDialog, TheRefreshProgramsOnThePathReceiveTheTwoFolders) {
    const std::string bin = Utf16ToUtf8(Path(u"bin"));
    std::filesystem::create_directories(bin);
    WriteRecordingStub(bin + "/update-mime-database", bin + "/mime.rec");
    WriteRecordingStub(bin + "/update-desktop-database", bin + "/apps.rec");
    // The stubs' folder comes first so that they win over installed programs of the same names;
    // the system folders stay because the stubs call mv.
    ScopedEnv path("PATH", bin + ":/usr/bin:/bin");
    EXPECT_EQ(RunWith({u".pmn"}, 0), mrOk);
    ASSERT_TRUE(WaitForFile(bin + "/mime.rec"));
    ASSERT_TRUE(WaitForFile(bin + "/apps.rec"));
    // The argument is the mime folder itself, not the packages folder that holds the written file.
    // The final line break comes from the stub's printf.
    EXPECT_EQ(Read(u"bin/mime.rec"), Utf16ToUtf8(Path(u"X/mime")) + "\n");
    EXPECT_EQ(Read(u"bin/apps.rec"), Utf16ToUtf8(Path(u"X/applications")) + "\n");
}

} // namespace
} // namespace kn
