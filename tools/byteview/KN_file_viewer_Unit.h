// The file viewer's one window: any file as rows of numbered hexadecimal
// cells beside the same values as characters, its decoded text in a second
// pane, a byte search, an anomaly check, a colour per value and the Unicode
// name of a chosen value. The rules live in KN_file_viewer_Unit_logic.
#pragma once

#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/splitter.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"
#include "tindral/frame/UtilitiesBaseRepositoryF.h"
#include "tools/byteview/KN_file_viewer_Unit_logic.h"

#include <QFont>
#include <cstdint>
#include <memory>

class QListView;
class QPainter;
class QRect;
class QFontComboBox;

namespace kn {

class TTextStringGridVirtual;

class TFormUtilitiesFileViewer : public TUtilitiesBaseRepositoryForm {
public:
    explicit TFormUtilitiesFileViewer(TComponent* owner);
    ~TFormUtilitiesFileViewer() override;

    enum class TClicked { none, hex_list, text_grid };

    file_viewer::TFileViewerLogic viewer;
    TClicked list_clicked = TClicked::none;
    bool loading = false;
    bool Getting_Library_info = false;

    // Page "Main".
    TAdvOfficePager* PageControl = nullptr;
    TAdvOfficePage* PageMain = nullptr;
    TAdvOfficePage* PageSettings = nullptr;
    TElFileNameEdit* AdvFileNameEdit1 = nullptr;
    TAdvGlowButton* ButtonLoad = nullptr;
    TElRadioGroup* ElRadioGroup1 = nullptr;
    TElEdit* ElEdit1 = nullptr;
    TAdvGlowButton* ElPopupButtonSearch = nullptr;
    TAdvGlowButton* ButtonStop = nullptr;
    TAdvOfficeCheckBox* AdvOfficeCheckBoxShowTextToo = nullptr;
    TElCheckBox* ElCheckBoxRightToLeft = nullptr;
    TAdvGlowButton* AdvGlowButtonSynch = nullptr;
    TPanel* PanelLeft = nullptr;
    QListView* ListBoxLeft = nullptr;
    TSplitter* Splitter1 = nullptr;
    TTextStringGridVirtual* TextStringGridVirtual1 = nullptr;

    // Page "Settings".
    QListView* ListBoxCharacterColours = nullptr;
    TLabel* LabelSelectedCharacter = nullptr;
    TListBox* LMDColorListBoxFore = nullptr;
    TListBox* LMDColorListBoxBack = nullptr;
    TAdvGlowButton* ButtonFromHereDown = nullptr;
    TElSpinEdit* ElSpinEditHexColumns = nullptr;
    TElCheckBox* ElCheckBoxMarginHex = nullptr;
    QFontComboBox* LMDFontComboBox1 = nullptr;
    TComboBox* LMDFontSizeComboBox1 = nullptr;
    // Hidden: the hex pane's width and the window's width, kept between runs
    // with the form's other settings.
    TElSpinEdit* ElSpinEditLeftWidth = nullptr;
    TElSpinEdit* ElSpinEditFormWidth = nullptr;

    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;
    void DoActivateStuff(TObject* Sender) override;
    void StatusPanelClicked(TObject* Sender, std::int32_t PanelIndex) override;
    bool DroppedFiles(const std::vector<UnicodeString>& Names) override;

    void ButtonLoadClick(TObject* Sender);
    void ElPopupButtonSearchClick(TObject* Sender);
    void ButtonStopClick(TObject* Sender);
    void AdvGlowButtonSynchClick(TObject* Sender);
    void ElRadioGroup1Click(TObject* Sender);
    void ElSpinEditHexColumnsChange(TObject* Sender);
    void ElCheckBoxRightToLeftClick(TObject* Sender);
    void ShowTextTooClick(TObject* Sender);
    void MarginHexClick(TObject* Sender);
    void ListBoxLeftClick();
    void ListboxCharacterColoursClick();
    void ColorGrid1Click(TObject* Sender);
    void ButtonFromHereDownClick(TObject* Sender);
    void TextGridClicked();
    void LMDFontComboBox1SelectionChange();

    // The anomaly check (a search with an empty search edit).
    void CheckAnomalies();
    // The row selected in the hex list; -1 when none.
    int SelectedHexRow() const;
    // The value selected in the colour list; -1 when none.
    int SelectedCharacter() const;
    // Paints hex row `row` into `rect`, as the list does.
    void DrawHexRow(QPainter& painter, const QRect& rect, std::int64_t row, bool selected) const;
    // The colour file's full name.
    UnicodeString ColourFileName() const;
    // The hex list's font, and its row height ("Yy" plus 2).
    QFont ListFont() const;
    int ListRowHeight() const;
    // The width the hex pane needs to show a row whole: the offset, every
    // column's cell and its character, and the list's frame and scroll bar.
    int HexPaneNeededWidth() const;
    // The hex pane (and the window, when needed) widened so that every
    // column shows; never narrowed.
    void WidenForAllColumns();

protected:
    void AlignControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Gives the text pane's slot the text language with the list's font:
    // the pane draws a line in its slot's font, and a slot without one
    // draws nothing.
    void SetTextPaneLanguage();
    class THexModel;
    class TColourModel;
    void SelectHexRow(std::int64_t row, std::int64_t top);
    // Makes the text pane's line that holds the file's byte at `position`
    // current, as Synch does.
    void ShowTextLineOf(std::int64_t position);
    void RefreshHexList();
    void SelectColourIn(TListBox* list, TColor colour);
    TColor ChosenColour(TListBox* list, TColor fallback) const;

    THexModel* hex_model_ = nullptr;
    TColourModel* colour_model_ = nullptr;
    QFont list_font_;
    int last_spin_value_ = 16;
    bool stepping_spin_ = false;
};

} // namespace kn
