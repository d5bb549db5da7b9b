/*
 * Draws list box rows in the colours of a chosen style and gives a TMS tree and list view the
 * colours of the process style. In the list boxes the style setter only stores colours;
 * StandardDrawItem reads them at the next paint, after taking the row's text from a handler or
 * from Items(). The tree works through the QTreeWidget inside it and matches rows to nodes by
 * their path of indexes. Its flag setting_widths_ holds back the resize and selection events while
 * the class itself rebuilds the rows or sets a width.
 */
#include "components/styledlist/My_StyledTMSComponents_lists.h"

#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/RTL_and_LTR_Painting_ui.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/my_string_functions_numbers.h"
#include "platform/rtl/sysutils.h"
#include "suite/Tool_image_basics.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cmath>
#include <vector>

namespace kn {

namespace {

int32_t TextWidthOn(TTextCanvas* canvas, std::u16string_view text) {
    return MeasuredText(canvas, text).cx;
}

} // namespace

TStyledListbox::TStyledListbox(TComponent* AOwner) : TOwnerDrawListBox(AOwner) {
    SetStyle(lbOwnerDrawFixed);
    // This is the default handler that TStyledListboxOwnerDrawnFixed::DrawItem recognises by its
    // code; any other handler set later is called there instead.
    SetOnDrawItem(TDrawItemEvent(this, &TStyledListbox::StandardDrawItem));
    SetComponentStyle(0);
}

void TStyledListbox::SetComponentStyle(int AStyle) {
    fTextColour = GetABaseTMSTextColour(AStyle);
    fNormalBack = GetABaseTMSBackgroundColour(AStyle);
    SetColor(fNormalBack);
    fSelectionColour = GetABaseTMSHighlightBackgroundColour(AStyle);
    fSelectionTextColour = GetABaseTMSHighlightedTextColour(AStyle);
    Invalidate();
}

// The canvas takes the control's font first, because the height is measured with the canvas font.
// The multiplication comes before the whole-number division: a text height of 17 gives 85 / 4 =
// 21.
void TStyledListbox::MySetItemHeight() {
    Canvas().Font = Font();
    SetItemHeight(Canvas().TextHeight(u"gh") * 5 / 4);
}

void TStyledListbox::CorrectForScreenResolucao(double) {
    // The parent's font has to be in place before the measuring, or the item height would belong
    // to the old font.
    SetParentFont(true);
    MySetItemHeight();
}

void TStyledListbox::SetShowValues(bool Value) {
    fShowValues = Value;
    Invalidate();
}

void TStyledListbox::StandardDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
    if (Index < 0 || Index >= Count())
        return;
    TTextCanvas* canvas = ItemCanvas();
    // Only the text is drawn, even where the item has a value beside it.
    UnicodeString text;
    // The handler has priority over the stored items. Index was tested against Count(), not
    // against Items(), so the second branch needs its own bound; a row beyond Items() keeps an
    // empty text.
    if (fOnGetStringAndInt)
        text = fOnGetStringAndInt(this, Index).s;
    else if (Index < Items().Count())
        text = Items()[Index];

    const bool selected = (State & odSelected) != 0;
    canvas->SetBrushStyle(bsSolid);
    canvas->SetBrushColor(selected ? fSelectionColour : fNormalBack);
    canvas->SetFontColor(selected ? fSelectionTextColour : fTextColour);
    canvas->FillRect(Rect);

    // Measured before the text is shortened, so the maximum holds the full width. Drawing only
    // ever raises it and only for rows that were drawn; SetMaxWidthOfStrings is the way to lower
    // it.
    const int32_t width = TextWidthOn(canvas, text);
    max_width_of_strings = std::max(max_width_of_strings, width);
    text = PathEllipsisText(canvas, text, Rect.Width());

    // The kind is judged from the shortened text. A number is parsed and formatted anew, so 1234.5
    // appears as 1,234.50 where the comma groups thousands; any other kind falls to the default
    // and leaves just the filled background.
    switch (IsANumber(text)) {
    case at_integer: {
        int32_t number = 0;
        if (TryStrToInt(text, number) && number != kStyledNoValue)
            DrawAnInteger(number, Rect);
        break;
    }
    case at_float: {
        double number = 0;
        if (TryStrToFloat(text, number))
            DrawAFloat(number, Rect);
        break;
    }
    case at_string:
        // The width is measured again because the text may have been shortened since the first
        // measurement.
        EllipsisOutputALine(canvas, text, Rect, TextWidthOn(canvas, text));
        break;
    default:
        break;
    }

    // After the last item the rest of the client area is filled with the control's colour, so
    // nothing drawn there earlier stays visible below a list that has become shorter.
    if (Index == Count() - 1 && Rect.Bottom < ClientHeight()) {
        canvas->SetBrushStyle(bsSolid);
        canvas->SetBrushColor(Color());
        canvas->FillRect(kn::Rect(Rect.Left, Rect.Bottom, Rect.Right, ClientHeight()));
    }
}

void TStyledListbox::DrawRightAligned(const UnicodeString& text, const TRect& Rect) {
    TTextCanvas* canvas = ItemCanvas();
    // The added full stop is only measured, never drawn; it leaves a small gap at the right edge.
    // With a right edge of 100 and a width of 32 for text and stop, drawing starts at 68.
    const int32_t x = Rect.Right - TextWidthOn(canvas, text + u".");
    // The x above is a left edge, so the alignment must be left while drawing; the former
    // alignment is put back for whoever uses the canvas next.
    const uint32_t align = canvas->SetTextAlign(TA_LEFT);
    canvas->ExtTextOut(x, Rect.Top, 0, nullptr, text);
    canvas->SetTextAlign(align);
}

void TStyledListbox::DrawAFloat(double Value, const TRect& Rect) {
    DrawRightAligned(Format(u"%.2n", {Value}), Rect);
}

void TStyledListbox::DrawAnInteger(int32_t Value, const TRect& Rect) {
    if (Value == kStyledNoValue)
        return;
    if (Value == kStyledNotApplicable)
        DrawRightAligned(GeneralRuntime2Const::KNNonApplicable(), Rect);
    else
        DrawRightAligned(Format(u"%d", {Value}), Rect);
}

TStyledListboxOwnerDrawnFixed::TStyledListboxOwnerDrawnFixed(TComponent* AOwner) : TStyledListbox(AOwner) {
    SetOnMeasureItem(TMeasureItemEvent(this, &TStyledListboxOwnerDrawnFixed::MyMeasureItem));
    MySetItemHeight();
}

void TStyledListboxOwnerDrawnFixed::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
    // The standard drawing is the default handler; another one replaces it.
    if (OnDrawItem() && !OnDrawItem().SameCode(TDrawItemEvent(static_cast<TStyledListbox*>(this),
                                                              &TStyledListbox::StandardDrawItem)))
        OnDrawItem()(this, index, rect, state);
    else
        StandardDrawItem(this, index, rect, state);
}

void TStyledListboxOwnerDrawnFixed::MyMeasureItem(TWinControl*, int, int& Height) {
    Canvas().Font = Font();
    // Rounded to the nearest pixel: a text height of 17 gives 20.4 and so 20, not the 21 that
    // MySetItemHeight gets from its own factor.
    Height = static_cast<int>(std::lround(Canvas().TextHeight(u"Yg") * 1.2));
}

// ---------------------------------------------------------------------------

TMyAdvTreeView::TMyAdvTreeView(TComponent* owner) : TAdvTreeView(owner) {
    QTreeWidget* tree = Tree();
    QHeaderView* header = tree->header();
    header->setSectionsClickable(true);
    QObject::connect(header, &QHeaderView::sectionClicked, this,
                     [this](int column) { OnHeaderClick(this, column); });
    QObject::connect(header, &QHeaderView::sectionResized, this, [this](int, int, int) {
        // Qt emits this signal for widths set by code as well as for a dragged border, so the flag
        // is what tells the two apart.
        if (!setting_widths_)
            OnColumnResized(this);
    });
    // The selection, not the current row: a tree that gets the focus makes
    // a row current without the user choosing it.
    QObject::connect(tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!setting_widths_)
            OnSelectionChange(this);
    });
}

// The tree widget is looked up among the children at each call. The constructor already uses the
// result, so the base class must have created the widget by then.
QTreeWidget* TMyAdvTreeView::Tree() const {
    return findChild<QTreeWidget*>();
}

void TMyAdvTreeView::RefreshCollapsed() {
    // Rebuilding the rows resizes the columns and drops the selection: the
    // program's doing, not the user's.
    setting_widths_ = true;
    Refresh();
    CollapseAll();
    // The stored widths are applied after Refresh, which would otherwise undo them, and while the
    // flag is still set, so that no resize event goes out.
    for (size_t c = 0; c < Columns().size(); ++c)
        Tree()->setColumnWidth(static_cast<int>(c), Columns()[c].Width);
    setting_widths_ = false;
}

void TMyAdvTreeView::ExpandAll() {
    Tree()->expandAll();
}

void TMyAdvTreeView::CollapseAll() {
    Tree()->collapseAll();
}

void TMyAdvTreeView::SetColumnWidth(int column, int width) {
    if (column < 0 || static_cast<size_t>(column) >= Columns().size())
        return;
    // The width is kept in the column as well as given to the widget, because RefreshCollapsed
    // restores the widths from Columns().
    Columns()[static_cast<size_t>(column)].Width = width;
    setting_widths_ = true;
    Tree()->setColumnWidth(column, width);
    setting_widths_ = false;
}

int TMyAdvTreeView::ColumnWidth(int column) const {
    // Read from the widget rather than from Columns(), so the answer is the width as shown.
    return Tree()->columnWidth(column);
}

TAdvTreeViewNode* TMyAdvTreeView::NodeOfItem(const QTreeWidgetItem* item) const {
    if (item == nullptr)
        return nullptr;
    // The path is collected from the row upwards, so its last entry is the top-level index. The
    // third child of the second top row gives {2, 1}: one step along the top nodes below, then
    // Child(2).
    std::vector<int> path;
    for (const QTreeWidgetItem* i = item; i != nullptr; i = i->parent())
        path.push_back(i->parent() != nullptr ? i->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(i))
                                              : Tree()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(i)));
    TAdvTreeViewNode* node = GetFirstRootNode();
    for (int k = 0; k < path.back() && node != nullptr; ++k) {
        // The next top node: past every node under this one.
        TAdvTreeViewNode* next = GetNextNode(node);
        while (next != nullptr && next->Parent() != nullptr)
            next = GetNextNode(next);
        node = next;
    }
    // The remaining indexes are followed downwards, starting after the top-level one. An index
    // with no matching child ends the walk with nullptr.
    for (auto it = path.rbegin() + 1; it != path.rend() && node != nullptr; ++it)
        node = *it < node->ChildCount() ? node->Child(*it) : nullptr;
    return node;
}

// Every row is turned back into its node until one matches, so the cost grows with the size of the
// tree. A node without a row counts as not expanded.
bool TMyAdvTreeView::NodeExpanded(const TAdvTreeViewNode* node) const {
    for (QTreeWidgetItemIterator it(Tree()); *it != nullptr; ++it)
        if (NodeOfItem(*it) == node)
            return (*it)->isExpanded();
    return false;
}

TAdvTreeViewNode* TMyAdvTreeView::SelectedNode() const {
    const QList<QTreeWidgetItem*> selected = Tree()->selectedItems();
    return selected.isEmpty() ? nullptr : NodeOfItem(selected.first());
}

void TMyAdvTreeView::SelectNode(TAdvTreeViewNode* node) {
    QTreeWidget* tree = Tree();
    if (node == nullptr) {
        tree->setCurrentItem(nullptr);
        return;
    }
    // A node that has no row leaves the selection as it was. The flag is not set here, so a
    // selection changed by this call does reach OnSelectionChange.
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
        if (NodeOfItem(*it) == node) {
            tree->setCurrentItem(*it);
            return;
        }
}

// The tree read is the argument, which may be another one than this object; this object is only
// the sender passed to aOnGetText. With columns Name and Size, a top node gives "1", tab, name,
// tab, size, and its child the same with a space in place of the number.
UnicodeString TMyAdvTreeView::AllStringsOfTreeview(TAdvTreeView* a,
                                                   const TAdvTreeViewGetNodeTextEvent& aOnGetText) {
    if (a == nullptr)
        return {};
    UnicodeString result;
    const auto& columns = a->Columns();
    for (size_t c = 0; c < columns.size(); ++c) {
        if (c > 0)
            result += u'\t';
        result += columns[c].Text;
    }
    result += u"\r\n";
    // Only top-level nodes raise the counter, so children between two top nodes leave no gap in
    // the numbering.
    int top_level = 0;
    for (TAdvTreeViewNode* node = a->GetFirstRootNode(); node != nullptr; node = a->GetNextNode(node)) {
        if (node->Parent() == nullptr)
            result += IntToStr(++top_level);
        else
            result += u' ';
        for (size_t c = 0; c < columns.size(); ++c) {
            UnicodeString text;
            aOnGetText(this, node, static_cast<int>(c), tmDrawing, text);
            result += u'\t';
            result += text;
        }
        result += u"\r\n";
    }
    return result;
}

void TMyAdvTreeView::SetComponentStyle(int) {
    const int style = Global_TMSStyle;
    Appearance.BorderColor = GetABaseTMSGradientBackgroundDarkColour(style);
    Appearance.StrokeColor = Appearance.BorderColor;
    Appearance.NodesStrokeColor = Appearance.BorderColor;
    SetColor(GetABaseTMSBackgroundColour(style));
    Appearance.ColumnsFill = GetABaseTMSBackgroundColour(style);
    Appearance.ColumnsGradientFrom = GetABaseTMSGradientBackgroundDarkColour(style);
    Appearance.ColumnsGradientTo = GetABaseTMSGradientBackgroundLightColour(style);
    Appearance.ColumnsFontColor = GetABaseTMSTextColour(style);
    Appearance.NodesFontColor = GetABaseTMSTextColour(style);
    Appearance.NodesSelectedFontColor = GetABaseTMSHighlightedTextColour(style);
    Appearance.NodesSelectedFill = GetABaseTMSHighlightBackgroundColour(style);
    // Refresh comes after all the colours are set, so that the rows are shown with the complete
    // new set.
    Refresh();
}

void TMyAdvListView::SetComponentStyle(int) {
    const int style = Global_TMSStyle;
    OwnerDraw = true;
    OwnerDrawHeader = true;
    HeaderColor = GetABaseTMSScrollDarkBackgroundColour(style);
    HeaderFontColor = GetABaseTMSScrollTextColour(style);
    FontColor = GetABaseTMSTextColour(style);
    // The background is the system's window colour; the other colours here come from the process
    // style.
    SetColor(static_cast<TColor>(0xFF000005)); // clWindow
    SelectionColor = GetABaseTMSHighlightBackgroundColour(style);
    SelectionTextColor = GetABaseTMSHighlightedTextColour(style);
    // The row is nine tenths of the image height: an image height of 16 gives 14.4 and so 14.
    SetItemHeight(static_cast<int>(std::nearbyint(Tool_image_basics::GlobalImageHeight * 0.9)));
}

TTransparentContainingGroup::TTransparentContainingGroup(TComponent* owner) : TCustomControl(owner) {
    setAttribute(Qt::WA_TranslucentBackground);
}

// Its widget paints no background of its own, so the parent's colour shows.
TContainBox::TContainBox(TComponent* owner) : TCustomControl(owner) {}

} // namespace kn
