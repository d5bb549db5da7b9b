/*
 * Shows lines of text in a grid that asks for its row count and cells through callbacks, which
 * read them from strings. CopyStringData replaces those lines and the treatment that splits them,
 * then has the grid count its rows again. A heading click sorts strings itself, so cells asked for
 * afterwards follow the new order. Copy and Print both take the grid's whole text.
 */
#include "core/shell/ui/lemma_showerU_ui.h"

#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/TMS_utils.h"
#include "genpack3/clipboard_Utils.h"
#include "platform/ui/qt/control_align.h"
#include "platform/ui/qt/help_contexts.h"

#include <QResizeEvent>

namespace kn {

TFormLemmaShower::TFormLemmaShower(TComponent* owner)
    : TTMSStyleableRepositoryForm(owner), strings(std::make_unique<TStringList>()) {
    SetName(u"FormLemmaShower");
    SetCaption(u"Lemma forms");
    resize(360, 420);
    SetHelpContext(*this, kLemmaShowerHelpContext);
    Grid = new TKNSimpleVirtualGrid(this);
    Grid->SetName(u"Grid");
    Grid->SetParent(this);
    SetAlign(*Grid, alClient);
    // The callbacks capture the form and read strings at each call, so new or sorted lines need no
    // fresh hooking up.
    Grid->On_GetVirtualRows = [this](TCustomDrawGrid*) { return strings->Count(); };
    Grid->On_GetData = [this](int32_t c, int32_t r) {
        return LemmaShowerCell(*strings, StringParseTreatment, c, r, GetABaseTMSTextColour(Global_TMSStyle));
    };
    Grid->On_CanSortTheColumn = TCanSortStringsOnColumn::Of<&TFormLemmaShower::CanSortTheColumn>(this);
    AdvPopupMenu1 = new TPopupMenu(this);
    AdvPopupMenu1->SetName(u"AdvPopupMenu1");
    Print1 = new TMenuItem(this);
    Print1->SetCaption(u"Print");
    Print1->SetOnClick(TNotifyEvent(this, &TFormLemmaShower::Print1Click));
    AdvPopupMenu1->Items()->Add(Print1);
    Copy1 = new TMenuItem(this);
    Copy1->SetCaption(u"Copy");
    Copy1->SetOnClick(TNotifyEvent(this, &TFormLemmaShower::Copy1Click));
    AdvPopupMenu1->Items()->Add(Copy1);
    DoCreate();
}

void TFormLemmaShower::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
}

void TFormLemmaShower::CopyStringData(const TStringList& lst, TStringParseTreatment AStringParseTreatment) {
    StringParseTreatment = AStringParseTreatment;
    strings->Assign(lst);
    // Comes after the treatment and the lines are in place, so the grid never counts new rows
    // against old lines.
    Grid->SetRowCountAndLineHeight();
}

void TFormLemmaShower::SetTheHeaders(const std::vector<TStringAndIntegerRec>& AHeaders) {
    Grid->DefineHeaders(AHeaders);
}

void TFormLemmaShower::MudancaDeEstilo(TObject* Sender) {
    TTMSStyleableRepositoryForm::MudancaDeEstilo(Sender);
    Grid->SetComponentStyle(Global_TMSStyle);
}

bool TFormLemmaShower::CanSortTheColumn(void*, int32_t column, bool ascending) {
    // The order changes in strings, so each sort starts from the order the last one left.
    SortLemmaShowerLines(*strings, column, ascending);
    return true;
}

void TFormLemmaShower::Copy1Click(TObject*) {
    CopyToClipboard(Grid->AllText());
}

void TFormLemmaShower::Print1Click(TObject*) {
    PreviewAndPrintText(Caption(), Grid->AllText());
}

void TFormLemmaShower::resizeEvent(QResizeEvent* event) {
    TTMSStyleableRepositoryForm::resizeEvent(event);
    Invalidate();
}

} // namespace kn
