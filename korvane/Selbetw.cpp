/*
 * Lays out fifteen history boxes from a table of four sets, fills them from the stored selection
 * contexts on each show and writes them back on OK. The constructor makes every control before it
 * calls DoCreate, because DoCreateStuff gives images to OKBtn and HelpBtn. Both directions go
 * through one array of texts, in which box n is at index n - 1.
 */
#include "korvane/Selbetw.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/Kdef_timing.h"
#include "korvane/FormMainDec2019_logic.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/place_control.h"

namespace kn {
namespace {

constexpr std::int32_t kHelpContext = 6450;
constexpr int kBoxWidth = 150;
constexpr int kRowHeight = 30;

// The four sets: first box, last box and hint of each.
struct TBoxSet {
    int first;
    int last;
    const char16_t* hint;
};
// Box numbers run from 1 to 15 without a gap, and the constructor writes Boxes[n - 1] for each, so
// a changed range must stay within kSelectBetweenBoxes. The constructor also knows the excluding
// set by its first box, 13.
constexpr std::array<TBoxSet, 4> kSets = {{
    {1, 3, u"| set 1 case-sensitive, allows wildcards"},
    {4, 6, u"| set 2 (as well as any in set 1)"},
    {7, 12, u"| set 3 (as well as any in set 2 && 1)"},
    {13, 15, u"| set 4 (to be excluded)"},
}};

TLabel* PlaceLabel(TWinControl* parent, TComponent* owner, const char16_t* caption, int left, int top,
                   int width) {
    auto* label = new TLabel(owner);
    label->SetParent(parent);
    label->SetBounds(left, top, width, 20);
    label->SetCaption(caption);
    return label;
}

} // namespace

TSelectBetweenDlg::TSelectBetweenDlg(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"SelectBetweenDlg");
    SetCaption(u"Select Only text files containing...");
    SetBounds(200, 200, 560, 420);
    auto* group = PlaceControl<TGroupBox>(this, u"GroupBoxText", 8, 8, 540, 350);
    group->SetCaption(u"Text");
    int top = 24;
    for (const TBoxSet& set : kSets) {
        if (set.first == 13)
            PlaceLabel(group, this, u"--------------- but not ---------------", 150, top, 260);
        else if (set.first > 1)
            PlaceLabel(group, this, u"--------------- plus ---------------", 150, top, 260);
        // The separator has a line of its own above every set but the first. Set 1 has its boxes
        // at 24 and leaves top at 54; the "plus" of set 2 goes there and its boxes at 78.
        if (set.first > 1)
            top += 24;
        for (int n = set.first; n <= set.last; ++n) {
            // Three boxes fit in a row. In set 3, box 8 is in column 1 at left 192 with its "or"
            // at 168, in the gap after box 7, and box 10 is in column 0 again and starts a second
            // row.
            const int column = (n - set.first) % 3;
            if (column == 0 && n > set.first)
                top += kRowHeight;
            if (column > 0)
                PlaceLabel(group, this, u"or", 12 + column * (kBoxWidth + 30) - 24, top + 4, 20);
            TElComboBox* box = PlaceControl<TElComboBox>(group, this, Format(u"ComboBox%d", {n}).c_str(),
                                                         12 + column * (kBoxWidth + 30), top, kBoxWidth, 24);
            box->SetTag(n);
            box->SetHint(set.hint);
            box->SetAutoHistory(true);
            Boxes[static_cast<std::size_t>(n - 1)] = box;
        }
        top += kRowHeight;
    }
    OKBtn = PlaceControl<TAdvGlowButton>(this, u"OKBtn", 360, 370, 88, 30);
    OKBtn->SetCaption(u"OK");
    OKBtn->SetOnClick(TNotifyEvent(this, &TSelectBetweenDlg::OKBtnClick));
    HelpBtn = PlaceControl<TAdvGlowButton>(this, u"HelpBtn", 456, 370, 88, 30);
    HelpBtn->SetCaption(u"Help");
    HelpBtn->SetOnClick(TNotifyEvent(this, &TSelectBetweenDlg::HelpBtnClick));
    SetHelpContext(*this, kHelpContext);
    DoCreate();
}

void TSelectBetweenDlg::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(OKBtn, 140);
    SetImagesAndNumberForButton(HelpBtn, 144);
}

UnicodeString TSelectBetweenDlg::TheIniName() {
    return IncludeTrailingPathDelimiter(Global_user_ReadWrite_folder) + u"select_between.ini";
}

void TSelectBetweenDlg::DoShowStuff(TObject* Sender) {
    // The ini file gives the histories; the boxes then show what OK would
    // store again.
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    const TSelectBetweenTexts texts = StoredBetweenBoxTexts();
    for (std::size_t i = 0; i < Boxes.size(); ++i)
        Boxes[i]->SetText(texts[i]);
}

void TSelectBetweenDlg::OKBtnClick(TObject*) {
    TSelectBetweenTexts texts;
    for (std::size_t i = 0; i < Boxes.size(); ++i) {
        Boxes[i]->AutoHistoryUpdate();
        texts[i] = Boxes[i]->Text().substr(0, kSelectBetweenBoxLength);
    }
    StoreBetweenBoxTexts(texts);
    // The contexts are stored first, so a tool that reads them when 233 arrives finds the new
    // texts. The command goes out on each OK, whether or not a text changed.
    TControllerHub::BroadcastToolCommand(233);
    SetModalResult(mrOk);
}

void TSelectBetweenDlg::HelpBtnClick(TObject*) {
    // Without a help procedure the button does nothing.
    if (Global_HelpProc)
        Global_HelpProc(kHelpContext);
}

} // namespace kn
