#include "platform/ui/qt/virtual_list_view.h"

#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/ui/qt/qt_text.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTreeView>

namespace kn {

namespace {

constexpr char kRowsMime[] = "application/x-kn-list-rows";
// The view whose rows are being dragged: drags stay within the program.
TVirtualListView* g_drag_source = nullptr;

QIcon WithOverlay(const QIcon& base, const QIcon& overlay) {
    if (overlay.isNull())
        return base;
    constexpr int kSide = 32;
    QPixmap pixmap = base.isNull() ? QPixmap(kSide, kSide) : base.pixmap(kSide, kSide);
    if (base.isNull())
        pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.drawPixmap(0, kSide / 2, overlay.pixmap(kSide / 2, kSide / 2));
    return QIcon(pixmap);
}

} // namespace

// Asks the owner for each row as Qt draws it; the last row asked for is
// kept, because Qt asks several roles of one cell in a row.
class TVirtualListModel : public QAbstractTableModel {
public:
    explicit TVirtualListModel(TVirtualListView* view) : QAbstractTableModel(view), view_(view) {}

    void SetOnData(TVirtualListView::TDataEvent event) {
        on_data_ = std::move(event);
        Forget();
    }
    void Reset(int32_t count, int32_t columns) {
        beginResetModel();
        count_ = count;
        columns_ = std::max(1, columns);
        Forget();
        endResetModel();
    }
    void SetHeadings(std::vector<TListColumn> headings) {
        headings_ = std::move(headings);
        emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
    }
    void Changed() {
        Forget();
        if (count_ > 0)
            emit dataChanged(index(0, 0), index(count_ - 1, columns_ - 1));
    }
    void Forget() { cached_row_ = -1; }

    const TListRowData& Row(int32_t row) const {
        if (row != cached_row_) {
            cached_ = TListRowData{};
            if (on_data_ && row >= 0 && row < count_)
                on_data_(row, cached_);
            cached_row_ = row;
        }
        return cached_;
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : columns_; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= count_)
            return {};
        const TListRowData& row = Row(index.row());
        const int column = index.column();
        switch (role) {
        case Qt::DisplayRole:
            if (column == 0)
                return ToQString(row.Caption);
            if (static_cast<std::size_t>(column - 1) < row.SubItems.size())
                return ToQString(row.SubItems[static_cast<std::size_t>(column - 1)]);
            return {};
        case Qt::DecorationRole:
            if (column != 0 || row.ImageIndex < 0)
                return {};
            return row.OverlayIndex >= 0
                       ? WithOverlay(view_->ImageOf(row.ImageIndex), view_->ImageOf(row.OverlayIndex))
                       : view_->ImageOf(row.ImageIndex);
        case Qt::FontRole: {
            if (!row.StruckOut)
                return {};
            QFont font = view_->QWidget::font();
            font.setStrikeOut(true);
            return font;
        }
        case Qt::ForegroundRole: {
            const QColor colour = ToQColor(row.TextColor);
            return colour.isValid() ? QVariant(colour) : QVariant();
        }
        case Qt::TextAlignmentRole:
            if (static_cast<std::size_t>(column) < headings_.size() &&
                headings_[static_cast<std::size_t>(column)].RightAligned)
                return QVariant(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            static_cast<std::size_t>(section) >= headings_.size())
            return {};
        return ToQString(headings_[static_cast<std::size_t>(section)].Caption);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
                               : Qt::NoItemFlags;
    }

private:
    TVirtualListView* view_;
    TVirtualListView::TDataEvent on_data_;
    std::vector<TListColumn> headings_;
    int32_t count_ = 0;
    int columns_ = 1;
    mutable int32_t cached_row_ = -1;
    mutable TListRowData cached_;
};

TVirtualListView::TVirtualListView(TComponent* owner)
    : TCustomControl(owner), model_(new TVirtualListModel(this)), stack_(new QStackedWidget(this)),
      report_(new QTreeView(stack_)), icons_(new QListView(stack_)) {
    report_->setModel(model_);
    report_->setRootIsDecorated(false);
    report_->setUniformRowHeights(true);
    report_->setItemsExpandable(false);
    report_->setAllColumnsShowFocus(true);
    report_->header()->setSectionsClickable(true);
    report_->header()->setStretchLastSection(false);
    icons_->setModel(model_);
    icons_->setUniformItemSizes(true);
    // One selection for both faces, so a change of style keeps it.
    icons_->setSelectionModel(report_->selectionModel());
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(icons_)}) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setAcceptDrops(true);
        view->setDragEnabled(false);
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        view->viewport()->setAcceptDrops(true);
        stack_->addWidget(view);
        connect(view, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex& index) { DoubleClickRow(index.row()); });
    }
    connect(report_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (on_select_item_)
            on_select_item_(this);
    });
    connect(report_->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { ClickColumn(section); });
    stack_->setCurrentWidget(report_);
    SetInner(stack_);
}

TVirtualListView::~TVirtualListView() {
    if (g_drag_source == this)
        g_drag_source = nullptr;
}

void TVirtualListView::SetOnData(TDataEvent event) {
    model_->SetOnData(std::move(event));
    Repaint();
}

void TVirtualListView::SetColumns(std::vector<TListColumn> columns) {
    columns_ = std::move(columns);
    model_->Reset(count_, static_cast<int32_t>(columns_.size()));
    model_->SetHeadings(columns_);
    SizeColumns();
}

void TVirtualListView::SetItemsCount(int32_t count) {
    count_ = std::max<int32_t>(0, count);
    model_->Reset(count_, static_cast<int32_t>(columns_.size()));
    SizeColumns();
}

void TVirtualListView::SizeColumns() {
    // Enough rows to meet the widest of texts formatted alike (sizes,
    // dates, counts) without asking a long list for every row.
    constexpr int32_t kRowsMeasured = 100;
    const int32_t rows = std::min(count_, kRowsMeasured);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const int column = static_cast<int>(i);
        int width = columns_[i].Width;
        if (column > 0) {
            width = std::max(width, report_->header()->sectionSizeHint(column));
            for (int32_t row = 0; row < rows; ++row)
                width = std::max(width, report_->sizeHintForIndex(model_->index(row, column)).width());
        }
        report_->setColumnWidth(column, width);
    }
    model_->Forget();
}

TListRowData TVirtualListView::RowData(int32_t row) const {
    model_->Forget();
    return model_->Row(row);
}

void TVirtualListView::SetViewStyle(TViewStyle style) {
    style_ = style;
    if (style == vsReport) {
        stack_->setCurrentWidget(report_);
        return;
    }
    icons_->setViewMode(style == vsIcon ? QListView::IconMode : QListView::ListMode);
    icons_->setFlow(style == vsSmallIcon ? QListView::LeftToRight : QListView::TopToBottom);
    icons_->setWrapping(true);
    icons_->setResizeMode(QListView::Adjust);
    const int side = style == vsIcon ? 32 : 16;
    icons_->setIconSize(QSize(side, side));
    stack_->setCurrentWidget(icons_);
}

bool TVirtualListView::Selected(int32_t row) const {
    return row >= 0 && row < count_ && report_->selectionModel()->isRowSelected(row, QModelIndex());
}

void TVirtualListView::SetSelected(int32_t row, bool selected) {
    if (row < 0 || row >= count_)
        return;
    report_->selectionModel()->select(
        model_->index(row, 0),
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void TVirtualListView::SelectRows(const std::vector<int32_t>& rows) {
    std::vector<int32_t> sorted;
    for (int32_t row : rows)
        if (row >= 0 && row < count_)
            sorted.push_back(row);
    std::sort(sorted.begin(), sorted.end());
    // Runs of neighbouring rows become one range: selecting every file of a
    // large folder is one change, not one per row.
    QItemSelection selection;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i;
        while (j + 1 < sorted.size() && sorted[j + 1] <= sorted[j] + 1)
            ++j;
        selection.select(model_->index(sorted[i], 0), model_->index(sorted[j], 0));
        i = j + 1;
    }
    report_->selectionModel()->select(selection,
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int32_t TVirtualListView::SelCount() const {
    return static_cast<int32_t>(SelectedRows().size());
}

std::vector<int32_t> TVirtualListView::SelectedRows() const {
    std::vector<int32_t> rows;
    // Ranges, not indexes: selecting every row of a long list stays cheap.
    for (const QItemSelectionRange& range : report_->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int32_t TVirtualListView::ItemIndex() const {
    int32_t first = -1;
    for (const QItemSelectionRange& range : report_->selectionModel()->selection())
        if (first < 0 || range.top() < first)
            first = range.top();
    return first;
}

void TVirtualListView::ClearSelection() {
    report_->selectionModel()->clearSelection();
}

int32_t TVirtualListView::ItemFocused() const {
    const QModelIndex current = report_->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TVirtualListView::SetItemFocused(int32_t row) {
    if (row >= 0 && row < count_)
        report_->selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
}

void TVirtualListView::MakeVisible(int32_t row) {
    if (row >= 0 && row < count_)
        Current()->scrollTo(model_->index(row, 0));
}

void TVirtualListView::Repaint() {
    model_->Changed();
    SizeColumns();
    Current()->viewport()->update();
}

bool TVirtualListView::Focused() const {
    return Current()->hasFocus();
}

void TVirtualListView::SetFocus() {
    Current()->setFocus();
}

void TVirtualListView::DoubleClickRow(int32_t row) {
    if (row < 0 || row >= count_)
        return;
    if (!Selected(row)) {
        ClearSelection();
        SetSelected(row, true);
    }
    SetItemFocused(row);
    if (on_dbl_click_)
        on_dbl_click_(this);
}

void TVirtualListView::ClickColumn(int32_t column) {
    if (on_column_click_)
        on_column_click_(column);
}

bool TVirtualListView::PressKey(int key, Qt::KeyboardModifiers modifiers) {
    return on_key_down_ && on_key_down_(key, modifiers);
}

QAbstractItemView* TVirtualListView::Current() const {
    return style_ == vsReport ? static_cast<QAbstractItemView*>(report_)
                              : static_cast<QAbstractItemView*>(icons_);
}

void TVirtualListView::StartDrag() {
    if (SelCount() == 0)
        return;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setData(kRowsMime, QByteArray());
    drag->setMimeData(data);
    g_drag_source = this;
    drag->exec(Qt::CopyAction);
    g_drag_source = nullptr;
}

void TVirtualListView::ShowPopup(const QPoint& global) {
    if (popup_menu_ != nullptr)
        popup_menu_->Popup(this, global);
}

bool TVirtualListView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (PressKey(key->key(), key->modifiers()))
            return true;
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            press_at_ = mouse->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if ((mouse->buttons() & Qt::LeftButton) &&
            (mouse->position().toPoint() - press_at_).manhattanLength() >=
                QApplication::startDragDistance()) {
            StartDrag();
            return true;
        }
        break;
    }
    case QEvent::ContextMenu:
        if (popup_menu_ != nullptr) {
            ShowPopup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData()->hasFormat(kRowsMime) && g_drag_source != nullptr) {
            drag->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData()->hasFormat(kRowsMime) && g_drag_source != nullptr) {
            const QPoint at = drop->position().toPoint();
            DropFrom(g_drag_source, at.x(), at.y());
            drop->acceptProposedAction();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return TCustomControl::eventFilter(watched, event);
}

} // namespace kn
