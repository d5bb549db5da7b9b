/*
 * Shows a modal window over a virtual list: the list box holds just a row count, and each row is
 * painted from colourstrings when ListBoxEntriesDrawItem is called. SetParams empties both and
 * AddToListbox extends both, so the row count and the stored lines stay equal. The window is
 * shared and keeps its lines after closing, so each new filling has to begin with SetParams.
 * ShowLoadedListEntries runs that whole sequence for a lemmatiser list.
 */
#include "korvane/Wmessage.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ui/kvane_minimal_ui.h"
#include "genpack1/Kdef_fontruns.h"
#include "genpack1/Kdef_timing.h"
#include "korvane/Wmessage_logic.h"
#include "suite/Tool_image_basics.h"
#include "suite/Tool_imagelists.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/place_control.h"
#include "sharedbuf/sharedbuf_records.h"

#include <QResizeEvent>
#include <algorithm>

namespace kn {

TWMessageDialogue* WMessageDialogue = nullptr;

namespace {

constexpr int kLinePicture = 95;
// The strip below the list: 8 above the buttons, 30 for the buttons and 6 under them.
constexpr int kButtonsHeight = 44;
// Means that no colour was given; AddToListbox swaps it for the list's default before the line is
// stored.
constexpr TColor kDefaultColour = -1;

} // namespace

TWMessageDialogue::TWMessageDialogue(TComponent* owner)
    : TTMSStyleableRepositoryForm(owner), colourstrings(std::make_unique<TColourWideStringList>()) {
    SetName(u"WMessageDialogue");
    SetCaption(u"Korvane Tools");
    setWindowFlags(windowFlags() | Qt::Tool);
    SetBounds(200, 200, 420, 360);
    // At the starting size the list gets 316 of the 360 and the buttons begin at 324. resizeEvent
    // repeats these sums, so change both together.
    ListBoxEntries =
        PlaceControl<TOwnerDrawListBox>(this, u"ListBoxEntries", 0, 0, 420, 360 - kButtonsHeight);
    ListBoxEntries->SetStyle(lbVirtualOwnerDraw);
    ListBoxEntries->SetOnDrawItem(TDrawItemEvent(this, &TWMessageDialogue::ListBoxEntriesDrawItem));
    ButtonOK = PlaceControl<TAdvGlowButton>(this, u"ButtonOK", 8, 360 - kButtonsHeight + 8, 88, 30);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetOnClick(TNotifyEvent(this, &TWMessageDialogue::ButtonOKClick));
    ButtonHelp = PlaceControl<TAdvGlowButton>(this, u"ButtonHelp", 104, 360 - kButtonsHeight + 8, 88, 30);
    ButtonHelp->SetCaption(u"Help");
    ButtonHelp->SetOnClick(TNotifyEvent(this, &TWMessageDialogue::ButtonHelpClick));
    // Comes after the controls are placed, because DoCreateStuff works on both buttons.
    DoCreate();
}

TWMessageDialogue::~TWMessageDialogue() {
    // Without this reset EnsureListDialogue would go on with a deleted window; a second instance
    // must leave the pointer alone.
    if (WMessageDialogue == this)
        WMessageDialogue = nullptr;
}

void TWMessageDialogue::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(ButtonOK, 140);
    SetImagesAndNumberForButton(ButtonHelp, 144);
    // DrawItem is handed just a picture number, so the images it refers to are set here.
    colourstrings->imagelist = &ImageListMain();
}

void TWMessageDialogue::DoActivateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoActivateStuff(Sender);
}

void TWMessageDialogue::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    ButtonOK->Widget()->setFocus();
}

void TWMessageDialogue::SetParams(std::int32_t AHelpContext, bool lb_visible, bool AWith_numbers,
                                  const UnicodeString& Caption_message) {
    // ButtonHelpClick reads the topic back from the form, not from the button.
    SetHelpContext(*this, AHelpContext);
    SetHelpContext(*ButtonHelp, AHelpContext);
    SetCaption(Caption_message);
    colourstrings->with_numbers = AWith_numbers;
    ListBoxEntries->SetVisible(lb_visible);
    // The same height picks the picture in ListBoxEntriesDrawItem, so rows and pictures match.
    ListBoxEntries->SetItemHeight(Tool_image_basics::GlobalImageHeight);
    colourstrings->Clear();
    // The row count has to follow the emptied strings, or the list would ask for rows that no
    // longer exist.
    ListBoxEntries->SetCount(0);
}

void TWMessageDialogue::AddToListbox(const UnicodeString& s, TColor fore, TColor back) {
    TMyCanvasColourRec colours = colourstrings->mydefault_colours;
    colours.colours[tct_text] = fore;
    colours.colours[tct_background] = back;
    // Each slot still at -1 gets its default back: with fore 255 and back -1, the text is drawn in
    // 255 on the default background.
    for (int i = 0; i < 4; ++i)
        if (colours.colours[i] == kDefaultColour)
            colours.colours[i] = colourstrings->mydefault_colours.colours[i];
    colourstrings->AddObject(s, new TColoursHolder(colours));
    // Raised after the line is stored, so that a repaint finds text for every row it asks for.
    ListBoxEntries->SetCount(colourstrings->Count());
}

void TWMessageDialogue::resizeEvent(QResizeEvent* event) {
    TTMSStyleableRepositoryForm::resizeEvent(event);
    const int width = event->size().width();
    const int height = ClientWidget()->height();
    // In a window lower than 44 the list shrinks to height 0 instead of getting a negative one.
    ListBoxEntries->SetBounds(0, 0, width, std::max(0, height - kButtonsHeight));
    ButtonOK->SetBounds(8, std::max(0, height - kButtonsHeight + 8), 88, 30);
    ButtonHelp->SetBounds(104, std::max(0, height - kButtonsHeight + 8), 88, 30);
    ListBoxEntries->Invalidate();
}

void TWMessageDialogue::ListBoxEntriesDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
    const std::int32_t picture =
        Tool_imagelists::ImageListMainNum(kLinePicture, Tool_image_basics::GlobalImageHeight);
    colourstrings->DrawItem(false, ListBoxEntries->Canvas(), Index, picture, Rect, State, bdLeftToRight);
}

void TWMessageDialogue::ButtonOKClick(TObject*) {
    // Setting a modal result is what ends ShowModal.
    SetModalResult(mrOk);
}

void TWMessageDialogue::ButtonHelpClick(TObject*) {
    if (Global_HelpProc)
        Global_HelpProc(HelpContextOf(*this));
}

void EnsureListDialogue() {
    CreateFormIfNeeded(WMessageDialogue);
}

std::int32_t ShowLoadedListEntries(std::int32_t tool, std::int32_t kind) {
    const TLoadedListEntries entries = LoadedListEntries(tool, kind);
    // Made before the count is looked at, so WMessageDialogue exists after this call even when
    // nothing is shown.
    EnsureListDialogue();
    if (entries.count <= 0)
        return entries.count;
    TTextsett_rec32 text_settings{};
    GetTextSettings(text_settings);
    // A copy of the list's present font, in which only the name is replaced; size and style stay.
    TFont font = WMessageDialogue->ListBoxEntries->Font();
    font.Name = UnicodeString(text_settings.language_info.new_win_font.fontname);
    WMessageDialogue->ListBoxEntries->SetFont(font);
    WMessageDialogue->SetParams(entries.help_context, true, false, entries.caption);
    for (const UnicodeString& line : entries.lines)
        WMessageDialogue->AddToListbox(line, kDefaultColour, kDefaultColour);
    WMessageDialogue->ShowModal();
    return entries.count;
}

} // namespace kn
