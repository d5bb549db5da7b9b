// The zudedevancer's periphery: exporting its columns, changing the source
// texts from its lines, the text date dialog, the batch chooser, the media
// player and the settings dialogs. Each topic keeps its functions together;
// new topics go at the end.
#include "tindral/TindralF.h"

namespace kn {}  // namespace kn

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

constexpr std::int32_t kPeripheryRecomputedMark = 65536;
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
    holder.Settings().cluster_settings = shared.cluster_settings;
    holder.Settings().collocates_case_sensitive = shared.collocates_case_sensitive;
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
    ConcPlottingDlg->SetAvailable(TConcPlottingDlg::pk_files, names);
    names.clear();
    for (std::int32_t i = 0; i < search_words.Count(); ++i)
        names.push_back(search_words.GetSWR(i).typed_in_text);
    ConcPlottingDlg->SetAvailable(TConcPlottingDlg::pk_searchwords, names);
    if (ConcPlottingDlg->ShowModal() != mrOk)
        return;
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
        if (found.i == kStartOfMediaFilenameUndefinedHelp || found.i == kLookupTableNotFoundHelp)
            Kvane_error_dlgs_2::ReportedAFact(this, found.w, found.i);
        PutAStatusbarInfo(AdvOfficeStatusBar1->Bar(), IntToStr(data_row + 1) + u": " + found.w, tusp_info);
    }
    holder.Settings().show_full_filename_path = full_path;
}

} // namespace kn
