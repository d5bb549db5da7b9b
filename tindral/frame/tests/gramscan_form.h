// The main window of tool 3's program as the frame's tests run it: a tool
// main window with a grid page, a notes page and a source-text page holding
// a memo, a toolbar, and a save that succeeds or fails on request. The
// partner gramscan shows it; the in-process tests make it too.
#pragma once

#include "core/shell/korvaneholder.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"
#include "tindral/frame/MainToolsF.h"

#include <memory>

namespace kn::test_support {

inline TTextsett_rec32 EnglishTextSettings() {
    TTextsett_rec32 settings{};
    settings.language_info.lcid = 1033;
    return settings;
}

class TGramscanForm : public TMainToolsForm {
public:
    explicit TGramscanForm(TComponent* owner) : TMainToolsForm(owner) {
        SetName(u"GramscanForm");
        Toolbar = new TPanel(this);
        Toolbar->SetName(u"ToolbarPanel");
        Toolbar->SetParent(this);
        Toolbar->SetBounds(0, 0, 400, 32);
        MyOfficePager = new TAdvOfficePager(this);
        MyOfficePager->SetName(u"Pager");
        MyOfficePager->SetParent(this);
        GridPage = AddPage(u"Words", lt_word_list);
        NotesPage = AddPage(u"Notes", lt_notes);
        Notes = new TMemo(this);
        Notes->SetParent(NotesPage);
        Notes->SetOnChange(TNotifyEvent(this, &TGramscanForm::NotesChanged));
        SourcePage = AddPage(u"Source text", lt_source_text);
        auto* holder_panel = new TPanel(this);
        holder_panel->SetParent(SourcePage);
        SourceMemo = new TMemo(this);
        SourceMemo->SetParent(holder_panel);
        DoCreate();
    }

    TAdvOfficePage* GridPage = nullptr;
    TAdvOfficePage* NotesPage = nullptr;
    TAdvOfficePage* SourcePage = nullptr;
    TMemo* Notes = nullptr;
    TMemo* SourceMemo = nullptr;

    bool save_succeeds = true;
    int saves = 0;
    int lists_forgotten = 0;
    int wizards_shown = 0;

    TMemo* NotesMemo() override { return Notes; }
    void SaveData(TObject*, bool& Saved) override {
        ++saves;
        Saved = save_succeeds;
        if (Saved)
            NotesModified = false;
    }
    void ForgetWindowLists() override { ++lists_forgotten; }
    void ShowStartWizard(TKNFileDetails&) override { ++wizards_shown; }

    // A holder with nothing in it, and the data face.
    void GiveData() {
        fData = std::make_unique<TKorvaneholder>(nullptr, nullptr, EnglishTextSettings(), false, false,
                                                 nullptr, nullptr);
        SetToolWindowHasData(true);
    }

private:
    TAdvOfficePage* AddPage(const char16_t* caption, TKorvaneList kind) {
        auto* page = new TAdvOfficePage(this);
        page->SetCaption(caption);
        page->SetTag(kind);
        MyOfficePager->AddAdvPage(page);
        return page;
    }
    void NotesChanged(TObject*) { NotesModified = true; }
};

} // namespace kn::test_support
