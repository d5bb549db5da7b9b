/*
 * Turns TFileDialogRequest values into Qt file dialogs with CreateQtFileDialog and checks both
 * their settings and their behaviour. The behaviour tests play the user: they find the dialog's
 * inner widgets by object name, type a name or pick a type, click the button and compare
 * ChosenPath with the expected file. They work in folders of their own below TMPDIR, which must be
 * set. The last test covers the calls that show a dialog and wait for its answer.
 */
#include "platform/testing/qt_application.h"
#include "platform/ui/qt/file_dialogs_qt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(file_dialogs_qt, MasksMatchInAnyCase) {
    // Each letter becomes a bracket pair of its two cases, so V gives [vV]; stars, dots, question
    // marks and underscores stay as they are.
    EXPECT_EQ(CaseFreeMask(u"*.VWR"), QStringLiteral("*.[vV][wW][rR]"));
    EXPECT_EQ(CaseFreeMask(u"*.??_srt"), QStringLiteral("*.??_[sS][rR][tT]"));
    EXPECT_EQ(CaseFreeMask(u"*.*"), QStringLiteral("*.*"));
}

TEST(file_dialogs_qt, TheDialogTakesTitleButtonFolderModeAndTypes) {
    TestWidgetApplication("file_dialogs_qt_test");
    TFileDialogRequest request;
    request.Title = u"Select File(s)";
    request.OkButtonLabel = u"Select";
    request.InitialDir = u"/tmp";
    request.Mode = TFileDialogMode::OpenFiles;
    request.FileTypes = {{u"Plain text files", u"*.txt"}, {u"Aligned files", u"*.ALI;*.VWR"}};
    // The index counts from 1, so 2 selects "Aligned files".
    request.FileTypeIndex = 2;
    const std::unique_ptr<QFileDialog> dialog = CreateQtFileDialog(request);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select File(s)"));
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Select"));
    EXPECT_EQ(dialog->directory().absolutePath(), QStringLiteral("/tmp"));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    // The tests below look for Qt's own child widgets, which a native dialog would not have.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    // Only the first mask of a type also stands as written, ahead of the case-free forms: *.ALI
    // appears twice, *.VWR just as its pattern. Qt takes a save name's extension from the first
    // mask, so a pattern in that place would end up in the name.
    EXPECT_EQ(dialog->nameFilters(),
              (QStringList{QStringLiteral("Plain text files (*.txt *.[tT][xX][tT])"),
                           QStringLiteral("Aligned files (*.ALI *.[aA][lL][iI] *.[vV][wW][rR])")}));
    // The masks are hidden: the descriptions show them already.
    EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("Aligned files"));

    // The request is reused, so both file types are still there and the folder dialog has a first
    // one to fall back on.
    request.Mode = TFileDialogMode::PickFolder;
    request.FileTypeIndex = 9; // beyond the last: the first is shown
    const std::unique_ptr<QFileDialog> folders = CreateQtFileDialog(request);
    EXPECT_EQ(folders->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(folders->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_EQ(folders->selectedNameFilter(), QStringLiteral("Plain text files"));

    request.Mode = TFileDialogMode::Save;
    // The extension is given without its dot, as Qt reports the suffix.
    request.DefaultExt = u"tdr";
    request.FolderView = fvDetails;
    const std::unique_ptr<QFileDialog> save = CreateQtFileDialog(request);
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(save->defaultSuffix(), QStringLiteral("tdr"));
    EXPECT_EQ(save->viewMode(), QFileDialog::Detail);
}

TEST(file_dialogs_qt, ANameTypedWithQuotesIsTakenWholeWhenItNamesAFile) {
    TestWidgetApplication("file_dialogs_qt_test");
    const char* tmp = std::getenv("TMPDIR");
    // Stops here when TMPDIR is not set, since a path cannot be built from a null pointer.
    ASSERT_NE(tmp, nullptr);
    const std::filesystem::path folder = std::filesystem::path(tmp) / "typed_names";
    // Clears what an earlier run left behind: a failed ASSERT returns before the removal at the
    // end of the test.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The file "run" is a trap: if the quotes in the first name were read as Qt's list syntax, the
    // part between them would name an existing file and the dialog could accept the wrong one.
    for (const char* name : {"love's \"run\" 1.tdr", "a.tdr", "b.tdr", "run"})
        std::ofstream(folder / name) << "x";
    // What the user types into the name box, and the file the dialog gives:
    // Qt's own list of quoted names still works.
    struct Case {
        TFileDialogMode mode;
        const char* typed;
        const char* chosen;
    };
    // The name with inner quotes is tried in both modes. When two quoted names are typed,
    // ChosenPath must give the first.
    const Case cases[] = {{TFileDialogMode::OpenFile, "love's \"run\" 1.tdr", "love's \"run\" 1.tdr"},
                          {TFileDialogMode::OpenFiles, "love's \"run\" 1.tdr", "love's \"run\" 1.tdr"},
                          {TFileDialogMode::OpenFiles, "\"a.tdr\" \"b.tdr\"", "a.tdr"},
                          {TFileDialogMode::OpenFile, "a.tdr", "a.tdr"}};
    for (const Case& c : cases) {
        TFileDialogRequest request;
        request.Mode = c.mode;
        request.InitialDir = Utf8ToUtf16(folder.string());
        const std::unique_ptr<QFileDialog> dialog = CreateQtFileDialog(request);
        dialog->show();
        // This object name belongs to the inner layout of Qt's dialog, so the result is checked
        // before use.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromUtf8(c.typed));
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(buttons, nullptr);
        // The click runs the dialog's accept code directly, so the result can be read on the next
        // line without an event loop.
        buttons->button(QDialogButtonBox::Open)->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << c.typed;
        EXPECT_EQ(Utf16ToUtf8(ChosenPath(*dialog)), (folder / c.chosen).string()) << c.typed;
    }
    std::filesystem::remove_all(folder);
}

// What the name box of a save dialog holds when it opens, after the user
// picks another file type, and the file it gives for a name typed without
// extension: always the type's own extension, never a pattern.
TEST(file_dialogs_qt, ASaveDialogProposesTheFileTypesOwnExtension) {
    TestWidgetApplication("file_dialogs_qt_test");
    const char* tmp = std::getenv("TMPDIR");
    ASSERT_NE(tmp, nullptr);
    const std::filesystem::path folder = std::filesystem::path(tmp) / "proposed_names";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    struct Case {
        std::vector<TFileTypeItem> types;
        const char* proposed;
        // The name box must show the bare file name, although the request carries the whole path.
        const char* shown;
        const char* after_second_type;
        // Empty in the last case, where the extension can come only from the proposed name or the
        // type's masks.
        const char* default_ext;
    };
    // Picking the second type replaces just what follows the last dot: e2+french.ali becomes
    // e2+french.vwr. The last case has capitals and two masks in its first type: a.VWR must open
    // unchanged and then become a.ali.
    const Case cases[] = {
        {{{u"Aligned files", u"*.ali"}, {u"Unaligned files", u"*.vwr"}},
         "english.ali",
         "english.ali",
         "english.vwr",
         "ali"},
        {{{u"Aligned files", u"*.ali"}, {u"Unaligned files", u"*.vwr"}},
         "e2+french.ali",
         "e2+french.ali",
         "e2+french.vwr",
         "ali"},
        {{{u"Excel spreadsheet", u"*.xls"}, {u"Plain text", u"*.txt"}},
         "love.xls",
         "love.xls",
         "love.txt",
         "xls"},
        {{{u"VWR and aligned files", u"*.VWR;*.ALI"}, {u"Aligned files", u"*.ali"}},
         "a.VWR",
         "a.VWR",
         "a.ali",
         ""},
    };
    for (const Case& c : cases) {
        TFileDialogRequest request;
        request.Mode = TFileDialogMode::Save;
        request.InitialDir = Utf8ToUtf16(folder.string());
        request.FileName = Utf8ToUtf16((folder / c.proposed).string());
        request.FileTypes = c.types;
        // Counts from 1 and so means the first type; the type box below counts from 0, where 1 is
        // the second.
        request.FileTypeIndex = 1;
        request.DefaultExt = Utf8ToUtf16(c.default_ext);
        const std::unique_ptr<QFileDialog> dialog = CreateQtFileDialog(request);
        dialog->show();
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text().toStdString(), c.shown) << c.proposed;
        // The user picks the second type in the type box.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        types->setCurrentIndex(1);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, and the
        // dialog changes the name in answer to that signal. Without this line the box would show
        // the new type and the old extension.
        emit types->activated(1);
        EXPECT_EQ(edit->text().toStdString(), c.after_second_type) << c.proposed;
        dialog->close();
    }
    // A name typed without extension gets the type's.
    TFileDialogRequest request;
    request.Mode = TFileDialogMode::Save;
    request.InitialDir = Utf8ToUtf16(folder.string());
    request.FileTypes = {{u"Aligned files", u"*.ali"}};
    request.DefaultExt = u"ali";
    const std::unique_ptr<QFileDialog> dialog = CreateQtFileDialog(request);
    dialog->show();
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    // The folder is empty, so english.ali does not exist yet and no question about overwriting can
    // hold up the click.
    edit->setText(QStringLiteral("english"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Save)->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Utf16ToUtf8(ChosenPath(*dialog)), (folder / "english.ali").string());
    std::filesystem::remove_all(folder);
}

TEST(file_dialogs_qt, OffscreenTheDialogCountsAsCancelled) {
    TestWidgetApplication("file_dialogs_qt_test");
    TFileDialogRequest request;
    UnicodeString path = u"unchanged";
    // Nobody can answer a dialog here, so waiting for one would hang the test. The direct call and
    // TOpenDialog must both report a cancelled dialog instead.
    EXPECT_FALSE(ShowQtFileDialog(request, path));
    TOpenDialog open;
    EXPECT_FALSE(open.Execute());
}

} // namespace
} // namespace kn
