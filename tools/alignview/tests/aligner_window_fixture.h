// The aligner's window made in the test process, with its two dialogs, a
// data module, boxes answered by the test and the test registered as the
// controller, so that what the window tells the controller is kept.
#pragma once

#include "core/shell/kvane_minimal.h"
#include "core/shell/ui/tests/menu_test_support.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/kdef_mini.h"
#include "genpack3/LinguasNoSistemaU.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/win/messages.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/frame/multi_tool_base.h"
#include "tindral/frame/multi_tool_base_files.h"
#include "tools/alignview/AligMainForm.h"
#include "tools/alignview/AlignerColours.h"
#include "tools/alignview/AlignerEditor.h"
#include "tools/alignview/tests/alignview_test_support.h"

#include <QCoreApplication>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kn::test_support {

class AlignerWindowFixture : public MenuRecordFixture {
protected:
    // The global state comes first: current tool, folder, languages, data module and controller
    // are all in place before the form is made. The two dialogs are made after the form and then
    // attached to it.
    void SetUp() override {
        MenuRecordFixture::SetUp();
        current_tool_var = tt_viewer_aligner;
        folder_ = TempFolder() + "/aligner-window";
        // Clears what an interrupted run may have left, so each test starts with an empty folder.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        SetUserReadWriteFolder(Utf8ToUtf16(folder_).c_str());
        LinguasKvane.Clear();
        LinguasKvane.AddALanguage(Language(1033, u"English"));
        LinguasKvane.AddALanguage(Language(1036, u"French"));
        data_module_ = std::make_unique<TDataModuleKorvane>();
        SetToolDataModule(data_module_.get());
        // The handler captures this fixture and keeps each message it gets in told_, so the window
        // has to be destroyed while the fixture is still alive; TearDown does that.
        controller_ = AllocateHWnd([this](TMessage& m) { told_.push_back(m); });
        // A failure here leaves SetUp early, and GoogleTest still runs TearDown. That is why
        // TearDown checks form_ and controller_ before using them.
        ASSERT_NE(controller_, 0u);
        SetShellWnd(controller_);
        SetActiveMainToolWindow(tt_shell, controller_);
        form_ = std::make_unique<TFormAligMainForm>(nullptr);
        // Lets the form be shown, laid out and sent events as usual without appearing on the
        // screen.
        form_->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
        editor_ = std::make_unique<TFormAlignerEditor>(nullptr);
        colours_ = std::make_unique<TFormAlignerColours>(nullptr);
        // The form gets plain pointers while the fixture owns the dialogs, so TearDown destroys
        // the form before them.
        form_->EditorForm = editor_.get();
        form_->ColoursForm = colours_.get();
        boxes_.emplace();
        files_.emplace();
    }
    void TearDown() override {
        files_.reset();
        boxes_.reset();
        // The unsaved mark is cleared before the form goes, because the test modes for boxes and
        // file dialogs have just ended and nothing would answer a question about saving.
        if (form_ != nullptr && form_->Doc() != nullptr)
            form_->Doc()->AlignerModified = false;
        form_.reset();
        editor_.reset();
        colours_.reset();
        // The controller is taken out of the shell setting before its window is destroyed, so that
        // setting does not keep a dead handle.
        SetShellWnd(0);
        if (controller_ != 0)
            DeallocateHWnd(controller_);
        SetToolDataModule(nullptr);
        data_module_.reset();
        LinguasKvane.Clear();
        std::filesystem::remove_all(folder_);
        MenuRecordFixture::TearDown();
    }
    // Two queues are emptied: the window messages and Qt's own events. Tests call this wherever
    // posted work has to be done before the next step.
    static void Pump() {
        PumpMessages();
        QCoreApplication::processEvents();
    }
    std::string Path(const std::string& name) const { return folder_ + "/" + name; }

    // A two-language aligned file: English then French, the same lines as
    // paragraphs and as sentences.
    void WriteAligned(const std::string& name, std::initializer_list<const char16_t*> english,
                      std::initializer_list<const char16_t*> french) {
        T_WholeViewerHolder doc(nullptr, nullptr, 2, nullptr, nullptr, nullptr, {}, lt_aligner_list);
        PutLanguage(doc, 0, Language(1033, u"English"), english);
        // With no French lines the second language is left out altogether, which gives a file with
        // one language.
        if (french.size() > 0)
            PutLanguage(doc, 1, Language(1036, u"French"), french);
        doc.MainFile.ListType = lt_aligner_list;
        // The assertion ends only this helper. The calling test goes on, although the failure is
        // recorded.
        ASSERT_TRUE(doc.SaveToFile(Utf8ToUtf16(Path(name)), 400, 600, 96));
    }
    static void PutLanguage(T_WholeViewerHolder& doc, int lang, const Tfixed_lang_details32& language,
                            std::initializer_list<const char16_t*> lines) {
        auto& store = *doc.DataManager;
        for (TAlignerTabs tab : {tat_paras, tat_sents}) {
            store.Rec(tab, lang).lang_and_fname_RTL.language = language;
            for (const char16_t* line : lines)
                store.Lines(tab, lang).Add(line);
        }
        // The count is only ever raised: filling position 1 and then position 0 leaves it at 2.
        store.languages = std::max(store.languages, lang + 1);
    }
    // Opens the file as the command line or the controller would.
    bool Open(const std::string& name) {
        // The global record is replaced by a fresh one, so nothing from a file opened earlier is
        // carried over. Opening starts only if the tool accepts the file; otherwise the result is
        // false.
        CurrentMainFile = TKN_MainFile_rec{};
        CurrentMainFile.filename = Utf8ToUtf16(Path(name));
        const bool accepted = AcceptFileForTool(CurrentMainFile, tt_viewer_aligner);
        return accepted && form_->StartOpeningFile(form_.get());
    }
    // Shows the paragraphs page and makes the line of the language current,
    // as a click on its row does.
    void SelectParagraph(int language, int line) {
        // The page has to change first, and its messages be dealt with, before the form looks for
        // its active grid. Setting the row in code is not a click, so RowSelected is called by
        // hand at the end.
        form_->PageControl->SetActivePageIndex(tat_paras);
        Pump();
        form_->FindActiveGrid();
        form_->ParaGrid->SetRowTo(language, line);
        form_->RowSelected(form_->ParaGrid);
    }
    std::vector<UnicodeString> Lines(TTextStringGridVirtual* grid, int language) const {
        std::vector<UnicodeString> out;
        // A language without a list gives an empty result, the same as a list without lines.
        const TStringList* list = grid->StringlistFromArray(language);
        for (int i = 0; list != nullptr && i < list->Count(); ++i)
            out.push_back(list->Strings(i));
        return out;
    }
    // The first command of the menu with the Tag, clicked.
    void ClickMenu(std::int32_t tag) {
        TMenuItem* item = MenuItemWithTag(data_module_->MainMenuDModule->Items(), tag);
        ASSERT_NE(item, nullptr) << tag;
        // The command goes straight to the form's handler, without opening the menu. A Tag that is
        // not found fails the test before this point.
        form_->HandleCommandTag(item);
    }
    // Searches depth first, in menu order. Only items without children can match, so a submenu
    // carrying the same Tag is passed over and its contents are searched instead.
    static TMenuItem* MenuItemWithTag(TMenuItem* item, std::int32_t tag) {
        for (int i = 0; i < item->Count(); ++i) {
            TMenuItem* child = item->Items(i);
            if (child->Count() == 0 && child->Tag() == tag)
                return child;
            if (TMenuItem* found = MenuItemWithTag(child, tag))
                return found;
        }
        return nullptr;
    }
    // Only the low 16 bits of WParam are compared: 0x00010005 counts as code 5. Nothing here
    // empties told_, so a message from SetUp or an earlier step counts too, unless the test clears
    // the list first.
    bool Told(std::uint32_t code) const {
        for (const TMessage& m : told_)
            if (m.Msg == kMsgCommand && (m.WParam & 0xFFFF) == code)
                return true;
        return false;
    }

    // TearDown releases these by hand in the order they depend on each other and does not leave it
    // to the order of declaration.
    std::string folder_;
    std::unique_ptr<TDataModuleKorvane> data_module_;
    std::unique_ptr<TFormAligMainForm> form_;
    std::unique_ptr<TFormAlignerEditor> editor_;
    std::unique_ptr<TFormAlignerColours> colours_;
    std::optional<MessageBoxTestMode> boxes_;
    std::optional<FileDialogTestMode> files_;
    HWND controller_ = 0;
    std::vector<TMessage> told_;
};

} // namespace kn::test_support
