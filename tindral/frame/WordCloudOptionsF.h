// "Word Cloud Options": which grid column of a result list gives the words
// (patterns) or the frequencies (key-word plots, collocates) of its cloud.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack1/Kdef.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"

namespace kn {

class TKNBaseLemmaMatchCapableList;

class TFormWordCloudOptions : public TTMSStyleableRepositoryForm {
public:
    explicit TFormWordCloudOptions(TComponent* owner);

    // The list whose cloud is made (not owned); the caller sets it.
    TKNBaseLemmaMatchCapableList* list = nullptr;
    TKorvaneList listtype = lt_none_in_use;

    TListBox* ListBoxHeadings = nullptr;
    TAdvGlowButton* ButtonOK = nullptr;
    TAdvGlowButton* ButtonCancel = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;

    void DoCreateStuff(TObject* Sender) override;
    // The caption names the kind of data; the list box holds the list's
    // headings from the second on.
    void DoShowStuff(TObject* Sender) override;
    // After confirmation, the selected heading becomes the cloud's word
    // column (patterns) or frequency column (key-word plots, collocates).
    void ButtonOKClick(TObject* Sender);
    void ButtonCancelClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);
};

// Shows the dialog for the list modally: true when its OK set a column (the
// tool frame's word cloud asks this before drawing a patterns, key-word
// plot or collocate list).
bool AskWordCloudOptionsFor(TKNBaseLemmaMatchCapableList& list);

} // namespace kn
