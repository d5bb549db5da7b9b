/*
 * Groups numbered files and search words into sets and leaves the result in PlotOptions. Each kind
 * has a list of available items and a list of sets, held in arrays indexed by TPlotKind, so the
 * same code serves both. A set exists here only as the text of its number list: StartDrag builds
 * it in dragstring, DropOn adds it to the sets, and OK parses it back into integers. Drags and the
 * splitter button share that path. SetAvailable has to fill the lists before the dialog is shown,
 * because DoShowStuff derives or restores the sets from the available items.
 */
#include "tindral/ConcPlotDlg.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/my_string_functions.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/place_control.h"
#include "tindral/frame/multi_tool_base.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QListWidget>
#include <algorithm>
#include <functional>
#include <utility>

namespace kn {
namespace {

constexpr std::int32_t kHelpContext = 2015;

// The mark sits in the item's object slot as a plain flag; the pointer is compared with null and
// must not be dereferenced.
void* MarkObject(bool marked) {
    return marked ? reinterpret_cast<void*>(std::intptr_t{1}) : nullptr;
}

// SetName copies the name, so the temporary may go once the control has it.
UnicodeString NameOf(const char16_t* stem, const UnicodeString& group) {
    return UnicodeString(stem) + group;
}

// Counts decimal digits by repeated division: 9 gives 1, 10 gives 2, and 0 still gives 1.
int DigitsOf(std::int32_t n) {
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

// Takes the drags and drops of a sets list from the window system and hands
// them to the dialog, so that the list itself never inserts what is dropped.
class TDropWatcher : public QObject {
public:
    TDropWatcher(QObject* parent, std::function<bool(QObject*)> accepts, std::function<void()> dropped,
                 std::function<void()> ended)
        : QObject(parent), accepts_(std::move(accepts)), dropped_(std::move(dropped)),
          ended_(std::move(ended)) {}

protected:
    // Returning true keeps the drag events handled here from reaching the list's own drop code;
    // other events pass through.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Qt's enter and move events both derive from QDropEvent, so one cast serves the two
            // cases.
            auto* drag = static_cast<QDropEvent*>(event);
            if (accepts_(drag->source()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::DragLeave:
            // Leaving the list forgets the dragged text; if the pointer comes back, the next
            // accepted event builds it again from the selection.
            ended_();
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (accepts_(drop->source())) {
                dropped_();
                // The drop is reported as a copy, because after a move Qt's item view would remove
                // the dragged rows from the available list.
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
            }
            // This comes after dropped_, which still needs the dragged text, and it also runs for
            // a refused drop so that no text is left behind.
            ended_();
            return true;
        }
        default:
            return false;
        }
    }

private:
    std::function<bool(QObject*)> accepts_;
    std::function<void()> dropped_;
    std::function<void()> ended_;
};

} // namespace

UnicodeString PlotAvailableItemText(std::int32_t n, std::int32_t count, const UnicodeString& name) {
    UnicodeString number = IntToStr(n + 1);
    // With 8 items the width is that of 9, one digit, and the first item reads "1 name"; with 9
    // items it is that of 10, and the item reads "01 name". Items of one list thus share a width,
    // which RebuildFrom needs for its comparison by prefix.
    const auto width = static_cast<std::size_t>(DigitsOf(count + 1));
    if (number.size() < width)
        number.insert(0, width - number.size(), u'0');
    return number + u" " + name;
}

UnicodeString PlotAvailableItemNumber(const UnicodeString& item) {
    // The first blank ends the number, so blanks within the name do no harm: "07 my text" gives
    // "07".
    const auto blank = item.find(u' ');
    return blank == UnicodeString::npos ? UnicodeString() : Trim(item.substr(0, blank));
}

// --- TPlotSetListBox

TPlotSetListBox::TPlotSetListBox(TComponent* owner) : TListBox(owner) {
    // AllIntoOneSet selects the rows one after another and needs them to stay selected together.
    List()->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

bool TPlotSetListBox::Selected(int index) const {
    return index >= 0 && index < List()->count() && List()->item(index)->isSelected();
}

void TPlotSetListBox::SetSelected(int index, bool selected) {
    if (index >= 0 && index < List()->count())
        List()->item(index)->setSelected(selected);
}

QObject* TPlotSetListBox::DragWidget() const {
    return List();
}

// Qt delivers drag and drop events to the viewport of an item view, while a drag started there
// names the view itself as its source; hence two different objects.
QObject* TPlotSetListBox::DropWidget() const {
    return List()->viewport();
}

// Rows of the widget and entries of Items() are paired by index, and the loop stops at the shorter
// of the two.
void TPlotSetListBox::ShowMarks(TColor marked, TColor unmarked) {
    for (int i = 0; i < List()->count() && i < Items().Count(); ++i)
        List()->item(i)->setBackground(ToQColor(Items().Objects(i) != nullptr ? marked : unmarked));
}

// --- TConcPlottingDlg

TConcPlottingDlg::TConcPlottingDlg(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"ConcPlottingDlg");
    SetCaption(u"Plot Settings");
    resize(560, 470);
    const char16_t* groups[2] = {u"Files", u"SearchWords"};
    for (int kind = 0; kind < 2; ++kind) {
        const int top = 8 + kind * 210;
        // The group name ends each control's name, which keeps the names of the two groups apart,
        // as in ListBoxSetsFiles and ListBoxSetsSearchWords.
        const UnicodeString group = groups[kind];
        auto* label = PlaceControl<TLabel>(this, NameOf(u"Label", group).c_str(), 8, top, 200, 20);
        label->SetCaption(kind == pk_files ? u"Files" : u"Search-words");
        Available[kind] = PlaceControl<TPlotSetListBox>(this, NameOf(u"ListBoxAvailable", group).c_str(), 8,
                                                        top + 22, 220, 170);
        ButtonSplitter[kind] = PlaceControl<TAdvGlowButton>(this, NameOf(u"ButtonSplitter", group).c_str(),
                                                            234, top + 90, 30, 30);
        ButtonSplitter[kind]->SetCaption(u">");
        Sets[kind] = PlaceControl<TPlotSetListBox>(this, NameOf(u"ListBoxSets", group).c_str(), 270, top + 22,
                                                   150, 170);
        ButtonAllIntoOne[kind] = PlaceControl<TAdvGlowButton>(
            this, NameOf(u"ButtonAllIntoOne", group).c_str(), 428, top + 22, 124, 30);
        ButtonAllIntoOne[kind]->SetCaption(u"all into 1 set");
        ButtonSeparate[kind] = PlaceControl<TAdvGlowButton>(this, NameOf(u"ButtonSeparate", group).c_str(),
                                                            428, top + 60, 124, 30);
        ButtonSeparate[kind]->SetCaption(u"into separate sets");
        ButtonClear[kind] =
            PlaceControl<TAdvGlowButton>(this, NameOf(u"ButtonClear", group).c_str(), 428, top + 98, 124, 30);
        ButtonClear[kind]->SetCaption(u"Clear");
        const auto k = static_cast<TPlotKind>(kind);
        // The buttons of both groups share one handler, which tells them apart by comparing the
        // sender with the arrays.
        ButtonSplitter[kind]->SetOnClick(TNotifyEvent(this, &TConcPlottingDlg::ButtonClick));
        ButtonAllIntoOne[kind]->SetOnClick(TNotifyEvent(this, &TConcPlottingDlg::ButtonClick));
        ButtonSeparate[kind]->SetOnClick(TNotifyEvent(this, &TConcPlottingDlg::ButtonClick));
        ButtonClear[kind]->SetOnClick(TNotifyEvent(this, &TConcPlottingDlg::ButtonClick));
        Sets[kind]->SetOnDragOver(TDragOverEvent(this, &TConcPlottingDlg::SetsDragOver));
        Sets[kind]->SetOnDragDrop(TDragDropEvent(this, &TConcPlottingDlg::SetsDragDrop));
        auto* drag_list = static_cast<QListWidget*>(Available[kind]->DragWidget());
        drag_list->setDragEnabled(true);
        drag_list->setDragDropMode(QAbstractItemView::DragOnly);
        // On the first pass the search-word lists do not exist yet. That is no problem for the
        // watcher, which looks into Available only when a drag arrives.
        WatchDrops(k);
    }
    CheckBoxFilesFirst = PlaceControl<TCheckBox>(this, u"CheckBoxFilesFirst", 8, 430, 140, 24);
    CheckBoxFilesFirst->SetCaption(u"Files first");
    ButtonOK = PlaceControl<TAdvGlowButton>(this, u"ButtonOK", 270, 428, 88, 30);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetOnClick(TNotifyEvent(this, &TConcPlottingDlg::ButtonOKClick));
    ButtonHelp = PlaceControl<TAdvGlowButton>(this, u"ButtonHelp", 366, 428, 88, 30);
    ButtonHelp->SetCaption(u"Help");
    ButtonHelp->SetOnClick(TNotifyEvent(this, &TConcPlottingDlg::ButtonHelpClick));
    DoCreate();
}

TConcPlottingDlg::~TConcPlottingDlg() = default;

void TConcPlottingDlg::WatchDrops(TPlotKind kind) {
    auto* sets_list = static_cast<QListWidget*>(Sets[kind]->DragWidget());
    sets_list->setAcceptDrops(true);
    sets_list->setDragDropMode(QAbstractItemView::DropOnly);
    QObject* target = Sets[kind]->DropWidget();
    // The watcher belongs to the viewport as its child; drop_watchers_ merely refers to it and
    // must not delete it.
    auto* watcher = new TDropWatcher(
        target,
        [this, kind](QObject* source) {
            // A source that is neither available list, such as another widget or another program,
            // falls through to the refusal at the end.
            for (int from = 0; from < 2; ++from)
                if (source == Available[from]->DragWidget()) {
                    if (!AcceptsDrop(kind, static_cast<TPlotKind>(from)))
                        return false;
                    // Enter and move events come many times during one drag; the text is built at
                    // the first accepted one and then kept.
                    if (dragstring.empty())
                        StartDrag(static_cast<TPlotKind>(from));
                    return true;
                }
            return false;
        },
        [this, kind] {
            // The source was accepted above, so it is this kind's own list.
            Sets[kind]->DropFrom(Available[kind], 0, 0);
        },
        [this] { EndDrag(); });
    target->installEventFilter(watcher);
    drop_watchers_.push_back(watcher);
}

void TConcPlottingDlg::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    for (int kind = 0; kind < 2; ++kind) {
        SetImagesAndNumberForButton(ButtonAllIntoOne[kind], 206);
        SetImagesAndNumberForButton(ButtonSeparate[kind], 43);
        SetImagesAndNumberForButton(ButtonClear[kind], 54);
    }
    SetImagesAndNumberForButton(ButtonOK, 140);
    SetImagesAndNumberForButton(ButtonHelp, 144);
    // Until OK is pressed, showing the dialog starts from separate sets.
    options_selected = false;
}

void TConcPlottingDlg::SetAvailable(TPlotKind kind, const std::vector<UnicodeString>& names) {
    TStringList& items = Available[kind]->Items();
    items.Clear();
    const auto count = static_cast<std::int32_t>(names.size());
    for (std::int32_t i = 0; i < count; ++i)
        items.AddObject(PlotAvailableItemText(i, count, names[static_cast<std::size_t>(i)]),
                        MarkObject(false));
    // The old sets go too, since their numbers refer to the items just replaced.
    Sets[kind]->Items().Clear();
    ShowMarks(kind);
}

bool TConcPlottingDlg::Marked(TPlotKind kind, int index) const {
    const TStringList& items = Available[kind]->Items();
    return index >= 0 && index < items.Count() && items.Objects(index) != nullptr;
}

// Changes only the stored mark; the row keeps its colour until ShowMarks runs, so callers finish
// with that.
void TConcPlottingDlg::SetMark(TPlotKind kind, int index, bool marked) {
    TStringList& items = Available[kind]->Items();
    if (index >= 0 && index < items.Count())
        items.SetObjects(index, MarkObject(marked));
}

void TConcPlottingDlg::ShowMarks(TPlotKind kind) {
    Available[kind]->ShowMarks(GetABaseTMSTextColour_MOSTFREQUENT(Global_TMSStyle),
                               GetABaseTMSBackgroundColour(Global_TMSStyle));
}

void TConcPlottingDlg::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    // After an OK the lists are rebuilt from PlotOptions, so changes made in a later showing that
    // was not confirmed disappear. Before the first OK, each item becomes a set of its own.
    if (options_selected) {
        RebuildFrom(pk_files, PlotOptions.FileNumberSets);
        RebuildFrom(pk_searchwords, PlotOptions.SearchWordNumberSets);
        CheckBoxFilesFirst->SetChecked(PlotOptions.FilesFirst);
        return;
    }
    IntoSeparateSets(pk_files);
    IntoSeparateSets(pk_searchwords);
}

void TConcPlottingDlg::RebuildFrom(TPlotKind kind, const TArray_of_Array_Of_integer& sets) {
    TStringList& items = Available[kind]->Items();
    for (int i = 0; i < items.Count(); ++i)
        SetMark(kind, i, false);
    Sets[kind]->Items().Clear();
    for (const std::vector<std::int32_t>& set : sets) {
        for (const std::int32_t n : set) {
            // An empty name leaves the number and its blank, which serves as a prefix: for n = 2
            // of 12 items it is "03 ", and that matches only the third item.
            const UnicodeString number = PlotAvailableItemText(n, items.Count(), u"");
            for (int i = 0; i < items.Count(); ++i)
                if (items[i].starts_with(number))
                    SetMark(kind, i, true);
        }
        // The stored numbers count from 0 and the shown ones from 1, hence the 1 here, where
        // StartDrag passes 0 for numbers already read from the item texts.
        Sets[kind]->Items().Add(HumanAbbreviatedNumberListString(set, 1));
    }
    ShowMarks(kind);
}

// Collects the numbers written in the selected items, not their row indexes. With nothing selected
// dragstring becomes empty, which DropOn ignores.
void TConcPlottingDlg::StartDrag(TPlotKind from) {
    std::vector<std::int32_t> numbers;
    const TStringList& items = Available[from]->Items();
    for (int i = 0; i < items.Count(); ++i) {
        std::int32_t number = 0;
        if (Available[from]->Selected(i) && TryStrToInt(PlotAvailableItemNumber(items[i]), number))
            numbers.push_back(number);
    }
    dragstring = numbers.empty() ? UnicodeString() : HumanAbbreviatedNumberListString(numbers, 0);
}

void TConcPlottingDlg::EndDrag() {
    dragstring.clear();
}

bool TConcPlottingDlg::AcceptsDrop(TPlotKind target, TPlotKind source) const {
    return target == source;
}

// Only a set with the very same text is refused, so an item may belong to several different sets.
// The marks come from the selection rather than from dragstring, so the selection must still be
// the one StartDrag read.
void TConcPlottingDlg::DropOn(TPlotKind target) {
    if (dragstring.empty() || Sets[target]->Items().IndexOf(dragstring) >= 0)
        return;
    for (int i = 0; i < Available[target]->Items().Count(); ++i)
        if (Available[target]->Selected(i))
            SetMark(target, i, true);
    Sets[target]->Items().Add(dragstring);
    ShowMarks(target);
}

// Plays a whole drag in one go, so the button follows the same rules for empty and repeated sets
// as the mouse does.
void TConcPlottingDlg::SplitterClick(TPlotKind kind) {
    StartDrag(kind);
    DropOn(kind);
    EndDrag();
}

void TConcPlottingDlg::AllIntoOneSet(TPlotKind kind) {
    // Earlier sets are removed first, so the combined set ends up as the only one. The marks need
    // no clearing, because every row is about to be selected and marked.
    Sets[kind]->Items().Clear();
    for (int i = 0; i < Available[kind]->Items().Count(); ++i)
        Available[kind]->SetSelected(i, true);
    SplitterClick(kind);
}

void TConcPlottingDlg::IntoSeparateSets(TPlotKind kind) {
    ClearSets(kind);
    const TStringList& items = Available[kind]->Items();
    for (int i = 0; i < items.Count(); ++i) {
        const UnicodeString number = PlotAvailableItemNumber(items[i]);
        std::int32_t n = 0;
        if (TryStrToInt(number, n))
            Sets[kind]->Items().Add(IntToStr(n));
        SetMark(kind, i, true);
    }
    ShowMarks(kind);
}

// Marks and sets are cleared together, since a mark says that the item is in some set; the
// selection in the available list stays as it is.
void TConcPlottingDlg::ClearSets(TPlotKind kind) {
    for (int i = 0; i < Available[kind]->Items().Count(); ++i)
        SetMark(kind, i, false);
    Sets[kind]->Items().Clear();
    ShowMarks(kind);
}

TConcPlottingDlg::TPlotKind TConcPlottingDlg::KindOf(TObject* control) const {
    for (int kind = 0; kind < 2; ++kind)
        if (control == Available[kind] || control == Sets[kind] || control == ButtonAllIntoOne[kind] ||
            control == ButtonSeparate[kind] || control == ButtonClear[kind] ||
            control == ButtonSplitter[kind])
            return static_cast<TPlotKind>(kind);
    // An unknown control counts as pk_files, so callers for whom that matters must check the
    // control themselves.
    return pk_files;
}

void TConcPlottingDlg::ButtonClick(TObject* Sender) {
    const TPlotKind kind = KindOf(Sender);
    // The sender is compared again within its kind, so a control that KindOf did not recognise
    // sets off nothing.
    if (Sender == ButtonSplitter[kind])
        SplitterClick(kind);
    else if (Sender == ButtonAllIntoOne[kind])
        AllIntoOneSet(kind);
    else if (Sender == ButtonSeparate[kind])
        IntoSeparateSets(kind);
    else if (Sender == ButtonClear[kind])
        ClearSets(kind);
}

void TConcPlottingDlg::SetsDragOver(TObject* Sender, TObject* Source, int, int, bool& Accept) {
    // The source is checked before KindOf is asked, because KindOf would take a foreign control
    // for the files list and let it drop there.
    Accept = (Source == Available[pk_files] || Source == Available[pk_searchwords]) &&
             AcceptsDrop(KindOf(Sender), KindOf(Source));
}

void TConcPlottingDlg::SetsDragDrop(TObject* Sender, TObject*, int, int) {
    DropOn(KindOf(Sender));
}

void TConcPlottingDlg::ButtonOKClick(TObject*) {
    // The order must match TPlotKind, since the loop uses the same index for the lists and for
    // these targets.
    TArray_of_Array_Of_integer* targets[2] = {&PlotOptions.FileNumberSets, &PlotOptions.SearchWordNumberSets};
    for (int kind = 0; kind < 2; ++kind) {
        targets[kind]->clear();
        const TStringList& sets = Sets[kind]->Items();
        for (int i = 0; i < sets.Count(); ++i)
            targets[kind]->push_back(HumanAbbreviatedNumberListStringAsIntegers(sets[i], 1));
    }
    PlotOptions.FilesFirst = CheckBoxFilesFirst->Checked();
    if (PlotOptions.FileNumberSets.empty() || PlotOptions.SearchWordNumberSets.empty())
        return;
    // From now on DoShowStuff restores these sets instead of starting with separate ones.
    options_selected = true;
    SetModalResult(mrOk);
}

void TConcPlottingDlg::ButtonHelpClick(TObject*) {
    // Without a data module the button does nothing.
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->HandleAHelpFileChoice(kHelpContext);
}

} // namespace kn
