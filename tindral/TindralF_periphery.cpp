// The zudedevancer's periphery: exporting its columns, changing the source
// texts from its lines, the text date dialog, the batch chooser, the media
// player and the settings dialogs. Each topic keeps its functions together;
// new topics go at the end.
#include "core/input/shared_chosen_files.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "core/zudedevance/zudedevance_source_texts.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/BatchChooseU.h"
#include "tindral/ModifySourceTextsF.h"
#include "tindral/TindralF.h"
#include "tindral/TindralF_batches_logic.h"
#include "tindral/frame/multi_tool_base_grid.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace kn {

// ---------------------------------------------------------------------------
// Column exports and changes to source texts

namespace {

// Runs the commands that reach beyond the rows themselves. Those that work on loaded data fetch
// the holder first and do nothing without one, and where a settings dialog is shown, only its mrOk
// leads on to the rest. Recomputing clusters, timeline or plot also sets a bit in the shared
// Last_actions before the display is refreshed. Dialogs held in members are created on first use
// and kept, whereas the cluster and timeline dialogs last for one call. Opening a batch member
// replaces fData, so a reference to the old data must not be kept across it.
constexpr int kSetCommand = 141;
constexpr int kSearchPhraseCommand = 142;
constexpr int kUndoCommand = 143;

} // namespace

bool TFormTindral::ExportColumnsTo(const UnicodeString& FileName) {
    T_WholeTindralHolder* holder = Holder();
    // The null test has to stand first. False therefore means either that there is no holder or
    // that the list reported no export, and the caller cannot tell which.
    return holder != nullptr && holder->ZudedevanceList().ExportedInColumnsTo(FileName);
}

void TFormTindral::ModifySourceTextsCommand(TObject* Grid, int Tag) {
    T_WholeTindralHolder* holder = Holder();
    // The three commands are consecutive numbers, so one range test lets through just 141, 142 and
    // 143. The choice of kind below relies on it, because whatever is neither set nor search
    // phrase is taken as undo.
    if (holder == nullptr || Tag < kSetCommand || Tag > kUndoCommand)
        return;
    if (ModifySourceTextsForm == nullptr) {
        ModifySourceTextsForm = new TFormModifySourceTexts(this);
        // The off-screen attribute is copied once, at creation, so that a form kept off the screen
        // does not bring up a visible dialog. Changing it on the main form later does not reach a
        // dialog that already exists.
        ModifySourceTextsForm->Widget()->setAttribute(Qt::WA_DontShowOnScreen,
                                                      testAttribute(Qt::WA_DontShowOnScreen));
    }
    TFormModifySourceTexts& form = *ModifySourceTextsForm;
    form.SetModification_Wanted(Tag == kSetCommand            ? mst_set
                                : Tag == kSearchPhraseCommand ? mst_search_word
                                                              : mst_undo);
    if (form.ShowModal() != mrOk)
        return;
    TZudedevanceList& lines = holder->ZudedevanceList();
    // From here on the kind held by the form counts, not Tag, so a kind changed while the dialog
    // was open is the one carried out.
    const TModifySourceTexts how = form.GetModification_Wanted();
    std::int32_t made = 0;
    switch (how) {
    case mst_set:
    case mst_search_word: {
        const UnicodeString SW_char = form.ElEditSW->Text();
        const std::vector<UnicodeString> files = SourceTextsToAlter(how, SW_char);
        // With no files to alter there is no question, made stays 0 and the report below still
        // appears. Declining the question is different: it returns at once, without a report.
        if (!files.empty()) {
            if (!FilesToAlterConfirmed(how, files))
                return;
            const bool set = how == mst_set;
            // The dialog has separate initials and date controls for the two kinds, so both must
            // be picked by the same test as the kind itself.
            made = lines.ModifySourceTexts(
                how, SW_char, (set ? form.ElEditInitialsSET : form.ElEditInitialsSW)->Text(),
                (set ? form.ElCheckBoxDateSET : form.ElCheckBoxDateSW)->Checked(), files);
        }
        break;
    }
    case mst_undo:
        // No undo is started here; the count is what the form holds once it has closed.
        made = form.undone;
        break;
    case mst_none:
        return;
    }
    // A list that refused reports a negative count: nothing was made.
    Kvane_error_dlgs_1::NModificationsMade(this, std::max(made, 0));
    // A sender that is null or not a TKN_Grid fails the cast and is passed over, as only the
    // repaint depends on it.
    if (auto* grid = dynamic_cast<TKN_Grid*>(Grid))
        grid->update();
}

// Dereferences Holder() without a test, so a caller must have made sure there is one, as
// ModifySourceTextsCommand does.
std::vector<UnicodeString> TFormTindral::SourceTextsToAlter(TModifySourceTexts how,
                                                            const UnicodeString& SW_char) {
    std::vector<UnicodeString> chosen;
    // Without ChosenTexts the choice is passed on empty, and TextsAllowedToChange alone decides
    // what that permits.
    if (ChosenTexts != nullptr)
        for (std::int32_t i = 0; i < ChosenTexts->FileCount(); ++i)
            chosen.push_back(ChosenTexts->FullFilename(i));
    return TextsAllowedToChange(Holder()->ZudedevanceList().SourceTextsToModify(how, SW_char), chosen);
}

bool TFormTindral::FilesToAlterConfirmed(TModifySourceTexts how, const std::vector<UnicodeString>& files) {
    UnicodeString text = GeneralRuntime2Const::KNFilesToAlter() + u":";
    for (const UnicodeString& file : files)
        text += u"\r\n" + file;
    const UnicodeString title = how == mst_set ? GeneralRuntime2Const::KNModifySourceTextsForSetsQ()
                                               : GeneralRuntime2Const::KNModifySourceTextsForSearchWordQ();
    // Only an explicit yes confirms; every other result leaves the files as they are.
    return ShowMessageBox(title, text, mbYesNo, TMsgDlgIcon::Question) == mrYes;
}

// ---------------------------------------------------------------------------
// Batch chooser

bool TFormTindral::ChooseFromBatchZip(const UnicodeString& ZipName) {
    if (BatchChooser == nullptr) {
        BatchChooser = new TFormBatchChoose(this);
        BatchChooser->Widget()->setAttribute(Qt::WA_DontShowOnScreen, testAttribute(Qt::WA_DontShowOnScreen));
        // The callback is set once, with the chooser, and captures this form, so the chooser must
        // not be used after the form is gone. It passes on only the stream and the member's
        // number.
        BatchChooser->OnOpenBatchFile = [this](TMemoryStream& Stream, TCheckSignature&, const UnicodeString&,
                                               int Number) { return OpenBatchMember(Stream, Number); };
    }
    TKN_MainFile_rec file;
    file.filename = ZipName;
    // A platform Exception raised while the archive is opened or a member is read ends here as a
    // message and counts as not opened. Exceptions of other types pass on to the caller.
    try {
        return BatchChooser->OpenAZipAndChoose(file).b1 != 0;
    } catch (const Exception& e) {
        ShowMessageBox(Caption(), e.Message, Buttons(mbOK), TMsgDlgIcon::Error);
        return false;
    }
}

bool TFormTindral::OpenBatchMember(TStream& Stream, int Number) {
    const UnicodeString zip = BatchChooser != nullptr ? BatchChooser->ZipFilename : UnicodeString();
    bool result = false;
    // Two calls of FinishBatchMemberOpen frame the reading. This one, with false, can refuse while
    // the current data is still in place; the one with true follows the reading and is given its
    // result. Number counts from 0 and is passed on plus one, so member 0 goes out as 1.
    if (!FinishBatchMemberOpen(false, lt_zudedevance_list, zip, Number + 1, result))
        return false;
    SetupGrids();
    // The former data is given up here, before the reading. If the reading fails, the new holder
    // is dropped too and the form is left without data, so code that runs afterwards must allow
    // for a null holder.
    fData.reset(CreateDataHolder(lt_zudedevance_list));
    result = ReadBatchMember(fData.get(), Stream);
    if (!result)
        fData.reset();
    FinishBatchMemberOpen(true, lt_zudedevance_list, zip, Number + 1, result);
    // Refreshed after a failure as well, because the data shown before is no longer there.
    RefreshDisplay();
    return result;
}

} // namespace kn

// --- Settings dialogs, plot sets and media
#include "core/shell/ui/ToolPagesU_ui.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_clusters.h"
#include "core/zudedevance/zudedevance_list.h"
#include "core/zudedevance/zudedevance_plot_list.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/ConcPlotDlg.h"
#include "tindral/frame/Clustdlg.h"
#include "tindral/frame/KNPasLibFormU_logic.h"
#include "tindral/frame/TimelineSettingsF.h"
#include "tindral/frame/multi_tool_base.h"

namespace kn {
namespace {

// A single bit, or-ed into Last_actions so that marks left by other actions survive.
constexpr std::int32_t kPeripheryRecomputedMark = 65536;
// kMediaColumn in tindral/TindralF_rows.cpp holds the same 3 on its own, so the two must be
// changed together.
constexpr std::int32_t kMediaMarkerColumn = 3;

} // namespace

void TFormTindral::ClustersAfterSettings(TObject* Grid) {
    if (!GridShowsOwnList(Grid) || Holder() == nullptr)
        return;
    TClusterDlg dialog(nullptr);
    if (dialog.ShowModal() != mrOk)
        return;
    // The dialog stored its choices in the shared settings; the holder's
    // copy takes the horizons, the frequency and the case from there (the
    // sizes the computation reads itself).
    TConcSettingsRec32 shared{};
    GetConcSaveRec(shared);
    T_WholeTindralHolder& holder = *Holder();
    // Both copies must come before ComputeClusters, which would otherwise work with the holder's
    // former settings.
    holder.Settings().cluster_settings = shared.cluster_settings;
    holder.Settings().collocates_case_sensitive = shared.collocates_case_sensitive;
    // The mark is set only when the computation reports success, while the display is refreshed
    // either way.
    if (holder.ComputeClusters())
        Global_ToolWindows()->Last_actions |= kPeripheryRecomputedMark;
    RefreshDisplay();
}

void TFormTindral::TimelineAfterSettings(TObject* Grid) {
    if (!GridShowsOwnList(Grid) || Holder() == nullptr)
        return;
    TFormTimelineSettings dialog(nullptr);
    if (dialog.ShowModal() != mrOk)
        return;
    // Unlike the clusters, nothing is copied into the holder's settings here before the
    // computation.
    if (Holder()->ComputeTimeline())
        Global_ToolWindows()->Last_actions |= kPeripheryRecomputedMark;
    RefreshDisplay();
}

void TFormTindral::PlotAfterSettings(TObject* Grid) {
    if (!GridShowsOwnList(Grid) || Holder() == nullptr)
        return;
    T_WholeTindralHolder& holder = *Holder();
    TConcPlotList* plot = holder.ConcPlotList();
    if (plot == nullptr)
        return;
    TTindralFilenamelist& texts = holder.TextFilesWithSearchWord();
    TSearchWordItems& search_words = holder.SWs();
    // With at most one text and one search word there is nothing to choose between, so the plot is
    // computed without the dialog. One text with two search words, for example, does bring it up.
    if (texts.Count() <= 1 && search_words.Count() <= 1) {
        holder.ComputePlot();
        Global_ToolWindows()->Last_actions |= kPeripheryRecomputedMark;
        RefreshDisplay();
        return;
    }
    if (ConcPlottingDlg == nullptr)
        ConcPlottingDlg = new TConcPlottingDlg(this);
    std::vector<UnicodeString> names;
    for (std::int32_t i = 0; i < texts.Count(); ++i)
        names.push_back(ExtractFileName(texts.GetFullFilename(i, false)));
    // The dialog is kept between calls, so both lists of names are handed over afresh each time;
    // the same vector serves for files and then for search words, hence the clear in between.
    ConcPlottingDlg->SetAvailable(TConcPlottingDlg::pk_files, names);
    names.clear();
    for (std::int32_t i = 0; i < search_words.Count(); ++i)
        names.push_back(search_words.GetSWR(i).typed_in_text);
    ConcPlottingDlg->SetAvailable(TConcPlottingDlg::pk_searchwords, names);
    if (ConcPlottingDlg->ShowModal() != mrOk)
        return;
    // The options must be in the plot before ComputeConcPlot receives it, since the dialog itself
    // is not passed along.
    plot->plot_options = ConcPlottingDlg->PlotOptions;
    TRulerPlotWordCloudColoursRec features{};
    GetRulerPlotWordCloudFeatures(features);
    ComputeConcPlot(*plot, holder.ZudedevanceList(), holder, holder.plot_settings, features.plot_divisions,
                    true);
    Global_ToolWindows()->Last_actions |= kPeripheryRecomputedMark;
    RefreshDisplay();
}

void TFormTindral::PPlayMedia(TObject* Grid) {
    TKN_Grid* grid = OwnGridWithList(Grid);
    if (grid == nullptr || grid->CurrentListType() != lt_zudedevance_list || Holder() == nullptr)
        return;
    T_WholeTindralHolder& holder = *Holder();
    const std::uint8_t full_path = holder.Settings().show_full_filename_path;
    // The setting is forced to 1 for the lookups and the playing, and the last line puts the
    // former value back. A return added in between has to restore it too.
    holder.Settings().show_full_filename_path = 1;
    const std::int32_t data_row = grid->RowToKNBaseListRow();
    const TTindralEntryRec rec = holder.ZudedevanceList().TindralData(data_row, false);
    const UnicodeString text_file = SourceFileOfLine(rec.filenum_1_based_original);
    const UnicodeString marker_text =
        grid->CurrentKNList()->GetSomeWordAsString(data_row, kMediaMarkerColumn);
    const TStringIntAndBoolean found = ParseMediaMarkers(marker_text, text_file);
    if (found.b != 0) {
        const TStringIntAndBoolean played = PlayTempMediaFile();
        if (played.b == 0)
            PutAStatusbarInfo(AdvOfficeStatusBar1->Bar(), u"Failed to play" + Format(u": %s", {found.w}),
                              tusp_info);
    } else {
        // These two failures get a message with help in addition to the status bar line below,
        // which is written for every failed parse. The line shows the row counted from 1, so data
        // row 4 appears as 5.
        if (found.i == kStartOfMediaFilenameUndefinedHelp || found.i == kLookupTableNotFoundHelp)
            Kvane_error_dlgs_2::ReportedAFact(this, found.w, found.i);
        PutAStatusbarInfo(AdvOfficeStatusBar1->Bar(), IntToStr(data_row + 1) + u": " + found.w, tusp_info);
    }
    holder.Settings().show_full_filename_path = full_path;
}

} // namespace kn
