/*
 * Lets the user recolour the aligner's grids item by item while they stay in view. AddData must
 * follow construction: it copies one grid's colours into state, keeps a second copy in original
 * and fills the item list. A click in the item list picks a language and kind, and the radio group
 * picks text or background. A click on a colour or a check box then changes state through the
 * rules in AlignerColours_logic, and ApplyToGrids hands the whole state to the grids. The list
 * draws itself from state too, so it has to be invalidated after a colour changes.
 */
#include "tools/alignview/AlignerColours.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/place_control.h"

#include <QWidget>

namespace kn {
namespace {

constexpr std::int32_t kSameColoursHelp = 2650;
constexpr TColor kGreen = 0x008000;
constexpr TColor kWhite = 0xFFFFFF;

} // namespace

TFormAlignerColours::TFormAlignerColours(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormAlignerColours");
    resize(520, 420);
    ItemList = PlaceControl<TOwnerDrawListBox>(this, u"ItemList", 8, 8, 250, 330);
    ItemList->SetOnClick(TNotifyEvent(this, &TFormAlignerColours::ItemListClick));
    ItemList->SetOnDrawItem(TDrawItemEvent(this, &TFormAlignerColours::ItemListDrawItem));
    // The context pop-up of an item names its two colours.
    ItemList->Widget()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click position is ignored: the names shown are those of the selected item, not of the
    // one under the pointer. The list's widget is the connection's context, so the connection ends
    // with it.
    QObject::connect(ItemList->Widget(), &QWidget::customContextMenuRequested, ItemList->Widget(),
                     [this](const QPoint&) { ShowItemColourNames(ItemList->ItemIndex()); });
    ColourList = PlaceControl<TColourSharingListbox>(this, u"ColourList", 266, 8, 246, 200);
    ColourList->SetOnClick(TNotifyEvent(this, &TFormAlignerColours::ColourListClick));
    RadioTextOrBackground = PlaceControl<TRadioGroup>(this, u"RadioTextOrBackground", 266, 214, 246, 70);
    // The order of these two entries matters, because Background() takes index 1 to mean the
    // background colour.
    RadioTextOrBackground->Items().Add(u"text colour");
    RadioTextOrBackground->Items().Add(u"background colour");
    RadioTextOrBackground->SetItemIndex(0);
    CheckBold = PlaceControl<TCheckBox>(this, u"CheckBold", 266, 290, 80, 22);
    CheckBold->SetCaption(u"bold");
    CheckBold->SetOnClick(TNotifyEvent(this, &TFormAlignerColours::TypefaceClick));
    CheckItalic = PlaceControl<TCheckBox>(this, u"CheckItalic", 350, 290, 80, 22);
    CheckItalic->SetCaption(u"italic");
    CheckItalic->SetOnClick(TNotifyEvent(this, &TFormAlignerColours::TypefaceClick));
    ColourNamesLabel = PlaceControl<TLabel>(this, u"ColourNamesLabel", 8, 344, 504, 20);
    ButtonOK = PlaceControl<TAdvGlowButton>(this, u"ButtonOK", 8, 376, 88, 30);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetOnClick(TNotifyEvent(this, &TFormAlignerColours::ButtonOKClick));
    ButtonCancel = PlaceControl<TAdvGlowButton>(this, u"ButtonCancel", 104, 376, 88, 30);
    ButtonCancel->SetCaption(u"Cancel");
    ButtonCancel->SetOnClick(TNotifyEvent(this, &TFormAlignerColours::ButtonCancelClick));
    ButtonReset = PlaceControl<TAdvGlowButton>(this, u"ButtonReset", 200, 376, 88, 30);
    ButtonReset->SetCaption(u"Reset");
    ButtonReset->SetOnClick(TNotifyEvent(this, &TFormAlignerColours::ButtonResetClick));
    // This comes after every control is placed, since DoCreateStuff uses the buttons, the check
    // boxes and the label through pointers that are null until then.
    DoCreate();
}

void TFormAlignerColours::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ButtonOK, 140);
    SetImagesAndNumberForButton(ButtonCancel, 139);
    SetImagesAndNumberForButton(ButtonReset, 14);
    SetCaption(u"Colours for each language");
    ClearData();
    ColourNamesLabel->SetCaption(u"");
    // Both boxes stay disabled until ItemListClick finds an item whose kind allows a typeface
    // choice.
    CheckBold->SetEnabled(false);
    CheckItalic->SetEnabled(false);
}

void TFormAlignerColours::AddData(const TAlignerTextStringGridArray& AGrids, TAlignerTabs active_num) {
    TheGrids = AGrids;
    ActiveGridNum = active_num;
    // A page without a grid borrows the colours of the tat_sents grid. If that is null as well,
    // state keeps its values and the item list stays empty.
    TTextStringGridVirtual* grid =
        TheGrids[active_num] != nullptr ? TheGrids[active_num] : TheGrids[tat_sents];
    language_names_.clear();
    if (grid != nullptr) {
        state.colours = grid->GetDisplayColoursFixedArr();
        state.searches = grid->GetSearchColoursAndStylesFixedArr();
        for (const TStringlistLangAndColour_rec& rec : grid->StringArray) {
            // Stopping at the first unnamed language keeps positions in language_names_ equal to
            // the slots in state, which ColourItemOfIndex relies on when it turns a list index
            // into a language.
            const UnicodeString name = FixedWideText(rec.lang_and_fname_RTL.language.nome);
            if (name.empty())
                break;
            language_names_.push_back(name);
        }
    }
    // This copy is what ButtonResetClick returns to, so it must be taken before any choice changes
    // state.
    original = state;
    bool italic = false;
    bool bold = false;
    // A box is ticked as soon as one language has the style, because a later choice sets it for
    // all languages together.
    for (const TMyCanvasColourRecAndTypeface& rec : state.searches) {
        italic = italic || rec.default_typeface.Contains(tf_italics);
        bold = bold || rec.default_typeface.Contains(tf_bold);
    }
    // Showing the style found is no choice of the user's.
    filling_ = true;
    CheckItalic->SetChecked(italic);
    CheckBold->SetChecked(bold);
    filling_ = false;
    FillItemList();
}

void TFormAlignerColours::FillItemList() {
    // Multiplying before dividing keeps the integer result close: a text height of 18 gives 22,
    // whereas 5 / 4 taken first would add nothing.
    ItemList->SetItemHeight(ItemList->Canvas().TextHeight(u"gh") * 5 / 4);
    ItemList->Items().Clear();
    for (const UnicodeString& name : language_names_)
        for (std::int32_t kind = 0; kind < kItemsPerLanguage; ++kind)
            ItemList->Items().Add(ColourItemText(name, kind));
    RadioTextOrBackground->SetItemIndex(0);
    // Index 0 is the first language's name, which has no colours to change, so the selection
    // starts on its normal text at index 1.
    ItemList->SetItemIndex(ItemList->Items().Count() > 1 ? 1 : -1);
}

void TFormAlignerColours::ApplyToGrids() {
    for (TTextStringGridVirtual* grid : TheGrids) {
        // Pages without a grid have a null entry in the array.
        if (grid == nullptr)
            continue;
        grid->SetDisplayColours(state.colours);
        grid->SetSearchRecColoursAndStyles(state.searches);
    }
    if (TTextStringGridVirtual* active = TheGrids[ActiveGridNum])
        active->Invalidate();
}

void TFormAlignerColours::ItemListClick(TObject*) {
    const std::int32_t index = ItemList->ItemIndex();
    if (index < 0)
        return;
    // With five items a language, index 7 is language 1, kind 2.
    const TAlignerColourItem item = ColourItemOfIndex(index);
    CheckBold->SetEnabled(TypefaceChoiceEnabled(item.kind));
    CheckItalic->SetEnabled(TypefaceChoiceEnabled(item.kind));
    ColourList->SetASelected(ColourOfItem(item.language, item.kind, Background()));
    ItemList->Invalidate();
}

void TFormAlignerColours::ShowItemColourNames(std::int32_t index) {
    if (index < 0)
        return;
    const TAlignerColourItem item = ColourItemOfIndex(index);
    ColourNamesLabel->SetCaption(Format(GeneralRuntime2Const::KNColourForeOnBack(),
                                        {ColourNameOrHex(ColourOfItem(item.language, item.kind, false)),
                                         ColourNameOrHex(ColourOfItem(item.language, item.kind, true))}));
}

void TFormAlignerColours::ItemListDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
    auto* canvas = dynamic_cast<TCanvas*>(ItemList->ItemCanvas());
    if (canvas == nullptr || Index < 0 || Index >= ItemList->Items().Count())
        return;
    const TAlignerColourItem item = ColourItemOfIndex(Index);
    // The whole row is painted white first, so that the circle of an earlier selection disappears.
    // The circle takes a square as wide as the row is high: in a row 20 high starting at x = 0,
    // the coloured part begins at 20 and the text at 22.
    canvas->Brush.Color = kWhite;
    canvas->FillRect(Rect);
    const std::int32_t circle = Rect.Height();
    if ((State & odSelected) != 0) {
        canvas->Brush.Color = kGreen;
        canvas->Ellipse(Rect.Left, Rect.Top, Rect.Left + circle, Rect.Bottom);
    }
    TRect text_rect{Rect.Left + circle, Rect.Top, Rect.Right, Rect.Bottom};
    canvas->Brush.Color = ColourOfItem(item.language, item.kind, true);
    canvas->FillRect(text_rect);
    canvas->SetFontColor(ColourOfItem(item.language, item.kind, false));
    canvas->TextOut(text_rect.Left + 2, text_rect.Top + 2, ItemList->Items()[Index]);
}

void TFormAlignerColours::ColourListClick(TObject*) {
    // With nothing selected, the colour goes to the first language's normal text, the item
    // FillItemList also starts on.
    if (ItemList->ItemIndex() < 0 && ItemList->Items().Count() > 1)
        ItemList->SetItemIndex(1);
    const std::int32_t index = ItemList->ItemIndex();
    if (index < 0)
        return;
    const TAlignerColourItem item = ColourItemOfIndex(index);
    if (item.kind == 0)
        return;
    // A refused colour leaves state as it was, so the ApplyToGrids below then only hands the grids
    // the colours they already have.
    if (!ChooseItemColour(state, item, Background(), ColourList->SelectedColour()))
        Kvane_error_dlgs_2::CannotChooseSameColours(this, kSameColoursHelp);
    ApplyToGrids();
    ItemList->Invalidate();
}

void TFormAlignerColours::TypefaceClick(TObject* Sender) {
    const std::int32_t index = ItemList->ItemIndex();
    // While AddData sets the boxes, filling_ is true, and a click event raised by that must not
    // write the style into every language.
    if (index < 0 || filling_)
        return;
    auto* box = dynamic_cast<TCheckBox*>(Sender);
    if (box == nullptr)
        return;
    // Only the kind is passed on, as the style changes for all languages whichever one the item
    // belongs to.
    ChooseItemTypeface(state, ColourItemOfIndex(index).kind, box == CheckItalic ? tf_italics : tf_bold,
                       box->Checked());
    ApplyToGrids();
}

void TFormAlignerColours::ButtonResetClick(TObject*) {
    // The copy leaves original untouched, so a reset can be repeated after further choices.
    state = original;
    ItemList->Invalidate();
    ApplyToGrids();
}

void TFormAlignerColours::ButtonOKClick(TObject*) {
    // The grids took each choice when it was made, so nothing is left to apply here.
    SetModalResult(mrOk);
}

void TFormAlignerColours::ButtonCancelClick(TObject*) {
    SetModalResult(mrCancel);
}

} // namespace kn
