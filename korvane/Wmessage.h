// The list message window: a caption over a list of lines, each drawn in its
// own colours with a picture, under OK and Help. The controller shows in it
// what a loaded lemma, match, stop or relation list holds; the tag dialogs
// fill it through SetParams and AddToListbox. One window per process, made on
// first use.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "platform/ui/qt/styled_controls_extra.h"
#include "platform/ui/qt/tms_controls.h"
#include "tindral/frame/colour_stringlist_displayU.h"

#include <cstdint>
#include <memory>

namespace kn {

class TWMessageDialogue : public TTMSStyleableRepositoryForm {
public:
    explicit TWMessageDialogue(TComponent* owner);
    ~TWMessageDialogue() override;

    void DoActivateStuff(TObject* Sender) override;
    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;
    bool ShowOnTaskbar() override { return true; }

    // The help topic and the caption; whether the list shows and numbers its
    // lines; the rows as high as the suite's pictures. Empties the lines.
    void SetParams(std::int32_t AHelpContext, bool lb_visible, bool AWith_numbers,
                   const UnicodeString& Caption_message);
    // Adds a line in text colour `fore` on `back` (-1: the list's default
    // colour), then shows as many rows as there are lines.
    void AddToListbox(const UnicodeString& s, TColor fore, TColor back);

    TColourWideStringList& Lines() { return *colourstrings; }

    TOwnerDrawListBox* ListBoxEntries = nullptr;
    TAdvGlowButton* ButtonOK = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ListBoxEntriesDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
    void ButtonOKClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);

    std::unique_ptr<TColourWideStringList> colourstrings;
};

// The process's window; nullptr until EnsureListDialogue made it.
extern TWMessageDialogue* WMessageDialogue;

// Makes the process's window when there is none.
void EnsureListDialogue();

// Shows what the tool's list of a kind holds (0 lemma, 1 match, 2 stop,
// 3 relation): the caption counts the entries (lemma pairs for kind 0), the
// first 50 lines follow, then "etc." when there are more. Answers the count;
// with no entries nothing is shown.
std::int32_t ShowLoadedListEntries(std::int32_t tool, std::int32_t kind);

} // namespace kn
