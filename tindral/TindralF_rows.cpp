// What a row of the zudedevancer's grids leads to: the source text of a line,
// the file behind a file name, the collocate highlight; the finding of rows
// by typing in the toolbar and the space-bar toggle of the hidden search
// word.
#include "components/richtext/RicheditSourceTextU.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/tindral_filename_list.h"
#include "core/shell/ui/ToolPagesU_ui.h"
#include "core/zudedevance/tindral_base2.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "core/zudedevance/zudedevance_plot_list.h"
#include "genpack1/logging_utilities.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/TindralF.h"
#include "tindral/TindralF_rows_logic.h"
#include "tindral/frame/multi_tool_base_files.h"
#include "tindral/tindral_extraTextStringGridF.h"

namespace kn {
namespace {

// Leads from a grid row to the text behind it. The grid's row becomes a data row, the list's
// record for it gives a file number counted from 1, and SourceFileOfLine turns that into a name
// for the viewer, the rich edit, the media player, the re-read check or the grid of related lines.
// LastSourceTextFile remembers which text the rich edit holds, so moving between lines of one text
// does not load it again. Names found missing are kept in the holder's dud_source_Files, which
// outlasts a single painting call.
constexpr std::int32_t kHiddenSearchWord = 181;
constexpr std::int32_t kDisplayChangedMark = 4;
constexpr int kSourceTextPage = 7;
constexpr std::uint16_t kSpaceKey = 32;
// The column numbers here are the list's own, so a screen column has to go through Original_Column
// before it is compared with them.
constexpr int kMediaColumn = 3;
constexpr int kSourceFileColumn = 13;

} // namespace

void TFormTindral::DDblClickCell(TObject* Sender, int Column, int Row) {
    // The first click of the pair may have started this timer in GridZudedevanceClickCell.
    // Stopping it first keeps the single click from taking effect as well.
    SingleClickWait.stop();
    TKN_Grid* grid = OwnGridWithList(Sender);
    // Row 0 is the heading, which leads to no data.
    if (grid == nullptr || Row <= 0)
        return;
    TKNSister& list = *grid->CurrentKNList();
    const int column = list.Original_Column(Column);
    const std::int32_t data_row = grid->RowToKNBaseListRow();
    switch (grid->CurrentListType()) {
    case lt_collocate_list:
        // The Set column's editor comes with the grid dialogs of the frame.
        if (!(column == 14 && list.IsASetColumnColumn(column)))
            HHighlightCollocate(grid);
        break;
    case lt_zudedevance_pattern_list:
        HHighlightCollocate(grid);
        break;
    case lt_zudedevance_list:
        // Column 13 opens the file in the viewer and column 3 plays the media. Column 1 and the
        // remaining columns show the source text, except column 2 and the Set column, where a
        // double-click does nothing here. Column 5, if it is not the Set column, thus shows the
        // text.
        if (column == kSourceFileColumn) {
            T_WholeTindralHolder& holder = *Holder();
            const TTindralEntryRec rec = holder.ZudedevanceList().TindralData(data_row, false);
            OpenFileInViewer(Handle(), SourceFileOfLine(rec.filenum_1_based_original));
        } else if (column == 1 ||
                   (column != 2 && column != kMediaColumn && !list.IsASetColumnColumn(column))) {
            ShowLineSourceText(*grid, data_row);
        } else if (column == kMediaColumn) {
            PPlayMedia(grid);
        }
        // The Set column editor comes with its own dialog.
        break;
    case lt_zudedevance_plot_list:
        // Only column 1 names a file. Each step may come up empty: a list of another type, a row
        // without an entry, or an entry without a file name; then nothing is opened.
        if (column == 1)
            if (auto* plot = dynamic_cast<TConcPlotList*>(&list))
                if (TZudedevancePlotEntry* entry = plot->CPlotDatum(data_row)) {
                    const UnicodeString name = plot->FullFilenameFromPlot(entry->data);
                    if (!name.empty())
                        OpenFileInViewer(Handle(), name);
                }
        break;
    case lt_filename_list:
        // The row is checked against the list first, as it may lie outside it, for instance when
        // the list is empty.
        if (data_row >= 0 && data_row < list.Count())
            OpenFileInViewer(Handle(), list.GetSomeWordAsString(data_row, 1));
        break;
    default:
        break;
    }
    // The cases leave by break and not by return so that this is reached whichever action ran.
    if (TProgressClass* progress = Global_ProgressClass())
        progress->Hide();
}

UnicodeString TFormTindral::SourceFileOfLine(std::int32_t FileNumber1Based) const {
    // The list numbers its texts from 0 in their original order.
    T_WholeTindralHolder* holder = Holder();
    // File number 1 becomes index 0. Without a holder the answer is an empty name, which callers
    // have to expect.
    return holder != nullptr ? holder->TextFilesWithSearchWord().GetFullFilename(FileNumber1Based - 1, true)
                             : UnicodeString();
}

// Needs a holder, which it does not test for; a data row outside the list is ignored.
void TFormTindral::ShowLineSourceText(TKN_Grid& Grid, std::int32_t DataRow) {
    T_WholeTindralHolder& holder = *Holder();
    TZudedevanceList& lines = holder.ZudedevanceList();
    if (DataRow < 0 || DataRow >= lines.Count())
        return;
    // The position is noted before the page change and refresh, which can move the grid, and is
    // put back afterwards even if the text could not be loaded.
    const std::int32_t top = Grid.TopRow();
    const std::int32_t row = Grid.Row();
    const TTindralEntryRec rec = lines.TindralData(DataRow, false);
    // Stored before the loading, so after a failure the holder still names the text that was
    // wanted.
    holder.SourceTextFilename = SourceFileOfLine(rec.filenum_1_based_original);
    const bool loaded = LoadSourceText(&Grid, holder.SourceTextFilename);
    if (loaded) {
        AdvOfficePager1->SetActivePageIndex(kSourceTextPage);
        Global_ToolWindows()->Last_actions |= kDisplayChangedMark;
        RefreshDisplay();
    }
    Grid.SetTopRow(top);
    Grid.SetRow(row);
    if (loaded) {
        PutRowInfoInStatusBar(*AdvOfficeStatusBar1, DataRow + 1, lines.Count(), 10,
                              holder.SourceTextFilename);
        // Comes last because it needs the text in the rich edit, and it replaces
        // CurrentSourceEntry.
        HighlightHitInSourceText(rec);
    }
}

bool TFormTindral::LoadSourceText(TObject*, const UnicodeString& FileName) {
    // The rich edit already holds this text, so only the file's presence is checked. If the file
    // has since gone, the answer is false and no message appears, unlike a failed first loading.
    if (!LastSourceTextFile.empty() && FileName == LastSourceTextFile)
        return FileExists(FileName);
    if (global_keeping_log)
        AddToLogFile(Format(u"loading %s", {FileName}));
    T_WholeTindralHolder* holder = Holder();
    const std::uint32_t lcid = holder != nullptr ? holder->TextSettings_Language().lcid : 0;
    // Existence is tested first, so LoadedASourceText is never called for a missing file. Without
    // a holder the language is passed as 0.
    const bool loaded = FileExists(FileName) && SourceTextRichEdit1->LoadedASourceText(FileName, lcid, false);
    if (!loaded) {
        Kvane_error_dlgs_1::SourceTextNotFound(this, FileName);
        return false;
    }
    // Set only after success; a text that failed is therefore tried again next time and not taken
    // as loaded.
    LastSourceTextFile = FileName;
    if (holder != nullptr)
        if (TSimpleSearchlist* plain = holder->SWs().ComputePlainSearchWords())
            SourceTextRichEdit1->DecideWhetherToHighlightNow(*plain, {});
    return true;
}

void TFormTindral::HighlightHitInSourceText(const TTindralEntryRec& Record) {
    PutAStatusbarInfo(
        AdvOfficeStatusBar1->Bar(),
        Format(u"%.0n found", {static_cast<double>(SourceTextRichEdit1->HighlightsFoundCount())}), tusp_info);
    // The place comes from the record's byte_position and hit_characters, so the right text must
    // already be loaded. The count above is cast because the n format takes a floating-point
    // value.
    SourceTextRichEdit1->HighlightASourceTextWord(Record.byte_position,
                                                  static_cast<std::int32_t>(Record.hit_characters));
    CurrentSourceEntry = StoredBlockOf(Record);
}

void TFormTindral::EditTypingChange(TObject*) {
    const UnicodeString text = EditTyping != nullptr ? EditTyping->Text() : UnicodeString();
    TKN_Grid* grid = Global_ToolWindows()->CurrentGrid();
    if (!HasData() || text.empty() || grid == nullptr || grid->CurrentKNList() == nullptr)
        return;
    TKNSister& list = *grid->CurrentKNList();
    // The search begins at the current row and not at the top of the list; a negative row, meaning
    // none, is raised to 0.
    const std::int32_t from = std::max(grid->RowToKNBaseListRow(), 0);
    const bool case_sensitive = CheckBoxCaseSensitive != nullptr && CheckBoxCaseSensitive->Checked();
    std::int32_t found = -1;
    // The kind of display picks the search. The case box reaches only the first two searches;
    // plots, patterns and collocates are searched without it.
    switch (grid->KindOfDisplay()) {
    case grid_zudedevance:
    case grid_filenames:
        found = FindWordInList(&list, case_sensitive, text, from);
        break;
    case grid_clusters:
        found =
            list.Find_PosWordStr(text, case_sensitive ? cs_sensitive : cs_anyhow, true, false, false, from);
        break;
    case grid_conc_plot:
    case grid_patterns:
    case grid_collocates:
        found = FindWordFromPosition(&list, from, text);
        break;
    default:
        return;
    }
    // When nothing matches, found is still negative and the grid keeps its row.
    if (found >= 0)
        GoToRow(CurrentGrid(), found);
}

// True tells the caller that the key was used up. Anything but a space in the first grid, with
// data present, is left to others.
bool TFormTindral::HandleTypedKey(TObject* Grid, std::uint16_t Key) {
    if (Key != kSpaceKey || Grid == nullptr || Grid != Grids[0] || Holder() == nullptr)
        return false;
    std::uint8_t& blanking = Holder()->Settings().blanking;
    // Any non-zero value counts as on and goes to 0. The menu mark follows the new value, and a
    // repaint is enough because the list itself does not change.
    blanking = blanking != 0 ? 0 : 1;
    SetMenuItemChecked(kHiddenSearchWord, blanking != 0);
    Grids[0]->update();
    return true;
}

bool TFormTindral::CZudedevanceSourceFileNeededAndAvailable(TObject* Grid, int, int DataRow) {
    if (Grid == nullptr || Grid != Grids[0] || Holder() == nullptr)
        return false;
    T_WholeTindralHolder& holder = *Holder();
    TZudedevanceList& lines = holder.ZudedevanceList();
    // The painter counts data rows from 1, as the list's cell records do.
    const std::int32_t row = DataRow - 1;
    if (row < 0 || row >= lines.Count())
        return false;
    const TTindralEntryRec rec = lines.TindralData(row, false);
    const UnicodeString name = SourceFileOfLine(rec.filenum_1_based_original);
    // Created on first need and owned by the holder; the rule below gets only a plain pointer for
    // the length of the call.
    if (!holder.dud_source_Files)
        holder.dud_source_Files = std::make_unique<TStringList>();
    // The rule gets the file test and the question as functions, which keeps it free of windows.
    // Capturing name by reference works because the question is asked only during this call.
    return SourceFileNeededAndAvailable(
        name, rec.conc_line_chars,
        {holder.dud_source_Files.get(), &lines.attempts_to_reread_source_file,
         &lines.last_filename_to_reread},
        [](const UnicodeString& file) { return FileExists(file); },
        [this, &name](std::uint32_t attempt, std::uint32_t most) {
            return Kvane_error_dlgs_1::MissingSourceTextGoOn(this, name, attempt, most);
        });
}

TGrid_data_rec TFormTindral::CZudedevanceSourceFileReread(TObject* Grid, int Column, int DataRow) {
    TGrid_data_rec data;
    if (Grid == nullptr || Grid != Grids[0] || Holder() == nullptr)
        return data;
    TZudedevanceList& lines = Holder()->ZudedevanceList();
    // The flag is on for this one cell only; left on, it would also affect cells drawn later.
    // DataRow is passed as it came, whereas the check above takes 1 off to index TindralData.
    lines.releia_arquivo = true;
    std::int32_t row = DataRow;
    data = lines.DrawgridDataRec(Column, row, grid_zudedevance);
    lines.releia_arquivo = false;
    return data;
}

void TFormTindral::GridZudedevance_ShowSameFilenameTextFiles(TObject* Grid, int, int) {
    TKN_Grid* grid = OwnGridWithList(Grid);
    if (grid == nullptr || grid->CurrentListType() != lt_zudedevance_list || Holder() == nullptr ||
        !Holder()->HasMediaTags)
        return;
    TZudedevanceList& lines = Holder()->ZudedevanceList();
    const std::int32_t data_row = grid->RowToKNBaseListRow();
    if (data_row < 0 || data_row >= lines.Count())
        return;
    const UnicodeString marker = grid->CurrentKNList()->GetSomeWordAsString(data_row, kMediaColumn);
    const UnicodeString file = SourceFileOfLine(lines.TindralData(data_row, false).filenum_1_based_original);
    if (!FileExists(file))
        return;
    TOtherFileDetailsList related;
    // With no related lines the method stops before touching the window, so one that is already
    // open keeps its earlier lines.
    if (AddRelatedLines(file, marker, related) == 0)
        return;
    if (ExtraTextGrid == nullptr)
        ExtraTextGrid = new TFormTextStringGridExtra(this);
    // The window is used again for each line, so the lines of the previous call are removed first.
    ExtraTextGrid->ClearLines();
    ExtraTextGrid->Addlines(related, file);
    ExtraTextGrid->Show();
}

} // namespace kn
