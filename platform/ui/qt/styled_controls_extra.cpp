/*
 * Spreads a form style over a component tree, scales fonts and bounds for the screen, and wraps Qt
 * list, tree, tab and progress widgets as controls. The tree and list views keep their own data
 * and copy it into the inner widget on Refresh, so changes to nodes, items or colours show only
 * after that call. The owner-drawn lists work the other way round: Qt asks a delegate to paint a
 * row, and the delegate calls back into the control, which lends the owner a canvas. The check
 * list and the progress bar each use a flag, setting_ and levelled_, to decide whether a change is
 * reported or restyled.
 */
#include "platform/ui/qt/styled_controls_extra.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/qt_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <set>

namespace kn {

namespace {

// The function-local static is handed out by reference, so the setter below assigns through it. It
// is null until a source is set, and ApplyStyle then leaves the palette alone.
TFormStyleColourSource& ColourSource() {
    static TFormStyleColourSource source = nullptr;
    return source;
}

// Visits the component, everything it owns and, for windowed controls,
// their child controls; each once.
void VisitComponents(TComponent* root, std::set<TComponent*>& seen,
                     const std::function<void(TComponent*)>& visit) {
    // A control can be reached both through its owner and through its parent; the failed insert
    // stops the second visit and ends any cycle.
    if (root == nullptr || !seen.insert(root).second)
        return;
    visit(root);
    for (int i = 0; i < root->ComponentCount(); ++i)
        VisitComponents(root->Components(i), seen, visit);
    if (auto* windowed = dynamic_cast<TWinControl*>(root))
        for (int i = 0; i < windowed->ControlCount(); ++i)
            VisitComponents(windowed->Controls(i), seen, visit);
}

// Names of Qt dynamic properties that keep, on the widget itself, the font size before scaling and
// the last image height set.
constexpr char kDesignFontSize[] = "knDesignFontSize";
constexpr char kImageHeight[] = "knImageHeight";

// Works in double, so value * m cannot overflow an int. Halves round away from zero: 5 * 3 / 2 is
// 7.5 and gives 8. The caller must rule out d == 0.
int RoundedMulDiv(int value, int m, int d) {
    return static_cast<int>(std::lround(static_cast<double>(value) * m / d));
}

QString ColourName(TColor colour) {
    return ToQColor(colour).name();
}

} // namespace

void SetFormStyleColourSource(TFormStyleColourSource source) {
    ColourSource() = source;
}

// The style is applied even when it is the same as before, which reaches components added since
// the last call. The event runs only for a real change, and after the components have the new
// style.
void TAdvFormStyler::SetStyle(int style) {
    const bool changed = style != style_;
    style_ = style;
    ApplyStyle();
    if (changed)
        on_change_(this);
}

// Works on the owner, which must be a control; with any other owner nothing happens. Without a
// colour source the palette step is skipped, but the components are still told the style number.
void TAdvFormStyler::ApplyStyle() {
    auto* target = dynamic_cast<TControl*>(Owner());
    if (target == nullptr)
        return;
    if (ColourSource() != nullptr) {
        const TFormStyleColours colours = ColourSource()(style_);
        QWidget* widget = target->Widget();
        // Starts from the widget's present palette, so the roles not set below keep their colours.
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, ToQColor(colours.Window));
        palette.setColor(QPalette::Base, ToQColor(colours.Base));
        palette.setColor(QPalette::WindowText, ToQColor(colours.Text));
        palette.setColor(QPalette::Text, ToQColor(colours.Text));
        palette.setColor(QPalette::ButtonText, ToQColor(colours.Text));
        palette.setColor(QPalette::Highlight, ToQColor(colours.Highlight));
        palette.setColor(QPalette::HighlightedText, ToQColor(colours.HighlightedText));
        palette.setColor(QPalette::Button, ToQColor(colours.Button));
        widget->setPalette(palette);
    }
    std::set<TComponent*> seen;
    VisitComponents(target, seen, [this](TComponent* c) {
        if (auto* styled = dynamic_cast<ITMSStyle*>(c))
            styled->SetComponentStyle(style_);
    });
}

// ---------------------------------------------------------------------------

double CurrentDPIScale(int ppi) {
    // 96 pixels per inch counts as scale 1, so 144 gives 1.5.
    return ppi / 96.0;
}

// Rounds to the nearest whole number, halves away from zero: 10 at 1.25 is 12.5 and gives 13.
int ScreenScaled(int n, double scale) {
    return static_cast<int>(std::lround(n * scale));
}

// Both factors multiply and the result is not rounded: size 10 at 120 ppi with a monitor scale of
// 1.5 gives 18.75.
double SpecifiedFontScaled(int size, int ppi, double monitor_font_scale) {
    return size * CurrentDPIScale(ppi) * monitor_font_scale;
}

// Scales the font from a remembered starting size, not from the present one, so repeated calls do
// not add up: size 8 becomes 12 at 1.5, and a later call with 2 gives 16, not 24. Menu stylers do
// their own scaling, and other components that are not controls are left alone.
void CorrectForScreenResolucao(TComponent* component, double scale) {
    if (auto* styler = dynamic_cast<TCustomAdvMenuStyler*>(component)) {
        styler->CorrectForScreenResolucao(scale);
        return;
    }
    auto* control = dynamic_cast<TControl*>(component);
    if (control == nullptr)
        return;
    QWidget* widget = control->Widget();
    QVariant design = widget->property(kDesignFontSize);
    // The first call takes the present size as the starting size for good. A size set by other
    // code later is overwritten at the next call.
    if (!design.isValid()) {
        design = control->Font().Size;
        widget->setProperty(kDesignFontSize, design);
    }
    TFont font = control->Font();
    font.Size = std::max(1, ScreenScaled(design.toInt(), scale));
    const bool parent_font = control->ParentFont();
    control->SetFont(font);
    // The size is the control's own now, but it still counts as following
    // its parent for anyone who asks.
    if (parent_font)
        control->SetParentFont(false);
}

// Stores the height for CorrectedImageHeight and resizes the icons of the buttons at any depth
// inside the control's widget. Buttons created afterwards are not touched until the next call.
void CorrectForScreenResImageHeight(TControl* control, int height) {
    if (control == nullptr)
        return;
    control->Widget()->setProperty(kImageHeight, height);
    for (auto* button : control->Widget()->findChildren<QAbstractButton*>())
        button->setIconSize(QSize(height, height));
}

int CorrectedImageHeight(const TControl* control) {
    if (control == nullptr)
        return 0;
    // A property that was never set converts to 0, the same answer as for a null control. The cast
    // is there only to reach Widget(); nothing is modified.
    return const_cast<TControl*>(control)->Widget()->property(kImageHeight).toInt();
}

// Scales the control and, through recursion, its child controls by m / d. Each call starts from
// the present bounds, so calls do add up, unlike CorrectForScreenResolucao. A zero divisor or an
// equal pair changes nothing.
void ChangeScale(TControl* control, int m, int d) {
    if (control == nullptr || d == 0 || m == d)
        return;
    // The four values are rounded one by one, so edges may shift by a pixel: Left 5 and Width 5 at
    // 3 / 2 both become 8, which puts the right edge at 16 where 10 would scale to 15.
    control->SetBounds(RoundedMulDiv(control->Left(), m, d), RoundedMulDiv(control->Top(), m, d),
                       RoundedMulDiv(control->Width(), m, d), RoundedMulDiv(control->Height(), m, d));
    // Only a font of the control's own is scaled here. This happens before the children are
    // handled, so those that follow their parent's font are set to follow it again once it has its
    // new size.
    if (!control->ParentFont()) {
        TFont font = control->Font();
        font.Size = std::max(1, RoundedMulDiv(font.Size, m, d));
        control->SetFont(font);
    }
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
        for (int i = 0; i < windowed->ControlCount(); ++i) {
            TControl* child = windowed->Controls(i);
            ChangeScale(child, m, d);
            if (child->ParentFont())
                child->SetParentFont(true);
        }
    }
}

// ---------------------------------------------------------------------------

namespace {

// An owner-drawn item is as narrow as can be: the list stretches each item
// to the width it shows, so the owner draws in what the user sees. The
// style option's rectangle is the whole list's, wider than the part inside
// its frame and scroll bar: items that wide pushed what is drawn at their
// right end (a menu item's shortcut) under the scroll bar.
QSize OwnerDrawnItemSize(int height) {
    return QSize(1, std::max(1, height));
}

// Turns Qt's selected and focused flags into the owner-draw state and passes the row to the box's
// PaintItem. The box is only pointed to, not owned.
class TOwnerDrawDelegate : public QStyledItemDelegate {
public:
    TOwnerDrawDelegate(TOwnerDrawListBox* box, QObject* parent) : QStyledItemDelegate(parent), box_(box) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        TOwnerDrawState state = 0;
        if (option.state & QStyle::State_Selected)
            state |= odSelected;
        if (option.state & QStyle::State_HasFocus)
            state |= odFocused;
        box_->PaintItem(*painter, index.row(), option.rect, state);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return OwnerDrawnItemSize(box_->ItemHeight());
    }

private:
    TOwnerDrawListBox* box_;
};

} // namespace

// One height serves all rows, so the list may measure a single item and reuse the result. The list
// does not take ownership of a delegate, hence the list as its parent.
TOwnerDrawListBox::TOwnerDrawListBox(TComponent* owner) : TCustomListBox(owner) {
    List()->setUniformItemSizes(true);
    List()->setItemDelegate(new TOwnerDrawDelegate(this, List()));
}

TOwnerDrawListBox::~TOwnerDrawListBox() = default;

// The rows come from Items or from the virtual count depending on the style, so a change of style
// has to build them again.
void TOwnerDrawListBox::SetStyle(TListBoxStyle style) {
    style_ = style;
    Rebuild();
}

int TOwnerDrawListBox::Count() const {
    if (style_ == lbVirtual || style_ == lbVirtualOwnerDraw)
        return virtual_count_;
    return Items().Count();
}

// A negative count becomes 0. The count is also kept under the other styles, but Count and Rebuild
// use it only under the two virtual ones.
void TOwnerDrawListBox::SetCount(int count) {
    virtual_count_ = std::max(0, count);
    Rebuild();
}

void TOwnerDrawListBox::SetItemHeight(int height) {
    TCustomListBox::SetItemHeight(height);
    // Makes the list ask the delegate for the item sizes again; the rows themselves stay.
    List()->doItemsLayout();
}

// Under a virtual style the list gets empty rows, just enough for scrolling, selection and paint
// calls; what they show comes from the draw event.
void TOwnerDrawListBox::Rebuild() {
    if (style_ != lbVirtual && style_ != lbVirtualOwnerDraw) {
        TCustomListBox::Rebuild();
        return;
    }
    List()->clear();
    for (int i = 0; i < virtual_count_; ++i)
        List()->addItem(QString());
}

TRect TOwnerDrawListBox::ItemRect(int index) const {
    const QRect r = List()->visualRect(List()->model()->index(index, 0));
    // With no valid rectangle from the list, the place is worked out from the item height, counted
    // from the top: index 3 at height 13 spans 39 to 52.
    if (!r.isValid())
        return Rect(0, index * ItemHeight(), ClientWidth(), (index + 1) * ItemHeight());
    return FromQRect(r);
}

// The viewport leaves out the frame and the scroll bars, so this is the width an item can really
// use.
int TOwnerDrawListBox::ClientWidth() const {
    return List()->viewport()->width();
}

int TOwnerDrawListBox::ClientHeight() const {
    return List()->viewport()->height();
}

void TOwnerDrawListBox::Invalidate() {
    List()->viewport()->update();
}

// Runs while PaintItem has canvas_ set on its buffer; the rectangle is in viewport coordinates.
void TOwnerDrawListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
    on_draw_item_(this, index, rect, state);
}

// The owner paints on a buffer as large as the whole viewport, so the item's coordinates hold
// there unchanged. Only the item's own strip is then copied to the screen, and whatever the owner
// drew outside it is dropped.
void TOwnerDrawListBox::PaintItem(QPainter& painter, int index, const QRect& rect, TOwnerDrawState state) {
    const QSize size = List()->viewport()->size();
    if (size.isEmpty())
        return;
    // The buffer is kept between items and replaced only when the viewport changes size. It is
    // refilled for each item, so nothing drawn for the previous one shows through.
    if (!buffer_ || buffer_->size() != size)
        buffer_ = std::make_unique<QImage>(size, QImage::Format_RGB32);
    // What the list shows where nobody paints.
    buffer_->fill(List()->viewport()->palette().color(QPalette::Base));
    canvas_.SetDevice(buffer_.get());
    // Set again for each item, so a font the owner chose for one item does not carry over to the
    // next.
    canvas_.Font = Font();
    DrawItem(index, FromQRect(rect), state);
    // The canvas must not keep the pointer, as a later call may replace the buffer.
    canvas_.SetDevice(nullptr);
    // The last item owns the space below it, as the owner may paint there.
    QRect shown = rect;
    // QRect's bottom is inclusive, hence the - 1. A last item that reaches below the viewport is
    // cut to it by the same line.
    if (index == Count() - 1)
        shown.setBottom(size.height() - 1);
    painter.drawImage(shown, *buffer_, shown);
}

// ---------------------------------------------------------------------------

int TAdvTreeViewNode::Level() const {
    // Counts the ancestors: 0 for a root node, 1 for its children.
    int level = 0;
    for (const TAdvTreeViewNode* p = parent_; p != nullptr; p = p->parent_)
        ++level;
    return level;
}

// Raises EListError for a bad index, where TopNode returns null. The node stays owned by its
// parent.
TAdvTreeViewNode* TAdvTreeViewNode::Child(int index) const {
    if (index < 0 || index >= ChildCount())
        throw EListError(u"Tree node index out of bounds");
    return children_[static_cast<size_t>(index)].get();
}

// Each node has its own allocation, so pointers to nodes stay valid when the vector grows.
TAdvTreeViewNode* TAdvTreeViewNode::AddChild() {
    children_.push_back(std::make_unique<TAdvTreeViewNode>(this));
    return children_.back().get();
}

TAdvTreeView::TAdvTreeView(TComponent* owner) : TCustomControl(owner), tree_(new QTreeWidget(this)) {
    SetInner(tree_);
}

TAdvTreeView::~TAdvTreeView() = default;

// A null parent makes a root node. Either way the tree owns the node, directly or through its
// parent, and it shows after the next Refresh.
TAdvTreeViewNode* TAdvTreeView::AddNode(TAdvTreeViewNode* parent) {
    if (parent != nullptr)
        return parent->AddChild();
    roots_.push_back(std::make_unique<TAdvTreeViewNode>(nullptr));
    return roots_.back().get();
}

// Frees the roots and, with them, every node below, so node pointers held elsewhere become
// invalid. The widget's rows hold copied texts and stay until Refresh.
void TAdvTreeView::ClearNodes() {
    roots_.clear();
}

TAdvTreeViewNode* TAdvTreeView::GetFirstRootNode() const {
    return roots_.empty() ? nullptr : roots_.front().get();
}

// Walks depth first: a node's first child, else its next sibling, else the next sibling of the
// nearest ancestor that has one. For root A with children B and C, and a root D, the order is A,
// B, C, D, then null. Siblings are searched from the start, so a step costs more in wide trees.
TAdvTreeViewNode* TAdvTreeView::GetNextNode(const TAdvTreeViewNode* node) const {
    if (node == nullptr)
        return nullptr;
    if (node->ChildCount() > 0)
        return node->Child(0);
    // Up until a node with a next sibling.
    for (const TAdvTreeViewNode* n = node; n != nullptr; n = n->Parent()) {
        const TAdvTreeViewNode* parent = n->Parent();
        if (parent == nullptr) {
            // Roots have no parent to list them, so their siblings are looked up in roots_. Past
            // the last root the walk is over.
            for (size_t i = 0; i + 1 < roots_.size(); ++i)
                if (roots_[i].get() == n)
                    return roots_[i + 1].get();
            return nullptr;
        }
        for (int i = 0; i + 1 < parent->ChildCount(); ++i)
            if (parent->Child(i) == n)
                return parent->Child(i + 1);
    }
    return nullptr;
}

TAdvTreeViewNode* TAdvTreeView::TopNode(int index) const {
    if (index < 0 || index >= TopNodeCount())
        return nullptr;
    return roots_[static_cast<size_t>(index)].get();
}

// Looks only at root nodes and at their stored first text, which must match exactly; texts
// supplied by the event are not seen. To find the next match, pass the last result plus 1.
int TAdvTreeView::FindTopNodeByText(std::u16string_view text, int from) const {
    for (int i = std::max(from, 0); i < TopNodeCount(); ++i) {
        const TAdvTreeViewNode* node = roots_[static_cast<size_t>(i)].get();
        if (!node->Texts.empty() && node->Texts[0] == text)
            return i;
    }
    return -1;
}

// Calls may nest; only the outermost one stops the painting.
void TAdvTreeView::BeginUpdate() {
    if (update_holds_++ == 0)
        tree_->setUpdatesEnabled(false);
}

void TAdvTreeView::EndUpdate() {
    // A call without a matching BeginUpdate is ignored. After two BeginUpdate calls the first
    // EndUpdate only lowers the count to 1, and the second refreshes.
    if (update_holds_ == 0 || --update_holds_ > 0)
        return;
    tree_->setUpdatesEnabled(true);
    Refresh();
}

// The event runs after the stored text is looked up, so a handler can replace it. It is also
// called when the node has no text for that column, which lets a handler supply all texts.
UnicodeString TAdvTreeView::NodeText(TAdvTreeViewNode* node, int column) {
    UnicodeString text;
    if (node != nullptr && column >= 0 && static_cast<size_t>(column) < node->Texts.size())
        text = node->Texts[static_cast<size_t>(column)];
    on_get_node_text_(this, node, column, tmDrawing, text);
    return text;
}

// The node's row with the rows of its children under it, depth first.
QTreeWidgetItem* TAdvTreeView::ShownNode(TAdvTreeViewNode* node) {
    // Made without a parent: the caller owns it until addChild or addTopLevelItem takes it over.
    auto* item = new QTreeWidgetItem;
    for (size_t c = 0; c < columns_.size(); ++c)
        item->setText(static_cast<int>(c), ToQString(NodeText(node, static_cast<int>(c))));
    for (int i = 0; i < node->ChildCount(); ++i)
        item->addChild(ShownNode(node->Child(i)));
    return item;
}

// Builds all rows anew from the nodes, asking NodeText for every cell. The widget's selection and
// any collapsed nodes are lost, as the rows are new and all get expanded. Nothing happens between
// BeginUpdate and EndUpdate, since EndUpdate calls this itself.
void TAdvTreeView::Refresh() {
    if (Updating())
        return;
    tree_->clear();
    QStringList headings;
    for (const auto& column : columns_)
        headings << ToQString(column.Text);
    tree_->setColumnCount(static_cast<int>(columns_.size()));
    tree_->setHeaderLabels(headings);
    for (const auto& root : roots_)
        tree_->addTopLevelItem(ShownNode(root.get()));
    tree_->expandAll();
    const TAdvTreeViewAppearance& a = Appearance;
    // The headings get a gradient only when both its colours are valid; otherwise the single fill
    // colour is used.
    const bool gradient =
        ToQColor(a.ColumnsGradientFrom).isValid() && ToQColor(a.ColumnsGradientTo).isValid();
    const QString heading_fill =
        gradient ? QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
                       .arg(ColourName(a.ColumnsGradientFrom), ColourName(a.ColumnsGradientTo))
                 : ColourName(a.ColumnsFill);
    tree_->setStyleSheet(QStringLiteral("QTreeWidget { background: %1; color: %2; border: 1px solid %3; }"
                                        " QTreeWidget::item:selected { background: %4; color: %5; }"
                                        " QHeaderView::section { background: %6; color: %7; }")
                             .arg(ColourName(Color()), ColourName(a.NodesFontColor),
                                  ColourName(a.BorderColor), ColourName(a.NodesSelectedFill),
                                  ColourName(a.NodesSelectedFontColor), heading_fill,
                                  ColourName(a.ColumnsFontColor)));
}

// ---------------------------------------------------------------------------

TAdvListView::TAdvListView(TComponent* owner) : TCustomControl(owner), view_(new QTreeWidget(this)) {
    view_->setRootIsDecorated(false);
    // Allowed because Refresh gives every row the same height.
    view_->setUniformRowHeights(true);
    SetInner(view_);
    // The row is made current first, so a handler that asks for Selected gets the row that was
    // double-clicked.
    QObject::connect(view_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        view_->setCurrentItem(item);
        if (OnDblClick)
            OnDblClick(this);
    });
}

void TAdvListView::SetElideInTheMiddle(bool middle) {
    view_->setTextElideMode(middle ? Qt::ElideMiddle : Qt::ElideRight);
}

void TAdvListView::SetColumnLayout(int column, int width, bool right_aligned) {
    if (column < 0)
        return;
    // Both vectors grow together to the highest column named: column 3 makes them 4 long, and the
    // columns skipped get width 0, meaning none asked for, and left alignment.
    const auto needed = static_cast<size_t>(column) + 1;
    if (column_widths_.size() < needed) {
        column_widths_.resize(needed, 0);
        right_aligned_.resize(needed, false);
    }
    column_widths_[static_cast<size_t>(column)] = width;
    right_aligned_[static_cast<size_t>(column)] = right_aligned;
    // The width takes effect at once, the alignment only at the next Refresh, which writes it into
    // the rows.
    if (width > 0)
        view_->setColumnWidth(column, width);
}

int TAdvListView::ColumnWidth(int column) const {
    // The last column may be stretched to the view's edge: the width set
    // is the one asked for.
    if (column >= 0 && static_cast<size_t>(column) < column_widths_.size() &&
        column_widths_[static_cast<size_t>(column)] > 0)
        return column_widths_[static_cast<size_t>(column)];
    // With no width asked for, the view's present width counts; a column it does not have gives 0.
    return column >= 0 && column < view_->columnCount() ? view_->columnWidth(column) : 0;
}

bool TAdvListView::ColumnRightAligned(int column) const {
    return column >= 0 && static_cast<size_t>(column) < right_aligned_.size() &&
           right_aligned_[static_cast<size_t>(column)];
}

int TAdvListView::Selected() const {
    const QList<QTreeWidgetItem*> selected = view_->selectedItems();
    return selected.isEmpty() ? -1 : view_->indexOfTopLevelItem(selected.first());
}

// A bad row ends with no current item and nothing selected.
void TAdvListView::SetSelected(int row) {
    QTreeWidgetItem* item = row >= 0 ? view_->topLevelItem(row) : nullptr;
    view_->setCurrentItem(item);
    if (item == nullptr)
        view_->clearSelection();
}

bool TAdvListView::ListFocused() const {
    const QWidget* focus = QApplication::focusWidget();
    // The focus may sit on a widget inside the view, so its descendants count too.
    return focus != nullptr && (focus == view_ || view_->isAncestorOf(focus));
}

void TAdvListView::SetListFocus() {
    view_->setFocus(Qt::OtherFocusReason);
}

void TAdvListView::SetItemHeight(int height) {
    item_height_ = height;
    Refresh();
}

// Builds the rows again from items_. The selection is carried over by row number, not by content:
// after an insertion above it, the same position is selected and holds another item. If the list
// has become shorter than that, nothing is selected.
void TAdvListView::Refresh() {
    const int selected = Selected();
    view_->clear();
    QStringList headings;
    for (const auto& column : columns_)
        headings << ToQString(column);
    // At least one column is kept, because the captions go into column 0 even when no headings are
    // set.
    view_->setColumnCount(std::max<int>(1, static_cast<int>(columns_.size())));
    view_->setHeaderLabels(headings);
    for (const TAdvListItem& row : items_) {
        auto* item = new QTreeWidgetItem(view_);
        item->setText(0, ToQString(row.Caption));
        // Column 0 holds the caption, so SubItems[0] lands in column 1.
        for (size_t i = 0; i < row.SubItems.size(); ++i)
            item->setText(static_cast<int>(i + 1), ToQString(row.SubItems[i]));
        item->setSizeHint(0, QSize(0, item_height_));
        for (size_t c = 0; c < right_aligned_.size(); ++c)
            if (right_aligned_[c])
                item->setTextAlignment(static_cast<int>(c), Qt::AlignRight | Qt::AlignVCenter);
    }
    // Applied after the column count is set, so columns that have only now appeared get their
    // width too.
    for (size_t c = 0; c < column_widths_.size(); ++c)
        if (column_widths_[c] > 0)
            view_->setColumnWidth(static_cast<int>(c), column_widths_[c]);
    if (selected >= 0 && selected < view_->topLevelItemCount())
        SetSelected(selected);
    view_->setStyleSheet(QStringLiteral("QTreeWidget { background: %1; color: %2; }"
                                        " QTreeWidget::item:selected { background: %3; color: %4; }"
                                        " QHeaderView::section { background: %5; color: %6; }")
                             .arg(ColourName(Color()), ColourName(FontColor), ColourName(SelectionColor),
                                  ColourName(SelectionTextColor), ColourName(HeaderColor),
                                  ColourName(HeaderFontColor)));
}

// ---------------------------------------------------------------------------

TAdvOfficeTabSet::TAdvOfficeTabSet(TComponent* owner) : TCustomControl(owner), tabs_(new QTabBar(this)) {
    SetInner(tabs_);
    // The signal comes for the user's clicks and for changes made by code, including the first
    // AddTab, which makes that tab current.
    QObject::connect(tabs_, &QTabBar::currentChanged, this, [this](int) {
        if (on_change_)
            on_change_(this);
    });
}

int TAdvOfficeTabSet::AddTab(std::u16string_view caption) {
    return tabs_->addTab(ToQString(caption));
}

int TAdvOfficeTabSet::TabCount() const {
    return tabs_->count();
}

int TAdvOfficeTabSet::ActiveTabIndex() const {
    return tabs_->currentIndex();
}

// A bad index leaves the active tab as it is.
void TAdvOfficeTabSet::SetActiveTabIndex(int index) {
    if (index >= 0 && index < tabs_->count())
        tabs_->setCurrentIndex(index);
}

UnicodeString TAdvOfficeTabSet::TabCaption(int index) const {
    if (index < 0 || index >= tabs_->count())
        return {};
    return FromQString(tabs_->tabText(index));
}

// Qt starts a progress bar with a value below its minimum, so 0 is set explicitly.
TAdvProgressBar::TAdvProgressBar(TComponent* owner) : TCustomControl(owner), bar_(new QProgressBar(this)) {
    bar_->setRange(0, 100);
    bar_->setValue(0);
    SetInner(bar_);
}

int TAdvProgressBar::Position() const {
    return bar_->value();
}

void TAdvProgressBar::SetPosition(int position) {
    // Qt ignores a value outside the range, so it is clamped to fill or empty the bar instead.
    // float_position_ keeps the number as given.
    bar_->setValue(std::clamp(position, bar_->minimum(), bar_->maximum()));
    float_position_ = position;
    RefreshLevels();
}

int TAdvProgressBar::Max() const {
    return bar_->maximum();
}

void TAdvProgressBar::SetMax(int max) {
    bar_->setMaximum(max);
    // Percentages, and with them the level and the text, depend on the maximum.
    RefreshLevels();
}

// ---------------------------------------------------------------------------
// Owner-drawn check list

namespace {

// Draws the check box with the style and lends the rest of the item to the
// owner; the base delegate's click handling flips the check.
class TOwnerDrawCheckDelegate : public QStyledItemDelegate {
public:
    TOwnerDrawCheckDelegate(TOwnerDrawCheckListBox* box, QObject* parent)
        : QStyledItemDelegate(parent), box_(box) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Works on a copy, filled in with the item's check state, because the style needs that to
        // place the box.
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        const QRect check = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget);
        // The style draws the indicator into the rectangle it is given, so this is narrowed to the
        // box first. The on or off flag decides whether a tick appears, and the focus flag is
        // taken off the box.
        item.rect = check;
        item.state = item.state & ~QStyle::State_HasFocus;
        item.state |= item.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &item, painter, widget);
        TOwnerDrawState state = 0;
        if (option.state & QStyle::State_Selected)
            state |= odSelected;
        if (option.state & QStyle::State_HasFocus)
            state |= odFocused;
        QRect rest = option.rect;
        // The owner's part begins 3 pixels past the box's right edge: 18 for a box ending at 15.
        // The limit keeps it inside a very narrow item.
        rest.setLeft(std::min(option.rect.right(), check.right() + 3));
        box_->PaintItem(*painter, index.row(), rest, state);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return OwnerDrawnItemSize(box_->MeasuredItemHeight(index.row()));
    }

private:
    TOwnerDrawCheckListBox* box_;
};

} // namespace

// Rows may differ in height here, so the base class's uniform sizes are turned off and its
// delegate is replaced. itemChanged also fires for changes made by code, which setting_ filters
// out.
TOwnerDrawCheckListBox::TOwnerDrawCheckListBox(TComponent* owner) : TOwnerDrawListBox(owner) {
    List()->setUniformItemSizes(false);
    List()->setItemDelegate(new TOwnerDrawCheckDelegate(this, List()));
    QObject::connect(List(), &QListWidget::itemChanged, this,
                     [this](QListWidgetItem* item) { CheckChangedByUser(List()->row(item)); });
}

int TOwnerDrawCheckListBox::MeasuredItemHeight(int index) {
    // The handler starts from the common item height, so one that leaves it alone gets the
    // default. It is asked only under the variable-height style.
    int height = ItemHeight();
    if (Style() == lbOwnerDrawVariable && OnMeasureItem())
        OnMeasureItem()(this, index, height);
    return height;
}

void TOwnerDrawCheckListBox::Rebuild() {
    // Setting flags and check states below raises itemChanged; the flag keeps these from being
    // taken for clicks.
    setting_ = true;
    TOwnerDrawListBox::Rebuild();
    // Ticks are kept by position, not by item: rows added at the end start unticked, and those cut
    // off lose their tick.
    checked_.resize(static_cast<size_t>(List()->count()), false);
    for (int i = 0; i < List()->count(); ++i) {
        QListWidgetItem* item = List()->item(i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checked_[static_cast<size_t>(i)] ? Qt::Checked : Qt::Unchecked);
    }
    setting_ = false;
}

bool TOwnerDrawCheckListBox::Checked(int index) const {
    return index >= 0 && index < static_cast<int>(checked_.size()) && checked_[static_cast<size_t>(index)];
}

// Changes the tick quietly: with setting_ on, neither the click event runs nor the chosen item
// moves. ClickCheck is the way to do both.
void TOwnerDrawCheckListBox::SetChecked(int index, bool checked) {
    if (index < 0 || index >= static_cast<int>(checked_.size()))
        return;
    checked_[static_cast<size_t>(index)] = checked;
    setting_ = true;
    List()->item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    setting_ = false;
}

void TOwnerDrawCheckListBox::ClickCheck(int index) {
    if (index < 0 || index >= static_cast<int>(checked_.size()))
        return;
    // Through the item, as a click on its box goes.
    List()->item(index)->setCheckState(Checked(index) ? Qt::Unchecked : Qt::Checked);
}

// Also reached when something other than the tick of an item changes, so the new state is compared
// with the stored one. The tick is stored and the item chosen before the event runs, so a handler
// sees both up to date.
void TOwnerDrawCheckListBox::CheckChangedByUser(int index) {
    if (setting_ || index < 0 || index >= static_cast<int>(checked_.size()))
        return;
    const bool now = List()->item(index)->checkState() == Qt::Checked;
    if (now == checked_[static_cast<size_t>(index)])
        return;
    checked_[static_cast<size_t>(index)] = now;
    SetItemIndex(index);
    on_click_check_(this);
}

// --- TAdvProgressBar orientation

bool TAdvProgressBar::Vertical() const {
    return bar_->orientation() == Qt::Vertical;
}

void TAdvProgressBar::SetVertical(bool vertical) {
    bar_->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
}

// --- TAdvProgressBar levels, stacked style and float value

void TAdvProgressBar::SetLevels(int level1_perc, int level2_perc) {
    level_perc_[0] = level1_perc;
    // The second threshold is never below the first: 80 and 50 are stored as 80 and 80, and level
    // 1 is then never reached.
    level_perc_[1] = std::max(level1_perc, level2_perc);
    // Switches the bar from its plain look to the one RefreshLevels writes. The other appearance
    // setters do the same, and nothing here switches it back.
    levelled_ = true;
    RefreshLevels();
}

TColor TAdvProgressBar::LevelColor(int level) const {
    return level_colour_[std::clamp(level, 0, 2)];
}

void TAdvProgressBar::SetLevelColor(int level, TColor colour) {
    if (level < 0 || level > 2)
        return;
    level_colour_[level] = colour;
    levelled_ = true;
    RefreshLevels();
}

// The percentage is cut to a whole number and a threshold belongs to the upper level: with
// thresholds 70 and 90, 139 of 200 is 69 and level 0, while 140 is level 1. The 64-bit product
// keeps large values from overflowing.
int TAdvProgressBar::Level() const {
    const int max = bar_->maximum();
    const int percent = max > 0 ? static_cast<int>(static_cast<std::int64_t>(bar_->value()) * 100 / max) : 0;
    if (percent >= level_perc_[1])
        return 2;
    return percent >= level_perc_[0] ? 1 : 0;
}

void TAdvProgressBar::SetStacked(bool stacked) {
    stacked_ = stacked;
    levelled_ = true;
    RefreshLevels();
}

void TAdvProgressBar::SetShowPercentage(bool show) {
    show_percentage_ = show;
    levelled_ = true;
    RefreshLevels();
}

void TAdvProgressBar::SetShowPosition(bool show) {
    show_position_ = show;
    levelled_ = true;
    RefreshLevels();
}

void TAdvProgressBar::SetFloatValue(bool on) {
    float_value_ = on;
    levelled_ = true;
    RefreshLevels();
}

// Limited while still a double, because converting a number too large for an int would be
// undefined. On a bar up to 100, the value 123.4 fills it and, shown as a float position, reads
// 123.4.
void TAdvProgressBar::SetFloatPosition(double value) {
    // A value too large for a position still shows as text; the bar is full.
    const double limited =
        std::clamp(value, static_cast<double>(bar_->minimum()), static_cast<double>(bar_->maximum()));
    bar_->setValue(static_cast<int>(Round(limited)));
    float_position_ = value;
    RefreshLevels();
}

// The position wins when both texts are switched on; with neither the text is empty. The
// percentage is cut, not rounded: 50 of 80 shows 62%.
UnicodeString TAdvProgressBar::Text() const {
    if (show_position_)
        return float_value_ ? FormatFloat(u"0.0", float_position_) : IntToStr(bar_->value());
    if (!show_percentage_)
        return {};
    const int max = bar_->maximum();
    const auto percent = max > 0 ? static_cast<std::int64_t>(bar_->value()) * 100 / max : 0;
    return IntToStr(percent) + u"%";
}

// Rewrites the text and the style sheet from the present state, so each setter calls it last. It
// does nothing until an appearance setter has been used.
void TAdvProgressBar::RefreshLevels() {
    if (!levelled_)
        return;
    const UnicodeString text = Text();
    bar_->setTextVisible(!text.empty());
    // Qt reads "%" in the format as the start of a placeholder.
    bar_->setFormat(ToQString(text).replace(QStringLiteral("%"), QStringLiteral("%%")));
    QString fill;
    const int max = bar_->maximum();
    const double filled = max > 0 ? static_cast<double>(bar_->value()) / max : 0;
    if (stacked_ && filled > 0) {
        // The chunk spans the filled part only: each level's edge is placed
        // by its share of the whole bar, measured within the chunk.
        fill = Vertical() ? QStringLiteral("qlineargradient(x1:0, y1:1, x2:0, y2:0")
                          : QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0");
        double from = 0;
        for (int level = 0; level < 3; ++level) {
            // With thresholds 70 and 90 and the bar at 80 of 100, level 0 ends at 0.7 / 0.8 =
            // 0.875 of the chunk. Level 1 would end at 1.125, is cut to 1, and the loop stops
            // there.
            const double edge = level < 2 ? std::min(1.0, level_perc_[level] / 100.0 / filled) : 1.0;
            // Skips a level with no width, such as level 0 with a threshold of 0 or level 1 with
            // the same threshold as level 0.
            if (edge <= from && level < 2)
                continue;
            const QString colour = ColourName(level_colour_[level]);
            // Two stops of one colour make a flat band. The next band starts 0.0001 further on,
            // which gives a sharp edge instead of a blend.
            fill += QStringLiteral(", stop:%1 %2, stop:%3 %2").arg(from).arg(colour).arg(edge);
            from = std::min(1.0, edge + 0.0001);
            if (edge >= 1.0)
                break;
        }
        fill += QStringLiteral(")");
    } else {
        // Without stacking, or with an empty bar, the whole chunk takes the colour of the level
        // reached.
        fill = ColourName(level_colour_[Level()]);
    }
    bar_->setStyleSheet(
        QStringLiteral("QProgressBar { text-align: center; } QProgressBar::chunk { background: %1; }")
            .arg(fill));
}

} // namespace kn
