// The tool main window's printing: previewing and printing a result grid,
// the print dialog, previewing and saving the source text and the popup
// commands of the source text and the notes.
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack3/file_editing.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/qt/printer.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/frame/GridPrintPreviewU.h"
#include "tindral/frame/MainToolsF.h"
#include "tindral/frame/multi_tool_base_print.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <climits>
#include <cstring>

namespace kn {

namespace {

constexpr std::int32_t kGreyMarkupHelpContext = 5650;
// The question comes above this length: a text of 20000 goes straight through, one of 20001 is
// asked about.
constexpr std::int32_t kGreyMarkupAskAbove = 20000;
constexpr std::int32_t kPagesBeforeAsking = 10;
constexpr std::int32_t kChoicePrint = 4;
constexpr std::int32_t kChoicePreviewFirst = 5;

// Gives null for a missing grid and for a grid without a cell manager, so callers have a single
// pointer to test.
TPrinterOrganiser* OrganiserOf(TKN_Grid* Grid) {
    return Grid != nullptr && Grid->CellManager() != nullptr ? Grid->CellManager()->PrintOrganiser()
                                                             : nullptr;
}

// The shared printer record follows the organiser's printer when they
// differ; a printer exists and the record names one with a page of some
// width.
bool ValidPrinterFor(TPrinterOrganiser* organiser) {
    TPrinterFacts* facts = PrinterFacts();
    if (organiser == nullptr || facts == nullptr || facts->PrinterCount() <= 0)
        return false;
    // The compare below runs byte by byte over the whole record, so the copy starts zeroed before
    // it is filled. One differing byte is enough to make the organiser read its printer again and
    // replace the shared record.
    TKNPrinter_rec shared{};
    GetPrinterRec(shared);
    if (std::memcmp(&shared, &organiser->prec, sizeof shared) != 0) {
        organiser->GetCurrentPrinterInfo();
        // The page comes back in the printer's shape; the orientation chosen
        // turns it before the preview takes its size.
        organiser->SetOrientation(static_cast<TPrinterOrientation>(organiser->IniPreferences.orientation));
        SetPrinterRec(organiser->prec);
        // Read back so that the name and the width tested below are those just stored and not the
        // older ones.
        GetPrinterRec(shared);
    }
    return shared.nome[0] != 0 && shared.PrinterPrint_to_Width > 0;
}

// The grid's output mode for as long as it lives; the screen again after,
// also when printing fails.
class TOutputModeScope {
public:
    // Holds a reference, so the grid must outlive the scope.
    TOutputModeScope(TKN_Grid& grid, TKNoutput mode) : grid_(grid) { grid_.SetOutputMode(mode); }
    ~TOutputModeScope() {
        grid_.SetOutputMode(pra_screen);
        grid_.update();
    }
    // Not copyable: the end of a copy would put the grid back to the screen while output is still
    // running.
    TOutputModeScope(const TOutputModeScope&) = delete;
    TOutputModeScope& operator=(const TOutputModeScope&) = delete;

private:
    TKN_Grid& grid_;
};

// The handler is no longer busy when the scope ends, also when drawing a
// page fails.
class TNotBusyScope {
public:
    // The scope clears the flag but does not raise it; the code that draws has to set
    // PrintPreviewBusy itself.
    explicit TNotBusyScope(TBasePrintHandler& handler) : handler_(handler) {}
    ~TNotBusyScope() { handler_.PrintPreviewBusy = false; }
    TNotBusyScope(const TNotBusyScope&) = delete;
    TNotBusyScope& operator=(const TNotBusyScope&) = delete;

private:
    TBasePrintHandler& handler_;
};

} // namespace

// Common groundwork of PreviewGrid and PrintGrid. The form and the handler are made on the first
// call and kept, then bound to the grid given. AskPrintOptions and PrintDialog1Show later find
// their grid through this handler. A false result comes without a message, which is why both
// callers test the printer themselves beforehand.
bool TMainToolsForm::PrepareGridPreview(TKN_Grid* Grid) {
    TPrinterOrganiser* organiser = OrganiserOf(Grid);
    if (!ValidPrinterFor(organiser))
        return false;
    if (PreviewForm == nullptr) {
        PreviewForm = new TKNFormPrintPreview(this);
        PreviewForm->has_shown_print_preview = false;
    }
    if (PreviewHandler == nullptr)
        PreviewHandler = std::make_shared<TPrintPreviewHandler>(*this);
    PreviewHandler->SetTheGrid(Grid);
    // The callback keeps a bare pointer to this window, so it must not run once the window is
    // gone.
    PreviewForm->OnPrintSettingsChanged = [this](void* sender, const TKNPrintIniPreferences& prefs,
                                                 const TKNPrinter_rec& rec) {
        PrintSettingsChanged(sender, prefs, rec);
    };
    PreviewForm->AssignStuff(this, organiser, PreviewHandler.get());
    if (Grid->On_NotifyDadReFormColour)
        Grid->On_NotifyDadReFormColour(Grid, PreviewForm, true);
    // The empty picture drops what an earlier preview recorded. The size is the paper's times 100,
    // so a width of 210 becomes 21000.
    PreviewForm->MetaFile.Picture = QPicture();
    const TPapersize_rec paper = PreviewPaperSize(organiser->prec);
    PreviewForm->MetaFile.Width = paper.MMwidth * 100;
    PreviewForm->MetaFile.Height = paper.MMheight * 100;
    return true;
}

void TMainToolsForm::PreviewGrid(TObject* Grid) {
    auto* grid = dynamic_cast<TKN_Grid*>(Grid);
    if (grid == nullptr)
        return;
    if (!ValidPrinterFor(OrganiserOf(grid))) {
        Kvane_error_dlgs_1::NoPrinterInstalled(this);
        return;
    }
    if (!PrepareGridPreview(grid))
        return;
    TPrinterOrganiser& organiser = *OrganiserOf(grid);
    TKN_Grid::TPrintPreviewOutputRec& output = grid->print_pre_output;
    PreviewForm->SetPreviewFormGrid(grid);
    {
        // The two scopes end in reverse order: the busy flag falls first, then the grid returns to
        // screen mode and is redrawn. The second scope matters when drawing throws, as a normal
        // pass clears the flag itself.
        TOutputModeScope mode(*grid, pra_print_preview);
        const TNotBusyScope not_busy(*PreviewHandler);
        // Starting values for the two results the loop reads after drawing: no success yet, and
        // INT_MAX for "no limit on the first column reported".
        output.preview_success = false;
        output.preview_max_col1_width = INT_MAX;
        // At most two attempts. If the first fails and reports a limit of 300, column 1 is set to
        // 300 and the page is recorded again; success ends the loop. The page is shown after both
        // passes, so a page that still does not fit stays visible under the "too wide" caption.
        for (int pass = 0; pass < 2; ++pass) {
            PreviewHandler->PrintPreviewBusy = true;
            TCanvas& canvas = PreviewForm->StartRecording();
            PreviewForm->PrepareBlankPage();
            // Computed inside the loop, because a column narrowed after the first pass changes how
            // the grid falls into pages. The default choices are set after it, from the page
            // numbers in the output record.
            grid->PrintComputePageSizes();
            organiser.SetDefaultChoices(grid->ColCount(), output.current_page, output.total_pages);
            grid->PrintOutputAPage(canvas, output.current_page, false);
            PreviewForm->SaveToAStream();
            PreviewHandler->PrintPreviewBusy = false;
            PreviewForm->Show();
            PreviewForm->ShowThePage();
            if (output.preview_success) {
                PreviewForm->SetCaption(PreviewForm->PrinterAndOrientation());
                break;
            }
            // The first column is too wide for the page: narrowed once.
            if (output.preview_max_col1_width > 0 && output.preview_max_col1_width < INT_MAX)
                grid->SetColWidths(1, output.preview_max_col1_width);
            PreviewForm->SetCaption(
                Format(GeneralRuntime2Const::KNXColumnTooWide(), {GeneralRuntime2Const::KNPrintPreview()}));
        }
    }
}

// Runs both from the dialog's OnShow and by a direct call in AskPrintOptions. Running twice does
// no harm, as it writes the same caption again.
void TMainToolsForm::PrintDialog1Show(TObject* Sender) {
    auto* dialog = dynamic_cast<TKNPrintDialog*>(Sender);
    if (dialog == nullptr || PreviewHandler == nullptr || PreviewHandler->previewgrid == nullptr)
        return;
    dialog->SetCaption(PrintDialogTitle(PreviewHandler->previewgrid->print_pre_output.total_pages));
}

bool TMainToolsForm::ExecutePrintDialog(TKNPrintDialog& Dialog) {
    return Dialog.Execute();
}

// Answers PrintGrid with two values: Choice 5 asks for a preview, Choice 4 with OK true for
// printing, and Choice 4 with OK false for nothing at all. The organiser's choice is replaced only
// after the dialog has been accepted.
void TMainToolsForm::AskPrintOptions(std::int32_t& Choice, bool& OK) {
    Choice = kChoicePrint;
    OK = false;
    TKN_Grid* grid = PreviewHandler != nullptr ? PreviewHandler->previewgrid : nullptr;
    TPrinterOrganiser* organiser = OrganiserOf(grid);
    if (organiser == nullptr)
        return;
    // A zudedevance is previewed before it is first printed.
    if (PreviewForm != nullptr && !PreviewForm->has_shown_print_preview &&
        grid->CurrentListType() == lt_zudedevance_list) {
        Choice = kChoicePreviewFirst;
        return;
    }
    TKNPrintDialog dialog(this);
    dialog.SetOnShow(TNotifyEvent(this, &TMainToolsForm::PrintDialog1Show));
    dialog.Options = organiser->PR_Choice.options;
    dialog.SetCopies(1);
    dialog.SetMaxPage(grid->print_pre_output.total_pages);
    // The dialog counts pages from 1 and the grid from 0. Current page 0 is offered as 1, and an
    // answer of 3 to 5 is stored below as 2 to 4.
    const std::int32_t page = grid->print_pre_output.current_page + 1;
    dialog.SetFromPage(page);
    dialog.SetToPage(page);
    dialog.SetPrintRange(prPageNums);
    PrintDialog1Show(&dialog);
    OK = ExecutePrintDialog(dialog);
    if (!OK)
        return;
    // Begins as a copy of the present choice, so fields the dialog does not ask about keep their
    // values.
    TKNPrintChoice choice = organiser->PR_Choice;
    choice.copies = dialog.Copies();
    choice.options = dialog.Options;
    choice.PRange = dialog.PrintRange();
    choice.first_page = dialog.FromPage() - 1;
    choice.last_page = dialog.ToPage() - 1;
    organiser->SetChoice(choice);
}

// Leads from the printer test through the preview groundwork and the dialog to the print job. The
// groundwork is needed even when no preview is shown, because AskPrintOptions takes its grid from
// the preview handler and gives up without one.
void TMainToolsForm::PrintGrid(TObject* Grid) {
    auto* grid = dynamic_cast<TKN_Grid*>(Grid);
    if (grid == nullptr)
        return;
    if (!ValidPrinterFor(OrganiserOf(grid))) {
        Kvane_error_dlgs_1::NoPrinterInstalled(this);
        return;
    }
    if (!PrepareGridPreview(grid))
        return;
    TPrinterOrganiser& organiser = *OrganiserOf(grid);
    PreviewHandler->SetTheGrid(grid);
    // An organiser record without a printer name is filled from the shared record; if the name is
    // still empty, printing ends here without a message.
    if (organiser.prec.nome[0] == 0)
        GetPrinterRec(organiser.prec);
    if (organiser.prec.nome[0] == 0)
        return;
    TKN_Grid::TPrintPreviewOutputRec& output = grid->print_pre_output;
    // Has to come before the dialog, which offers the page total and the current page from the
    // output record.
    grid->PrintComputePageSizes();
    organiser.SetDefaultChoices(grid->ColCount(), output.current_page, output.total_pages);
    std::int32_t choice = kChoicePrint;
    bool ok = false;
    AskPrintOptions(choice, ok);
    // `ok` is still false in this case, so the method returns after the preview and printing takes
    // a new call.
    if (choice == kChoicePreviewFirst)
        PreviewGrid(grid);
    if (!ok)
        return;
    // A reference, so the corrections below change the organiser's own choice before the pages are
    // drawn.
    TKNPrintChoice& chosen = organiser.PR_Choice;
    if (chosen.PRange == prAllPages) {
        chosen.first_page = 0;
        chosen.last_page = output.total_pages - 1;
    } else if (chosen.PRange == prSelection) {
        chosen.last_page = chosen.first_page;
    }
    // Holds the range inside the grid's pages. With 5 pages, a choice of 7 to 9 becomes 4 to 4,
    // and a last page below the first is raised to the first. With a total of 0 both become 0,
    // since clamp needs an upper bound that is not below the lower one.
    chosen.first_page = std::clamp(chosen.first_page, 0, std::max(0, output.total_pages - 1));
    chosen.last_page = std::clamp(chosen.last_page, chosen.first_page, std::max(0, output.total_pages - 1));
    const std::int32_t pages = chosen.last_page - chosen.first_page + 1;
    // The question comes from 11 pages up. The count is taken after the clamping, so a range of 1
    // to 999 typed for a grid of 5 pages counts as 5 and is not asked about.
    if (pages > kPagesBeforeAsking &&
        !Kvane_error_dlgs_1::AreYouSureYouWantTo(
            this, Format(GeneralRuntime2Const::KNPrintNPages(), {static_cast<double>(pages)})))
        return;
    TPrinter& printer = Printer();
    printer.SetResolution(organiser.prec.DotsPerInch);
    if (!printer.BeginDoc())
        return;
    {
        // Entered after BeginDoc has succeeded, so a print job that does not start leaves the grid
        // in screen mode throughout.
        TOutputModeScope mode(*grid, pra_printer);
        const bool selection_only = chosen.PRange == prSelection;
        for (std::int32_t page = 0; page <= chosen.last_page; ++page)
            grid->PrintOutputAPage(printer.Canvas(), page, selection_only);
        printer.EndDoc();
    }
}

// Writes to the shared settings and not to an organiser. The next ValidPrinterFor compares its
// organiser with the record stored here and brings the two into line.
void TMainToolsForm::PrintSettingsChanged(void*, const TKNPrintIniPreferences& Prefs,
                                          const TKNPrinter_rec& Rec) {
    SetPrinterPrefs(Prefs);
    SetPrinterRec(Rec);
}

// Plain wins over IsRTF: the text is treated as rich text when IsRTF is set and Plain is not. The
// font is read from the shared text settings at each call, so a changed setting shows in the next
// preview although the form is reused.
void TMainToolsForm::PreviewAndPrintText(const UnicodeString& Title, const UnicodeString& Text, bool Plain,
                                         bool IsRTF) {
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    const Tfixed_character_format_rec32& font = settings.language_info.new_win_font;
    QFont qfont(QString::fromStdU16String(UnicodeString(font.fontname)));
    qfont.setPointSize(TextPreviewPointSize(font.fontsize));
    if (TextPreviewForm == nullptr)
        TextPreviewForm = new TTextPrintPreviewForm(this);
    TextPreviewForm->Preview(Title, Text, IsRTF && !Plain, qfont);
}

void TMainToolsForm::PrintSourceText(const UnicodeString& Title, TPrintableSourceText& Viewer) {
    // Has to come before LinesText is read, because the text is handed on as RTF.
    Viewer.SetRichText(true);
    PreviewAndPrintText(Title, Viewer.LinesText(), false, true);
}

void TMainToolsForm::SaveSourceText(const UnicodeString& Title, TPrintableSourceText& Viewer) {
    TSaveDialog dialog;
    dialog.FileName = ChangeFileExt(Title, u".rtf");
    dialog.Filter = u"Text files (*.txt)|*.txt|RTF files (*.rtf)|*.rtf|All files (*.*)|*.*|";
    dialog.FilterIndex = 2;
    dialog.DefaultExt = u"rtf";
    if (!dialog.Execute())
        return;
    // The name chosen decides between rich and plain text, whatever filter was picked in the
    // dialog. The viewer is switched before SaveLines, so that what is written fits the name.
    Viewer.SetRichText(IsRTFName(dialog.FileName));
    if (!Viewer.SaveLines(dialog.FileName)) {
        Kvane_error_dlgs_1::FailedToSave(dialog.FileName);
        return;
    }
    TryToShow(0, dialog.FileName, u"");
}

void TMainToolsForm::ShowPercentInStatusBar(std::int32_t Done, std::int32_t Total) {
    if (Total <= 0)
        return;
    auto& panels = AdvOfficeStatusBar1->Panels();
    // Multiplied in 64 bits: Done times 100 would overflow 32 bits from about 21.5 million on. The
    // division rounds down, so 199 of 200 shows 99%.
    if (!panels.empty())
        panels[0].Text = Format(u"%d%%", {static_cast<std::int64_t>(Done) * 100 / Total});
    AdvOfficeStatusBar1->update();
    // Lets the bar repaint during a long loop. Other waiting events run here too, so a caller must
    // expect handlers to run in the middle of its work.
    QCoreApplication::processEvents();
}

namespace {

// Gives null both for a missing viewer and for one of a kind that cannot print. The popup commands
// below then do nothing.
TPrintableSourceText* PrintableViewer(TSourceTextViewer* viewer) {
    return dynamic_cast<TPrintableSourceText*>(viewer);
}

} // namespace

void TMainToolsForm::PopupSourceTextSaveClick(TObject*) {
    if (TPrintableSourceText* viewer = PrintableViewer(SourceTextRichEdit))
        SaveSourceText(Caption(), *viewer);
}

void TMainToolsForm::PopupSourceTextPrintClick(TObject*) {
    if (TPrintableSourceText* viewer = PrintableViewer(SourceTextRichEdit))
        PrintSourceText(Caption(), *viewer);
}

void TMainToolsForm::PopupSourceTextCopyClick(TObject*) {
    TPrintableSourceText* viewer = PrintableViewer(SourceTextRichEdit);
    if (viewer == nullptr)
        return;
    const auto clipboard = Clipboard();
    clipboard->Open();
    clipboard->SetText(viewer->SelectedText());
    clipboard->Close();
}

void TMainToolsForm::PopupSourceTextHighlightwordsClick(TObject*) {
    if (TPrintableSourceText* viewer = PrintableViewer(SourceTextRichEdit))
        viewer->HighlightKWs();
}

void TMainToolsForm::PopupSourceTextNextClick(TObject*) {
    StepToKeyWord(false);
}

void TMainToolsForm::PopupSourceTextPreviousClick(TObject*) {
    StepToKeyWord(true);
}

// When GotoNextKW finds no further word the panels keep their old texts. The number of panels is
// tested before each group is written, so a status bar with fewer panels shows less instead of
// being indexed past its end.
void TMainToolsForm::StepToKeyWord(bool Previous) {
    TPrintableSourceText* viewer = PrintableViewer(SourceTextRichEdit);
    if (viewer == nullptr)
        return;
    UnicodeString text;
    std::int32_t number = 0;
    if (!viewer->GotoNextKW(Previous, text, number))
        return;
    auto& panels = AdvOfficeStatusBar1->Panels();
    if (panels.size() > 10)
        panels[10].Text = text;
    if (panels.size() > 1) {
        panels[0].Text =
            Format(GeneralRuntime2Const::KNNHits(), {static_cast<double>(viewer->HighlightsFoundCount())});
        panels[1].Text = IntToStr(number);
    }
    AdvOfficeStatusBar1->update();
}

void TMainToolsForm::PopupSourceTextGreyTagsClick(TObject*) {
    TPrintableSourceText* viewer = PrintableViewer(SourceTextRichEdit);
    if (viewer == nullptr)
        return;
    const std::int32_t length = viewer->TextLength();
    if (length > kGreyMarkupAskAbove &&
        !Kvane_error_dlgs_2::OKToDoX(this, GreyMarkupQuestion(length), kGreyMarkupHelpContext))
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The viewer calls back with its progress while it works, and ShowPercentInStatusBar turns
    // that into the percentage in panel 0.
    viewer->GreyOutAnyMarkup(
        [this](std::int32_t done, std::int32_t total) { ShowPercentInStatusBar(done, total); });
    QGuiApplication::restoreOverrideCursor();
}

void TMainToolsForm::PopupSourceTextClearMarkupClick(TObject* Sender) {
    TPrintableSourceText* viewer = PrintableViewer(SourceTextRichEdit);
    if (viewer == nullptr)
        return;
    // Flips the present state. The caption then names what the next click will do: with the markup
    // hidden it offers to restore it. A sender that is not a menu item changes the view alone.
    const bool without = !viewer->WithoutMarkup();
    viewer->SetWithOrWithoutMarkup(without);
    if (auto* item = dynamic_cast<TMenuItem*>(Sender))
        item->SetCaption(without ? GeneralRuntime2Const::KNRestoreMarkup()
                                 : GeneralRuntime2Const::KNRemoveMarkup());
}

void TMainToolsForm::PopupMenuSourceTextRefreshClick(TObject*) {
    if (TPrintableSourceText* viewer = PrintableViewer(SourceTextRichEdit))
        viewer->RedrawWithSameKWSHighlighted();
}

// Connects menu items to handlers by their captions, so a caption here must match the menu's
// exactly, including the space at the end of "Copy ". It has to run while the captions are still
// the listed ones, since the "Clear markup" click replaces its own. A caption without a match is
// passed over silently.
void TMainToolsForm::BindSourceTextAndNotesPopups() {
    const struct {
        TPopupMenu* menu;
        const char16_t* caption;
        void (TMainToolsForm::*click)(TObject*);
    } bindings[] = {
        {PopupMenuSourceText, u"Save", &TMainToolsForm::PopupSourceTextSaveClick},
        {PopupMenuSourceText, u"Print", &TMainToolsForm::PopupSourceTextPrintClick},
        {PopupMenuSourceText, u"Copy ", &TMainToolsForm::PopupSourceTextCopyClick},
        {PopupMenuSourceText, u"Highlight words", &TMainToolsForm::PopupSourceTextHighlightwordsClick},
        {PopupMenuSourceText, u"Next", &TMainToolsForm::PopupSourceTextNextClick},
        {PopupMenuSourceText, u"Previous", &TMainToolsForm::PopupSourceTextPreviousClick},
        {PopupMenuSourceText, u"Grey markup", &TMainToolsForm::PopupSourceTextGreyTagsClick},
        {PopupMenuSourceText, u"Clear markup", &TMainToolsForm::PopupSourceTextClearMarkupClick},
        {PopupMenuSourceText, u"Refresh", &TMainToolsForm::PopupMenuSourceTextRefreshClick},
        {AdvPopupMenuNotes, u"Copy", &TMainToolsForm::PopupMenuCopyClick},
        {AdvPopupMenuNotes, u"Cut", &TMainToolsForm::PopupMenuCutClick},
        {AdvPopupMenuNotes, u"Paste", &TMainToolsForm::PopupMenuPasteClick},
    };
    for (const auto& b : bindings) {
        if (b.menu == nullptr)
            continue;
        TMenuItem* items = b.menu->Items();
        // Looks at the direct items of the menu, not into submenus, and connects each one that
        // bears the caption.
        for (int i = 0; i < items->Count(); ++i)
            if (items->Items(i)->Caption() == b.caption)
                items->Items(i)->SetOnClick(TNotifyEvent(this, b.click));
    }
}

void TMainToolsForm::PopupMenuCopyClick(TObject*) {
    TMemo* notes = NotesMemo();
    if (notes == nullptr)
        return;
    const auto clipboard = Clipboard();
    clipboard->Open();
    clipboard->SetText(notes->SelText());
    clipboard->Close();
}

void TMainToolsForm::PopupMenuCutClick(TObject* Sender) {
    TMemo* notes = NotesMemo();
    if (notes == nullptr)
        return;
    // The copy must come first, as the next line replaces the selection with nothing.
    PopupMenuCopyClick(Sender);
    notes->SetSelText(u"");
}

void TMainToolsForm::PopupMenuPasteClick(TObject*) {
    TMemo* notes = NotesMemo();
    if (notes == nullptr)
        return;
    const auto clipboard = Clipboard();
    UnicodeString text;
    clipboard->Open();
    const bool got = clipboard->GetText(text);
    clipboard->Close();
    // Without text on the clipboard the selection stays as it was instead of being replaced by an
    // empty text.
    if (got)
        notes->SetSelText(text);
}

} // namespace kn
