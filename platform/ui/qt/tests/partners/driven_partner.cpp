// Partner of the test driver's tests: a small program with a main window
// (menu, status bar), a modeless box to type into and a modal form, run
// with the dialog script and the test driver from its environment.
//   menu 8   asks "Go on?" (Yes, No); on Yes shows the search box
//   menu 9   asks for a file to open; panel 1 shows the answer
//   menu 11  shows a modal form; panel 0 then shows "modal: " and its result
//   menu 12  fails with a write error that nothing in the command catches
//   menu 13  works for a while, letting the events through as long work
//            does, then puts "worked" in panel 0
//   menu 14  puts "after: " and panel 0's text in panel 1
// OK on the search box puts "Searched: " and the typed text in panel 0.
#include "platform/rtl/exceptions.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/app_services_qt.h"
#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"
#include "platform/ui/qt/window_yield.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace kn;

class TSearchBox : public TForm {
public:
    explicit TSearchBox(TAdvOfficeStatusBarControl* bar) : TForm(nullptr), bar_(bar) {
        SetCaption(u"Search");
        SetBounds(40, 40, 300, 120);
        Edit = new TEdit(this);
        Edit->SetName(u"SearchEdit");
        Edit->SetParent(this);
        Edit->SetBounds(8, 8, 200, 24);
        auto* ok = new TButton(this);
        ok->SetName(u"OKButton");
        ok->SetCaption(u"&OK");
        ok->SetParent(this);
        ok->SetBounds(8, 40, 80, 24);
        ok->SetOnClick(TNotifyEvent(this, &TSearchBox::OKClick));
    }
    TEdit* Edit = nullptr;

private:
    void OKClick(TObject*) {
        bar_->Panels()[0].Text = u"Searched: " + Edit->Text();
        bar_->update();
        SetVisible(false);
    }
    TAdvOfficeStatusBarControl* bar_;
};

class TModalForm : public TForm {
public:
    TModalForm() : TForm(nullptr) {
        SetCaption(u"Modal");
        auto* done = new TButton(this);
        done->SetCaption(u"Done");
        done->SetModalResult(mrOk);
        done->SetParent(this);
        done->SetBounds(8, 8, 80, 24);
    }
};

class TMainForm : public TForm {
public:
    TMainForm() : TForm(nullptr) {
        SetCaption(u"Driven");
        SetBounds(0, 0, 480, 320);
        Bar = new TAdvOfficeStatusBarControl(this);
        Bar->SetParent(this);
        Bar->SetBounds(0, 280, 480, 24);
        Bar->Panels().resize(2);
        menu_ = new TMainMenu(this);
        auto* file = new TMenuItem(this);
        file->SetCaption(u"&File");
        menu_->Items()->Add(file);
        AddItem(file, u"&New", 8, &TMainForm::NewClick);
        AddItem(file, u"&Open", 9, &TMainForm::OpenClick);
        AddItem(file, u"&Modal", 11, &TMainForm::ModalClick);
        AddItem(file, u"&Save", 12, &TMainForm::SaveClick);
        AddItem(file, u"&Work", 13, &TMainForm::WorkClick);
        AddItem(file, u"&Look", 14, &TMainForm::LookClick);
        SetMenu(menu_);
        search_ = new TSearchBox(Bar);
    }
    ~TMainForm() override { delete search_; }
    TAdvOfficeStatusBarControl* Bar = nullptr;

private:
    void AddItem(TMenuItem* parent, const char16_t* caption, int tag, void (TMainForm::*click)(TObject*)) {
        auto* item = new TMenuItem(this);
        item->SetCaption(caption);
        item->SetTag(tag);
        item->SetOnClick(TNotifyEvent(this, click));
        parent->Add(item);
    }
    void NewClick(TObject*) {
        if (ShowMessageBox(u"Question", u"Go on?", mbYesNo) == mrYes)
            search_->Show();
    }
    void OpenClick(TObject*) {
        TOpenDialog dialog;
        dialog.Title = u"Open a file";
        Bar->Panels()[1].Text = dialog.Execute() ? dialog.FileName : UnicodeString(u"cancelled");
    }
    void ModalClick(TObject*) {
        TModalForm modal;
        const int result = modal.ShowModal();
        Bar->Panels()[0].Text = u"modal: " + Utf8ToUtf16(std::to_string(result));
    }
    void WorkClick(TObject*) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        while (std::chrono::steady_clock::now() < end) {
            ProcessWindowEvents();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        Bar->Panels()[0].Text = u"worked";
    }
    void LookClick(TObject*) { Bar->Panels()[1].Text = u"after: " + Bar->Panels()[0].Text; }
    [[noreturn]] void SaveClick(TObject*) { throw EWriteError(u"Stream write error"); }
    TMainMenu* menu_;
    TSearchBox* search_;
};

} // namespace

int main(int argc, char** argv) {
    TGuardedApplication app(argc, argv);
    TMainForm form;
    form.Show();
    return app.exec();
}
