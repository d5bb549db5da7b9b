// "Plot Settings": grouping the texts and the search words of a zudedevance
// into sets before its dispersion plot is computed; each set of texts and
// each set of search words becomes one plotted series. Sets are made by
// dragging selected items from an "available" list onto the "sets" list
// beside it (or with the button between them).
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack1/Kdef.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <cstdint>
#include <vector>

class QObject;

namespace kn {

// The text of available item n (from 0) of count: its 1-based number,
// zero-filled to the digits of count + 1, a blank and the name.
UnicodeString PlotAvailableItemText(std::int32_t n, std::int32_t count, const UnicodeString& name);
// An available item's number: the text before its first blank, trimmed;
// empty when there is no blank.
UnicodeString PlotAvailableItemNumber(const UnicodeString& item);

// A list box whose items may be selected several at a time and dragged.
class TPlotSetListBox : public TListBox {
public:
    explicit TPlotSetListBox(TComponent* owner);
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    // The list the window system drags from and drops on.
    QObject* DragWidget() const;
    QObject* DropWidget() const;
    // Marked items (object 1) are filled with the marked colour, the others
    // with the window colour.
    void ShowMarks(TColor marked, TColor unmarked);
};

class TConcPlottingDlg : public TTMSStyleableRepositoryForm {
public:
    enum TPlotKind : std::uint8_t { pk_files, pk_searchwords };

    explicit TConcPlottingDlg(TComponent* owner);
    ~TConcPlottingDlg() override;

    TConcplotChoices PlotOptions;
    bool options_selected = false;
    UnicodeString dragstring;

    TPlotSetListBox* Available[2]{};
    TPlotSetListBox* Sets[2]{};
    TAdvGlowButton* ButtonAllIntoOne[2]{};
    TAdvGlowButton* ButtonSeparate[2]{};
    TAdvGlowButton* ButtonClear[2]{};
    TAdvGlowButton* ButtonSplitter[2]{}; // adds the selection as a set, as a drop does
    TCheckBox* CheckBoxFilesFirst = nullptr;
    TAdvGlowButton* ButtonOK = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;

    // Fills an available list from names, numbering the items.
    void SetAvailable(TPlotKind kind, const std::vector<UnicodeString>& names);

    void DoCreateStuff(TObject* Sender) override;
    // The sets of the last OK, or each item a set of its own.
    void DoShowStuff(TObject* Sender) override;

    // Dragging: the selection becomes dragstring; a sets list accepts only
    // from its own available list; a drop adds dragstring as a set unless
    // it is empty or listed already.
    void StartDrag(TPlotKind from);
    void EndDrag();
    bool AcceptsDrop(TPlotKind target, TPlotKind source) const;
    void DropOn(TPlotKind target);
    void SplitterClick(TPlotKind kind);

    void AllIntoOneSet(TPlotKind kind);
    void IntoSeparateSets(TPlotKind kind);
    void ClearSets(TPlotKind kind);

    // Closes with OK only when both kinds have a set.
    void ButtonOKClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);

    bool Marked(TPlotKind kind, int index) const;

    // The buttons of both groups; the sets lists' drag events (a drop from
    // the window system comes through DropFrom).
    void ButtonClick(TObject* Sender);
    void SetsDragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept);
    void SetsDragDrop(TObject* Sender, TObject* Source, int X, int Y);

private:
    TPlotKind KindOf(TObject* control) const;
    void SetMark(TPlotKind kind, int index, bool marked);
    void ShowMarks(TPlotKind kind);
    void RebuildFrom(TPlotKind kind, const TArray_of_Array_Of_integer& sets);
    void WatchDrops(TPlotKind kind);

    std::vector<QObject*> drop_watchers_;
};

} // namespace kn
