/*
 * Fills one form with sample controls at fixed positions and sample contents, to show how each
 * looks in the current style. The constructor builds the controls first, then passes the form to
 * AddAFormStyler and calls DoCreate. Most controls are library ones given a few items; the
 * concordance cell paints itself through PaintConcCell. Each style change that reaches the form is
 * counted after the base class has handled it.
 */
#include "tools/styledemo/StyleDemoForm.h"

#include "components/styledlist/ColourListBoxesAndCombos.h"
#include "genpack1/My_TMSStyleBase.h"
#include "platform/ui/qt/place_control.h"
#include "platform/ui/qt/tms_controls.h"
#include "tools/styledemo/conc_cell_painting.h"

#include <QImage>
#include <QPainter>

namespace kn::styledemo {

namespace {

// A cell the text drawer paints in the current style.
class TConcCell : public TCustomControl {
public:
    explicit TConcCell(TComponent* owner) : TCustomControl(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // PaintConcCell draws on a QImage, so the cell is painted there and then copied to the
        // widget. The new image's pixels are undefined until PaintConcCell fills its whole area.
        // The style is read at each paint, so a repaint after a change needs no other update.
        QImage image(size(), QImage::Format_RGB32);
        PaintConcCell(image, Global_TMSStyle);
        QPainter(this).drawImage(0, 0, image);
    }
};

} // namespace

TStyleDemoForm::TStyleDemoForm() : TTMSStyleableRepositoryForm(nullptr) {
    SetName(u"StyleDemoForm");
    SetCaption(u"Styled controls");
    // This size keeps the bare point (630, 400) from the header inside the form: the cell ends at
    // x = 620 and the pager at y = 394.
    resize(640, 410);
    BuildLists();
    BuildOthers();
    AddAFormStyler(this);
    DoCreate();
}

void TStyleDemoForm::BuildLists() {
    list_ = PlaceControl<TStyledListbox>(this, u"StyledList", 8, 8, 200, 100);
    list_->SetItemHeight(18);
    list_->Items().SetText(u"1234\r\n12.5\r\nemma\r\n/home/reader/corpus/texts/english/novels/emma.txt");

    tree_ = PlaceControl<TMyAdvTreeView>(this, u"Tree", 8, 116, 300, 130);
    tree_->Columns() = {{u"Word"}, {u"Freq."}};
    TAdvTreeViewNode* cat = tree_->AddNode();
    cat->Texts = {u"cat", u"12"};
    // Passing cat as the parent puts cats below it, while cat and dog stand at the top level.
    tree_->AddNode(cat)->Texts = {u"cats", u"3"};
    tree_->AddNode()->Texts = {u"dog", u"7"};
    // The handler reads the nodes' Texts, which are filled above, and is in place before Refresh.
    tree_->SetOnGetNodeText(TAdvTreeViewGetNodeTextEvent(this, &TStyleDemoForm::GetNodeText));
    tree_->Refresh();

    view_ = PlaceControl<TMyAdvListView>(this, u"View", 320, 116, 300, 130);
    view_->Columns() = {u"File", u"Words"};
    // Each item holds the text of the first column, then a list with those of the remaining
    // columns.
    view_->Items() = {{u"emma.txt", {u"160,000"}}, {u"persuasion.txt", {u"83,000"}}};
    view_->Refresh();
}

void TStyleDemoForm::BuildOthers() {
    auto* label = PlaceControl<TLabel>(this, u"LabelStyle", 220, 8, 150, 18);
    label->SetCaption(u"Search word");
    auto* combo = PlaceControl<TAdvComboBox>(this, u"ComboWord", 220, 28, 150, 24);
    combo->Items().SetText(u"cat\r\ndog");
    combo->SetItemIndex(0);
    auto* check = PlaceControl<TAdvOfficeCheckBox>(this, u"CheckWhole", 390, 8, 160, 24);
    check->SetCaption(u"Whole words only");
    check->SetChecked(true);
    auto* spin = PlaceControl<TAdvSpinEdit>(this, u"SpinSpan", 390, 40, 80, 24);
    spin->SetValue(5);
    PlaceControl<TColourSharingListbox>(this, u"Colours", 480, 36, 150, 72);

    auto* pager = PlaceControl<TKNAdvOfficePager>(this, u"Pager", 8, 254, 300, 140);
    for (const char16_t* caption : {u"Texts", u"Settings"}) {
        auto* page = new TAdvOfficePage(this);
        page->SetCaption(caption);
        // Each page is made a child of the pager and also added to its pages.
        page->SetParent(pager);
        pager->AddAdvPage(page);
    }
    cell_ = PlaceControl<TConcCell>(this, u"ConcCell", 320, 254, 300, 60);
}

void TStyleDemoForm::GetNodeText(TObject*, TAdvTreeViewNode* node, int column, TAdvTreeViewNodeTextMode,
                                 UnicodeString& text) {
    // A missing node or a column outside Texts leaves text as it came in. For cat, with two texts,
    // columns 0 and 1 are answered and 2 is not.
    if (node != nullptr && column >= 0 && static_cast<size_t>(column) < node->Texts.size())
        text = node->Texts[static_cast<size_t>(column)];
}

void TStyleDemoForm::MudancaDeEstilo(TObject* Sender) {
    TTMSStyleableRepositoryForm::MudancaDeEstilo(Sender);
    ++style_changes_;
}

} // namespace kn::styledemo
