/*
 * Shows a file as rows of hex digits with their characters, beside a pane with the same file as
 * lines of text. The viewer object holds the file's buffer and works out rows, cells, lines and
 * searches, while the form lays out controls, paints rows on demand and reports results. A load
 * first detaches both panes from the buffer, fills it, then attaches them again, with a loading
 * flag that keeps the hex list empty meanwhile. The last pane clicked decides which way Synch
 * carries the position. A settings page edits foreground and background colours per 16-bit
 * character value, and altered colours are written when the form is destroyed.
 */
#include "tools/byteview/KN_file_viewer_Unit.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "components/textgrid/textstringgridU.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/rtl/graphics_colors.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/frame/parameter_handling.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QEvent>
#include <QFontComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <climits>

namespace kn {
namespace {

constexpr std::int32_t kHelpContext = 5010;

// Splits a colour with red in the lowest byte and blue in the third, the reverse of the usual
// RRGGBB reading. For example 0x000080 gives QColor(128, 0, 0), a dark red, and 0xFF0000 gives
// pure blue.
QColor CellColour(TColor colour) {
    const auto c = static_cast<std::uint32_t>(colour);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The named colours the two colour lists offer.
constexpr TColor kNamedColours[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                    0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                    0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// A delegate that hands painting to a function of the window.
class TPaintDelegate : public QStyledItemDelegate {
public:
    using TPaint = std::function<void(QPainter&, const QStyleOptionViewItem&, const QModelIndex&)>;
    // The height comes in as a function, not a number, so a later font change is picked up the
    // next time the list lays out its items.
    TPaintDelegate(QObject* parent, TPaint paint, std::function<int()> height)
        : QStyledItemDelegate(parent), paint_(std::move(paint)), height_(std::move(height)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        paint_(*painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // The lists paint into the rectangle the view hands them, so the width here is nominal and
        // the height is what matters.
        return {100, height_()};
    }

private:
    TPaint paint_;
    std::function<int()> height_;
};

// The text pane's lines, decoded from the viewer's buffer one at a time as
// the pane asks for them.
class TViewerLines : public TTextGridLineSource {
public:
    // Keeps a reference, so the viewer must outlive this source. The form therefore clears the
    // pane's strings before each load and first thing in its destructor.
    explicit TViewerLines(const file_viewer::TFileViewerLogic& viewer) : viewer_(viewer) {}
    std::int32_t LineCount() const override { return viewer_.LineCount(); }
    UnicodeString Line(std::int32_t index) const override { return viewer_.Line(index); }
    std::int32_t LineLength(std::int32_t index) const override { return viewer_.LineLength(index); }

private:
    const file_viewer::TFileViewerLogic& viewer_;
};

} // namespace

// The hex list's rows: as many as the buffer gives, none while loading.
class TFormUtilitiesFileViewer::THexModel : public QAbstractListModel {
public:
    // The model carries no data of its own: the delegate paints straight from the viewer, using
    // the row number. The rows are gated by both the form's loading flag and shown_.
    explicit THexModel(TFormUtilitiesFileViewer* form) : QAbstractListModel(form), form_(form) {}
    int rowCount(const QModelIndex& parent) const override {
        if (parent.isValid() || form_->loading || !shown_)
            return 0;
        // Qt counts rows in an int while the viewer counts in 64 bits, so a larger count is cut to
        // INT_MAX and not wrapped to a negative number.
        return static_cast<int>(std::min<std::int64_t>(form_->viewer.RowCount(), INT_MAX));
    }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    // The begin and end calls make the view ask for the row count again and drop its current row,
    // so a selection does not survive a load or a change of columns.
    void Reset(bool shown) {
        beginResetModel();
        shown_ = shown;
        endResetModel();
    }

private:
    TFormUtilitiesFileViewer* form_;
    bool shown_ = false;
};

// Rows of the character colour list. The row number is itself the character value, so data() stays
// empty and the delegate looks the colours up by row.
class TFormUtilitiesFileViewer::TColourModel : public QAbstractListModel {
public:
    explicit TColourModel(QObject* parent) : QAbstractListModel(parent) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    void SetRows(int rows) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }

private:
    int rows_ = 0;
};

// Builds the controls in code, with handlers attached after starting values where a control has
// both. The closing calls, OpenAtListSize and DoCreate, come last because they may rely on the
// controls existing.
TFormUtilitiesFileViewer::TFormUtilitiesFileViewer(TComponent* owner) : TUtilitiesBaseRepositoryForm(owner) {
    SetName(u"FormUtilitiesFileViewer");
    SetCaption(u"File Viewer");
    // Set before the lists are made, since their delegates measure row heights with this font.
    list_font_ = QFont(QStringLiteral("Arial"), 10);
    PageControl = new TAdvOfficePager(this);
    PageControl->SetName(u"PageControl");
    PageControl->SetParent(this);
    auto page = [&](const char16_t* caption) {
        auto* p = new TAdvOfficePage(this);
        p->SetCaption(caption);
        PageControl->AddAdvPage(p);
        return p;
    };
    PageMain = page(u"Main");
    PageSettings = page(u"Settings");
    // Makes a button of the common 90 by 26 size and binds a member function of the form to its
    // click. A caller that needs another width changes it on the returned button.
    auto button = [&](TWinControl* parent, const char16_t* name, const char16_t* caption, int left, int top,
                      void (TFormUtilitiesFileViewer::*handler)(TObject*)) {
        auto* b = new TAdvGlowButton(this);
        b->SetName(name);
        b->SetParent(parent);
        b->SetCaption(caption);
        b->SetBounds(left, top, 90, 26);
        b->SetOnClick(TNotifyEvent(this, handler));
        return b;
    };
    auto label = [&](TWinControl* parent, const char16_t* caption, int left, int top) {
        auto* l = new TLabel(this);
        l->SetParent(parent);
        l->SetCaption(caption);
        l->SetBounds(left, top, 160, 18);
        return l;
    };

    AdvFileNameEdit1 = new TElFileNameEdit(this);
    AdvFileNameEdit1->SetName(u"AdvFileNameEdit1");
    AdvFileNameEdit1->SetParent(PageMain);
    AdvFileNameEdit1->SetBounds(8, 8, 360, 24);
    ButtonLoad = button(PageMain, u"ButtonLoad", u"Load", 376, 6, &TFormUtilitiesFileViewer::ButtonLoadClick);
    ElRadioGroup1 = new TElRadioGroup(this);
    ElRadioGroup1->SetName(u"ElRadioGroup1");
    ElRadioGroup1->SetParent(PageMain);
    ElRadioGroup1->SetCaption(u"characters");
    ElRadioGroup1->Items().Add(u"1 byte");
    ElRadioGroup1->Items().Add(u"2 bytes");
    // Right of the Synch button on the row below the name.
    ElRadioGroup1->SetBounds(506, 0, 110, 70);
    ElRadioGroup1->SetOnClick(TNotifyEvent(this, &TFormUtilitiesFileViewer::ElRadioGroup1Click));
    // The label helper gives a width of 160, which from 8 would run under the edit box at 60. Cut
    // to 50 it ends at 58.
    label(PageMain, u"Search", 8, 40)->SetWidth(50);
    ElEdit1 = new TElEdit(this);
    ElEdit1->SetName(u"ElEdit1");
    ElEdit1->SetParent(PageMain);
    ElEdit1->SetBounds(60, 38, 150, 24);
    ElPopupButtonSearch = button(PageMain, u"ElPopupButtonSearch", u"Search", 216, 36,
                                 &TFormUtilitiesFileViewer::ElPopupButtonSearchClick);
    ButtonStop =
        button(PageMain, u"ButtonStop", u"Stop", 312, 36, &TFormUtilitiesFileViewer::ButtonStopClick);
    AdvOfficeCheckBoxShowTextToo = new TAdvOfficeCheckBox(this);
    AdvOfficeCheckBoxShowTextToo->SetName(u"AdvOfficeCheckBoxShowTextToo");
    AdvOfficeCheckBoxShowTextToo->SetParent(PageMain);
    AdvOfficeCheckBoxShowTextToo->SetCaption(u"display text");
    // Ticked before the click handler is attached, so setting the start state cannot run the
    // handler while the text pane is not yet made.
    AdvOfficeCheckBoxShowTextToo->SetChecked(true);
    AdvOfficeCheckBoxShowTextToo->SetBounds(626, 6, 150, 22);
    AdvOfficeCheckBoxShowTextToo->SetOnClick(TNotifyEvent(this, &TFormUtilitiesFileViewer::ShowTextTooClick));
    ElCheckBoxRightToLeft = new TElCheckBox(this);
    ElCheckBoxRightToLeft->SetName(u"ElCheckBoxRightToLeft");
    ElCheckBoxRightToLeft->SetParent(PageMain);
    ElCheckBoxRightToLeft->SetCaption(u"display right-to-left");
    ElCheckBoxRightToLeft->SetBounds(626, 30, 170, 22);
    ElCheckBoxRightToLeft->SetOnClick(
        TNotifyEvent(this, &TFormUtilitiesFileViewer::ElCheckBoxRightToLeftClick));
    AdvGlowButtonSynch = button(PageMain, u"AdvGlowButtonSynch", u"Synch", 408, 36,
                                &TFormUtilitiesFileViewer::AdvGlowButtonSynchClick);

    PanelLeft = new TPanel(this);
    PanelLeft->SetName(u"PanelLeft");
    PanelLeft->SetParent(PageMain);
    ListBoxLeft = new QListView(PanelLeft->ClientWidget());
    ListBoxLeft->setObjectName(QStringLiteral("ListBoxLeft"));
    // Lets the view measure one row and use that height for all of them, which matters for a file
    // with millions of rows. It holds because the row height depends on the font alone.
    ListBoxLeft->setUniformItemSizes(true);
    hex_model_ = new THexModel(this);
    ListBoxLeft->setModel(hex_model_);
    ListBoxLeft->setItemDelegate(new TPaintDelegate(
        ListBoxLeft,
        [this](QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) {
            DrawHexRow(painter, option.rect, index.row(), option.state.testFlag(QStyle::State_Selected));
        },
        [this] { return ListRowHeight(); }));
    // Both objects need the filter: mouse presses arrive at the viewport, key events at the list
    // itself.
    ListBoxLeft->viewport()->installEventFilter(this);
    ListBoxLeft->installEventFilter(this);
    Splitter1 = new TSplitter(this);
    Splitter1->SetName(u"Splitter1");
    Splitter1->SetParent(PageMain);
    TextStringGridVirtual1 = new TTextStringGridVirtual(this);
    TextStringGridVirtual1->SetName(u"TextStringGridVirtual1");
    TextStringGridVirtual1->SetParent(PageMain);
    TextStringGridVirtual1->installEventFilter(this);
    // A press inside the pane goes to whichever child lies under the pointer, so each child
    // existing now is watched too. A child created later would not be noticed by the filter.
    for (QWidget* child : TextStringGridVirtual1->findChildren<QWidget*>())
        child->installEventFilter(this);

    ListBoxCharacterColours = new QListView(PageSettings->ClientWidget());
    ListBoxCharacterColours->setObjectName(QStringLiteral("ListBoxCharacterColours"));
    ListBoxCharacterColours->setUniformItemSizes(true);
    colour_model_ = new TColourModel(this);
    ListBoxCharacterColours->setModel(colour_model_);
    ListBoxCharacterColours->setItemDelegate(new TPaintDelegate(
        ListBoxCharacterColours,
        [this](QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) {
            // The row number is the character value, 0 to 65535, so it fits 16 bits exactly and
            // indexes both colour tables.
            const auto value = static_cast<std::uint16_t>(index.row());
            painter.save();
            painter.setFont(list_font_);
            painter.fillRect(option.rect, CellColour((*viewer.background_colours)[value]));
            painter.setPen(CellColour((*viewer.character_colours)[value]));
            painter.drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             QString::fromStdU16String(file_viewer::ColourRowText(value)));
            painter.restore();
        },
        [this] { return ListRowHeight(); }));
    ListBoxCharacterColours->setGeometry(8, 8, 220, 400);
    QObject::connect(ListBoxCharacterColours, &QListView::clicked, this,
                     [this] { ListboxCharacterColoursClick(); });
    LabelSelectedCharacter = label(PageSettings, u"", 240, 8);
    LabelSelectedCharacter->SetName(u"LabelSelectedCharacter");
    LabelSelectedCharacter->SetWidth(400);
    label(PageSettings, u" foreground", 240, 34);
    label(PageSettings, u"background", 380, 34);
    // Makes one of the two colour lists. The items go in the order of kNamedColours, and
    // ChosenColour relies on that by using the item index as an index into the array, so the list
    // must not be sorted or added to separately.
    auto colour_list = [&](const char16_t* name, int left) {
        auto* list = new TListBox(this);
        list->SetName(name);
        list->SetParent(PageSettings);
        for (TColor colour : kNamedColours)
            list->Items().Add(ColorToString(colour));
        list->SetBounds(left, 54, 130, 200);
        list->SetOnClick(TNotifyEvent(this, &TFormUtilitiesFileViewer::ColorGrid1Click));
        return list;
    };
    LMDColorListBoxFore = colour_list(u"LMDColorListBoxFore", 240);
    LMDColorListBoxBack = colour_list(u"LMDColorListBoxBack", 380);
    ButtonFromHereDown = button(PageSettings, u"ButtonFromHereDown", u"Colour from here down", 240, 262,
                                &TFormUtilitiesFileViewer::ButtonFromHereDownClick);
    ButtonFromHereDown->SetWidth(180);
    label(PageSettings, u"2-digit columns", 240, 300);
    ElSpinEditHexColumns = new TElSpinEdit(this);
    ElSpinEditHexColumns->SetName(u"ElSpinEditHexColumns");
    ElSpinEditHexColumns->SetParent(PageSettings);
    ElSpinEditHexColumns->SetMinValue(2);
    ElSpinEditHexColumns->SetMaxValue(16);
    // The value is set before the change handler is attached further down, so construction does
    // not trigger a column change and a list refresh.
    ElSpinEditHexColumns->SetValue(16);
    ElSpinEditHexColumns->SetBounds(360, 298, 60, 24);
    ElSpinEditHexColumns->SetOnChange(
        TNotifyEvent(this, &TFormUtilitiesFileViewer::ElSpinEditHexColumnsChange));
    ElCheckBoxMarginHex = new TElCheckBox(this);
    ElCheckBoxMarginHex->SetName(u"ElCheckBoxMarginHex");
    ElCheckBoxMarginHex->SetParent(PageSettings);
    ElCheckBoxMarginHex->SetCaption(u"show file-byte numbers in hex");
    ElCheckBoxMarginHex->SetBounds(240, 326, 240, 22);
    ElCheckBoxMarginHex->SetOnClick(TNotifyEvent(this, &TFormUtilitiesFileViewer::MarginHexClick));
    LMDFontComboBox1 = new QFontComboBox(PageSettings->ClientWidget());
    LMDFontComboBox1->setObjectName(QStringLiteral("LMDFontComboBox1"));
    LMDFontComboBox1->setGeometry(240, 360, 200, 24);
    LMDFontSizeComboBox1 = new TComboBox(this);
    LMDFontSizeComboBox1->SetName(u"LMDFontSizeComboBox1");
    LMDFontSizeComboBox1->SetParent(PageSettings);
    for (int size : {6, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24})
        LMDFontSizeComboBox1->Items().Add(IntToStr(size));
    LMDFontSizeComboBox1->SetBounds(450, 360, 60, 24);
    // Makes an invisible number field that serves as storage for a width between 50 and 10000. The
    // destructor fills these fields and DoShowStuff reads them back.
    auto hidden_width = [&](const char16_t* name, int value) {
        auto* field = new TElSpinEdit(this);
        field->SetName(name);
        field->SetParent(PageSettings);
        field->SetMinValue(50);
        field->SetMaxValue(10000);
        field->SetValue(value);
        field->SetVisible(false);
        return field;
    };
    ElSpinEditLeftWidth = hidden_width(u"ElSpinEditLeftWidth", 300);
    ElSpinEditFormWidth = hidden_width(u"ElSpinEditFormWidth", 200);
    OpenAtListSize();
    DoCreate();
}

// The order matters: the text pane lets go of the viewer's lines first, then the widths go into
// the hidden fields, because the base destructor runs after this body and saves them.
TFormUtilitiesFileViewer::~TFormUtilitiesFileViewer() {
    // The text pane outlives the viewer whose lines it shows.
    TextStringGridVirtual1->ClearOneStringArray(0);
    // Saved with the form's settings by the base destructor.
    ElSpinEditLeftWidth->SetValue(PanelLeft->Width());
    ElSpinEditFormWidth->SetValue(Width());
    // The file is written just when the colours are marked as altered, and a failed write is
    // reported, since closing the form loses the colours held in memory.
    if (viewer.colours_altered && !viewer.WriteColourFile(ColourFileName()))
        Kvane_error_dlgs_1::FailedToSave(ColourFileName());
}

// Adds a slash when the folder lacks one: "/data" and "/data/" both give "/data/byteview.colours".
// An empty folder gives the bare file name, which is then relative to the current directory.
UnicodeString TFormUtilitiesFileViewer::ColourFileName() const {
    UnicodeString folder = GetUserReadWriteFolder();
    if (!folder.empty() && folder.back() != u'/')
        folder += u'/';
    return folder + u"byteview.colours";
}

// Sets the state the form starts with: widths, button images, byte mode and colours. Loading a
// file named on the command line is put off until the event loop runs.
void TFormUtilitiesFileViewer::DoCreateStuff(TObject* Sender) {
    TUtilitiesBaseRepositoryForm::DoCreateStuff(Sender);
    // The message panel names the file loaded by its whole path.
    if (AdvOfficeStatusBar1->Panels().size() > tusp_message)
        AdvOfficeStatusBar1->Panels()[tusp_message].ElideMiddle = true;
    setAcceptDrops(true);
    // Starting widths, with half the form for the hex pane. DoShowStuff applies whatever the two
    // fields hold by the time the form is shown.
    ElSpinEditLeftWidth->SetValue(Width() / 2);
    ElSpinEditFormWidth->SetValue(Width());
    SetImagesAndNumberForButton(ButtonStop, 168);
    SetImagesAndNumberForButton(ElPopupButtonSearch, 170);
    // The mode is set before the radio button, so that if setting the index runs
    // ElRadioGroup1Click, it finds nothing changed and returns. Index 0 stands for bytes and 1 for
    // words.
    viewer.delicacy = as_bytes;
    ElRadioGroup1->SetItemIndex(0);
    colour_model_->SetRows(65536);
    // The defaults go in before the colour file is read because the result of that read is not
    // looked at: the tables must already be filled if there is no file yet.
    viewer.SetDefaultColours(0x000000);
    viewer.ReadColourFile(ColourFileName());
    PageControl->SetActivePageIndex(0);
    // Copied into the timer function below by value, because this local is gone by the time that
    // function runs.
    const std::vector<UnicodeString> params = ProgramParameters();
    if (!params.empty()) {
        TKNParamsFound found;
        ParseCommandLineSwitches(found);
        AdvFileNameEdit1->SetText(found.formatted_params);
    }
    // The first idle moment: the first parameter names the file to show.
    QTimer::singleShot(0, this, [this, params] {
        // Runs from the event loop, after this method has returned. A first parameter replaces the
        // text in the name box. An existing name in the box is loaded even without parameters, and
        // a parameter naming no existing file is handed to CommandLineFileReadable instead.
        SetMainProgressPercent(0);
        if (!params.empty() && !params.front().empty())
            AdvFileNameEdit1->SetText(params.front());
        if (!AdvFileNameEdit1->Text().empty() && FileExists(AdvFileNameEdit1->Text()))
            ButtonLoadClick(nullptr);
        else if (!params.empty() && !params.front().empty())
            CommandLineFileReadable(params.front());
    });
    AlignControls();
}

// Applies the stored widths, then the font, then the minimum room. Widening comes last because the
// room needed is measured in the font that LMDFontComboBox1SelectionChange has just set.
void TFormUtilitiesFileViewer::DoShowStuff(TObject* Sender) {
    TUtilitiesBaseRepositoryForm::DoShowStuff(Sender);
    SetWidth(ElSpinEditFormWidth->Value());
    PanelLeft->SetWidth(ElSpinEditLeftWidth->Value());
    AlignControls();
    if (LMDFontComboBox1->currentFont().family().isEmpty())
        LMDFontComboBox1->setCurrentFont(QFont(QStringLiteral("Arial")));
    // No choice, text that is not a number, or a size of 6 or less is replaced by 10.
    if (LMDFontSizeComboBox1->ItemIndex() < 0 || StrToIntDef(LMDFontSizeComboBox1->Text(), 0) <= 6)
        LMDFontSizeComboBox1->SetItemIndex(LMDFontSizeComboBox1->Items().IndexOf(u"10"));
    LMDFontComboBox1SelectionChange();
    WidenForAllColumns();
}

void TFormUtilitiesFileViewer::DoActivateStuff(TObject* Sender) {
    TUtilitiesBaseRepositoryForm::DoActivateStuff(Sender);
}

void TFormUtilitiesFileViewer::StatusPanelClicked(TObject* Sender, std::int32_t PanelIndex) {
    TUtilitiesBaseRepositoryForm::StatusPanelClicked(Sender, PanelIndex);
}

// Loads the first name and ignores the rest. The result says that the drop was taken, not that the
// load succeeded: ButtonLoadClick reports a file that is missing or cannot be read.
bool TFormUtilitiesFileViewer::DroppedFiles(const std::vector<UnicodeString>& Names) {
    if (Names.empty())
        return false;
    AdvFileNameEdit1->SetText(Names.front());
    ButtonLoadClick(nullptr);
    return true;
}

// Places the pages, both panes and the splitter from the form's present size. It must be called
// again after code changes the width of the hex panel, because the splitter and text pane are
// placed from that width.
void TFormUtilitiesFileViewer::AlignControls() {
    TUtilitiesBaseRepositoryForm::AlignControls();
    // The base class can call this while the constructor is still running. The controls placed
    // below are all created before this combo box, so once it exists they do too.
    if (LMDFontSizeComboBox1 == nullptr)
        return;
    const int width = ClientWidget()->width();
    const int height = StatusBarTop();
    PageControl->SetBounds(0, 0, width, height);
    const int top = 76;
    // Room below the two rows of controls, with 40 kept free at the bottom. A height of 600 gives
    // 600 - 76 - 40 = 484, and a very low form still gets 40.
    const int room = std::max(height - top - 40, 40);
    // Keeps the panel's own width so that a moved splitter or a stored width survives, and takes
    // half the form when the panel has none yet. With a form 1000 wide and a panel of 400, the
    // text pane starts at 405 and is 595 wide.
    const int left_width = std::max(PanelLeft->Width() > 0 ? PanelLeft->Width() : width / 2, 50);
    PanelLeft->SetBounds(0, top, left_width, room);
    ListBoxLeft->setGeometry(0, 0, left_width, room);
    Splitter1->SetBounds(left_width, top, 5, room);
    TextStringGridVirtual1->SetBounds(left_width + 5, top, std::max(width - left_width - 5, 10), room);
}

QFont TFormUtilitiesFileViewer::ListFont() const {
    return list_font_;
}

// Must follow the layout in DrawHexRow: a change to the spacing there needs the same change here.
// With X 8 wide, M 10 wide and 16 columns, the offset takes 160, the digits 384 and the characters
// 160, so 704 plus the frame and scroll bar.
int TFormUtilitiesFileViewer::HexPaneNeededWidth() const {
    const QFontMetrics metrics(list_font_);
    const int x_width = metrics.horizontalAdvance(QLatin1Char('X'));
    const int m_width = metrics.horizontalAdvance(QLatin1Char('M'));
    const int columns = std::max(1, ElSpinEditHexColumns->Value());
    // As DrawHexRow lays a row out: the offset within twenty "X", then per
    // column its digits and a blank, then per column its character; in
    // word mode half as many cells of four digits take as much room.
    const int cells = columns * 3 * x_width;
    const int frame = 2 * ListBoxLeft->frameWidth() +
                      ListBoxLeft->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListBoxLeft) + 4;
    return 20 * x_width + cells + columns * m_width + frame;
}

// Makes the hex panel and the form wider when they are too narrow and leaves wider ones alone. The
// 5 is the splitter's width in AlignControls: if the hex pane needs 730, the form becomes at least
// 730 + 5 + 320 = 1055 wide.
void TFormUtilitiesFileViewer::WidenForAllColumns() {
    // The text pane keeps room beside the hex pane.
    constexpr int kTextPaneRoom = 320;
    const int needed = HexPaneNeededWidth();
    if (PanelLeft->Width() < needed)
        PanelLeft->SetWidth(needed);
    if (Width() < needed + 5 + kTextPaneRoom)
        SetWidth(needed + 5 + kTextPaneRoom);
    AlignControls();
}

// The one source of row height for both lists. RefreshHexList uses it as well to decide the scroll
// mode, so the decision matches the rows actually laid out.
int TFormUtilitiesFileViewer::ListRowHeight() const {
    return QFontMetrics(list_font_).boundingRect(QStringLiteral("Yy")).height() + 2;
}

// Carries the chosen font to both lists and the text pane. It runs when the form is shown and at
// the start of each load. Sizes below 8 are raised to 8, and text that is not a number counts as
// 10.
void TFormUtilitiesFileViewer::LMDFontComboBox1SelectionChange() {
    const int size = std::max(8, StrToIntDef(LMDFontSizeComboBox1->Text(), 10));
    list_font_ = QFont(LMDFontComboBox1->currentFont().family(), size);
    ListBoxLeft->setFont(list_font_);
    ListBoxCharacterColours->setFont(list_font_);
    TFont font;
    font.Name = list_font_.family().toStdU16String();
    font.Size = size;
    TextStringGridVirtual1->SetFont(font);
    SetTextPaneLanguage();
    // The lists hold on to the row height they measured, so they must be laid out again or the
    // rows would keep the old font's height.
    ListBoxLeft->doItemsLayout();
    ListBoxCharacterColours->doItemsLayout();
}

// Gives the text pane the language record from the program's text settings, but with this form's
// font.
void TFormUtilitiesFileViewer::SetTextPaneLanguage() {
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    Tfixed_lang_details32& language = TextStringGridVirtual1->StringArray[0].lang_and_fname_RTL.language;
    // The whole record is copied first, then the font name and size are put over it. In the other
    // order the copy would wipe them out.
    language = settings.language_info;
    SetARecFontname(language.new_win_font, list_font_.family().toStdU16String());
    // The size is stored in one byte, and pointSize() gives -1 for a font set in pixels, hence the
    // limits of 1 and 255.
    language.new_win_font.fontsize = static_cast<std::uint8_t>(std::clamp(list_font_.pointSize(), 1, 255));
    EnsureLanguageColoursAndFontOK(language);
    TextStringGridVirtual1->update();
}

// Paints one row from left to right: the offset, the digit cells, then the characters. Cells carry
// their own colours, so on a selected row the highlight shows behind the offset and in the gaps
// between cells.
void TFormUtilitiesFileViewer::DrawHexRow(QPainter& painter, const QRect& rect, std::int64_t row,
                                          bool selected) const {
    // While a file is being loaded the buffer is changing, so a repaint that comes in then must
    // not read it.
    if (loading)
        return;
    const QPalette palette = ListBoxLeft->palette();
    const QColor row_back = selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base);
    const QColor row_text =
        selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
    painter.save();
    painter.fillRect(rect, row_back);
    // Such a row gets its background and nothing more. The painter's saved state has to be
    // restored on this early way out too.
    if (!viewer.RowIsDrawn(row)) {
        painter.restore();
        return;
    }
    painter.setFont(list_font_);
    const QFontMetrics metrics(list_font_);
    const int x_width = metrics.horizontalAdvance(QLatin1Char('X'));
    const int m_width = metrics.horizontalAdvance(QLatin1Char('M'));
    // The offset is drawn in a fixed font, right-aligned in the first ten X widths, though the
    // widths themselves come from the list font. The cells start at twenty, which leaves a gap
    // between the two.
    QFont courier(QStringLiteral("Courier New"), 10);
    painter.setFont(courier);
    painter.setPen(row_text);
    painter.drawText(QRect(rect.left(), rect.top(), 10 * x_width, rect.height()),
                     Qt::AlignRight | Qt::AlignVCenter,
                     QString::fromStdU16String(viewer.RowOffsetText(row, ElCheckBoxMarginHex->Checked())));
    painter.setFont(list_font_);
    int x = rect.left() + 20 * x_width;
    const std::vector<file_viewer::TCell> cells = viewer.RowCells(row);
    for (const file_viewer::TCell& cell : cells) {
        // The width follows the number of digits, so one loop serves both modes. With X 8 wide, a
        // two-digit cell takes 16 and the next one starts 24 further on.
        const int width = static_cast<int>(cell.digits.size()) * x_width;
        const QRect box(x, rect.top(), width, rect.height());
        if (!cell.blank) {
            painter.fillRect(box, CellColour((*viewer.background_colours)[cell.value]));
            painter.setPen(CellColour((*viewer.character_colours)[cell.value]));
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdU16String(cell.digits));
        }
        // Blank cells move the position on as well, so in a short last row the characters still
        // stand under those of the rows above.
        x += width + x_width;
    }
    const QColor light = palette.color(QPalette::AlternateBase);
    for (const file_viewer::TCell& cell : cells) {
        const QRect box(x, rect.top(), m_width, rect.height());
        painter.fillRect(box, light);
        if (!cell.blank) {
            QChar shown(file_viewer::CharacterShown(cell.value));
            // A character that takes no room in this font, such as a combining mark, would leave
            // its place looking empty, so 0x7F is drawn for it instead.
            if (metrics.horizontalAdvance(shown) < 1)
                shown = QChar(0x7F);
            painter.setPen(palette.color(QPalette::Text));
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QString(shown));
        }
        x += m_width;
    }
    painter.restore();
}

void TFormUtilitiesFileViewer::RefreshHexList() {
    // Scrolled a row at a time, the list keeps a table of one number a row,
    // tens of megabytes for a large file; scrolled by pixels it keeps none,
    // which serves while the rows' height in pixels fits the scroll range.
    ListBoxLeft->setVerticalScrollMode(viewer.RowsFitPixelScrolling(ListRowHeight())
                                           ? QAbstractItemView::ScrollPerPixel
                                           : QAbstractItemView::ScrollPerItem);
    // The reset comes after the scroll mode is chosen, so the view asks for the rows once the mode
    // fits their number. It shows nothing if the loading flag is still set, so the flag must be
    // cleared first.
    hex_model_->Reset(viewer.text_size > 0);
}

// Loads the file named in the box and rebuilds both panes. A name that is empty or not found
// empties the viewer and is reported, with the hex list left without rows.
void TFormUtilitiesFileViewer::ButtonLoadClick(TObject*) {
    // Clears an earlier press of Stop, which would otherwise still be standing when this load
    // begins.
    viewer.escaping = false;
    // The pane must let go of its line source before LoadFile replaces the buffer those lines are
    // decoded from.
    TextStringGridVirtual1->ClearOneStringArray(0);
    TextStringGridVirtual1->SetBiDiMode(ElCheckBoxRightToLeft->Checked() ? 1 : 0);
    hex_model_->Reset(false);
    LMDFontComboBox1SelectionChange();
    const int columns = ElSpinEditHexColumns->Value();
    const UnicodeString name = AdvFileNameEdit1->Text();
    if (name.empty() || !FileExists(name)) {
        viewer.SetHexColumns(columns);
        viewer.Unload();
        Kvane_error_dlgs_1::FailedToFind(name);
        return;
    }
    // The file's whole name goes to the message panel, the bar's wide one.
    ShowStatusMessage(Format(u"loading %s", {name}));
    // From here to the end of the text setup the hex model reports no rows and DrawHexRow paints
    // nothing, even if progress updates cause repaints.
    loading = true;
    const file_viewer::TLoadResult result = viewer.LoadFile(name, columns);
    switch (result) {
    case file_viewer::TLoadResult::loaded:
        break;
    case file_viewer::TLoadResult::missing:
        Kvane_error_dlgs_1::FailedToFind(name);
        break;
    case file_viewer::TLoadResult::empty:
        Kvane_error_dlgs_1::FileIsEmpty(name);
        break;
    case file_viewer::TLoadResult::too_large:
        Kvane_error_dlgs_1::InformationMessage(this, name + u" is too large to hold in memory.");
        break;
    case file_viewer::TLoadResult::unreadable:
        Kvane_error_dlgs_1::FailedToRead(name);
        break;
    }
    if (result == file_viewer::TLoadResult::loaded) {
        TextStringGridVirtual1->SetLineSource(0, std::make_unique<TViewerLines>(viewer));
        // The load has chosen words while the user's button stands on bytes, so the user is asked.
        // Yes moves the button, and its handler then finds the mode already set. No puts the mode
        // back to bytes. With the button already on 2 bytes there is no question.
        if (viewer.delicacy == as_words && ElRadioGroup1->ItemIndex() == 0) {
            if (Kvane_error_dlgs_2::FileIsInUnicodeShowInUnicode(this, name))
                ElRadioGroup1->SetItemIndex(1);
            else
                viewer.delicacy = as_bytes;
        }
        // Setting up the text is the step skipped when the box is not ticked. The hex list is
        // filled either way.
        if (AdvOfficeCheckBoxShowTextToo->Checked()) {
            TextStringGridVirtual1->OnLoadProgress =
                TProgressChangedFunct::Of<&TFormUtilitiesFileViewer::SetMainProgressPercent>(this);
            TextStringGridVirtual1->SetupTheStrings(1, false, true);
        }
    }
    ShowStatusMessage(name);
    SetMainProgressPercent(0);
    // Must come before RefreshHexList, because the model counts no rows while this flag is set.
    loading = false;
    RefreshHexList();
}

// Gives -1 when no row is current, as after a model reset, so callers test for a negative value.
int TFormUtilitiesFileViewer::SelectedHexRow() const {
    const QModelIndex index = ListBoxLeft->currentIndex();
    return index.isValid() ? index.row() : -1;
}

int TFormUtilitiesFileViewer::SelectedCharacter() const {
    const QModelIndex index = ListBoxCharacterColours->currentIndex();
    return index.isValid() ? index.row() : -1;
}

// Selects a row with the given row at the top of the view. A row outside the list is ignored,
// which also covers an empty list, and a negative top becomes 0, so callers may pass row - 10
// without checking.
void TFormUtilitiesFileViewer::SelectHexRow(std::int64_t row, std::int64_t top) {
    if (row < 0 || row >= hex_model_->rowCount({}))
        return;
    const QModelIndex top_index = hex_model_->index(static_cast<int>(std::max<std::int64_t>(top, 0)));
    // Scrolling comes first: making a row current scrolls just far enough to bring it into view,
    // so a row already visible leaves this placement as it is.
    ListBoxLeft->scrollTo(top_index, QAbstractItemView::PositionAtTop);
    ListBoxLeft->setCurrentIndex(hex_model_->index(static_cast<int>(row)));
}

// With text in the box, finds it and shows the place in both panes. With the box empty, the same
// button checks the loaded file for anomalies.
void TFormUtilitiesFileViewer::ElPopupButtonSearchClick(TObject*) {
    const UnicodeString text = ElEdit1->Text();
    if (text.empty()) {
        if (viewer.text_size > 0)
            CheckAnomalies();
        return;
    }
    const std::int64_t pos = viewer.Search(text);
    if (pos < 0) {
        Kvane_error_dlgs_2::SearchFailedToFindX(this, text);
        return;
    }
    const std::int64_t row = viewer.RowOf(pos);
    SelectHexRow(row, row);
    ShowTextLineOf(pos);
}

// Does nothing when the position has no line or the text pane has no rows, as when the file was
// loaded without its text.
void TFormUtilitiesFileViewer::ShowTextLineOf(std::int64_t position) {
    const std::int32_t line = viewer.LineOf(position);
    if (line < 0 || TextStringGridVirtual1->RowCount() == 0)
        return;
    // As Synch shows a row: with up to 10 rows of the text above it.
    const std::int32_t row = TextStringGridVirtual1->StringlistNumToRowNum(0, line);
    // Row 25 puts row 15 at the top, and row 4 puts row 0 there. The top is set before the current
    // row so that the lines above it are in view.
    TextStringGridVirtual1->SetTopRow(std::max(row - 10, 0));
    TextStringGridVirtual1->SetRow(row);
}

// Checks the buffer already loaded, not the file on disk. The name is needed for the messages, and
// nothing is checked if that file no longer exists.
void TFormUtilitiesFileViewer::CheckAnomalies() {
    const UnicodeString name = AdvFileNameEdit1->Text();
    if (name.empty() || !FileExists(name))
        return;
    const file_viewer::TAnomalyReport report =
        viewer.CheckAnomalies([this](std::int32_t percent) { SetMainProgressPercent(percent); });
    SetMainProgressPercent(0);
    if (report.total > 0)
        Kvane_error_dlgs_2::SearchFoundX(this, file_viewer::AnomalyText(report));
    // Tested apart from the total, so a file with both anomalies and zeroes gives two messages.
    if (report.has_zeroes)
        Kvane_error_dlgs_1::FileHasHolesSoSkipIt(name, report.zero_percent, report.before_zero);
    // The all-clear needs a check that ran to its end: one that was stopped with nothing found
    // says nothing, since the rest was not looked at.
    if (report.total == 0 && !report.has_zeroes && !report.stopped)
        Kvane_error_dlgs_2::NoXFoundInY(this, GeneralRuntime2Const::KNNoAnomalies(), name, kHelpContext);
}

// Sets flags and returns; the running work has to notice them and end by itself. The click can
// arrive during that work only if it lets events through.
void TFormUtilitiesFileViewer::ButtonStopClick(TObject*) {
    viewer.escaping = true;
    global_panic_state = panic_stop_asap;
}

// Takes the position from the pane clicked last and shows it in the other. No branch returns
// early, so the wait cursor set here is matched by one restore at the end.
void TFormUtilitiesFileViewer::AdvGlowButtonSynchClick(TObject*) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (list_clicked == TClicked::text_grid) {
        const std::int64_t row = TextStringGridVirtual1->HighlightedRowMidCharacter(0) / viewer.hex_columns;
        // Asks for ten rows of context above. Near the start of the file row - 10 is negative, and
        // SelectHexRow takes it as 0.
        SelectHexRow(row, row - 10);
    } else if (SelectedHexRow() >= 0) {
        std::int64_t offset = static_cast<std::int64_t>(SelectedHexRow()) * viewer.hex_columns;
        if (viewer.delicacy == as_bytes)
            offset *= 2;
        // The pane takes a 32-bit position, so an offset past INT_MAX is held at that value and
        // does not wrap.
        TextStringGridVirtual1->SetHighlightedRowTo(
            static_cast<std::int32_t>(std::min<std::int64_t>(offset, INT_MAX)), 0);
    }
    QApplication::restoreOverrideCursor();
}

// Switches between bytes and words. Leaving when the mode is unchanged lets other code set the
// button without a needless repaint. The model is not reset, so the current row and the scroll
// position stay.
void TFormUtilitiesFileViewer::ElRadioGroup1Click(TObject*) {
    const TDelicacy wanted = ElRadioGroup1->ItemIndex() == 1 ? as_words : as_bytes;
    if (wanted == viewer.delicacy)
        return;
    viewer.delicacy = wanted;
    ListBoxLeft->viewport()->update();
}

// Applies a new number of columns. From 16, the down arrow gives 15, a step of -1 onto an odd
// value, so it goes on to 14. Typing 9 over 16 is a step of -7 and stays 9.
void TFormUtilitiesFileViewer::ElSpinEditHexColumnsChange(TObject*) {
    int value = ElSpinEditHexColumns->Value();
    // An arrow step that lands on an odd value steps once more, so that the
    // arrows move through even values.
    const int step = value - last_spin_value_;
    if (!stepping_spin_ && (step == 1 || step == -1) && value % 2 != 0) {
        // SetValue can run this handler again from inside itself, and the flag keeps that inner
        // run from stepping once more.
        stepping_spin_ = true;
        ElSpinEditHexColumns->SetValue(value + step);
        stepping_spin_ = false;
        // Read back from the control, which may have held the value within its limits of 2 and 16.
        value = ElSpinEditHexColumns->Value();
    }
    last_spin_value_ = value;
    // The number of rows depends on the columns, so the list is refreshed after the viewer has the
    // new value.
    viewer.SetHexColumns(value);
    RefreshHexList();
}

void TFormUtilitiesFileViewer::ElCheckBoxRightToLeftClick(TObject*) {
    TextStringGridVirtual1->SetBiDiMode(ElCheckBoxRightToLeft->Checked() ? 1 : 0);
    TextStringGridVirtual1->update();
}

// ButtonLoadClick reads this box when it decides whether to set up the text, so a change here
// takes effect there.
void TFormUtilitiesFileViewer::ShowTextTooClick(TObject*) {
    TextStringGridVirtual1->update();
}

// DrawHexRow reads the box for each row it paints, so a repaint is enough to change the offsets.
void TFormUtilitiesFileViewer::MarginHexClick(TObject*) {
    ListBoxLeft->viewport()->update();
}

// Makes the hex list the source for the next Synch and puts the last found position back to the
// start.
void TFormUtilitiesFileViewer::ListBoxLeftClick() {
    list_clicked = TClicked::hex_list;
    viewer.last_found_pos = 0;
}

void TFormUtilitiesFileViewer::TextGridClicked() {
    list_clicked = TClicked::text_grid;
}

// A colour that is not among the named ones is not found, which leaves the list without a
// selection. ChosenColour then returns its fallback, so such a colour is kept and not replaced by
// a named one.
void TFormUtilitiesFileViewer::SelectColourIn(TListBox* list, TColor colour) {
    list->SetItemIndex(list->Items().IndexOf(ColorToString(colour)));
}

// Turns the list's item index into a colour by its place in kNamedColours, or gives the fallback,
// which callers set to the character's present colour.
TColor TFormUtilitiesFileViewer::ChosenColour(TListBox* list, TColor fallback) const {
    const int index = list->ItemIndex();
    if (index < 0 || index >= static_cast<int>(std::size(kNamedColours)))
        return fallback;
    return kNamedColours[index];
}

// Shows the chosen character's name and selects its present colours in the two lists. With no
// character chosen it clears the name and selects black behind white.
void TFormUtilitiesFileViewer::ListboxCharacterColoursClick() {
    const int value = SelectedCharacter();
    if (value < 0) {
        LabelSelectedCharacter->SetCaption(u"");
        SelectColourIn(LMDColorListBoxBack, 0x000000);
        SelectColourIn(LMDColorListBoxFore, 0xFFFFFF);
        return;
    }
    viewer.colours_altered = true;
    // Guards against a second name lookup starting while one is under way, should another click be
    // handled in the meantime. The colours below are still updated in that case.
    if (!Getting_Library_info) {
        Getting_Library_info = true;
        const UnicodeString unicode_name = file_viewer::UnicodeNameOf(static_cast<std::uint32_t>(value));
        if (!unicode_name.empty())
            LabelSelectedCharacter->SetCaption(unicode_name);
        Getting_Library_info = false;
    }
    SelectColourIn(LMDColorListBoxFore, (*viewer.character_colours)[value]);
    SelectColourIn(LMDColorListBoxBack, (*viewer.background_colours)[value]);
}

// Serves both colour lists and always sets the two colours together. The list without a selection
// passes on the colour the character already has, so choosing a foreground leaves an unnamed
// background alone.
void TFormUtilitiesFileViewer::ColorGrid1Click(TObject*) {
    const int value = SelectedCharacter();
    if (value < 0) {
        Kvane_error_dlgs_2::ChooseACharacterNumber(this);
        return;
    }
    viewer.colours_altered = true;
    viewer.SetColours(static_cast<std::uint16_t>(value),
                      ChosenColour(LMDColorListBoxFore, (*viewer.character_colours)[value]),
                      ChosenColour(LMDColorListBoxBack, (*viewer.background_colours)[value]));
    // Both lists paint from the same colour tables, so both need a repaint. No rows are added or
    // removed, so neither model is reset.
    ListBoxCharacterColours->viewport()->update();
    ListBoxLeft->viewport()->update();
}

// Works as ColorGrid1Click does, but hands the chosen character on as the start of a range. The
// fallback colours are those of that first character.
void TFormUtilitiesFileViewer::ButtonFromHereDownClick(TObject*) {
    const int value = SelectedCharacter();
    if (value < 0) {
        Kvane_error_dlgs_2::ChooseACharacterNumber(this);
        return;
    }
    viewer.colours_altered = true;
    viewer.ColourFromHereDown(static_cast<std::uint16_t>(value),
                              ChosenColour(LMDColorListBoxFore, (*viewer.character_colours)[value]),
                              ChosenColour(LMDColorListBoxBack, (*viewer.background_colours)[value]));
    ListBoxCharacterColours->viewport()->update();
    ListBoxLeft->viewport()->update();
}

// Observes clicks and the Home key and then passes the event to the base class, so the controls
// still act on it. A press on a watched object other than the hex list or its viewport counts as
// one on the text pane, so watching a further control here needs a test of its own.
bool TFormUtilitiesFileViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListBoxLeft->viewport() && event->type() == QEvent::MouseButtonPress)
        ListBoxLeftClick();
    else if (watched == ListBoxLeft && event->type() == QEvent::KeyRelease &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Home)
        viewer.last_found_pos = 0;
    else if (watched != ListBoxLeft && watched != ListBoxLeft->viewport() &&
             event->type() == QEvent::MouseButtonPress)
        TextGridClicked();
    return TUtilitiesBaseRepositoryForm::eventFilter(watched, event);
}

} // namespace kn
