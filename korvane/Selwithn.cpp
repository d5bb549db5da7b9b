/*
 * Builds a two-page dialog of marker boxes and, on OK, writes its values to the shared record. The
 * constructor makes the pages and controls, and MakeMarkerBoxes puts the boxes where
 * WithinBoxPlaces says; a box's page follows from its number. OKBtnClick stores the cut count
 * first, because StoreWithinBoxTexts reads it back, and then the marker texts. If the markers are
 * accepted the dialog closes, and the tools are told once everything is stored.
 */
#include "korvane/Selwithn.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/Kdef_timing.h"
#include "korvane/FormMainDec2019_logic.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/place_control.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "suite/Kvane_error_dlgs_1.h"

namespace kn {
namespace {

constexpr std::int32_t kHelpContext = 6460;
// The room of each page; the cut group and the keep box stand at its foot.
constexpr int kPageWidth = 560;
constexpr int kPageHeight = 360;
constexpr int kCutGroupHeight = 60;
constexpr int kBoxHeight = 24;

// The width is estimated at 7 pixels a character, without measuring the font. The 4 characters of
// the label between a start and an end box give 28, so with a centre of 280 it starts at 266.
void PlaceCentredLabel(TSelectWithinDlg& dlg, TWinControl* page, const TWithinBoxPlace& place) {
    auto* label = new TLabel(&dlg);
    label->SetParent(page);
    const int width = static_cast<int>(place.label.size()) * 7;
    label->SetBounds(place.label_centre_x - width / 2, place.label_centre_y, width, 20);
    label->SetCaption(place.label);
    dlg.BoxLabels.push_back(label);
}

} // namespace

TSelectWithinDlg::TSelectWithinDlg(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"SelectWithinDlg");
    SetCaption(u"Select Only sections of text files");
    SetBounds(200, 200, kPageWidth + 16, kPageHeight + 100);
    PageControl1 = PlaceControl<TAdvOfficePager>(this, u"PageControl1", 8, 8, kPageWidth, kPageHeight + 30);
    TabSheetCut = new TAdvOfficePage(PageControl1);
    TabSheetCut->SetCaption(u"Sections to Cut");
    PageControl1->AddAdvPage(TabSheetCut);
    TabSheetKeep = new TAdvOfficePage(PageControl1);
    TabSheetKeep->SetCaption(u"Sections to Keep");
    PageControl1->AddAdvPage(TabSheetKeep);
    GroupBoxCutStart = PlaceControl<TGroupBox>(TabSheetCut, this, u"GroupBoxCutStart", 8,
                                               kPageHeight - kCutGroupHeight, 300, kCutGroupHeight - 4);
    GroupBoxCutStart->SetCaption(u"Cut start of each line/paragraph");
    SpinEditCutStart = PlaceControl<TAdvSpinEdit>(GroupBoxCutStart, this, u"SpinEditCutStart", 8, 22, 80, 24);
    SpinEditCutStart->SetHint(u"# of characters to cut at start of each line");
    SpinEditCutStart->SetMinValue(0);
    SpinEditCutStart->SetMaxValue(1'000'000);
    auto* characters = new TLabel(this);
    characters->SetParent(GroupBoxCutStart);
    characters->SetBounds(96, 26, 100, 20);
    characters->SetCaption(u"characters");
    CheckBoxIgnoreNotContaining = PlaceControl<TCheckBox>(TabSheetKeep, this, u"CheckBoxIgnoreNotContaining",
                                                          8, kPageHeight - kCutGroupHeight + 20, 400, 22);
    CheckBoxIgnoreNotContaining->SetCaption(u"ignore text files not containing choices");
    // Needs both pages to exist, as they are the parents of the boxes.
    MakeMarkerBoxes();
    OKBtn = PlaceControl<TAdvGlowButton>(this, u"OKBtn", kPageWidth - 180, kPageHeight + 50, 88, 30);
    OKBtn->SetCaption(u"OK");
    OKBtn->SetOnClick(TNotifyEvent(this, &TSelectWithinDlg::OKBtnClick));
    HelpBtn = PlaceControl<TAdvGlowButton>(this, u"HelpBtn", kPageWidth - 84, kPageHeight + 50, 88, 30);
    HelpBtn->SetCaption(u"Help");
    HelpBtn->SetOnClick(TNotifyEvent(this, &TSelectWithinDlg::HelpBtnClick));
    SetHelpContext(*this, kHelpContext);
    DoCreate();
}

void TSelectWithinDlg::MakeMarkerBoxes() {
    TWithinPageRoom room;
    room.pixels_per_inch = PixelsPerInch();
    room.client_width = kPageWidth;
    room.client_height = kPageHeight;
    room.cut_group_height = kCutGroupHeight;
    const auto places = WithinBoxPlaces(room);
    for (std::int32_t i = 1; i <= kSelectWithinBoxes; ++i) {
        const TWithinBoxPlace& place = places[static_cast<std::size_t>(i - 1)];
        TWinControl* page = IsKeepBox(i) ? TabSheetKeep : TabSheetCut;
        TElComboBox* box = PlaceControl<TElComboBox>(page, this, WithinBoxName(i).c_str(), place.left,
                                                     place.top, place.width, kBoxHeight);
        box->SetTag(i);
        box->SetAutoHistory(true);
        box->SetText(u"");
        Boxes[static_cast<std::size_t>(i - 1)] = box;
        if (place.has_label)
            PlaceCentredLabel(*this, page, place);
    }
}

void TSelectWithinDlg::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    // OKBtn and HelpBtn must exist by now; the constructor makes them before it calls DoCreate.
    SetImagesAndNumberForButton(OKBtn, 140);
    SetImagesAndNumberForButton(HelpBtn, 144);
}

UnicodeString TSelectWithinDlg::TheIniName() {
    return IncludeTrailingPathDelimiter(Global_user_ReadWrite_folder) + u"select_within.ini";
}

void TSelectWithinDlg::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    // Taken from the shared record at each show, so a number typed but never stored is replaced.
    SpinEditCutStart->SetValue(GetCutStartOfTextLine());
}

void TSelectWithinDlg::OKBtnClick(TObject*) {
    // Cleared first so that a refused question leaves no cut at all: with 5 stored and 8 typed,
    // answering no ends at 0, not 5. A typed 0 skips the question. This must stay ahead of
    // StoreWithinBoxTexts, which reads the count when it decides whether within selection is on.
    SetCutStartOfTextLine(0);
    const std::int32_t cut = SpinEditCutStart->Value();
    if (cut != 0 && Kvane_error_dlgs_1::AreYouSureYouWantTo(
                        this, Format(u"Cut first %d characters at start of EVERY line", {cut})))
        SetCutStartOfTextLine(cut);
    TSelectWithinTexts texts;
    for (std::size_t i = 0; i < Boxes.size(); ++i) {
        // Runs for each box before the markers are judged, and so also when they are then refused.
        Boxes[i]->AutoHistoryUpdate();
        texts[i] = Boxes[i]->Text();
    }
    if (!StoreWithinBoxTexts(texts).Closes()) {
        // The contexts and flags stored above remain; nothing goes to the tools.
        if (ShowMessageBox(Caption(), kUnpairedMarkersWarning, Buttons(mbOK, mbHelp), TMsgDlgIcon::Warning) ==
                mrHelp &&
            Global_HelpProc)
            Global_HelpProc(kHelpContext);
        // No modal result is set on this path, so the dialog stays open for the markers to be
        // corrected.
        return;
    }
    SetModalResult(mrOk);
    // Must follow the store above, since the copy reads the within contexts back from the shared
    // record.
    if (CheckBoxIgnoreNotContaining->Checked())
        CopyKeepStartsIntoBetween();
    // Comes last so that a tool reacting to the command finds the cut count, contexts and flags
    // complete.
    TControllerHub::BroadcastToolCommand(233);
}

void TSelectWithinDlg::HelpBtnClick(TObject*) {
    // The help procedure may be unset, in which case the button does nothing.
    if (Global_HelpProc)
        Global_HelpProc(kHelpContext);
}

} // namespace kn
