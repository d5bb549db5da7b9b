// The "Lemma forms" window: the forms joined under a lemma, or any lines
// with an optional second column, in a two-column virtual grid that sorts
// by a heading click, copies and prints. The cells and the sort are
// core/shell/lemma_showerU.h.
#pragma once

#include "components/gridcells/GridHandlerU.h"
#include "components/styledlist/baseTMSStyleable_F.h"
#include "core/shell/lemma_showerU.h"
#include "platform/ui/qt/menu_extras.h"

#include <memory>
#include <vector>

namespace kn {

class TFormLemmaShower : public TTMSStyleableRepositoryForm {
public:
    explicit TFormLemmaShower(TComponent* owner);

    TStringParseTreatment StringParseTreatment = spt_unaltered;
    // The lines shown, each with an integer in its object slot.
    std::unique_ptr<TStringList> strings;

    TKNSimpleVirtualGrid* Grid = nullptr;
    TPopupMenu* AdvPopupMenu1 = nullptr;
    TMenuItem* Print1 = nullptr;
    TMenuItem* Copy1 = nullptr;

    // Shows a copy of the lines (with their objects) split as the treatment
    // says.
    void CopyStringData(const TStringList& lst, TStringParseTreatment AStringParseTreatment);
    void SetTheHeaders(const std::vector<TStringAndIntegerRec>& AHeaders);

    void DoCreateStuff(TObject* Sender) override;
    void MudancaDeEstilo(TObject* Sender) override;

    // A heading click: the lines sorted by the column; always true.
    bool CanSortTheColumn(void* Sender, int32_t column, bool ascending);
    void Copy1Click(TObject* Sender);
    void Print1Click(TObject* Sender);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace kn
