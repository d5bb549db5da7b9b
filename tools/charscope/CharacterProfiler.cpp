/*
 * Counts the characters, or the fixed-length runs of characters, in chosen files, shows them in
 * two grids and can run again over the files with replacements the user has entered. A run starts
 * in AnalyseOrConvert: PrepareRun copies the controls' settings to the iterator and the profiler,
 * the iterator hands its files to FileAndDirIterator1FoundFile, and the Show methods then build
 * the lists and size the grids. The grids hold no text of their own: the draw handlers read the
 * profiler's lists, with grid row r showing item r - 1 below a heading in row 0. Sorting and
 * replacing therefore change a list and then repaint.
 */
#include "tools/charscope/CharacterProfiler.h"

#include "components/styledlist/graphics_utilities.h"
#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/ui/generalInput_dlgU_ui.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/zip_utils.h"
#include "genpack3/clipboard_Utils.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/qt_text.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/frame/multi_tool_base.h"

#include <QFontInfo>
#include <QLineEdit>
#include <algorithm>

namespace kn {
namespace {

constexpr std::int32_t kHelpContext = 5410;
constexpr std::int32_t kPagesHelpContext = 5420;
constexpr std::int32_t kSettingsHelpContext = 5430;
constexpr std::int32_t kReplaceHelpContext = 5970;
// The status panel that becomes the "replace" button after an analysis.
constexpr std::int32_t kReplacePanel = 8;
// Text colours of the characters grid by code (0x00BBGGRR).
constexpr TColor kWindowTextColour = 0x000000;
// In this byte order the high byte is blue, so 0x800000 is blue 128 with no green or red, and
// 0x006400 is green 100 alone.
constexpr TColor kNavyColour = 0x800000;
constexpr TColor kDarkGreenColour = 0x006400;

TAdvOfficePage* AddPage(TForm* form, TAdvOfficePager* pager, const char16_t* caption) {
    auto* page = new TAdvOfficePage(form);
    page->SetCaption(caption);
    pager->AddAdvPage(page);
    return page;
}

TLabel* AddLabel(TForm* form, TWinControl* parent, const char16_t* caption, int left, int top, int width) {
    auto* label = new TLabel(form);
    label->SetParent(parent);
    label->SetCaption(caption);
    label->SetBounds(left, top, width, 18);
    return label;
}

TAdvOfficeCheckBox* AddCheck(TForm* form, TWinControl* parent, const char16_t* name, const char16_t* caption,
                             int left, int top) {
    auto* box = new TAdvOfficeCheckBox(form);
    box->SetName(name);
    box->SetParent(parent);
    box->SetCaption(caption);
    box->SetBounds(left, top, 200, 24);
    return box;
}

} // namespace

// The panel and the pages are built before DoCreate, because DoCreateStuff and AlignControls work
// on controls that these two methods make.
TFormCharProfiler::TFormCharProfiler(TComponent* owner) : TUtilitiesBaseRepositoryForm(owner) {
    SetName(u"FormCharProfiler");
    SetCaption(u"Character Profiler");
    MakeTopPanel();
    MakePages();
    OpenAtListSize();
    DoCreate();
}

// The iterator's file handler is bound to this form, so it is told to stop before the form's
// members are destroyed.
TFormCharProfiler::~TFormCharProfiler() {
    FileAndDirIterator1.Stop();
}

void TFormCharProfiler::MakeTopPanel() {
    AddLabel(this, this, u"file(s)", 8, 8, 60);
    ElFolderNameEdit1 = new TElFolderNameEdit(this);
    ElFolderNameEdit1->SetName(u"ElFolderNameEdit1");
    ElFolderNameEdit1->SetParent(this);
    ElFolderNameEdit1->SetBounds(70, 6, 360, 24);
    // Enter in the folder box analyses the files it names.
    if (auto* line = ElFolderNameEdit1->findChild<QLineEdit*>())
        QObject::connect(line, &QLineEdit::returnPressed, this, [this] { FolderEditReturnPressed(); });
    ElComboBoxFileSpecs = new TElComboBox(this);
    ElComboBoxFileSpecs->SetName(u"ElComboBoxFileSpecs");
    ElComboBoxFileSpecs->SetParent(this);
    for (const char16_t* mask : {u"*.txt", u"*.xml", u"*.htm", u"*.*"})
        ElComboBoxFileSpecs->Items().Add(mask);
    ElComboBoxFileSpecs->SetItemIndex(0);
    ElComboBoxFileSpecs->SetBounds(440, 6, 90, 24);
    CheckBoxZips = AddCheck(this, this, u"CheckBoxZips", u".zip files too", 70, 34);
    CheckBoxZips->SetChecked(true);
    CheckBoxFolders = AddCheck(this, this, u"CheckBoxFolders", u"sub-folders too", 280, 34);
    // Makes one button of the row at height 62. Buttons are 90 wide, so the left edges 8, 104 and
    // 200 leave gaps of 6: the first ends at 98 and the next begins at 104.
    auto button = [this](const char16_t* name, const char16_t* caption, int left) {
        auto* b = new TAdvGlowButton(this);
        b->SetName(name);
        b->SetParent(this);
        b->SetCaption(caption);
        b->SetBounds(left, 62, 90, 26);
        return b;
    };
    ButtonAnalyse = button(u"ButtonAnalyse", u"Analyse", 8);
    ButtonAnalyse->SetOnClick(TNotifyEvent(this, &TFormCharProfiler::ButtonAnalyseClick));
    ButtonStop = button(u"ButtonStop", u"Stop", 104);
    ButtonStop->SetOnClick(TNotifyEvent(this, &TFormCharProfiler::ButtonStopClick));
    ElPopupButtonCopy = button(u"ElPopupButtonCopy", u"Copy", 200);
    ElPopupButtonCopy->SetOnClick(TNotifyEvent(this, &TFormCharProfiler::ElPopupButtonCopyClick));
    LabelResults = AddLabel(this, this, u"", 300, 66, 240);
    LabelResults->SetName(u"LabelResults");
    LabelFileInfo = AddLabel(this, this, u"", 300, 86, 240);
    LabelFileInfo->SetName(u"LabelFileInfo");
    LabelTotalCharacters = AddLabel(this, this, u"", 550, 66, 160);
    LabelTotalCharacters->SetName(u"LabelTotalCharacters");
}

// Builds the four pages and their controls. Memo is made last, and AlignControls takes a null Memo
// as the sign that the pages are not complete, so a control that AlignControls places must be made
// before it.
void TFormCharProfiler::MakePages() {
    PageControl1 = new TAdvOfficePager(this);
    PageControl1->SetName(u"PageControl1");
    PageControl1->SetParent(this);
    // The order of these calls fixes the page indexes tested elsewhere: 1 selects chargrams in
    // AnalyseOrConvert and in the copy button's handler, and 2 selects the settings help in
    // ActivePageHelpContext. A page put in between would shift them.
    PageCharacters = AddPage(this, PageControl1, u"Characters");
    PageChargrams = AddPage(this, PageControl1, u"ZoveRurid");
    PageSettings = AddPage(this, PageControl1, u"Settings");
    PageSourceText = AddPage(this, PageControl1, u"Source Text");

    // Both grids start with the heading row alone; the Show methods add a row for each record.
    // They share one mouse handler, which tells them apart by its Sender.
    auto grid = [this](const char16_t* name, TAdvOfficePage* page, int columns) {
        auto* g = new TStringGrid(this);
        g->SetName(name);
        g->SetParent(page);
        g->SetColCount(columns);
        g->SetFixedCols(0);
        g->SetFixedRows(1);
        g->SetRowCount(1);
        g->OnMouseDown = TMouseEvent(this, &TFormCharProfiler::GridMouseDown);
        return g;
    };
    // The 14 columns are tied to the draw handler: columns 0 to 5 have cases of their own, and
    // columns 6 to 13 read word_positions at indexes 0 to 7. The heading array is indexed by
    // column too, so a change to the count has to be made in all these places.
    StringGridCharacters = grid(u"StringGridCharacters", PageCharacters, 14);
    StringGridCharacters->OnDrawCell =
        TDrawCellEvent(this, &TFormCharProfiler::AdvStringGridCharactersDrawCell);
    AddLabel(this, PageChargrams, u"CharGram size (>1) ", 8, 10, 130);
    AdvSpinEditCharGramLength = new TAdvSpinEdit(this);
    AdvSpinEditCharGramLength->SetName(u"AdvSpinEditCharGramLength");
    AdvSpinEditCharGramLength->SetParent(PageChargrams);
    AdvSpinEditCharGramLength->SetMinValue(2);
    AdvSpinEditCharGramLength->SetMaxValue(1000);
    AdvSpinEditCharGramLength->SetValue(3);
    AdvSpinEditCharGramLength->SetBounds(140, 8, 70, 24);
    StringGridCharGrams = grid(u"StringGridCharGrams", PageChargrams, 5);
    StringGridCharGrams->OnDrawCell =
        TDrawCellEvent(this, &TFormCharProfiler::AdvStringGridCharGramsDrawCell);

    ElFontComboBox1 = new TElComboBox(this);
    ElFontComboBox1->SetName(u"ElFontComboBox1");
    ElFontComboBox1->SetParent(PageSettings);
    ElFontComboBox1->SetBounds(8, 8, 200, 24);
    ElFontComboBox1->SetOnChange(TNotifyEvent(this, &TFormCharProfiler::FontComboBoxChange));
    ElSpinEditFontSize = new TElSpinEdit(this);
    ElSpinEditFontSize->SetName(u"ElSpinEditFontSize");
    ElSpinEditFontSize->SetParent(PageSettings);
    ElSpinEditFontSize->SetMinValue(8);
    ElSpinEditFontSize->SetMaxValue(40);
    ElSpinEditFontSize->SetValue(10);
    ElSpinEditFontSize->SetBounds(220, 8, 60, 24);
    ElSpinEditFontSize->SetOnChange(TNotifyEvent(this, &TFormCharProfiler::FontComboBoxChange));
    AddLabel(this, PageSettings, u"header to cut", 8, 40, 100);
    ElEditHeaderToCut = new TElEdit(this);
    ElEditHeaderToCut->SetName(u"ElEditHeaderToCut");
    ElEditHeaderToCut->SetParent(PageSettings);
    ElEditHeaderToCut->SetBounds(110, 38, 200, 24);
    AdvOfficeCheckBoxCaseINsensitive = AddCheck(this, PageSettings, u"AdvOfficeCheckBoxCaseINsensitive",
                                                u"merge lower and UPPER case", 8, 68);
    AdvOfficeCheckBoxIncludeSpacesInCharGrams =
        AddCheck(this, PageSettings, u"AdvOfficeCheckBoxIncludeSpacesInCharGrams",
                 u"include spaces in chargrams", 8, 96);
    ButtonHelp = new TAdvGlowButton(this);
    ButtonHelp->SetName(u"ButtonHelp");
    ButtonHelp->SetParent(PageSettings);
    ButtonHelp->SetCaption(u"Help");
    ButtonHelp->SetBounds(8, 128, 90, 26);
    ButtonHelp->SetOnClick(TNotifyEvent(this, &TFormCharProfiler::ButtonHelpClick));
    Memo = new TMemo(this);
    Memo->SetName(u"Memo");
    Memo->SetParent(PageSourceText);
}

// Connects the profiler and the iterator to the form, which has to happen before the first run:
// the iterator delivers its files through OnFile. The profiler's yield hook makes the same
// MyYieldProcess call that the file handler makes after a file.
void TFormCharProfiler::DoCreateStuff(TObject* Sender) {
    TUtilitiesBaseRepositoryForm::DoCreateStuff(Sender);
    SetImagesAndNumberForButton(ButtonAnalyse, 0);
    SetImagesAndNumberForButton(ElPopupButtonCopy, 22);
    SetImagesAndNumberForButton(ButtonHelp, 144);
    SetImagesAndNumberForButton(ButtonStop, 168);
    profiler.yield = [] { MyYieldProcess(); };
    FileAndDirIterator1.OnFile =
        TIteratorFileEvent::Of<&TFormCharProfiler::FileAndDirIterator1FoundFile>(this);
    PageControl1->SetActivePageIndex(0);
    AlignControls();
}

// The fonts are applied on showing as well as after a run, so that the empty grids have their
// headings, row heights and column widths from the start.
void TFormCharProfiler::DoShowStuff(TObject* Sender) {
    TUtilitiesBaseRepositoryForm::DoShowStuff(Sender);
    ApplyGridFonts();
}

// Fits the pager between the top controls and the status bar, then the grids and the memo inside
// it. With a client width of 800 and the status bar at 600, the pager is 490 high and the inner
// area is 784 by 430. The lower limits keep sizes positive in a very small window.
void TFormCharProfiler::AlignControls() {
    TUtilitiesBaseRepositoryForm::AlignControls();
    if (Memo == nullptr)
        return;
    const std::int32_t width = ClientWidget()->width();
    const std::int32_t height = StatusBarTop();
    const std::int32_t top = 110;
    PageControl1->SetBounds(0, top, width, std::max(height - top, 80));
    const std::int32_t inner_width = std::max(width - 16, 40);
    const std::int32_t inner_height = std::max(height - top - 60, 40);
    StringGridCharacters->SetBounds(8, 8, inner_width, inner_height);
    // This grid starts 32 lower than the other, at 40 instead of 8, to leave room for the size box
    // above it, and gives up the same 32 in height: 398 where the other has 430.
    StringGridCharGrams->SetBounds(8, 40, inner_width, std::max(inner_height - 32, 40));
    Memo->SetBounds(8, 8, inner_width, inner_height);
    // The last column takes what the others leave.
    for (TStringGrid* grid : {StringGridCharacters, StringGridCharGrams}) {
        int used = 0;
        for (int c = 0; c + 1 < grid->ColCount(); ++c)
            used += grid->ColWidths(c);
        // With an inner width of 784 and 500 used by the other columns, the last one gets 784 -
        // 500 - 24 = 260. It never falls below 60, even when the others fill the grid.
        grid->SetColWidths(grid->ColCount() - 1, std::max(inner_width - used - 24, 60));
    }
}

std::int32_t TFormCharProfiler::ActivePageHelpContext() const {
    return PageControl1->ActivePageIndex() == 2 ? kSettingsHelpContext : kPagesHelpContext;
}

// The replace panel reacts only while its Button flag is set, which SetReplacePanel turns on and
// off; at other times a click on it does nothing. The stop panel takes the same path as the Stop
// button.
void TFormCharProfiler::StatusPanelClicked(TObject* Sender, std::int32_t PanelIndex) {
    if (PanelIndex == tusp_help) {
        if (Global_HelpProc)
            Global_HelpProc(ActivePageHelpContext());
    } else if (PanelIndex == kReplacePanel && AdvOfficeStatusBar1->Bar().Panel(kReplacePanel).Button) {
        ReplacePanelClick();
    } else if (PanelIndex == tusp_stop) {
        ButtonStopClick(Sender);
    }
}

// Messages other than kMsgCommand go to the base form. A command ends here with result 0 and is
// not passed on.
void TFormCharProfiler::WndProc(TMessage& Message) {
    if (Message.Msg != kMsgCommand) {
        TUtilitiesBaseRepositoryForm::WndProc(Message);
        return;
    }
    // Commands from the controller are unpacked and have no further effect.
    DecodeControllerCommand(Message);
    Message.Result = 0;
}

void TFormCharProfiler::ButtonHelpClick(TObject*) {
    if (Global_HelpProc)
        Global_HelpProc(kHelpContext);
}

void TFormCharProfiler::ButtonStopClick(TObject*) {
    FileAndDirIterator1.Stop();
}

// Sets up the iterator and the profiler for a run and looks for the files. It returns false when
// the name is empty, when it is neither a folder nor a file, or when no file is found; in the
// first two cases it leaves before anything has been cleared, so the earlier results stay.
bool TFormCharProfiler::PrepareRun() {
    const UnicodeString name = ElFolderNameEdit1->Text();
    const bool folder = !name.empty() && DirectoryExists(name);
    if (name.empty() || (!folder && !FileExists(name)))
        return false;
    // The files of the run before are dropped first; otherwise they could be mixed with the new
    // ones.
    FileAndDirIterator1.Clear(true);
    FileAndDirIterator1.SetReadZipfiles(CheckBoxZips->Checked());
    FileAndDirIterator1.SetIncludeSubFolders(CheckBoxFolders->Checked());
    if (folder) {
        FileAndDirIterator1.SetHeadDir(name);
        FileAndDirIterator1.SetFileMask(ElComboBoxFileSpecs->Text());
    } else {
        // A single file goes through the same search as a folder: its path becomes the head folder
        // and its name the mask, so "/texts/a.txt" is looked for as "a.txt" in "/texts/".
        FileAndDirIterator1.SetHeadDir(ExtractFilePath(name));
        FileAndDirIterator1.SetFileMask(ExtractFileName(name));
    }
    LabelResults->SetCaption(u"...");
    profiler.options.chargram_length = AdvSpinEditCharGramLength->Value();
    profiler.options.header_to_cut = ElEditHeaderToCut->Text();
    profiler.options.case_insensitive = AdvOfficeCheckBoxCaseINsensitive->Checked();
    // The options are filled in before this call, so that the profiler prepares with the settings
    // of this run. AnalyseOrConvert has already set the analysis kind and the choice about spaces.
    profiler.PrepareRun();
    const std::int32_t found = FileAndDirIterator1.IterateFindingFiles();
    LabelResults->SetCaption(Format(u"%.0n", {static_cast<double>(found)}));
    return found > 0;
}

void TFormCharProfiler::ButtonAnalyseClick(TObject*) {
    // After an analysis the button reads "Convert": only it converts.
    AnalyseOrConvert(ButtonAnalyse->Caption() == u"Convert");
}

// Does one run over the files, with conversion if was_convert is true, the user agrees and the
// conversion list is not empty. Without agreement the run still goes ahead as a plain analysis. A
// finished run switches the button: "Analyse" leads to "Convert", and "Convert" back to "Analyse".
// If PrepareRun fails, the caption and the replace panel stay as they were.
void TFormCharProfiler::AnalyseOrConvert(bool was_convert) {
    // The flag outlives a run, so it is cleared here; a plain analysis after a conversion would
    // otherwise start with it still set.
    profiler.converting = false;
    if (was_convert && Kvane_error_dlgs_1::AreYouSureYouWantTo(this, u"convert them")) {
        profiler.BuildConversionList();
        profiler.converting = profiler.ConversionCharDataList.Count() > 0;
    }
    profiler.options.allow_spaces_in_chargrams = AdvOfficeCheckBoxIncludeSpacesInCharGrams->Checked();
    LabelTotalCharacters->SetCaption(u"Total");
    // The page open at this moment decides what is counted. The choice is kept in the options, so
    // the test after the run does not depend on a page change made meanwhile.
    profiler.options.analysis = PageControl1->ActivePageIndex() == 1 ? chargrams : characters;
    // Edited replacements live in the list the run rebuilds: the conversion
    // list above has taken them already.
    if (!PrepareRun())
        return;
    FileAndDirIterator1.ProcessAllFilesFound();
    ResetProgressPanels(true);
    // The character list is shown first because it cuts the chargram grid back to its heading and
    // writes the character total. ShowCharGramList then overrides both, so the reverse order would
    // lose the chargram rows.
    ShowCharacterList();
    SetReplacePanel(!was_convert);
    ButtonAnalyse->SetCaption(was_convert ? u"Analyse" : u"Convert");
    if (profiler.options.analysis == chargrams)
        ShowCharGramList();
    // One flag for each 16-bit code, 0 to 65535. The canvas takes the grid's font before the
    // question is asked, since the answer depends on that font, and the size check keeps a value
    // outside the table from being used as an index.
    std::vector<bool> viewable(65536, false);
    TCanvas& canvas = StringGridCharacters->Canvas();
    canvas.Font = StringGridCharacters->Font();
    if (auto list = CharNums16BitViewableInFont(canvas))
        for (std::int32_t i = 0; i < list->Count(); ++i)
            if (list->GetAValue(i) < viewable.size())
                viewable[list->GetAValue(i)] = true;
    const UnicodeString missing = profiler.CharactersNotViewable(viewable);
    // Named as the desktop has it: the font the list is drawn in, which is
    // the named one only when it is installed.
    if (!missing.empty())
        Kvane_error_dlgs_1::TextHasCharactersNeedingDifferentFont(
            this, missing, FromQString(QFontInfo(StringGridCharacters->Font().ToQFont()).family()));
    if (profiler.converting)
        Kvane_error_dlgs_1::ConvertedTextsSavedWithConvertedExt(this);
}

// Receives one file from the iterator and has the profiler count it. An empty or unreadable file
// brings up a message and does not end the run, while a file that no longer exists is passed over
// without one. Progress is updated in all these cases.
void TFormCharProfiler::FileAndDirIterator1FoundFile(const UnicodeString& full_name,
                                                     const TMySimpleSearchRec&) {
    // Names inside a zip are sorted out first, because FileExists looks on the disk and would not
    // find a member there.
    if (IsWithinAZipFile(full_name, UnicodeString())) {
        profiler.CountZipMember(full_name);
    } else if (FileExists(full_name)) {
        switch (profiler.CountOneFile(full_name)) {
        case TFileCountResult::empty:
            Kvane_error_dlgs_1::FileIsEmpty(full_name);
            break;
        case TFileCountResult::failed:
            Kvane_error_dlgs_1::FailedToRead(full_name);
            break;
        default:
            break;
        }
    }
    ShowNOfNProgress(profiler.kinds.files_processed, FileAndDirIterator1.FilesFound());
    MyYieldProcess();
}

// The list is built before anything is shown, as the captions and the row count are taken from the
// result. The extra row is the heading: 60 records need 61 rows. The fonts are applied again
// because the first column's width is measured from the number of records.
void TFormCharProfiler::ShowCharacterList() {
    profiler.BuildCharacterList();
    Memo->SetText(profiler.ShownSourceText());
    LabelFileInfo->SetCaption(profiler.FileKindsText());
    LabelResults->SetCaption(profiler.ResultsText(ElFolderNameEdit1->Text()));
    LabelTotalCharacters->SetCaption(
        Format(u"%.0n %s", {static_cast<double>(profiler.CharDataList.total_characters), u"characters"}));
    StringGridCharacters->SetRowCount(profiler.CharDataList.Count() + 1);
    StringGridCharGrams->SetRowCount(1);
    ApplyGridFonts();
    StringGridCharacters->Invalidate();
}

// Must follow ShowCharacterList, whose row count for this grid and total in the label it replaces
// with those of the chargrams.
void TFormCharProfiler::ShowCharGramList() {
    profiler.BuildCharGramList();
    StringGridCharGrams->SetRowCount(profiler.CharGramList.Count() + 1);
    LabelTotalCharacters->SetCaption(
        Format(u"%.0n %s", {static_cast<double>(profiler.CharGramList.Count()), u"chargrams"}));
    StringGridCharGrams->Invalidate();
}

// The Button flag set here is what lets StatusPanelClicked accept a click. Turning the panel off
// clears the flag and the text but leaves the width as it is.
void TFormCharProfiler::SetReplacePanel(bool on) {
    TAdvOfficeStatusPanel& panel = AdvOfficeStatusBar1->Bar().Panel(kReplacePanel);
    panel.Button = on;
    panel.Text = on ? u"replace" : u"";
    if (on)
        panel.Width = PixelsPerInch();
    AdvOfficeStatusBar1->update();
}

namespace {

// Each column at least as wide as its heading at the grid's font.
template <std::size_t N>
void WidenColumnsToHeadings(TStringGrid& grid, const std::array<const char16_t*, N>& headings) {
    // A heading is drawn 2 pixels in from each side of its cell and cut
    // with "…" where it does not fit ("charac…"); the grid line takes one more.
    constexpr int kHeadingRoom = 2 * 2 + 2;
    // Measures with the grid's own font, so SetFont must have been called first. A heading 50
    // pixels wide needs 50 + 6 = 56; a column of 40 grows to that and one of 70 stays, since
    // widths are only raised here.
    TCanvas& canvas = grid.Canvas();
    canvas.Font = grid.Font();
    // The loop ends at the shorter of the two, the headings or the grid's columns.
    for (std::size_t c = 0; c < N && static_cast<int>(c) < grid.ColCount(); ++c) {
        const int column = static_cast<int>(c);
        grid.SetColWidths(column,
                          std::max(grid.ColWidths(column), canvas.TextWidth(headings[c]) + kHeadingRoom));
    }
}

} // namespace

// Gives both grids the chosen font and derives their measures from it. The order matters: fixed
// widths are set first, then widened to the headings, and AlignControls comes last because the
// final column gets what the others leave. An empty font name becomes Tahoma, and sizes below 8
// become 8.
void TFormCharProfiler::ApplyGridFonts() {
    if (ElFontComboBox1->Text().empty())
        ElFontComboBox1->SetText(u"Tahoma");
    TFont font;
    font.Name = ElFontComboBox1->Text();
    font.Size = std::max(8, ElSpinEditFontSize->Value());
    const UnicodeString rows = Format(u"%0.n ", {static_cast<double>(profiler.CharDataList.Count())});
    for (TStringGrid* grid : {StringGridCharacters, StringGridCharGrams}) {
        grid->SetFont(font);
        TCanvas& canvas = grid->Canvas();
        canvas.Font = font;
        const int height = std::max(canvas.TextHeight(rows), 8);
        // A row is a fifth higher than the text: a text height of 16 gives 19.7, cut to 19. The
        // first column is three times as wide as the record count drawn in this font, so a count
        // measuring 14 gives 42, and never less than 30.
        grid->SetDefaultRowHeight(static_cast<int>(height * 1.2 + 0.5));
        grid->SetColWidths(0, std::max(3 * canvas.TextWidth(rows), 30));
    }
    // These widths follow the screen's resolution instead of the font: at 96 pixels per inch the
    // replacement column is 16 wide and the chargram column 96.
    StringGridCharacters->SetColWidths(2, std::max(PixelsPerInch() / 6, 16));
    StringGridCharGrams->SetColWidths(1, PixelsPerInch());
    WidenColumnsToHeadings(*StringGridCharacters, kCharactersColumnHeaders);
    WidenColumnsToHeadings(*StringGridCharGrams, kCharGramsColumnHeaders);
    AlignControls();
}

void TFormCharProfiler::FontComboBoxChange(TObject*) {
    ApplyGridFonts();
    StringGridCharacters->Invalidate();
    StringGridCharGrams->Invalidate();
}

// Copies the chargrams when their page is open and the characters on any of the other pages. The
// message appears only when the copy reports success.
void TFormCharProfiler::ElPopupButtonCopyClick(TObject*) {
    const UnicodeString text = PageControl1->ActivePageIndex() == 1
                                   ? CharGramsCopyText(profiler.CharGramList)
                                   : CharactersCopyText(profiler.CharDataList);
    if (CopyToClipboard(text))
        Kvane_error_dlgs_1::ClipboardHasText(this);
}

// Sorting changes the profiler's list and not the grid, so a repaint is enough to show the new
// order. Replacements are kept in the records and stay with their characters.
void TFormCharProfiler::CharactersHeaderClick(std::int32_t column) {
    profiler.CharDataList.SortByColumn(column);
    StringGridCharacters->Invalidate();
}

void TFormCharProfiler::CharGramsHeaderClick(std::int32_t column) {
    profiler.CharGramList.SortByColumn(column);
    StringGridCharGrams->Invalidate();
}

// Sorts by the column whose heading was clicked with the left button. The cell starts as -1, -1,
// so a position that yields no cell is ignored. The cast relies on the handler being attached to
// string grids alone, as MakePages does.
void TFormCharProfiler::GridMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbLeft)
        return;
    int col = -1;
    int row = -1;
    auto* grid = static_cast<TStringGrid*>(Sender);
    grid->MouseToCell(X, Y, col, row);
    if (row != 0 || col < 0)
        return;
    if (grid == StringGridCharacters)
        CharactersHeaderClick(col);
    else
        CharGramsHeaderClick(col);
}

void TFormCharProfiler::FolderEditReturnPressed() {
    // Enter analyses the files named, whatever the button reads: the
    // user's texts are never converted but by the button itself.
    AnalyseOrConvert(false);
}

// Asks for one replacement and stores it in all selected records, where BuildConversionList can
// take it up at the next conversion. It works only with the current cell in column 2, the
// replacement column, and an empty answer changes nothing.
void TFormCharProfiler::ReplacePanelClick() {
    if (StringGridCharacters->Col() != 2)
        return;
    const TGridRect selection = StringGridCharacters->Selection();
    // The selection is cut to the rows that have records: rows 0 to 4 over 3 records become 1 to
    // 3, which are items 0 to 2. With an empty list, last is 0 and first is 1, so the method
    // leaves before it reads an item.
    const int first = std::max(selection.Top, 1);
    const int last = std::min(selection.Bottom, profiler.CharDataList.Count());
    if (first > last)
        return;
    TGeneralInputDlg dialog(this);
    dialog.SetCaption(u"Search and replace");
    const UnicodeString prompt = first == last ? u"replace" : u"replace all selected";
    // The box opens with the replacement of the first selected record, even when several are
    // selected and theirs differ.
    if (!dialog.Execute(prompt, profiler.CharDataList.items[first - 1].replacement, kReplaceHelpContext))
        return;
    const UnicodeString value = dialog.Value();
    if (value.empty())
        return;
    for (int row = first; row <= last; ++row)
        profiler.CharDataList.items[static_cast<std::size_t>(row - 1)].replacement = value;
    StringGridCharacters->Invalidate();
}

// Draws one line of text over a background the caller has already filled. The rectangle is a copy,
// so the inset of 2 does not reach the caller. DT_NOPREFIX matters in a list of characters:
// without it "&" would be taken as an underline mark and not drawn.
void TFormCharProfiler::DrawCellText(TCanvas& canvas, const UnicodeString& text, TRect rect,
                                     std::uint32_t align) {
    rect.Left += 2;
    rect.Right -= 2;
    // The clear brush keeps the text from painting its own background over the cell; the solid
    // style is put back for the next fill.
    canvas.Brush.Style = bsClear;
    canvas.DrawText(text, rect, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    canvas.Brush.Style = bsSolid;
}

void TFormCharProfiler::AdvStringGridCharactersDrawCell(TObject*, int ACol, int ARow, TRect Rect,
                                                        TGridDrawState State) {
    TCanvas& canvas = StringGridCharacters->Canvas();
    const auto style = static_cast<TTMSStyleNumber>(Global_TMSStyle);
    // The font is taken afresh for each cell, so the colour and bold style set for one cell do not
    // carry over to the next.
    canvas.Font = StringGridCharacters->Font();
    if (ARow == 0) {
        canvas.Brush.Color = GetABaseTMSScrollDarkBackgroundColour(style);
        canvas.FillRect(Rect);
        DrawCellText(canvas, kCharactersColumnHeaders[static_cast<std::size_t>(ACol)], Rect, DT_CENTER);
        return;
    }
    // The current row is highlighted in all its columns, in addition to the cells the grid reports
    // as selected.
    const bool selected = (State & gdSelected) != 0 || ARow == StringGridCharacters->Row();
    canvas.Brush.Color =
        selected ? GetABaseTMSHighlightBackgroundColour(style) : GetABaseTMSBackgroundColour(style);
    canvas.FillRect(Rect);
    // The grid's row count is set after a run has built the list, so a repaint in between may ask
    // for a row without a record. Such a cell stays blank instead of reading past the list.
    if (ARow > profiler.CharDataList.Count())
        return;
    const TCharDataRec& rec = profiler.CharDataList.items[static_cast<std::size_t>(ARow - 1)];
    const int code = rec.code_number;
    // Code 9 takes the style's text colour, 65 black, 233 and 256 navy, and 945 dark green.
    canvas.Font.Color = code < 32     ? GetABaseTMSTextColour(style)
                        : code < 128  ? kWindowTextColour
                        : code <= 256 ? kNavyColour
                                      : kDarkGreenColour;
    switch (ACol) {
    case 0:
        DrawCellText(canvas, IntToStr(code), Rect, DT_RIGHT);
        break;
    case 1:
        canvas.Font.Style = {fsBold};
        DrawCellText(canvas, rec.code_name, Rect, DT_CENTER);
        break;
    case 2:
        DrawCellText(canvas, rec.replacement, Rect, DT_CENTER);
        break;
    case 3:
        DrawCellText(canvas, CharKindText(rec), Rect, DT_LEFT);
        break;
    case 4:
        DrawCellText(canvas, ShareText(rec.freq, profiler.CharDataList.total_characters), Rect, DT_RIGHT);
        break;
    case 5:
        DrawCellText(canvas, Format(u"%.0n", {static_cast<double>(rec.freq)}), Rect, DT_RIGHT);
        break;
    default:
        // Only letters have figures in the word position columns; other characters leave them
        // blank. Column 6 reads index 0 and column 13 index 7.
        if (rec.charkind == c_letter)
            DrawCellText(canvas, IntToStr(rec.word_positions[static_cast<std::size_t>(ACol - 6)]), Rect,
                         DT_RIGHT);
        break;
    }
}

// Works as the characters grid does, except that it ignores the selection state: only the current
// row is highlighted, and the text colour changes with it.
void TFormCharProfiler::AdvStringGridCharGramsDrawCell(TObject*, int ACol, int ARow, TRect Rect,
                                                       TGridDrawState) {
    TCanvas& canvas = StringGridCharGrams->Canvas();
    const auto style = static_cast<TTMSStyleNumber>(Global_TMSStyle);
    canvas.Font = StringGridCharGrams->Font();
    if (ARow == 0) {
        canvas.Brush.Color = GetABaseTMSScrollDarkBackgroundColour(style);
        canvas.FillRect(Rect);
        DrawCellText(canvas, kCharGramsColumnHeaders[static_cast<std::size_t>(ACol)], Rect, DT_CENTER);
        return;
    }
    const bool current = ARow == StringGridCharGrams->Row();
    canvas.Brush.Color =
        current ? GetABaseTMSHighlightBackgroundColour(style) : GetABaseTMSBackgroundColour(style);
    canvas.Font.Color = current ? GetABaseTMSHighlightedTextColour(style) : GetABaseTMSTextColour(style);
    canvas.FillRect(Rect);
    if (ARow > profiler.CharGramList.Count())
        return;
    const TCharGramRec& rec = profiler.CharGramList.items[static_cast<std::size_t>(ARow - 1)];
    switch (ACol) {
    case 0:
        // The number is the row itself and not part of the record, so after a sort the top row
        // still reads 1.
        DrawCellText(canvas, IntToStr(ARow), Rect, DT_RIGHT);
        break;
    case 1:
        canvas.Font.Style = {fsBold};
        DrawCellText(canvas, rec.chargram, Rect, DT_CENTER);
        break;
    case 2:
        DrawCellText(canvas, Format(u"%.0n", {static_cast<double>(rec.freq)}), Rect, DT_RIGHT);
        break;
    case 3:
        DrawCellText(canvas, ShareText(rec.freq, profiler.CharGramList.total_chargrams), Rect, DT_RIGHT);
        break;
    default:
        DrawCellText(canvas, WordPositionText(rec.word_position), Rect, DT_RIGHT);
        break;
    }
}

} // namespace kn
